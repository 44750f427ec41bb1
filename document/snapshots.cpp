// Undo and redo: every generation first writes a snapshot of the working
// style document into the history folder; Undo and Redo load an earlier or
// later one, and the variables inside bring the settings of that state back.
#include "document/snapshots.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "document/boundedfile.h"
#include "document/documentcore.h"
#include "document/pathrules.h"
#include "document/styledocument.h"

const char* const kUndoPrefix = "~undo-";
const char* const kRedoPrefix = "~redo-";

namespace
{
namespace fs = std::filesystem;

// Calls found(path) for every regular, not hidden file of folder whose name
// begins with prefix and ends with ".xml". Read straight from the folder.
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

// True when the file at path holds exactly bytes. Its size is looked at
// first, so a snapshot of another length is not read.
bool FileHolds(const wxString& path, const std::string& bytes)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(fs::path(std::string(path.utf8_str())), error);
    if (error || size != bytes.size())
        return false;
    thread_local std::string held;
    return ReadBoundedFile(path, bytes.size(), &held) == BoundedRead::Ok && held == bytes;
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

bool SnapshotFolder::AtLeast(const wxString& prefix, size_t count) const
{
    size_t found = 0;
    ForEachSnapshot(m_folder, prefix, [&found, count](const fs::path&) {
        return ++found < count;
    });
    return found >= count;
}

void SnapshotFolder::Count(size_t* undo, size_t* redo) const
{
    const std::string undoHead(wxString(kUndoPrefix).utf8_str());
    const std::string redoHead(wxString(kRedoPrefix).utf8_str());
    *undo = *redo = 0;
    ForEachSnapshot(m_folder, wxString(), [&](const fs::path& path) {
        const std::string name = path.filename().string();
        if (name.compare(0, undoHead.size(), undoHead) == 0)
            ++*undo;
        else if (name.compare(0, redoHead.size(), redoHead) == 0)
            ++*redo;
        return true;
    });
}

wxString SnapshotFolder::SnapshotPath(const wxString& prefix, const wxDateTime& when,
                                      const wxString& newest) const
{
    auto name = [&prefix](const wxString& stamp, unsigned long sequence) {
        return prefix + stamp + "-" +
               wxString::Format("%0*lu", int(kSnapshotSequenceDigits), sequence) + ".xml";
    };
    const wxString fresh = name(when.Format("%Y%m%d%H%M%S"), 0);
    const wxFileName last(newest);
    wxString key; // the time stamp and number of newest
    if (newest.empty() || fresh > last.GetFullName() || !last.GetName().StartsWith(prefix, &key))
        return m_folder + fresh;
    // Within the same second as newest, or the clock went back: count on
    // from newest so that the name still sorts after it.
    unsigned long previous = 0;
    key.AfterFirst('-').ToULong(&previous);
    return m_folder + name(key.BeforeFirst('-'), previous + 1);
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

bool DocumentCore::GenerateBackupFile()
{
    const SnapshotFolder history(HistoryDir());
    if (m_state.undoInProgress || m_state.redoInProgress)
    {
        // The loaded snapshot is the current state.
        m_state.undoInProgress = false;
        m_state.redoInProgress = false;
        m_state.historyReset = false;
        return false;
    }
    // One buffer per thread, kept between calls: this runs after every edit.
    thread_local std::string bytes;
    const bool serialised =
        XmlDocumentBytes(m_state.styleDocument, &bytes, &m_state.styleMemory);
    if (m_state.historyReset)
    {
        // A fresh document: the history starts over from the state it was
        // loaded in, so that the first edit can be undone back to it.
        m_state.historyReset = false;
        history.DeleteAll(wxString()); // every "*.xml", snapshots or not
        m_state.styleMemory.HistoryCleared();
        TakeSnapshot(history, wxArrayString(), serialised ? &bytes : nullptr);
        m_state.snapshotCounts.CountIn(history);
        return false;
    }
    wxArrayString undo = history.List(kUndoPrefix);
    if (m_ui.Tracing())
    {
        m_ui.Trace(wxString::Format("File Nb: %i", int(undo.size())));
        for (const wxString& file : undo)
            m_ui.Trace("Backup files: " + file);
    }
    // A generation that leaves the document as the newest snapshot holds it
    // (a tool applied the value in force again) is no step: Undo would
    // change nothing, and nothing Save writes changed. The edits kept for
    // the memory's next step still start from that snapshot.
    if (serialised && !undo.empty() && FileHolds(undo.back(), bytes))
        return false;
    TakeSnapshot(history, undo, serialised ? &bytes : nullptr);
    m_state.snapshotCounts.CountIn(history);
    return true;
}

void DocumentCore::TakeSnapshot(const SnapshotFolder& history, wxArrayString undo,
                                const std::string* bytes)
{
    StyleMemory& memory = m_state.styleMemory;
    const wxString previousNewest = undo.empty() ? wxString() : undo.back();
    const wxString snapshot = history.SnapshotPath(
        kUndoPrefix, m_clock ? m_clock() : wxDateTime::Now(), previousNewest);
    if (undo.size() > kUndoLimit)
    {
        wxLogNull quiet;
        wxRemoveFile(undo[0]);
        undo.RemoveAt(0);
    }
    // Snapshots are wiped at every start, so they need no flush.
    const bool written =
        bytes && WriteFileBytes(snapshot, *bytes, nullptr, pathrules::Durability::Scratch);
    if (!written)
        m_ui.Message(_("Unable to save backup files."));
    history.DeleteAll(kRedoPrefix);
    std::vector<wxString> kept(undo.begin(), undo.end());
    kept.push_back(snapshot);
    memory.Snapshotted(m_state.styleDocument, snapshot, written, previousNewest, kept);
}

bool DocumentCore::Undo()
{
    const SnapshotFolder history(HistoryDir());
    const wxArrayString undo = history.List(kUndoPrefix);
    if (m_ui.Tracing())
        for (const wxString& file : undo)
            m_ui.Trace(" >> Backup files: " + file);
    // The newest snapshot is the current state: Undo needs one before it.
    if (undo.size() < 2)
        return false;

    const wxString newest = undo.back();
    const wxString load = undo[undo.size() - 2];
    const wxString newestAsRedo = SnapshotFolder::Swap(newest, kUndoPrefix, kRedoPrefix);
    m_ui.Trace("UNDO FILE TO LOAD: " + load);
    m_ui.Trace("UNDO FILE TO RENAME TO REDO: " + newest);

    const bool kept = m_state.styleMemory.Undo(m_state.styleDocument, newest, newestAsRedo, load);
    m_state.snapshotCounts.CountIn(history);
    return TakeState(kept, load, m_state.undoInProgress);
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

    const bool kept = m_state.styleMemory.Redo(m_state.styleDocument, oldest, load, newestUndo);
    m_state.snapshotCounts.CountIn(history);
    return TakeState(kept, load, m_state.redoInProgress);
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
    MarkUnsaved(); // Undo and Redo change what Save would write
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
    MarkUnsaved(); // Undo and Redo change what Save would write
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

const SnapshotCounts& MyFrame::KnownSnapshotCounts()
{
    if (!m_snapshotCounts.known)
        m_snapshotCounts.CountIn(SnapshotFolder(GetLocalDirUsed() + "/history/"));
    return m_snapshotCounts;
}

void MyFrame::OnUndoUpdateUI(wxUpdateUIEvent& event)
{
    // The newest undo snapshot is the current state; only an older one is
    // somewhere to go back to.
    event.Enable(KnownSnapshotCounts().undo >= 2);
}

void MyFrame::OnRedoUpdateUI(wxUpdateUIEvent& event)
{
    event.Enable(KnownSnapshotCounts().redo >= 1);
}
