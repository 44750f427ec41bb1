/*
 * Builds a theme export package, a zip archive, from an XML export profile and renames it over the
 * target only once it is complete. RunExport opens an ArchiveWriter first, then walks the
 * profile's root children. Each file_location element fills the shared ExportValues, takes a
 * screenshot and generates a stylesheet with its images through the hooks. Each file_copy element
 * streams files or whole folders from the profile directory into the package. ArchiveWriter wraps
 * StreamedZip with a byte cap and confines entry names. The path helpers keep every source inside
 * the local directory, both as written and with links resolved.
 */
#include "export/exportarchive.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/translation.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>

#include "app/imagehandlers.h"
#include "document/boundedfile.h"
#include "document/pathrules.h"
#include "document/zipwriter.h"
#include "document/xmllimits.h"

namespace themeexport
{
namespace
{
using pathrules::ComponentsInside;
using pathrules::FsName;
using pathrules::NormalisedComponents;
using pathrules::SplitSlash;

// The path with links resolved as far as it exists; the rest appended.
wxString RealPath(const wxString& path)
{
    std::vector<wxString> parts = NormalisedComponents(path);
    std::vector<wxString> rest;
    // Drops one trailing component per pass until realpath succeeds, then re-appends the dropped
    // ones in their original order: for "/home/u/new.zip" where only "/home/u" exists, the result
    // is the resolved "/home/u" plus "/new.zip". If even "/" cannot be resolved, the input comes
    // back unchanged.
    while (true)
    {
        wxString joined;
        for (const wxString& part : parts)
            joined += "/" + part;
        if (joined.empty())
            joined = "/";
        char resolved[PATH_MAX];
        if (realpath(FsName(joined).c_str(), resolved))
        {
            wxString result(resolved, wxConvFile);
            for (auto it = rest.rbegin(); it != rest.rend(); ++it)
                result += "/" + *it;
            return result;
        }
        if (parts.empty())
            return path;
        rest.push_back(parts.back());
        parts.pop_back();
    }
}

// stat follows links, so a link that points at a regular file counts as one.
bool IsRegularFile(const wxString& path)
{
    struct stat st;
    return stat(FsName(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Length of the longest prefix of bytes that is well-formed UTF-8.
size_t ValidUtf8Prefix(const std::string& bytes, size_t from)
{
    size_t i = from;
    const size_t n = bytes.size();
    while (i < n)
    {
        const unsigned char c = bytes[i];
        size_t length;
        unsigned long code;
        // Lead bytes C2..DF start two-byte sequences, E0..EF three-byte and F0..F4 four-byte ones.
        // C0, C1, F5..FF and stray continuation bytes end the prefix. For "A\xC3\xA9\xFF" the
        // result is 3: the 0xFF stops it.
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        else if (c >= 0xC2 && c <= 0xDF)
            length = 2, code = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3, code = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4, code = c & 0x07;
        else
            return i;
        if (i + length > n)
            return i;
        for (size_t k = 1; k < length; ++k)
        {
            const unsigned char t = bytes[i + k];
            if ((t & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (t & 0x3F);
        }
        // Rejects overlong three- and four-byte forms, UTF-16 surrogates and code points above
        // 0x10FFFF. For example, E0 80 80 decodes to 0, which is below 0x800, so the prefix ends
        // before it.
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return i;
        i += length;
    }
    return n;
}

// Turns file bytes into text for rewriting, by the byte order mark when there is one and otherwise
// as UTF-8 with a Latin-1 tail.
wxString DecodeText(const std::string& raw)
{
    auto starts = [&raw](const char* bom, size_t length) {
        return raw.size() >= length && raw.compare(0, length, bom, length) == 0;
    };
    auto convert = [&raw](size_t skip, const wxMBConv& conv) {
        return wxString(raw.data() + skip, conv, raw.size() - skip);
    };
    if (starts("\xEF\xBB\xBF", 3))
        return DecodeText(raw.substr(3)); // UTF-8, Latin-1 fallback as without a mark
    // The four-byte UTF-32 marks are tested before the two-byte UTF-16 ones because FF FE also
    // begins the UTF-32 little-endian mark.
    if (starts("\xFF\xFE\0\0", 4))
        return convert(4, wxMBConvUTF32LE());
    if (starts("\0\0\xFE\xFF", 4))
        return convert(4, wxMBConvUTF32BE());
    if (starts("\xFF\xFE", 2))
        return convert(2, wxMBConvUTF16LE());
    if (starts("\xFE\xFF", 2))
        return convert(2, wxMBConvUTF16BE());
    // Only the valid prefix is read as UTF-8; everything from the first bad byte on is Latin-1,
    // even if UTF-8 follows later. So "caf\xE9 ok" becomes "café ok".
    const size_t valid = ValidUtf8Prefix(raw, 0);
    wxString text = wxString::FromUTF8(raw.data(), valid);
    if (valid < raw.size())
        text += wxString(raw.data() + valid, wxConvISO8859_1, raw.size() - valid);
    return text;
}

// Uses the buffer's length rather than a terminator, so any embedded NUL bytes are kept.
void AppendUtf8(std::string& out, const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    out.append(buffer.data(), buffer.length());
}

// Regular files of the export image folder that are not dot files, in
// listing order.
std::vector<wxString> ListImageFolder(const wxString& folder)
{
    std::vector<wxString> files;
    wxLogNull quiet;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return files;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more;
         more = dir.GetNext(&name))
    {
        // The name is appended to folder with no separator between them.
        const wxString path = folder + name;
        if (!name.StartsWith(".") && IsRegularFile(path))
            files.push_back(path);
    }
    return files;
}

// Depth first: every subfolder's files come before this folder's own files. Hidden entries are
// included.
void CollectInto(const wxString& folder, std::vector<wxString>& files)
{
    wxDir dir(folder);
    if (!dir.IsOpened())
        return;
    wxString name;
    std::vector<wxString> subfolders;
    for (bool more = dir.GetFirst(&name, wxEmptyString,
                                  wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_NO_FOLLOW);
         more; more = dir.GetNext(&name))
        subfolders.push_back(folder + "/" + name);
    // lstat is used so that a link to a folder is not followed; only real folders are descended
    // into.
    for (const wxString& sub : subfolders)
    {
        struct stat st;
        if (lstat(FsName(sub).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            CollectInto(sub, files);
    }
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        files.push_back(folder + "/" + name);
}

// Keeps a lone "/" intact, so that joining "/" and a name cannot produce an empty root.
wxString StripTrailingSlash(wxString path)
{
    while (path.length() > 1 && path.EndsWith("/"))
        path.RemoveLast();
    return path;
}

// The folder's path relative to base as "a/b/", or false when it is not
// inside base.
bool RelativeFolder(const wxString& base, const wxString& folder, wxString* relative)
{
    // base "/a" with folder "/a/b/c" gives "b/c/". A folder equal to base gives "", as long as
    // ComponentsInside accepts it.
    const std::vector<wxString> b = NormalisedComponents(base);
    const std::vector<wxString> f = NormalisedComponents(folder);
    if (!ComponentsInside(b, f))
        return false;
    relative->clear();
    for (size_t i = b.size(); i < f.size(); ++i)
        *relative += f[i] + "/";
    return true;
}
}

// Replaces every occurrence of the placeholder, not only the first.
wxString ReplaceThemeName(const wxString& text, const wxString& code)
{
    wxString result = text;
    result.Replace("%theme_name%", code, true);
    return result;
}

// Returns only the first text or CDATA child. An element with no such child gives an empty string.
wxString ElementText(const wxXmlNode* element)
{
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            return child->GetContent();
    return wxString();
}

// Unknown child elements are ignored. Each known one overwrites the value a previous file_location
// left in values.
void ReadFileLocation(const wxXmlNode* element, ExportValues& values, const wxString& code)
{
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString name = child->GetName();
        const wxString text = ElementText(child);
        if (name == "css_file_name")
            values.cssFileName = text;
        else if (name == "css_output_directory")
            values.cssOutputDirectory = ReplaceThemeName(text, code);
        else if (name == "css_image_directory")
            values.cssImageDirectory = ReplaceThemeName(text, code);
        else if (name == "css_image_relative")
            values.cssImageRelative = text;
        else if (name == "screenshot_path")
            values.screenshotPath = text; // replaced when the screenshot is taken
        else if (name == "screenshot_width")
            values.screenshotWidth = text;
        else if (name == "screenshot_height")
            values.screenshotHeight = text;
    }
}

// removePath is reset whenever a destination is given, and becomes empty when the attribute is
// absent. Fields that are missing keep their earlier values.
void ReadLocation(const wxXmlNode* location, ExportValues& values, const wxString& code)
{
    for (const wxXmlNode* child = location->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == "origin")
            values.origin = ElementText(child);
        else if (child->GetName() == "destination")
        {
            values.destination = ReplaceThemeName(ElementText(child), code);
            values.removePath = child->GetAttribute("remove_path");
        }
    }
}

// Parses like strtol, but only in base 10 and with no locale. It skips leading blanks, then takes
// an optional sign and the digits, and ignores the rest, so " 640px" gives 640. It is false when
// no digit follows the sign.
bool LeadingLong(const wxString& text, long* value)
{
    const std::string s(text.utf8_str());
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    if (i >= s.size() || s[i] < '0' || s[i] > '9')
        return false;
    long result = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    {
        // Checks before multiplying, so that result*10+d never exceeds LONG_MAX. A value that
        // would overflow is refused instead of wrapping.
        if (result > (LONG_MAX - (s[i] - '0')) / 10)
            return false; // too large to be a size
        result = result * 10 + (s[i] - '0');
    }
    *value = negative ? -result : result;
    return true;
}

// Only 1..kMaxScreenshotSide passes. "0", "-5" or "abc" leave *side untouched and return false.
bool ScreenshotSide(const wxString& text, long* side)
{
    long value = 0;
    if (!LeadingLong(text, &value) || value < 1 || value > kMaxScreenshotSide)
        return false;
    *side = value;
    return true;
}

// Rebuilds the name from its slash-separated parts. Empty parts and "." parts drop out, and any
// ".." refuses the whole name. A backslash or a NUL anywhere refuses it too. For example, "a//./b"
// becomes "a/b", or "a/b/" when folder is set, while "x/../y" and "." are refused.
bool ConfineEntryName(const wxString& name, bool folder, wxString* entry)
{
    entry->clear();
    if (name.Find('\\') != wxNOT_FOUND || name.Find(wxUniChar(0)) != wxNOT_FOUND)
        return false;
    for (const wxString& part : SplitSlash(name))
    {
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            entry->clear();
            return false;
        }
        if (!entry->empty())
            *entry += "/";
        *entry += part;
    }
    if (entry->empty())
        return false;
    if (folder)
        *entry += "/";
    return true;
}

// An empty folder means the top of the package, so no slash is added.
wxString JoinEntry(const wxString& folder, const wxString& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

// Both checks must pass. The lexical one catches ".." in the text, and the one on resolved paths
// catches links that point out of folder.
bool IsInside(const wxString& folder, const wxString& path)
{
    if (!ComponentsInside(NormalisedComponents(folder), NormalisedComponents(path)))
        return false;
    return ComponentsInside(NormalisedComponents(RealPath(folder)),
                            NormalisedComponents(RealPath(path)));
}

// wxLogNull keeps folders that cannot be opened from raising log popups; they simply contribute no
// files.
std::vector<wxString> CollectFolderFiles(const wxString& folder)
{
    std::vector<wxString> files;
    wxLogNull quiet;
    CollectInto(StripTrailingSlash(folder), files);
    return files;
}

// Example: destination "theme/", base "/p/copy/", removePath "img", file "/p/copy/img/x/y.png".
// The relative folder is "img/x/", removing "img/" leaves "x/", and the name becomes
// "theme/x/y.png". destination is concatenated with no separator added.
wxString FolderCopyEntryName(const wxString& destination, const wxString& removePath,
                             const wxString& base, const wxString& profileDir,
                             const wxString& filePath)
{
    const wxFileName file(filePath);
    wxString relative;
    // Files outside base are placed relative to the profile directory instead. If the file is
    // under neither, relative stays empty and the file lands directly under destination.
    if (!RelativeFolder(base, file.GetPath(), &relative))
        RelativeFolder(profileDir, file.GetPath(), &relative);
    if (!removePath.empty())
    {
        // Only the first occurrence is removed, wherever it sits in the relative path.
        const int at = relative.Find(removePath + "/");
        if (at != wxNOT_FOUND)
            relative.erase(at, removePath.length() + 1);
    }
    return destination + relative + file.GetFullName();
}

// Decodes the bytes, rewrites every line break as "\n", and encodes as UTF-8. "a\r\nb\rc" becomes
// "a\nb\nc\n", because a final line without a break still gets one. Empty input gives empty
// output.
std::string ExportTextBytes(const std::string& raw, const wxString& replace,
                            const wxString& code)
{
    const wxString text = DecodeText(raw);
    std::string out;
    out.reserve(raw.size() + 16);
    wxString line;
    // The replacement runs line by line, so a match cannot span a line break.
    auto flush = [&]() {
        if (!replace.empty())
            line.Replace(replace, code, true);
        AppendUtf8(out, line);
        out.push_back('\n');
        line.clear();
    };
    const size_t n = text.length();
    for (size_t i = 0; i < n; ++i)
    {
        const wxUniChar c = text[i];
        if (c == '\r')
        {
            if (i + 1 < n && text[i + 1] == '\n')
                ++i;
            flush();
        }
        else if (c == '\n')
            flush();
        else
            line += c;
    }
    if (!line.empty())
        flush();
    return out;
}

// A file the decode budget has already accepted passes without being read again. Otherwise the
// header must parse. When a budget exists and the pixel count does not fit it, only
// WithinImageCaps judges the image. In every other case, including when no budget is current, the
// whole image is decoded. An image that passes is recorded with the budget.
bool PackageTakesImage(const std::string& bytes, const FileIdentity& file)
{
    DecodeBudget* road = DecodeBudget::Current();
    if (road && road->Accepted(file))
        return true;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    ImageFormat format;
    long width = 0, height = 0;
    if (!ReadImageHeader(data, bytes.size(), &format, &width, &height))
        return false;
    // width*height is computed in long long, so large sides cannot overflow long.
    const bool takes = road && !road->Fits(static_cast<long long>(width) * height)
                           ? WithinImageCaps(width, height)
                           : DecodeImageBytes(data, bytes.size(), nullptr);
    if (takes && road)
        road->Accept(file);
    return takes;
}

// Copies an image only after PackageTakesImage accepts it. On any failed write or close, the
// partly written target is unlinked.
bool CopyPackageImage(const wxString& source, const wxString& target)
{
    std::string bytes;
    FileIdentity file;
    if (!ReadImageFile(source, &bytes, &file) || !PackageTakesImage(bytes, file))
        return false;
    // O_NOFOLLOW refuses a target that is itself a symbolic link. O_TRUNC drops older content.
    const int fd = open(FsName(target).c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    // Loops over short writes and retries on EINTR. A write that returns 0 ends the loop as a
    // failure.
    for (size_t done = 0; ok && done < bytes.size();)
    {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += size_t(n);
    }
    // The copy holds what was judged: the packing takes it on that verdict.
    FileIdentity copy;
    DecodeBudget* road = DecodeBudget::Current();
    // The copy's identity is registered as accepted, so a later PackageTakesImage on the copy
    // returns at once without decoding again.
    if (ok && road && IdentifyDescriptor(fd, &copy))
        road->Accept(copy);
    if (close(fd) != 0)
        ok = false;
    if (!ok)
        unlink(FsName(target).c_str());
    return ok;
}

// ---- ArchiveWriter --------------------------------------------------------

struct ArchiveWriter::Impl
{
    // Holds the byte cap and a sticky ok flag. Once Fail clears ok, IsOpen stays false until the
    // next Open.
    explicit Impl(uint64_t cap) : maxBytes(cap) {}

    uint64_t maxBytes;
    // Made at Open, so a target that cannot be written fails before the
    // work; filled as the entries come and renamed over the target by
    // Commit, removed when dropped.
    std::unique_ptr<StreamedZip> zip;
    bool ok = true;

    void Drop() { zip.reset(); }
};

namespace
{
// maxBytes >> 20 rounds down to whole MiB, so a cap of 100*2^20 bytes prints as 100.
wxString PackageCapText(uint64_t maxBytes)
{
    return wxString::Format(_("the package would be larger than %zu MB"),
                            size_t(maxBytes >> 20));
}

wxString TooLargeForPackage(const wxString& path, uint64_t maxBytes)
{
    return wxString::Format(_("%s would make the package larger than %zu MB"), path,
                            size_t(maxBytes >> 20));
}

// Why the file at path could not be opened for the package.
wxString Unopened(const wxString& path)
{
    // errno is read before stat, which could overwrite it. A zero errno becomes EIO so the message
    // always names a reason.
    const int why = errno ? errno : EIO;
    struct stat st;
    if (stat(FsName(path).c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return wxString::Format(_("%s is not a regular file"), path);
    return wxString::Format(_("cannot read %s: %s"), path, strerror(why));
}
}

ArchiveWriter::ArchiveWriter(uint64_t maxBytes) : m_impl(new Impl(maxBytes)) {}

ArchiveWriter::~ArchiveWriter() { m_impl->Drop(); }

// False before Open, after any Fail, after Commit, and whenever the StreamedZip has recorded a
// failed write.
bool ArchiveWriter::IsOpen() const { return m_impl->zip && m_impl->ok && m_impl->zip->IsOk(); }

uint64_t ArchiveWriter::Cap() const { return m_impl->maxBytes; }

// Counts compressed bytes already in the archive file. With a 100 MB cap and 30 MB written, 70 MB
// is left; once the cap is reached or passed it is 0.
uint64_t ArchiveWriter::Room() const
{
    const uint64_t used = m_impl->zip ? m_impl->zip->Length() : 0;
    return used >= m_impl->maxBytes ? 0 : m_impl->maxBytes - used;
}

// Always returns false, so callers can write return Fail(...).
bool ArchiveWriter::Fail(const wxString& why)
{
    m_impl->ok = false;
    m_error = why;
    return false;
}

// A write that would have passed the cap is reported as the package size message rather than the
// sink's own text.
bool ArchiveWriter::ZipFailed()
{
    if (m_impl->zip && m_impl->zip->PassedCap())
        return Fail(PackageCapText(m_impl->maxBytes));
    return Fail(m_impl->zip ? m_impl->zip->Error() : wxString("the archive is not open"));
}

// Drops any earlier archive and clears the failure flag first, so one writer can be reused for
// another target.
bool ArchiveWriter::Open(const wxString& target)
{
    m_impl->Drop();
    m_impl->ok = true;
    // A target such as "dir/" has no file name to create a temporary file beside.
    if (wxFileName(target).GetFullName().empty())
    {
        m_error = wxString::Format("cannot create a file beside %s: %s", target, strerror(EINVAL));
        return false;
    }
    // Nothing else in the target's folder is touched: it is the user's.
    m_impl->zip.reset(new StreamedZip(target, m_impl->maxBytes, wxConvLocal));
    if (!m_impl->zip->IsOk())
    {
        m_error = m_impl->zip->Error();
        m_impl->zip.reset();
        return false;
    }
    return true;
}

// A refused name sets the error but does not mark the archive failed. Only a closed archive or a
// failed zip write does.
bool ArchiveWriter::AddFolder(const wxString& name)
{
    wxString entry;
    if (!ConfineEntryName(name, true, &entry))
    {
        m_error = "the folder name \"" + name + "\" leads outside the package";
        return false;
    }
    if (!IsOpen())
        return Fail("cannot write the folder entry " + entry);
    return m_impl->zip->BeginFolder(entry) || ZipFailed();
}

// Checks run in this order: the name, then the room, then whether the archive is open. The size
// given is the entry's uncompressed size, and it is compared with the room left in the compressed
// file.
bool ArchiveWriter::Begin(const wxString& name, uint64_t size, const wxString& source,
                          wxString* entry)
{
    if (!ConfineEntryName(name, false, entry))
    {
        m_error = "the file name \"" + name + "\" leads outside the package";
        return false;
    }
    // A file larger than the room fails before any of it is read. When no source is given, the
    // general cap message is used.
    if (IsOpen() && size > Room())
        return Fail(source.empty() ? PackageCapText(m_impl->maxBytes)
                                   : TooLargeForPackage(source, m_impl->maxBytes));
    if (!IsOpen())
        return Fail("cannot begin the entry " + *entry);
    return m_impl->zip->BeginEntry(*entry) || ZipFailed();
}

// Begin is passed the exact byte count, so the room check is final for in-memory data.
bool ArchiveWriter::AddFile(const wxString& name, const std::string& bytes)
{
    wxString entry;
    if (!Begin(name, bytes.size(), wxString(), &entry))
        return false;
    return m_impl->zip->Write(bytes.data(), bytes.size()) || ZipFailed();
}

// source is used only in messages. fd is read until end of file and is not closed here.
bool ArchiveWriter::AddOpenFile(const wxString& name, int fd, uint64_t size,
                                const wxString& source)
{
    wxString entry;
    if (!Begin(name, size, source, &entry))
        return false;
    // The room is held while reading: a file that grows after its size was
    // told is cut off at the cap, never read whole.
    const uint64_t room = Room();
    // The room is taken after Begin, so a file grown beyond it fails on the read that crosses it.
    // With 10 MB of room and a file that grew to 11 MB, the read reaching past 10 MB fails.
    uint64_t read = 0;
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fail(wxString::Format(_("cannot read %s: %s"), source, strerror(errno)));
        if (n == 0)
            return true;
        read += uint64_t(n);
        if (read > room)
            return Fail(TooLargeForPackage(source, m_impl->maxBytes));
        if (!m_impl->zip->Write(buffer, size_t(n)))
            return ZipFailed();
    }
}

// errno is cleared first so that Unopened does not report a stale value left by earlier calls.
bool ArchiveWriter::AddFileFrom(const wxString& name, const wxString& path)
{
    // Opened without waiting, and only a regular file: a pipe or a device
    // in a profile folder would hold the export (and the window) for ever.
    errno = 0;
    unsigned long long size = 0;
    const int fd = OpenRegularFile(path, true, &size);
    if (fd < 0)
        return Fail(Unopened(path));
    const bool added = AddOpenFile(name, fd, size, path);
    close(fd);
    return added;
}

// The writer is dropped either way, so a second Commit or any further add fails until Open is
// called again.
bool ArchiveWriter::Commit()
{
    if (!IsOpen())
    {
        if (m_error.empty())
            m_error = "the archive is not open";
        m_impl->Drop();
        return false;
    }
    wxString why;
    const bool written = m_impl->zip->Commit(&why);
    if (!written)
        m_error = m_impl->zip->PassedCap() ? PackageCapText(m_impl->maxBytes) : why;
    m_impl->Drop();
    return written;
}

// ---- Copies ---------------------------------------------------------------

bool CopyFileEntry(const wxString& localDir, const wxString& profileDir, const wxString& origin,
                   const wxString& destination, const wxString& replace, const wxString& code,
                   ArchiveWriter& archive, wxString* error)
{
    // origin is appended to profileDir as is, and the result must lie inside localDir. A missing
    // or non-regular source is skipped and counts as success.
    const wxString source = profileDir + origin;
    if (!IsInside(localDir, source))
    {
        *error = "the origin \"" + origin + "\" leads outside the local directory";
        return false;
    }
    if (!IsRegularFile(source))
        return true;
    bool added;
    if (replace.empty())
        added = archive.AddFileFrom(destination, source);
    else
    {
        // A text copy is read whole, and never past the room the package
        // has left.
        std::string bytes;
        // The read is bounded by the archive's remaining room, so text larger than what the
        // package can still take is never loaded.
        switch (ReadBoundedFile(source, archive.Room(), &bytes))
        {
        case BoundedRead::Ok:
            added = archive.AddFile(destination, ExportTextBytes(bytes, replace, code));
            break;
        case BoundedRead::TooLarge:
            *error = TooLargeForPackage(source, archive.Cap());
            return false;
        default:
            *error = Unopened(source);
            return false;
        }
    }
    if (!added)
        *error = archive.Error();
    return added;
}

// Returns true when the folder does not exist. Stops at the first file that leads out of localDir
// or that cannot be added.
bool CopyFolderEntries(const wxString& localDir, const wxString& profileDir,
                       const wxString& origin, const wxString& destination,
                       const wxString& removePath, const wxString& base, ArchiveWriter& archive,
                       wxString* error)
{
    const wxString folder = profileDir + origin;
    if (!IsInside(localDir, folder))
    {
        *error = "the origin \"" + origin + "\" leads outside the local directory";
        return false;
    }
    if (!wxDirExists(folder))
        return true;
    // The list is collected first and each file is checked on its own, since a link deeper in the
    // tree can point elsewhere.
    for (const wxString& file : CollectFolderFiles(folder))
    {
        // A link inside the tree must not carry the copy out of it.
        if (!IsInside(localDir, file))
        {
            *error = "the file " + file + " leads outside the local directory";
            return false;
        }
        // Streamed into the package: its size is judged before it is read.
        const wxString name = FolderCopyEntryName(destination, removePath, base, profileDir, file);
        if (!archive.AddFileFrom(name, file))
        {
            *error = archive.Error();
            return false;
        }
    }
    return true;
}

// ---- The export -----------------------------------------------------------

namespace
{
// Runs the profile's elements against one archive. m_values carries over from element to element,
// so a later element sees fields an earlier one set unless it sets them again.
class Export
{
public:
    Export(const wxString& code, const ExportPaths& paths, const ExportHooks& hooks,
           ArchiveWriter& archive, wxString* error)
        : m_code(code), m_paths(paths), m_hooks(hooks), m_archive(archive), m_error(error)
    {
    }

    bool FileLocation(const wxXmlNode* element);
    bool FileCopy(const wxXmlNode* element);

private:
    bool Fail(const wxString& why)
    {
        *m_error = why;
        return false;
    }
    bool Screenshot();
    bool Stylesheet();

    wxString m_code;
    const ExportPaths& m_paths;
    const ExportHooks& m_hooks;
    ArchiveWriter& m_archive;
    wxString* m_error;
    ExportValues m_values;
};

// Does nothing unless path, width and height are all set. The theme name goes into the entry path
// only at this point.
bool Export::Screenshot()
{
    if (m_values.screenshotPath.empty() || m_values.screenshotWidth.empty() ||
        m_values.screenshotHeight.empty())
        return true;
    m_values.screenshotPath = ReplaceThemeName(m_values.screenshotPath, m_code);
    // A picture left by an earlier export belongs to another theme.
    const wxString shot = m_paths.ScreenshotFile();
    if (wxFileExists(shot))
        wxRemoveFile(shot);
    // A size out of range leaves only the picture out of the package.
    long width = 0, height = 0;
    // A side out of range, or a missing hook, skips the capture. The stale picture was already
    // removed, so nothing is added.
    if (ScreenshotSide(m_values.screenshotWidth, &width) &&
        ScreenshotSide(m_values.screenshotHeight, &height) && m_hooks.screenshot)
        m_hooks.screenshot(width, height);
    // No picture after the hook is not an error: the package is built without it.
    if (!wxFileExists(shot))
        return true;
    if (!m_archive.AddFileFrom(m_values.screenshotPath, shot))
        return Fail(m_archive.Error());
    return true;
}

// Steps run in order: validate the name, clear leftovers, call the generate hook, read the output
// bounded by the room, then add the folder entries, the stylesheet and the accepted images.
bool Export::Stylesheet()
{
    const wxString& name = m_values.cssFileName;
    wxString plain;
    // A plain file name only: "styles.css/" would pass the entry rule as
    // "styles.css" yet name a folder of the staging folder.
    if (!ConfineEntryName(name, false, &plain) || plain != name)
        return Fail("the stylesheet name \"" + name + "\" is no file name");
    // The name is checked first: "./styles.css" confines to "styles.css", which differs from the
    // name, so it is refused rather than joined.
    const wxString staging = m_paths.StagingDir() + name;

    // What earlier exports left must not reach this package: a stylesheet
    // that failed to generate, or images of another theme.
    if (wxFileExists(staging))
        wxRemoveFile(staging);
    for (const wxString& image : ListImageFolder(m_paths.ImageDir()))
        wxRemoveFile(image);

    // Without a hook nothing is generated, and the missing staging file fails the export below.
    if (m_hooks.generateStylesheet)
        m_hooks.generateStylesheet(staging, m_paths.ImageDir(), m_values.cssImageRelative);
    std::string css;
    // A staging file that does not exist is treated as unreadable, so it produces the generation
    // message rather than a read error.
    const BoundedRead read = wxFileExists(staging)
                                 ? ReadBoundedFile(staging, m_archive.Room(), &css)
                                 : BoundedRead::Unreadable;
    if (read == BoundedRead::TooLarge)
        return Fail(TooLargeForPackage(staging, m_archive.Cap()));
    if (read != BoundedRead::Ok)
        return Fail("the stylesheet could not be generated");

    // The stylesheet text goes through ExportTextBytes with no replacement, which only normalises
    // line breaks and re-encodes it as UTF-8.
    if (!m_values.cssOutputDirectory.empty() && !m_archive.AddFolder(m_values.cssOutputDirectory))
        return Fail(m_archive.Error());
    if (!m_archive.AddFile(JoinEntry(m_values.cssOutputDirectory, name),
                           ExportTextBytes(css, wxString(), wxString())))
        return Fail(m_archive.Error());
    if (!m_values.cssImageDirectory.empty() && !m_archive.AddFolder(m_values.cssImageDirectory))
        return Fail(m_archive.Error());

    // An image that cannot be read fails the whole export. One that PackageTakesImage refuses is
    // left out without a message.
    for (const wxString& path : ListImageFolder(m_paths.ImageDir()))
    {
        std::string bytes;
        FileIdentity file;
        if (!ReadImageFile(path, &bytes, &file))
            return Fail("cannot read " + path);
        if (!PackageTakesImage(bytes, file))
            continue;
        if (!m_archive.AddFile(JoinEntry(m_values.cssImageDirectory,
                                         wxFileName(path).GetFullName()),
                               bytes))
            return Fail(m_archive.Error());
    }
    return true;
}

// The stylesheet runs only when the screenshot step succeeds, and it is given the screenshot's
// values as they are after that step.
bool Export::FileLocation(const wxXmlNode* element)
{
    ReadFileLocation(element, m_values, m_code);
    return Screenshot() && Stylesheet();
}

// Only "location" element children count. Their values are read even when the type is neither
// "file" nor "directory", and such a location copies nothing.
bool Export::FileCopy(const wxXmlNode* element)
{
    for (const wxXmlNode* location = element->GetChildren(); location;
         location = location->GetNext())
    {
        if (location->GetType() != wxXML_ELEMENT_NODE || location->GetName() != "location")
            continue;
        // Values are read before the type is looked at, so they persist into the next location.
        ReadLocation(location, m_values, m_code);
        const wxString type = location->GetAttribute("type");
        bool ok = true;
        if (type == "file")
        {
            const wxString replace = location->GetAttribute("replace");
            ok = m_hooks.copyFile
                     ? m_hooks.copyFile(m_values.origin, m_values.destination, replace, m_code,
                                        m_archive, m_error)
                     : CopyFileEntry(m_paths.localDir, m_paths.ProfileDir(), m_values.origin,
                                     m_values.destination, replace, m_code, m_archive, m_error);
        }
        else if (type == "directory")
        {
            ok = m_hooks.copyFolder
                     ? m_hooks.copyFolder(m_values.origin, m_values.destination,
                                          m_values.removePath, m_paths.DirectCopyDir(),
                                          m_archive, m_error)
                     : CopyFolderEntries(m_paths.localDir, m_paths.ProfileDir(), m_values.origin,
                                         m_values.destination, m_values.removePath,
                                         m_paths.DirectCopyDir(), m_archive, m_error);
        }
        if (!ok)
            return false;
    }
    return true;
}
}

// The archive is opened before the profile is read, so an unwritable target fails before any work.
// A missing, unloadable or wrongly rooted profile still commits an empty package over the target.
bool RunExport(const wxString& target, const wxString& code, const ExportPaths& paths,
               const ExportHooks& hooks, wxString* error)
{
    auto trace = [&hooks](const wxString& text) {
        if (hooks.trace)
            hooks.trace(text);
    };
    ArchiveWriter archive;
    if (!archive.Open(target))
    {
        *error = archive.Error();
        return false;
    }
    trace("Export: " + target);

    const wxString profilePath = paths.ProfileDir() + paths.exportProfile;
    wxXmlDocument profile;
    bool loaded = false;
    // The profile is read only when its path, links resolved, stays inside the profile directory.
    if (IsInside(paths.ProfileDir(), profilePath) && wxFileExists(profilePath))
    {
        // Texts stand as written, line breaks and blanks included; the
        // toolkit reports a parse error itself, the program a passed limit.
        wxString why;
        const xmllimits::XmlLoad result = xmllimits::LoadLimitedXmlFile(
            profile, profilePath, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES, &why);
        loaded = xmllimits::Loaded(result);
        if (result == xmllimits::XmlLoad::OverLimit && hooks.message)
            hooks.message(_("The export xml file has been corrupted!") + "\n" + why);
    }
    else
        trace("No export profile: " + profilePath);

    if (loaded)
    {
        if (!profile.GetRoot() || profile.GetRoot()->GetName() != "export")
        {
            if (hooks.message)
                hooks.message(_("The export xml file has been corrupted!"));
        }
        else
        {
            if (hooks.progress)
                hooks.progress(50);
            // One budget of decoding for the whole export, however many
            // stylesheets its profile asks for.
            DecodeBudget road;
            Export run(code, paths, hooks, archive, error);
            for (const wxXmlNode* child = profile.GetRoot()->GetChildren(); child;
                 child = child->GetNext())
            {
                if (child->GetType() != wxXML_ELEMENT_NODE)
                    continue;
                bool ok = true;
                if (child->GetName() == "file_location")
                    ok = run.FileLocation(child);
                else if (child->GetName() == "file_copy")
                    ok = run.FileCopy(child);
                if (!ok)
                    return false; // the archive is dropped; target stays as it was
            }
        }
    }
    // Commit runs only after every element succeeded. An early return leaves the archive to the
    // writer's destructor, which drops it.
    if (!archive.Commit())
    {
        *error = archive.Error();
        return false;
    }
    return true;
}

// Halves both sides together until the height fits, then pads or crops to exactly width by height,
// anchored top left. With a 1920x1080 capture and height 300, it goes to 960x540, then 480x270.
wxImage FitScreenshot(const wxImage& capture, long width, long height)
{
    if (!capture.IsOk() || width <= 0 || height <= 0)
        return wxImage();
    int w = capture.GetWidth();
    int h = capture.GetHeight();
    while (h > height)
    {
        w /= 2;
        h /= 2;
    }
    // A very narrow capture can halve its width to 0 while the height still fits nowhere, so an
    // empty image is returned instead of rescaling to zero.
    if (w <= 0 || h <= 0)
        return wxImage();
    wxImage image = capture.Copy();
    if (w != capture.GetWidth() || h != capture.GetHeight())
        image.Rescale(w, h, wxIMAGE_QUALITY_BOX_AVERAGE);
    // Padding takes a colour the picture does not use and makes it the mask.
    image.Resize(wxSize(width, height), wxPoint(0, 0));
    return image;
}
}
