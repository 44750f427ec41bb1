// Every edit tool of the ribbon, page by page, shown in place in the loaded
// preview and, for comparison, by a fresh load of the same demo page in a
// second web view of the same size: the computed styles of every element of
// the page must agree after each click.
#include <filesystem>

#include "app/ribbontable.h"
#include "tests/gui/page_capture.h"
#include "tests/gui/styling_support.h"

namespace fs = std::filesystem;

namespace
{
// Tools that change files the page shows besides its stylesheet: only
// these reload the page.
bool ReloadsThePage(int toolId)
{
    return toolId == ID_LOGO_FILE;
}

class LiveStylesTest : public StylingTest,
                       public ::testing::WithParamInterface<std::pair<int, size_t>>
{
protected:
    void TearDown() override
    {
        m_previewAnswers.reset();
        m_reference.reset();
        StylingTest::TearDown();
    }

    void OpenReference()
    {
        m_reference = std::make_unique<ReferenceView>(frame->m_webView->GetSize());
        m_previewAnswers = std::make_unique<ScriptAnswers>(frame->m_webView);
    }

    // Loads the preview's page afresh in the reference view.
    void LoadReference()
    {
        ASSERT_TRUE(m_reference->LoadFresh(frame->m_webView->GetCurrentURL()));
    }

    // Answers for whatever dialog a tool asks, in colours and numbers that
    // differ from click to click.
    void QueueAnswers()
    {
        ++m_clicks;
        prompter->colours.assign({wxColour(37 * m_clicks % 256, 91 * m_clicks % 256, 53),
                                  wxColour(200, 17 * m_clicks % 256, 120)});
        prompter->numbers.assign({long(3 + m_clicks % 9), long(4 + m_clicks % 7)});
        prompter->files.assign({wxString::FromUTF8(m_upload.c_str())});
        prompter->messages.assign({wxYES, wxYES});
        popups->onPopup = [](wxMenu* menu) {
            if (menu->GetMenuItemCount() > 1)
                Choose(menu, menu->FindItemByPosition(1)->GetId());
        };
    }

    // What the preview and the stylesheet were before a click.
    struct Before
    {
        int loads, reloads;
        std::string css;
    };
    Before Remember() const { return {loads(), frame->m_generatedStyles.Reloads(), Stylesheet()}; }

    // After one click: the preview (in place, or reloaded where the tool
    // changed more than the stylesheet) against a fresh load.
    void Compare(const std::string& label, const Before& before, bool reloads)
    {
        prompter->colours.clear();
        prompter->numbers.clear();
        prompter->files.clear();
        prompter->messages.clear();
        popups->onPopup = nullptr;
        // A reload asked for has not always started yet: the view is busy
        // only once it has.
        const bool reloaded = frame->m_generatedStyles.Reloads() > before.reloads;
        if (reloaded)
            ASSERT_TRUE(WaitForLoad(before.loads)) << label << ": the reload never ended";
        ASSERT_TRUE(PumpUntil(
            [&] {
                return PageDrawn() && !frame->m_webView->IsBusy() &&
                       frame->PreviewScriptsPending() == 0;
            },
            20000))
            << label;
        EXPECT_EQ(reloaded, reloads)
            << label << (reloaded ? ": the page was reloaded" : ": the page was not reloaded");
        const std::string live = m_previewAnswers->Ask(CaptureScript());
        LoadReference();
        const std::string fresh = m_reference->Ask(CaptureScript());

        // The first line says how the preview holds its styles; the rest
        // must agree line for line.
        const std::string liveStyles = live.substr(live.find('\n') + 1);
        const std::string freshStyles = fresh.substr(fresh.find('\n') + 1);
        EXPECT_TRUE(liveStyles == freshStyles) << label << "\n" << FirstDifference(live, fresh);
        if (Stylesheet() != before.css)
            ++m_changed;
        if (Stylesheet() != before.css && !reloaded)
        {
            ++m_inPlace;
            EXPECT_EQ(live.substr(0, 4), "live") << label << ": the rules fell back to the file";
        }
    }

    void RunEveryTool(int pageIndex, size_t panelIndex)
    {
        MakeFrame();
        prompter->modal = [](wxDialog&) { return int(wxID_CANCEL); };
        m_upload = local("/temp/upload-source.png");
        fs::copy_file(local("/common/backgrounds/header/leaves.png"), m_upload);
        if (pageIndex != 0)
            GoToPage(pageIndex);
        OpenReference();
        LoadReference();
        // One generation shown in place first: the page's stylesheet is
        // taken over, so every tool below arrives as single rules.
        frame->m_regeneratePending = frame->m_reloadPending = true;
        frame->xmlToStyle("", "", "");
        frame->reloadURI();

        const RibbonPageSpec& page = RibbonPages()[pageIndex];
        const RibbonPanelSpec& panel = page.panels[panelIndex];
        if (panel.kind == RibbonPanelKind::TextFormat)
        {
            for (const RibbonToolSpec& tool : TextFormatTools())
            {
                if (tool.id == 0)
                    continue;
                const Before before = Remember();
                QueueAnswers();
                wxRibbonToolBarEvent event(wxEVT_RIBBONTOOLBAR_CLICKED, tool.id);
                event.SetEventObject(frame->m_ribbon);
                frame->m_ribbon->ProcessWindowEvent(event);
                Compare(std::string(page.code) + " tool " + tool.image, before, false);
            }
        }
        else if (panel.kind == RibbonPanelKind::Gallery)
        {
            wxRibbonGallery* gallery =
                wxDynamicCast(frame->FindWindow(panel.galleryId), wxRibbonGallery);
            ASSERT_NE(gallery, nullptr);
            for (unsigned int item = 1; item < gallery->GetCount() && item < 3; ++item)
            {
                const Before before = Remember();
                QueueAnswers();
                Pick(gallery, item);
                Compare(std::string(page.code) + " gallery " + panel.label, before, false);
            }
        }
        else
        {
            for (const RibbonButtonSpec& button : panel.buttons)
            {
                const Before before = Remember();
                QueueAnswers();
                Click(button.id);
                Compare(std::string(page.code) + " " + panel.label + " / " + button.label,
                        before, ReloadsThePage(button.id));
            }
        }
        if (m_changed > 0)
            EXPECT_GE(m_inPlace, 1) << "every change reloaded the page";
    }

    std::unique_ptr<ScriptAnswers> m_previewAnswers;
    std::unique_ptr<ReferenceView> m_reference;
    int m_clicks = 0;
    int m_inPlace = 0, m_changed = 0;
    std::string m_upload;
};
}

// Every panel of every page, as (page index, panel index).
std::vector<std::pair<int, size_t>> EveryPanel()
{
    std::vector<std::pair<int, size_t>> panels;
    for (size_t page = 0; page < RibbonPages().size(); ++page)
        for (size_t panel = 0; panel < RibbonPages()[page].panels.size(); ++panel)
            panels.emplace_back(int(page), panel);
    return panels;
}

TEST_P(LiveStylesTest, InPlaceUpdateShowsWhatAReloadShows)
{
    RunEveryTool(GetParam().first, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(EveryPanel, LiveStylesTest, ::testing::ValuesIn(EveryPanel()),
                         [](const ::testing::TestParamInfo<std::pair<int, size_t>>& info) {
                             std::string code = RibbonPages()[info.param.first].code;
                             for (char& c : code)
                                 if (c == '-')
                                     c = '_';
                             return code + "_panel" + std::to_string(info.param.second);
                         });

// The rules at the end of the stylesheet: its last rule ("#nav", which no
// tool addresses) and the closing block that rounded corners of "select"
// add after it, coming, changing and going. The Fields' Radius entry
// rounds the select; the other steps edit the document as a tool does.
TEST_F(LiveStylesTest, EditsOfTheLastRuleAndTheClosingBlockShowInPlace)
{
    MakeFrame();
    OpenReference();
    LoadReference();
    frame->m_regeneratePending = frame->m_reloadPending = true;
    frame->xmlToStyle("", "", "");
    frame->reloadURI();
    ASSERT_EQ(Stylesheet().find("@media screen"), std::string::npos) << "the block is there already";

    struct Edit
    {
        const char* name;
        long radius;         // > 0: through the Fields' Radius entry
        const char* selectors; // else this edit of the document
        const char* property;
        const char* value;
        bool closingBlock;   // the stylesheet ends with the block afterwards
    };
    const Edit edits[] = {
        {"rounded select: the block comes", 6, "", "", "", true},
        {"the last rule", 0, "#nav", "background-color", "#345678", true},
        {"the select again: the block stays", 9, "", "", "", true},
        {"the last rule and the select at once", 0, "#nav|select", "padding", "4px 12px", true},
        {"square select: the block goes", 0, "select", "border-radius", "0px", false},
        {"the last rule without the block", 0, "#nav", "background-color", "#876543", false},
    };
    for (const Edit& edit : edits)
    {
        SCOPED_TRACE(edit.name);
        const Before before = Remember();
        if (edit.radius > 0)
        {
            prompter->numbers.assign({edit.radius});
            popups->onPopup = [](wxMenu* menu) { Choose(menu, ID_FIELDS_RADIUS); };
            Click(ID_FORM_FIELDS);
        }
        else
        {
            frame->m_regeneratePending = frame->m_reloadPending = true;
            frame->modifyXML(edit.selectors, edit.property, edit.value, false, "");
            frame->xmlToStyle("", "", "");
            frame->reloadURI();
        }
        ASSERT_TRUE(Stylesheet() != before.css) << "the edit changed nothing: " << Rule("select");
        const std::string css = Stylesheet();
        EXPECT_EQ(css.find("@media screen") != std::string::npos, edit.closingBlock);
        Compare(edit.name, before, false);
    }
    EXPECT_EQ(m_inPlace, int(std::size(edits)));
}

class PreviewReloadTest : public StylingTest
{
protected:
    // The natural size of the demo page's logo as the preview shows it.
    std::string LogoSize()
    {
        return PreviewScript(frame->m_webView,
                             "(function(){var i=document.querySelector('img[src$=\"logo.png\"]');"
                             "return i?i.naturalWidth+'x'+i.naturalHeight:'none';})()")
            .utf8_string();
    }
};

// A new document takes the custom logo away: the preview reloads and shows
// the demo page's own logo again, not the custom one it holds.
TEST_F(PreviewReloadTest, NewDocumentShowsTheDemoLogoAgain)
{
    MakeFrame();
    GoToPage(kHeader);
    const std::string demoSize = LogoSize();
    ASSERT_EQ(demoSize, "200x56");

    wxImage picture(160, 60);
    picture.SetRGB(wxRect(0, 0, 160, 60), 30, 120, 200);
    const wxString png = env->home() + "/brand.png";
    ASSERT_TRUE(picture.SaveFile(png, wxBITMAP_TYPE_PNG));
    prompter->files.push_back(png);
    int before = loads();
    Click(ID_LOGO_FILE);
    ASSERT_TRUE(WaitForLoad(before)) << "the custom logo never showed";
    ASSERT_EQ(LogoSize(), "160x60");

    const int reloads = frame->m_generatedStyles.Reloads();
    before = loads();
    prompter->messages.push_back(wxYES); // the edit is not saved: go on
    wxCommandEvent fresh(wxEVT_MENU, ID_TOOL_NEW_FILE);
    frame->ProcessWindowEvent(fresh);
    EXPECT_EQ(frame->m_generatedStyles.Reloads(), reloads + 1);
    EXPECT_TRUE(WaitForLoad(before)) << "the preview was not reloaded";
    EXPECT_EQ(LogoSize(), demoSize);
}
