#include "tests/support/fixture.h"

#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>

bool ScriptedPrompter::PickColour(wxWindow*, wxColourData& data)
{
    asked.push_back({"colour"});
    if (colours.empty())
    {
        ADD_FAILURE() << "unexpected colour dialog";
        return false;
    }
    wxColour colour = colours.front();
    colours.pop_front();
    if (!colour.IsOk())
        return false;
    data.SetColour(colour);
    return true;
}

long ScriptedPrompter::AskNumber(wxWindow*, const wxString& message, const wxString& prompt,
                                 const wxString& caption, long value, long min, long max)
{
    Asked a{"number", message, caption};
    a.value = value;
    a.min = min;
    a.max = max;
    asked.push_back(a);
    if (numbers.empty())
    {
        ADD_FAILURE() << "unexpected number dialog: " << message;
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
        // An information box needs no scripted answer; a question does.
        if (style & (wxYES_NO | wxCANCEL))
            ADD_FAILURE() << "unexpected question: " << text;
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
    menu->UpdateUI();
    if (onPopup)
        onPopup(menu);
}

void ScriptedPopups::Popup(wxRibbonButtonBarEvent&, wxMenu* menu)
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
    wxMenu* owner = item->GetMenu();
    if (item->IsCheckable())
        item->Check(!item->IsChecked());
    owner->SendEvent(id, item->IsCheckable() ? (item->IsChecked() ? 1 : 0) : -1);
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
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

int StartOnDefaultProfile(wxDialog& dialog)
{
    ADD_FAILURE() << "no scripted answer for " << dialog.GetTitle();
    return wxID_CANCEL;
}

void FrameTest::SetUp()
{
    env = std::make_unique<TestEnvironment>();
    prompter = new ScriptedPrompter;
    popups = new ScriptedPopups;
    SetPrompter(prompter);
    SetPopupLayer(popups);
}

void FrameTest::TearDown()
{
    if (frame)
    {
        frame->m_modified = false;
        frame->Close(true);
        frame = nullptr;
        Pump(20);
    }
    SetPrompter(nullptr);
    SetPopupLayer(nullptr);
    prompter = nullptr;
    popups = nullptr;
    env.reset();
}

MyFrame* FrameTest::MakeFrame()
{
    prompter->modal = [this](wxDialog& dialog) -> int {
        if (welcome)
            return welcome(dialog);
        return StartOnDefaultProfile(dialog);
    };
    frame = new MyFrame();
    frame->m_webView->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& event) {
        ++m_loads;
        event.Skip();
    });
    frame->Show(true);
    EXPECT_TRUE(PumpUntil([this] { return m_loads > 0; }, 20000)) << "first page never loaded";
    return frame;
}

bool FrameTest::WaitForLoad(int before, int timeoutMs)
{
    return PumpUntil([this, before] { return m_loads > before; }, timeoutMs);
}
