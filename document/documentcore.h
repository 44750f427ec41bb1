// The document engine: configuration values with their change test, the
// working style document's edit primitive, stylesheet generation and the
// undo/redo snapshots. It works on state that it is handed by reference, so
// the main window runs it on its own members and tests and benchmarks run it
// on a DocumentStore without any window.
#pragma once

#include <functional>
#include <map>
#include <string>

#include <wx/arrstr.h>
#include <wx/datetime.h>

#include <wx/string.h>
#include <wx/xml/xml.h>

#include "app/corvale.h"
#include "document/livestyles.h"
#include "document/snapshots.h"
#include "document/stylememory.h"

// What the engine shows the user. The main window's version drives the
// status bar, the gauge, the busy cursor and the "Message" box; the default
// shows nothing.
class DocumentUi
{
public:
    virtual ~DocumentUi() = default;
    // A trace line for the debug log; callers build lines for every
    // element of a document only when Tracing() says they are kept.
    virtual void Trace(const wxString& text) {}
    virtual bool Tracing() const { return false; }
    // The standard "Message" box; text is already translated.
    virtual void Message(const wxString& text) {}
    // Busy cursor on, status text shown, gauge at 0.
    virtual void BeginProgress(const wxString& status) {}
    // Gauge position 0..100.
    virtual void Progress(int value) {}
    // Status text cleared, busy cursor off, gauge at 100.
    virtual void EndProgress() {}
};

// The editing state the engine reads and writes; the main window's members
// or a DocumentStore's.
struct DocumentState
{
    MyFrame::AppHash& config;
    wxXmlDocument& styleDocument;
    int& pendingChanges;
    bool& regeneratePending;
    bool& reloadPending;
    bool& historyReset;
    bool& undoInProgress;
    bool& redoInProgress;
    bool& fontControlsResync;
    GeneratedStyles& generatedStyles;
    StyleMemory& styleMemory;
    SnapshotCounts& snapshotCounts;
};

// Editing state owned by value, with the main window's initial values.
struct DocumentStore
{
    MyFrame::AppHash config{100};
    wxXmlDocument styleDocument;
    int pendingChanges = 0;
    bool regeneratePending = true;
    bool reloadPending = true;
    bool historyReset = true;
    bool undoInProgress = false;
    bool redoInProgress = false;
    bool fontControlsResync = true;
    GeneratedStyles generatedStyles;
    StyleMemory styleMemory;
    SnapshotCounts snapshotCounts;

    DocumentState State();
};

// Configuration keys that say where the program reads and writes (the
// profile folder, its demo, copy and export folders, the style document
// template, the demo pages and the New menu's records). A theme document's
// variables must never set them.
bool IsProfileKey(const wxString& key);

class DocumentCore
{
public:
    DocumentCore(DocumentState state, const wxString& localDir, DocumentUi& ui);

    // Configuration values: the setter with its change test and settings
    // toggle, and the equality test (which creates a missing key).
    void SetConfigValue(const wxString& key, const wxString& value, bool force);
    bool CheckConfigValue(const wxString& key, const wxString& value);

    // Sets a property in every rule that one of the "|"-joined selector
    // paths names; creates nothing.
    void ModifyXml(const wxString& selectors, const wxString& property, const wxString& value,
                   bool toggle, const wxString& alternative);

    // Writes the stylesheet from the whole working style document when the
    // regeneration flag is raised; with imageCopyDir and imageUrlPrefix set,
    // copies background images for an export. True when it acted. stepped,
    // when given, tells whether the generation added an undo step (the
    // document differs from the newest snapshot); an export (outPath set)
    // never does.
    bool XmlToStyle(const wxString& outPath, const wxString& imageCopyDir,
                    const wxString& imageUrlPrefix, bool* stepped = nullptr);
    // The declaration text of one property element.
    wxString CheckBackgroundImageCss(const wxString& name, const wxString& value,
                                     const wxString& imageCopyDir, const wxString& imageUrlPrefix);

    // The snapshot step of every generation: after a load, the loaded state
    // becomes the first snapshot of a fresh history; after an edit, the
    // edited state the next one, unless it is byte for byte the newest
    // snapshot already (a tool re-applied the same value): then no step is
    // added and the redo list stays. True when an edit added a step.
    bool GenerateBackupFile();
    // Load the previous (next) state from the history folder and raise the
    // flags for the generation and reload that follow. False when there was
    // nothing to load or the load failed.
    bool Undo();
    bool Redo();

    wxString HistoryDir() const { return m_localDir + "/history/"; }
    // Where snapshot time stamps come from; the local time by default.
    void SetClock(std::function<wxDateTime()> clock) { m_clock = std::move(clock); }
    // The generated stylesheet of the profile in use.
    wxString StylesheetPath();

private:
    // Writes the next undo snapshot of the document after the listed ones
    // (sorted, oldest first), keeping the limit, and drops the redo list.
    // bytes: the document as the snapshot writer gives it, or nullptr when
    // it could not be written out (the failure is reported).
    void TakeSnapshot(const SnapshotFolder& history, wxArrayString undo,
                      const std::string* bytes);
    // Undo's and Redo's end: the document takes the state of the snapshot
    // load (kept: the memory made it already), and the flags for the
    // generation and reload that follow are raised, inProgress among them.
    bool TakeState(bool kept, const wxString& load, bool& inProgress);
    // One selector's rule appended to css, the variables it binds to
    // variables; closingBlock is raised when it rounds a select's corners.
    // addresses: where the rule names images, for the preview's live copy.
    void AppendRule(std::string& css, const wxString& prefix, const wxXmlNode* selector,
                    const wxString& imageCopyDir, const wxString& imageUrlPrefix,
                    std::vector<StyleMemory::Variable>& variables, bool& closingBlock,
                    std::vector<StyleAddress>* addresses = nullptr);
    // CheckBackgroundImageCss, appending to the stylesheet being built.
    void AppendDeclaration(std::string& css, const wxString& name, const wxString& value,
                           const wxString& imageCopyDir, const wxString& imageUrlPrefix,
                           std::vector<StyleAddress>* addresses = nullptr);
    wxString ExportImageName(const wxString& sourcePath);

    DocumentState m_state;
    wxString m_localDir;
    DocumentUi& m_ui;
    // Images copied by the current export generation: copied name -> source.
    std::map<wxString, wxString> m_exportNames;
    std::function<wxDateTime()> m_clock;
};

// The engine on the main window's own members, with the window's gauge,
// status bar and message box.
class FrameDocumentUi : public DocumentUi
{
public:
    explicit FrameDocumentUi(MyFrame& frame) : m_frame(frame) {}
    ~FrameDocumentUi() override;
    void Trace(const wxString& text) override;
    void Message(const wxString& text) override;
    void BeginProgress(const wxString& status) override;
    void Progress(int value) override;
    void EndProgress() override;

private:
    MyFrame& m_frame;
    bool m_busy = false;
};

DocumentState FrameDocumentState(MyFrame& frame);
