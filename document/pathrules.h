// Path rules shared by everything that reads names from outside (theme
// documents, update archives, profile details, the welcome dialog and the
// New menu) and by everything that replaces a file: names are judged by
// their components, never by string prefixes, so "/out" never counts as
// holding "/out-evil"; a doubtful name is refused, never repaired.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

namespace pathrules
{
// The path in the file system's own encoding.
std::string FsName(const wxString& path);
// The pieces between "/", empty ones included.
std::vector<wxString> SplitSlash(const wxString& text);
// The components of the path made absolute (from the working folder), with
// "." dropped and ".." taking the previous component away.
std::vector<wxString> NormalisedComponents(const wxString& path);
// True when target's components start with all of base's.
bool ComponentsInside(const std::vector<wxString>& base, const std::vector<wxString>& target);
// True when path, read as text ("." and ".." resolved, no links followed),
// is folder or lies below it.
bool IsInsideFolder(const wxString& folder, const wxString& path);

// True when text holds a NUL, another control character or DEL.
bool HasControlCharacter(const wxString& text);

// The one rule for a relative name from outside: empty when the name may be
// joined to its folder, otherwise why not (absolute, a backslash, an empty,
// "." or ".." component, a control character). Nothing is repaired.
wxString RefuseRelativeName(const wxString& name);
inline bool IsSafeRelativeName(const wxString& name) { return RefuseRelativeName(name).empty(); }
// A safe relative name of exactly one component.
bool IsSafeFileName(const wxString& name);

// Names that a profile, a version or a version record give for a file or
// folder of theirs (a demo folder, a style document, "sub/css.xml"): only
// a name that would lead outside its folder is refused, however it is
// spelt. The text alone: empty when the name, joined to a folder, stays in
// it with "." and ".." read as text; otherwise why not (absolute, a NUL,
// climbing above the folder).
wxString RefuseClimbingName(const wxString& name);
// The same, and with links followed: the name joined to folder resolves
// inside folder (the folder itself counts as inside; the folder must exist).
wxString RefuseNameLeadingOutside(const wxString& folder, const wxString& name);
// A name that keeps RefuseClimbingName in its plain spelling: "." and empty
// components dropped, each ".." taking the component before it away, joined
// by "/"; empty when it names the folder itself. For archive entries and
// staged copies, which the zip layer stores in this form anyway.
wxString NormalisedRelativeName(const wxString& name);
// Makes the folders of path that are missing, each below base, once path
// is found to resolve inside base (links followed). False when it does not,
// or a folder cannot be made.
bool MakeFoldersInside(const wxString& base, const wxString& path);

// Decodes a name stored as bytes (an archive entry's raw name) as strict
// UTF-8; false when the bytes are no UTF-8 or hold a NUL.
bool DecodeStoredName(const std::string& raw, wxString* name);

// True when path, with every link followed, lies inside base (also with its
// links followed). Components of path that do not exist yet are taken as
// written; base must exist.
bool ResolvesInside(const wxString& base, const wxString& path);
// The path with every link of its existing beginning followed ("." and ".."
// resolved as the file system does); empty when that cannot be told.
wxString ResolvedPath(const wxString& path);
// True when path itself is a symbolic link.
bool IsLink(const wxString& path);
// Renames from to to unless something stands at to: rename(2)'s result,
// with errno EEXIST then.
int RenameNoReplace(const std::string& from, const std::string& to);

// Whether a committed file is flushed to the disk before it replaces the
// target. Scratch files (undo snapshots, the preview's stylesheet) are made
// again from the document after a restart, so a crash may cost them; they
// are still renamed into place, so no reader sees half of one.
enum class Durability
{
    Flushed,
    Scratch,
};

// A new file beside a target, created exclusively (never through a link,
// never over an existing file) under a name of our own (".corvale-*.tmp"),
// then flushed and renamed over the target. An uncommitted file is removed
// on destruction, so a failure leaves the target as it was. The file is
// locked while it lives, so a sweep of leftovers never takes a live one.
class TempFile
{
public:
    explicit TempFile(const wxString& target);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    // Why the file could not be made, when it is not open.
    const wxString& Error() const { return m_error; }
    bool Write(const void* data, size_t size);
    // Gives the file the target's mode (or the mode a new file gets), flushes
    // it (unless it is scratch) and renames it over the target; syncFolder
    // also flushes the folder.
    // Without replace a file standing at the target stays, and the commit
    // fails.
    bool Commit(wxString* error, bool syncFolder = false,
                Durability durability = Durability::Flushed, bool replace = true);

private:
    wxString m_target;
    std::string m_temp;
    int m_fd = -1;
    int m_lockFd = -1; // holds the lock from creation until after the rename
    wxString m_error;
};

// Writes bytes as the whole new content of target through a TempFile;
// syncFolder also flushes the target's folder.
bool WriteFileAtomically(const wxString& target, const std::string& bytes, wxString* error,
                         Durability durability = Durability::Flushed, bool syncFolder = false);

// Removes the temporary files of our naming (".corvale-*.tmp") that an
// interrupted write left directly in folder: only regular files that no
// live TempFile holds locked. Returns how many went. Only for the editor's
// own folders in the local directory: a folder the user chose may hold
// files of such names that are the user's, and is never swept.
size_t SweepStaleTempFiles(const wxString& folder);
}
