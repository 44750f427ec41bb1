#include "document/themedocument.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/xml/xml.h>

#include "app/identifiers.h"
#include "document/boundedfile.h"
#include "document/pathrules.h"
#include "document/zipstage.h"
#include "document/zipwriter.h"
#include "document/profiles.h"
#include "document/xmllimits.h"
#include "document/styledocument.h"
#include "document/stylevalues.h"
#include "styling/background/backgroundrules.h"

namespace themedoc
{
namespace
{
using pathrules::FsName;
using pathrules::SplitSlash;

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

// Where a document's picture goes in its kind folder.
struct ImagePlace
{
    wxString file;        // the name it is written under, or found under
    bool present = false; // a file of that name holds its bytes already
};

// A picture of the document meets what the kind folder holds. Under its own
// name when nothing is there, or a file there holds its bytes (the same
// document opened again). Otherwise under the first of its numbered names
// (NumberedImageName) that is free, unless a file of such a name holds its
// bytes (a document opened again after such a meeting). The file found
// under a name is the user's and is never replaced: a folder, a pipe, a
// link or another picture there only moves the document's picture on to
// the next name. placed: the pictures this open writes, by target. Empty
// when a place was found, else why not.
wxString PlaceImage(const ThemeDirs& dirs, const EntryRoute& route, const wxString& staged,
                    const std::map<wxString, wxString>& placed, ImagePlace* place)
{
    auto thumbnailFits = [&](const wxString& file) {
        return zipstage::RefuseOverlongTarget(
                   dirs.localDir + "/temp/" + background::ThumbnailFileName(route.imageKind, file))
            .empty();
    };
    // A numbered name is as usable as the document's own: written into the
    // stylesheet and read back, and given a thumbnail when the own one
    // would be.
    const bool ownThumbnailFits = thumbnailFits(route.imageFile);
    auto fits = [&](const wxString& file) {
        return background::IsBackgroundFileName(file) &&
               stylevalues::IsWrittenImageValue("/common/backgrounds/" + route.imageKind + "/" +
                                                file) &&
               zipstage::RefuseOverlongTarget(route.folder + "/" + file).empty() &&
               (!ownThumbnailFits || thumbnailFits(file));
    };
    for (int number = 1; number <= kMaxImageNameNumber; ++number)
    {
        const wxString file = number == 1 ? route.imageFile
                                          : background::NumberedImageName(route.imageFile,
                                                                          number, fits);
        if (file.empty())
            break;
        const wxString target = route.folder + "/" + file;
        if (const auto planned = placed.find(target); planned != placed.end())
        {
            if (SameFileBytes(staged, planned->second))
            {
                *place = {file, true};
                return wxString();
            }
            continue;
        }
        // Nothing there (or a name the checks after this refuse).
        struct stat st;
        if (lstat(FsName(target).c_str(), &st) != 0)
        {
            *place = {file, false};
            return wxString();
        }
        // A link is followed only to a file of the local directory.
        if (pathrules::ResolvesInside(dirs.localDir, target) && SameFileBytes(staged, target))
        {
            *place = {file, true};
            return wxString();
        }
    }
    return wxString::Format(_("The picture \"%s\" cannot be kept beside the files of that name "
                              "in its folder: no free name is left."),
                            zipstage::Printable(route.imageFile));
}

// Binds the style document to the names its pictures were written under:
// each setting that names a renamed picture, and each url of it.
void RebindImages(wxXmlDocument& document, const std::map<wxString, wxString>& renamed)
{
    if (renamed.empty())
        return;
    ForEachStyleSelector(document, [&](wxXmlNode*, size_t, size_t, const wxString&,
                                       wxXmlNode* selector) {
        ForEachStyleProperty(selector, [&](wxXmlNode* property) {
            for (wxXmlAttribute* attribute = property->GetAttributes(); attribute;
                 attribute = attribute->GetNext())
                if (attribute->GetName() == "variable_value")
                    if (const auto to = renamed.find(attribute->GetValue()); to != renamed.end())
                        attribute->SetValue(to->second);
            wxString value;
            if (background::ImageValueFromCss(ElementText(property), &value))
                if (const auto to = renamed.find(value); to != renamed.end())
                    SetElementText(property, background::CssImageUrl(to->second));
        });
    });
}

bool ReadWholeFile(const wxString& path, std::string* bytes, size_t limit = SIZE_MAX)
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
        if (bytes->size() > limit)
            return false;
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

const zipstage::Limits kThemeLimits{
    1000, // entries
    std::max({kMaxImageEntryBytes, kMaxStyleEntryBytes, kMaxDetailsEntryBytes,
              kMaxVersionEntryBytes}), // unpacked bytes of one entry
    3 * kMaxImageEntryBytes + kMaxStyleEntryBytes + kMaxDetailsEntryBytes +
        kMaxVersionEntryBytes, // unpacked bytes of the whole document
};

// The cap of one entry of a save, by its kind.
uint64_t EntryCap(const ArchiveSource& source)
{
    if (!source.text)
        return kMaxImageEntryBytes;
    if (source.name == "version.xml")
        return kMaxVersionEntryBytes;
    if (source.name == "profile_details.xml")
        return kMaxDetailsEntryBytes;
    return kMaxStyleEntryBytes;
}

// The text entries' form, made piece by piece: each CR, LF or CR LF becomes
// one LF, and one LF ends the whole.
class TextEntryForm
{
public:
    void Add(const char* data, size_t size, std::string* out)
    {
        out->clear();
        out->reserve(size);
        for (size_t i = 0; i < size; ++i)
        {
            const char c = data[i];
            if (c == '\n' && m_afterCr)
            {
                m_afterCr = false;
                continue;
            }
            m_afterCr = c == '\r';
            out->push_back(c == '\r' ? '\n' : c);
        }
    }
    // The last line without a line end still gets one; a file ending with
    // a line end gives one empty line more.
    static const char* End() { return "\n"; }

private:
    bool m_afterCr = false;
};

bool Exists(const wxString& path)
{
    struct stat st;
    return lstat(FsName(path).c_str(), &st) == 0;
}

// A record made with a version the profile no longer ships (an update
// dropped or renamed it) names what is not there any more: such a value
// takes its default. A name that something stands at keeps its value, for
// the shipped check to judge: what the profile does not declare may be a
// file a document planted when documents could still write there.
void TakeDefaultsForVanishedNames(const wxString& profileDir, VersionValues* values,
                                  std::vector<wxString>* trace)
{
    const VersionValues defaults = DefaultVersionValues();
    struct Key
    {
        const char* element;
        wxString& name;
        const wxString& fallback;
    };
    const Key keys[] = {
        {"demo_dir", values->htmlDemo, defaults.htmlDemo},
        {"export_dir", values->directCopy, defaults.directCopy},
        {"export_profile", values->exportProfile, defaults.exportProfile},
        {"css_content", values->cssContent, defaults.cssContent},
    };
    for (const Key& key : keys)
    {
        if (key.name.empty() || Exists(profileDir + "/" + key.name))
            continue;
        trace->push_back(wxString::Format("Version record: %s \"%s\" is not in the profile, "
                                          "\"%s\" taken",
                                          key.element, zipstage::Printable(key.name),
                                          key.fallback));
        key.name = key.fallback;
    }
}

bool LoadStagedXml(const wxString& path, const char* root, wxXmlDocument* document)
{
    // The limits check also refuses document type declarations, so no
    // entity can expand.
    wxLogNull quiet;
    const bool style = std::string(root) == "css";
    return xmllimits::Loaded(xmllimits::LoadLimitedXmlFile(
               *document, path, "UTF-8", 0, nullptr,
               style ? xmllimits::kStyleXml : xmllimits::kGeneralXml)) &&
           document->GetRoot() && document->GetRoot()->GetName() == root;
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

bool IsInsideFolder(const wxString& folder, const wxString& path)
{
    return pathrules::IsInsideFolder(folder, path);
}

wxString WithDocumentExtension(const wxString& path)
{
    const wxFileName file(path);
    if (!file.HasName() || file.HasExt())
        return path;
    return path + ".qvt";
}

std::string TextEntryBytes(const std::string& content)
{
    std::string out;
    TextEntryForm().Add(content.data(), content.size(), &out);
    return out + TextEntryForm::End();
}

VersionValues ResolveVersionRecord(bool present, const std::string& recordBytes,
                                   const VersionValues& current, wxString* refused)
{
    const VersionValues defaults = DefaultVersionValues();
    if (!present)
        return defaults;
    wxXmlDocument document;
    {
        wxLogNull quiet;
        if (!xmllimits::Loaded(
                xmllimits::LoadLimitedXml(document, recordBytes.data(), recordBytes.size())) ||
            !document.GetRoot() ||
            document.GetRoot()->GetName() != "version")
            return defaults;
    }
    VersionValues values = current;
    // Each name stays inside the folder it is joined to (links are judged
    // with the folder, when the open checks the version's names); the style
    // document's name must name a file below it. A name that would lead
    // outside is refused and takes its default.
    auto take = [refused](const wxString& element, const wxString& text, bool file,
                          const wxString& fallback) {
        const bool ok = file ? RefuseStyleDocumentName(text).empty()
                             : pathrules::RefuseClimbingName(text).empty();
        if (ok)
            return text;
        if (refused && refused->empty())
            *refused = wxString::Format(_("The version record's %s \"%s\" is refused."),
                                        element, zipstage::Printable(text));
        return fallback;
    };
    for (wxXmlNode* child = document.GetRoot()->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString name = child->GetName();
        const wxString text = child->GetNodeContent();
        if (name == "demo_dir")
            values.htmlDemo = take(name, text, false, defaults.htmlDemo);
        else if (name == "export_dir")
            values.directCopy = take(name, text, false, defaults.directCopy);
        else if (name == "export_profile")
            values.exportProfile = take(name, text, false, defaults.exportProfile);
        else if (name == "css_content")
            values.cssContent = take(name, text, true, defaults.cssContent);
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
    // The open's rule: a document is only saved under a name it can be
    // opened again by.
    const wxString refused = RefuseStyleDocumentName(values.cssContent);
    if (!refused.empty())
    {
        *error = "the style document's name \"" + values.cssContent + "\" is refused: " + refused;
        return false;
    }
    // A nested style document name gets its folders in the staging folder.
    const wxString styleName = pathrules::NormalisedRelativeName(values.cssContent);
    if (!pathrules::MakeFoldersInside(dirs.stagingDir,
                                      wxFileName(dirs.stagingDir + "/" + styleName).GetPath()))
    {
        *error = "cannot make the folders of " + dirs.stagingDir + "/" + styleName;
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
        !SaveXmlDocument(styleDocument, dirs.stagingDir + "/" + styleName))
    {
        *error = "cannot write " + dirs.stagingDir + "/" + styleName;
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
    // Named as the zip layer would store it, and as it was staged.
    const wxString styleName = pathrules::NormalisedRelativeName(cssContent);
    sources.push_back({styleName, dirs.stagingDir + "/" + styleName, true});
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

bool ThemeArchiveSourcesInMemory(const ThemeDirs& dirs, const VersionValues& values,
                                 const wxXmlDocument& styleDocument,
                                 const wxXmlDocument& profileDocument,
                                 const std::vector<wxString>& imageValues,
                                 std::vector<ArchiveSource>* sources, wxString* error)
{
    const wxString styleName = pathrules::NormalisedRelativeName(values.cssContent);
    if (!pathrules::RefuseClimbingName(values.cssContent).empty() || styleName.empty())
    {
        *error = wxString::Format(_("the style document's name leads outside its folder: %s"),
                                  values.cssContent);
        return false;
    }
    *sources = ThemeArchiveSources(dirs, values.cssContent, imageValues);
    // The first three are the style entry, the profile details and the
    // version record, in the form staging would have written them.
    const wxXmlDocument* documents[2] = {&styleDocument, &profileDocument};
    for (size_t i = 0; i < 3; ++i)
    {
        ArchiveSource& source = (*sources)[i];
        source.inMemory = true;
        source.path.clear();
        if (i == 2)
            source.content = VersionRecordText(values);
        else if (!documents[i]->IsOk() || !XmlDocumentBytes(*documents[i], &source.content))
        {
            *error = wxString::Format(_("the document \"%s\" cannot be written out"),
                                      source.name);
            return false;
        }
    }
    return true;
}

namespace
{
// One entry of a save written into the archive piece by piece, within its
// own cap and the document's.
class EntryStream
{
public:
    EntryStream(StreamedZip& zip, const ArchiveSource& source, uint64_t* total, wxString* error)
        : m_zip(zip), m_source(source), m_cap(EntryCap(source)), m_total(total), m_error(error)
    {
    }

    bool Put(const char* data, size_t size)
    {
        if (m_source.text)
        {
            m_form.Add(data, size, &m_piece);
            return PutBytes(m_piece.data(), m_piece.size());
        }
        return PutBytes(data, size);
    }

    bool End() { return !m_source.text || PutBytes(TextEntryForm::End(), 1); }

    // A size told before reading: refused when it alone passes a cap.
    bool Fits(uint64_t size)
    {
        if (size > m_cap)
            return Fail(wxString::Format(_("%s is larger than a theme document may hold"),
                                         m_source.inMemory ? m_source.name : m_source.path));
        if (*m_total + size > kThemeLimits.maxTotalBytes)
            return Fail(_("the document would be larger than a theme document may hold"));
        return true;
    }

private:
    bool PutBytes(const char* data, size_t size)
    {
        m_written += size;
        *m_total += size;
        // What is read is counted too: a file that grows while it is read
        // passes no cap.
        if (m_written > m_cap || *m_total > kThemeLimits.maxTotalBytes)
            return Fail(_("the document would be larger than a theme document may hold"));
        if (!m_zip.Write(data, size))
            return Fail(m_zip.Error());
        return true;
    }

    bool Fail(const wxString& why)
    {
        *m_error = why;
        return false;
    }

    StreamedZip& m_zip;
    const ArchiveSource& m_source;
    uint64_t m_cap;
    uint64_t* m_total;
    wxString* m_error;
    uint64_t m_written = 0;
    TextEntryForm m_form;
    std::string m_piece;
};

// The content of a source read from its file, opened without waiting (a
// pipe in its place would hold the save for ever) and only when it is a
// regular file; its size is judged before a byte is read.
bool StreamFileSource(const ArchiveSource& source, EntryStream& entry, wxString* error)
{
    errno = 0;
    unsigned long long size = 0;
    const int fd = OpenRegularFile(source.path, true, &size);
    if (fd < 0)
    {
        *error = wxString::Format(_("cannot read %s: %s"), source.path,
                                  strerror(errno ? errno : EIO));
        return false;
    }
    bool ok = entry.Fits(size);
    char buffer[65536];
    while (ok)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            *error = wxString::Format(_("cannot read %s: %s"), source.path, strerror(errno));
            ok = false;
        }
        else if (n == 0)
            break;
        else
            ok = entry.Put(buffer, size_t(n));
    }
    close(fd);
    return ok;
}
}

bool WriteThemeArchive(const wxString& target, const std::vector<ArchiveSource>& sources,
                       const std::function<void(size_t)>& onEntry, wxString* error)
{
    if (sources.size() > kThemeLimits.maxEntries)
    {
        *error = wxString::Format(_("the document would hold more than %zu entries"),
                                  kThemeLimits.maxEntries);
        return false;
    }
    // Names are stored as UTF-8, so that an image named "été.png" reads
    // back the same whatever the system's encoding. The document's own caps
    // are on its entries; the file itself has none of its own.
    StreamedZip zip(target, UINT64_MAX, wxConvUTF8);
    if (!zip.IsOk())
    {
        *error = zip.Error();
        return false;
    }
    uint64_t total = 0;
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const ArchiveSource& source = sources[i];
        if (!zip.BeginEntry(source.name))
        {
            *error = zip.Error();
            return false;
        }
        if (onEntry)
            onEntry(i);
        EntryStream entry(zip, source, &total, error);
        bool ok;
        if (source.inMemory)
        {
            // Passed on in pieces: a text entry's form is never a second
            // copy of a whole document.
            const size_t kPiece = 65536;
            ok = entry.Fits(source.content.size());
            for (size_t at = 0; ok && at < source.content.size(); at += kPiece)
                ok = entry.Put(source.content.data() + at,
                               std::min(kPiece, source.content.size() - at));
        }
        else
            ok = StreamFileSource(source, entry, error);
        if (!ok || !entry.End())
            return false; // the temporary file goes with the archive
    }
    return zip.Commit(error);
}

EntryRoute RouteEntry(const wxString& name, const ThemeDirs& dirs,
                      const std::vector<wxString>& styleNames)
{
    EntryRoute route;
    if (!pathrules::IsSafeRelativeName(name))
        return route;

    wxString folder;
    if (name == "profile_details.xml" || name == "version.xml")
    {
        route.kind = name == "version.xml" ? EntryKind::VersionRecord : EntryKind::ProfileDetails;
        route.target = dirs.stagingDir + "/" + name;
        folder = dirs.stagingDir;
    }
    else if (std::find(styleNames.begin(), styleNames.end(), name) != styleNames.end())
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
        route.kind = EntryKind::ProfileFile;
        route.target = dirs.profileDir + "/" + name;
        folder = dirs.profileDir;
    }
    route.folder = folder;
    return route;
}

bool ThumbnailForRestoredImage(const wxString& localDir, const RestoredImage& image,
                               ThumbnailPlan* plan)
{
    // The image is restored all the same; a name no picture may have
    // stays out of the gallery.
    if (!background::IsBackgroundFileName(image.file))
        return false;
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
    // As for an upload: only the file name's ".gif" becomes ".jpg".
    plan->shown = background::WrittenThumbnailPath(plan->thumbnail,
                                                   background::ExtensionOf(image.file));
    return true;
}

const zipstage::Limits& ThemeLimits() { return kThemeLimits; }

OpenResult OpenThemeArchive(const wxString& path, const ThemeDirs& dirs,
                            const VersionValues& current, wxXmlDocument* style,
                            const std::function<void(size_t, size_t)>& progress)
{
    OpenResult result;
    auto refuse = [&result](const wxString& why) {
        result.ok = false;
        result.error = why;
        result.images.clear();
        return result;
    };
    const wxString stage = zipstage::MakeStageFolder(dirs.localDir + "/temp", zipstage::kOpenStagePrefix);
    if (stage.empty())
        return refuse(_("Cannot make a folder to read the document into."));
    const zipstage::StageFolderGuard guard{stage};

    const zipstage::Result staged = zipstage::StageArchive(
        path, stage, kThemeLimits, [](const wxString&, bool) { return true; },
        pathrules::Durability::Flushed, progress);
    if (!staged.ok)
        return refuse(staged.error);
    for (const zipstage::Entry& entry : staged.entries)
        result.trace.push_back("File in archive: " + zipstage::Printable(entry.name));
    if (staged.entries.empty())
        return refuse(_("The document holds nothing."));

    // The version record decides the style entry's name.
    const zipstage::Entry* version = nullptr;
    for (const zipstage::Entry& entry : staged.entries)
        if (!entry.isDir && entry.name == "version.xml")
        {
            version = &entry;
            break;
        }
    std::string versionBytes;
    if (version && !ReadWholeFile(version->staged, &versionBytes, kMaxVersionEntryBytes))
        return refuse(_("The version record cannot be read."));
    wxString refusedValue;
    result.values = ResolveVersionRecord(version != nullptr, versionBytes, current, &refusedValue);
    if (refusedValue.empty())
    {
        const VersionValues& v = result.values;
        const wxString why = RefuseVersionNames(dirs.profileDir, v.htmlDemo, v.directCopy,
                                                v.exportProfile, v.cssContent);
        if (!why.empty())
            refusedValue = _("The version record is refused: ") + why;
    }
    if (!refusedValue.empty())
        return refuse(refusedValue);
    // The style entry's name as the archive stores it.
    const wxString styleName = pathrules::NormalisedRelativeName(result.values.cssContent);

    // The style entry is staged under the name the version record gives,
    // and, as before, under the name in force when the open began.
    std::vector<wxString> styleNames{styleName};
    const wxString currentStyle = pathrules::NormalisedRelativeName(current.cssContent);
    if (currentStyle != styleName && RefuseStyleDocumentName(current.cssContent).empty())
        styleNames.push_back(currentStyle);

    struct Move
    {
        wxString staged;
        EntryRoute route;
    };
    std::vector<Move> moves;
    std::set<wxString> seen;
    // Pictures written under another name than the document gives them,
    // by their background image values.
    std::map<wxString, wxString> renamed;
    std::map<wxString, wxString> placedImages; // target -> staged file
    const zipstage::Entry* styleEntry = nullptr;
    const zipstage::Entry* detailsEntry = nullptr;
    for (const zipstage::Entry& entry : staged.entries)
    {
        if (entry.isDir)
            continue;
        const wxString shown = zipstage::Printable(entry.name);
        EntryRoute route = RouteEntry(entry.name, dirs, styleNames);
        if (route.kind == EntryKind::Refused)
            return refuse(wxString::Format(_("The entry \"%s\" is refused: it names no place "
                                             "a theme document may write to."),
                                           shown));
        if (!seen.insert(entry.name).second)
        {
            // Two regions with one image give two entries of that image.
            if (route.kind == EntryKind::Image)
                continue;
            return refuse(wxString::Format(_("The entry \"%s\" appears twice."), shown));
        }
        if (route.kind == EntryKind::Style) // a nested name gets its staging folders
            pathrules::MakeFoldersInside(route.folder, wxFileName(route.target).GetPath());
        if (!wxDirExists(wxFileName(route.target).GetPath()))
            return refuse(wxString::Format(_("The folder for the entry \"%s\" does not exist."),
                                           shown));
        if (route.kind == EntryKind::Image)
        {
            // A kind folder that is a link may lead out of the local
            // directory: images are judged against the local directory
            // itself.
            if (!pathrules::ResolvesInside(dirs.localDir, route.folder))
                return refuse(wxString::Format(_("The entry \"%s\" leads outside its folder."),
                                               shown));
            ImagePlace place;
            if (const wxString why = PlaceImage(dirs, route, entry.staged, placedImages, &place);
                !why.empty())
                return refuse(why);
            if (place.file != route.imageFile)
            {
                const wxString value = "/common/backgrounds/" + route.imageKind + "/";
                renamed[value + route.imageFile] = value + place.file;
                result.trace.push_back("Picture kept beside the user's own as: " +
                                       zipstage::Printable(place.file));
                route.imageFile = place.file;
                route.target = route.folder + "/" + place.file;
            }
            if (place.present)
                continue; // its bytes are there already
            placedImages[route.target] = entry.staged;
        }
        if (!pathrules::ResolvesInside(route.folder, route.target) || route.target == route.folder)
            return refuse(wxString::Format(_("The entry \"%s\" leads outside its folder."),
                                           shown));
        if (route.kind == EntryKind::Image && !pathrules::ResolvesInside(dirs.localDir, route.target))
            return refuse(wxString::Format(_("The entry \"%s\" leads outside its folder."),
                                           shown));
        // A document writes its three text entries into the staging folder
        // and background images into their folders, nothing else: whatever
        // lies in a profile folder is what ships with it, so no record can
        // name a page, template or export profile a document put there.
        if (route.kind == EntryKind::ProfileFile)
            return refuse(wxString::Format(
                _("The entry \"%s\" is refused: a theme document may not add to what ships "
                  "with the profile."),
                shown));
        if (pathrules::IsLink(route.target) || wxDirExists(route.target))
            return refuse(wxString::Format(_("The entry \"%s\" would replace a link or a folder."),
                                           shown));
        const wxString overlong = zipstage::RefuseOverlongTarget(route.target);
        if (!overlong.empty())
            return refuse(wxString::Format(_("The entry \"%s\" is refused: %s."), shown, overlong));
        if (route.kind == EntryKind::Style && entry.name == styleName)
            styleEntry = &entry;
        if (route.kind == EntryKind::ProfileDetails)
            detailsEntry = &entry;
        moves.push_back({entry.staged, route});
    }

    // The content is checked before anything is put in place.
    if (!styleEntry)
        return refuse(wxString::Format(_("The document holds no style entry \"%s\"."),
                                       zipstage::Printable(styleName)));
    wxXmlDocument document;
    if (!LoadStagedXml(styleEntry->staged, "css", &document))
        return refuse(_("The style entry is not a style document."));
    if (const wxString why = stylevalues::RefuseStyleValues(document); !why.empty())
        return refuse(why);
    RebindImages(document, renamed);
    // The profile the document lands on: the one in force, or the one its
    // details move to.
    wxString profileDir = dirs.profileDir;
    std::vector<std::pair<wxString, wxString>> configuration;
    if (detailsEntry)
    {
        wxXmlDocument details;
        if (!LoadStagedXml(detailsEntry->staged, "corvale", &details))
            return refuse(_("The profile details of the document are not readable."));
        result.profileDetailsStaged = true;
        configuration = ProfileConfigurationValues(details);
        wxString folder;
        for (const auto& [key, value] : configuration)
            if (key == "profile_folder")
                folder = value;
        if (!folder.empty())
        {
            profileDir = dirs.localDir + "/profiles/" + folder;
            wxXmlDocument own;
            if (!wxDirExists(profileDir) ||
                !pathrules::ResolvesInside(dirs.localDir + "/profiles", profileDir) ||
                LoadProfileDetails(own, profileDir + "/profile_details.xml") !=
                    ProfileDetailsLoad::Loaded)
                return refuse(wxString::Format(
                    _("The document's profile \"%s\" is not installed."), folder));
        }
    }
    // Every page, template, export profile and folder the records name is
    // one the profile ships: read from its own details, never from the
    // document's.
    const ShippedProfile shipped = ReadShippedProfile(profileDir);
    {
        TakeDefaultsForVanishedNames(profileDir, &result.values, &result.trace);
        const VersionValues& v = result.values;
        const wxString why = RefuseUnshippedVersion(shipped, profileDir, v.htmlDemo, v.directCopy,
                                                    v.exportProfile, v.cssContent);
        if (!why.empty())
            return refuse(_("The version record is refused: ") + why);
    }
    for (const auto& [key, value] : configuration)
    {
        if (!key.StartsWith("demo_") || value.empty())
            continue;
        const wxString why = RefuseUnshippedDemoPage(shipped, profileDir, value);
        if (!why.empty())
            return refuse(wxString::Format(_("The demo page %s \"%s\" is refused: %s"), key,
                                           zipstage::Printable(value), why));
    }

    // All or nothing: a move that fails puts back the ones made before it.
    // A picture never replaces a file that came meanwhile.
    std::vector<zipstage::PlannedMove> planned;
    for (const Move& move : moves)
        planned.push_back({move.staged, move.route.target, move.route.kind != EntryKind::Image});
    wxString why, failed;
    if (!zipstage::MoveAllIntoPlace(planned, stage, &why, &failed))
    {
        result.trace.push_back("Can not create file '" + failed);
        return refuse(why);
    }
    for (const Move& move : moves)
        if (move.route.kind == EntryKind::Image)
            result.images.push_back(
                {move.route.target, move.route.imageKind, move.route.imageFile});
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
        if (!wxFileName::FileExists(detailsPath) ||
            !xmllimits::Loaded(xmllimits::LoadLimitedXmlFile(document, detailsPath)))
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
