// Box and layout styling in a real window: border tools and shadow menu on
// the header and the side boxes, page width and height, top margin and logo
// offsets, and the custom logo on every demo page.
#include <filesystem>

#include <wx/dir.h>

#include "styling/typography/menuentries.h"
#include "tests/gui/styling_support.h"

namespace fs = std::filesystem;

namespace
{
// Selector of the header's rule in the stylesheet; the first test compares the whole declaration
// string that Rule returns for it.
const char* const kHeaderRule = "div.header-container .header";

// Fixture adding three helpers to StylingTest: the last recorded dialog, paths in the demo folder,
// and the page copies of the logo.
class BoxTest : public StylingTest
{
protected:
    // Returns the most recent dialog the scripted prompter recorded, so each assertion after a
    // Click checks the dialog that click opened.
    const ScriptedPrompter::Asked& LastAsked()
    {
        // A static empty record stands in when nothing has been asked yet, so an assertion fails
        // on its fields instead of calling back() on an empty vector.
        static ScriptedPrompter::Asked none;
        return prompter->asked.empty() ? none : prompter->asked.back();
    }

    std::string Demo(const std::string& rel) const
    {
        // Demo("") is the demo folder itself and Demo("/logo.png") is the shared logo that the
        // page copies are compared with.
        return local("/profiles/magento/html_demo" + rel);
    }

    // The demo pages' own "logo.png" files.
    std::vector<std::string> PageLogos() const
    {
        // Keeps only the logo.png inside each direct subfolder, so the shared logo in the folder
        // itself is left out; directory_iterator gives no fixed order, and the tests only loop
        // over the list.
        std::vector<std::string> logos;
        for (const auto& entry : fs::directory_iterator(Demo("")))
            if (entry.is_directory() && fs::exists(entry.path() / "logo.png"))
                logos.push_back((entry.path() / "logo.png").string());
        return logos;
    }
};
}

TEST_F(BoxTest, HeaderBorderRadiusAndShadowReachItsRule)
{
    MakeFrame();
    GoToPage(kHeader);

    // Queued before the click: the scripted prompter answers the next number dialog from this
    // queue.
    prompter->numbers.push_back(3);
    // WaitForPreview(before) waits for the preview count to move past this value, which shows that
    // the edit reloaded the preview.
    int before = previewShows();
    Click(ID_BORDER_WIDTH);
    ASSERT_EQ(LastAsked().kind, "number");
    EXPECT_EQ(LastAsked().text, "Please enter box border");
    EXPECT_EQ(LastAsked().prompt, "Box Border:");
    EXPECT_EQ(LastAsked().caption, "Border width");
    // The header dialog opens on 0 and allows 0 to 5; the answer 3 is stored both as the string
    // "3" in m_appHash and as an int in m_pageBorderWidths.
    EXPECT_EQ(LastAsked().value, 0);
    EXPECT_EQ(LastAsked().min, 0);
    EXPECT_EQ(LastAsked().max, 5);
    EXPECT_EQ(frame->m_appHash["header_border_width"], "3");
    EXPECT_EQ(frame->m_pageBorderWidths[kHeader], 3);
    EXPECT_TRUE(WaitForPreview(before));

    // A colour answer is stored as an uppercase hex string: wxRED, (255,0,0), becomes "#FF0000".
    prompter->colours.push_back(*wxRED);
    Click(ID_BORDER_COLOR);
    EXPECT_EQ(frame->m_appHash["header_border_color"], "#FF0000");

    prompter->numbers.push_back(8);
    Click(ID_BORDER_RADIUS);
    EXPECT_EQ(LastAsked().text, "Please enter box radius");
    EXPECT_EQ(LastAsked().prompt, "Box Radius:");
    EXPECT_EQ(LastAsked().caption, "Radius");
    EXPECT_EQ(LastAsked().max, 20);
    EXPECT_EQ(frame->m_appHash["header_border_radius"], "8");

    // The shadow menu marks the entry that matches the stored shadow, so at the start only No
    // Shadow is checked.
    EXPECT_FALSE(Checked(ID_SHADOW_BOTTOM_RIGHT));
    EXPECT_TRUE(Checked(ID_SHADOW_NONE)) << "the profile's shadow is \"none\"";
    before = previewShows();
    ChooseFromMenu(ID_SHADOW, ID_SHADOW_BOTTOM_RIGHT);
    // The Bottom Right entry stores the fixed value "2px 2px 6px #999".
    EXPECT_EQ(frame->m_appHash["header_box_shadow"], "2px 2px 6px #999");
    EXPECT_TRUE(Checked(ID_SHADOW_BOTTOM_RIGHT));
    EXPECT_FALSE(Checked(ID_SHADOW_NONE));
    EXPECT_TRUE(WaitForPreview(before));

    // All four edits land in the one header rule: width 3px, colour #FF0000, radius 8px and the
    // bottom-right shadow, with the profile's other declarations kept around them.
    EXPECT_EQ(Rule(kHeaderRule),
              "border-style:solid; border-width:3px; border-color:#FF0000; "
              "background-color:#1F4E79; border-radius:8px; box-shadow:2px 2px 6px #999; "
              "background-repeat:repeat-x; background-position:left top; background-image:none; "
              "height:120px; color:#FFFFFF; position:relative; overflow:hidden; ");

    // The next width dialog starts from the stored value; cancelling it
    // changes nothing.
    const std::string css = Stylesheet();
    // -1 cancels a number dialog; the dialog must still have opened on the stored 3.
    prompter->numbers.push_back(-1);
    Click(ID_BORDER_WIDTH);
    EXPECT_EQ(LastAsked().value, 3);
    EXPECT_EQ(Stylesheet(), css);

    // Confirming the value the region already has, with nothing pending,
    // neither rewrites the stylesheet nor reloads.
    prompter->numbers.push_back(3);
    before = previewShows();
    Click(ID_BORDER_WIDTH);
    // Gives any reload 300 ms to appear before checking that none happened.
    Pump(300);
    EXPECT_EQ(Stylesheet(), css);
    EXPECT_EQ(previewShows(), before);
    EXPECT_FALSE(frame->m_reloadPending);

    Screenshot("header-border-shadow");
}

TEST_F(BoxTest, ShadowMenuEntriesAndButtonsMark)
{
    MakeFrame();
    GoToPage(kFooter);
    wxMenu* shown = nullptr;
    std::vector<std::pair<int, wxString>> entries;
    // Records each entry of the menu that the click shows: its id and label, that it is checkable,
    // and that it carries an image only where MenuShowsImage says check items can show one.
    popups->onPopup = [&](wxMenu* menu)
    {
        shown = menu;
        for (const wxMenuItem* item : menu->GetMenuItems())
        {
            entries.emplace_back(item->GetId(), item->GetItemLabelText());
            EXPECT_TRUE(item->IsCheckable());
            // Where a check entry can carry its picture, it has one; GTK
            // cannot show one beside a mark and complains when asked to.
            EXPECT_EQ(item->GetBitmap().IsOk(), MenuShowsImage(wxITEM_CHECK))
                << item->GetItemLabelText();
        }
    };
    Click(ID_SHADOW);
    // Stops here if no menu was shown, since the entry comparison would then mean nothing.
    ASSERT_NE(shown, nullptr);
    const std::vector<std::pair<int, wxString>> expected = {
        {ID_SHADOW_NONE, "No Shadow"},          {ID_SHADOW_MIDDLE, "Middle"},
        {ID_SHADOW_TOP_LEFT, "Top Left"},       {ID_SHADOW_TOP_RIGHT, "Top Right"},
        {ID_SHADOW_BOTTOM_LEFT, "Bottom Left"}, {ID_SHADOW_BOTTOM_RIGHT, "Bottom Right"},
    };
    EXPECT_EQ(entries, expected);

    // The buttons' shadow entry is marked from the stored buttons' shadow.
    GoToPage(kCommon);
    EXPECT_FALSE(Checked(ID_BUTTONS_SHADOW));
    // The mark is read from the stored value when it is asked for, so writing the hash directly,
    // with no dialog, checks the entry.
    frame->m_appHash["common_button_shadow"] = "0 2px 1px gray";
    EXPECT_TRUE(Checked(ID_BUTTONS_SHADOW));
}

TEST_F(BoxTest, SideBoxesGetWidthColoursAndShadowInThreeRules)
{
    MakeFrame();
    GoToPage(kSide);
    prompter->numbers.push_back(3);
    Click(ID_BORDER_WIDTH);
    EXPECT_EQ(frame->m_appHash["side_border_width"], "3");
    // On the side page the width goes to the title and content rules, while the outer .block rule
    // keeps border-width:0px.
    for (const char* rule : {"div.block .block-title", "div.block .block-content"})
        EXPECT_NE(Rule(rule).find("border-width:3px;"), std::string::npos) << Rule(rule);
    EXPECT_NE(Rule(".block").find("border-width:0px;"), std::string::npos) << Rule(".block");

    // Both box colour dialogs open on the border colour of the page, even
    // right after one of them was answered, and never change it.
    const wxColour border(0x2E, 0x8B, 0x57);
    prompter->colours.push_back(border);
    Click(ID_BORDER_COLOR);
    prompter->colours.push_back(wxColour(0x12, 0x34, 0x56));
    Click(ID_BOX_TITLE_COLOR);
    // The title dialog is seeded with the border colour and not with its own earlier answer; the
    // box dialog that follows is seeded the same way.
    EXPECT_EQ(LastAsked().seed, border);
    prompter->colours.push_back(wxColour(0xFE, 0xDC, 0xBA));
    Click(ID_BOX_COLOR);
    EXPECT_EQ(LastAsked().seed, border);
    EXPECT_EQ(frame->m_appHash["side_header_background_color"], "#123456");
    EXPECT_EQ(frame->m_appHash["side_content_background_color"], "#FEDCBA");
    // Each of the three dialogs keeps its own wxColourData, and the two side dialogs leave the
    // border data at the border pick.
    EXPECT_EQ(frame->m_boxColourData.GetColour(), wxColour(0xFE, 0xDC, 0xBA));
    EXPECT_EQ(frame->m_boxTitleColourData.GetColour(), wxColour(0x12, 0x34, 0x56));
    EXPECT_EQ(frame->m_borderColourData.GetColour(), border) << "the side dialogs never write it";

    // Middle goes to the outer .block rule as "0px 0px 12px #999"; both inner rules keep
    // box-shadow:none.
    ChooseFromMenu(ID_SHADOW, ID_SHADOW_MIDDLE);
    // The title drops its bottom border and rounds only its top corners, and the content drops its
    // top border and rounds only its bottom corners, so the two rules draw one 3px box.
    EXPECT_EQ(Rule("div.block .block-title"),
              "border-style:solid; border-width:3px; border-bottom:0; border-color:#2E8B57; "
              "background-color:#123456; border-radius:4px 4px 0 0px; box-shadow:none; "
              "background-repeat:no-repeat; background-position:left top; background-image:none; "
              "padding:7px 10px; color:#FFFFFF; text-transform:uppercase; letter-spacing:1px; ");
    EXPECT_EQ(Rule("div.block .block-content"),
              "border-style:solid; border-width:3px; border-top:0; border-color:#2E8B57; "
              "background-color:#FEDCBA; border-radius:0 0 4px 4px; box-shadow:none; "
              "background-repeat:no-repeat; background-position:left top; background-image:none; "
              "padding:10px; ");
    EXPECT_NE(Rule(".block").find("border-color:#ddd; background-color:transparent; "
                                  "border-radius:4px; box-shadow:0px 0px 12px #999;"),
              std::string::npos)
        << Rule(".block");
}

TEST_F(BoxTest, BorderStartValuesArePerRegion)
{
    MakeFrame();
    GoToPage(kHeader);
    // The header is set to 4, yet the footer dialog after it opens on the footer's own 0.
    prompter->numbers.push_back(4);
    Click(ID_BORDER_WIDTH);
    GoToPage(kFooter);
    prompter->numbers.push_back(-1);
    Click(ID_BORDER_WIDTH);
    EXPECT_EQ(LastAsked().value, 0) << "the footer's own value";

    // Without a stored value the last number entered on the page counts.
    GoToPage(kHeader);
    // With the stored value empty, the start falls back to the last number entered on this page,
    // which is 4.
    frame->m_appHash["header_border_width"] = "";
    prompter->numbers.push_back(-1);
    Click(ID_BORDER_WIDTH);
    EXPECT_EQ(LastAsked().value, 4);
    // "2px" is not a whole number, so the dialog opens on 0 and not on 2 or 4.
    frame->m_appHash["header_border_width"] = "2px";
    prompter->numbers.push_back(-1);
    Click(ID_BORDER_WIDTH);
    EXPECT_EQ(LastAsked().value, 0) << "not a whole number";

    // The colour dialog opens on the page's last pick, black before any,
    // whatever colour the region stores; a cancel keeps the last pick.
    struct ColourStep
    {
        Page page;
        // An invalid wxColour makes the prompter cancel the dialog.
        wxColour answer; // invalid: cancel
        wxColour seed;
    };
    // Trace: the header picks red from black; the footer cancels from black; the header reopens on
    // red despite the stored #123456 and picks blue; the footer still opens on black because its
    // only earlier step was a cancel; the header finally opens on blue.
    const ColourStep steps[] = {
        {kHeader, *wxRED, *wxBLACK},
        {kFooter, wxColour(), *wxBLACK},
        {kHeader, wxColour(), *wxRED},
        {kHeader, *wxBLUE, *wxRED},
        {kFooter, *wxGREEN, *wxBLACK},
        {kHeader, wxColour(), *wxBLUE},
    };
    frame->m_appHash["header_border_color"] = "#123456";
    for (const ColourStep& step : steps)
    {
        // Switching only when the page differs keeps consecutive header steps on the same page, so
        // those steps test the page's memory with no page change in between.
        if (frame->m_pageIndex != step.page)
            GoToPage(step.page);
        prompter->colours.push_back(step.answer);
        Click(ID_BORDER_COLOR);
        ASSERT_EQ(LastAsked().kind, "colour");
        EXPECT_EQ(LastAsked().seed, step.seed) << "page " << step.page;
    }
}

TEST_F(BoxTest, WidthHeightTopAndLogoOffsets)
{
    MakeFrame();
    prompter->numbers.push_back(800);
    int before = previewShows();
    Click(ID_CONTENT_WIDTH);
    EXPECT_EQ(LastAsked().text, "Please enter width");
    EXPECT_EQ(LastAsked().caption, "Page Width");
    // Page width starts at 1000 and allows 800 to 2800.
    EXPECT_EQ(LastAsked().value, 1000);
    EXPECT_EQ(LastAsked().min, 800);
    EXPECT_EQ(LastAsked().max, 2800);
    EXPECT_EQ(frame->m_appHash["page_width"], "800");
    // One width of 800 sets four rule widths: page 800, main column 557, three-column main 315,
    // three-column wrapper 559.
    const std::pair<const char*, const char*> widths[] = {
        {"div.wrapper .page", "width:800px;"},
        {"div.wrapper .col-main", "width:557px;"},
        {"div.wrapper .col3-layout .col-main", "width:315px;"},
        {"div.wrapper .col3-layout .col-wrapper", "width:559px;"},
    };
    for (const auto& [rule, width] : widths)
        EXPECT_EQ(Rule(rule).rfind(width, 0), 0u) << rule << ": " << Rule(rule);
    EXPECT_TRUE(WaitForPreview(before));

    prompter->numbers.push_back(25);
    // The top margin is kept in m_marginTop rather than in m_appHash; it starts at 0 with a
    // maximum of 300.
    Click(ID_CONTENT_TOP);
    EXPECT_EQ(LastAsked().value, 0);
    EXPECT_EQ(LastAsked().max, 300);
    EXPECT_EQ(frame->m_marginTop, "25");
    EXPECT_NE(Rule("div.wrapper .page").find("margin-top:25px;"), std::string::npos);

    GoToPage(kFooter);
    prompter->numbers.push_back(150);
    // The footer height opens on 200, allows 40 to 400, and is stored as footer_height.
    Click(ID_CONTENT_HEIGHT);
    EXPECT_EQ(LastAsked().text, "Please enter height");
    EXPECT_EQ(LastAsked().value, 200);
    EXPECT_EQ(LastAsked().min, 40);
    EXPECT_EQ(LastAsked().max, 400);
    EXPECT_EQ(frame->m_appHash["footer_height"], "150");
    EXPECT_NE(Rule("div.footer-container .footer").find("height:150px;"), std::string::npos);

    GoToPage(kHeader);
    prompter->numbers.push_back(15);
    Click(ID_LOGO_TOP);
    prompter->numbers.push_back(40);
    Click(ID_LOGO_LEFT);
    EXPECT_EQ(LastAsked().text, "Please enter the logo left padding");
    EXPECT_EQ(LastAsked().value, 0) << "memory only, from 0";
    // The two logo offsets land in div.header .logo as padding-top followed by padding-left.
    EXPECT_EQ(Rule("div.header .logo").substr(0, 35), "padding-top:15px; padding-left:40px");
    prompter->numbers.push_back(-1);
    Click(ID_LOGO_TOP);
    // Reopening logo top shows 15, the remembered earlier answer.
    EXPECT_EQ(LastAsked().value, 15);

    // Width rewrites even an unchanged value; it always updates the preview.
    before = previewShows();
    // The same 800 again still reloads the preview, unlike the border width, which skips an
    // unchanged value.
    prompter->numbers.push_back(800);
    Click(ID_CONTENT_WIDTH);
    EXPECT_TRUE(WaitForPreview(before));

    // The texts of the five dialogs, in the order they were asked.
    const std::vector<std::vector<wxString>> texts = {
        {"Please enter width", "Your Page Width:", "Page Width"},
        {"Please enter margin top", "Your Page Margin-Top:", "Page Margin-Top"},
        {"Please enter height", "Height: ", "Height"},
        {"Please enter the logo top padding", "Your Logo Top Padding:", "Logo Top Padding"},
        {"Please enter the logo left padding", "Your Logo Left Padding:", "Logo Left Padding"},
    };
    std::vector<std::vector<wxString>> asked;
    // Takes the first five number dialogs in order; the later cancelled logo-top dialog and the
    // repeated width dialog fall outside the size limit.
    for (const auto& a : prompter->asked)
        if (a.kind == "number" && asked.size() < texts.size())
            asked.push_back({a.text, a.prompt, a.caption});
    EXPECT_EQ(asked, texts);
}

TEST_F(BoxTest, CustomLogoOnEveryDemoPageAndBack)
{
    MakeFrame();
    GoToPage(kHeader);
    const std::string demoLogo = ReadFile(Demo("/logo.png"));
    const auto logos = PageLogos();
    // At least nine page copies must exist, each identical to the shared logo, before anything
    // changes.
    ASSERT_GE(logos.size(), 9u);
    for (const auto& logo : logos)
        ASSERT_EQ(ReadFile(logo), demoLogo) << logo;

    wxImage picture(160, 60);
    picture.SetRGB(wxRect(0, 0, 160, 60), 200, 30, 30);
    // Saving as JPEG needs its handler, which is registered only if it is missing.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    const wxString jpeg = env->home() + "/brand.jpg";
    ASSERT_TRUE(picture.SaveFile(jpeg, wxBITMAP_TYPE_JPEG));

    prompter->files.push_back(jpeg);
    // loads() counts page loads; WaitForLoad(before) later waits for it to move past this value.
    const int before = loads();
    Click(ID_LOGO_FILE);
    EXPECT_EQ(LastAsked().text, "Choose a file to open");
    EXPECT_EQ(LastAsked().wildcard, "Image Files (*.jpg, *.png, *gif)|*.jpg;*.png;*.gif");
    const std::string custom = ReadFile(local("/profiles/magento/custom_logo.png"));
    ASSERT_GT(custom.size(), 8u);
    // The logo is stored as PNG: bytes 1 to 3 of a PNG signature spell "PNG", and its size stays
    // 160x60.
    EXPECT_EQ(custom.substr(1, 3), "PNG");
    EXPECT_EQ(wxImage(local("/profiles/magento/custom_logo.png")).GetSize(), wxSize(160, 60));
    for (const auto& logo : logos)
        EXPECT_EQ(ReadFile(logo), custom) << logo;
    // The custom logo replaces every page copy, while the shared demo logo stays as it was.
    EXPECT_EQ(ReadFile(Demo("/logo.png")), demoLogo);
    EXPECT_TRUE(WaitForLoad(before)) << "the preview reloads to show the new logo";
    Screenshot("header-custom-logo");

    // Deleting the custom logo puts every page copy back to the shared logo and removes
    // custom_logo.png.
    frame->DeleteCustomLogo();
    for (const auto& logo : logos)
        EXPECT_EQ(ReadFile(logo), demoLogo) << logo;
    EXPECT_FALSE(FileExists(local("/profiles/magento/custom_logo.png")));
}

TEST_F(BoxTest, UnreadableLogoChangesNothingAndSaysSo)
{
    MakeFrame();
    GoToPage(kHeader);
    const auto logos = PageLogos();
    const std::string demoLogo = ReadFile(Demo("/logo.png"));
    // A text file with a .png name cannot be read, so a message is shown and no logo file is
    // written.
    WriteFile(env->home() + "/fake.png", "this is no picture");
    prompter->files.push_back(env->home() + "/fake.png");
    prompter->messages.push_back(wxOK);
    Click(ID_LOGO_FILE);
    ASSERT_EQ(LastAsked().kind, "message");
    EXPECT_EQ(LastAsked().caption, "Message");
    EXPECT_TRUE(LastAsked().text.Contains("could not be read")) << LastAsked().text;
    EXPECT_FALSE(FileExists(local("/profiles/magento/custom_logo.png")));
    for (const auto& logo : logos)
        EXPECT_EQ(ReadFile(logo), demoLogo) << logo;

    // A picture that was read but cannot be written says so, naming the
    // place it could not go (here a folder stands in its way).
    wxImage picture(40, 20);
    const wxString png = env->home() + "/good.png";
    ASSERT_TRUE(picture.SaveFile(png, wxBITMAP_TYPE_PNG));
    // A folder at the target path makes the write fail after a good read; it is removed afterwards
    // so the next case starts clean.
    fs::create_directories(local("/profiles/magento/custom_logo.png"));
    prompter->files.push_back(png);
    prompter->messages.push_back(wxOK);
    Click(ID_LOGO_FILE);
    ASSERT_EQ(LastAsked().kind, "message");
    EXPECT_TRUE(LastAsked().text.StartsWith("The logo could not be written to "))
        << LastAsked().text;
    EXPECT_TRUE(LastAsked().text.Contains("custom_logo.png")) << LastAsked().text;
    for (const auto& logo : logos)
        EXPECT_EQ(ReadFile(logo), demoLogo) << logo;
    fs::remove(local("/profiles/magento/custom_logo.png"));

    // A name without an extension is ignored without a word, even when the
    // file is a good picture: no file changes, no reload.
    picture.SetRGB(wxRect(0, 0, 40, 20), 10, 200, 10);
    // A valid PNG saved under a name with no extension; the logo tool ignores it without any
    // message.
    ASSERT_TRUE(picture.SaveFile(env->home() + "/noextension", wxBITMAP_TYPE_PNG));
    const size_t asked = prompter->asked.size();
    const int before = loads();
    prompter->files.push_back(env->home() + "/noextension");
    Click(ID_LOGO_FILE);
    Pump(500);
    // Exactly one more recorded dialog, the file dialog itself, shows that no message followed.
    EXPECT_EQ(prompter->asked.size(), asked + 1) << "only the file dialog";
    EXPECT_FALSE(FileExists(local("/profiles/magento/custom_logo.png")));
    for (const auto& logo : logos)
        EXPECT_EQ(ReadFile(logo), demoLogo) << logo;
    EXPECT_EQ(loads(), before);
}
