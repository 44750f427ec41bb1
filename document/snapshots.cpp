// Undo and redo: every generation first writes a snapshot of the working
// style document into the history folder; Undo and Redo load an earlier or
// later one, and the variables inside bring the settings of that state back.
#include "document/snapshots.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "document/documentcore.h"
#include "document/pathrules.h"
#include "document/styledocument.h"

const char* const kUndoPrefix = "~undo-";
const char* const kRedoPrefix = "~redo-";

namespace
{
namespace fs = std::filesystem;

// Calls found(path) for every regular, not hidden file of folder whose name
// begins with prefix and ends with ".xml". Read straight from the folder:
// the undo tools ask at every interface update.
template <typename Found>
void ForEachSnapshot(const wxString& folder, const wxString& prefix, Found found)
{
    const std::string head(prefix.utf8_str());
    std::error_code error;
    fs::directory_iterator it(fs::path(std::string(folder.utf8_str())), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || name.size() < head.size() + 4 ||
            name.compare(0, head.size(), head) != 0 ||
            name.compare(name.size() - 4, 4, ".xml") != 0)
            continue;
        std::error_code ignored;
        if (!it->is_regular_file(ignored))
            continue;
        if (!found(it->path()))
            return;
    }
}

wxString FromPath(const fs::path& path)
{
    return wxString::FromUTF8(path.string().c_str());
}
}

wxArrayString SnapshotFolder::List(const wxString& prefix) const
{
    wxArrayString files;
    ForEachSnapshot(m_folder, prefix, [&files](const fs::path& path) {
        files.Add(FromPath(path));
        return true;
    });
    files.Sort();
    return files;
}

bool SnapshotFolder::Any(const wxString& prefix) const
{
    bool any = false;
    ForEachSnapshot(m_folder, prefix, [&any](const fs::path&) {
        any = true;
        return false;
    });
    return any;
}

wxString SnapshotFolder::SnapshotPath(const wxString& prefix, const wxDateTime& when) const
{
    return m_folder + prefix + when.Format("%Y%m%d%H%M%S") + ".xml";
}

wxString SnapshotFolder::Swap(const wxString& path, const wxString& from, const wxString& to)
{
    wxFileName name(path);
    wxString full = name.GetFullName();
    if (full.StartsWith(from))
        full = to + full.Mid(from.length());
    name.SetFullName(full);
    const wxString target = name.GetFullPath();
    wxLogNull quiet; // a failed rename shows up as a failed load
    wxRenameFile(path, target, true);
    return target;
}

void SnapshotFolder::DeleteAll(const wxString& prefix) const
{
    std::vector<fs::path> doomed;
    ForEachSnapshot(m_folder, prefix, [&doomed](const fs::path& path) {
        doomed.push_back(path);
        return true;
    });
    for (const fs::path& path : doomed)
    {
        std::error_code ignored; // a file that will not go is left alone
        fs::remove(path, ignored);
    }
}

void DocumentCore::GenerateBackupFile()
{
    const SnapshotFolder history(HistoryDir());
    const wxString snapshot =
        history.SnapshotPath(kUndoPrefix, m_clock ? m_clock() : wxDateTime::Now());
    StyleMemory& memory = m_state.styleMemory;

    if (m_state.historyReset || m_state.undoInProgress || m_state.redoInProgress)
    {
        // A freshly loaded state is no snapshot of its own; after Undo or
        // Redo the loaded snapshot already is the current state.
        if (m_state.undoInProgress)
            m_state.undoInProgress = false;
        else if (m_state.redoInProgress)
            m_state.redoInProgress = false;
        else
        {
            history.DeleteAll(wxString()); // every "*.xml", snapshots or not
            memory.HistoryCleared();
        }
    }
    else
    {
        wxArrayString undo = history.List(kUndoPrefix);
        if (m_ui.Tracing())
        {
            m_ui.Trace(wxString::Format("File Nb: %i", int(undo.size())));
            for (const wxString& file : undo)
                m_ui.Trace("Backup files: " + file);
        }
        const wxString previousNewest = undo.empty() ? wxString() : undo.back();
        if (undo.size() > kUndoLimit)
        {
            wxLogNull quiet;
            wxRemoveFile(undo[0]);
            undo.RemoveAt(0);
        }
        // Snapshots are wiped at every start, so they need no flush.
        const bool written = SaveXmlDocument(m_state.styleDocument, snapshot, &memory,
                                             pathrules::Durability::Scratch);
        if (!written)
            m_ui.Message(_("Unable to save backup files."));
        history.DeleteAll(kRedoPrefix);
        std::vector<wxString> kept(undo.begin(), undo.end());
        kept.push_back(snapshot);
        memory.Snapshotted(m_state.styleDocument, snapshot, written, previousNewest, kept);
    }
    m_state.historyReset = false;
}

bool DocumentCore::Undo()
{
    const SnapshotFolder history(HistoryDir());
    const wxArrayString undo = history.List(kUndoPrefix);
    if (m_ui.Tracing())
        for (const wxString& file : undo)
            m_ui.Trace(" >> Backup files: " + file);
    if (undo.empty())
        return false;

    wxString load;
    const wxString newest = undo.back();
    wxString newestAsRedo;
    if (undo.size() == 1)
    {
        // The only snapshot is the current state: it moves to the redo list
        // and is loaded from there, so the document stays as it is.
        load = newestAsRedo = SnapshotFolder::Swap(newest, kUndoPrefix, kRedoPrefix);
    }
    else
    {
        load = undo[undo.size() - 2];
        newestAsRedo = SnapshotFolder::Swap(newest, kUndoPrefix, kRedoPrefix);
    }
    m_ui.Trace("UNDO FILE TO LOAD: " + load);
    m_ui.Trace("UNDO FILE TO RENAME TO REDO: " + newest);

    return TakeState(
        m_state.styleMemory.Undo(m_state.styleDocument, newest, newestAsRedo, load), load,
        m_state.undoInProgress);
}

bool DocumentCore::Redo()
{
    const SnapshotFolder history(HistoryDir());
    const wxArrayString redo = history.List(kRedoPrefix);
    if (m_ui.Tracing())
        for (const wxString& file : redo)
            m_ui.Trace(" >> Backup files: " + file);
    if (redo.empty())
        return false;

    const wxArrayString undo = history.List(kUndoPrefix);
    const wxString newestUndo = undo.empty() ? wxString() : undo.back();
    const wxString oldest = redo.front();
    const wxString load = SnapshotFolder::Swap(oldest, kRedoPrefix, kUndoPrefix);
    m_ui.Trace("REDO FILE TO LOAD: " + load);
    m_ui.Trace("REDO FILE TO RENAME TO UNDO: " + oldest);

    return TakeState(m_state.styleMemory.Redo(m_state.styleDocument, oldest, load, newestUndo),
                     load, m_state.redoInProgress);
}

bool DocumentCore::TakeState(bool kept, const wxString& load, bool& inProgress)
{
    // The state is read back from its file only when the memory could not
    // make it.
    StyleMemory& memory = m_state.styleMemory;
    if (!kept)
    {
        if (!LoadStyleDocument(m_state.styleDocument, load))
        {
            memory.Forget();
            return false;
        }
        memory.LoadedFrom(m_state.styleDocument, load);
    }
    inProgress = true;
    m_state.historyReset = true;
    m_state.reloadPending = true;
    m_state.regeneratePending = true;
    m_state.fontControlsResync = true;
    return true;
}

void MyFrame::GenerateBackupFile()
{
    FrameDocumentUi ui(*this);
    DocumentCore(FrameDocumentState(*this), GetLocalDirUsed(), ui).GenerateBackupFile();
}

void MyFrame::Undo()
{
    bool loaded;
    {
        FrameDocumentUi ui(*this);
        loaded = DocumentCore(FrameDocumentState(*this), GetLocalDirUsed(), ui).Undo();
    }
    if (!loaded)
        return;
    xmlToStyle("", "", "");
    reloadURI();
}

void MyFrame::Redo()
{
    bool loaded;
    {
        FrameDocumentUi ui(*this);
        loaded = DocumentCore(FrameDocumentState(*this), GetLocalDirUsed(), ui).Redo();
    }
    if (!loaded)
        return;
    xmlToStyle("", "", "");
    reloadURI();
}

void MyFrame::ToolUndo(wxCommandEvent& event)
{
    (void)event;
    Undo();
}

void MyFrame::ToolRedo(wxCommandEvent& event)
{
    (void)event;
    Redo();
}

void MyFrame::OnUndoUpdateUI(wxUpdateUIEvent& event)
{
    event.Enable(SnapshotFolder(GetLocalDirUsed() + "/history/").Any(kUndoPrefix));
}

void MyFrame::OnRedoUpdateUI(wxUpdateUIEvent& event)
{
    event.Enable(SnapshotFolder(GetLocalDirUsed() + "/history/").Any(kRedoPrefix));
}
