// One edit from the click to the preview: the align tools on the Header
// page, the settings toggle, undo and redo from the keyboard, and the help
// script after every load.
#include <filesystem>

#include <wx/uiaction.h>

#include "document/preferences.h"
#include "tests/support/fixture.h"

namespace fs = std::filesystem;

namespace
{
class EditRoadTest : public FrameTest
{
protected:

    void ClickTool(int id)
    {
        wxRibbonToolBarEvent event(wxEVT_RIBBONTOOLBAR_CLICKED, id);
        event.SetEventObject(frame->m_ribbon);
        frame->m_ribbon->ProcessWindowEvent(event);
    }


    int Snapshots(const char* prefix) const
    {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(local("/history")))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                ++count;
        return count;
    }

    // Snapshots are named by the second; edits a test wants kept apart
    // must fall in different seconds.
    void NextSecond()
    {
        const long start = wxGetLocalTime();
        ASSERT_TRUE(PumpUntil([&] { return wxGetLocalTime() != start; }, 10000))
            << "the clock stood still";
    }

    // The key goes to the focused window: it is pressed once the preview
    // has the focus.
    void Key(int key, int modifiers)
    {
        wxUIActionSimulator simulator;
        frame->Raise();
        frame->m_webView->SetFocus();
        ASSERT_TRUE(PumpUntil(
            [&] {
                const wxWindow* focus = wxWindow::FindFocus();
                return focus && (focus == frame->m_webView || frame->m_webView->IsDescendant(
                                                                  const_cast<wxWindow*>(focus)));
            },
            20000))
            << "the preview never got the focus";
        simulator.Char(key, modifiers);
    }
};

const char* const kHeader = "div.header-container .header";
}

TEST_F(EditRoadTest, AlignToolRewritesTheHeaderRuleAndShowsIt)
{
    MakeFrame();
    GoToPage(1);
    ASSERT_EQ(frame->GetCurrentPageCode(), "header");

    int before = previewShows();
    const int snapshots = Snapshots("~undo-");
    NextSecond();
    ClickTool(ID_ALIGN_RIGHT);
    EXPECT_NE(Rule(kHeader).find("text-align:right;"), std::string::npos) << Rule(kHeader);
    EXPECT_EQ(Snapshots("~undo-"), snapshots + 1);
    EXPECT_TRUE(WaitForPreview(before)) << "the preview never showed the edit";

    before = previewShows();
    NextSecond();
    ClickTool(ID_ALIGN_LEFT);
    EXPECT_NE(Rule(kHeader).find("text-align:left;"), std::string::npos) << Rule(kHeader);
    EXPECT_EQ(frame->m_appHash["header_align"], "left");
    EXPECT_EQ(Snapshots("~undo-"), snapshots + 2);
    EXPECT_TRUE(WaitForPreview(before));
    const wxString title = frame->GetTitle();
    EXPECT_TRUE(title.EndsWith("*")) << title;
    EXPECT_EQ(title.Freq('*'), 1) << title;
    EXPECT_TRUE(frame->m_modified);

    // The same click again with nothing pending changes nothing at all.
    const std::string css = Stylesheet();
    before = previewShows();
    ClickTool(ID_ALIGN_LEFT);
    Pump(500);
    EXPECT_EQ(Stylesheet(), css);
    EXPECT_EQ(Snapshots("~undo-"), snapshots + 2);
    EXPECT_EQ(previewShows(), before);
    EXPECT_FALSE(frame->m_regeneratePending);
    EXPECT_FALSE(frame->m_reloadPending);

    // The tools' check marks follow the stored alignment.
    wxUpdateUIEvent left(ID_ALIGN_LEFT), right(ID_ALIGN_RIGHT);
    frame->ProcessWindowEvent(left);
    frame->ProcessWindowEvent(right);
    EXPECT_TRUE(left.GetChecked());
    EXPECT_FALSE(right.GetChecked());
}

TEST_F(EditRoadTest, KeyboardUndoAndRedoBringTheStylesheetsBack)
{
    MakeFrame();
    GoToPage(1);
    NextSecond();
    ClickTool(ID_ALIGN_RIGHT);
    const std::string right = Stylesheet();
    NextSecond();
    ClickTool(ID_ALIGN_LEFT);
    const std::string left = Stylesheet();
    ASSERT_NE(right, left);

    Key('Z', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return Stylesheet() == right; }, 20000)) << "Ctrl+Z did not undo";
    Key('Y', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return Stylesheet() == left; }, 20000)) << "Ctrl+Y did not redo";
    EXPECT_EQ(frame->GetTitle().Freq('*'), 1);
}

TEST_F(EditRoadTest, HelpScriptRunsAfterEveryLoad)
{
    // A demo page that shows what its help functions were told.
    WriteFile(local("/profiles/magento/probe.html"),
              "<html><head><script>"
              "function showHelp(l){document.title='help:'+l;}"
              "function hideHelp(){document.title='hidden';}"
              "</script></head><body>probe</body></html>");
    // English (U.K.): its canonical name, whatever the system's language.
    WriteLanguagePreference(58);
    MakeFrame();
    frame->m_appHash["demo_common"] = "probe.html";
    int before = loads();
    frame->LoadHtmlPageCurrent();
    ASSERT_TRUE(WaitForLoad(before));

    auto pageTitle = [this] { return PreviewScript(frame->m_webView, "document.title"); };

    wxCommandEvent help(wxEVT_MENU, ID_TOOL_HELP);
    help.SetInt(1);
    frame->ProcessWindowEvent(help);
    EXPECT_TRUE(frame->m_helpMode);
    const wxString expected = "help:en_GB";
    // Scripts run in the order they were sent: the help script before the
    // title is read.
    EXPECT_EQ(pageTitle(), expected);

    // Every reload runs it again on the fresh page.
    before = loads();
    frame->m_reloadPending = true;
    frame->m_generatedStyles.RequestReload(); // a reload, not the styles in place
    frame->reloadURI();
    ASSERT_TRUE(WaitForLoad(before));
    EXPECT_TRUE(PumpUntil([&] { return pageTitle() == expected; }, 20000)) << pageTitle();

    help.SetInt(0);
    frame->ProcessWindowEvent(help);
    EXPECT_EQ(pageTitle(), "hidden");
}

// A reload shows the document and changes nothing of it: it neither reloads
// without the flag nor touches the unsaved mark; an edit raises the mark, and
// the title keeps one "*" however often it is shown again.
TEST_F(EditRoadTest, ReloadOnlyWhileFlagRaisedAndOnlyEditsMark)
{
    MakeFrame();
    ASSERT_FALSE(frame->m_modified) << "the start on a profile is no unsaved work";
    frame->m_reloadPending = false;
    const wxString title = frame->GetTitle();
    // Loads the start-up left in flight are no reload of reloadURI's.
    ASSERT_TRUE(PumpUntil([&] {
        return PageDrawn() && !frame->m_webView->IsBusy() && frame->PreviewScriptsPending() == 0;
    }));
    int before = loads();
    frame->reloadURI();
    Pump(300);
    EXPECT_EQ(loads(), before);
    EXPECT_EQ(frame->GetTitle(), title);
    EXPECT_FALSE(frame->m_modified);

    auto reloads = [&] {
        frame->m_reloadPending = true;
        for (int i = 0; i < 3; ++i)
        {
            before = loads();
            frame->m_generatedStyles.RequestReload(); // a reload, not the styles in place
            frame->reloadURI();
            ASSERT_TRUE(WaitForLoad(before));
        }
    };
    reloads();
    EXPECT_EQ(frame->GetTitle(), title);
    EXPECT_FALSE(frame->m_modified);

    GoToPage(1);
    ClickTool(ID_ALIGN_RIGHT);
    EXPECT_EQ(frame->GetTitle(), frame->m_appTitle + " - " + frame->m_fileName + "*");
    EXPECT_TRUE(frame->m_modified);
    reloads();
    EXPECT_EQ(frame->GetTitle(), frame->m_appTitle + " - " + frame->m_fileName + "*");
    EXPECT_TRUE(frame->m_modified);
}

TEST_F(EditRoadTest, PageChangeLoadsTheDemoPageOrTheDefaultPage)
{
    MakeFrame();
    frame->m_appHash["demo_side"] = "";
    frame->m_appHash["profile_folder"] = "";
    GoToPage(3);
    EXPECT_EQ(frame->GetCurrentPageCode(), "side");
    EXPECT_EQ(frame->m_pageIndex, 3);
    EXPECT_EQ(frame->m_webView->GetCurrentURL(),
              "file:///" + wxString(env->localDir()) + "/profiles/default_page.html");

    frame->m_appHash["demo_footer"] = "html_demo/footer/index.html";
    GoToPage(2);
    EXPECT_EQ(frame->m_webView->GetCurrentURL(),
              "file:///" + wxString(env->localDir()) + "/profiles/magento/html_demo/footer/index.html");
}
