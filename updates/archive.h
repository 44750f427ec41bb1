// Installing an update without any window: where a download goes, which
// archive entries may be written, and unpacking into the local directory.
#pragma once

#include <functional>

#include <wx/string.h>

// The fixed download target of an update type inside the Documents folder:
// "extract" gives the archive's name, anything else the installer's. The
// name never comes from the address, so a feed cannot aim a download
// elsewhere.
wxString DownloadTarget(const wxString& type, const wxString& documentsDir);

enum class EntryVerdict
{
    Write, // *target holds the confined path
    Skip,  // folder, no extension, or a name that leaves the local directory
};

// Judges one archive entry name against the local directory: absolute
// names, drive names and ".." components are skipped; so are folders and
// names whose last component has no extension ("README", ".hidden",
// "name."). Compares path components, never string prefixes.
EntryVerdict JudgeEntry(const wxString& localDir, const wxString& entryName, bool isDir,
                        wxString* target);

// Unpacks the archive into localDir: each written entry goes through a
// temporary file renamed over the target; folders are never created. Stops
// at the first entry that cannot be read or written, reporting it through
// trace. True when every entry was written or passed over; an unreadable
// or empty archive writes nothing and counts as success.
bool ExtractArchive(const wxString& archive, const wxString& localDir,
                    const std::function<void(const wxString&)>& trace);
