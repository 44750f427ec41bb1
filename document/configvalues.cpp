// Configuration values of the open theme: the setter with its change test,
// which also decides whether the generation and reload that follow an edit
// do anything, and the engine's wiring to the main window.
#include "document/documentcore.h"

#include <wx/statusbr.h>
#include <wx/utils.h>

#include "app/prompts.h"

DocumentState DocumentStore::State()
{
    return DocumentState{config,         styleDocument,  pendingChanges,
                         regeneratePending, reloadPending, historyReset,
                         undoInProgress, redoInProgress, fontControlsResync,
                         generatedStyles,   styleMemory,    snapshotCounts};
}

// Exact names or two prefixes: "demo_page" matches and "html_demo_x" does not.
bool IsProfileKey(const wxString& key)
{
    // Asked for every variable of every generation: compare without
    // converting narrow texts each time.
    static const wxString kExact[] = {wxS("profile_folder"), wxS("html_demo"),
                                      wxS("direct_copy"), wxS("export_profile"),
                                      wxS("css_content")};
    static const wxString kDemo(wxS("demo_"));
    static const wxString kList(wxS("list_profile_"));
    for (const wxString& exact : kExact)
        if (key == exact)
            return true;
    return key.StartsWith(kDemo) || key.StartsWith(kList);
}

DocumentCore::DocumentCore(DocumentState state, const wxString& localDir, DocumentUi& ui)
    : m_state(state), m_localDir(localDir), m_ui(ui)
{
}

bool DocumentCore::CheckConfigValue(const wxString& key, const wxString& value)
{
    // A missing key is added with an empty value, so an empty value compares equal to a key never
    // set.
    return m_state.config[key] == value;
}

void DocumentCore::SetConfigValue(const wxString& key, const wxString& value, bool force)
{
    m_ui.Trace("config_value_name : " + key + " - common new value : " + value);
    const bool equal = CheckConfigValue(key, value);
    // An unchanged value only counts as nothing to do when no edits are pending. With edits
    // pending, an equal value falls through to the toggle: stored "red", set "red" without force
    // becomes "".
    if (equal && m_state.pendingChanges <= 0)
    {
        // Nothing to change: the generation and reload that follow are idle.
        m_state.reloadPending = false;
        m_state.regeneratePending = false;
        return;
    }
    // The key exists by now, because the check above created it if it was missing.
    wxString& stored = m_state.config[key];
    if (force || stored != value)
        stored = value;
    else
        stored.clear(); // the settings toggle: the same value again switches it off
    m_state.reloadPending = true;
    m_state.regeneratePending = true;
    // Each accepted call adds one to the pending count, and that count is what lets a later equal
    // value toggle.
    ++m_state.pendingChanges;
}

void MyFrame::SetConfigValue(wxString key, wxString value, bool force)
{
    FrameDocumentUi ui(*this);
    // A new engine on the frame's own members for each call; ui's destructor ends a busy cursor
    // left on.
    DocumentCore(FrameDocumentState(*this), GetLocalDirUsed(), ui).SetConfigValue(key, value, force);
}

bool MyFrame::CheckConfigValue(wxString key, wxString value)
{
    return m_appHash[key] == value;
}

DocumentState FrameDocumentState(MyFrame& frame)
{
    return DocumentState{frame.m_appHash,         frame.m_styleDocument,
                         frame.m_pendingChanges,  frame.m_regeneratePending,
                         frame.m_reloadPending,   frame.m_historyReset,
                         frame.m_undoInProgress,  frame.m_redoInProgress,
                         frame.m_fontControlsResync, frame.m_generatedStyles,
                         frame.m_styleMemory,     frame.m_snapshotCounts};
}

// Keeps wxBeginBusyCursor and wxEndBusyCursor paired even when EndProgress was never called.
FrameDocumentUi::~FrameDocumentUi()
{
    if (m_busy)
        wxEndBusyCursor();
}

void FrameDocumentUi::Trace(const wxString& text)
{
    m_frame.AddText(text);
}

void FrameDocumentUi::Message(const wxString& text)
{
    ShowMessage(text, &m_frame);
}

void FrameDocumentUi::BeginProgress(const wxString& status)
{
    // Repeated BeginProgress calls switch the busy cursor on once, so one EndProgress or the
    // destructor is enough to undo it.
    if (!m_busy)
    {
        wxBeginBusyCursor();
        m_busy = true;
    }
    // The status bar and the gauge may be absent, so each is checked before use.
    if (m_frame.GetStatusBar())
        m_frame.SetStatusText(status, 0);
    if (m_frame.m_gauge)
        m_frame.m_gauge->SetValue(0);
}

void FrameDocumentUi::Progress(int value)
{
    if (m_frame.m_gauge)
        m_frame.m_gauge->SetValue(value);
}

void FrameDocumentUi::EndProgress()
{
    if (m_frame.GetStatusBar())
        m_frame.SetStatusText(wxEmptyString, 0);
    if (m_busy)
    {
        wxEndBusyCursor();
        m_busy = false;
    }
    if (m_frame.m_gauge)
        m_frame.m_gauge->SetValue(100);
}
