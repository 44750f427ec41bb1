/*
 * Provides the doubles and helpers of the window tests. ScriptedPrompter answers each dialog from
 * queues the test fills beforehand and records every ask in asked. ScriptedPopups counts the menus
 * it is asked to show and hands them to onPopup. The pump functions drive the wx event loop until
 * a condition holds or time runs out, and the welcome helpers act inside the modal start-up
 * dialog. FrameTest installs both doubles, builds the main window through that dialog, counts
 * preview loads, and in TearDown closes everything and checks the message queue was used up.
 */
#include "tests/support/fixture.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

bool ScriptedPrompter::PickColour(wxWindow*, wxColourData& data)
{
    Asked a{"colour"};
    a.seed = data.GetColour();
    asked.push_back(a);
    if (colours.empty())
    {
        ADD_FAILURE() << "unexpected colour dialog";
        return false;
    }
    wxColour colour = colours.front();
    colours.pop_front();
    // An invalid colour in the queue scripts a cancelled dialog.
    if (!colour.IsOk())
        return false;
    data.SetColour(colour);
    return true;
}

long ScriptedPrompter::AskNumber(wxWindow*, const wxString& message, const wxString& prompt,
                                 const wxString& caption, long value, long min, long max)
{
    Asked a{"number", message, caption, prompt};
    a.value = value;
    a.min = min;
    a.max = max;
    asked.push_back(a);
    if (numbers.empty())
    {
        ADD_FAILURE() << "unexpected number dialog: " << message;
        // -1 is what a cancelled number dialog returns, so the code under test takes this path as
        // a cancel.
        return -1;
    }
    long answer = numbers.front();
    numbers.pop_front();
    return answer;
}

wxString ScriptedPrompter::AskFile(wxWindow*, const wxString& message, const wxString&,
                                   const wxString& defaultFile, const wxString& wildcard, long style)
{
    Asked a{"file", message};
    a.style = style;
    a.wildcard = wildcard;
    a.defaultFile = defaultFile;
    asked.push_back(a);
    if (files.empty())
    {
        ADD_FAILURE() << "unexpected file dialog: " << message;
        return wxString();
    }
    wxString answer = files.front();
    files.pop_front();
    return answer;
}

int ScriptedPrompter::Message(const wxString& text, const wxString& caption, long style, wxWindow*)
{
    Asked a{"message", text, caption};
    a.style = style;
    asked.push_back(a);
    if (messages.empty())
    {
        // Every box is expected by the test, an information box too (its
        // answer is wxOK): a message nobody foresaw is a fault.
        ADD_FAILURE() << ((style & (wxYES_NO | wxCANCEL)) ? "unexpected question: "
                                                            : "unexpected message: ")
                      << text;
        // The fallback answer is wxNO for any yes/no question and wxOK otherwise. For example,
        // wxOK|wxCANCEL is reported as a question yet answered wxOK.
        return (style & wxYES_NO) ? wxNO : wxOK;
    }
    int answer = messages.front();
    messages.pop_front();
    return answer;
}

int ScriptedPrompter::ShowModal(wxDialog& dialog)
{
    asked.push_back({"modal", dialog.GetTitle()});
    if (!modal)
    {
        ADD_FAILURE() << "unexpected dialog: " << dialog.GetTitle();
        return wxID_CANCEL;
    }
    return modal(dialog);
}

void ScriptedPopups::Popup(wxWindow*, wxMenu* menu)
{
    ++shown;
    // UpdateUI runs first, so entries have the enabled and checked states a real popup would show
    // before onPopup looks at them.
    menu->UpdateUI();
    if (onPopup)
        onPopup(menu);
}

void ScriptedPopups::Popup(wxWindow* window, wxMenu* menu, const wxPoint& pos)
{
    lastPosition = pos;
    Popup(window, menu);
}

void ScriptedPopups::Popup(wxRibbonButtonBarEvent&, wxMenu* menu)
{
    ++shown;
    menu->UpdateUI();
    if (onPopup)
        onPopup(menu);
}

void ScriptedPopups::Popup(wxRibbonToolBarEvent&, wxMenu* menu)
{
    ++shown;
    menu->UpdateUI();
    if (onPopup)
        onPopup(menu);
}

void Choose(wxMenu* menu, int id)
{
    wxMenuItem* item = menu->FindItem(id);
    ASSERT_NE(item, nullptr) << "no menu entry " << id;
    // FindItem also searches submenus, so the event is sent through the menu that actually holds
    // the entry.
    wxMenu* owner = item->GetMenu();
    // A checkable entry is toggled first, as a click would do, and the event carries its new state
    // as 1 or 0. A plain entry gets -1.
    if (item->IsCheckable())
        item->Check(!item->IsChecked());
    owner->SendEvent(id, item->IsCheckable() ? (item->IsChecked() ? 1 : 0) : -1);
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the deadline, so a condition that is already true returns
    // true even with a zero timeout.
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Yield(true) dispatches pending events without complaining inside another yield.
        // ProcessIdle runs idle handlers, where wx deletes closed windows. The short sleep keeps
        // the loop from spinning.
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void Pump(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
    {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

namespace
{
// Receives the answer of one test script among the view's script results.
struct ScriptAnswer : wxEvtHandler
{
    bool arrived = false;
    wxString text;
    void OnResult(wxWebViewEvent& event)
    {
        // Results of scripts run by other callers carry other client data, so they are skipped on
        // to their own handlers.
        if (event.GetClientData() != this)
        {
            event.Skip();
            return;
        }
        arrived = true;
        text = event.GetString();
    }
};
}

wxString PreviewScript(wxWebView* view, const wxString& script, int timeoutMs)
{
    ScriptAnswer answer;
    // The handler is bound before the script runs so the answer cannot arrive unheard. It is
    // unbound on every path because answer lives on this stack frame.
    view->Bind(wxEVT_WEBVIEW_SCRIPT_RESULT, &ScriptAnswer::OnResult, &answer);
    view->RunScriptAsync(script, &answer);
    PumpUntil([&answer] { return answer.arrived; }, timeoutMs);
    view->Unbind(wxEVT_WEBVIEW_SCRIPT_RESULT, &ScriptAnswer::OnResult, &answer);
    // On timeout a marker text is returned rather than an empty string, which a script may give as
    // its real answer.
    return answer.arrived ? answer.text : wxString("<no answer>");
}

bool WaitUntilDeleted(wxWindow* window, int timeoutMs)
{
    return PumpUntil([window] {
        return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), window) ==
               wxTopLevelWindows.end();
    }, timeoutMs);
}

int RunWelcome(wxDialog& dialog, std::function<void(TopDialog&)> act, int timeoutMs)
{
    TopDialog* welcome = wxDynamicCast(&dialog, TopDialog);
    if (!welcome)
    {
        ADD_FAILURE() << "not the welcome dialog: " << dialog.GetTitle();
        return wxID_CANCEL;
    }
    wxTimer timeout;
    // If the act never ends the dialog, the timer ends it with wxID_CANCEL after timeoutMs, so a
    // test cannot hang in ShowModal.
    timeout.Bind(wxEVT_TIMER, [welcome](wxTimerEvent&) {
        if (welcome->IsModal())
        {
            ADD_FAILURE() << "the welcome dialog is still open";
            welcome->EndModal(wxID_CANCEL);
        }
    });
    timeout.StartOnce(timeoutMs);
    // CallAfter makes the act run from inside the modal loop that ShowModal starts, once the
    // dialog is up.
    welcome->CallAfter([welcome, act] { act(*welcome); });
    const int result = welcome->ShowModal();
    timeout.Stop();
    return result;
}

namespace
{
void Click(wxWindow* button)
{
    // The button event is processed synchronously on the button itself, so its handlers run and it
    // propagates as a real click would.
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}
}

void ClickProfile(TopDialog& dialog, const wxString& folder, int version)
{
    wxWindow* button = wxWindow::FindWindowByName(folder, &dialog);
    if (!button)
    {
        ADD_FAILURE() << "no button for the profile " << folder;
        dialog.EndModal(wxID_CANCEL);
        return;
    }
    ScriptedPopups* popups = dynamic_cast<ScriptedPopups*>(&Popups());
    // onPopup is swapped only while the click runs. During that time the popped-up menu gets entry
    // version chosen, or nothing when version is 0 or less, and the test's own handler comes back
    // afterwards.
    std::function<void(wxMenu*)> previous;
    if (popups)
    {
        previous = popups->onPopup;
        popups->onPopup = [version](wxMenu* menu) {
            if (version > 0)
                Choose(menu, version);
        };
    }
    Click(button);
    if (popups)
        popups->onPopup = previous;
}

void ClickClose(TopDialog& dialog)
{
    wxWindow* close = dialog.FindWindow(wxID_CANCEL);
    ASSERT_NE(close, nullptr) << "no Close button";
    Click(close);
}

void SelectChoice(TopDialog& dialog, int id, int index)
{
    wxChoice* choice = wxDynamicCast(dialog.FindWindow(id), wxChoice);
    ASSERT_NE(choice, nullptr) << "no choice " << id;
    // SetSelection sends no event, so one is built with the index and text a real choice would
    // carry.
    choice->SetSelection(index);
    wxCommandEvent select(wxEVT_CHOICE, id);
    select.SetEventObject(choice);
    select.SetInt(index);
    select.SetString(choice->GetString(index));
    choice->ProcessWindowEvent(select);
}

int StartOnProfile(wxDialog& dialog, const wxString& folder, int version)
{
    return RunWelcome(dialog, [folder, version](TopDialog& welcome) {
        ClickProfile(welcome, folder, version);
        // Choosing a profile is expected to end the dialog. A dialog still modal is failed and
        // ended so the test can go on.
        if (welcome.IsModal())
        {
            ADD_FAILURE() << "choosing the profile " << folder << " left the dialog open";
            welcome.EndModal(wxID_CANCEL);
        }
    });
}

int StartOnDefaultProfile(wxDialog& dialog)
{
    return StartOnProfile(dialog, "magento", 1);
}

void FrameTest::SetUp()
{
    env = std::make_unique<TestEnvironment>();
    prompter = new ScriptedPrompter;
    popups = new ScriptedPopups;
    SetPrompter(prompter);
    SetPopupLayer(popups);
}

void FrameTest::CloseFrame()
{
    // frame is cleared first, so the load handler and TearDown no longer use the closing window.
    MyFrame* closing = frame;
    frame = nullptr;
    // Loads in flight are let finish first, within a limit; the window
    // itself must cope with them either way.
    PumpUntil([closing] { return !closing->m_webView->IsBusy(); }, 10000);
    closing->m_modified = false;
    closing->Close(true);
    EXPECT_TRUE(WaitUntilDeleted(closing)) << "the closed main window was never deleted";
}

void FrameTest::TearDown()
{
    // The order matters here: close the frame, wait for every top-level window to go, check the
    // message queue, then uninstall the doubles and drop the environment last.
    if (frame)
        CloseFrame();
    // Windows that a test closed itself are gone before the next test.
    EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }, 10000))
        << wxTopLevelWindows.size() << " windows outlived the test";
    // A message the test expected must have come.
    if (prompter)
        EXPECT_TRUE(prompter->messages.empty())
            << prompter->messages.size() << " expected message boxes never came";
    SetPrompter(nullptr);
    SetPopupLayer(nullptr);
    prompter = nullptr;
    popups = nullptr;
    env.reset();
}

MyFrame* FrameTest::MakeFrame(bool waitForFirstPage)
{
    // The handler is installed before the frame is built, because the start-up dialog runs from
    // its constructor. A test's own welcome handler overrides the default profile choice.
    prompter->modal = [this](wxDialog& dialog) -> int {
        if (welcome)
            return welcome(dialog);
        return StartOnDefaultProfile(dialog);
    };
    frame = new MyFrame();
    if (frame->IsClosing())
    {
        // The start-up dialogue ended the program (or its time ran out): the
        // window goes away by itself, and no test may go on using it.
        MyFrame* closing = frame;
        frame = nullptr;
        EXPECT_TRUE(WaitUntilDeleted(closing)) << "the closed main window was never deleted";
        throw std::runtime_error("the main window closed while it was being built");
    }
    // Each preview load snapshots the drawn-page count, so PageDrawn can tell a draw after this
    // load from earlier ones.
    frame->m_webView->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& event) {
        // The engine reports an about:blank of its own when it starts a
        // page process; only the preview's pages count.
        if (event.GetURL().StartsWith("file:"))
        {
            ++m_loads;
            m_drawnAtLoad = frame ? frame->PreviewPagesDrawn() : 0;
        }
        event.Skip();
    });
    frame->Show(true);
    if (waitForFirstPage)
        EXPECT_TRUE(WaitForDrawn(0)) << "first page never loaded and drawn";
    return frame;
}

bool FrameTest::PageDrawn() const
{
    return frame && frame->PreviewPagesDrawn() > m_drawnAtLoad && frame->PreviewShowing();
}

bool FrameTest::WaitForDrawn(int loadsBefore, int timeoutMs)
{
    return PumpUntil(
        [this, loadsBefore] {
            // Ready needs a load newer than loadsBefore, a draw since that load, and no scripts
            // still pending in the page.
            return m_loads > loadsBefore && PageDrawn() && frame->PreviewScriptsPending() == 0;
        },
        timeoutMs);
}

bool FrameTest::WaitForLoad(int before, int timeoutMs)
{
    return PumpUntil([this, before] { return m_loads > before; }, timeoutMs);
}

int FrameTest::previewShows() const
{
    // In-place style updates show without a reload, so they count as well. For example, 2 loads
    // and 3 updates give 5, and WaitForPreview(5) waits for the next of either kind.
    return m_loads + (frame ? frame->m_generatedStyles.InPlaceUpdates() : 0);
}

bool FrameTest::WaitForPreview(int before, int timeoutMs)
{
    // An update sent into the page shows once the page has answered it.
    return PumpUntil(
        [this, before] {
            return previewShows() > before && frame && frame->PreviewScriptsPending() == 0;
        },
        timeoutMs);
}

void FrameTest::GoToPage(int index)
{
    // The count is taken before switching, so the load that the switch causes is the one waited
    // for.
    const int before = loads();
    frame->m_ribbon->SetActivePage(index);
    // SetActivePage sends no change event, so the page-changed event is built and processed here.
    wxRibbonBarEvent event(wxEVT_RIBBONBAR_PAGE_CHANGED, ID_RIBBON_BAR, frame->m_ribbon->GetPage(index));
    event.SetEventObject(frame->m_ribbon);
    frame->m_ribbon->ProcessWindowEvent(event);
    ASSERT_TRUE(WaitForLoad(before)) << "page " << index << " never loaded";
    ASSERT_EQ(frame->m_pageIndex, index);
}

std::string FrameTest::Stylesheet() const
{
    return ReadFile(local("/profiles/magento/css_content.css"));
}

std::string FrameTest::Rule(const std::string& selector) const
{
    const std::string css = Stylesheet();
    const std::string opening = selector + " {";
    size_t at = 0;
    // Only a match at the very start or right after a closing brace counts. For example, in "h1 {
    // color: red }h2 { margin: 0 }", Rule("h2") matches after the brace and returns " margin: 0",
    // the text between "{" and " }".
    while ((at = css.find(opening, at)) != std::string::npos)
    {
        // Only a whole selector: the text before it ends a rule.
        if (at == 0 || css.compare(at - 1, 1, "}") == 0)
            break;
        ++at;
    }
    if (at == std::string::npos)
        return "<no rule " + selector + ">";
    const size_t end = css.find(" }", at);
    return css.substr(at + opening.size(), end - at - opening.size());
}
