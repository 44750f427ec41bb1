// Typography in the real window: the "Text Format" combo boxes and tools,
// the forms, buttons and links pop-ups and the headings pop-up, each ending
// in the rules of the generated stylesheet, and their check marks.
#include <filesystem>
#include <set>

#include <glib.h>
#include <wx/combobox.h>
#include <wx/odcombo.h>
#include <wx/ribbon/page.h>

#include "styling/typography/typographyrules.h"
#include "tests/support/fixture.h"

namespace
{
// Selector of the rule that page 1's text edits land in; the tests pair it with appHash keys that
// start with "header_" and read its declarations through RuleHas.
const char* const kHeader = "div.header-container .header";
// Selectors that a family chosen on page 0 writes to all together; the family test expects every
// one of them to gain the same declaration, while kHeader keeps its own.
const char* const kCommonRules[] = {"body", "div.col2-right-layout .col-main",
                                    "div.col2-left-layout .col-main"};

// Drives the frame through synthetic ribbon, combo and update-UI events instead of real clicks. It
// then checks the effect in three places: the stored values in m_appHash, the generated stylesheet
// through Rule and Stylesheet, and the check marks through update-UI replies.
class TypographyTest : public FrameTest
{
protected:

    // Builds a toolbar event of the given type, either a plain click or a drop-down click, and
    // sends it through the ribbon's own event chain, so it reaches whatever handler the frame has
    // bound. The ribbon is set as the source for any handler that reads the event object.
    void Tool(wxEventType type, int id)
    {
        wxRibbonToolBarEvent event(type, id);
        event.SetEventObject(frame->m_ribbon);
        frame->m_ribbon->ProcessWindowEvent(event);
    }

    // Same road as Tool, but for a click on a ribbon button bar.
    void Button(int id)
    {
        wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_CLICKED, id);
        event.SetEventObject(frame->m_ribbon);
        frame->m_ribbon->ProcessWindowEvent(event);
    }

    // Opens a pop-up of the active page and does `act` in it while it shows.
    void OpenTool(int id, std::function<void(wxMenu*)> act)
    {
        // The pop-up opens while Tool runs, so `act` runs while the menu is up. The hook is
        // cleared afterwards so that a later pop-up cannot call a lambda whose captured locals are
        // already gone.
        popups->onPopup = act;
        Tool(wxEVT_RIBBONTOOLBAR_DROPDOWN_CLICKED, id);
        popups->onPopup = nullptr;
    }
    void OpenButton(int id, std::function<void(wxMenu*)> act)
    {
        // Same set-run-clear order as OpenTool, with a button-bar click opening the pop-up.
        popups->onPopup = act;
        Button(id);
        popups->onPopup = nullptr;
    }

    // The update-UI pass of a pop-up as it opens, through the window.
    void Refresh(wxMenu* menu) { menu->UpdateUI(frame->GetEventHandler()); }

    // The entry labelled `label` in the submenu of the entry `owner`.
    wxMenuItem* InSubmenu(wxMenu* menu, int owner, const wxString& label)
    {
        // Returns null both when `owner` is absent and when it is a plain entry with no submenu.
        wxMenuItem* entry = menu->FindItem(owner);
        if (!entry || !entry->GetSubMenu())
            return nullptr;
        // Lookup goes by label and then by the identifier found, because the submenu entries get
        // fresh identifiers on every build, so only the label is stable.
        const int id = entry->GetSubMenu()->FindItem(label);
        return id == wxNOT_FOUND ? nullptr : entry->GetSubMenu()->FindItem(id);
    }

    template <typename Combo>
    Combo* PageControl(int id)
    {
        // Searches only the active page, so an identifier shared by several pages resolves to this
        // page's box. The dynamic_cast yields null for a window of another type, which the callers
        // assert on.
        wxRibbonPage* page = frame->m_ribbon->GetPage(frame->m_ribbon->GetActivePage());
        return dynamic_cast<Combo*>(page->FindWindow(id));
    }

    // A user's choice in a combo box of the active page.
    template <typename Combo>
    void ChooseInCombo(int id, const wxString& entry)
    {
        // The family box is owner-drawn and the size box is a plain wxComboBox, which is why the
        // helpers are templates over the combo type. An ASSERT here ends only this helper, not the
        // calling test.
        Combo* combo = PageControl<Combo>(id);
        ASSERT_NE(combo, nullptr);
        const int index = combo->FindString(entry);
        ASSERT_NE(index, wxNOT_FOUND) << entry;
        // SetSelection alone sends no wxEVT_COMBOBOX, so the event is built and sent by hand. Its
        // index and string match what a real user choice carries.
        combo->SetSelection(index);
        wxCommandEvent event(wxEVT_COMBOBOX, id);
        event.SetEventObject(combo);
        event.SetInt(index);
        event.SetString(entry);
        combo->ProcessWindowEvent(event);
    }

    template <typename Combo>
    void ComboUpdate(int id)
    {
        Combo* combo = PageControl<Combo>(id);
        ASSERT_NE(combo, nullptr);
        // Sends the update pass straight to the box, so its handler sets the shown entry now
        // rather than at the next idle time.
        wxUpdateUIEvent event(id);
        event.SetEventObject(combo);
        combo->ProcessWindowEvent(event);
    }

    // The text a box shows: its selected entry, or nothing.
    static wxString Shown(wxItemContainer* box)
    {
        const int selection = box->GetSelection();
        // An empty result means no selection, which is how the cases with "" as the shown value
        // are met.
        return selection == wxNOT_FOUND ? wxString() : box->GetString(selection);
    }

    // Snapshots (and any other file) in the history folder.
    size_t HistoryFiles() const
    {
        size_t count = 0;
        // Only regular files are counted, since the bool from is_regular_file adds 0 or 1.
        // std::filesystem::directory_iterator throws if the folder does not exist.
        for (const auto& entry : std::filesystem::directory_iterator(local("/history")))
            count += entry.is_regular_file();
        return count;
    }

    bool Checked(int id)
    {
        wxUpdateUIEvent event(id);
        // No handler is bound here besides the frame's own, and its reply is read straight from
        // the event.
        frame->ProcessWindowEvent(event);
        // A reply counts as checked only if a handler called Check(true); an event that no handler
        // touched reads as unchecked.
        return event.GetSetChecked() && event.GetChecked();
    }


    bool RuleHas(const std::string& selector, const std::string& declaration) const
    {
        // The declaration must be followed by ";" and must sit either after a space or at the very
        // start of the rule. So "height:20px" does not match inside "line-height:20px", where a
        // "-" precedes it, and "font-size:1" does not match "font-size:14px". rfind with position
        // 0 is the starts-with test.
        return Rule(selector).find(" " + declaration + ";") != std::string::npos ||
               Rule(selector).rfind(declaration + ";", 0) == 0;
    }
};
}

TEST_F(TypographyTest, FontFamilyAndSizeCombosOnAPage)
{
    MakeFrame();
    GoToPage(1);
    // The preview count is taken before the edit, so WaitForPreview can wait for a newer showing.
    int before = previewShows();
    ChooseInCombo<wxOwnerDrawnComboBox>(ID_FONT_FAMILY, "Georgia, serif");
    // On page 1 the stored key carries the "header_" prefix and keeps the chosen text exactly.
    EXPECT_EQ(frame->m_appHash["header_font-family"], "Georgia, serif");
    EXPECT_TRUE(RuleHas(kHeader, "font-family:Georgia, serif")) << Rule(kHeader);
    EXPECT_TRUE(WaitForPreview(before));

    before = previewShows();
    ChooseInCombo<wxComboBox>(ID_FONT_SIZE, "18px");
    EXPECT_EQ(frame->m_appHash["header_font-size"], "18px");
    EXPECT_TRUE(RuleHas(kHeader, "font-size:18px")) << Rule(kHeader);
    EXPECT_TRUE(WaitForPreview(before));

    // On the whole page the three text rules change at once.
    GoToPage(0);
    // On page 0 the same choice is stored under "common_" and written to each selector in
    // kCommonRules.
    ChooseInCombo<wxOwnerDrawnComboBox>(ID_FONT_FAMILY, "'Trebuchet MS', Helvetica, sans-serif");
    for (const char* rule : kCommonRules)
        EXPECT_TRUE(RuleHas(rule, "font-family:'Trebuchet MS', Helvetica, sans-serif"))
            << rule << ": " << Rule(rule);
    EXPECT_EQ(frame->m_appHash["common_font-family"], "'Trebuchet MS', Helvetica, sans-serif");
    // The header kept its own.
    EXPECT_TRUE(RuleHas(kHeader, "font-family:Georgia, serif")) << Rule(kHeader);
}

TEST_F(TypographyTest, CombosFollowTheStoredValues)
{
    MakeFrame();
    GoToPage(1);
    auto* family = PageControl<wxOwnerDrawnComboBox>(ID_FONT_FAMILY);
    auto* size = PageControl<wxComboBox>(ID_FONT_SIZE);
    // Both boxes must exist before the cases run; each case only reads the entries they show.
    ASSERT_TRUE(family && size);

    // The boxes show what the page stores, whenever they update; showing
    // it is no edit: the stored values, the stylesheet and the unsaved
    // mark stay as they are.
    struct Case
    {
        const char* what;
        const char* family;
        const char* size;
        const char* shownFamily; // empty: the box shows nothing
        const char* shownSize;
    };
    // First case: stored text that differs only in letter case selects the list's own spelling, so
    // "24PX" shows "24px". Second case: a value missing from the list leaves no selection. Third
    // case: an empty value shows the box's starting entry.
    const Case cases[] = {
        {"other letter case", "georgia, SERIF", "24PX", "Georgia, serif", "24px"},
        {"no entry of the list", "Papyrus", "13px", "", ""},
        {"nothing stored: as the boxes were made", "", "", "Arial, Helvetica, sans-serif",
         "12px"},
    };
    // State taken once before the loop; every case must leave the stylesheet, the regeneration
    // flag, the pending count and the unsaved mark as they were.
    const std::string css = Stylesheet();
    const bool modified = frame->m_modified;
    const bool regenerate = frame->m_regeneratePending;
    const int pending = frame->m_pendingChanges;
    for (const Case& c : cases)
    {
        // Writing m_appHash directly bypasses the edit path, so only the update pass can change
        // what the boxes show.
        frame->m_appHash["header_font-family"] = c.family;
        frame->m_appHash["header_font-size"] = c.size;
        ComboUpdate<wxOwnerDrawnComboBox>(ID_FONT_FAMILY);
        ComboUpdate<wxComboBox>(ID_FONT_SIZE);
        EXPECT_EQ(Shown(family), c.shownFamily) << c.what;
        EXPECT_EQ(Shown(size), c.shownSize) << c.what;
        EXPECT_EQ(frame->m_appHash["header_font-family"], c.family) << c.what;
        EXPECT_EQ(frame->m_appHash["header_font-size"], c.size) << c.what;
        EXPECT_EQ(Stylesheet(), css) << c.what;
        EXPECT_EQ(frame->m_regeneratePending, regenerate) << c.what;
        EXPECT_EQ(frame->m_pendingChanges, pending) << c.what;
        EXPECT_EQ(frame->m_modified, modified) << c.what;
    }
}

// After Undo, Redo, New and Open the boxes of every page show the values
// the document now holds for that page, not those of the last edit.
TEST_F(TypographyTest, FontBoxesShowTheDocumentOnEveryPage)
{
    MakeFrame();
    TempDir documents;
    // The document is saved here after the three edits, so the Open step below returns to exactly
    // those values.
    const wxString saved = wxString::FromUTF8((documents.path() + "/boxes.qvt").c_str());
    // Three edits in seconds of their own, each its own undo step.
    auto nextSecond = [] {
        const long start = wxGetLocalTime();
        // Polls until the clock's second changes, for up to 10 s. A failing ASSERT returns only
        // from this lambda, so a stuck clock shows as a failure without stopping the test.
        ASSERT_TRUE(PumpUntil([&] { return wxGetLocalTime() != start; }, 10000))
            << "the clock stood still";
    };
    GoToPage(1);
    ChooseInCombo<wxOwnerDrawnComboBox>(ID_FONT_FAMILY, "Georgia, serif");
    nextSecond();
    ChooseInCombo<wxComboBox>(ID_FONT_SIZE, "24px");
    nextSecond();
    GoToPage(2);
    ChooseInCombo<wxOwnerDrawnComboBox>(ID_FONT_FAMILY, "Verdana, Geneva, sans-serif");
    // A save after the last edit clears the unsaved mark, which the next line requires.
    frame->SaveAction(saved, "boxes.qvt");
    ASSERT_FALSE(frame->m_modified);
    GoToPage(0);

    // Sends a menu command to the frame, the same way the tool bar's New, Undo and Redo tools
    // reach it.
    auto command = [this](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    };
    // Whatever question stands before replacing the document is answered Yes.
    auto replacing = [this](std::function<void()> act) {
        // A Yes answer is queued only when the document is unsaved. The answers are cleared after
        // the step, so an unused answer cannot be taken by a later question.
        if (frame->m_modified)
            prompter->messages.push_back(wxYES);
        act();
        prompter->messages.clear();
    };
    struct Shows
    {
        int page;
        const char* family;
        const char* size;
    };
    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::vector<Shows> pages;
    };
    const char* const arial = "Arial, Helvetica, sans-serif";
    // Worked trace. The first Undo drops the Verdana edit, so page 2 shows Arial 12px again while
    // page 1 keeps Georgia 24px. The second Undo drops 24px, leaving Georgia 12px. Redo brings
    // back 24px. New gives defaults everywhere, page 0 with 14px. Open restores the saved values.
    // Pages are visited in varying orders, so each box refresh is checked no matter which page was
    // shown last.
    const Step steps[] = {
        {"Undo", [&] { command(ID_TOOL_UNDO); },
         {{0, arial, "14px"}, {1, "Georgia, serif", "24px"}, {2, arial, "12px"}}},
        {"Undo again", [&] { command(ID_TOOL_UNDO); },
         {{1, "Georgia, serif", "12px"}, {2, arial, "12px"}, {0, arial, "14px"}}},
        {"Redo", [&] { command(ID_TOOL_REDO); },
         {{2, arial, "12px"}, {1, "Georgia, serif", "24px"}}},
        {"New", [&] { replacing([&] { command(ID_TOOL_NEW_FILE); }); },
         {{1, arial, "12px"}, {2, arial, "12px"}, {4, arial, "14px"}, {0, arial, "14px"}}},
        {"Open", [&] { replacing([&] { frame->OpenFileAction(saved); }); },
         {{0, arial, "14px"},
          {1, "Georgia, serif", "24px"},
          {2, "Verdana, Geneva, sans-serif", "12px"}}},
    };
    for (const Step& step : steps)
    {
        const int before = previewShows();
        // The preview count is taken before the action, so the wait below needs a newer showing.
        step.act();
        ASSERT_TRUE(WaitForPreview(before)) << step.what;
        // Taken after the preview, so that anything the page visits write would show up as a
        // difference.
        const std::string css = Stylesheet();
        const bool modified = frame->m_modified;
        const size_t snapshots = HistoryFiles();
        for (const Shows& shows : step.pages)
        {
            const std::string where = std::string(step.what) + ", page " + std::to_string(shows.page);
            GoToPage(shows.page);
            auto* family = PageControl<wxOwnerDrawnComboBox>(ID_FONT_FAMILY);
            auto* size = PageControl<wxComboBox>(ID_FONT_SIZE);
            ASSERT_TRUE(family && size) << where;
            // The result of the wait is ignored; if it times out, the EXPECTs just below report
            // the mismatch.
            PumpUntil([&] { return Shown(family) == shows.family && Shown(size) == shows.size; },
                      10000);
            EXPECT_EQ(Shown(family), shows.family) << where;
            EXPECT_EQ(Shown(size), shows.size) << where;
        }
        // Showing the values edited nothing.
        EXPECT_EQ(Stylesheet(), css) << step.what;
        EXPECT_EQ(frame->m_modified, modified) << step.what;
        EXPECT_EQ(HistoryFiles(), snapshots) << step.what;
    }
}

TEST_F(TypographyTest, BoldItalicUnderlineToggle)
{
    MakeFrame();
    GoToPage(1);
    struct Case
    {
        int id;
        const char* key;
        const char* property;
        const char* word;
    };
    // Each tool toggles one key and one declaration of the header rule. These keys use
    // underscores, while the family and size keys above use "-".
    const Case cases[] = {
        {ID_FONT_BOLD, "header_font_weight", "font-weight", "bold"},
        {ID_FONT_ITALIC, "header_font_italic", "font-style", "italic"},
        {ID_FONT_UNDERLINE, "header_font_underline", "text-decoration", "underline"},
    };
    for (const Case& c : cases)
    {
        const std::string declaration = std::string(c.property) + ":" + c.word;
        // The declaration must start out absent, or the first click would switch it off instead of
        // on.
        ASSERT_FALSE(RuleHas(kHeader, declaration)) << Rule(kHeader);
        EXPECT_FALSE(Checked(c.id));

        int before = previewShows();
        Tool(wxEVT_RIBBONTOOLBAR_CLICKED, c.id);
        EXPECT_EQ(frame->m_appHash[c.key], c.word);
        EXPECT_TRUE(RuleHas(kHeader, declaration)) << Rule(kHeader);
        EXPECT_TRUE(Checked(c.id));
        EXPECT_TRUE(WaitForPreview(before));

        // The second click empties both; it always regenerates.
        before = previewShows();
        Tool(wxEVT_RIBBONTOOLBAR_CLICKED, c.id);
        EXPECT_EQ(frame->m_appHash[c.key], "");
        // Switching off removes the property from the rule altogether rather than writing a
        // "normal" value.
        EXPECT_EQ(Rule(kHeader).find(std::string(c.property) + ":"), std::string::npos)
            << Rule(kHeader);
        EXPECT_FALSE(Checked(c.id));
        EXPECT_TRUE(WaitForPreview(before));
    }
    // Each click regenerated right away, so nothing is left counted as pending.
    EXPECT_EQ(frame->m_pendingChanges, 0);
}

TEST_F(TypographyTest, FontColourWritesTheRuleOnly)
{
    MakeFrame();
    GoToPage(1);
    // Queued as the answer the scripted prompter gives to the next colour dialog.
    prompter->colours.push_back(wxColour(0x12, 0xab, 0x0f));
    int before = previewShows();
    Tool(wxEVT_RIBBONTOOLBAR_CLICKED, ID_FONT_COLOR);
    // The colour is written in upper-case hex: 0x12, 0xab, 0x0f gives "#12AB0F".
    EXPECT_TRUE(RuleHas(kHeader, "color:#12AB0F")) << Rule(kHeader);
    EXPECT_EQ(frame->m_colourData.GetColour(), wxColour(0x12, 0xab, 0x0f));
    EXPECT_TRUE(WaitForPreview(before));

    // An edit that changed nothing lowers the flags; the colour still shows.
    Tool(wxEVT_RIBBONTOOLBAR_CLICKED, ID_ALIGN_LEFT);
    // Two clicks on the same align tool toggle it back, so that edit changed nothing and the flag
    // is asserted down.
    Tool(wxEVT_RIBBONTOOLBAR_CLICKED, ID_ALIGN_LEFT);
    ASSERT_FALSE(frame->m_regeneratePending);
    prompter->colours.push_back(wxColour(0x20, 0x30, 0x40));
    before = previewShows();
    Tool(wxEVT_RIBBONTOOLBAR_CLICKED, ID_FONT_COLOR);
    EXPECT_TRUE(RuleHas(kHeader, "color:#203040")) << Rule(kHeader);
    EXPECT_TRUE(WaitForPreview(before));

    // Cancel changes nothing.
    const std::string css = Stylesheet();
    // An invalid wxColour is queued as the dialog's answer; after it, the stylesheet and the
    // stored colour data must still be the #203040 accepted before.
    prompter->colours.push_back(wxColour());
    Tool(wxEVT_RIBBONTOOLBAR_CLICKED, ID_FONT_COLOR);
    EXPECT_EQ(Stylesheet(), css);
    EXPECT_EQ(frame->m_colourData.GetColour(), wxColour(0x20, 0x30, 0x40));
}

TEST_F(TypographyTest, FormFieldsEntries)
{
    MakeFrame();
    // The first page's code is "common", which gives the key prefix used below.
    ASSERT_EQ(frame->GetCurrentPageCode(), "common");

    // A colour entry of the Fields pop-up.
    prompter->colours.push_back(wxColour(0xaa, 0x00, 0x11));
    int before = previewShows();
    OpenButton(ID_FORM_FIELDS, [](wxMenu* menu) { Choose(menu, ID_FIELDS_BORDER_COLOR); });
    // One colour entry writes the same colour into three rules and three keys: common_input_,
    // common_select_ and common_textarea_border_color.
    for (const char* rule : {"input", "select", "textarea"})
    {
        EXPECT_TRUE(RuleHas(rule, "border-color:#AA0011")) << rule << ": " << Rule(rule);
        EXPECT_EQ(frame->m_appHash[wxString("common_") + rule + "_border_color"], "#AA0011");
    }
    EXPECT_TRUE(WaitForPreview(before));
    // The frame keeps the Fields pop-up it built, and the last test in this group compares that
    // pointer with the Buttons one.
    ASSERT_NE(frame->m_formFieldsMenu, nullptr);

    // The same colour again clears each key that holds it, while the rules
    // keep the colour; a key that held another colour takes it.
    frame->m_appHash["common_select_border_color"] = "#000000";
    prompter->colours.push_back(wxColour(0xaa, 0x00, 0x11));
    OpenButton(ID_FORM_FIELDS, [](wxMenu* menu) { Choose(menu, ID_FIELDS_BORDER_COLOR); });
    EXPECT_EQ(frame->m_appHash["common_input_border_color"], "");
    EXPECT_EQ(frame->m_appHash["common_select_border_color"], "#AA0011");
    EXPECT_EQ(frame->m_appHash["common_textarea_border_color"], "");
    for (const char* rule : {"input", "select", "textarea"})
        EXPECT_TRUE(RuleHas(rule, "border-color:#AA0011")) << rule << ": " << Rule(rule);

    // A size of the Fields' "Font" submenu, through the headings handler.
    OpenButton(ID_FORM_FIELDS, [this](wxMenu* menu) {
        // The entry label "14px" is stored as "14" in each key, and the rule gets the "px" back.
        wxMenuItem* size = InSubmenu(menu, ID_FIELDS_FONT_SIZE, "14px");
        ASSERT_NE(size, nullptr);
        Choose(menu, size->GetId());
    });
    for (const char* rule : {"input", "select", "textarea"})
    {
        EXPECT_TRUE(RuleHas(rule, "font-size:14px")) << rule << ": " << Rule(rule);
        EXPECT_EQ(frame->m_appHash[wxString("common_") + rule + "_font_size"], "14");
    }
    // Exactly one change is counted as pending here; the cancel at the end must leave it at one.
    EXPECT_EQ(frame->m_pendingChanges, 1);

    // Underline twice: the keys go back to empty, the rules to "none".
    OpenButton(ID_FORM_FIELDS, [](wxMenu* menu) { Choose(menu, ID_FIELDS_UNDERLINE); });
    for (const char* rule : {"input", "select", "textarea"})
    {
        EXPECT_TRUE(RuleHas(rule, "text-decoration:underline")) << rule << ": " << Rule(rule);
        EXPECT_EQ(frame->m_appHash[wxString("common_") + rule + "_text_decoration"], "underline");
    }
    EXPECT_TRUE(Checked(ID_FIELDS_UNDERLINE));
    OpenButton(ID_FORM_FIELDS, [](wxMenu* menu) { Choose(menu, ID_FIELDS_UNDERLINE); });
    for (const char* rule : {"input", "select", "textarea"})
    {
        EXPECT_TRUE(RuleHas(rule, "text-decoration:none")) << rule << ": " << Rule(rule);
        EXPECT_EQ(frame->m_appHash[wxString("common_") + rule + "_text_decoration"], "");
    }
    EXPECT_FALSE(Checked(ID_FIELDS_UNDERLINE));

    // The number dialog starts on the stored width, read as a decimal
    // number from the start of the text, leading blanks passed over.
    frame->m_appHash["common_input_border_width"] = " 4px";
    // One answer applies to all three fields, as the select rule and the textarea key both show.
    prompter->numbers.push_back(2);
    OpenButton(ID_FORM_FIELDS, [](wxMenu* menu) { Choose(menu, ID_FIELDS_BORDER_WIDTH); });
    ASSERT_FALSE(prompter->asked.empty());
    const ScriptedPrompter::Asked& asked = prompter->asked.back();
    EXPECT_EQ(asked.kind, "number");
    EXPECT_EQ(asked.text, "Please enter box border");
    EXPECT_EQ(asked.caption, "Border width");
    EXPECT_EQ(asked.value, 4);
    EXPECT_EQ(asked.min, 0);
    EXPECT_EQ(asked.max, 5);
    EXPECT_TRUE(RuleHas("select", "border-width:2px")) << Rule("select");
    EXPECT_EQ(frame->m_appHash["common_textarea_border_width"], "2");

    // Cancel stores nothing and leaves the count at 1.
    const std::string css = Stylesheet();
    // -1 is the answer the number dialog gives on cancel.
    prompter->numbers.push_back(-1);
    OpenButton(ID_FORM_FIELDS, [](wxMenu* menu) { Choose(menu, ID_FIELDS_RADIUS); });
    EXPECT_EQ(Stylesheet(), css);
    EXPECT_EQ(frame->m_pendingChanges, 1);
}

TEST_F(TypographyTest, FormButtonsEntriesAndCheckMarks)
{
    MakeFrame();
    // One answer of 20 sets both height and line-height of the button rule, and both keys store
    // "20".
    prompter->numbers.push_back(20);
    OpenButton(ID_FORM_BUTTONS, [](wxMenu* menu) { Choose(menu, ID_BUTTONS_HEIGHT); });
    EXPECT_TRUE(RuleHas("div .button", "height:20px")) << Rule("div .button");
    EXPECT_TRUE(RuleHas("div .button", "line-height:20px")) << Rule("div .button");
    EXPECT_EQ(frame->m_appHash["common_button_height"], "20");
    EXPECT_EQ(frame->m_appHash["common_button_line_height"], "20");

    // A family of the Buttons' "Font" submenu touches the button rule only.
    const wxString fieldsFamily = frame->m_appHash["common_input_font_family"];
    const std::string input = Rule("input");
    OpenButton(ID_FORM_BUTTONS, [this](wxMenu* menu) {
        wxMenuItem* family = InSubmenu(menu, ID_BUTTONS_FONT_FAMILY, "Verdana, Geneva, sans-serif");
        ASSERT_NE(family, nullptr);
        Choose(menu, family->GetId());
    });
    EXPECT_EQ(frame->m_appHash["common_button_font_family"], "Verdana, Geneva, sans-serif");
    EXPECT_TRUE(RuleHas("div .button", "font-family:Verdana, Geneva, sans-serif"))
        << Rule("div .button");
    EXPECT_EQ(frame->m_appHash["common_input_font_family"], fieldsFamily);
    EXPECT_EQ(Rule("input"), input);

    // The shadow switches on and off.
    OpenButton(ID_FORM_BUTTONS, [](wxMenu* menu) { Choose(menu, ID_BUTTONS_SHADOW); });
    EXPECT_TRUE(RuleHas("div .button", "box-shadow:0 2px 1px gray")) << Rule("div .button");
    OpenButton(ID_FORM_BUTTONS, [](wxMenu* menu) { Choose(menu, ID_BUTTONS_SHADOW); });
    EXPECT_TRUE(RuleHas("div .button", "box-shadow:none")) << Rule("div .button");
    EXPECT_EQ(frame->m_appHash["common_button_shadow"], "none");

    // Check marks of the family and size groups follow the stored values.
    frame->m_appHash["common_button_font_size"] = "16";
    OpenButton(ID_FORM_BUTTONS, [this](wxMenu* menu) {
        Refresh(menu);
        EXPECT_TRUE(InSubmenu(menu, ID_BUTTONS_FONT_SIZE, "16px")->IsChecked());
        EXPECT_TRUE(InSubmenu(menu, ID_BUTTONS_FONT_FAMILY, "Verdana, Geneva, sans-serif")->IsChecked());
        EXPECT_FALSE(InSubmenu(menu, ID_BUTTONS_FONT_FAMILY, "Arial, Helvetica, sans-serif")->IsChecked());
    });
    // "15" has no entry and an empty family matches nothing, so the first entry of each group
    // stays checked: 8px and Arial.
    frame->m_appHash["common_button_font_size"] = "15";
    frame->m_appHash["common_button_font_family"] = "";
    OpenButton(ID_FORM_BUTTONS, [this](wxMenu* menu) {
        Refresh(menu);
        // No entry carries the value: the groups stay as made.
        EXPECT_TRUE(InSubmenu(menu, ID_BUTTONS_FONT_SIZE, "8px")->IsChecked());
        EXPECT_TRUE(InSubmenu(menu, ID_BUTTONS_FONT_FAMILY, "Arial, Helvetica, sans-serif")->IsChecked());
    });

    // Both kinds of forms pop-up are kept side by side.
    wxMenu* buttons = frame->m_formButtonsMenu;
    OpenButton(ID_FORM_FIELDS, [](wxMenu*) {});
    EXPECT_EQ(frame->m_formButtonsMenu, buttons);
    EXPECT_NE(frame->m_formFieldsMenu, nullptr);
    EXPECT_NE(frame->m_formFieldsMenu, buttons);
}

TEST_F(TypographyTest, LinkStatesFollowThePage)
{
    MakeFrame();
    GoToPage(1);
    // On page 1 link states are nested under the header selector; page 0 writes bare "a:visited".
    const std::string link = std::string(kHeader) + " a:link";
    const std::string hover = std::string(kHeader) + " a:hover";

    int before = previewShows();
    OpenTool(ID_URL_CONFIGURATION, [](wxMenu* menu) {
        // Exactly three entries at the top level of the link pop-up.
        ASSERT_EQ(menu->GetMenuItemCount(), 3u);
        Choose(menu, ID_LINK_ITALIC);
    });
    EXPECT_EQ(frame->m_appHash["header_link_font_style"], "italic");
    EXPECT_TRUE(RuleHas(link, "font-style:italic")) << Rule(link);
    EXPECT_TRUE(WaitForPreview(before));
    // The check mark comes from the update pass. Choosing italic again empties the key and removes
    // font-style from the rule.
    OpenTool(ID_URL_CONFIGURATION, [this](wxMenu* menu) {
        Refresh(menu);
        EXPECT_TRUE(menu->FindItem(ID_LINK_ITALIC)->IsChecked());
        EXPECT_FALSE(menu->FindItem(ID_HOVER_ITALIC)->IsChecked());
        Choose(menu, ID_LINK_ITALIC);
    });
    EXPECT_EQ(frame->m_appHash["header_link_font_style"], "");
    EXPECT_EQ(Rule(link).find("font-style"), std::string::npos) << Rule(link);

    prompter->colours.push_back(wxColour(0x00, 0x80, 0xff));
    OpenTool(ID_URL_CONFIGURATION, [](wxMenu* menu) { Choose(menu, ID_HOVER_COLOR); });
    EXPECT_TRUE(RuleHas(hover, "color:#0080FF")) << Rule(hover);
    EXPECT_EQ(frame->m_appHash["header_hover_color"], "#0080FF");

    // The whole page edits the document's own link rules.
    GoToPage(0);
    // On page 0 the edit lands in the document's own "a:visited" rule under a "common_" key.
    OpenTool(ID_URL_CONFIGURATION, [](wxMenu* menu) { Choose(menu, ID_VISITED_UNDERLINE); });
    EXPECT_TRUE(RuleHas("a:visited", "text-decoration:underline")) << Rule("a:visited");
    EXPECT_EQ(frame->m_appHash["common_visited_text_decoration"], "underline");
    EXPECT_TRUE(Checked(ID_VISITED_UNDERLINE));
    GoToPage(1);
    // The check mark follows the page shown: page 1 stores no visited underline.
    EXPECT_FALSE(Checked(ID_VISITED_UNDERLINE));
}

TEST_F(TypographyTest, HeadingEntries)
{
    MakeFrame();
    GoToPage(2);
    // Page 2's code is "footer", hence the footer_ keys below.
    ASSERT_EQ(frame->GetCurrentPageCode(), "footer");

    // Six levels, and a size chosen under H3.
    int before = previewShows();
    OpenTool(ID_HEADINGS, [this](wxMenu* menu) {
        ASSERT_EQ(menu->GetMenuItemCount(), 6u);
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(menu->FindItem(ID_H1 + n - 1)->GetItemLabelText(), wxString::Format("H%d", n));
        wxMenuItem* size = InSubmenu(menu, ID_H3_FONT_SIZE, "16px");
        ASSERT_NE(size, nullptr);
        Choose(menu, size->GetId());
    });
    // Stored without its unit, "16"; the rule reads "font-size:16px".
    EXPECT_EQ(frame->m_appHash["footer_h3_font_size"], "16");
    EXPECT_TRUE(RuleHas("h3", "font-size:16px")) << Rule("h3");
    EXPECT_TRUE(WaitForPreview(before));

    // The same choice again with nothing pending changes nothing.
    before = previewShows();
    const std::string css = Stylesheet();
    // The check mark shows the stored 16px, and choosing it again must neither change the
    // stylesheet nor raise the regeneration flag.
    OpenTool(ID_HEADINGS, [this](wxMenu* menu) {
        Refresh(menu);
        EXPECT_TRUE(InSubmenu(menu, ID_H3_FONT_SIZE, "16px")->IsChecked());
        Choose(menu, InSubmenu(menu, ID_H3_FONT_SIZE, "16px")->GetId());
    });
    EXPECT_EQ(Stylesheet(), css);
    EXPECT_FALSE(frame->m_regeneratePending);

    // Colour, family and underline of other levels.
    prompter->colours.push_back(wxColour(0x33, 0x66, 0x99));
    OpenTool(ID_HEADINGS, [](wxMenu* menu) { Choose(menu, ID_H2_COLOR); });
    EXPECT_TRUE(RuleHas("h2", "color:#336699")) << Rule("h2");
    // The preview count dates from before the no-op choice, so this wait needs the colour edit
    // itself to produce a preview.
    EXPECT_TRUE(WaitForPreview(before)) << "a colour after an idle edit still shows";

    OpenTool(ID_HEADINGS, [this](wxMenu* menu) {
        Choose(menu, InSubmenu(menu, ID_H4_FONT_FAMILY, "Impact, Charcoal, sans-serif")->GetId());
    });
    EXPECT_EQ(frame->m_appHash["footer_h4_font_family"], "Impact, Charcoal, sans-serif");
    EXPECT_TRUE(RuleHas("h4", "font-family:Impact, Charcoal, sans-serif")) << Rule("h4");

    OpenTool(ID_HEADINGS, [](wxMenu* menu) { Choose(menu, ID_H1_UNDERLINE); });
    EXPECT_EQ(frame->m_appHash["footer_h1_text_decoration"], "underline");
    EXPECT_TRUE(RuleHas("h1", "text-decoration:underline")) << Rule("h1");
    EXPECT_TRUE(Checked(ID_H1_UNDERLINE));
    EXPECT_FALSE(Checked(ID_H2_UNDERLINE));

    // The check marks read the active page's values.
    GoToPage(1);
    // Page 1 stores no h1 underline and no h3 size, so the underline is unchecked and the size
    // group shows its first entry, 8px.
    EXPECT_FALSE(Checked(ID_H1_UNDERLINE));
    OpenTool(ID_HEADINGS, [this](wxMenu* menu) {
        Refresh(menu);
        EXPECT_FALSE(InSubmenu(menu, ID_H3_FONT_SIZE, "16px")->IsChecked());
        EXPECT_TRUE(InSubmenu(menu, ID_H3_FONT_SIZE, "8px")->IsChecked());
    });
}

TEST_F(TypographyTest, FreshIdentifiersStayClearOfTheFixedList)
{
    MakeFrame();
    GoToPage(2);
    std::set<int> fresh;
    wxMenu* last = nullptr;
    // Thirty rebuilds of the headings pop-up, gathering every submenu identifier handed out.
    for (int build = 0; build < 30; ++build)
    {
        OpenTool(ID_HEADINGS, [&](wxMenu* menu) { last = menu; });
        // The pop-up shown is the one the frame holds at that moment.
        ASSERT_EQ(last, frame->m_headingsMenu);
        for (int n = 1; n <= 6; ++n)
            for (int owner : {ID_H1_FONT_FAMILY + n - 1, ID_H1_FONT_SIZE + n - 1})
                for (wxMenuItem* entry : last->FindItem(owner)->GetSubMenu()->GetMenuItems())
                {
                    const int id = entry->GetId();
                    // Each fresh identifier must lie outside the range from wxID_LOWEST to
                    // ID_FIXED_LAST, so it cannot collide with a standard or fixed identifier.
                    EXPECT_TRUE(id < wxID_LOWEST || id > ID_FIXED_LAST) << id;
                    fresh.insert(id);
                }
    }
    // 30 builds times 180 entries gives 5400. A smaller set means some identifier was handed out
    // more than once.
    EXPECT_EQ(fresh.size(), 30u * 180u) << "a fresh identifier was handed out twice";

    // An entry of the newest pop-up still reaches its own edit.
    wxMenuItem* size = InSubmenu(last, ID_H5_FONT_SIZE, "20px");
    ASSERT_NE(size, nullptr);
    // The newest pop-up's fresh identifier must still lead to the h5 size edit on the footer page.
    Choose(last, size->GetId());
    EXPECT_EQ(frame->m_appHash["footer_h5_font_size"], "20");
    EXPECT_TRUE(RuleHas("h5", "font-size:20px")) << Rule("h5");

    // And so does one of a Fields pop-up, built after them.
    GoToPage(0);
    OpenButton(ID_FORM_FIELDS, [this](wxMenu* menu) {
        wxMenuItem* family = InSubmenu(menu, ID_FIELDS_FONT_FAMILY, "Tahoma, Geneva, sans-serif");
        ASSERT_NE(family, nullptr);
        // A Fields pop-up built after thirty headings pop-ups still gets fresh identifiers above
        // the fixed list, and its choice reaches all three field rules.
        EXPECT_GT(family->GetId(), ID_FIXED_LAST);
        Choose(menu, family->GetId());
    });
    EXPECT_EQ(frame->m_appHash["common_select_font_family"], "Tahoma, Geneva, sans-serif");
    EXPECT_TRUE(RuleHas("textarea", "font-family:Tahoma, Geneva, sans-serif")) << Rule("textarea");
}

namespace
{
void KeepComplaint(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer sink)
{
    // The user data is the vector of complaints. A null domain or message becomes empty, so the
    // string join never reads from a null pointer.
    static_cast<std::vector<std::string>*>(sink)->push_back(std::string(domain ? domain : "") + ": " +
                                                           (message ? message : ""));
}
}

// Building the typography pop-ups asks GTK for nothing it cannot do: no
// picture on a check entry, which it answers with a critical and a warning
// per entry on the console.
TEST_F(TypographyTest, PopupMenusRaiseNoToolkitComplaints)
{
    MakeFrame();
    std::vector<std::string> complaints;
    // Only criticals and warnings are caught; other log levels go on to the default handler.
    const GLogLevelFlags levels = GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING);
    std::vector<std::pair<const char*, guint>> handlers;
    for (const char* domain : {"Gtk", "GLib-GObject", "GLib", "Gdk"})
        handlers.emplace_back(domain, g_log_set_handler(domain, levels, KeepComplaint, &complaints));
    int shown = 0;
    // What opening a pop-up does first on GTK: give its entries their
    // pictures.
    const auto count = [&](wxMenu* menu) {
        ++shown;
        // Sets up the pictures of the pop-up's entries for the frame, the step that would draw
        // GTK's complaints.
        menu->SetupBitmaps(frame);
    };
    OpenTool(ID_HEADINGS, count);
    OpenTool(ID_URL_CONFIGURATION, count);
    OpenButton(ID_FORM_FIELDS, count);
    OpenButton(ID_FORM_BUTTONS, count);
    // The handlers hold a pointer to the local vector, so they are removed before it goes out of
    // scope and before any assertion can end the test.
    for (const auto& [domain, id] : handlers)
        g_log_remove_handler(domain, id);
    // All four pop-ups opened, so their builds were covered while the handlers listened.
    EXPECT_EQ(shown, 4);
    std::string all;
    // Each complaint is joined on its own line, so a failure lists them all.
    for (const std::string& text : complaints)
        all += "\n  " + text;
    EXPECT_TRUE(complaints.empty()) << complaints.size() << " complaints:" << all;
}
