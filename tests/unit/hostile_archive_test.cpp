// Crafted theme documents and update archives, one small archive per row,
// through the real open and unpack: each is refused with a message, nothing
// is written anywhere (inside or outside its folder), and the open
// document stays as it was.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "document/boundedfile.h"
#include "document/themedocument.h"
#include "document/zipstage.h"
#include "tests/support/fifowatch.h"
#include "tests/support/synccount.h"
#include "tests/support/tempdir.h"
#include "tests/support/threadio.h"
#include "tests/support/zipcraft.h"
#include "updates/archive.h"

namespace fs = std::filesystem;
using namespace themedoc;

namespace
{
const char* const kStyle = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<css><tag><body><css_entry><color>#123456</color></css_entry>"
                           "</body></tag></css>\n";
const char* const kDetails = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<corvale><configuration><title>Atelier</title></configuration>"
                             "<versions><version><name>Light</name><demo_dir>html_demo</demo_dir>"
                             "<export_dir>direct_copy</export_dir>"
                             "<export_profile>export_profile.xml</export_profile>"
                             "<css_content>css_content.xml</css_content></version></versions>"
                             "</corvale>\n";

// Entity expansion: a few hundred bytes that a reader without limits
// would turn into gigabytes.
std::string EntityBomb(const std::string& root)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [\n<!ENTITY a0 \"lol\">\n";
    for (int i = 1; i <= 12; ++i)
        xml += "<!ENTITY a" + std::to_string(i) + " \"" +
               [&] {
                   std::string ten;
                   for (int k = 0; k < 10; ++k)
                       ten += "&a" + std::to_string(i - 1) + ";";
                   return ten;
               }() +
               "\">\n";
    return xml + "]>\n<" + root + ">&a12;</" + root + ">\n";
}

// Every file and link below root with its content (a link: its target).
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it)
    {
        const std::string name = fs::relative(it->path(), root).string();
        if (it->is_symlink())
            files[name] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            files[name + "/"] = "";
        else
            files[name] = ReadFile(it->path().string());
    }
    return files;
}

std::string Differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after)
{
    std::string out;
    for (const auto& [name, content] : after)
    {
        auto found = before.find(name);
        if (found == before.end())
            out += " new:" + name;
        else if (found->second != content)
            out += " changed:" + name;
    }
    for (const auto& [name, content] : before)
        if (!after.count(name))
            out += " gone:" + name;
    return out;
}

struct Row
{
    const char* what;
    std::vector<CraftEntry> entries; // empty with notZip: an HTML page
    bool notZip = false;
    const char* messageHas = ""; // a piece of the message
    bool zip64 = false;          // the end record made a zip64 one
    bool ordinaryEnd = false;    // zip64: the end record keeps its own fields
    // Opened through a link to a copy of the local directory in which this
    // folder was moved out and a link to it left in its place.
    const char* linkedFolder = nullptr;
};

// The local directory sits inside a scratch folder beside a folder
// "outside" with a file of its own, so that any write past the local
// directory shows; links planted in the local directory lead there.
class HostileArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        local = scratch.path() + "/Resources";
        outside = scratch.path() + "/outside";
        for (const char* folder :
             {"/temp/save", "/profiles/atelier/html_demo/page", "/common/backgrounds/uploaded",
              "/common/backgrounds/header", "/common/backgrounds/footer"})
            fs::create_directories(local + folder);
        fs::create_directories(outside + "/page");
        WriteFile(outside + "/existing.txt", "outside, untouched");
        WriteFile(outside + "/logo.png", "outside logo");
        WriteFile(outside + "/page/logo.png", "outside page logo");
        WriteFile(local + "/profiles/atelier/profile_details.xml", kDetails);
        WriteFile(local + "/profiles/atelier/css_content.xml", kStyle);
        WriteFile(local + "/profiles/atelier/export_profile.xml", "<export/>");
        WriteFile(local + "/profiles/atelier/keep.html", "shipped keep");
        // What the profile ships besides: a demo page, its logo, the files
        // of both export folders.
        fs::create_directories(local + "/profiles/atelier/direct_copy/skin");
        fs::create_directories(local + "/profiles/atelier/direct_copy_legacy/skin");
        WriteFile(local + "/profiles/atelier/html_demo/page/index.html", "<html>demo</html>");
        WriteFile(local + "/profiles/atelier/logo_profile.png", "shipped logo");
        WriteFile(local + "/profiles/atelier/direct_copy/skin/theme.css", "shipped css");
        WriteFile(local + "/profiles/atelier/direct_copy_legacy/skin/theme.css", "legacy css");
        WriteFile(local + "/notes.txt", "shipped notes");
        // Links already in place: a folder link and a file link leading out.
        fs::create_directory_symlink(outside, local + "/profiles/atelier/out");
        fs::create_directory_symlink(outside, local + "/out");
        fs::create_symlink(outside + "/existing.txt", local + "/x.txt");
        // A background kind folder that is a link leading out.
        fs::create_directory_symlink(outside, local + "/common/backgrounds/patterns");
        // A link where an older unpacker put its temporary file.
        fs::create_symlink(outside + "/existing.txt", local + "/y.txt.corvale-part");
        dirs = MakeThemeDirs(local, "atelier");
    }

    TempDir scratch;
    TempDir archives;
    std::string local;
    std::string outside;
    ThemeDirs dirs;
};

std::vector<CraftEntry> Document(std::vector<CraftEntry> extra)
{
    std::vector<CraftEntry> entries{{"css_content.xml", kStyle},
                                    {"version.xml", VersionRecordText(DefaultVersionValues())}};
    entries.insert(entries.end(), extra.begin(), extra.end());
    return entries;
}

// A document whose version record holds values.
std::vector<CraftEntry> Record(const VersionValues& values)
{
    return {{"css_content.xml", kStyle}, {"version.xml", VersionRecordText(values)}};
}

// Profile details with configuration children of its own.
std::string Details(const std::string& configuration)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<corvale><configuration>" +
           configuration + "</configuration></corvale>\n";
}

std::vector<CraftEntry> Many(size_t count, const char* suffix)
{
    std::vector<CraftEntry> entries;
    for (size_t i = 0; i < count; ++i)
        entries.push_back({"f" + std::to_string(i) + suffix, "x"});
    return entries;
}

// Entries each within the per-entry cap, together past the total cap.
std::vector<CraftEntry> PastTotalCap(const zipstage::Limits& limits)
{
    std::vector<CraftEntry> entries;
    for (uint64_t total = 0; total <= limits.maxTotalBytes; total += limits.maxEntryBytes - 1)
        entries.push_back({"f" + std::to_string(entries.size()) + ".html", "",
                           limits.maxEntryBytes - 1});
    return entries;
}

bool MakeArchive(const std::string& path, const Row& row)
{
    if (row.notZip)
    {
        WriteFile(path, "<html><body><h1>502 Bad Gateway</h1></body></html>\n");
        return true;
    }
    return CraftZip(path, row.entries) && (!row.zip64 || MakeZip64(path, row.ordinaryEnd));
}

// What a refused archive put into a stage folder of its own, read with the
// same caps: the largest staged file and all of them together.
struct StagedBytes
{
    uint64_t largest = 0;
    uint64_t total = 0;
};
StagedBytes StageAndMeasure(const std::string& archive, const std::string& parent,
                            const zipstage::Limits& limits)
{
    const wxString stage = zipstage::MakeStageFolder(parent, "measure-");
    const zipstage::StageFolderGuard guard{stage};
    zipstage::StageArchive(archive, stage, limits, [](const wxString&, bool) { return true; });
    StagedBytes bytes;
    for (const auto& file : fs::directory_iterator(stage.ToStdString()))
    {
        bytes.largest = std::max<uint64_t>(bytes.largest, file.file_size());
        bytes.total += file.file_size();
    }
    return bytes;
}

// The unpacked bytes the caps let an archive of these entries write: each
// entry up to the entry cap, all of them up to the total cap.
uint64_t CapsAllow(const std::vector<CraftEntry>& entries, const zipstage::Limits& limits)
{
    uint64_t total = 0;
    for (const CraftEntry& entry : entries)
        total += std::min<uint64_t>(entry.content.size() + entry.zeros, limits.maxEntryBytes);
    return std::min(total, limits.maxTotalBytes);
}

// What a refused open or update writes besides the entries it unpacked.
constexpr long long kBookkeepingBytes = 64 * 1024;

// No refusal comes after the caps were passed on disk: no staged file
// exceeds the entry cap, and all of them together not the total cap.
void ExpectStagedWithinCaps(const std::string& archive, const std::string& parent,
                            const zipstage::Limits& limits, const char* what)
{
    const StagedBytes staged = StageAndMeasure(archive, parent, limits);
    EXPECT_LE(staged.largest, limits.maxEntryBytes) << what;
    EXPECT_LE(staged.total, limits.maxTotalBytes) << what;
}
}

TEST_F(HostileArchiveTest, CraftedThemeDocumentsAreRefusedWholeAndChangeNothing)
{
    const std::string nul("keep\0../../outside/existing.txt", 32);
    const std::vector<Row> rows = {
        {"shipped details through a \".\" component",
         Document({{"profile_details.xml/.", "<corvale/>"}}), false, "profile_details.xml/."},
        {"style template through a \".\" component", Document({{"css_content.xml/.", "<css/>"}})},
        {"export profile through a \".\" component",
         Document({{"export_profile.xml/.", "<export/>"}})},
        {"export profile under its own name", Document({{"export_profile.xml", "<x/>"}}), false,
         "ships with the profile"},
        {"a template of another version", Document({{"css_dark.xml", kStyle}}), false,
         "ships with the profile"},
        {"an empty component", Document({{"html_demo//keep.html", "x"}})},
        {"parent components", Document({{"extra.html", "early"}, {"../../../outside/x", "x"}})},
        {"an absolute name", Document({{"/tmp/corvale-absolute.txt", "x"}}), false, "absolute"},
        {"a backslash", Document({{"a\\..\\..\\x", "x"}})},
        {"a NUL in the name", Document({{nul, "x"}}), false, "control character"},
        {"a control character", Document({{"ke\x01p.html", "x"}}), false, "control character"},
        {"a name that is no UTF-8", Document({{"caf\xe9.html", "x"}}), false, "UTF-8"},
        {"a link entry", Document({{"extra.html", "/etc/passwd", 0, true}}), false, "link"},
        {"through a link already in the profile folder", Document({{"out/existing.txt", "x"}}),
         false, "outside its folder"},
        {"an image through a \"..\" name",
         Document({{"images/common/backgrounds/../../../outside/x.png", "x"}})},
        {"two entries of one name", Document({{"css_content.xml", kStyle}}), false, "twice"},
        {"a folder that does not exist", Document({{"nowhere/keep.html", "x"}})},
        {"100,000 entries", Document(Many(100000, ".html")), false, "entries"},
        {"one entry past its cap (a zip bomb)",
         Document({{"extra.html", "", ThemeLimits().maxEntryBytes + 1}}), false, "more than"},
        {"a zip bomb that claims a small size",
         Document({{"extra.html", "", 1ull << 30, false, false, true}}), false,
         "more than"},
        {"entries past the total cap", Document(PastTotalCap(ThemeLimits())), false, "more than"},
        {"a style entry with entity expansion",
         {{"css_content.xml", EntityBomb("css")}, {"extra.html", "x"}}},
        {"profile details with entity expansion",
         Document({{"profile_details.xml", EntityBomb("corvale")}})},
        {"a style entry that is no XML", {{"css_content.xml", "<css><tag>"}}, false, "style"},
        {"a version record leading out",
         {{"css_content.xml", kStyle},
          {"version.xml", VersionRecordText({"../../../outside", "direct_copy",
                                             "export_profile.xml", "css_content.xml"})},
          {"extra.html", "x"}},
         false, "demo_dir"},
        {"a version record whose folder is a link leading out",
         {{"css_content.xml", kStyle},
          {"version.xml", VersionRecordText({"out", "direct_copy", "export_profile.xml",
                                             "css_content.xml"})}},
         false, "outside"},
        {"an HTML page", {}, true, "zip"},
        {"no style entry", {{"images/common/backgrounds/uploaded/x.png", "x"}}, false, "style"},
        {"a bomb under the total cap",
         Document({{"extra.html", "", ThemeLimits().maxEntryBytes * 3 / 2, false, false, true}}),
         false, "more than"},
        // What ships with the profile: the preview runs a demo page's script
        // whenever it shows it, the export copies the export folders.
        {"a demo page", Document({{"html_demo/page/index.html", "<script>x()</script>"}}), false,
         "with the profile"},
        {"any other file the profile holds", Document({{"keep.html", "replaced"}}), false,
         "ships with the profile"},
        {"a new page in the demo folder", Document({{"html_demo/page/new.html", "x"}}), false,
         "with the profile"},
        {"the profile's logo", Document({{"logo_profile.png", "x"}}), false,
         "with the profile"},
        {"a custom logo", Document({{"custom_logo.png", "x"}}), false, "with the profile"},
        {"an export file", Document({{"direct_copy/skin/theme.css", "x"}}), false,
         "with the profile"},
        {"a legacy export file", Document({{"direct_copy_legacy/skin/theme.css", "x"}}), false,
         "with the profile"},
        {"a new export file", Document({{"direct_copy/skin/new.css", "x"}}), false,
         "with the profile"},
        {"an image through a background folder that is a link",
         Document({{"images/common/backgrounds/patterns/evil.png", "x"}}), false, "outside"},
        {"a link entry in a zip64 archive", Document({{"extra.html", "/etc/passwd", 0, true}}),
         false, "damaged", true},
        // Nothing a document writes is run or read as a page, template or
        // export profile: a document may not plant a file in the profile
        // folder, and its records name only what the profile ships, even a
        // file that an older version let an earlier document plant.
        {"a new page planted in the profile folder", Document({{"planted_now.html", "<script>"}}),
         false, "ships with the profile"},
        {"a new export profile planted in the profile folder",
         Document({{"my_export.xml", "<export/>"}}), false, "ships with the profile"},
        {"a planted page named as a demo page",
         Document({{"profile_details.xml", Details("<demo_header>planted.html</demo_header>")}}),
         false, "demo_header"},
        {"a planted page named as a demo page through \"..\"",
         Document({{"profile_details.xml",
                    Details("<demo_header>html_demo/../planted.html</demo_header>")}}),
         false, "demo_header"},
        {"a planted export profile named by the version record",
         Record({"html_demo", "direct_copy", "planted_export.xml", "css_content.xml"}), false,
         "export_profile"},
        {"a planted style template named by the version record",
         {{"planted.xml", kStyle},
          {"version.xml",
           VersionRecordText({"html_demo", "direct_copy", "export_profile.xml", "planted.xml"})}},
         false, "css_content"},
        {"a demo folder that ships no demo (the profile folder)",
         Record({".", "direct_copy", "export_profile.xml", "css_content.xml"}), false, "demo_dir"},
        {"a demo folder the profile does not declare",
         Record({"planted_demo", "direct_copy", "export_profile.xml", "css_content.xml"}), false,
         "demo_dir"},
        {"an export folder the profile does not declare",
         Record({"html_demo", "html_demo", "export_profile.xml", "css_content.xml"}), false,
         "export_dir"},
        {"a declared name in another spelling",
         Record({"./html_demo", "direct_copy", "export_profile.xml", "css_content.xml"}), false,
         "demo_dir"},
        {"details moving to a profile that is not installed",
         Document({{"profile_details.xml", Details("<profile_directory>ghost</profile_directory>")}}),
         false, "ghost"},
        {"two names of one entry in a zip64 archive",
         Document({{"extra.html", "x", 0, false, false, false, "other.html"}}), false, "damaged",
         true},
        // Staged under short names, a name too long for the file system
        // fails only when it is moved: it must be found before the first move.
        {"a name longer than the file system allows, last",
         Document({{"images/common/backgrounds/uploaded/new.png", "x"},
                   {"images/common/backgrounds/header/new.png", "x"},
                   {"images/common/backgrounds/uploaded/" + std::string(300, 'a') + ".png", "x"}}),
         false, "longer than"},
        {"an image name longer than the file system allows, last of another folder",
         Document({{"images/common/backgrounds/footer/new.png", "x"},
                   {"images/common/backgrounds/header/" + std::string(300, 'b') + ".png", "x"}}),
         false, "longer than"},
        {"a zip64 archive whose end record reads as an ordinary one",
         Document({{"extra.html", "x"}}), false, "damaged", true, true},
        // Images a document may write, opened through a link to the local
        // directory, where a folder on their way leads out of it: only the
        // link check, with every link followed on both sides, refuses them.
        {"an image whose kind folder leads out, through a link to the local directory",
         Document({{"images/common/backgrounds/uploaded/x.png", "x"}}), false, "outside", false,
         false, "common/backgrounds/uploaded"},
        {"an image whose backgrounds folder leads out, through a link to the local directory",
         Document({{"images/common/backgrounds/header/x.png", "x"}}), false, "outside", false,
         false, "common/backgrounds"},
    };
    // The other version's template is shipped too.
    WriteFile(local + "/profiles/atelier/profile_details.xml",
              std::string(kDetails).replace(std::string(kDetails).find("</versions>"), 0,
                                            "<version><name>Dark</name>"
                                            "<demo_dir>html_demo</demo_dir>"
                                            "<export_dir>direct_copy</export_dir>"
                                            "<export_profile>export_profile.xml</export_profile>"
                                            "<css_content>css_dark.xml</css_content></version>"));
    WriteFile(local + "/profiles/atelier/css_dark.xml", kStyle);
    // Files an earlier document planted in the profile folder, when
    // documents could still add files there.
    WriteFile(local + "/profiles/atelier/planted.html", "<script>planted()</script>");
    WriteFile(local + "/profiles/atelier/planted_export.xml",
              "<export><file_copy><location type=\"directory\"><origin>../..</origin>"
              "<destination>all/</destination></location></file_copy></export>");
    WriteFile(local + "/profiles/atelier/planted.xml", kStyle);
    WriteFile(local + "/profiles/atelier/planted_demo/page/logo.png", "planted logo");

    const auto before = Snapshot(scratch.path());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const Row& row = rows[i];
        const std::string path = archives.path() + "/row" + std::to_string(i) + ".qvt";
        ASSERT_TRUE(MakeArchive(path, row)) << row.what;
        wxXmlDocument style;
        {
            wxStringInputStream in("<css><untouched/></css>");
            ASSERT_TRUE(style.Load(in));
        }
        ThemeDirs rowDirs = dirs;
        auto rowBefore = before;
        const std::string copy = scratch.path() + "/copy" + std::to_string(i);
        const std::string moved = outside + "/moved" + std::to_string(i);
        if (row.linkedFolder)
        {
            fs::create_directory(copy);
            fs::copy(local, copy + "/Resources",
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks);
            fs::rename(copy + "/Resources/" + row.linkedFolder, moved);
            fs::create_directory_symlink(moved, copy + "/Resources/" + row.linkedFolder);
            fs::create_directory_symlink(copy + "/Resources", copy + "/linked");
            rowDirs = MakeThemeDirs(copy + "/linked", "atelier");
            rowBefore = Snapshot(scratch.path());
        }
        const threadio::Bytes io = threadio::SoFar();
        const OpenResult opened =
            OpenThemeArchive(path, rowDirs, DefaultVersionValues(), &style);
        const long long written = threadio::SoFar().written - io.written;

        EXPECT_FALSE(opened.ok) << row.what;
        EXPECT_FALSE(opened.error.empty()) << row.what;
        EXPECT_NE(opened.error.Find(wxString::FromUTF8(row.messageHas)), wxNOT_FOUND)
            << row.what << ": " << opened.error;
        EXPECT_TRUE(opened.images.empty()) << row.what;
        EXPECT_EQ(style.GetRoot()->GetChildren()->GetName(), "untouched") << row.what;
        EXPECT_EQ(Differences(rowBefore, Snapshot(scratch.path())), "") << row.what;
        // What the refusal unpacked, kept or not, stayed within what the
        // caps allow: a bomb stops at its entry's cap.
        ASSERT_GE(io.written, 0);
        EXPECT_LE(written, static_cast<long long>(CapsAllow(row.entries, ThemeLimits())) +
                               kBookkeepingBytes)
            << row.what;
        ExpectStagedWithinCaps(path, archives.path(), ThemeLimits(), row.what);
        if (row.linkedFolder)
        {
            fs::remove_all(copy);
            fs::remove_all(moved);
        }
        if (std::string(row.what).find("100,000") != std::string::npos ||
            std::string(row.what).find("bomb") != std::string::npos)
            std::printf("[ measure ] theme document, %s: refused after writing %lld bytes\n",
                        row.what, written);
    }
    // Nothing was left in the stage either.
    EXPECT_FALSE(FileExists("/tmp/corvale-absolute.txt"));

    // A document as the program saves it still opens beside all of that.
    WriteFile(local + "/common/backgrounds/header/a.png", "header image");
    wxXmlDocument saved, details;
    {
        wxStringInputStream styleIn(kStyle), detailsIn(kDetails);
        ASSERT_TRUE(saved.Load(styleIn));
        ASSERT_TRUE(details.Load(detailsIn));
    }
    wxString error;
    ASSERT_TRUE(StageThemeFiles(dirs, DefaultVersionValues(), saved, details, &error)) << error;
    const std::string document = archives.path() + "/saved.qvt";
    ASSERT_TRUE(WriteThemeArchive(
        document,
        ThemeArchiveSources(dirs, "css_content.xml", {"/common/backgrounds/header/a.png"}),
        nullptr, &error))
        << error;
    fs::remove(local + "/common/backgrounds/header/a.png");
    wxXmlDocument style;
    const OpenResult opened = OpenThemeArchive(document, dirs, DefaultVersionValues(), &style);
    EXPECT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(ReadFile(local + "/common/backgrounds/header/a.png"), "header image");

    // So it does through a link to the local directory: the link check
    // follows the links of the local directory's own path too.
    fs::remove(local + "/common/backgrounds/header/a.png");
    fs::create_directory_symlink(local, scratch.path() + "/linked");
    const OpenResult linked = OpenThemeArchive(
        document, MakeThemeDirs(scratch.path() + "/linked", "atelier"), DefaultVersionValues(),
        &style);
    EXPECT_TRUE(linked.ok) << linked.error;
    EXPECT_EQ(ReadFile(local + "/common/backgrounds/header/a.png"), "header image");
}

TEST_F(HostileArchiveTest, CraftedUpdateArchivesAreRefusedWholeAndChangeNothing)
{
    const std::string nul("y.txt\0/../../outside/existing.txt", 33);
    const std::vector<Row> rows = {
        {"an absolute name", {{"notes.txt", "new"}, {"/x.txt", "x"}}, false, "absolute"},
        {"an absolute name outside", {{"/tmp/corvale-update-abs.txt", "x"}}, false, "absolute"},
        {"parent components", {{"notes.txt", "new"}, {"../outside/existing.txt", "x"}}},
        {"a \".\" component", {{"./notes.txt", "new"}}},
        {"a backslash", {{"..\\outside\\existing.txt", "x"}}},
        {"a NUL in the name", {{nul, "x"}}, false, "control character"},
        {"a name that is no UTF-8", {{"caf\xe9.txt", "x"}}, false, "UTF-8"},
        {"a link entry", {{"z.txt", outside + "/existing.txt", 0, true}}, false, "link"},
        {"over a link already in place", {{"notes.txt", "new"}, {"x.txt", "x"}}, false, "x.txt"},
        {"through a folder link", {{"out/existing.txt", "x"}}, false, "outside"},
        {"two entries of one name", {{"notes.txt", "a"}, {"notes.txt", "b"}}, false, "twice"},
        {"100,000 entries", Many(100000, ".txt"), false, "entries"},
        {"one entry past its cap (a zip bomb)",
         {{"notes.txt", "new"}, {"bomb.txt", "", UpdateLimits().maxEntryBytes + 1}}, false,
         "more than"},
        {"a zip bomb that claims a small size",
         {{"notes.txt", "new"}, {"bomb.txt", "", 2 * UpdateLimits().maxEntryBytes, false, false,
                                 true}},
         false, "more than"},
        {"an HTML page", {}, true, "zip"},
        {"no files", {{"README", "x"}}, false, "no files"},
        {"a link entry in a zip64 archive", {{"z.txt", outside + "/existing.txt", 0, true}}, false,
         "damaged", true},
        {"two names of one entry in a zip64 archive",
         {{"notes.txt", "new", 0, false, false, false, "evils.txt"}}, false, "damaged", true},
        {"a name longer than the file system allows, last",
         {{"notes.txt", "new"}, {"fresh.txt", "x"}, {std::string(300, 'a') + ".txt", "x"}}, false,
         "longer than"},
        {"a zip64 archive whose end record reads as an ordinary one", {{"notes.txt", "new"}},
         false, "damaged", true, true},
    };
    const auto before = Snapshot(scratch.path());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const Row& row = rows[i];
        const std::string path = archives.path() + "/row" + std::to_string(i) + ".zip";
        ASSERT_TRUE(MakeArchive(path, row)) << row.what;
        const threadio::Bytes io = threadio::SoFar();
        wxString error;
        const bool ok = ExtractArchive(path, local, [](const wxString&) {}, &error);
        const long long written = threadio::SoFar().written - io.written;
        EXPECT_FALSE(ok) << row.what;
        EXPECT_NE(error.Find(wxString::FromUTF8(row.messageHas)), wxNOT_FOUND)
            << row.what << ": " << error;
        EXPECT_FALSE(error.empty()) << row.what;
        EXPECT_EQ(Differences(before, Snapshot(scratch.path())), "") << row.what;
        ASSERT_GE(io.written, 0);
        EXPECT_LE(written, static_cast<long long>(CapsAllow(row.entries, UpdateLimits())) +
                               kBookkeepingBytes)
            << row.what;
        ExpectStagedWithinCaps(path, archives.path(), UpdateLimits(), row.what);
        if (std::string(row.what).find("100,000") != std::string::npos ||
            std::string(row.what).find("bomb") != std::string::npos)
            std::printf("[ measure ] update, %s: refused after writing %lld bytes\n", row.what,
                        written);
    }
    EXPECT_FALSE(FileExists("/tmp/corvale-update-abs.txt"));
    EXPECT_FALSE(FileExists("/x.txt"));
}

TEST_F(HostileArchiveTest, TheCapsLetRealSizesThrough)
{
    // A document and an update just under their caps still go in.
    const std::string doc = archives.path() + "/big.qvt";
    ASSERT_TRUE(CraftZip(doc, Document({{"images/common/backgrounds/uploaded/big.png", "",
                                         ThemeLimits().maxEntryBytes}})));
    wxXmlDocument style;
    const OpenResult opened = OpenThemeArchive(doc, dirs, DefaultVersionValues(), &style);
    EXPECT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(fs::file_size(local + "/common/backgrounds/uploaded/big.png"),
              ThemeLimits().maxEntryBytes);

    const std::string update = archives.path() + "/big.zip";
    ASSERT_TRUE(CraftZip(update, {{"notes.txt", "", UpdateLimits().maxEntryBytes}}));
    wxString error;
    EXPECT_TRUE(ExtractArchive(update, local, [](const wxString&) {}, &error)) << error;
    EXPECT_EQ(fs::file_size(local + "/notes.txt"), UpdateLimits().maxEntryBytes);
    EXPECT_EQ(ReadFile(outside + "/existing.txt"), "outside, untouched");
}

// What makes an archive of many small entries slow is a sync per entry (a
// journal commit each): an archive at its entry cap is flushed with as many
// syncs as one of a single entry. Its speed is for the benchmarks.
TEST_F(HostileArchiveTest, ManySmallEntriesGoInWithOneFlushAndTellTheirProgress)
{
    size_t steps = 0, lastDone = 0, lastTotal = 0;
    const auto count = [&](size_t done, size_t total) {
        ++steps;
        lastDone = done;
        lastTotal = total;
    };

    // An update of one file, then one of as many one-byte files as its cap allows.
    const auto unpack = [&](const std::vector<CraftEntry>& files, const char* name) {
        const std::string update = archives.path() + "/" + name;
        EXPECT_TRUE(CraftZip(update, files));
        steps = 0;
        const size_t syncsBefore = FileSystemSyncs();
        const auto started = std::chrono::steady_clock::now();
        wxString error;
        EXPECT_TRUE(ExtractArchive(update, local, [](const wxString&) {}, &error, count)) << error;
        std::printf("[ measure ] update of %zu one-byte files: %.2f s\n", files.size(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                        .count());
        return FileSystemSyncs() - syncsBefore;
    };
    const size_t oneFileSyncs = unpack({{"single.txt", "x"}}, "one.zip");
    EXPECT_GE(oneFileSyncs, 1u) << "the unpacked file is never flushed";
    std::vector<CraftEntry> files;
    for (size_t i = 0; i < UpdateLimits().maxEntries; ++i)
        files.push_back({"f" + std::to_string(i) + ".txt", "x"});
    EXPECT_EQ(unpack(files, "many.zip"), oneFileSyncs);
    EXPECT_EQ(ReadFile(local + "/f" + std::to_string(files.size() - 1) + ".txt"), "x");
    EXPECT_GE(steps, files.size());
    EXPECT_EQ(lastDone, files.size());
    EXPECT_EQ(lastTotal, files.size());

    // A theme document of one image, then one of as many entries as its cap allows.
    const auto open = [&](const std::vector<CraftEntry>& images, const char* name) {
        const std::string doc = archives.path() + "/" + name;
        EXPECT_TRUE(CraftZip(doc, Document(images)));
        steps = 0;
        wxXmlDocument style;
        const size_t syncsBefore = FileSystemSyncs();
        const auto started = std::chrono::steady_clock::now();
        const OpenResult opened =
            OpenThemeArchive(doc, dirs, DefaultVersionValues(), &style, count);
        std::printf("[ measure ] theme document of %zu entries: %.2f s\n", images.size() + 2,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                        .count());
        EXPECT_TRUE(opened.ok) << opened.error;
        EXPECT_EQ(opened.images.size(), images.size());
        return FileSystemSyncs() - syncsBefore;
    };
    const size_t oneImageSyncs =
        open({{"images/common/backgrounds/uploaded/single.png", "x"}}, "one.qvt");
    EXPECT_GE(oneImageSyncs, 1u) << "the opened document is never flushed";
    std::vector<CraftEntry> images;
    for (size_t i = 0; i + 2 < ThemeLimits().maxEntries; ++i)
        images.push_back({"images/common/backgrounds/uploaded/i" + std::to_string(i) + ".png", "x"});
    EXPECT_EQ(open(images, "many.qvt"), oneImageSyncs);
    EXPECT_GE(steps, images.size());
    EXPECT_EQ(lastDone, images.size() + 2);
}

// A move that fails after others were made puts them back: replaced files
// get their old content (and mode) again, new files go, whatever the order.
TEST_F(HostileArchiveTest, AMoveThatFailsLatePutsBackTheEarlierOnes)
{
    const wxString stage = zipstage::MakeStageFolder(archives.path(), "moves-");
    const zipstage::StageFolderGuard guard{stage};
    const std::string staged = stage.ToStdString();
    WriteFile(local + "/notes.txt", "shipped notes");
    fs::permissions(local + "/notes.txt", fs::perms(0640));
    WriteFile(local + "/profiles/atelier/keep.html", "shipped keep");
    for (const char* name : {"a", "b", "c", "d", "e"})
        WriteFile(staged + "/" + name, std::string("new ") + name);
    struct Case
    {
        const char* what;
        std::vector<zipstage::PlannedMove> moves;
        const char* messageHas;
    };
    const wxString missing = wxString::FromUTF8((local + "/no/such/folder/x.txt").c_str());
    const auto at = [&](const std::string& relative) {
        return wxString::FromUTF8((local + relative).c_str());
    };
    const auto from = [&](const char* name) { return wxString::FromUTF8((staged + "/" + name).c_str()); };
    const Case cases[] = {
        {"replace, add, then a folder that is missing",
         {{from("a"), at("/notes.txt")}, {from("b"), at("/fresh.txt")}, {from("c"), missing}},
         "x.txt"},
        {"add, replace twice, then a name too long",
         {{from("a"), at("/fresh.txt")},
          {from("b"), at("/profiles/atelier/keep.html")},
          {from("c"), at("/notes.txt")},
          {from("d"), at("/" + std::string(300, 'z') + ".txt")}},
         "longer than"},
        {"the last move replaces a folder",
         {{from("a"), at("/notes.txt")}, {from("b"), at("/profiles/atelier/html_demo")}},
         "html_demo"},
    };
    const auto before = Snapshot(scratch.path());
    for (const Case& c : cases)
    {
        wxString error, failed;
        EXPECT_FALSE(zipstage::MoveAllIntoPlace(c.moves, stage, &error, &failed)) << c.what;
        EXPECT_NE(error.Find(c.messageHas), wxNOT_FOUND) << c.what << ": " << error;
        EXPECT_EQ(failed, c.moves.back().target) << c.what;
        EXPECT_EQ(Differences(before, Snapshot(scratch.path())), "") << c.what;
        EXPECT_EQ(fs::status(local + "/notes.txt").permissions(), fs::perms(0640)) << c.what;
        // The staged files that were moved are gone: the next case restages.
        for (const char* name : {"a", "b", "c", "d", "e"})
            WriteFile(staged + "/" + name, std::string("new ") + name);
    }

    // All of them possible: every one is made.
    wxString error;
    ASSERT_TRUE(zipstage::MoveAllIntoPlace(
        {{from("a"), at("/notes.txt")}, {from("b"), at("/fresh.txt")}}, stage, &error))
        << error;
    EXPECT_EQ(ReadFile(local + "/notes.txt"), "new a");
    EXPECT_EQ(ReadFile(local + "/fresh.txt"), "new b");
}

// An archive is read from the descriptor that passed the regular-file
// check, never opened again by its name: a pipe put in its place right
// after the check (through the checker's test hook) is never waited on,
// and what is read is the archive that was checked.
TEST_F(HostileArchiveTest, TheArchiveReadIsTheOneChecked)
{
    const std::string doc = archives.path() + "/swapped.qvt";
    const std::string update = archives.path() + "/swapped.zip";
    ASSERT_TRUE(CraftZip(doc, Document({{"images/common/backgrounds/uploaded/checked.png",
                                         "the checked picture"}})));
    ASSERT_TRUE(CraftZip(update, {{"checked.txt", "the checked file"}}));
    struct Road
    {
        const char* what;
        std::string archive;
        std::function<bool(wxString*)> read;
        std::string written, content;
    };
    const Road roads[] = {
        {"open", doc,
         [&](wxString* error) {
             wxXmlDocument style;
             const OpenResult opened =
                 OpenThemeArchive(doc, dirs, DefaultVersionValues(), &style);
             *error = opened.error;
             return opened.ok;
         },
         local + "/common/backgrounds/uploaded/checked.png", "the checked picture"},
        {"update", update,
         [&](wxString* error) {
             return ExtractArchive(update, local, [](const wxString&) {}, error);
         },
         local + "/checked.txt", "the checked file"},
    };
    for (const Road& road : roads)
    {
        SCOPED_TRACE(road.what);
        const std::string path = road.archive;
        bool swapped = false;
        SetRegularFileCheckedHook([&](const wxString& checked) {
            if (swapped || checked.utf8_string() != path)
                return;
            swapped = true;
            const std::string pipe = path + ".pipe";
            ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
            ASSERT_EQ(rename(pipe.c_str(), path.c_str()), 0);
        });
        FifoWatch watch(path);
        wxString error;
        const bool ok = road.read(&error);
        watch.Done();
        SetRegularFileCheckedHook(nullptr);
        EXPECT_TRUE(swapped) << "the archive never passed the check";
        EXPECT_FALSE(watch.Released()) << "the archive was opened again by its name";
        EXPECT_TRUE(ok) << error;
        EXPECT_EQ(ReadFile(road.written), road.content);
    }
}
