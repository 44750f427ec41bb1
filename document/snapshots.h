// The history folder of undo and redo snapshots: copies of the working style
// document named "~undo-" or "~redo-", a time stamp "%Y%m%d%H%M%S", "-", a
// sequence number of kSnapshotSequenceDigits digits and ".xml". The number
// tells apart snapshots taken within one second, so that the name order is
// the time order however fast edits come.
#pragma once

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

extern const char* const kUndoPrefix; // "~undo-"
extern const char* const kRedoPrefix; // "~redo-"
// Undo snapshots kept before a new one is written. The oldest undo snapshot
// is the state the document was loaded in, so this is also the number of
// steps Undo can take back.
constexpr size_t kUndoLimit = 50;
// Width of the zero-padded sequence number in a snapshot's name.
constexpr size_t kSnapshotSequenceDigits = 6;

class SnapshotFolder
{
public:
    // folder: the history folder with its closing "/".
    explicit SnapshotFolder(const wxString& folder) : m_folder(folder) {}

    // Full paths of the files named prefix + "*.xml" (not hidden), sorted
    // ascending.
    wxArrayString List(const wxString& prefix) const;
    bool Any(const wxString& prefix) const { return AtLeast(prefix, 1); }
    // True when at least count such files exist.
    bool AtLeast(const wxString& prefix, size_t count) const;
    // How many undo and how many redo snapshots there are, in one reading
    // of the folder.
    void Count(size_t* undo, size_t* redo) const;
    // The path of a new snapshot taken at that time, named after newest (the
    // path of the newest snapshot of the list, or "" for none): its time
    // stamp with sequence number 0, unless that would not sort after newest
    // (the same second, or a clock set back); then newest's time stamp with
    // the next sequence number.
    wxString SnapshotPath(const wxString& prefix, const wxDateTime& when,
                          const wxString& newest = wxString()) const;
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

// How many undo and redo snapshots the history folder holds, for the Undo
// and Redo tools' enabling, which is asked at every interface update. The
// engine counts them again wherever it changes the history (a snapshot, a
// fresh history, undo, redo); anything else that may write into the folder
// forgets them, and the next asking reads the folder once.
struct SnapshotCounts
{
    bool known = false;
    size_t undo = 0;
    size_t redo = 0;

    void CountIn(const SnapshotFolder& history)
    {
        history.Count(&undo, &redo);
        known = true;
    }
    void Forget() { known = false; }
};
