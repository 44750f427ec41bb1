// Test harness for tests in a real window: a main window on a temporary copy
// of the local directory with a temporary HOME, scripted answers for every
// dialog and pop-up menu, and event pumping with time-outs.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "app/corvale.h"
#include "app/prompts.h"
#include "document/vorndialog.h"
#include "tests/support/tempdir.h"

// Answers the program's dialogs from queues that a test fills. A dialog that
// arrives with nothing queued (a plain message box included) fails the test
// and is cancelled.
class ScriptedPrompter : public Prompter
{
public:
    struct Asked
    {
        std::string kind;    // "colour", "number", "file", "message", "modal"
        wxString text;       // message, or the dialog's title
        wxString caption;
        wxString prompt;     // number dialogs: the text beside the entry
        wxColour seed;       // colour dialogs: the colour they open on
        long style = 0;
        long value = 0, min = 0, max = 0;
        wxString wildcard, defaultFile;
    };

    std::deque<wxColour> colours;      // empty colour: cancel
    std::deque<long> numbers;          // -1: cancel
    std::deque<wxString> files;        // empty: cancel
    // wxOK, wxYES, wxNO, wxCANCEL; an information box is expected with wxOK.
    std::deque<int> messages;
    // Runs one of the program's own dialogs; returns its result code.
    std::function<int(wxDialog&)> modal;
    std::vector<Asked> asked;

    bool PickColour(wxWindow*, wxColourData& data) override;
    long AskNumber(wxWindow*, const wxString& message, const wxString& prompt,
                   const wxString& caption, long value, long min, long max) override;
    wxString AskFile(wxWindow*, const wxString& message, const wxString& defaultDir,
                     const wxString& defaultFile, const wxString& wildcard, long style) override;
    int Message(const wxString& text, const wxString& caption, long style, wxWindow*) override;
    int ShowModal(wxDialog& dialog) override;
};

// Records pop-up menus instead of running their modal loop; a test then picks
// an entry with Choose.
class ScriptedPopups : public PopupLayer
{
public:
    // Called with each menu while it is "shown"; may send a choice.
    std::function<void(wxMenu*)> onPopup;
    int shown = 0;
    wxPoint lastPosition = wxDefaultPosition; // of the last Popup given one
    void Popup(wxWindow* window, wxMenu* menu) override;
    void Popup(wxWindow* window, wxMenu* menu, const wxPoint& pos) override;
    void Popup(wxRibbonButtonBarEvent& event, wxMenu* menu) override;
    void Popup(wxRibbonToolBarEvent& event, wxMenu* menu) override;
};

// The welcome dialog's answer that starts a new theme on the default
// profile, as a user's first click would.
int StartOnDefaultProfile(wxDialog& dialog);

// Shows the welcome dialog for real and, once it runs, does `act` in it as a
// user would. A dialog still open after timeoutMs fails the test and is
// closed with wxID_CANCEL. Returns the dialog's result code.
int RunWelcome(wxDialog& dialog, std::function<void(TopDialog&)> act, int timeoutMs = 15000);
// Clicks the button of a profile folder; when the version pop-up shows,
// picks the version-th entry (from 1; 0 dismisses the pop-up).
void ClickProfile(TopDialog& dialog, const wxString& folder, int version = 1);
// Clicks the "&Close" button.
void ClickClose(TopDialog& dialog);
// Selects entry index of the choice with the identifier id, as a user would.
void SelectChoice(TopDialog& dialog, int id, int index);
// The welcome dialog's answer that starts a new theme on a profile version.
int StartOnProfile(wxDialog& dialog, const wxString& folder, int version = 1);

// Sends the selection of entry id of menu to the menu's own handlers.
void Choose(wxMenu* menu, int id);

// Processes events until done() holds or the time runs out; true if done.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 15000);
// Processes pending events for a short while.
void Pump(int ms = 50);

// Runs script in view and pumps until its answer arrives; the answer's text,
// or "<no answer>" when none came within timeoutMs.
wxString PreviewScript(wxWebView* view, const wxString& script, int timeoutMs = 20000);
// Pumps until window has been deleted; false when it still exists after
// timeoutMs.
bool WaitUntilDeleted(wxWindow* window, int timeoutMs = 10000);

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the main window (the welcome dialog is answered by `welcome`,
    // by default a start on the default profile) and waits for its first
    // page, loaded and drawn, unless told not to (a preview that may never
    // load one).
    MyFrame* MakeFrame(bool waitForFirstPage = true);
    // Number of preview loads completed since the window was built.
    int loads() const { return m_loads; }
    // Waits until one more page load than `before` has completed.
    bool WaitForLoad(int before, int timeoutMs = 20000);
    // The page of the last load has been drawn and is on show: what a
    // screenshot, an export's picture or a pixel read needs.
    bool PageDrawn() const;
    // Waits until one more page load than `loadsBefore` has completed, its
    // page has been drawn and the scripts sent to it have answered.
    bool WaitForDrawn(int loadsBefore, int timeoutMs = 20000);
    // Closes the main window without a question and waits until it is
    // deleted (failing the test when it is not).
    void CloseFrame();
    // Page loads plus style updates applied in the loaded page: what an
    // edit shows in the preview by.
    int previewShows() const;
    bool WaitForPreview(int before, int timeoutMs = 20000);

    std::string local(const std::string& rel) const { return env->localDir() + rel; }

    // Makes ribbon page `index` active as a click on its tab does, and waits
    // for its demo page.
    void GoToPage(int index);
    // The default profile's generated stylesheet, and the declarations of
    // one of its rules.
    std::string Stylesheet() const;
    std::string Rule(const std::string& selector) const;

    std::unique_ptr<TestEnvironment> env;
    ScriptedPrompter* prompter = nullptr;
    ScriptedPopups* popups = nullptr;
    MyFrame* frame = nullptr;
    // Answers the start-up dialogue's welcome dialog; empty = the default.
    std::function<int(wxDialog&)> welcome;

private:
    int m_loads = 0;
    // Pages drawn when the last page load completed: a page's word that it
    // was drawn comes after its load.
    int m_drawnAtLoad = 0;
};
