#include "document/themedocument.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include "app/identifiers.h"
#include "document/pathrules.h"
#include "document/profiles.h"
#include "document/styledocument.h"
#include "styling/background/backgroundrules.h"

namespace themedoc
{
namespace
{
using pathrules::FsName;
using pathrules::SplitSlash;

// Largest version record read into memory; a real one is a few hundred bytes.
const size_t kMaxVersionRecord = 1 << 20;

// "/common/backgrounds/<kind>/<file>" with a known kind and a plain file
// name: the only form a background image value may take in an archive, the
// same rule the styling tools apply to a region's image value.
bool SplitImageValue(const wxString& value, wxString* kind, wxString* file)
{
    if (value == "none" || !background::IsBackgroundValueForm(value))
        return false;
    const wxString rest = value.Mid(wxString("/common/backgrounds/").length());
    *kind = rest.BeforeFirst('/');
    *file = rest.AfterFirst('/');
    return true;
}

bool ReadWholeFile(const wxString& path, std::string* bytes)
{
    wxFFile file;
    {
        wxLogNull quiet;
        if (!file.Open(path, "rb"))
            return false;
    }
    bytes->clear();
    char buffer[65536];
    for (;;)
    {
        const size_t n = file.Read(buffer, sizeof buffer);
        bytes->append(buffer, n);
        if (n < sizeof buffer)
            break;
    }
    return !file.Error();
}

bool WriteWholeFile(const wxString& path, const std::string& bytes)
{
    wxLogNull quiet;
    wxFile file;
    if (!file.Create(path, true))
        return false;
    if (!bytes.empty() && file.Write(bytes.data(), bytes.size()) != bytes.size())
        return false;
    return file.Close();
}

// Mode a new file gets from the process's mask.
mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A temporary file in folder, open for writing; its name in *name.
int MakeTempBeside(const wxString& target, std::string* name)
{
    wxFileName fn(target);
    wxString folder = fn.GetPath();
    if (folder.empty())
        folder = ".";
    std::string pattern = FsName(folder + "/." + fn.GetFullName() + ".XXXXXX");
    if (pattern.empty())
        return -1;
    const int fd = mkstemp(pattern.data());
    if (fd >= 0)
        *name = pattern;
    return fd;
}

void SyncFolderOf(const std::string& path)
{
    std::string folder = path;
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash ? slash : 1);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}

// Gives the finished temporary file its mode, flushes it and renames it
// over target.
bool CommitTemp(int fd, const std::string& temp, const wxString& target, wxString* error)
{
    struct stat existing;
    const std::string finalPath = FsName(target);
    const mode_t mode =
        stat(finalPath.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
    fchmod(fd, mode);
    if (fsync(fd) != 0)
    {
        *error = wxString::Format("flush failed: %s", strerror(errno));
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    if (close(fd) != 0)
    {
        *error = wxString::Format("close failed: %s", strerror(errno));
        unlink(temp.c_str());
        return false;
    }
    if (rename(temp.c_str(), finalPath.c_str()) != 0)
    {
        *error = wxString::Format("rename failed: %s", strerror(errno));
        unlink(temp.c_str());
        return false;
    }
    SyncFolderOf(finalPath);
    return true;
}

// The entry name as the archive's local header stores it: the zip reader
// drops a leading "/" from names, and an absolute name must be refused.
std::string RawLocalName(wxFile& file, wxFileOffset offset)
{
    unsigned char header[30];
    if (offset < 0 || file.Seek(offset) == wxInvalidOffset ||
        file.Read(header, sizeof header) != static_cast<ssize_t>(sizeof header))
        return std::string();
    if (header[0] != 'P' || header[1] != 'K' || header[2] != 3 || header[3] != 4)
        return std::string();
    const size_t length = header[26] | (header[27] << 8);
    std::string name(length, '\0');
    if (length && file.Read(name.data(), length) != static_cast<ssize_t>(length))
        return std::string();
    return name;
}

// Whether the existing folder that would hold path, with links resolved,
// still lies inside folder with links resolved.
bool RealParentInside(const wxString& folder, const wxString& path)
{
    const std::string parent = FsName(wxFileName(path).GetPath());
    char resolvedParent[PATH_MAX];
    char resolvedFolder[PATH_MAX];
    if (!realpath(parent.c_str(), resolvedParent) ||
        !realpath(FsName(folder).c_str(), resolvedFolder))
        return false;
    return IsInsideFolder(wxString(resolvedFolder, wxConvFile),
                          wxString(resolvedParent, wxConvFile));
}

bool IsLink(const wxString& path)
{
    struct stat st;
    return lstat(FsName(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool Exists(const wxString& path)
{
    struct stat st;
    return lstat(FsName(path).c_str(), &st) == 0;
}

enum class CopyOutcome
{
    Written,
    ReadFailed,
    CreateFailed
};

// Copies the open entry of zip to target through a temporary file beside
// it, so a broken entry never leaves half a file in place of a good one.
CopyOutcome CopyEntryTo(wxZipInputStream& zip, const wxString& target)
{
    std::string temp;
    const int fd = MakeTempBeside(target, &temp);
    if (fd < 0)
        return CopyOutcome::CreateFailed;
    char buffer[65536];
    bool readOk = true;
    bool writeOk = true;
    while (readOk && writeOk)
    {
        zip.Read(buffer, sizeof buffer);
        const size_t n = zip.LastRead();
        if (n > 0)
        {
            size_t done = 0;
            while (done < n)
            {
                const ssize_t w = write(fd, buffer + done, n - done);
                if (w <= 0)
                {
                    writeOk = false;
                    break;
                }
                done += static_cast<size_t>(w);
            }
        }
        if (zip.Eof())
            break;
        if (!zip.IsOk())
            readOk = false;
    }
    // The reader reports a checksum mismatch only as the entry ends.
    if (readOk && zip.GetLastError() == wxSTREAM_READ_ERROR)
        readOk = false;
    if (!readOk || !writeOk)
    {
        close(fd);
        unlink(temp.c_str());
        return readOk ? CopyOutcome::CreateFailed : CopyOutcome::ReadFailed;
    }
    wxString ignored;
    return CommitTemp(fd, temp, target, &ignored) ? CopyOutcome::Written
                                                   : CopyOutcome::CreateFailed;
}

struct ScanResult
{
    size_t entries = 0;
    std::vector<wxString> names;
    bool hasVersion = false;
    bool versionReadable = true;
    std::string versionBytes;
};

bool ReadEntry(wxZipInputStream& zip, size_t limit, std::string* bytes)
{
    bytes->clear();
    char buffer[8192];
    for (;;)
    {
        zip.Read(buffer, sizeof buffer);
        bytes->append(buffer, zip.LastRead());
        if (bytes->size() > limit)
            return false;
        if (zip.Eof())
            return zip.GetLastError() != wxSTREAM_READ_ERROR;
        if (!zip.IsOk())
            return false;
    }
}

bool ScanArchive(const wxString& path, ScanResult* scan)
{
    wxLogNull quiet;
    wxFFileInputStream in(path);
    if (!in.IsOk())
        return false;
    wxZipInputStream zip(in, wxConvLocal);
    std::unique_ptr<wxZipEntry> entry;
    while (entry.reset(zip.GetNextEntry()), entry)
    {
        ++scan->entries;
        const wxString name = entry->GetName(wxPATH_UNIX);
        scan->names.push_back(name);
        if (name == "version.xml")
        {
            scan->hasVersion = true;
            scan->versionReadable = ReadEntry(zip, kMaxVersionRecord, &scan->versionBytes);
        }
    }
    return true;
}
}

VersionValues DefaultVersionValues()
{
    return {"html_demo", "direct_copy", "export_profile.xml", "css_content.xml"};
}

std::string VersionRecordText(const VersionValues& v)
{
    auto utf8 = [](const wxString& s) { return std::string(s.utf8_str()); };
    std::string text;
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    text += "<version code=\"1.7.x\"> \n";
    text += "    <demo_dir><![CDATA[" + utf8(v.htmlDemo) + "]]></demo_dir> \n";
    text += "    <export_dir><![CDATA[" + utf8(v.directCopy) + "]]></export_dir> \n";
    text += "    <export_profile><![CDATA[" + utf8(v.exportProfile) + "]]></export_profile> \n";
    text += "    <css_content><![CDATA[" + utf8(v.cssContent) + "]]></css_content> \n";
    text += "</version>";
    return text;
}

bool SplitConfinedName(const wxString& name, std::vector<wxString>* components)
{
    components->clear();
    if (name.empty() || name[0] == '/' || name.Find('\\') != wxNOT_FOUND ||
        name.Find(wxUniChar(0)) != wxNOT_FOUND)
        return false;
    for (const wxString& part : SplitSlash(name))
    {
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return false;
        components->push_back(part);
    }
    return !components->empty();
}

bool IsInsideFolder(const wxString& folder, const wxString& path)
{
    return pathrules::IsInsideFolder(folder, path);
}

std::string TextEntryBytes(const std::string& content)
{
    std::string out;
    out.reserve(content.size() + 2);
    size_t i = 0;
    while (i < content.size())
    {
        const char c = content[i];
        if (c == '\r' || c == '\n')
        {
            out += '\n';
            if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
                ++i;
        }
        else
            out += c;
        ++i;
    }
    // The last line without a line end still gets one; a file ending with a
    // line end gives one empty line more.
    out += '\n';
    return out;
}

VersionValues ResolveVersionRecord(bool present, const std::string& recordBytes,
                                   const VersionValues& current)
{
    const VersionValues defaults = DefaultVersionValues();
    if (!present)
        return defaults;
    wxXmlDocument document;
    {
        wxLogNull quiet;
        wxMemoryInputStream in(recordBytes.data(), recordBytes.size());
        if (!document.Load(in, "UTF-8") || !document.GetRoot() ||
            document.GetRoot()->GetName() != "version")
            return defaults;
    }
    VersionValues values = current;
    // Folder names stay below the profile folder; the style document's name
    // is a plain file name of the staging folder.
    auto folderName = [](const wxString& text) {
        return text.empty() || IsInsideRelativePath(text);
    };
    for (wxXmlNode* child = document.GetRoot()->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString name = child->GetName();
        const wxString text = child->GetNodeContent();
        if (name == "demo_dir")
            values.htmlDemo = folderName(text) ? text : defaults.htmlDemo;
        else if (name == "export_dir")
            values.directCopy = folderName(text) ? text : defaults.directCopy;
        else if (name == "export_profile")
            values.exportProfile = folderName(text) ? text : defaults.exportProfile;
        else if (name == "css_content")
            values.cssContent = IsPlainName(text) ? text : defaults.cssContent;
    }
    return values;
}

ThemeDirs MakeThemeDirs(const wxString& localDir, const wxString& profileFolder)
{
    return {localDir, localDir + "/temp/save", localDir + "/profiles/" + profileFolder};
}

bool StageThemeFiles(const ThemeDirs& dirs, const VersionValues& values,
                     const wxXmlDocument& styleDocument, const wxXmlDocument& profileDocument,
                     wxString* error)
{
    if (!IsPlainName(values.cssContent))
    {
        *error = "the style document's name is no plain file name: " + values.cssContent;
        return false;
    }
    if (!WriteWholeFile(dirs.stagingDir + "/version.xml", VersionRecordText(values)))
    {
        *error = "cannot write " + dirs.stagingDir + "/version.xml";
        return false;
    }
    wxLogNull quiet;
    // The program's own writer: the toolkit's file writer makes one system
    // call for every few bytes.
    if (!styleDocument.IsOk() ||
        !SaveXmlDocument(styleDocument, dirs.stagingDir + "/" + values.cssContent))
    {
        *error = "cannot write " + dirs.stagingDir + "/" + values.cssContent;
        return false;
    }
    if (!profileDocument.IsOk() ||
        !SaveXmlDocument(profileDocument, dirs.stagingDir + "/profile_details.xml"))
    {
        *error = "cannot write " + dirs.stagingDir + "/profile_details.xml";
        return false;
    }
    return true;
}

std::vector<ArchiveSource> ThemeArchiveSources(const ThemeDirs& dirs, const wxString& cssContent,
                                               const std::vector<wxString>& imageValues)
{
    std::vector<ArchiveSource> sources;
    sources.push_back({cssContent, dirs.stagingDir + "/" + cssContent, true});
    sources.push_back({"profile_details.xml", dirs.stagingDir + "/profile_details.xml", true});
    sources.push_back({"version.xml", dirs.stagingDir + "/version.xml", true});
    for (const wxString& value : imageValues)
    {
        wxString kind, file;
        if (value.empty() || value == "none" || !SplitImageValue(value, &kind, &file))
            continue;
        const wxString path = dirs.localDir + value;
        if (wxFileName::FileExists(path))
            sources.push_back({"images" + value, path, false});
    }
    return sources;
}

bool WriteThemeArchive(const wxString& target, const std::vector<ArchiveSource>& sources,
                       const std::function<void(size_t)>& onEntry, wxString* error)
{
    std::string temp;
    const int fd = MakeTempBeside(target, &temp);
    if (fd < 0)
    {
        *error = wxString::Format("cannot create a file beside %s: %s", target, strerror(errno));
        return false;
    }
    bool ok = true;
    {
        wxLogNull quiet;
        wxFile file(fd); // closed by CommitTemp, not here
        wxFileOutputStream out(file);
        wxZipOutputStream zip(out, -1, wxConvLocal);
        for (size_t i = 0; ok && i < sources.size(); ++i)
        {
            const ArchiveSource& source = sources[i];
            std::string bytes;
            if (!ReadWholeFile(source.path, &bytes))
            {
                *error = "cannot read " + source.path;
                ok = false;
                break;
            }
            if (source.text)
                bytes = TextEntryBytes(bytes);
            if (!zip.PutNextEntry(new wxZipEntry(source.name)))
            {
                *error = "cannot begin entry " + source.name;
                ok = false;
                break;
            }
            if (onEntry)
                onEntry(i);
            if (!bytes.empty())
                zip.Write(bytes.data(), bytes.size());
            if (!zip.IsOk() || !out.IsOk())
            {
                *error = "cannot write entry " + source.name;
                ok = false;
            }
        }
        if (!zip.Close() || !out.IsOk())
        {
            if (ok)
                *error = "cannot finish the archive";
            ok = false;
        }
        file.Detach();
    }
    if (!ok)
    {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    return CommitTemp(fd, temp, target, error);
}

EntryRoute RouteEntry(const wxString& name, const std::string& rawName, const ThemeDirs& dirs,
                      const std::vector<wxString>& styleNames)
{
    EntryRoute route;
    if ((!rawName.empty() && (rawName[0] == '/' || rawName.find('\\') != std::string::npos)) ||
        name.empty() || name.Find('\\') != wxNOT_FOUND)
        return route;

    wxString folder;
    if (name == "profile_details.xml" || name == "version.xml")
    {
        route.kind = name == "version.xml" ? EntryKind::VersionRecord : EntryKind::ProfileDetails;
        route.target = dirs.stagingDir + "/" + name;
        folder = dirs.stagingDir;
    }
    else if (std::find(styleNames.begin(), styleNames.end(), name) != styleNames.end() &&
             IsPlainName(name))
    {
        route.kind = EntryKind::Style;
        route.target = dirs.stagingDir + "/" + name;
        folder = dirs.stagingDir;
    }
    else if (name.Find("images") != wxNOT_FOUND)
    {
        wxString kind, file;
        if (!name.StartsWith("images/") || !SplitImageValue(name.Mid(6), &kind, &file))
            return route;
        route.kind = EntryKind::Image;
        route.imageKind = kind;
        route.imageFile = file;
        route.target = dirs.localDir + "/common/backgrounds/" + kind + "/" + file;
        folder = dirs.localDir + "/common/backgrounds/" + kind;
    }
    else
    {
        std::vector<wxString> parts;
        if (!SplitConfinedName(name, &parts))
            return route;
        route.kind = EntryKind::ProfileFile;
        route.target = dirs.profileDir;
        for (const wxString& part : parts)
            route.target += "/" + part;
        folder = dirs.profileDir;
    }
    if (!IsInsideFolder(folder, route.target) || route.target == folder)
    {
        route.kind = EntryKind::Skipped;
        route.target.clear();
    }
    return route;
}

bool ThumbnailForRestoredImage(const wxString& localDir, const RestoredImage& image,
                               ThumbnailPlan* plan)
{
    if (image.kind == "uploaded")
    {
        plan->gallery = ID_GALLERY_COMMON;
        plan->panel = 0;
    }
    else if (image.kind == "header")
    {
        plan->gallery = ID_GALLERY_HEADER;
        plan->panel = 1;
    }
    else if (image.kind == "footer")
    {
        plan->gallery = ID_GALLERY_FOOTER;
        plan->panel = 2;
    }
    else
        return false;
    plan->thumbnail = localDir + "/temp/common_backgrounds_" + image.kind + "_" + image.file;
    plan->shown = plan->thumbnail;
    // A GIF's thumbnail is a JPEG: its first lower-case ".gif" becomes ".jpg".
    if (wxFileName(image.file).GetExt().Lower() == "gif")
        plan->shown.Replace(".gif", ".jpg", false);
    return true;
}

OpenResult OpenThemeArchive(const wxString& path, const ThemeDirs& dirs,
                            const VersionValues& current, wxXmlDocument* style)
{
    OpenResult result;
    ScanResult scan;
    if (!ScanArchive(path, &scan) || scan.entries == 0)
        return result;
    result.values = ResolveVersionRecord(scan.hasVersion && scan.versionReadable,
                                         scan.versionBytes, current);
    const wxString styleName = result.values.cssContent;
    if (std::find(scan.names.begin(), scan.names.end(), styleName) == scan.names.end())
        return result;

    // The style entry is staged under the name the version record gives,
    // and, as before, under the name in force when the open began.
    std::vector<wxString> styleNames{styleName};
    if (current.cssContent != styleName && IsPlainName(current.cssContent))
        styleNames.push_back(current.cssContent);

    bool styleStaged = false;
    {
        wxLogNull quiet;
        wxFFileInputStream in(path);
        wxFile raw(path);
        wxZipInputStream zip(in, wxConvLocal);
        std::unique_ptr<wxZipEntry> entry;
        while (entry.reset(zip.GetNextEntry()), entry)
        {
            const wxString name = entry->GetName(wxPATH_UNIX);
            result.trace.push_back("File in archive: " + name);
            const EntryRoute route =
                RouteEntry(name, RawLocalName(raw, entry->GetOffset()), dirs, styleNames);
            if (route.kind == EntryKind::Skipped)
                continue;
            const wxString base = route.kind == EntryKind::Image ? dirs.localDir
                                  : route.kind == EntryKind::ProfileFile ? dirs.profileDir
                                                                          : dirs.stagingDir;
            if (route.kind == EntryKind::Image)
            {
                // Images already present are kept as they are.
                if (Exists(route.target) || !RealParentInside(base, route.target))
                    continue;
                const CopyOutcome outcome = CopyEntryTo(zip, route.target);
                if (outcome == CopyOutcome::ReadFailed)
                {
                    result.trace.push_back("Can not read file entry '" + name);
                    break;
                }
                if (outcome == CopyOutcome::Written)
                    result.images.push_back({route.target, route.imageKind, route.imageFile});
                continue;
            }
            if (IsLink(route.target) || !RealParentInside(base, route.target))
            {
                result.trace.push_back("Can not create file '" + name);
                break;
            }
            const CopyOutcome outcome = CopyEntryTo(zip, route.target);
            if (outcome == CopyOutcome::ReadFailed)
            {
                result.trace.push_back("Can not read file entry '" + name);
                break;
            }
            if (outcome == CopyOutcome::CreateFailed)
            {
                result.trace.push_back("Can not create file '" + name);
                break;
            }
            if (route.kind == EntryKind::ProfileDetails)
                result.profileDetailsStaged = true;
            if (route.kind == EntryKind::Style && name == styleName)
                styleStaged = true;
        }
    }
    if (!styleStaged)
        return result;
    wxXmlDocument document;
    if (!LoadXmlDocument(document, dirs.stagingDir + "/" + styleName) || !HasStyleRoot(document))
        return result;
    if (style)
        TakeOverXmlDocument(*style, document); // the toolkit's copy is quadratic
    result.ok = true;
    return result;
}

bool ProfileMenuInfo::HasVersion() const
{
    for (const auto& version : versions)
        if (!version.empty())
            return true;
    return false;
}

ProfileMenuInfo ReadProfileMenuInfo(const wxString& folder, const wxString& detailsPath)
{
    ProfileMenuInfo info;
    info.label = folder;
    wxXmlDocument document;
    {
        wxLogNull quiet;
        if (!wxFileName::FileExists(detailsPath) || !document.Load(detailsPath, "UTF-8"))
            return info;
    }
    if (!document.GetRoot() || document.GetRoot()->GetName() != "corvale")
        return info;
    for (wxXmlNode* child = document.GetRoot()->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == "configuration")
        {
            for (wxXmlNode* item = child->GetChildren(); item; item = item->GetNext())
                if (item->GetType() == wxXML_ELEMENT_NODE && item->GetName() == "title")
                    info.label = item->GetNodeContent();
        }
        else if (child->GetName() == "versions")
        {
            for (wxXmlNode* version = child->GetChildren(); version; version = version->GetNext())
            {
                if (version->GetType() != wxXML_ELEMENT_NODE || version->GetName() != "version")
                    continue;
                std::vector<std::pair<wxString, wxString>> children;
                for (wxXmlNode* item = version->GetChildren(); item; item = item->GetNext())
                    if (item->GetType() == wxXML_ELEMENT_NODE)
                        children.emplace_back(item->GetName(), item->GetNodeContent());
                info.versions.push_back(children);
            }
        }
    }
    return info;
}
}
