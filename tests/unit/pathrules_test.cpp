// The one rule for names from outside, where paths resolve with links
// followed, and the write that replaces a file whole or not at all.
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "document/pathrules.h"
#include "document/styledocument.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

// Accepted names include dots inside a component ("..a", "a..") and spaces. The refused ones are
// each kept as refused: an empty, "." or ".." component, an absolute start, a trailing slash, a
// backslash, a tab, DEL or NUL. None of them is rewritten into an accepted form.
TEST(PathRules, NamesFromOutsideAreRefusedNeverRepaired)
{
    for (const char* name : {"a.txt", "html_demo/page/x.html", "My Banner.png", "..a", "a..",
                             "caf\xc3\xa9/\xc3\xa9t\xc3\xa9.png"})
        EXPECT_TRUE(pathrules::IsSafeRelativeName(wxString::FromUTF8(name))) << name;
    // The explicit length keeps the NUL inside the string; a plain literal would end at "a".
    const std::string nul("a\0b", 3);
    for (const std::string& name :
         {std::string(""), std::string("/abs"), std::string("a/../b"), std::string(".."),
          std::string("./a"), std::string("a/."), std::string("a//b"), std::string("a/"),
          std::string("a\\b"), std::string("a\tb"), std::string("a\x7f"), nul})
        EXPECT_FALSE(pathrules::IsSafeRelativeName(wxString::FromUTF8(name.data(), name.size())))
            << name;
    // A file name is a single component, so a slash makes it unsafe while a space does not.
    EXPECT_FALSE(pathrules::IsSafeFileName("a/b"));
    EXPECT_TRUE(pathrules::IsSafeFileName("a b.xml"));

    wxString decoded;
    // On success the decoded text comes back through the pointer. A stored name that does not
    // decode, or that holds a NUL, yields false.
    EXPECT_TRUE(pathrules::DecodeStoredName("\xc3\xa9t\xc3\xa9.png", &decoded));
    EXPECT_EQ(decoded, wxString::FromUTF8("\xc3\xa9t\xc3\xa9.png"));
    EXPECT_FALSE(pathrules::DecodeStoredName("caf\xe9.png", &decoded));
    EXPECT_FALSE(pathrules::DecodeStoredName(std::string("a\0b", 3), &decoded));
}

TEST(PathRules, NamesThatStayInsideInTheirPlainSpellingAndTheirFolders)
{
    // Each pair is a spelling that stays inside and its normal form. "." and empty components
    // vanish, ".." takes away the component before it, and a trailing slash is dropped. A name
    // that comes back to the base itself normalises to the empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"a.xml", "a.xml"},         {"./a.xml", "a.xml"},       {"sub//a.xml", "sub/a.xml"},
        {"sub/./a.xml", "sub/a.xml"}, {"sub/../a.xml", "a.xml"}, {"sub/", "sub"},
        {".", ""},                  {"sub/..", ""},
    };
    for (const auto& [name, plain] : cases)
    {
        // An empty refusal text means the name is accepted.
        EXPECT_EQ(pathrules::RefuseClimbingName(name), "") << name;
        EXPECT_EQ(pathrules::NormalisedRelativeName(name), plain) << name;
    }
    // The fourth string copies four bytes, the literal's terminating NUL included, so a NUL sits
    // inside the name.
    for (const std::string& name : {std::string(".."), std::string("a/../.."),
                                    std::string("/a"), std::string("a\0b", 4)})
        EXPECT_NE(pathrules::RefuseClimbingName(wxString::FromUTF8(name.data(), name.size())), "")
            << name;

    // Folders are made below their base only, never through a link.
    TempDir root;
    const wxString base = wxString::FromUTF8(root.path() + "/stage");
    fs::create_directories(root.path() + "/stage");
    fs::create_directories(root.path() + "/elsewhere");
    fs::create_directory_symlink(root.path() + "/elsewhere", root.path() + "/stage/link");
    // The second identical call must also succeed, so folders that already exist are accepted
    // rather than treated as a failure.
    EXPECT_TRUE(pathrules::MakeFoldersInside(base, base + "/a/b"));
    EXPECT_TRUE(fs::is_directory(root.path() + "/stage/a/b"));
    EXPECT_TRUE(pathrules::MakeFoldersInside(base, base + "/a/b"));
    // Each refusal is paired with a check that nothing was created where the name would have led.
    EXPECT_FALSE(pathrules::MakeFoldersInside(base, base + "/../out"));
    EXPECT_FALSE(pathrules::MakeFoldersInside(base, base + "/link/c"));
    EXPECT_FALSE(fs::exists(root.path() + "/out"));
    EXPECT_FALSE(fs::exists(root.path() + "/elsewhere/c"));
}

TEST(PathRules, PathsResolveWithTheirLinksFollowed)
{
    TempDir root;
    const std::string base = root.path() + "/base";
    fs::create_directories(base + "/inner");
    fs::create_directories(root.path() + "/base-evil");
    // "base-evil" begins with the base's own name, so a plain prefix comparison of the paths would
    // wrongly call it inside.
    fs::create_directory_symlink(root.path() + "/base-evil", base + "/out");
    fs::create_directory_symlink(base + "/inner", base + "/in");
    fs::create_symlink(root.path() + "/nowhere", base + "/dangling");
    struct Case
    {
        const char* rel;
        bool inside;
    };
    // Parts that do not exist yet still count as inside. A link is judged by where it points, so
    // "in" is inside while "out" and the dangling link are not. ".." is applied after resolving.
    const Case cases[] = {
        {"/inner/new.txt", true},       {"/in/new.txt", true},
        {"/missing/deeper/x", true},    {"/out/x.txt", false},
        {"/out", false},                {"/dangling", false},
        {"/inner/../../base-evil/x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathrules::ResolvesInside(base, base + c.rel), c.inside) << c.rel;
}

TEST(PathRules, AFailedWriteLeavesTheOldFileWholeAndNothingBeside)
{
    TempDir dir;
    const std::string target = dir.path() + "/css_content.css";
    // The large first content checks that a shorter write leaves no trailing bytes. The chmod sets
    // a mode that the replacement must carry over.
    WriteFile(target, std::string(100000, 'o'));
    chmod(target.c_str(), 0640);

    // A shorter content replaces the whole file, keeping its mode.
    ASSERT_TRUE(WriteFileBytes(target, "body{}\n"));
    EXPECT_EQ(ReadFile(target), "body{}\n");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // The disk fills up part way: the old file stays as it was.
    const std::string old = std::string(30000, 'a');
    ASSERT_TRUE(WriteFileBytes(target, old));
    // RLIMIT_FSIZE caps how large the process may make a file. Ignoring SIGXFSZ makes a write past
    // the 16 KiB cap fail with an error instead of ending the process. The old 30000-byte file was
    // written before the cap was set; the new 50000 bytes go past it.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    wxString error;
    const bool written = WriteFileBytes(target, std::string(50000, 'n'), &error);
    // The limit and the handler are restored before any check, so the rest of the run writes
    // without the cap.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(target), old);
    // Only the target may remain in the directory: any extra entry is a temporary file left behind
    // by the failed write.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
    {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u) << "a temporary file was left behind";

    // A folder that is not there.
    EXPECT_FALSE(WriteFileBytes(dir.path() + "/no/such/file.css", "x", &error));
}
