// The theme package without a window: the export profile's instructions and
// the entries they give (read back by an independent zip reader), text
// copies, names that would leave the package or the local directory,
// failing targets, and the screenshot's fitting.
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/xml/xml.h>

#include "app/imagehandlers.h"
#include "export/exportarchive.h"
#include "document/pathrules.h"
#include "document/boundedfile.h"
#include "tests/support/fulldisk.h"
#include "tests/support/noisefile.h"
#include "tests/support/peakmemory.h"
#include "tests/support/readbytes.h"
#include "tests/support/tempdir.h"
#include "tests/support/zipinspect.h"

namespace fs = std::filesystem;
using namespace themeexport;

namespace
{
wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// A local directory with one profile "shop" whose export profile the test
// writes, and hooks that stand in for the stylesheet generation and the
// screenshot.
class ExportArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureImageHandlers();
        local = dir.path() + "/local";
        for (const char* folder : {"/temp/export/images", "/profiles/shop/direct_copy/skin/frontend/css",
                                   "/profiles/shop/direct_copy/empty", "/common/backgrounds/patterns"})
            fs::create_directories(local + folder);
        WriteFile(Profile("direct_copy/skin/frontend/css/a.css"), "a {}");
        WriteFile(Profile("direct_copy/skin/frontend/.DS_Store"), "ds");
        WriteFile(Profile("direct_copy/skin/top.txt"), "12345");
        WriteFile(Profile("direct_copy/README.txt"), "a %theme_name% b %theme_name%\r\nend\r\n");
        WriteFile(Profile("direct_copy/empty.txt"), "");
        Png(local + "/common/backgrounds/patterns/dots.png", 8, 8);

        paths.localDir = W(local);
        paths.profileFolder = "shop";
        paths.directCopy = "direct_copy";
        paths.exportProfile = "export_profile.xml";

        hooks.message = [this](const wxString& text) { messages.push_back(text); };
        hooks.generateStylesheet = [this](const wxString& out, const wxString& images,
                                          const wxString& prefix) {
            ++generations;
            WriteFile(std::string(out.utf8_str()),
                      "body {background-image:url(" + std::string(prefix.utf8_str()) +
                          "dots.png); }\n");
            fs::copy_file(local + "/common/backgrounds/patterns/dots.png",
                          std::string(images.utf8_str()) + "dots.png",
                          fs::copy_options::overwrite_existing);
            // A file no image reader can load is not packed.
            WriteFile(std::string(images.utf8_str()) + "notes.txt", "not an image");
        };
        hooks.screenshot = [this](long width, long height) {
            shots.push_back({width, height});
            Png(local + "/profiles/screenshot.png", width, height);
        };
    }

    std::string Profile(const std::string& rel) const { return local + "/profiles/shop/" + rel; }

    static void Png(const std::string& path, int width, int height)
    {
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), 200, 30, 60);
        ASSERT_TRUE(image.SaveFile(W(path), wxBITMAP_TYPE_PNG)) << path;
    }

    void WriteExportProfile(const std::string& body)
    {
        WriteFile(Profile("export_profile.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body + "\n");
    }

    // Runs the export into target; the archive's entries when it wrote one.
    bool Run(const std::string& code, std::vector<ZipListing>* entries,
             const std::string& target = std::string())
    {
        const std::string path = target.empty() ? dir.path() + "/out.zip" : target;
        error.clear();
        const bool ok = RunExport(W(path), W(code), paths, hooks, &error);
        if (ok)
            EXPECT_TRUE(ListZip(path, entries)) << "not a readable zip: " << path;
        return ok;
    }

    static std::vector<std::string> Names(const std::vector<ZipListing>& entries)
    {
        std::vector<std::string> names;
        for (const ZipListing& entry : entries)
            names.push_back(entry.name);
        return names;
    }

    TempDir dir;
    std::string local;
    ExportPaths paths;
    ExportHooks hooks;
    std::vector<wxString> messages;
    std::vector<std::pair<long, long>> shots;
    int generations = 0;
    wxString error;
};

const char* const kFullProfile = R"(<export>
  <file_location>
    <css_file_name>styles.css</css_file_name>
    <css_output_directory>skin/frontend/default/%theme_name%/css</css_output_directory>
    <css_image_directory>skin/frontend/default/%theme_name%/images</css_image_directory>
    <screenshot_path>skin/%theme_name%/preview.png</screenshot_path>
    <screenshot_width>300px</screenshot_width>
    <screenshot_height> 200</screenshot_height>
  </file_location>
  <ignored><file_location><css_file_name>x.css</css_file_name></file_location></ignored>
  <file_copy>
    <location type="directory">
      <origin>direct_copy/skin</origin>
      <destination remove_path="skin/frontend">skin/frontend/default/%theme_name%/</destination>
    </location>
    <location type="file" replace="%theme_name%">
      <origin>direct_copy/README.txt</origin>
      <destination>README-%theme_name%.txt</destination>
    </location>
    <location type="file"><origin>direct_copy/empty.txt</origin></location>
    <location type="file"><origin>direct_copy/missing.txt</origin><destination>m.txt</destination></location>
    <location type="other"><origin>direct_copy/README.txt</origin><destination>o.txt</destination></location>
    <location><origin>direct_copy/README.txt</origin><destination>n.txt</destination></location>
  </file_copy>
</export>)";
}

TEST_F(ExportArchiveTest, FullProfileGivesTheEntriesInOrder)
{
    WriteExportProfile(kFullProfile);
    // A picture left by an earlier export and an image of another theme in
    // the image folder must not reach this package; a dot file stays out.
    WriteFile(local + "/temp/export/images/.DS_Store", "x");
    Png(local + "/temp/export/images/other-theme.png", 4, 4);

    std::vector<ZipListing> entries;
    ASSERT_TRUE(Run("shop_1", &entries)) << error;
    const std::vector<std::string> expected{
        "skin/shop_1/preview.png",
        "skin/frontend/default/shop_1/css/",
        "skin/frontend/default/shop_1/css/styles.css",
        "skin/frontend/default/shop_1/images/",
        "skin/frontend/default/shop_1/images/dots.png",
        "skin/frontend/default/shop_1/css/a.css",
        "skin/frontend/default/shop_1/.DS_Store",
        // no "skin/frontend/" to cut from the relative folder "skin/"
        "skin/frontend/default/shop_1/skin/top.txt",
        "README-shop_1.txt",
        // the location without a destination keeps the previous one
        "README-shop_1.txt",
    };
    EXPECT_EQ(Names(entries), expected);
    ASSERT_EQ(entries.size(), expected.size());
    EXPECT_TRUE(entries[1].isDir);
    EXPECT_TRUE(entries[3].isDir);
    EXPECT_EQ(entries[2].content, "body {background-image:url(../images/dots.png); }\n");
    EXPECT_EQ(entries[4].content, ReadFile(local + "/common/backgrounds/patterns/dots.png"));
    EXPECT_EQ(entries[7].content, "12345");
    EXPECT_EQ(entries[8].content, "a shop_1 b shop_1\nend\n");
    EXPECT_EQ(entries[9].content, "");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0], (std::pair<long, long>(300, 200)));
    wxImage shot;
    ASSERT_TRUE(shot.LoadFile(W(local + "/profiles/screenshot.png")));
    EXPECT_EQ(entries[0].content, ReadFile(local + "/profiles/screenshot.png"));
    EXPECT_EQ(generations, 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExportArchiveTest, ProfilesWithoutInstructions)
{
    struct Case
    {
        const char* name;
        const char* profile; // nullptr: no export profile file
        size_t messages;
    };
    std::string deep = "<export>";
    for (int i = 0; i < 30000; ++i)
        deep += "<file_location>";
    const Case cases[] = {
        {"missing", nullptr, 0},
        {"wrong root", "<exports><file_location/></exports>", 1},
        {"empty root", "<export/>", 0},
        {"nesting over the limit", deep.c_str(), 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        messages.clear();
        fs::remove(Profile("export_profile.xml"));
        if (c.profile)
            WriteExportProfile(c.profile);
        std::vector<ZipListing> entries;
        ASSERT_TRUE(Run("shop_1", &entries)) << error;
        EXPECT_TRUE(entries.empty());
        ASSERT_EQ(messages.size(), c.messages);
        if (c.messages)
            EXPECT_TRUE(messages[0].StartsWith("The export xml file has been corrupted!"))
                << messages[0];
    }
    EXPECT_EQ(generations, 0);
}

// A screenshot size out of range (no screen has it, or no picture can) is
// no reason to refuse the package: it is made without the picture, and no
// picture is asked for. A picture an earlier export left is not packed.
TEST_F(ExportArchiveTest, AScreenshotSizeOutOfRangeLeavesOnlyThePictureOut)
{
    struct Case
    {
        const char* width;
        const char* height;
        bool picture;
    };
    const Case cases[] = {
        {"100000", "100000", false}, {"4097", "200", false}, {"300", "4097", false},
        {"0", "200", false},         {"300", "-5", false},   {"99999999999999999999999", "2", false},
        {"4096", "1", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        WriteExportProfile(std::string("<export><file_location><css_file_name>s.css</css_file_name>"
                                       "<css_output_directory>css</css_output_directory>"
                                       "<css_image_directory>img</css_image_directory>"
                                       "<screenshot_path>p.png</screenshot_path><screenshot_width>") +
                           c.width + "</screenshot_width><screenshot_height>" + c.height +
                           "</screenshot_height></file_location></export>");
        Png(local + "/profiles/screenshot.png", 5, 5); // from an earlier export
        messages.clear();
        shots.clear();
        std::vector<ZipListing> entries;
        ASSERT_TRUE(Run("shop_1", &entries)) << error;
        EXPECT_TRUE(messages.empty());
        std::vector<std::string> expected{"css/", "css/s.css", "img/", "img/dots.png"};
        if (c.picture)
            expected.insert(expected.begin(), "p.png");
        EXPECT_EQ(Names(entries), expected);
        EXPECT_EQ(shots.size(), c.picture ? 1u : 0u);
    }
}

TEST_F(ExportArchiveTest, ValuesCarryOverAndTextStandsAsWritten)
{
    // No css_image_relative: the default prefix; the second file_location
    // repeats the stylesheet under the first one's name; element texts keep
    // their line breaks and blanks; without screenshot values no picture.
    WriteExportProfile(
        "<export><file_location><css_file_name>\n  styles.css</css_file_name>"
        "<css_output_directory>css</css_output_directory>"
        "<css_image_directory>img</css_image_directory>"
        "<screenshot_path>p.png</screenshot_path><screenshot_width>300</screenshot_width>"
        "</file_location><file_location><css_output_directory>again</css_output_directory>"
        "</file_location></export>");
    std::vector<ZipListing> entries;
    ASSERT_TRUE(Run("c", &entries)) << error;
    const std::vector<std::string> expected{"css/", "css/\n  styles.css", "img/", "img/dots.png",
                                            "again/", "again/\n  styles.css", "img/",
                                            "img/dots.png"};
    EXPECT_EQ(Names(entries), expected);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_NE(entries[1].content.find("url(../images/dots.png)"), std::string::npos);
    EXPECT_TRUE(shots.empty());
}

TEST_F(ExportArchiveTest, NamesThatLeaveThePackageOrTheLocalDirectoryStopTheExport)
{
    struct Case
    {
        const char* name;
        const char* code;
        const char* body;
    };
    const Case cases[] = {
        {"code with ..", "..",
         "<file_location><css_file_name>s.css</css_file_name>"
         "<css_output_directory>skin/%theme_name%/../%theme_name%</css_output_directory>"
         "</file_location>"},
        {"destination with ..", "c",
         "<file_copy><location type=\"file\"><origin>direct_copy/README.txt</origin>"
         "<destination>../../evil.txt</destination></location></file_copy>"},
        {"folder destination with ..", "c",
         "<file_copy><location type=\"directory\"><origin>direct_copy/skin</origin>"
         "<destination>../</destination></location></file_copy>"},
        {"origin outside the local directory", "c",
         "<file_copy><location type=\"file\"><origin>../../../../../../../etc/passwd</origin>"
         "<destination>p.txt</destination></location></file_copy>"},
        {"folder origin outside", "c",
         "<file_copy><location type=\"directory\"><origin>../../../../</origin>"
         "<destination>x/</destination></location></file_copy>"},
        {"stylesheet name with a folder", "c",
         "<file_location><css_file_name>../../escape.css</css_file_name>"
         "<css_output_directory>css</css_output_directory></file_location>"},
        {"empty stylesheet name", "c", "<file_location><css_output_directory>css</css_output_directory></file_location>"},
        {"screenshot path with ..", "c",
         "<file_location><css_file_name>s.css</css_file_name>"
         "<screenshot_path>a/../../p.png</screenshot_path><screenshot_width>10</screenshot_width>"
         "<screenshot_height>10</screenshot_height></file_location>"},
        {"backslash", "c",
         "<file_copy><location type=\"file\"><origin>direct_copy/README.txt</origin>"
         "<destination>..\\evil.txt</destination></location></file_copy>"},
    };
    const std::string target = dir.path() + "/kept.zip";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(target, "earlier package");
        WriteExportProfile(std::string("<export>") + c.body + "</export>");
        std::vector<ZipListing> entries;
        EXPECT_FALSE(Run(c.code, &entries, target));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadFile(target), "earlier package");
        EXPECT_FALSE(FileExists(local + "/escape.css"));
        EXPECT_FALSE(FileExists(local + "/temp/escape.css"));
    }
    // Nothing but the earlier package is left beside the target.
    size_t files = 0;
    for (const auto& item : fs::directory_iterator(dir.path()))
        files += item.is_regular_file();
    EXPECT_EQ(files, 1u);
    // A stylesheet name ending in "/" reads as a plain name once the "/"
    // is dropped, but would name a folder: refused before any generation.
    WriteExportProfile("<export><file_location><css_file_name>styles.css/</css_file_name>"
                       "<css_output_directory>css</css_output_directory></file_location></export>");
    generations = 0;
    {
        std::vector<ZipListing> none;
        EXPECT_FALSE(Run("c", &none, target));
    }
    EXPECT_NE(error.Find("no file name"), wxNOT_FOUND) << error;
    EXPECT_EQ(generations, 0);
    // A code with "/" stays inside the package.
    WriteExportProfile("<export><file_copy><location type=\"file\"><origin>direct_copy/top.txt"
                       "</origin><destination>x/%theme_name%.txt</destination></location>"
                       "</file_copy></export>");
    WriteFile(Profile("direct_copy/top.txt"), "t");
    std::vector<ZipListing> entries;
    ASSERT_TRUE(Run("a/b", &entries)) << error;
    EXPECT_EQ(Names(entries), std::vector<std::string>{"x/a/b.txt"});
}

TEST_F(ExportArchiveTest, LinksInACopiedTreeDoNotLeaveTheLocalDirectory)
{
    const std::string secret = dir.path() + "/secret.txt";
    WriteFile(secret, "secret");
    fs::create_symlink(secret, Profile("direct_copy/skin/link.txt"));
    WriteExportProfile("<export><file_copy><location type=\"directory\"><origin>direct_copy/skin"
                       "</origin><destination>s/</destination></location></file_copy></export>");
    std::vector<ZipListing> entries;
    EXPECT_FALSE(Run("c", &entries));
    EXPECT_NE(error.find("outside"), wxNOT_FOUND) << error;
}

TEST_F(ExportArchiveTest, TargetsThatCannotBeWritten)
{
    WriteExportProfile("<export/>");
    std::vector<ZipListing> entries;
    EXPECT_FALSE(Run("c", &entries, dir.path() + "/no/such/folder/out.zip"));
    EXPECT_FALSE(error.empty());
    fs::create_directories(dir.path() + "/folder.zip");
    EXPECT_FALSE(Run("c", &entries, dir.path() + "/folder.zip"));
    EXPECT_TRUE(fs::is_directory(dir.path() + "/folder.zip"));
}

// An export that meets a full disk or a file size limit: the program is not
// killed and does not crash in the zip writer, the reason is the system's,
// the earlier package stays byte for byte, and nothing is left beside it.
TEST_F(ExportArchiveTest, AFullDiskOrASizeLimitKeepsTheOldPackageAndSaysWhy)
{
    WriteExportProfile(kFullProfile);
    std::vector<ZipListing> entries;
    ASSERT_TRUE(Run("c", &entries)) << error;
    const std::string target = dir.path() + "/out.zip";
    const std::string old = ReadFile(target);
    const auto listing = [](const std::string& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> before = listing(dir.path());

    // The child writes what it was told into a file the parent reads.
    const std::string report = dir.path() + "/local/report.txt";
    // Half the package's size: the small files the export writes for
    // itself still fit, the package does not.
    const ChildEnd end = RunUnderFileSizeLimit(old.size() / 2, [&] {
        wxString why;
        const bool ok = RunExport(W(target), W("c"), paths, hooks, &why);
        struct rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_FSIZE, &limit);
        WriteFile(report, std::string(why.utf8_str()));
        return ok ? 1 : 0;
    });
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(end.code, 0) << "the export did not fail";
    EXPECT_NE(ReadFile(report).find(strerror(EFBIG)), std::string::npos) << ReadFile(report);
    EXPECT_EQ(ReadFile(target), old);
    EXPECT_EQ(listing(dir.path()), before);

    TinyDisk disk(dir.path() + "/full");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    const std::string small = dir.path() + "/full/out.zip";
    WriteExportProfile("<export><file_copy><location type=\"file\"><origin>direct_copy/skin/top.txt"
                       "</origin><destination>top.txt</destination></location></file_copy></export>");
    ASSERT_TRUE(Run("c", &entries, small)) << error;
    const std::string smallBytes = ReadFile(small);
    ASSERT_TRUE(disk.Fill());
    WriteExportProfile(kFullProfile);
    EXPECT_FALSE(Run("c", &entries, small));
    EXPECT_NE(error.Find(wxString(strerror(ENOSPC))), wxNOT_FOUND) << error;
    EXPECT_EQ(ReadFile(small), smallBytes);
    EXPECT_EQ(listing(dir.path() + "/full"), (std::set<std::string>{"filler", "out.zip"}));
}

// A folder the user chose is the user's: an export there, whether it
// succeeds or fails, removes nothing but its own temporary file, whatever
// the names beside the package (the user's own zip under a name an older
// build once used for its unfinished ones, an empty file, a note). What a
// crash of an earlier export left may stay.
TEST_F(ExportArchiveTest, AnExportTouchesNothingElseInItsFolder)
{
    WriteExportProfile(kFullProfile);
    std::vector<ZipListing> entries;
    ASSERT_TRUE(Run("c", &entries, dir.path() + "/backup.zip")) << error;
    const std::string out = dir.path() + "/out";
    fs::create_directories(out);
    const std::map<std::string, std::string> theirs{
        {".corvale-notes.tmp", "the user's notes"},
        {".corvale-backup-2026.tmp", "PK\x03\x04 a backup"},
        {".shop.zip.backup", ReadFile(dir.path() + "/backup.zip")},
        {".shop.zip.Sunday", ""},
        {".shop.zip.a1b2c3", "PK\x03\x04 the user's"},
        {".corvale-0123456789abcdef.tmp", "PK an earlier crash"},
    };
    // Contents in a form short enough for a failure message.
    const auto digest = [](const std::string& content) {
        return std::to_string(content.size()) + " bytes, " +
               std::to_string(std::hash<std::string>()(content));
    };
    std::map<std::string, std::string> expected;
    for (const auto& [name, content] : theirs)
    {
        WriteFile(out + "/" + name, content);
        expected[name] = digest(content);
    }
    const auto folder = [&out, &digest] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(out))
            files[entry.path().filename().string()] = digest(ReadFile(entry.path().string()));
        return files;
    };

    ASSERT_TRUE(Run("c", &entries, out + "/shop.zip")) << error;
    expected["shop.zip"] = digest(ReadFile(out + "/shop.zip"));
    EXPECT_EQ(folder(), expected);

    // A failed export removes its own file and nothing else.
    WriteExportProfile("<export><file_copy><location type=\"file\"><origin>direct_copy/README.txt"
                       "</origin><destination>../evil.txt</destination></location></file_copy>"
                       "</export>");
    EXPECT_FALSE(Run("c", &entries, out + "/shop.zip"));
    EXPECT_EQ(folder(), expected);
}

// The files a package copies come from the profile, which an update may
// have installed: a pipe in a copy folder is refused at once (no writer
// ever comes), and a file the package cannot hold is refused by the size
// the file system tells, before a byte of it is read, on every road that
// copies a file (a folder, a file as it is, a text with its theme name
// replaced). None leaves a package behind or takes memory.
TEST_F(ExportArchiveTest, CopiesOfFilesThatAreNoRegularFilesOrPassTheCapAreRefusedBeforeReading)
{
    const auto pipe = [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; };
    // Sizes from the file system: sparse files, no real bytes.
    const auto sparse = [](off_t size) {
        return [size](const std::string& path) {
            WriteFile(path, "");
            return truncate(path.c_str(), size) == 0;
        };
    };
    const std::string folderCopy = "<location type=\"directory\"><origin>direct_copy/big</origin>"
                                   "<destination>big/</destination></location>";
    const std::string fileCopy = "<location type=\"file\"><origin>direct_copy/big/b.bin</origin>"
                                 "<destination>b.bin</destination></location>";
    const std::string textCopy = "<location type=\"file\" replace=\"%theme_name%\"><origin>"
                                 "direct_copy/big/b.bin</origin><destination>b.txt</destination>"
                                 "</location>";
    const std::string tooLarge = "would make the package larger than 256 MB";
    struct Case
    {
        const char* what;
        std::function<bool(const std::string&)> make;
        std::string location;
        std::string says;
    };
    const Case cases[] = {
        {"a pipe in a copied folder", pipe, folderCopy, "is not a regular file"},
        {"a folder's file one byte past the cap", sparse(off_t(kMaxPackageBytes) + 1), folderCopy,
         tooLarge},
        {"a folder's file far past the cap", sparse(off_t(600) << 20), folderCopy, tooLarge},
        {"a file copy past the cap", sparse(off_t(kMaxPackageBytes) + 1), fileCopy, tooLarge},
        {"a text copy past the cap", sparse(off_t(kMaxPackageBytes) + 1), textCopy, tooLarge},
    };
    const std::string target = dir.path() + "/big.zip";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(Profile("direct_copy/big"));
        fs::create_directories(Profile("direct_copy/big"));
        WriteFile(Profile("direct_copy/big/a.txt"), "first");
        const std::string file = Profile("direct_copy/big/b.bin");
        ASSERT_TRUE(c.make(file));
        WriteExportProfile("<export><file_copy>" + c.location + "</file_copy></export>");

        const long long readBefore = readbytes::SoFar();
        ASSERT_GE(readBefore, 0);
        const long grownMb = peakmemory::GrowthMb([&] {
            std::vector<ZipListing> entries;
            EXPECT_FALSE(Run("c", &entries, target));
        });
        EXPECT_NE(error.Find(W(file)), wxNOT_FOUND) << error;
        EXPECT_NE(error.Find(W(c.says)), wxNOT_FOUND) << error;
        EXPECT_LT(readbytes::SoFar() - readBefore, 4 << 20);
        ASSERT_GE(grownMb, 0) << "the peak memory cannot be reset here";
        EXPECT_LT(grownMb, 16);
        EXPECT_FALSE(FileExists(target));
    }
    // Nothing is left beside where the package would have been.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"local"});
}

// The cap holds while a file is read, not only on the size told before: a
// file that grew after it was opened is cut off at the cap, not read whole
// into the package.
TEST(ExportWriter, AFileThatGrowsWhileItIsReadStopsAtTheCap)
{
    TempDir dir;
    const std::string source = dir.path() + "/grows.bin";
    WriteFile(source, std::string(1000, 'a'));
    unsigned long long size = 0;
    const int fd = OpenRegularFile(W(source), true, &size);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(size, 1000u);
    ASSERT_EQ(truncate(source.c_str(), off_t(64) << 20), 0);

    const std::string target = dir.path() + "/small.zip";
    ArchiveWriter archive(1 << 20);
    ASSERT_TRUE(archive.Open(W(target))) << archive.Error();
    const long long readBefore = readbytes::SoFar();
    EXPECT_FALSE(archive.AddOpenFile("grows.bin", fd, size, W(source)));
    const long long read = readbytes::SoFar() - readBefore;
    close(fd);
    EXPECT_NE(archive.Error().Find("would make the package larger than 1 MB"), wxNOT_FOUND)
        << archive.Error();
    EXPECT_LT(read, 2 << 20);
    EXPECT_FALSE(archive.Commit());
    EXPECT_FALSE(FileExists(target));
}

// Memory holds a piece of a file at a time, never the package: an export
// of a file that does not compress grows the memory by far less than the
// package's size.
TEST_F(ExportArchiveTest, AnExportStreamsItsFilesIntoThePackage)
{
    const size_t kBytes = 16 << 20;
    fs::create_directories(Profile("direct_copy/big"));
    ASSERT_TRUE(WriteNoiseFile(Profile("direct_copy/big/noise.bin"), kBytes));
    WriteExportProfile("<export><file_copy><location type=\"directory\"><origin>direct_copy/big"
                       "</origin><destination>big/</destination></location></file_copy></export>");
    const std::string target = dir.path() + "/noise.zip";
    bool exported = false;
    const long grownMb = peakmemory::GrowthMb(
        [&] { exported = RunExport(W(target), "c", paths, hooks, &error); });
    ASSERT_TRUE(exported) << error;
    EXPECT_GT(fs::file_size(target), kBytes);
    ASSERT_GE(grownMb, 0) << "the peak memory cannot be reset here";
    EXPECT_LT(grownMb, long(kBytes >> 20) / 4);
    std::vector<ZipListing> entries;
    ASSERT_TRUE(ListZip(target, &entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].content, ReadFile(Profile("direct_copy/big/noise.bin")));
}

TEST_F(ExportArchiveTest, FailedStylesheetGenerationStopsTheExport)
{
    // A damaged style document writes nothing; a stylesheet left by an
    // earlier export must not be packed in its place.
    WriteExportProfile("<export><file_location><css_file_name>s.css</css_file_name>"
                       "<css_output_directory>css</css_output_directory></file_location></export>");
    WriteFile(local + "/temp/export/s.css", "stale {}");
    hooks.generateStylesheet = [](const wxString&, const wxString&, const wxString&) {};
    std::vector<ZipListing> entries;
    EXPECT_FALSE(Run("c", &entries));
    EXPECT_FALSE(FileExists(dir.path() + "/out.zip"));
}

TEST(ExportText, LinesAreDecodedReplacedAndEndedByOneLineFeed)
{
    struct Case
    {
        const char* name;
        std::string raw;
        std::string expected;
    };
    const Case cases[] = {
        {"replace", "a %theme_name% b %theme_name%", "a shop_1 b shop_1\n"},
        {"crlf and cr", "one\r\ntwo\rthree\n", "one\ntwo\nthree\n"},
        {"one final line feed", "x\n", "x\n"},
        {"empty lines kept", "\n\nx\n\n", "\n\nx\n\n"},
        {"empty", "", ""},
        {"utf-8 kept", "caf\xC3\xA9", "caf\xC3\xA9\n"},
        {"utf-8 bom dropped", "\xEF\xBB\xBFx", "x\n"},
        {"latin-1 after the first bad byte", "\xC3\xA9 caf\xE9", "\xC3\xA9 caf\xC3\xA9\n"},
        {"utf-16le bom", std::string("\xFF\xFEh\0i\0\n\0", 8), "hi\n"},
        {"utf-16be bom", std::string("\xFE\xFF\0h\0\xE9", 6), "h\xC3\xA9\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExportTextBytes(c.raw, "%theme_name%", "shop_1"), c.expected);
    }
    EXPECT_EQ(ExportTextBytes("a %theme_name%", "", "x"), "a %theme_name%\n");
}

TEST(ExportNames, EntryNamesAndNumbers)
{
    struct Case
    {
        const char* name;
        bool folder;
        const char* expected; // nullptr: refused
    };
    const Case cases[] = {
        {"a/b.css", false, "a/b.css"},       {"/a//./b", false, "a/b"},
        {"./css", true, "css/"},             {"a/../b", false, nullptr},
        {"..", true, nullptr},               {"", false, nullptr},
        {"/", true, nullptr},                {"a\\b", false, nullptr},
        {"..a/b..", false, "..a/b.."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxString entry;
        EXPECT_EQ(ConfineEntryName(c.name, c.folder, &entry), c.expected != nullptr);
        if (c.expected)
            EXPECT_EQ(entry, c.expected);
    }

    struct Number
    {
        const char* text;
        bool ok;
        long value;
    };
    const Number numbers[] = {{"300px", true, 300}, {" +20", true, 20}, {"-5", true, -5},
                              {"px300", false, 0},  {"", false, 0},     {"99999999999999999999", false, 0}};
    for (const Number& n : numbers)
    {
        SCOPED_TRACE(n.text);
        long value = 0;
        EXPECT_EQ(LeadingLong(n.text, &value), n.ok);
        if (n.ok)
            EXPECT_EQ(value, n.value);
    }

    // The direct-copy folder's path is cut from the front; the remove path
    // from the relative folder; a file outside it is named from the profile.
    EXPECT_EQ(FolderCopyEntryName("skin/frontend/default/shop_1/", "skin/frontend",
                                  "/p/shop/direct_copy/", "/p/shop/",
                                  "/p/shop/direct_copy/skin/frontend/css/a.css"),
              "skin/frontend/default/shop_1/css/a.css");
    EXPECT_EQ(FolderCopyEntryName("d/", "", "/p/shop/direct_copy/", "/p/shop/",
                                  "/p/shop/direct_copy/a.css"),
              "d/a.css");
    EXPECT_EQ(FolderCopyEntryName("d/", "", "/p/shop/direct_copy/", "/p/shop/",
                                  "/p/shop/other/x/a.css"),
              "d/other/x/a.css");
}

TEST(ExportScreenshot, FitsTheCaptureToTheRequestedSize)
{
    EnsureImageHandlers();
    struct Case
    {
        const char* name;
        int captureWidth, captureHeight;
        long width, height;
        int contentWidth, contentHeight; // opaque part at the top left
    };
    const Case cases[] = {
        {"halved twice and padded", 980, 680, 300, 200, 245, 170},
        {"equal height, no halving", 120, 80, 100, 80, 100, 80},
        {"taller request pads the bottom", 120, 80, 150, 90, 120, 80},
        {"width never halves", 500, 50, 40, 60, 40, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxImage capture(c.captureWidth, c.captureHeight);
        capture.SetRGB(wxRect(0, 0, c.captureWidth, c.captureHeight), 10, 120, 200);
        const wxImage picture = FitScreenshot(capture, c.width, c.height);
        ASSERT_TRUE(picture.IsOk());
        EXPECT_EQ(picture.GetWidth(), c.width);
        EXPECT_EQ(picture.GetHeight(), c.height);
        EXPECT_FALSE(picture.IsTransparent(c.contentWidth - 1, c.contentHeight - 1));
        EXPECT_EQ(picture.GetRed(c.contentWidth - 1, c.contentHeight - 1), 10);
        if (c.contentWidth < c.width)
            EXPECT_TRUE(picture.IsTransparent(c.contentWidth, 0));
        if (c.contentHeight < c.height)
            EXPECT_TRUE(picture.IsTransparent(0, c.contentHeight));
    }
    wxImage capture(50, 50);
    EXPECT_FALSE(FitScreenshot(capture, 0, 10).IsOk());
    EXPECT_FALSE(FitScreenshot(capture, 10, -1).IsOk());
}

TEST(ExportProfileNumbers, ScreenshotSideIsANumberInTheRange)
{
    struct Case
    {
        const char* text;
        long side; // 0: no picture of this side
    };
    const Case cases[] = {
        {"300px", 300},
        {" 4096", 4096},
        {"1", 1},
        {"", 0},     // no value
        {"wide", 0}, // no number
        {"abc5", 0},
        {"4097", 0},
        {"0", 0},
        {"-20", 0},
        {"99999999999999999999999", 0}, // too long to read
        {"+99999999999999999999px", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        long side = 0;
        EXPECT_EQ(ScreenshotSide(W(c.text), &side), c.side != 0);
        EXPECT_EQ(side, c.side);
    }
}
