// The first edit after every kind of load reaches the loaded page as the
// rules it changed, in the stylesheet the page linked itself: no copy of the
// whole stylesheet goes into the page. The page then shows exactly what a
// fresh load of the stylesheet file shows.
#include <functional>

#include "tests/gui/page_capture.h"
#include "tests/gui/styling_support.h"

namespace
{
class FirstEditTest : public PreviewCompareTest
{
protected:
    // What holds the page's live rules: "LINK" for the page's own link to
    // the stylesheet, "STYLE" for a copy of the rules, "none".
    std::string LiveRules()
    {
        ScriptAnswers preview(frame->m_webView);
        return preview.Ask("(function(){var e=document.getElementById('corvale-live-styles');"
                           "return e?e.tagName:'none';})()");
    }

    // Waits until a load started after `before` loads has ended, its page
    // has been drawn and the page has answered every script sent to it.
    void Settle(int before)
    {
        ASSERT_TRUE(WaitForDrawn(before)) << "the page never loaded and drew";
        ASSERT_TRUE(PumpUntil(
            [&] {
                return PageDrawn() && !frame->m_webView->IsBusy() &&
                       frame->PreviewScriptsPending() == 0;
            },
            20000));
    }

    // The New menu's entry for the shipped profile's first version.
    int ProfileEntry(wxMenu& menu)
    {
        frame->GenerateNewFileMenu(&menu);
        for (const wxMenuItem* item : menu.GetMenuItems())
        {
            const wxString id = wxString::Format("%i", item->GetId());
            if (frame->m_appHash["list_profile_code_" + id] == "magento" &&
                frame->m_appHash["list_profile_css_content_" + id] == "css_content.xml")
                return item->GetId();
        }
        return wxID_NONE;
    }
};
}

TEST_F(FirstEditTest, TheFirstEditAfterEveryLoadChangesTheLinkedRulesInPlace)
{
    MakeFrame();
    int colour = 0;
    const auto firstEdit = [&](const char* what) {
        const int reloads = frame->m_generatedStyles.Reloads();
        ++colour;
        Tool(ID_FONT_COLOR, wxColour(30 * colour, 200 - 20 * colour, 90));
        EXPECT_EQ(frame->m_generatedStyles.Reloads(), reloads) << what << ": reloaded";
        EXPECT_EQ(LiveRules(), "LINK") << what;
        ExpectShowsTheFile(what);
    };
    firstEdit("the start");

    const wxString saved = wxString::FromUTF8((env->home() + "/first.qvt").c_str());
    frame->SaveAction(saved, "first.qvt");
    wxMenu profiles;
    const int profileEntry = ProfileEntry(profiles);
    ASSERT_NE(profileEntry, wxID_NONE);
    struct Load
    {
        const char* what;
        std::function<void()> start;
    };
    const Load loadsInTurn[] = {
        {"a page change", [&] { GoToPage(kHeader); }},
        {"the page changed back", [&] { GoToPage(kCommon); }},
        {"an open", [&] { frame->OpenFileAction(saved); }},
        {"New",
         [&] {
             frame->m_modified = false; // nothing to ask
             wxCommandEvent fresh(wxEVT_MENU, ID_TOOL_NEW_FILE);
             frame->ProcessWindowEvent(fresh);
         }},
        {"a profile choice",
         [&] {
             frame->m_modified = false;
             wxCommandEvent chosen(wxEVT_MENU, profileEntry);
             frame->OnMenuProfile(chosen);
         }},
    };
    for (const Load& load : loadsInTurn)
    {
        const int before = loads();
        load.start();
        Settle(before);
        firstEdit(load.what);
    }
}
