/*
 * Checks on paths and names taken from documents, and file writes that never leave a half-written
 * target. The lexical helpers split on "/" and collapse "." and ".."; the file-system checks
 * follow links with realpath and lstat before the same component test decides what lies inside a
 * folder. TempFile creates a randomly named ".corvale-….tmp" file beside the target and holds an
 * flock on it through a second descriptor. Commit renames that file onto the target, and the
 * destructor removes it if no rename happened. WriteFileAtomically runs constructor, Write and
 * Commit in that order, and SweepStaleTempFiles deletes such files that no writer still locks.
 */
#include "document/pathrules.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/intl.h>

namespace pathrules
{
// An empty string when the path cannot be converted to the file system's encoding; callers treat
// that as an unusable name.
std::string FsName(const wxString& path)
{
    const wxCharBuffer buffer = path.fn_str();
    return buffer.data() ? std::string(buffer.data()) : std::string();
}

// Every "/" ends a part, empty parts included: "/a//b/" gives "", "a", "", "b", "".
std::vector<wxString> SplitSlash(const wxString& text)
{
    std::vector<wxString> parts;
    wxString current;
    for (wxUniChar c : text)
    {
        if (c == '/')
        {
            parts.push_back(current);
            current.clear();
        }
        else
            current += c;
    }
    parts.push_back(current);
    return parts;
}

// Lexical only, with no link followed: a relative path is placed under the working directory,
// empty and "." parts drop, and ".." removes the last kept part but never climbs past the root.
// For example, "/a/./b/../c" gives a, c and "/.." gives nothing.
std::vector<wxString> NormalisedComponents(const wxString& path)
{
    wxString absolute = path;
    if (absolute.empty() || absolute[0] != '/')
        absolute = wxGetCwd() + "/" + absolute;
    std::vector<wxString> out;
    for (const wxString& part : SplitSlash(absolute))
    {
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            if (!out.empty())
                out.pop_back();
            continue;
        }
        out.push_back(part);
    }
    return out;
}

// Compares whole components, so "/a/bc" is not inside "/a/b" as a string prefix test would claim;
// equal lists count as inside.
bool ComponentsInside(const std::vector<wxString>& base, const std::vector<wxString>& target)
{
    if (target.size() < base.size())
        return false;
    for (size_t i = 0; i < base.size(); ++i)
        if (base[i] != target[i])
            return false;
    return true;
}

bool IsInsideFolder(const wxString& folder, const wxString& path)
{
    return ComponentsInside(NormalisedComponents(folder), NormalisedComponents(path));
}

// Only C0 controls and DEL count; every character above 0x7f passes.
bool HasControlCharacter(const wxString& text)
{
    for (wxUniChar c : text)
    {
        const wxUint32 code = c.GetValue();
        if (code < 0x20 || code == 0x7f)
            return true;
    }
    return false;
}

// Returns the reason as translated text, empty when the name is accepted; "a//b" fails on its
// empty component and "a/./b" on its "." component.
wxString RefuseRelativeName(const wxString& name)
{
    if (name.empty())
        return _("the name is empty");
    if (HasControlCharacter(name))
        return _("the name holds a control character");
    if (name[0] == '/')
        return _("the name is absolute");
    if (name.find('\\') != wxString::npos)
        return _("the name holds a backslash");
    for (const wxString& part : SplitSlash(name))
    {
        if (part.empty())
            return _("the name has an empty component");
        if (part == "." || part == "..")
            return _("the name has a \".\" or \"..\" component");
    }
    return wxString();
}

bool IsSafeFileName(const wxString& name)
{
    return IsSafeRelativeName(name) && name.find('/') == wxString::npos;
}

// Looser than RefuseRelativeName: empty and "." parts pass, and ".." passes while the running
// depth stays at zero or above. "a/../b" passes, while "a/../../b" fails at its second "..".
wxString RefuseClimbingName(const wxString& name)
{
    if (name.find(wxUniChar(0)) != wxString::npos)
        return _("the name holds a NUL");
    if (!name.empty() && name[0] == '/')
        return _("the name is absolute");
    int depth = 0;
    for (const wxString& part : SplitSlash(name))
    {
        if (part == "..")
        {
            if (--depth < 0)
                return _("it leads outside its folder");
        }
        else if (!part.empty() && part != ".")
            ++depth;
    }
    return wxString();
}

// "a/./b/../c" gives "a/c"; a ".." with nothing kept is dropped, so "../x" gives "x".
wxString NormalisedRelativeName(const wxString& name)
{
    std::vector<wxString> kept;
    for (const wxString& part : SplitSlash(name))
    {
        if (part == "..")
        {
            if (!kept.empty())
                kept.pop_back();
        }
        else if (!part.empty() && part != ".")
            kept.push_back(part);
    }
    wxString joined;
    for (const wxString& part : kept)
        joined += (joined.empty() ? "" : "/") + part;
    return joined;
}

bool DecodeStoredName(const std::string& raw, wxString* name)
{
    if (raw.find('\0') != std::string::npos)
        return false;
    const wxString decoded = wxString::FromUTF8(raw.data(), raw.size());
    // FromUTF8 returns an empty string for invalid input, so a non-empty raw name that decodes to
    // nothing is a decoding failure.
    if (decoded.empty() != raw.empty())
        return false; // no valid UTF-8
    *name = decoded;
    return true;
}

namespace
{
bool RealPath(const std::string& path, std::string* resolved)
{
    char buffer[PATH_MAX];
    // realpath resolves every link, "." and "..", and fails when any component is missing.
    if (!realpath(path.c_str(), buffer))
        return false;
    *resolved = buffer;
    return true;
}

bool Exists(const std::string& path)
{
    struct stat st;
    // lstat, so a dangling link counts as existing here; RealPath then fails on it below.
    return lstat(path.c_str(), &st) == 0;
}
}

wxString ResolvedPath(const wxString& path)
{
    // The longest existing beginning of the path is resolved with its links;
    // what follows does not exist yet, so no link can hide in it.
    std::string existing = FsName(path);
    if (existing.empty())
        return wxString();
    std::string rest;
    // For "/d/x/new/f" where only "/d/x" exists, the loop strips "f" and then "new", leaving rest
    // "/new/f" to be appended to the resolved "/d/x".
    while (!Exists(existing))
    {
        const size_t slash = existing.rfind('/');
        // A missing component directly under the root, or a path without a slash, leaves nothing
        // existing to resolve.
        if (slash == std::string::npos || slash == 0)
            return wxString();
        const std::string last = existing.substr(slash + 1);
        if (last == "." || last == "..")
            return wxString(); // only resolvable with the missing part in place
        rest = "/" + last + rest;
        existing.resize(slash);
    }
    std::string resolved;
    if (!RealPath(existing, &resolved))
        return wxString(); // a dangling link
    resolved += rest;
    return wxString(resolved.c_str(), wxConvFile);
}

// Both sides are resolved through their links before the component test; the result is false when
// the base does not exist or the path cannot be resolved.
bool ResolvesInside(const wxString& base, const wxString& path)
{
    std::string realBase;
    if (!RealPath(FsName(base), &realBase))
        return false;
    const wxString inner = ResolvedPath(path);
    if (inner.empty())
        return false;
    const wxString outer(realBase.c_str(), wxConvFile);
    return ComponentsInside(NormalisedComponents(outer), NormalisedComponents(inner));
}

wxString RefuseNameLeadingOutside(const wxString& folder, const wxString& name)
{
    const wxString why = RefuseClimbingName(name);
    if (!why.empty())
        return why;
    // Walked component by component from the folder's real path: a link on
    // the way is followed where it points, ".." takes the walked path one
    // step back, and past the first missing component nothing can be a
    // link any more.
    std::string real;
    if (!RealPath(FsName(folder), &real))
        return _("its folder does not exist");
    const std::vector<wxString> top = NormalisedComponents(wxString(real.c_str(), wxConvFile));
    std::string current = real;
    for (const wxString& part : SplitSlash(name))
    {
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            const size_t slash = current.rfind('/');
            // ".." at the root keeps the walk at "/".
            current.resize(slash == std::string::npos || slash == 0 ? 1 : slash);
            continue;
        }
        current += (current == "/" ? "" : "/") + FsName(part);
        struct stat st;
        // RealPath overwrites current with the link's resolved target, so later components are
        // appended where the link leads; a missing component fails lstat and the walk goes on
        // lexically.
        if (lstat(current.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
            !RealPath(current, &current))
            return _("it passes a link that leads nowhere");
    }
    if (!ComponentsInside(top, NormalisedComponents(wxString(current.c_str(), wxConvFile))))
        return _("it leads outside its folder");
    return wxString();
}

// Refused unless the path lies inside the base both through its links and lexically; then each
// missing folder below the base is created one level at a time.
bool MakeFoldersInside(const wxString& base, const wxString& path)
{
    if (!ResolvesInside(base, path))
        return false;
    const std::vector<wxString> top = NormalisedComponents(base);
    const std::vector<wxString> all = NormalisedComponents(path);
    if (!ComponentsInside(top, all))
        return false;
    std::string current;
    for (const wxString& part : top)
        current += "/" + FsName(part);
    for (size_t i = top.size(); i < all.size(); ++i)
    {
        current += "/" + FsName(all[i]);
        struct stat st;
        if (lstat(current.c_str(), &st) == 0)
        {
            // lstat does not follow links, so even a link to a folder is refused here.
            if (!S_ISDIR(st.st_mode))
                return false; // a file or a link where a folder should be
            continue;
        }
        // EEXIST is accepted for a folder that another process created between the lstat and the
        // mkdir.
        if (mkdir(current.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool IsLink(const wxString& path)
{
    struct stat st;
    return lstat(FsName(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Returns 0 on success, or -1 with errno set; with RENAME_NOREPLACE an existing target fails with
// EEXIST.
int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // A file system without the no-replace rename: a hard link is refused
    // where a file stands just the same.
    if (errno != EINVAL || link(from.c_str(), to.c_str()) != 0)
        return -1;
    return unlink(from.c_str());
}

namespace
{
// 16 hexadecimal digits from one 64-bit draw, four bits each, lowest first.
std::string RandomSuffix()
{
    static std::mt19937_64 generator{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    std::string text;
    unsigned long long value = generator();
    for (int i = 0; i < 16; ++i, value >>= 4)
        text += digits[value & 15];
    return text;
}

mode_t NewFileMode()
{
    // The umask can only be read by setting it, so it is set to 0 and restored at once; with a
    // umask of 022 the result is 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// "/x" gives "/" and a name without a slash gives ".".
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}
}

TempFile::TempFile(const wxString& target) : m_target(target)
{
    const std::string finalPath = FsName(target);
    if (finalPath.empty())
    {
        m_error = _("the name cannot be written in the file system's encoding");
        return;
    }
    const std::string folder = FolderOf(finalPath);
    // A name of our own, never cut from the target's: a crafted target name
    // cannot make the temporary file land anywhere else.
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt)
    {
        m_temp = folder + "/.corvale-" + RandomSuffix() + ".tmp";
        // O_EXCL with O_NOFOLLOW fails with EEXIST on any existing entry, link or file, and that
        // error leads to a new suffix; any other error ends the attempts.
        m_fd = open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd >= 0)
    {
        // A second descriptor of the same open file keeps the lock past the
        // close in Commit, until the rename is done.
        m_lockFd = dup(m_fd);
        if (m_lockFd >= 0)
            flock(m_lockFd, LOCK_EX | LOCK_NB);
    }
    if (m_fd < 0)
    {
        // errno here is the one set by the last failed open.
        m_error = wxString::Format(_("cannot create a file in %s: %s"),
                                   wxString(folder.c_str(), wxConvFile), strerror(errno));
        m_temp.clear();
    }
}

TempFile::~TempFile()
{
    // Commit clears m_fd and m_temp, so after a successful Commit the destructor only closes the
    // lock descriptor, which is already -1.
    if (m_fd >= 0)
        close(m_fd);
    if (!m_temp.empty())
        unlink(m_temp.c_str());
    if (m_lockFd >= 0)
        close(m_lockFd);
}

bool TempFile::Write(const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (m_fd >= 0 && size > 0)
    {
        // A partial write advances through the buffer and EINTR retries; a write of zero bytes is
        // reported as ENOSPC.
        const ssize_t n = ::write(m_fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            m_error = wxString::Format(_("cannot write: %s"), strerror(n < 0 ? errno : ENOSPC));
            return false;
        }
        bytes += n;
        size -= size_t(n);
    }
    return m_fd >= 0;
}

bool TempFile::Commit(wxString* error, bool syncFolder, Durability durability, bool replace)
{
    auto fail = [&](const wxString& what) {
        if (error)
            *error = what;
        return false;
    };
    if (m_fd < 0)
        return fail(m_error);
    const std::string finalPath = FsName(m_target);
    struct stat existing;
    // A replaced target keeps its permission bits; a new one gets 0666 minus the umask instead of
    // the 0600 the temporary file was created with.
    const mode_t mode =
        stat(finalPath.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
    fchmod(m_fd, mode);
    if (durability == Durability::Flushed && fdatasync(m_fd) != 0)
        return fail(wxString::Format(_("flush failed: %s"), strerror(errno)));
    const int fd = m_fd;
    // Cleared before close, so a failing close is not repeated by the destructor.
    m_fd = -1;
    if (close(fd) != 0)
        return fail(wxString::Format(_("close failed: %s"), strerror(errno)));
    // With replace false an existing target is refused instead of overwritten.
    if ((replace ? rename(m_temp.c_str(), finalPath.c_str())
                 : RenameNoReplace(m_temp, finalPath)) != 0)
        return fail(wxString::Format(_("rename failed: %s"), strerror(errno)));
    m_temp.clear();
    // The lock is held until the rename is done, so a sweep never takes the file for a leftover
    // before then.
    close(m_lockFd);
    m_lockFd = -1;
    if (syncFolder)
    {
        // Syncing the folder makes the rename itself durable; a folder that cannot be opened is
        // skipped without an error.
        const int folder = open(FolderOf(finalPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0)
        {
            fsync(folder);
            close(folder);
        }
    }
    return true;
}

bool WriteFileAtomically(const wxString& target, const std::string& bytes, wxString* error,
                         Durability durability, bool syncFolder)
{
    TempFile file(target);
    // Any failure leaves the temporary file to the destructor, which removes it.
    if (!file.Write(bytes.data(), bytes.size()))
    {
        if (error)
            *error = file.Error();
        return false;
    }
    return file.Commit(error, syncFolder, durability);
}

size_t SweepStaleTempFiles(const wxString& folder)
{
    const std::string path = FsName(folder);
    DIR* dir = path.empty() ? nullptr : opendir(path.c_str());
    if (!dir)
        return 0;
    const int dirFd = dirfd(dir);
    static const std::string kPrefix = ".corvale-", kSuffix = ".tmp";
    size_t swept = 0;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        // A name must start with the prefix, end with the suffix and be strictly longer than both
        // together.
        if (name.size() <= kPrefix.size() + kSuffix.size() || name.compare(0, kPrefix.size(), kPrefix) ||
            name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix))
            continue;
        struct stat st;
        // Only regular files are removed; links and folders of such names are left alone.
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        // O_NONBLOCK keeps the open from blocking on an entry that was swapped after the check.
        const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        // A live writer holds the lock: its file is not a leftover.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && unlinkat(dirFd, name.c_str(), 0) == 0)
            ++swept;
        close(fd);
    }
    closedir(dir);
    // The number of leftover files removed; 0 when the folder cannot be opened.
    return swept;
}
}
