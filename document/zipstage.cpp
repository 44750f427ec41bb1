#include "document/zipstage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "document/boundedfile.h"
#include "document/pathrules.h"

namespace zipstage
{
namespace
{
using pathrules::FsName;

wxString Mebibytes(uint64_t bytes)
{
    return wxString::Format("%llu MB", static_cast<unsigned long long>(bytes >> 20));
}

// Reads exactly size bytes at offset without moving the descriptor's
// position, which the zip reader's stream owns.
bool ReadAt(int fd, uint64_t offset, void* into, size_t size)
{
    return ReadAtMost(fd, offset, into, size) == static_cast<long long>(size);
}

// The entry name as the archive's local header stores it: the toolkit's
// reader drops a leading "/" (and "./") before it hands the name out.
bool RawLocalName(int fd, wxFileOffset offset, std::string* name)
{
    unsigned char header[30];
    if (offset < 0 || !ReadAt(fd, uint64_t(offset), header, sizeof header))
        return false;
    if (header[0] != 'P' || header[1] != 'K' || header[2] != 3 || header[3] != 4)
        return false;
    const size_t length = header[26] | (header[27] << 8);
    name->assign(length, '\0');
    return !length || ReadAt(fd, uint64_t(offset) + sizeof header, name->data(), length);
}

// What the central directory says of an entry; the toolkit's reader keeps
// neither a link's file type nor the name as stored there.
struct CentralRecord
{
    std::string name;
    bool unixLink = false;
};

uint32_t Le32(const unsigned char* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
uint16_t Le16(const unsigned char* b) { return uint16_t(b[0] | b[1] << 8); }

// The central directory's records by the offset of their local header.
// False when the end record cannot be found or read, when it is a zip64
// one (a field at its maximum, or a zip64 locator before it: no document
// or update within the caps needs one, and the toolkit's reader would find
// a directory that this walk does not see), or when the directory does not
// hold exactly the records the end record counts.
bool ReadCentralDirectory(int fd, std::map<uint64_t, CentralRecord>* records)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        return false;
    const wxFileOffset length = info.st_size;
    if (length < 22)
        return false;
    // The end record sits in the last 22 bytes plus a comment of at most 64 KB.
    const wxFileOffset tail = std::min<wxFileOffset>(length, 22 + 65535);
    std::vector<unsigned char> end(static_cast<size_t>(tail));
    if (!ReadAt(fd, uint64_t(length - tail), end.data(), end.size()))
        return false;
    size_t at = end.size() - 22 + 1;
    do
        --at;
    while (at > 0 && !(end[at] == 'P' && end[at + 1] == 'K' && end[at + 2] == 5 && end[at + 3] == 6));
    if (!(end[at] == 'P' && end[at + 1] == 'K' && end[at + 2] == 5 && end[at + 3] == 6))
        return false;
    const unsigned char* e = &end[at];
    const uint16_t disk = Le16(e + 4), directoryDisk = Le16(e + 6);
    const uint16_t onDisk = Le16(e + 8), count = Le16(e + 10);
    const uint32_t size = Le32(e + 12);
    const uint32_t offset = Le32(e + 16);
    if (disk == 0xffff || directoryDisk == 0xffff || onDisk == 0xffff || count == 0xffff ||
        size == 0xffffffffu || offset == 0xffffffffu)
        return false;
    // The zip64 end locator, when there is one, lies just before the end record.
    const wxFileOffset endAt = length - tail + wxFileOffset(at);
    if (endAt >= 20)
    {
        unsigned char locator[4];
        if (!ReadAt(fd, uint64_t(endAt - 20), locator, 4))
            return false;
        if (locator[0] == 'P' && locator[1] == 'K' && locator[2] == 6 && locator[3] == 7)
            return false;
    }
    if (disk != 0 || directoryDisk != 0 || onDisk != count ||
        uint64_t(offset) + size > uint64_t(endAt))
        return false;
    std::vector<unsigned char> directory(size);
    if (!ReadAt(fd, offset, directory.data(), size))
        return false;
    size_t seen = 0;
    size_t p = 0;
    for (; p + 46 <= directory.size(); ++seen)
    {
        const unsigned char* r = &directory[p];
        if (!(r[0] == 'P' && r[1] == 'K' && r[2] == 1 && r[3] == 2))
            return false;
        const size_t nameLength = Le16(r + 28);
        const size_t next = p + 46 + nameLength + Le16(r + 30) + Le16(r + 32);
        if (next > directory.size())
            return false;
        CentralRecord record;
        record.name.assign(reinterpret_cast<const char*>(r + 46), nameLength);
        record.unixLink = r[5] == 3 && ((Le32(r + 38) >> 16) & S_IFMT) == S_IFLNK;
        // Two records of one local header would let one of them go unchecked.
        if (!records->emplace(Le32(r + 42), record).second)
            return false;
        p = next;
    }
    return p == directory.size() && seen == count;
}

bool HasControlByte(const std::string& raw)
{
    for (unsigned char c : raw)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

bool LooksLikeZip(int fd)
{
    unsigned char magic[4];
    if (!ReadAt(fd, 0, magic, 4))
        return false;
    // A local header, or the end record of an archive without entries.
    return magic[0] == 'P' && magic[1] == 'K' &&
           ((magic[2] == 3 && magic[3] == 4) || (magic[2] == 5 && magic[3] == 6));
}

mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
}

wxString Printable(const wxString& name)
{
    wxString out;
    for (wxUniChar c : name)
        out += (c.GetValue() < 0x20 || c.GetValue() == 0x7f) ? wxUniChar('?') : c;
    return out;
}

wxString MakeStageFolder(const wxString& parent, const wxString& prefix)
{
    std::string pattern = FsName(parent + "/" + prefix + "XXXXXX");
    if (pattern.empty() || !mkdtemp(pattern.data()))
        return wxString();
    return wxString(pattern.c_str(), wxConvFile);
}

void RemoveStageFolder(const wxString& folder)
{
    if (folder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(FsName(folder), ignored);
}

Result StageArchive(const wxString& path, const wxString& stageFolder, const Limits& limits,
                    const std::function<bool(const wxString&, bool)>& keep,
                    pathrules::Durability durability,
                    const std::function<void(size_t, size_t)>& progress)
{
    Result result;
    auto refuse = [&result](const wxString& why) {
        result.ok = false;
        result.error = why;
        return result;
    };
    // Opened once, without waiting, and kept only when it is a regular
    // file: everything below reads this descriptor, never the path again,
    // so a pipe or a device put in the archive's place after the check
    // cannot hold the reader.
    const int fd = OpenRegularFile(path);
    if (fd < 0 || !LooksLikeZip(fd))
    {
        if (fd >= 0)
            close(fd);
        return refuse(_("The file is not a zip archive."));
    }
    FILE* const file = fdopen(fd, "rb");
    if (!file)
    {
        close(fd);
        return refuse(_("The file cannot be read."));
    }
    wxLogNull quiet; // every failure is told in the result
    wxFFileInputStream in(file); // owns the file from here on
    if (!in.IsOk())
        return refuse(_("The file cannot be read."));
    wxZipInputStream zip(in, wxConvUTF8);
    // The central directory gives the count before any entry is read.
    const int declared = zip.GetTotalEntries();
    if (declared > 0 && static_cast<size_t>(declared) > limits.maxEntries)
        return refuse(wxString::Format(_("The archive holds %d entries; at most %zu are accepted."),
                                       declared, limits.maxEntries));

    std::map<uint64_t, CentralRecord> central;
    if (!ReadCentralDirectory(fd, &central))
        return refuse(_("The archive is damaged or of a kind that is not supported."));
    uint64_t total = 0;
    std::vector<char> buffer(65536);
    std::unique_ptr<wxZipEntry> entry;
    while (entry.reset(zip.GetNextEntry()), entry)
    {
        if (result.entries.size() + 1 > limits.maxEntries)
            return refuse(wxString::Format(_("The archive holds more than %zu entries."),
                                           limits.maxEntries));
        std::string stored;
        if (!RawLocalName(fd, entry->GetOffset(), &stored))
            return refuse(_("The archive is damaged: an entry's name cannot be read."));
        const auto record = central.find(static_cast<uint64_t>(entry->GetOffset()));
        // Every entry is judged by its central record too: an entry without
        // one would pass the link check unseen.
        if (record == central.end())
            return refuse(_("The archive is damaged: an entry is missing from its directory."));
        // Other tools read the central name: both must be the same name.
        if (record->second.name != stored)
            return refuse(_("The archive is damaged: an entry has two different names."));
        if (HasControlByte(stored))
            return refuse(_("An entry's name holds a control character."));
        wxString name;
        if (!pathrules::DecodeStoredName(stored, &name))
            return refuse(_("An entry's name is not valid UTF-8."));
        const bool isDir = entry->IsDir() || name.EndsWith("/");
        if (isDir && name.EndsWith("/"))
            name.RemoveLast();
        const wxString why = pathrules::RefuseRelativeName(name);
        if (!why.empty())
            return refuse(wxString::Format(_("The entry \"%s\" is refused: %s."), Printable(name),
                                           why));
        if (record->second.unixLink)
            return refuse(wxString::Format(_("The entry \"%s\" is a link."), name));
        if (entry->GetSize() > 0 && static_cast<uint64_t>(entry->GetSize()) > limits.maxEntryBytes)
            return refuse(wxString::Format(_("The entry \"%s\" unpacks to more than %s."), name,
                                           Mebibytes(limits.maxEntryBytes)));

        if (progress)
            progress(result.entries.size(), central.size());
        Entry staged;
        staged.name = name;
        staged.isDir = isDir;
        if (isDir || !keep(name, isDir))
        {
            result.entries.push_back(staged);
            continue;
        }
        staged.staged = stageFolder + wxString::Format("/%zu", result.entries.size());
        const int fd = open(FsName(staged.staged).c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return refuse(wxString::Format(_("Cannot unpack the archive: %s"), strerror(errno)));
        bool written = true;
        wxString failure;
        for (;;)
        {
            zip.Read(buffer.data(), buffer.size());
            const size_t n = zip.LastRead();
            // Checked before writing: a bomb never puts more than the cap on disk.
            if (staged.size + n > limits.maxEntryBytes)
            {
                failure = wxString::Format(_("The entry \"%s\" unpacks to more than %s."), name,
                                           Mebibytes(limits.maxEntryBytes));
                break;
            }
            if (total + n > limits.maxTotalBytes)
            {
                failure = wxString::Format(_("The archive unpacks to more than %s."),
                                           Mebibytes(limits.maxTotalBytes));
                break;
            }
            for (size_t done = 0; written && done < n;)
            {
                const ssize_t w = ::write(fd, buffer.data() + done, n - done);
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                {
                    failure = wxString::Format(_("Cannot unpack the archive: %s"),
                                               strerror(w < 0 ? errno : ENOSPC));
                    written = false;
                }
                else
                    done += size_t(w);
            }
            if (!written)
                break;
            staged.size += n;
            total += n;
            if (zip.Eof())
                break;
            if (!zip.IsOk())
                break;
        }
        // The reader reports a damaged entry or a checksum mismatch as a read error.
        if (failure.empty() && zip.GetLastError() == wxSTREAM_READ_ERROR)
            failure = wxString::Format(_("The entry \"%s\" is damaged."), name);
        if (close(fd) != 0 && failure.empty())
            failure = wxString::Format(_("Cannot unpack the archive: %s"), strerror(errno));
        if (!failure.empty())
            return refuse(failure);
        result.entries.push_back(staged);
    }
    if (zip.GetLastError() == wxSTREAM_READ_ERROR)
        return refuse(_("The archive is damaged."));
    // One flush for the whole archive: a sync per entry costs a journal
    // commit each, minutes for an update of many small files.
    if (durability == pathrules::Durability::Flushed)
    {
        const int folder = open(FsName(stageFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool synced = folder >= 0 && syncfs(folder) == 0;
        const int why = errno;
        if (folder >= 0)
            close(folder);
        if (!synced)
            return refuse(wxString::Format(_("Cannot unpack the archive: %s"), strerror(why)));
    }
    if (progress)
        progress(result.entries.size(), central.size());
    result.ok = true;
    return result;
}

bool MoveIntoPlace(const wxString& staged, const wxString& target, wxString* error,
                   bool replace)
{
    const std::string from = FsName(staged);
    const std::string to = FsName(target);
    struct stat existing;
    const mode_t mode = stat(to.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
    chmod(from.c_str(), mode);
    if ((replace ? rename(from.c_str(), to.c_str()) : pathrules::RenameNoReplace(from, to)) == 0)
        return true;
    if (errno != EXDEV)
    {
        *error = wxString::Format(_("cannot write %s: %s"), target, strerror(errno));
        return false;
    }
    // Another file system: copied through a temporary file beside target.
    pathrules::TempFile file(target);
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
    {
        *error = wxString::Format(_("cannot read %s: %s"), staged, strerror(errno));
        return false;
    }
    char buffer[65536];
    ssize_t n;
    bool ok = file.IsOpen();
    while (ok && (n = read(in, buffer, sizeof buffer)) > 0)
        ok = file.Write(buffer, size_t(n));
    close(in);
    if (!ok)
    {
        *error = file.Error();
        return false;
    }
    return file.Commit(error, false, pathrules::Durability::Flushed, replace);
}

namespace
{
// The deepest folder of path that exists, for asking its file system's limits.
std::string ExistingFolderOf(std::string path)
{
    struct stat st;
    for (;;)
    {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return ".";
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
        if (path == "/" || (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
            return path;
    }
}

long FolderLimit(const std::string& folder, int which, long fallback)
{
    errno = 0;
    const long limit = pathconf(folder.c_str(), which);
    return limit > 0 ? limit : fallback;
}

// Keeps the file at target as backup: a second name for the same file when
// the folders share a file system, else a copy with the file's mode.
bool KeepBackup(const wxString& target, const wxString& backup, wxString* error)
{
    const std::string from = FsName(target), to = FsName(backup);
    if (link(from.c_str(), to.c_str()) == 0)
        return true;
    const int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (in < 0 || fstat(in, &st) != 0)
    {
        *error = wxString::Format(_("cannot read %s: %s"), target, strerror(errno));
        if (in >= 0)
            close(in);
        return false;
    }
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    int why = out >= 0 ? 0 : errno;
    char buffer[65536];
    for (ssize_t n; !why && (n = read(in, buffer, sizeof buffer)) != 0;)
    {
        if (n < 0)
        {
            if (errno != EINTR)
                why = errno;
            continue;
        }
        for (ssize_t done = 0; !why && done < n;)
        {
            const ssize_t w = write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                why = w < 0 ? errno : ENOSPC;
            else
                done += w;
        }
    }
    close(in);
    if (out >= 0)
    {
        fchmod(out, st.st_mode & 07777);
        if (close(out) != 0 && !why)
            why = errno;
    }
    const bool ok = !why;
    if (!ok)
    {
        unlink(to.c_str());
        *error = wxString::Format(_("cannot keep a copy of %s: %s"), target, strerror(why));
    }
    return ok;
}
}

wxString RefuseOverlongTarget(const wxString& target)
{
    const std::string path = FsName(target);
    if (path.empty())
        return _("the name cannot be written in the file system's encoding");
    // The entries of an archive mostly share a few folders: the limits of
    // the last one asked are kept, so a large update asks once per folder.
    thread_local std::string lastParent;
    thread_local long nameMax = kMaxNameBytes, pathMax = kMaxPathBytes;
    const size_t slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (parent.empty() || parent != lastParent)
    {
        const std::string folder = ExistingFolderOf(path);
        nameMax = FolderLimit(folder, _PC_NAME_MAX, kMaxNameBytes);
        pathMax = FolderLimit(folder, _PC_PATH_MAX, kMaxPathBytes);
        lastParent = parent;
    }
    for (size_t start = 0; start <= path.size();)
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (long(end - start) > nameMax)
            return wxString::Format(
                _("a part of its name is longer than the %ld bytes the file system allows"),
                nameMax);
        start = end + 1;
    }
    // The system's path limit counts the closing NUL.
    if (long(path.size()) + 1 > pathMax)
        return wxString::Format(_("its path is longer than the %ld bytes the file system allows"),
                                pathMax);
    return wxString();
}

bool MoveAllIntoPlace(const std::vector<PlannedMove>& moves, const wxString& backupFolder,
                      wxString* error, wxString* failed)
{
    auto fail = [&](const wxString& target, const wxString& why) {
        *error = why;
        if (failed)
            *failed = target;
        return false;
    };
    for (const PlannedMove& move : moves)
    {
        const wxString why = RefuseOverlongTarget(move.target);
        if (!why.empty())
            return fail(move.target,
                        wxString::Format(_("cannot write %s: %s"), Printable(move.target), why));
    }
    struct Done
    {
        wxString target;
        wxString backup; // empty: the move made a new file
    };
    std::vector<Done> done;
    // Last first, so a target written twice ends as it began.
    auto undo = [&done]() {
        for (auto step = done.rbegin(); step != done.rend(); ++step)
        {
            wxString ignored;
            if (step->backup.empty())
                unlink(FsName(step->target).c_str());
            else
                MoveIntoPlace(step->backup, step->target, &ignored);
        }
    };
    for (size_t i = 0; i < moves.size(); ++i)
    {
        const PlannedMove& move = moves[i];
        Done step{move.target, wxString()};
        wxString why;
        struct stat st;
        if (lstat(FsName(move.target).c_str(), &st) == 0)
        {
            if (!move.replace)
                why = wxString::Format(_("cannot write %s: a file of that name has appeared there"),
                                       Printable(move.target));
            else if (!S_ISREG(st.st_mode))
                why = wxString::Format(_("cannot write %s: it is not a plain file"),
                                       Printable(move.target));
            else
            {
                step.backup = backupFolder + wxString::Format("/backup-%zu", i);
                KeepBackup(move.target, step.backup, &why);
            }
        }
        if (why.empty() && !MoveIntoPlace(move.staged, move.target, &why, move.replace) &&
            why.empty())
            why = wxString::Format(_("cannot write %s"), Printable(move.target));
        if (!why.empty())
        {
            undo();
            return fail(move.target, why);
        }
        done.push_back(step);
    }
    return true;
}

void SweepStageFolders(const wxString& parent, const wxString& prefix)
{
    const std::string folder = FsName(parent), start = FsName(prefix);
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        struct stat st;
        // mkdtemp's six characters after the prefix; never a link.
        if (name.size() == start.size() + 6 && name.compare(0, start.size(), start) == 0 &&
            fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            stale.push_back(folder + "/" + name);
    }
    closedir(dir);
    for (const std::string& path : stale)
        RemoveStageFolder(wxString(path.c_str(), wxConvFile));
}

void SweepLocalLeftovers(const wxString& localDir)
{
    SweepStageFolders(localDir + "/temp", kOpenStagePrefix);
    SweepStageFolders(localDir, kUpdateStagePrefix);
    const std::string root = FsName(localDir);
    if (root.empty())
        return;
    std::vector<std::string> folders{root};
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(
        root, std::filesystem::directory_options::skip_permission_denied, error);
    for (; !error && it != std::filesystem::recursive_directory_iterator() &&
           folders.size() < kMaxSweptFolders;
         it.increment(error))
    {
        std::error_code ignored; // an entry that cannot be looked at is passed over
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            folders.push_back(it->path().string());
    }
    for (const std::string& folder : folders)
        pathrules::SweepStaleTempFiles(wxString(folder.c_str(), wxConvFile));
}
}
