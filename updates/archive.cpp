#include "updates/archive.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

wxString DownloadTarget(const wxString& type, const wxString& documentsDir)
{
    return documentsDir + (type == "extract" ? "/temp_corvale.zip" : "/setup_corvale.pkg");
}

namespace
{
wxString RealPath(const wxString& path)
{
    char resolved[PATH_MAX];
    if (!realpath(path.fn_str(), resolved))
        return wxString();
    return wxString(resolved, wxConvFile);
}

// True when `inner` is `outer` or lies below it, component by component.
bool Within(const wxString& outer, const wxString& inner)
{
    const wxArrayString a = wxStringTokenize(outer, "/", wxTOKEN_STRTOK);
    const wxArrayString b = wxStringTokenize(inner, "/", wxTOKEN_STRTOK);
    if (b.size() < a.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}
}

EntryVerdict JudgeEntry(const wxString& localDir, const wxString& entryName, bool isDir,
                        wxString* target)
{
    if (isDir || entryName.empty() || entryName.EndsWith("/") || entryName.EndsWith("\\"))
        return EntryVerdict::Skip;
    if (entryName.StartsWith("/") || entryName.StartsWith("\\"))
        return EntryVerdict::Skip;
    if (entryName.length() >= 2 && entryName[1] == ':')
        return EntryVerdict::Skip; // a drive name

    wxArrayString parts;
    for (const wxString& part : wxStringTokenize(entryName, "/\\", wxTOKEN_RET_EMPTY_ALL))
    {
        if (part == "..")
            return EntryVerdict::Skip;
        if (part.empty() || part == ".")
            continue;
        parts.Add(part);
    }
    if (parts.empty())
        return EntryVerdict::Skip;

    const wxString last = parts.Last();
    const size_t dot = last.rfind('.');
    if (dot == wxString::npos || dot == 0 || dot + 1 == last.length())
        return EntryVerdict::Skip;

    wxString path = localDir;
    for (const wxString& part : parts)
        path += "/" + part;

    // A folder that is a link may still lead out of the local directory.
    const wxString base = RealPath(localDir);
    const wxString folder = RealPath(wxFileName(path).GetPath());
    if (!base.empty() && !folder.empty() && !Within(base, folder))
        return EntryVerdict::Skip;

    *target = path;
    return EntryVerdict::Write;
}

bool ExtractArchive(const wxString& archive, const wxString& localDir,
                    const std::function<void(const wxString&)>& trace)
{
    wxLogNull quiet; // an archive that is no zip is not an error here
    wxFFileInputStream file(archive);
    if (!file.IsOk())
        return true;
    wxZipInputStream zip(file, wxConvLocal);

    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry;
         entry.reset(zip.GetNextEntry()))
    {
        const wxString name = entry->GetInternalName();
        if (!zip.CanRead() && entry->GetSize() > 0)
        {
            trace("Can not read file entry '" + name);
            return false;
        }
        wxString target;
        if (JudgeEntry(localDir, name, entry->IsDir(), &target) == EntryVerdict::Skip)
            continue;

        const wxString temp = target + ".corvale-part";
        bool written = false;
        {
            wxFFileOutputStream out(temp);
            if (!out.IsOk())
            {
                trace("Can not create file '" + target);
                return false;
            }
            out.Write(zip);
            // A damaged entry (bad data or checksum) ends in a read error.
            const bool readOk = zip.GetLastError() == wxSTREAM_EOF ||
                                zip.GetLastError() == wxSTREAM_NO_ERROR;
            written = readOk && out.IsOk() && out.Close();
            if (!readOk)
                trace("Can not read file entry '" + name);
        }
        if (!written || !wxRenameFile(temp, target, true))
        {
            wxRemoveFile(temp);
            if (zip.GetLastError() == wxSTREAM_EOF || zip.GetLastError() == wxSTREAM_NO_ERROR)
                trace("Can not create file '" + target);
            return false;
        }
    }
    return true;
}
