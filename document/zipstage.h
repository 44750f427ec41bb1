// Reading a zip archive that comes from outside (a theme document, an
// update) into a fresh folder of our own, before anything it holds is put
// in place: every entry's name is judged as the archive stores it, links
// and doubtful names refuse the whole archive, and named caps bound how
// much is written.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/string.h>

#include "document/pathrules.h"

namespace zipstage
{
struct Limits
{
    size_t maxEntries;       // entries in the archive, folders included
    uint64_t maxEntryBytes;  // unpacked bytes of one entry
    uint64_t maxTotalBytes;  // unpacked bytes of all entries together
};

struct Entry
{
    wxString name;   // the stored name, decoded as UTF-8; a folder's without its last "/"
    bool isDir = false;
    wxString staged; // file holding the entry's bytes; empty when not kept
    uint64_t size = 0;
};

struct Result
{
    bool ok = false;
    wxString error; // why the archive was refused, for the user
    std::vector<Entry> entries; // in archive order
};

// A fresh, empty folder made inside parent (mode 0700); empty on failure.
wxString MakeStageFolder(const wxString& parent, const wxString& prefix);
// Removes the folder made by MakeStageFolder and everything in it.
void RemoveStageFolder(const wxString& folder);

// Removes its stage folder, whatever happens, when it goes out of scope.
struct StageFolderGuard
{
    wxString folder;
    ~StageFolderGuard() { RemoveStageFolder(folder); }
};

// Reads the archive at path. Every entry's stored name must pass the one
// rule for relative names (a folder entry may end in "/"); a link entry, a
// name that is no UTF-8, an unreadable or damaged entry, or a passed cap
// refuses the archive, and so does a zip64 archive (none within the caps
// needs one). keep(name, isDir) says whether an entry's bytes are wanted;
// kept entries are written to files of stageFolder, never more than the
// caps allow. Flushed: the staged files reach the disk, in one flush for
// the whole archive, before it is accepted. progress(done, total), when
// given, is told as each entry begins and once at the end.
Result StageArchive(const wxString& path, const wxString& stageFolder, const Limits& limits,
                    const std::function<bool(const wxString&, bool)>& keep,
                    pathrules::Durability durability = pathrules::Durability::Flushed,
                    const std::function<void(size_t, size_t)>& progress = {});

// Moves a staged file over target (a rename within one file system, else a
// copy through a temporary file beside target). The file takes target's
// mode, or the mode a new file gets. Without replace, a file that stands at
// target (come there meanwhile) stays and the move fails.
bool MoveIntoPlace(const wxString& staged, const wxString& target, wxString* error,
                   bool replace = true);

// Fallbacks when the file system does not tell its own limits.
constexpr long kMaxNameBytes = 255;   // bytes of one path component
constexpr long kMaxPathBytes = 4096;  // bytes of a whole path, its NUL included

// Why target cannot be named on its file system (empty when it can): a
// component longer than its folder allows, or a path longer than the file
// system takes. Judged before anything moves, so a long name last in an
// archive never leaves the earlier entries in place.
wxString RefuseOverlongTarget(const wxString& target);

struct PlannedMove
{
    wxString staged; // the staged file
    wxString target; // where it goes
    bool replace = true; // false: target must be free, and what stands there stays
};

// Moves every staged file over its target, all or nothing. Every target is
// first judged by RefuseOverlongTarget; a move that may not replace fails
// at a target that is taken; a file that a move replaces is kept
// in backupFolder (a hard link, else a copy) until all moves are done. When
// a move fails, those already made are undone, last first: replaced files
// come back from their backups, new ones are removed. False with the reason
// in *error (and *failed, when given, names the target that failed).
bool MoveAllIntoPlace(const std::vector<PlannedMove>& moves, const wxString& backupFolder,
                      wxString* error, wxString* failed = nullptr);

// Where stagings happen: an open in "temp" of the local directory, an
// update in the local directory itself (beside what it replaces).
constexpr const char* kOpenStagePrefix = ".open-";
constexpr const char* kUpdateStagePrefix = ".corvale-update-";

// Removes what interrupted stagings left directly in parent: folders named
// prefix + six characters, as MakeStageFolder makes them.
void SweepStageFolders(const wxString& parent, const wxString& prefix);

// At start: removes what interrupted opens, updates and writes left in the
// local directory (stage folders, and the temporary files of our naming in
// any of its folders, links not followed; at most kMaxSweptFolders
// folders are looked at).
constexpr size_t kMaxSweptFolders = 10000;
void SweepLocalLeftovers(const wxString& localDir);

// A name fit to be shown in a message: control characters become "?".
wxString Printable(const wxString& name);
}
