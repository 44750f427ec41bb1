// The theme document without a window: the version record, the staged
// files, the archive written on save, and the reading of an archive on
// open with every entry routed to, and confined within, its folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "app/imagehandlers.h"
#include "document/xmllimits.h"
#include "document/zipstage.h"

class wxXmlDocument;

namespace themedoc
{
// The profile version a document was made with: the four file and folder
// names that the version record carries.
struct VersionValues
{
    wxString htmlDemo;      // "html_demo"
    wxString directCopy;    // "direct_copy"
    wxString exportProfile; // "export_profile"
    wxString cssContent;    // "css_content"
};

// What the four keys take when no version record is read.
VersionValues DefaultVersionValues();

// The version record's exact text (LF line ends, none after the last line).
std::string VersionRecordText(const VersionValues& values);

// The values a version record gives. present: whether the document held a
// record at all; current: the values in force, kept for elements the
// record lacks. A record that does not load or has another root counts as
// none (defaults); a name that breaks the rule for outside names takes its
// default and is told in *refused (when given).
VersionValues ResolveVersionRecord(bool present, const std::string& recordBytes,
                                   const VersionValues& current, wxString* refused = nullptr);

// Whether path lies inside folder (or is folder itself), compared component
// by component after resolving "." and "..", never by text prefix.
bool IsInsideFolder(const wxString& folder, const wxString& path);

// The text entries' form: each line (ended by LF, CR LF or CR) followed by
// one LF, with one empty line more when the content ends with a line end.
std::string TextEntryBytes(const std::string& content);

// ---- Saving ---------------------------------------------------------------

// path with ".qvt" added when its file name has no extension; unchanged
// otherwise (a name ending in "." counts as having one).
wxString WithDocumentExtension(const wxString& path);

// One entry of the archive to write, read from a file or held in memory.
struct ArchiveSource
{
    ArchiveSource() = default;
    ArchiveSource(const wxString& entry, const wxString& file, bool isText)
        : name(entry), path(file), text(isText)
    {
    }

    wxString name;   // entry name
    wxString path;   // file whose content the entry takes, unless inMemory
    bool text = false; // copied through TextEntryBytes, else byte for byte
    bool inMemory = false;
    std::string content; // the entry's content when inMemory
};

// Folders a theme document is written from and read into.
struct ThemeDirs
{
    wxString localDir;   // the local directory, no trailing separator
    wxString stagingDir; // localDir + "/temp/save"
    wxString profileDir; // localDir + "/profiles/" + profile folder
};
ThemeDirs MakeThemeDirs(const wxString& localDir, const wxString& profileFolder);

// Writes the version record and the two XML documents into the staging
// folder. False (with a reason) when any of them cannot be written.
bool StageThemeFiles(const ThemeDirs& dirs, const VersionValues& values,
                     const wxXmlDocument& styleDocument, const wxXmlDocument& profileDocument,
                     wxString* error);

// The entries of a theme document, in archive order: the style entry, the
// profile details, the version record, then an image entry for each of the
// three background image values that names an existing file.
std::vector<ArchiveSource> ThemeArchiveSources(const ThemeDirs& dirs, const wxString& cssContent,
                                               const std::vector<wxString>& imageValues);

// The same entries with the version record, the style document and the
// profile details made in memory: a save stages nothing on disk, so a full
// or read-only local directory cannot make it fail. False (with a reason)
// when the style document's name leads outside, or a document is missing.
bool ThemeArchiveSourcesInMemory(const ThemeDirs& dirs, const VersionValues& values,
                                 const wxXmlDocument& styleDocument,
                                 const wxXmlDocument& profileDocument,
                                 const std::vector<wxString>& imageValues,
                                 std::vector<ArchiveSource>* sources, wxString* error);

// Writes the archive into a temporary file beside target as it is built,
// entry by entry and piece by piece (memory holds no whole archive), within
// the caps a theme document must keep (so whatever is saved opens again;
// a file source's size is judged before it is read, and what is read is
// counted as well), then flushes it and renames it over target: a failure
// leaves any earlier file whole and removes the temporary file. Nothing
// else in target's folder is touched, whatever its name. onEntry is told
// the index of each entry as it begins. False (with the reason: what
// failed and the system's word for why) when anything fails.
bool WriteThemeArchive(const wxString& target, const std::vector<ArchiveSource>& sources,
                       const std::function<void(size_t)>& onEntry, wxString* error);

// ---- Opening --------------------------------------------------------------

enum class EntryKind
{
    Image,          // a background image, into its kind folder
    ProfileDetails, // "profile_details.xml", into the staging folder
    VersionRecord,  // "version.xml", into the staging folder
    Style,          // the working style document, into the staging folder
    ProfileFile,    // any other name: the profile folder's, which the open refuses
    Refused         // a name that breaks the rule for outside names, or a bad image name
};

struct EntryRoute
{
    EntryKind kind = EntryKind::Refused;
    wxString target;    // where the entry is written
    wxString folder;    // the folder the target must resolve inside
    wxString imageKind; // background kind of an image entry
    wxString imageFile; // file name of an image entry
};

// Where an entry goes, by its name as the archive stores it (the zip reader
// drops a leading "/"; the name here keeps it); styleNames are the names
// under which the style entry is staged. Where the target resolves is
// checked by the open, against the route's folder.
EntryRoute RouteEntry(const wxString& name, const ThemeDirs& dirs,
                      const std::vector<wxString>& styleNames);

// An image that an open wrote into its kind folder.
struct RestoredImage
{
    wxString path;
    wxString kind;
    wxString file;
};

// The gallery thumbnail of a restored image of the kinds that a gallery
// shows ("uploaded", "header", "footer").
struct ThumbnailPlan
{
    wxString thumbnail; // path passed to the thumbnail maker
    wxString shown;     // path of the thumbnail as written (".gif" -> ".jpg")
    int gallery = 0;    // gallery identifier
    int panel = 0;      // 0 whole page, 1 header, 2 footer
};
bool ThumbnailForRestoredImage(const wxString& localDir, const RestoredImage& image,
                               ThumbnailPlan* plan);

// Caps on a theme document. Whatever the editor lets a user reach must
// save and open again, so a document holds the three background pictures
// (whole page, header, footer), each as large as the picture reader takes
// a file (an upload is refused above that), and its three text entries,
// each as large as the open's reader of that entry takes it. Each cap is
// on the entry as written: a text entry ends with one line feed more than
// the document it came from.
constexpr uint64_t kMaxImageEntryBytes = kMaxImageFileBytes;
constexpr uint64_t kMaxStyleEntryBytes = xmllimits::kMaxStyleXmlBytes;
constexpr uint64_t kMaxDetailsEntryBytes = xmllimits::kMaxXmlBytes;
// A real version record is a few hundred bytes.
constexpr uint64_t kMaxVersionEntryBytes = 1 << 20;

// The highest number a document's picture takes in its name ("x-2.png",
// "x-3.png"...) when files of its kind folder hold its name and other
// bytes.
constexpr int kMaxImageNameNumber = 100;

// Caps a theme document must keep (entries, bytes per entry, bytes): an
// entry as large as the largest cap above, and all of them together.
const zipstage::Limits& ThemeLimits();

// The result of reading a theme document into the folders.
struct OpenResult
{
    // False: the document was refused (no zip, nothing or no style entry in
    // it, a refused name, a passed cap, content that does not parse); error
    // says why, and nothing on disk nor of the open document has changed.
    bool ok = false;
    wxString error;
    VersionValues values;        // the version record's values, resolved
    bool profileDetailsStaged = false;
    std::vector<RestoredImage> images; // images written by this open
    std::vector<wxString> trace;       // trace lines for the debug log
};

// Reads the archive at path, all or nothing: every entry goes into a fresh
// folder first and is judged by its stored name; the version record, the
// style entry (root "css") and the profile details (root "corvale") must
// parse; no entry may go into the profile folder (what lies there ships
// with the profile); the records' names (the version record's four, the
// details' profile folder and demo pages) must be ones the profile ships,
// by its own details, and resolve to existing files and folders of it; a
// version record's name that nothing in the profile folder stands at any
// more (a version the profile no longer ships) takes its default first.
// Only then are the files moved into place (images already present are
// kept) and the style document put in *style. current: the version values
// in force.
// progress(done, total), when given, is told as the entries are read.
OpenResult OpenThemeArchive(const wxString& path, const ThemeDirs& dirs,
                            const VersionValues& current, wxXmlDocument* style,
                            const std::function<void(size_t, size_t)>& progress = {});

// ---- New menu -------------------------------------------------------------

// What the New menu takes from one profile folder's details.
struct ProfileMenuInfo
{
    wxString label; // the folder name, or the profile's title
    // Each version's children in document order, as (element name, text).
    std::vector<std::vector<std::pair<wxString, wxString>>> versions;
    bool HasVersion() const;
};
ProfileMenuInfo ReadProfileMenuInfo(const wxString& folder, const wxString& detailsPath);
}
