// The theme package without a window: reading the export profile, naming
// the archive's entries (kept inside the package), copying files and folder
// trees out of the profile (kept inside the local directory), and writing
// the archive beside its target before it replaces it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "app/imagehandlers.h"

class wxXmlNode;

namespace themeexport
{
// The values that the export profile's instructions set; they live for the
// whole export and each element read overwrites only its own value.
struct ExportValues
{
    wxString cssFileName;
    wxString cssOutputDirectory;
    wxString cssImageDirectory;
    wxString cssImageRelative = "../images/";
    wxString screenshotPath;
    wxString screenshotWidth;
    wxString screenshotHeight;
    wxString origin;
    wxString destination;
    wxString removePath;
};

// Every "%theme_name%" of text replaced by code.
wxString ReplaceThemeName(const wxString& text, const wxString& code);

// The content of the element's first text or CDATA child, as it stands;
// empty when it has none.
wxString ElementText(const wxXmlNode* element);

// Reads the children of a `file_location` element, and of a `location`
// element of `file_copy`, into values.
void ReadFileLocation(const wxXmlNode* element, ExportValues& values, const wxString& code);
void ReadLocation(const wxXmlNode* location, ExportValues& values, const wxString& code);

// The decimal integer at the start of text (leading blanks and a sign
// allowed, anything after the digits ignored). False when there is none.
bool LeadingLong(const wxString& text, long* value);

// The largest screenshot side an export profile may ask for; the picture
// is made in memory at that size.
constexpr long kMaxScreenshotSide = 4096;

// The side a screenshot width or height text asks for: the number at its
// start (see LeadingLong) when it lies in 1..kMaxScreenshotSide. False for
// anything else (no number, one too large to read, one out of the range):
// no picture of that size is made, and the package is made without it.
bool ScreenshotSide(const wxString& text, long* side);

// An archive entry name in the form it is written: empty and "." components
// dropped, components joined by "/", and a trailing "/" for a folder. False
// for a name that leaves nothing, or has a ".." component, a backslash or
// a NUL, so no entry can reach outside the folder it is unpacked into.
bool ConfineEntryName(const wxString& name, bool folder, wxString* entry);

// folder + "/" + name, or name alone when folder is empty.
wxString JoinEntry(const wxString& folder, const wxString& name);

// Whether path lies inside folder, compared component by component after
// resolving "." and ".." (never by text prefix), and, for the parts that
// exist, with symbolic links resolved.
bool IsInside(const wxString& folder, const wxString& path);

// Every file below folder, dot files included: within a folder the files of
// each subfolder first (depth first, in listing order), then its own files
// in listing order. Links to folders are not followed.
std::vector<wxString> CollectFolderFiles(const wxString& folder);

// The entry name of one file of a folder copy: destination, the file's
// folder relative to the direct-copy folder base (relative to the profile
// folder when it lies outside base) with the first "removePath/" cut out,
// and the file name. Not yet confined.
wxString FolderCopyEntryName(const wxString& destination, const wxString& removePath,
                             const wxString& base, const wxString& profileDir,
                             const wxString& filePath);

// A text copy: decoded as UTF-8 (a byte-order mark selects UTF-8, -16 or
// -32 and is dropped; bytes from the first one that is not valid UTF-8 on
// are read as Latin-1), every occurrence of replace in each line replaced by
// code (nothing when replace is empty), each line followed by one LF, UTF-8.
std::string ExportTextBytes(const std::string& raw, const wxString& replace,
                            const wxString& code);

// The pictures of a package. A package takes a picture into its image
// folder when the picture reader decodes it within its caps; the
// package's stylesheet names an image only then, so it never points at a
// picture the package left out. Each picture is decoded once per export
// (the export is one road of decoding, see DecodeBudget): a file judged
// before on the road, or the copy made of it, is taken on that verdict.
// Past the road's budget a picture is judged by its header alone (a
// known format, a size within the caps, every chunk or marker within the
// file), so the package still holds every picture its stylesheet names.
//
// PackageTakesImage judges the bytes read from file (see ReadImageFile).
// CopyPackageImage reads the picture at source once and, when the package
// takes it, writes those very bytes to target.
bool PackageTakesImage(const std::string& bytes, const FileIdentity& file);
bool CopyPackageImage(const wxString& source, const wxString& target);

// The largest package an export builds. Each file's size, as the file
// system tells it before a byte is read, must fit in the room the package
// has left, and so must what is read of it.
constexpr uint64_t kMaxPackageBytes = 256ull << 20;

// A zip archive written into a temporary file beside its target as it is
// built (made at Open, so an unwritable target fails early), flushed and
// renamed over the target only by Commit; dropped without a trace when it
// is not committed. Nothing else in the target's folder is touched.
// Entries are deflated at the default level, their names confined by
// ConfineEntryName; the archive never passes maxBytes.
class ArchiveWriter
{
public:
    explicit ArchiveWriter(uint64_t maxBytes = kMaxPackageBytes);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    bool Open(const wxString& target);
    bool AddFolder(const wxString& name);
    bool AddFile(const wxString& name, const std::string& bytes);
    // The file at path, opened without waiting and only when it is a
    // regular file (a pipe or a device is refused at once), streamed into
    // the archive piece by piece.
    bool AddFileFrom(const wxString& name, const wxString& path);
    // The same from fd, a regular file said to hold size bytes; source
    // names it in messages. The cap is judged on size before reading and
    // held on what is read, so a file that has grown since is cut off at
    // the cap, not read whole.
    bool AddOpenFile(const wxString& name, int fd, uint64_t size, const wxString& source);
    bool Commit();
    // Why the last call failed.
    const wxString& Error() const { return m_error; }
    bool IsOpen() const;
    uint64_t Cap() const;
    // Bytes the archive may still grow by.
    uint64_t Room() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    wxString m_error;

    bool Begin(const wxString& name, uint64_t size, const wxString& source, wxString* entry);
    bool Fail(const wxString& why);
    bool ZipFailed();
};

// Where an export reads from.
struct ExportPaths
{
    wxString localDir;      // no trailing separator
    wxString profileFolder; // configuration value "profile_folder"
    wxString directCopy;    // configuration value "direct_copy"
    wxString exportProfile; // configuration value "export_profile"

    wxString ProfileDir() const { return localDir + "/profiles/" + profileFolder + "/"; }
    wxString DirectCopyDir() const { return ProfileDir() + directCopy + "/"; }
    wxString StagingDir() const { return localDir + "/temp/export/"; }
    wxString ImageDir() const { return localDir + "/temp/export/images/"; }
    wxString ScreenshotFile() const { return localDir + "/profiles/screenshot.png"; }
};

// What an export asks of the program around it.
struct ExportHooks
{
    std::function<void(int)> progress;                 // gauge 0..100
    std::function<void(const wxString&)> message;      // the "Message" box, translated text
    std::function<void(const wxString&)> trace;        // debug log
    // Writes the package's stylesheet (output file, image folder, prefix).
    std::function<void(const wxString&, const wxString&, const wxString&)> generateStylesheet;
    std::function<void(long, long)> screenshot;        // writes ScreenshotFile()
    // The copies of `file_copy` (origin, destination, replace or remove
    // path, ...); CopyFileEntry and CopyFolderEntries when not set.
    std::function<bool(const wxString&, const wxString&, const wxString&, const wxString&,
                       ArchiveWriter&, wxString*)>
        copyFile;   // origin, destination, replace, code
    std::function<bool(const wxString&, const wxString&, const wxString&, const wxString&,
                       ArchiveWriter&, wxString*)>
        copyFolder; // origin, destination, remove path, base
};

// One file copy and one folder copy into the archive. origin is relative to
// profileDir, base is the direct-copy folder. False (with the reason in
// *error) when a name leads outside the local directory or the package, a
// source cannot be read, a file of a copied folder is no regular file, or a
// file would pass the package cap; a missing origin (or one that is no
// regular file) is no failure and adds nothing.
bool CopyFileEntry(const wxString& localDir, const wxString& profileDir, const wxString& origin,
                   const wxString& destination, const wxString& replace, const wxString& code,
                   ArchiveWriter& archive, wxString* error);
bool CopyFolderEntries(const wxString& localDir, const wxString& profileDir,
                       const wxString& origin, const wxString& destination,
                       const wxString& removePath, const wxString& base, ArchiveWriter& archive,
                       wxString* error);

// The whole export into target. False with the reason in *error when no
// complete package could be written; any earlier file at target is then
// left as it was.
bool RunExport(const wxString& target, const wxString& code, const ExportPaths& paths,
               const ExportHooks& hooks, wxString* error);

// The finished screenshot from the cropped capture: halved (width and
// height together) until no higher than height, box-averaged to that size,
// then cropped or padded at the right and bottom to width by height, the
// added area transparent. Invalid for a size of 0 or less.
wxImage FitScreenshot(const wxImage& capture, long width, long height);
}
