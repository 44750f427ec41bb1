// The preview's scripts against the window's life: a load that completes
// while the window closes, events queued while the page-loaded handler runs,
// and a close with loads and scripts in flight.
#include <wx/webview.h>

#include "tests/support/fixture.h"

namespace
{
class PreviewLifetimeTest : public FrameTest
{
protected:
    // Sends the preview's load-completed event as the web view does, and
    // tells whether the page-loaded handler is still on the stack.
    void CompleteLoad()
    {
        wxWebViewEvent loaded(wxEVT_WEBVIEW_LOADED, ID_PREVIEW_WEBVIEW,
                              frame->m_webView->GetCurrentURL(), "");
        loaded.SetEventObject(frame->m_webView);
        m_inLoadHandler = true;
        frame->m_webView->HandleWindowEvent(loaded);
        m_inLoadHandler = false;
    }

    // Turns the help overlay on, so that every load runs a script.
    void HelpOn()
    {
        wxCommandEvent help(wxEVT_MENU, ID_TOOL_HELP);
        help.SetInt(1);
        frame->ProcessWindowEvent(help);
        ASSERT_TRUE(frame->m_helpMode);
    }

    bool m_inLoadHandler = false;
};

TEST_F(PreviewLifetimeTest, LoadCompletingWhileClosingFreesNothingUnderTheHandler)
{
    MakeFrame();
    HelpOn();
    MyFrame* closing = frame;
    bool freedInHandler = false;
    closing->m_webView->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        freedInHandler = freedInHandler || m_inLoadHandler;
        event.Skip();
    });
    closing->m_modified = false;
    closing->Close(true);
    EXPECT_FALSE(closing->IsShown());
    EXPECT_TRUE(closing->IsClosing());

    CompleteLoad();
    ASSERT_FALSE(freedInHandler) << "the window was freed while its page-loaded handler ran";
    frame = nullptr;
    EXPECT_TRUE(WaitUntilDeleted(closing));
}

TEST_F(PreviewLifetimeTest, PageLoadedHandlerRunsNoQueuedEvent)
{
    MakeFrame();
    HelpOn();
    // A click queued before the load completes must wait for the handler.
    bool ranInHandler = false;
    bool ran = false;
    frame->CallAfter([&] {
        ran = true;
        ranInHandler = m_inLoadHandler;
    });
    CompleteLoad();
    EXPECT_FALSE(ranInHandler) << "a queued event ran inside the page-loaded handler";
    EXPECT_TRUE(PumpUntil([&] { return ran; }, 20000));
}

TEST_F(PreviewLifetimeTest, ClosingWithLoadsAndScriptsInFlightWaitsForEveryAnswer)
{
    MakeFrame();
    HelpOn();
    MyFrame* closing = frame;
    frame = nullptr;
    int answers = 0;
    int answersBeforeFree = -1;
    closing->m_webView->Bind(wxEVT_WEBVIEW_SCRIPT_RESULT, [&](wxWebViewEvent& event) {
        ++answers;
        event.Skip();
    });
    closing->m_webView->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        answersBeforeFree = answers;
        event.Skip();
    });
    for (int i = 0; i < 5; ++i)
    {
        closing->m_reloadPending = true;
        closing->reloadURI();
        closing->injectJs(i % 2 == 0);
        closing->injectJs("document.body.style.color = 'red'");
    }
    const int pending = closing->PreviewScriptsPending();
    ASSERT_GT(pending, 0);
    answers = 0;
    closing->m_modified = false;
    closing->Close(true);
    EXPECT_FALSE(closing->IsShown());

    // A closing window starts nothing new and never shows again.
    const wxString url = closing->m_webView->GetCurrentURL();
    closing->m_appHash["demo_common"] = "elsewhere.html";
    ASSERT_NE(closing->DemoPageUrl(), url);
    closing->injectJs(true);
    closing->m_reloadPending = true;
    closing->reloadURI();
    closing->LoadHtmlPageCurrent();
    closing->Show(true);
    EXPECT_EQ(closing->PreviewScriptsPending(), pending);
    EXPECT_EQ(closing->m_webView->GetCurrentURL(), url);
    EXPECT_FALSE(closing->IsShown());

    ASSERT_TRUE(WaitUntilDeleted(closing));
    EXPECT_EQ(answersBeforeFree, pending) << "the view was freed before its scripts answered";
}

TEST_F(PreviewLifetimeTest, ScriptAnsweringAfterTheWaitKeepsTheWindowUntilItAnswers)
{
    MakeFrame();
    MyFrame* closing = frame;
    frame = nullptr;
    bool answered = false;
    bool freedBeforeAnswer = false;
    closing->m_webView->Bind(wxEVT_WEBVIEW_SCRIPT_RESULT, [&](wxWebViewEvent& event) {
        answered = true;
        event.Skip();
    });
    closing->m_webView->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        freedBeforeAnswer = !answered;
        event.Skip();
    });
    ASSERT_TRUE(PumpUntil([closing] { return closing->PreviewScriptsPending() == 0; }));
    // Busy for longer than a closing window waits for its scripts.
    closing->injectJs("var t = Date.now(); while (Date.now() - t < 5000) {}");
    ASSERT_EQ(closing->PreviewScriptsPending(), 1);
    closing->m_modified = false;
    closing->Close(true);

    // The order of the two, whenever each comes: the answer, then the
    // window's end.
    EXPECT_TRUE(WaitUntilDeleted(closing, 20000));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(freedBeforeAnswer) << "freed with its script unanswered";
}
}
