// The history folder of undo and redo snapshots: copies of the working style
// document named "~undo-" or "~redo-", a time stamp "%Y%m%d%H%M%S" and
// ".xml", so that the name order is the time order.
#pragma once

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

extern const char* const kUndoPrefix; // "~undo-"
extern const char* const kRedoPrefix; // "~redo-"
// Undo snapshots kept before a new one is written.
constexpr size_t kUndoLimit = 50;

class SnapshotFolder
{
public:
    // folder: the history folder with its closing "/".
    explicit SnapshotFolder(const wxString& folder) : m_folder(folder) {}

    // Full paths of the files named prefix + "*.xml" (not hidden), sorted
    // ascending.
    wxArrayString List(const wxString& prefix) const;
    bool Any(const wxString& prefix) const;
    // The path of a new snapshot taken at that time.
    wxString SnapshotPath(const wxString& prefix, const wxDateTime& when) const;
    // Moves a snapshot to the other list: same folder and time stamp, the
    // prefix swapped; a file of the new name is replaced. Returns the new
    // path (also when the rename fails).
    static wxString Swap(const wxString& path, const wxString& from, const wxString& to);
    // Deletes every file of the folder named prefix + "*.xml" (an empty
    // prefix: every "*.xml").
    void DeleteAll(const wxString& prefix) const;

    const wxString& folder() const { return m_folder; }

private:
    wxString m_folder;
};
