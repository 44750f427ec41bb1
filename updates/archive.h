// Installing an update without any window: where a download goes, which
// archive entries may be written, and unpacking into the local directory.
#pragma once

#include <functional>

#include <wx/string.h>

#include "document/zipstage.h"

// The fixed download target of an update type inside the Documents folder:
// "extract" gives the archive's name, anything else the installer's. The
// name never comes from the address, so a feed cannot aim a download
// elsewhere.
wxString DownloadTarget(const wxString& type, const wxString& documentsDir);

enum class EntryVerdict
{
    Write,  // *target holds the confined path
    Skip,   // a folder, or a name whose last component has no extension
    Refuse, // a name that breaks the rule for outside names, or leads outside
};

// Judges one archive entry name against the local directory by the one rule
// for names from outside (absolute, backslash, empty, "." or ".." component,
// control character: refused), then by where it resolves with links
// followed. Folders and names whose last component has no extension
// ("README", ".hidden", "name.") are passed over. *why tells a refusal.
EntryVerdict JudgeEntry(const wxString& localDir, const wxString& entryName, bool isDir,
                        wxString* target, wxString* why = nullptr);

// The caps an update archive must keep (entries, bytes per entry, bytes).
const zipstage::Limits& UpdateLimits();

// Unpacks the archive into localDir, all or nothing: every entry is read
// into a fresh folder and judged by its name as stored, and only when all
// pass are the files moved into place; folders are never created. False,
// with the reason in *error and through trace, for a file that is no zip,
// an archive without files, a refused or damaged entry, a missing folder
// or a passed cap. progress(done, total), when given, is told as the
// entries are read.
bool ExtractArchive(const wxString& archive, const wxString& localDir,
                    const std::function<void(const wxString&)>& trace, wxString* error = nullptr,
                    const std::function<void(size_t, size_t)>& progress = {});
