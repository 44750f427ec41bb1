// The theme document without a window: the version record, the archive a
// save writes (read back by an independent zip reader), the open's routing
// and confinement of entries against crafted archives, and saves that fail.
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "app/identifiers.h"
#include "app/imagehandlers.h"
#include "document/boundedfile.h"
#include "document/profiles.h"
#include "document/themedocument.h"
#include "styling/background/backgroundrules.h"
#include "tests/support/shippedprofile.h"
#include "document/pathrules.h"
#include "document/zipstage.h"
#include "tests/support/fifowatch.h"
#include "tests/support/fulldisk.h"
#include "tests/support/noisefile.h"
#include "tests/support/peakmemory.h"
#include "tests/support/pngcraft.h"
#include "tests/support/tempdir.h"
#include "tests/support/zipinspect.h"

namespace fs = std::filesystem;
using namespace themedoc;

namespace
{
const char* const kStyle =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<css>\n  <tag>\n    <body>\n      <css_entry>\n"
    "        <color variable_name=\"common_font_color\" variable_value=\"#123456\">#123456</color>\n"
    "      </css_entry>\n    </body>\n  </tag>\n</css>\n";

const char* const kDetails = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<corvale>\n  <configuration>\n    <title>Atelier</title>\n"
                             "  </configuration>\n</corvale>\n";

wxXmlDocument Parse(const std::string& xml)
{
    wxXmlDocument document;
    wxStringInputStream in(wxString::FromUTF8(xml.c_str()));
    EXPECT_TRUE(document.Load(in, "UTF-8")) << xml;
    return document;
}

std::string Serialised(const wxXmlDocument& document)
{
    wxStringOutputStream out;
    document.Save(out, 2);
    return std::string(out.GetString().utf8_str());
}

// Every file below root (links included), as paths relative to root.
std::set<std::string> AllFiles(const std::string& root)
{
    std::set<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it)
        if (!it->is_directory() || it->is_symlink())
            files.insert(fs::relative(it->path(), root).string());
    return files;
}

// A file's content in a form short enough for a failure message, which
// still tells contents apart.
std::string Digest(const std::string& content)
{
    return std::to_string(content.size()) + " bytes, " +
           std::to_string(std::hash<std::string>()(content));
}

// A local directory inside a scratch folder, so that anything written
// beside it (outside it) can be seen.
class ThemeArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        local = scratch.path() + "/Resources";
        for (const char* folder :
             {"/temp/save", "/profiles/atelier", "/common/backgrounds/patterns",
              "/common/backgrounds/uploaded", "/common/backgrounds/header",
              "/common/backgrounds/footer", "/common/backgrounds/menu",
              "/common/backgrounds/breadcrumb", "/common/backgrounds/shared"})
            fs::create_directories(local + folder);
        dirs = MakeThemeDirs(local, "atelier");
    }

    // Saves the style and details documents with the given images; the
    // archive's path.
    std::string Save(const std::vector<wxString>& images, const VersionValues& values,
                     const std::string& name = "theme.qvt", const std::string& style = kStyle)
    {
        wxString error;
        EXPECT_TRUE(StageThemeFiles(dirs, values, Parse(style), Parse(kDetails), &error))
            << error;
        const std::string path = scratch.path() + "/" + name;
        std::vector<size_t> begun;
        EXPECT_TRUE(WriteThemeArchive(path, ThemeArchiveSources(dirs, values.cssContent, images),
                                      [&begun](size_t i) { begun.push_back(i); }, &error))
            << error;
        std::vector<size_t> expected;
        for (size_t i = 0; i < begun.size(); ++i)
            expected.push_back(i);
        EXPECT_EQ(begun, expected);
        return path;
    }

    TempDir scratch;
    std::string local;
    ThemeDirs dirs;
};

const std::string kImagePng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\x01');
const std::string kImageJpg = std::string("\xff\xd8\xff\xe0", 4) + std::string(200, '\x02');

// A style document binding each region (rule, setting) to a background
// image value, setting and url alike.
struct BoundImage
{
    const char* rule;
    const char* key;
    std::string value;
};
std::string StyleBinding(const std::vector<BoundImage>& images)
{
    std::string style = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<css>\n  <tag>\n";
    for (const BoundImage& image : images)
        style += std::string("    <") + image.rule +
                 ">\n      <css_entry>\n        <background-image variable_name=\"" + image.key +
                 "\" variable_value=\"" + image.value + "\">url(../.." + image.value +
                 ")</background-image>\n      </css_entry>\n    </" + image.rule + ">\n";
    return style + "  </tag>\n</css>\n";
}
}

TEST(ThemeVersionRecord, TextIsExactlyTheRecordFormat)
{
    const VersionValues values{"html_dark", "copy_dark", "export_dark.xml", "css_dark.xml"};
    EXPECT_EQ(VersionRecordText(values),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<version code=\"1.7.x\"> \n"
              "    <demo_dir><![CDATA[html_dark]]></demo_dir> \n"
              "    <export_dir><![CDATA[copy_dark]]></export_dir> \n"
              "    <export_profile><![CDATA[export_dark.xml]]></export_profile> \n"
              "    <css_content><![CDATA[css_dark.xml]]></css_content> \n"
              "</version>");
}

TEST(ThemeVersionRecord, ReadBackWithDefaultsAndNamesKeptInTheirFolders)
{
    const VersionValues current{"cur_demo", "cur_copy", "cur_export.xml", "cur_css.xml"};
    auto record = [](const std::string& children) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<version code=\"1.7.x\">" + children +
               "</version>";
    };
    struct Case
    {
        const char* what;
        bool present;
        std::string bytes;
        VersionValues expected;
        bool refused = false; // the open refuses a document with such a record
    };
    const VersionValues defaults = DefaultVersionValues();
    const Case cases[] = {
        {"no record", false, "", defaults},
        {"not XML", true, "<version><demo_dir>", defaults},
        {"another root", true, "<other><demo_dir>x</demo_dir></other>", defaults},
        {"full record, CDATA and text", true,
         record("<demo_dir><![CDATA[html_v2]]></demo_dir><export_dir>copy_v2</export_dir>"
                "<export_profile>export_v2.xml</export_profile>"
                "<css_content><![CDATA[css_v2.xml]]></css_content>"),
         {"html_v2", "copy_v2", "export_v2.xml", "css_v2.xml"}},
        {"elements missing keep the values in force", true,
         record("<css_content>css_v2.xml</css_content><unknown>z</unknown>"),
         {"cur_demo", "cur_copy", "cur_export.xml", "css_v2.xml"}},
        {"no children at all still counts as read", true, record(""), current},
        {"a nested demo folder stays inside", true, record("<demo_dir>demos/v2</demo_dir>"),
         {"demos/v2", "cur_copy", "cur_export.xml", "cur_css.xml"}},
        {"names leaving their folder take the defaults", true,
         record("<demo_dir>../../x</demo_dir><export_dir>/etc</export_dir>"
                "<export_profile>a/../../b.xml</export_profile>"
                "<css_content>../css.xml</css_content>"),
         defaults, true},
        {"names that stay inside are kept as spelt", true,
         record("<demo_dir>./demo</demo_dir><export_dir>a/../copy</export_dir>"
                "<css_content>sub/css.xml</css_content>"),
         {"./demo", "a/../copy", "cur_export.xml", "sub/css.xml"}},
        {"a style document name must name a file", true,
         record("<css_content>sub/..</css_content>"),
         {"cur_demo", "cur_copy", "cur_export.xml", "css_content.xml"}, true},
    };
    for (const Case& c : cases)
    {
        wxString refused;
        const VersionValues got = ResolveVersionRecord(c.present, c.bytes, current, &refused);
        EXPECT_EQ(!refused.empty(), c.refused) << c.what;
        EXPECT_EQ(got.htmlDemo, c.expected.htmlDemo) << c.what;
        EXPECT_EQ(got.directCopy, c.expected.directCopy) << c.what;
        EXPECT_EQ(got.exportProfile, c.expected.exportProfile) << c.what;
        EXPECT_EQ(got.cssContent, c.expected.cssContent) << c.what;
    }

    // The record the program writes reads back to the values it was made of.
    const VersionValues values{"html_dark", "copy_dark", "export_dark.xml", "css_dark.xml"};
    const VersionValues back = ResolveVersionRecord(true, VersionRecordText(values), current);
    EXPECT_EQ(back.htmlDemo, values.htmlDemo);
    EXPECT_EQ(back.directCopy, values.directCopy);
    EXPECT_EQ(back.exportProfile, values.exportProfile);
    EXPECT_EQ(back.cssContent, values.cssContent);
}

TEST(ThemeTextEntry, EveryLineEndsWithOneLineFeed)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a\nb\n", "a\nb\n\n"}, // a final line end yields one empty line more
        {"a\nb", "a\nb\n"},
        {"a\r\nb\r\n", "a\nb\n\n"},
        {"a\rb", "a\nb\n"},
        {"a\n\nb", "a\n\nb\n"},
        {"", "\n"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9\n"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TextEntryBytes(in), out) << in;
}

// Save As completes a name typed without an extension; only the file
// name counts, and any extension the user typed is kept.
TEST(ThemeNames, ABareNameGetsTheDocumentExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/d/theme", "/d/theme.qvt"},
        {"/d/theme.qvt", "/d/theme.qvt"},
        {"/d/theme.QVT", "/d/theme.QVT"},
        {"/d/theme.zip", "/d/theme.zip"},
        {"/d/theme.", "/d/theme."},         // an empty extension was typed
        {"/d.v2/theme", "/d.v2/theme.qvt"}, // a dot in a folder is no extension
        {"/d/.theme", "/d/.theme.qvt"},     // nor the dot of a hidden name
    };
    for (const auto& [typed, saved] : cases)
        EXPECT_EQ(WithDocumentExtension(typed), saved) << typed;
}

TEST(ThemeNames, ComponentsDecideWhatLiesInsideAFolder)
{
    struct Case
    {
        const char* folder;
        const char* path;
        bool inside;
    };
    const Case cases[] = {
        {"/out", "/out/a", true},
        {"/out", "/out", true},
        {"/out", "/out-evil/a", false}, // a text prefix is not a folder prefix
        {"/out", "/outx", false},
        {"/out", "/out/a/../b", true},
        {"/out", "/out/../x", false},
        {"/out/", "/out/./a", true},
        {"/a/b", "/a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInsideFolder(c.folder, c.path), c.inside) << c.folder << " " << c.path;

}

TEST(ThemeEntryRoute, EachNameGoesToItsFolderOrNowhere)
{
    const ThemeDirs dirs = MakeThemeDirs("/L", "atelier");
    const std::vector<wxString> styleNames{"css_content.xml"};
    struct Case
    {
        const char* name; // as the archive stores it
        EntryKind kind;
        const char* target;
        const char* folder;
    };
    const Case cases[] = {
        {"css_content.xml", EntryKind::Style, "/L/temp/save/css_content.xml", "/L/temp/save"},
        {"profile_details.xml", EntryKind::ProfileDetails, "/L/temp/save/profile_details.xml",
         "/L/temp/save"},
        {"version.xml", EntryKind::VersionRecord, "/L/temp/save/version.xml", "/L/temp/save"},
        {"images/common/backgrounds/uploaded/a.png", EntryKind::Image,
         "/L/common/backgrounds/uploaded/a.png", "/L/common/backgrounds/uploaded"},
        {"images/common/backgrounds/footer/b.GIF", EntryKind::Image,
         "/L/common/backgrounds/footer/b.GIF", "/L/common/backgrounds/footer"},
        {"images/common/backgrounds/header/My Banner.png", EntryKind::Image,
         "/L/common/backgrounds/header/My Banner.png", "/L/common/backgrounds/header"},
        {"images/common/backgrounds/uploaded/a_b.png", EntryKind::Image,
         "/L/common/backgrounds/uploaded/a_b.png", "/L/common/backgrounds/uploaded"},
        {"logo.png", EntryKind::ProfileFile, "/L/profiles/atelier/logo.png", "/L/profiles/atelier"},
        {"html_demo/x.html", EntryKind::ProfileFile, "/L/profiles/atelier/html_demo/x.html",
         "/L/profiles/atelier"},
        // Names that would leave their folder, spellings with "." or empty
        // components, and malformed image names are refused.
        {"../x", EntryKind::Refused, "", ""},
        {"a/../../x", EntryKind::Refused, "", ""},
        {"/abs", EntryKind::Refused, "", ""},
        {"profile_details.xml/.", EntryKind::Refused, "", ""},
        {"./css_content.xml", EntryKind::Refused, "", ""},
        {"html_demo//x.html", EntryKind::Refused, "", ""},
        {"images/../../x", EntryKind::Refused, "", ""},
        {"imagesX/y", EntryKind::Refused, "", ""},
        {"images/common/backgrounds/../../../x", EntryKind::Refused, "", ""},
        {"images/common/backgrounds/uploaded/sub/a.png", EntryKind::Refused, "", ""},
        {"images/common/backgrounds/shared/no-image-theme-builder.jpg", EntryKind::Refused, "",
         ""},
        {"images/common/backgrounds/uploaded/..", EntryKind::Refused, "", ""},
        {"x/images/common/backgrounds/uploaded/a.png", EntryKind::Refused, "", ""},
        {"a\\..\\..\\x", EntryKind::Refused, "", ""},
        {"sub/../css_content.xml", EntryKind::Refused, "", ""},
    };
    for (const Case& c : cases)
    {
        const EntryRoute route = RouteEntry(wxString::FromUTF8(c.name), dirs, styleNames);
        EXPECT_EQ(static_cast<int>(route.kind), static_cast<int>(c.kind)) << c.name;
        EXPECT_EQ(route.target.utf8_string(), c.target) << c.name;
        EXPECT_EQ(route.folder.utf8_string(), c.folder) << c.name;
    }
}

TEST(ThemeThumbnails, RestoredImagesOfGalleryKindsGetOneEach)
{
    struct Case
    {
        const char* kind;
        const char* file;
        bool made;
        int gallery;
        const char* shown;
    };
    const Case cases[] = {
        {"uploaded", "a.png", true, ID_GALLERY_COMMON, "/L/temp/common_backgrounds_uploaded_a.png"},
        {"header", "b.jpg", true, ID_GALLERY_HEADER, "/L/temp/common_backgrounds_header_b.jpg"},
        {"footer", "c.gif", true, ID_GALLERY_FOOTER, "/L/temp/common_backgrounds_footer_c.jpg"},
        {"footer", "d.GIF", true, ID_GALLERY_FOOTER, "/L/temp/common_backgrounds_footer_d.GIF"},
        {"patterns", "e.png", false, 0, ""},
        {"menu", "f.png", false, 0, ""},
        // "_" in a name is read back whole.
        {"header", "my_banner.png", true, ID_GALLERY_HEADER,
         "/L/temp/common_backgrounds_header_my_banner.png"},
    };
    ThumbnailPlan gif;
    ASSERT_TRUE(ThumbnailForRestoredImage("/home/u/old.gifs/L", {"", "footer", "c.gif"}, &gif));
    EXPECT_EQ(gif.shown, "/home/u/old.gifs/L/temp/common_backgrounds_footer_c.jpg");
    for (const Case& c : cases)
    {
        ThumbnailPlan plan;
        const bool made = ThumbnailForRestoredImage("/L", {"", c.kind, c.file}, &plan);
        EXPECT_EQ(made, c.made) << c.kind << "/" << c.file;
        if (!made)
            continue;
        EXPECT_EQ(plan.gallery, c.gallery) << c.file;
        EXPECT_EQ(plan.shown, c.shown) << c.file;
        EXPECT_EQ(plan.thumbnail,
                  wxString("/L/temp/common_backgrounds_") + c.kind + "_" + c.file);
    }
}

TEST(ThemeProfileMenu, VersionsTitlesAndUnreadableDetails)
{
    TempDir dir;
    struct Case
    {
        const char* what;
        const char* details; // null: no file
        const char* label;
        size_t versions;
        bool hasVersion;
    };
    const Case cases[] = {
        {"versions in order", "<corvale><configuration><title>T</title></configuration><versions>"
                              "<version><name>One</name><css_content>a.xml</css_content></version>"
                              "<version><name>Two</name></version></versions></corvale>",
         "T", 2, true},
        {"no versions: the title", "<corvale><configuration><title>Plain</title>"
                                   "</configuration></corvale>",
         "Plain", 0, false},
        {"only empty versions", "<corvale><versions><version/><version></version></versions>"
                                "</corvale>",
         "folder", 2, false},
        {"another root", "<other><configuration><title>X</title></configuration></other>",
         "folder", 0, false},
        {"not XML", "<corvale><configuration>", "folder", 0, false},
        {"no details", nullptr, "folder", 0, false},
    };
    for (const Case& c : cases)
    {
        const std::string path = dir.path() + "/profile_details.xml";
        fs::remove(path);
        if (c.details)
            WriteFile(path, c.details);
        const ProfileMenuInfo info = ReadProfileMenuInfo("folder", path);
        EXPECT_EQ(info.label, c.label) << c.what;
        EXPECT_EQ(info.versions.size(), c.versions) << c.what;
        EXPECT_EQ(info.HasVersion(), c.hasVersion) << c.what;
    }
    WriteFile(dir.path() + "/profile_details.xml",
              "<corvale><versions><version><code>c</code><name>N</name><demo_dir>d</demo_dir>"
              "</version></versions></corvale>");
    const ProfileMenuInfo info = ReadProfileMenuInfo("f", dir.path() + "/profile_details.xml");
    ASSERT_EQ(info.versions.size(), 1u);
    EXPECT_EQ(info.versions[0], (std::vector<std::pair<wxString, wxString>>{
                                    {"code", "c"}, {"name", "N"}, {"demo_dir", "d"}}));
}

TEST_F(ThemeArchiveTest, SaveWritesTheEntriesInOrderWithTheirExactBytes)
{
    WriteFile(local + "/common/backgrounds/uploaded/a.png", kImagePng);
    WriteFile(local + "/common/backgrounds/header/b.jpg", kImageJpg);
    const VersionValues values{"html_demo", "direct_copy", "export_profile.xml", "css_v2.xml"};
    // The header and the footer share an image: two entries of one name.
    const std::string path = Save({"/common/backgrounds/uploaded/a.png",
                                   "/common/backgrounds/header/b.jpg",
                                   "/common/backgrounds/header/b.jpg"},
                                  values);

    std::vector<ZipListing> entries;
    ASSERT_TRUE(ListZip(path, &entries));
    std::vector<std::string> names;
    for (const ZipListing& entry : entries)
    {
        names.push_back(entry.name);
        EXPECT_EQ(entry.compressType, 8) << entry.name; // deflate
        EXPECT_FALSE(entry.isDir) << entry.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"css_v2.xml", "profile_details.xml", "version.xml",
                                               "images/common/backgrounds/uploaded/a.png",
                                               "images/common/backgrounds/header/b.jpg",
                                               "images/common/backgrounds/header/b.jpg"}));
    ASSERT_EQ(entries.size(), 6u);
    // Text entries: the staged file line by line, each line ending with LF.
    const std::string staged = ReadFile(local + "/temp/save/css_v2.xml");
    EXPECT_EQ(entries[0].content, staged + "\n");
    EXPECT_EQ(entries[0].content.substr(entries[0].content.size() - 2), "\n\n");
    EXPECT_EQ(entries[1].content, ReadFile(local + "/temp/save/profile_details.xml") + "\n");
    EXPECT_EQ(entries[2].content, VersionRecordText(values) + "\n");
    EXPECT_EQ(entries[2].content.substr(entries[2].content.size() - 11), "</version>\n");
    EXPECT_EQ(entries[3].content, kImagePng);
    EXPECT_EQ(entries[4].content, kImageJpg);
    EXPECT_EQ(entries[5].content, kImageJpg);
    // No temporary file is left beside the document.
    EXPECT_EQ(AllFiles(scratch.path()).count("theme.qvt"), 1u);
    for (const std::string& file : AllFiles(scratch.path()))
        EXPECT_EQ(file.find(".theme.qvt"), std::string::npos) << file;
}

TEST_F(ThemeArchiveTest, ImagesOnlyWhenNamedAndPresent)
{
    WriteFile(local + "/common/backgrounds/uploaded/a.png", kImagePng);
    WriteFile(scratch.path() + "/secret.txt", "outside");
    const std::string path =
        Save({"none", "", "/common/backgrounds/footer/missing.png"}, DefaultVersionValues());
    std::vector<ZipListing> entries;
    ASSERT_TRUE(ListZip(path, &entries));
    EXPECT_EQ(entries.size(), 3u);

    // A value that would reach outside the background folders is not archived.
    const std::string other =
        Save({"/common/backgrounds/../../../secret.txt", "/common/backgrounds/uploaded/a.png", ""},
             DefaultVersionValues(), "other.qvt");
    ASSERT_TRUE(ListZip(other, &entries));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3].name, "images/common/backgrounds/uploaded/a.png");
}

TEST_F(ThemeArchiveTest, RoundTripRestoresDocumentsValuesAndImages)
{
    WriteFile(local + "/common/backgrounds/uploaded/a.png", kImagePng);
    WriteFile(local + "/common/backgrounds/footer/old_c.gif", "GIF89a-footer");
    const VersionValues values{"html_dark", "copy_dark", "export_dark.xml", "css_dark.xml"};
    // "_" in an image's name only keeps it out of a gallery.
    const std::string path = Save({"/common/backgrounds/uploaded/a.png", "none",
                                   "/common/backgrounds/footer/old_c.gif"},
                                  values);
    const std::string savedStyle = ReadFile(local + "/temp/save/css_dark.xml");

    // Open on another local directory where neither image nor stage exists.
    TempDir other;
    const std::string otherLocal = other.path() + "/Resources";
    for (const char* folder : {"/temp/save", "/profiles/atelier", "/common/backgrounds/uploaded",
                               "/common/backgrounds/footer"})
        fs::create_directories(otherLocal + folder);
    ShipProfile(otherLocal + "/profiles/atelier",
                {{"html_demo", "direct_copy", "export_profile.xml", "css_content.xml"},
                 {"html_dark", "copy_dark", "export_dark.xml", "css_dark.xml"}});
    const ThemeDirs otherDirs = MakeThemeDirs(otherLocal, "atelier");
    wxXmlDocument style;
    const OpenResult opened =
        OpenThemeArchive(path, otherDirs, {"html_demo", "direct_copy", "export_profile.xml",
                                           "css_content.xml"},
                         &style);
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.values.htmlDemo, "html_dark");
    EXPECT_EQ(opened.values.directCopy, "copy_dark");
    EXPECT_EQ(opened.values.exportProfile, "export_dark.xml");
    EXPECT_EQ(opened.values.cssContent, "css_dark.xml");
    EXPECT_TRUE(opened.profileDetailsStaged);
    EXPECT_EQ(Serialised(style), Serialised(Parse(kStyle)));
    EXPECT_EQ(ReadFile(otherLocal + "/temp/save/css_dark.xml"), savedStyle + "\n");
    EXPECT_EQ(ReadFile(otherLocal + "/common/backgrounds/uploaded/a.png"), kImagePng);
    EXPECT_EQ(ReadFile(otherLocal + "/common/backgrounds/footer/old_c.gif"), "GIF89a-footer");
    ASSERT_EQ(opened.images.size(), 2u);
    EXPECT_EQ(opened.images[0].kind, "uploaded");
    EXPECT_EQ(opened.images[1].file, "old_c.gif");
    // The style entry went to the stage, not over a template of the profile.
    EXPECT_EQ(ReadFile(otherLocal + "/profiles/atelier/css_dark.xml"), "<css/>");

    // A second open finds the images in place and neither writes nor lists them.
    const std::set<std::string> files = AllFiles(otherLocal);
    const OpenResult again = OpenThemeArchive(path, otherDirs, opened.values, &style);
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.images.empty());
    EXPECT_EQ(AllFiles(otherLocal), files);
    EXPECT_EQ(ReadFile(otherLocal + "/common/backgrounds/uploaded/a.png"), kImagePng);
}

// A document's picture meets a file of its name in its kind folder (the
// user's own photo: cameras name their photos alike). What the user has is
// never replaced, and the document keeps its own picture: under the first
// free numbered name, with every setting and url of the style document
// bound to it. A file that holds the picture's bytes already, under its
// own name or a numbered one, is taken as it is.
TEST_F(ThemeArchiveTest, APictureMeetingAFileOfItsNameIsKeptBesideIt)
{
    const std::string page = kImagePng + "page", banner = kImagePng + "banner";
    const std::string users = kImagePng + "the user's own";
    // The page names one picture; the header and the footer share another.
    const std::string pageValue = "/common/backgrounds/uploaded/IMG_0001.png";
    const std::string bannerValue = "/common/backgrounds/header/IMG_0001.png";
    auto styleNaming = [&](const std::string& pageName, const std::string& bannerName) {
        return StyleBinding({{"body", "common_background_image", pageName},
                             {"header", "header_background_image", bannerName},
                             {"footer", "footer_background_image", bannerName}});
    };
    ShipProfile(local + "/profiles/atelier",
                {{"html_demo", "direct_copy", "export_profile.xml", "css_content.xml"}});
    const std::string uploaded = local + "/common/backgrounds/uploaded/";
    const std::string header = local + "/common/backgrounds/header/";
    WriteFile(uploaded + "IMG_0001.png", page);
    WriteFile(header + "IMG_0001.png", banner);
    const std::string path =
        Save({wxString(pageValue), wxString(bannerValue), wxString(bannerValue)},
             DefaultVersionValues(), "theme.qvt", styleNaming(pageValue, bannerValue));

    struct Case
    {
        const char* what;
        std::function<void()> arrange; // what the page's folder holds before the open
        const char* kept;              // where the page's picture is then, by name
        bool written;                  // whether the open wrote it
    };
    auto file = [&](const char* name, const std::string& bytes) {
        return [=] { WriteFile(uploaded + name, bytes); };
    };
    const Case cases[] = {
        {"nothing", [] {}, "IMG_0001.png", true},
        {"the picture itself", file("IMG_0001.png", page), "IMG_0001.png", false},
        {"the user's own photo", file("IMG_0001.png", users), "IMG_0001-2.png", true},
        {"a folder", [&] { fs::create_directory(uploaded + "IMG_0001.png"); }, "IMG_0001-2.png",
         true},
        {"a pipe", [&] { ASSERT_EQ(mkfifo((uploaded + "IMG_0001.png").c_str(), 0644), 0); },
         "IMG_0001-2.png", true},
        {"a link to a device",
         [&] { fs::create_symlink("/dev/zero", uploaded + "IMG_0001.png"); }, "IMG_0001-2.png",
         true},
        {"a link to nothing",
         [&] { fs::create_symlink(uploaded + "nowhere.png", uploaded + "IMG_0001.png"); },
         "IMG_0001-2.png", true},
        // What lies outside the local directory is never the document's,
        // whatever bytes it holds now.
        {"a link out of the local directory to the picture's bytes",
         [&] {
             WriteFile(scratch.path() + "/outside.png", page);
             fs::create_symlink(scratch.path() + "/outside.png", uploaded + "IMG_0001.png");
         },
         "IMG_0001-2.png", true},
        {"the user's own photo, the picture beside it from an earlier open",
         [&] {
             file("IMG_0001.png", users)();
             file("IMG_0001-2.png", page)();
         },
         "IMG_0001-2.png", false},
        {"two photos of the user's",
         [&] {
             file("IMG_0001.png", users)();
             file("IMG_0001-2.png", users + "2")();
         },
         "IMG_0001-3.png", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const std::string& folder : {uploaded, header})
        {
            fs::remove_all(folder);
            fs::create_directory(folder);
        }
        c.arrange();
        // The header's folder holds the user's own photo of the banner's name.
        WriteFile(header + "IMG_0001.png", users);
        const std::set<std::string> before = AllFiles(uploaded);
        std::map<std::string, fs::file_type> types;
        std::map<std::string, std::string> held;
        for (const std::string& name : before)
        {
            types[name] = fs::symlink_status(uploaded + name).type();
            if (types[name] == fs::file_type::regular)
                held[name] = ReadFile(uploaded + name);
        }

        wxXmlDocument style;
        OpenResult opened;
        {
            FifoWatch watch(uploaded + "IMG_0001.png");
            opened = OpenThemeArchive(path, dirs, DefaultVersionValues(), &style);
            watch.Done();
            EXPECT_FALSE(watch.Released()) << "the open waited on the pipe";
        }
        ASSERT_TRUE(opened.ok) << opened.error;

        // What the user had is all there, byte for byte.
        for (const auto& [name, type] : types)
            EXPECT_EQ(fs::symlink_status(uploaded + name).type(), type) << name;
        for (const auto& [name, bytes] : held)
            EXPECT_EQ(ReadFile(uploaded + name), bytes) << name;
        EXPECT_EQ(ReadFile(header + "IMG_0001.png"), users);

        // The page's picture where the case says, written only when new
        // (and then as a file of its own).
        EXPECT_EQ(ReadFile(uploaded + c.kept), page);
        if (c.written)
            EXPECT_TRUE(fs::symlink_status(uploaded + c.kept).type() == fs::file_type::regular)
                << c.kept << " is no file of its own";
        std::set<std::string> after = AllFiles(uploaded);
        EXPECT_EQ(after.size(), before.size() + (c.written ? 1 : 0));
        // One copy of the banner, which both regions name.
        EXPECT_EQ(AllFiles(header), (std::set<std::string>{"IMG_0001.png", "IMG_0001-2.png"}));
        EXPECT_EQ(ReadFile(header + "IMG_0001-2.png"), banner);
        std::vector<std::string> restored;
        for (const RestoredImage& image : opened.images)
            restored.push_back(image.kind.utf8_string() + "/" + image.file.utf8_string());
        std::vector<std::string> expected;
        if (c.written)
            expected.push_back(std::string("uploaded/") + c.kept);
        expected.push_back("header/IMG_0001-2.png");
        EXPECT_EQ(restored, expected);

        // The style document names them there, setting and url alike.
        const std::string kept = "/common/backgrounds/uploaded/" + std::string(c.kept);
        EXPECT_EQ(Serialised(style),
                  Serialised(Parse(styleNaming(kept, "/common/backgrounds/header/IMG_0001-2.png"))));
    }
}

// One open places several pictures: each place honours the names the
// pictures before it took, not only what the folder held. A document of
// "IMG_0001.png" and "IMG_0001-2.png" opened beside the user's own
// "IMG_0001.png": its first picture moves on to "IMG_0001-2.png", so its
// second, whose own name that now is, moves on to the next free one.
TEST_F(ThemeArchiveTest, APictureKeepsClearOfTheNamesItsOwnDocumentTook)
{
    const std::string first = kImagePng + "first", second = kImagePng + "second";
    const std::string users = kImagePng + "the user's own";
    ShipProfile(local + "/profiles/atelier",
                {{"html_demo", "direct_copy", "export_profile.xml", "css_content.xml"}});
    const std::string uploaded = local + "/common/backgrounds/uploaded/";
    const std::string value = "/common/backgrounds/uploaded/";
    auto styleNaming = [&](const std::string& pageName, const std::string& headerName) {
        return StyleBinding({{"body", "common_background_image", value + pageName},
                             {"header", "header_background_image", value + headerName}});
    };
    WriteFile(uploaded + "IMG_0001.png", first);
    WriteFile(uploaded + "IMG_0001-2.png", second);
    const std::string path =
        Save({wxString(value + "IMG_0001.png"), wxString(value + "IMG_0001-2.png")},
             DefaultVersionValues(), "theme.qvt", styleNaming("IMG_0001.png", "IMG_0001-2.png"));
    fs::remove_all(uploaded);
    fs::create_directory(uploaded);
    WriteFile(uploaded + "IMG_0001.png", users);

    wxXmlDocument style;
    const OpenResult opened = OpenThemeArchive(path, dirs, DefaultVersionValues(), &style);
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(AllFiles(uploaded),
              (std::set<std::string>{"IMG_0001.png", "IMG_0001-2.png", "IMG_0001-2-2.png"}));
    EXPECT_EQ(Digest(ReadFile(uploaded + "IMG_0001.png")), Digest(users));
    EXPECT_EQ(Digest(ReadFile(uploaded + "IMG_0001-2.png")), Digest(first));
    EXPECT_EQ(Digest(ReadFile(uploaded + "IMG_0001-2-2.png")), Digest(second));
    EXPECT_EQ(Serialised(style),
              Serialised(Parse(styleNaming("IMG_0001-2.png", "IMG_0001-2-2.png"))));
}

// The folder may change while a document opens: a file that comes to the
// name a picture was given, after the name was found free and before the
// picture is moved there, is the user's and is never replaced. The open
// then fails whole. The file comes when the open reads its style entry
// (told by the file checker's test hook), which is after every picture
// found its place and before anything moves.
TEST_F(ThemeArchiveTest, AFileThatComesToAPicturesNameMeanwhileIsNeverReplaced)
{
    const std::string page = kImagePng + "page", users = kImagePng + "the user's own";
    const std::string comer = kImagePng + "saved while the document opened";
    ShipProfile(local + "/profiles/atelier",
                {{"html_demo", "direct_copy", "export_profile.xml", "css_content.xml"}});
    const std::string uploaded = local + "/common/backgrounds/uploaded/";
    const std::string value = "/common/backgrounds/uploaded/IMG_0001.png";
    WriteFile(uploaded + "IMG_0001.png", page);
    const std::string path =
        Save({wxString(value)}, DefaultVersionValues(), "theme.qvt",
             StyleBinding({{"body", "common_background_image", value}}));

    struct Case
    {
        const char* what;
        const char* before; // the user's own "IMG_0001.png", when there
        const char* comes;  // where the picture was to go
    };
    const Case cases[] = {
        {"its own name", nullptr, "IMG_0001.png"},
        {"a numbered name", "IMG_0001.png", "IMG_0001-2.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(uploaded);
        fs::create_directory(uploaded);
        if (c.before)
            WriteFile(uploaded + c.before, users);
        std::set<std::string> expected = AllFiles(local);
        expected.insert("common/backgrounds/uploaded/" + std::string(c.comes));

        bool came = false;
        SetRegularFileCheckedHook([&](const wxString& checked) {
            const std::string file = checked.utf8_string();
            if (!came && file.rfind(local + "/temp/", 0) == 0 &&
                ReadFile(file).find("<css>") != std::string::npos)
            {
                came = true;
                WriteFile(uploaded + c.comes, comer);
            }
        });
        wxXmlDocument style;
        const OpenResult opened = OpenThemeArchive(path, dirs, DefaultVersionValues(), &style);
        SetRegularFileCheckedHook(nullptr);
        ASSERT_TRUE(came) << "the open never read its style entry";

        EXPECT_FALSE(opened.ok);
        EXPECT_NE(opened.error.Find(c.comes), wxNOT_FOUND) << opened.error;
        EXPECT_EQ(Digest(ReadFile(uploaded + c.comes)), Digest(comer));
        if (c.before)
            EXPECT_EQ(Digest(ReadFile(uploaded + c.before)), Digest(users));
        EXPECT_EQ(AllFiles(local), expected);
    }
}

// The move itself: a move that may not replace leaves whatever stands at
// its target when the rename comes, after every check before it, and
// fails; the staged file stays where it was.
TEST_F(ThemeArchiveTest, AMoveThatMayNotReplaceLeavesWhatStandsAtItsTarget)
{
    const std::string uploaded = local + "/common/backgrounds/uploaded/";
    const std::string staged = scratch.path() + "/staged.png", target = uploaded + "IMG_0001.png";
    WriteFile(scratch.path() + "/elsewhere.png", "elsewhere");
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        fs::file_type type;
    };
    const Case cases[] = {
        {"a file", [&] { WriteFile(target, kImagePng + "the user's own"); },
         fs::file_type::regular},
        {"a link to a file", [&] { fs::create_symlink(scratch.path() + "/elsewhere.png", target); },
         fs::file_type::symlink},
        {"a link to nothing", [&] { fs::create_symlink(uploaded + "nowhere.png", target); },
         fs::file_type::symlink},
    };
    // What stands at the target: a link's destination, a file's bytes.
    auto standing = [&] {
        return fs::is_symlink(target) ? "link to " + fs::read_symlink(target).string()
                                      : Digest(ReadFile(target));
    };
    const std::string documents = kImagePng + "the document's";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove(target);
        WriteFile(staged, documents);
        c.arrange();
        const std::string held = standing();
        wxString error;
        EXPECT_FALSE(zipstage::MoveIntoPlace(wxString::FromUTF8(staged.c_str()),
                                             wxString::FromUTF8(target.c_str()), &error, false));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(fs::symlink_status(target).type() == c.type) << "what stood there was replaced";
        EXPECT_EQ(standing(), held);
        EXPECT_EQ(Digest(ReadFile(staged)), Digest(documents));
        EXPECT_EQ(ReadFile(scratch.path() + "/elsewhere.png"), "elsewhere");
    }
}

// A version whose names stay inside their folders in another spelling: a
// nested style document is staged in a folder of its own, archived under
// its plain spelling and found again by the open, which keeps the names as
// the record spells them.
TEST_F(ThemeArchiveTest, NestedAndDottedVersionNamesRoundTrip)
{
    const VersionValues values{"./html_demo", "copy/../direct_copy", "export_profile.xml",
                               "./styles/css_v3.xml"};
    const std::string path = Save({}, values);
    std::vector<ZipListing> entries;
    ASSERT_TRUE(ListZip(path, &entries));
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].name, "styles/css_v3.xml");
    EXPECT_TRUE(FileExists(local + "/temp/save/styles/css_v3.xml"));

    TempDir other;
    const std::string otherLocal = other.path() + "/Resources";
    for (const char* folder : {"/temp/save", "/profiles/atelier"})
        fs::create_directories(otherLocal + folder);
    ShipProfile(otherLocal + "/profiles/atelier",
                {{"./html_demo", "copy/../direct_copy", "export_profile.xml",
                  "./styles/css_v3.xml"}});
    wxXmlDocument style;
    const OpenResult opened =
        OpenThemeArchive(path, MakeThemeDirs(otherLocal, "atelier"), DefaultVersionValues(), &style);
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(opened.values.htmlDemo, values.htmlDemo);
    EXPECT_EQ(opened.values.directCopy, values.directCopy);
    EXPECT_EQ(opened.values.cssContent, values.cssContent);
    EXPECT_EQ(Serialised(style), Serialised(Parse(kStyle)));
    EXPECT_TRUE(FileExists(otherLocal + "/temp/save/styles/css_v3.xml"));
    EXPECT_EQ(ReadFile(otherLocal + "/profiles/atelier/styles/css_v3.xml"), "<css/>");

    // Staging refuses a style document name that climbs out, or names the
    // staging folder itself, and writes nothing outside.
    for (const char* name : {"../css.xml", "a/../../css.xml", "/tmp/css.xml", "sub/.."})
    {
        wxString error;
        EXPECT_FALSE(StageThemeFiles(dirs, {"html_demo", "direct_copy", "export_profile.xml", name},
                                     Parse(kStyle), Parse(kDetails), &error))
            << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    EXPECT_FALSE(FileExists(local + "/temp/css.xml"));
}

// A document made with a profile version that the profile no longer
// ships: each name of its record that nothing in the profile folder stands
// at any more takes its default, and the document opens with its style
// entry as saved. A name that something stands at, but that the profile
// does not declare, still refuses the document, and so does a default the
// profile does not ship.
TEST_F(ThemeArchiveTest, ARecordNamingWhatTheProfileNoLongerShipsOpensOnTheDefaults)
{
    ShipProfile(local + "/profiles/atelier");
    WriteFile(local + "/profiles/atelier/planted_export.xml", "<export/>");
    const VersionValues defaults = DefaultVersionValues();
    struct Case
    {
        const char* what;
        VersionValues record;
        VersionValues opened; // all empty: refused
        const char* reason = "";
    };
    const Case cases[] = {
        {"a whole version gone", {"html_dark", "copy_dark", "export_dark.xml", "css_dark.xml"},
         defaults},
        {"its template gone", {"html_demo", "direct_copy", "export_profile.xml", "css_old.xml"},
         defaults},
        {"a nested template gone",
         {"html_demo", "direct_copy", "export_profile.xml", "styles/old/css.xml"}, defaults},
        {"its demo folder gone, beside a declared export profile",
         {"html_old", "direct_copy", "export_profile.xml", "css_content.xml"}, defaults},
        {"its demo folder gone, beside a planted export profile",
         {"html_old", "direct_copy", "planted_export.xml", "css_content.xml"}, {}, "export_profile"},
        {"a folder named that is no demo folder",
         {"direct_copy", "direct_copy", "export_profile.xml", "css_old.xml"}, {}, "demo_dir"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const std::string path = Save({}, c.record, "record" + std::to_string(i) + ".qvt");
        wxXmlDocument style;
        const OpenResult opened = OpenThemeArchive(path, dirs, defaults, &style);
        if (c.opened.cssContent.empty())
        {
            EXPECT_FALSE(opened.ok) << c.what;
            EXPECT_NE(opened.error.Find(c.reason), wxNOT_FOUND) << c.what << ": " << opened.error;
            continue;
        }
        ASSERT_TRUE(opened.ok) << c.what << ": " << opened.error;
        EXPECT_EQ(opened.values.htmlDemo, c.opened.htmlDemo) << c.what;
        EXPECT_EQ(opened.values.directCopy, c.opened.directCopy) << c.what;
        EXPECT_EQ(opened.values.exportProfile, c.opened.exportProfile) << c.what;
        EXPECT_EQ(opened.values.cssContent, c.opened.cssContent) << c.what;
        EXPECT_EQ(Serialised(style), Serialised(Parse(kStyle))) << c.what;
    }

    // A profile whose versions all moved on ships no default either: the
    // record cannot fall back on it.
    ShipProfile(local + "/profiles/atelier",
                {{"html_v2", "copy_v2", "export_v2.xml", "css_v2.xml"}});
    fs::remove_all(local + "/profiles/atelier/html_demo");
    wxXmlDocument style;
    const OpenResult opened = OpenThemeArchive(
        Save({}, {"html_old", "copy_v2", "export_v2.xml", "css_v2.xml"}, "moved.qvt"), dirs,
        defaults, &style);
    EXPECT_FALSE(opened.ok);
    EXPECT_NE(opened.error.Find("demo_dir"), wxNOT_FOUND) << opened.error;
}

TEST_F(ThemeArchiveTest, AFailedWriteLeavesTheEarlierDocumentWhole)
{
    WriteFile(local + "/common/backgrounds/uploaded/big.png", std::string(200000, '\0'));
    {
        // Incompressible, so the archive outgrows the size limit below.
        std::string noise(200000, '\0');
        unsigned seed = 12345;
        for (char& ch : noise)
            ch = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
        WriteFile(local + "/common/backgrounds/uploaded/big.png", noise);
    }
    const std::string good = Save({}, DefaultVersionValues());
    const std::string goodBytes = ReadFile(good);
    WriteFile(scratch.path() + "/plain-file", "a file, not a folder");

    struct Case
    {
        const char* what;
        std::string target;
        std::vector<ArchiveSource> extra;
        rlim_t sizeLimit; // 0: none
    };
    const Case cases[] = {
        {"folder missing", scratch.path() + "/no/such/folder/t.qvt", {}, 0},
        {"parent is a file", scratch.path() + "/plain-file/t.qvt", {}, 0},
        {"a source vanished", good, {{"images/x.png", local + "/gone.png", false}}, 0},
        {"the disk fills up", good,
         {{"images/common/backgrounds/uploaded/big.png",
           local + "/common/backgrounds/uploaded/big.png", false}},
         64 * 1024},
    };
    for (const Case& c : cases)
    {
        std::vector<ArchiveSource> sources =
            ThemeArchiveSources(dirs, "css_content.xml", {});
        sources.insert(sources.end(), c.extra.begin(), c.extra.end());
        const auto before = AllFiles(scratch.path());

        struct rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        if (c.sizeLimit)
        {
            struct rlimit limited = old;
            limited.rlim_cur = c.sizeLimit;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        }
        wxString error;
        const bool written = WriteThemeArchive(c.target, sources, nullptr, &error);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_FALSE(written) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(ReadFile(good), goodBytes) << c.what;
        EXPECT_EQ(AllFiles(scratch.path()), before) << c.what << ": a file was left behind";
    }
}

// A save to a disk that is full: refused with the system's reason, the
// earlier document at the target byte for byte as it was, nothing left
// beside it, and no crash in the zip writer.
TEST_F(ThemeArchiveTest, ASaveToAFullDiskKeepsTheOldFileAndSaysWhy)
{
    TinyDisk disk(scratch.path() + "/full");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    const std::string target = scratch.path() + "/full/kept.qvt";
    wxString error;
    ASSERT_TRUE(StageThemeFiles(dirs, DefaultVersionValues(), Parse(kStyle), Parse(kDetails),
                                &error))
        << error;
    ASSERT_TRUE(WriteThemeArchive(target, ThemeArchiveSources(dirs, "css_content.xml", {}),
                                  nullptr, &error))
        << error;
    const std::string old = ReadFile(target);
    ASSERT_TRUE(disk.Fill());

    // Incompressible, so the new archive needs room the disk lacks.
    std::string noise(48 * 1024, '\0');
    unsigned seed = 99;
    for (char& ch : noise)
        ch = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    WriteFile(local + "/common/backgrounds/uploaded/noise.png", noise);
    const auto sources =
        ThemeArchiveSources(dirs, "css_content.xml", {"/common/backgrounds/uploaded/noise.png"});
    for (int attempt = 0; attempt < 2; ++attempt) // a second failure as safe as the first
    {
        error.clear();
        EXPECT_FALSE(WriteThemeArchive(target, sources, nullptr, &error));
        EXPECT_NE(error.Find(wxString(strerror(ENOSPC))), wxNOT_FOUND) << error;
        EXPECT_EQ(ReadFile(target), old);
        std::set<std::string> files;
        for (const auto& entry : fs::directory_iterator(scratch.path() + "/full"))
            files.insert(entry.path().filename().string());
        EXPECT_EQ(files, (std::set<std::string>{"filler", "kept.qvt"}));
    }
}

// A folder the user chose is the user's: a save there, whether it succeeds
// or fails, removes nothing but its own temporary file, whatever the names
// beside the document. What a crash of an earlier save left may stay.
TEST_F(ThemeArchiveTest, ASaveTouchesNothingElseInItsFolder)
{
    const std::string folder = scratch.path() + "/docs";
    fs::create_directories(folder);
    const std::map<std::string, std::string> theirs{
        {".corvale-notes.tmp", "the user's notes"},
        {".corvale-backup-2026.tmp", "PK\x03\x04 a backup"},
        {".shop.zip.backup", ReadFile(Save({}, DefaultVersionValues(), "backup.qvt"))},
        {".shop.zip.Sunday", ""},
        {".shop.zip.a1b2c3", "PK\x03\x04 the user's"},
        {".corvale-0123456789abcdef.tmp", "PK an earlier crash"},
        {".corvale-.tmp", "not of our naming"},
        {"notes.tmp", "the user's"},
    };
    std::map<std::string, std::string> expected;
    for (const auto& [name, content] : theirs)
    {
        WriteFile(folder + "/" + name, content);
        expected[name] = Digest(content);
    }
    fs::create_directories(folder + "/.corvale-feedbeeffeedbeef.tmp");
    const auto files = [&folder] {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found[entry.path().filename().string()] =
                entry.is_directory() ? "(folder)" : Digest(ReadFile(entry.path().string()));
        return found;
    };

    const std::string document = Save({}, DefaultVersionValues(), "docs/theme.qvt");
    expected[".corvale-feedbeeffeedbeef.tmp"] = "(folder)";
    expected["theme.qvt"] = Digest(ReadFile(document));
    EXPECT_EQ(files(), expected);

    // A failed save removes its own file and nothing else.
    std::vector<ArchiveSource> sources = ThemeArchiveSources(dirs, "css_content.xml", {});
    sources.push_back({"images/x.png", local + "/gone.png", false});
    wxString error;
    EXPECT_FALSE(WriteThemeArchive(document, sources, nullptr, &error));
    EXPECT_EQ(files(), expected);
}

TEST_F(ThemeArchiveTest, StagingFailsWithoutItsFolderOrAValidName)
{
    wxString error;
    fs::remove_all(local + "/temp/save");
    EXPECT_FALSE(StageThemeFiles(dirs, DefaultVersionValues(), Parse(kStyle), Parse(kDetails),
                                 &error));
    fs::create_directories(local + "/temp/save");
    VersionValues escaping = DefaultVersionValues();
    escaping.cssContent = "../../profiles/atelier/css_content.xml";
    EXPECT_FALSE(StageThemeFiles(dirs, escaping, Parse(kStyle), Parse(kDetails), &error));
    EXPECT_FALSE(
        StageThemeFiles(dirs, DefaultVersionValues(), Parse(kStyle), wxXmlDocument(), &error));
    EXPECT_TRUE(StageThemeFiles(dirs, DefaultVersionValues(), Parse(kStyle), Parse(kDetails),
                                &error))
        << error;
}

TEST_F(ThemeArchiveTest, ImageNamesWithBlanksAndAccentsRoundTripIntoAFreshLocalDirectory)
{
    const std::string banner = "/common/backgrounds/header/My Banner.png";
    const std::string ete = "/common/backgrounds/footer/\xc3\xa9t\xc3\xa9.png";
    WriteFile(local + banner, kImagePng);
    WriteFile(local + ete, kImageJpg);
    const std::string path = Save({"none", wxString::FromUTF8(banner), wxString::FromUTF8(ete)},
                                  DefaultVersionValues());
    // Stored as UTF-8, as an independent reader sees them.
    std::vector<ZipListing> entries;
    ASSERT_TRUE(ListZip(path, &entries));
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[3].name, "images" + banner);
    EXPECT_EQ(entries[4].name, "images" + ete);

    TempDir other;
    const std::string otherLocal = other.path() + "/Resources";
    for (const char* folder : {"/temp/save", "/profiles/atelier", "/common/backgrounds/header",
                               "/common/backgrounds/footer"})
        fs::create_directories(otherLocal + folder);
    ShipProfile(otherLocal + "/profiles/atelier");
    wxXmlDocument style;
    const OpenResult opened =
        OpenThemeArchive(path, MakeThemeDirs(otherLocal, "atelier"), DefaultVersionValues(), &style);
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(ReadFile(otherLocal + banner), kImagePng);
    EXPECT_EQ(ReadFile(otherLocal + ete), kImageJpg);
    ASSERT_EQ(opened.images.size(), 2u);
    ThumbnailPlan plan;
    ASSERT_TRUE(ThumbnailForRestoredImage(wxString::FromUTF8(otherLocal), opened.images[1], &plan));
    EXPECT_EQ(plan.shown.utf8_string(),
              otherLocal + "/temp/common_backgrounds_footer_\xc3\xa9t\xc3\xa9.png");
}

// One name rule for the working style document on every road: each name a
// profile version may give is saved and opened again under it, and each
// name the rule refuses is refused alike by the version choice, the save
// and the open (no document is ever written that its own open refuses).
TEST_F(ThemeArchiveTest, EveryStyleDocumentNameAVersionAcceptsSavesAndReopens)
{
    const char* const accepted[] = {
        "css_content.xml", "./css_v2.xml",      "styles/css_v3.xml", "styles/./v4.xml",
        "a/../css_v5.xml", "images/css_v6.xml", "Version.xml",       "version.xml.bak",
        "profile_details.xml.old", "caf\xc3\xa9.xml",
    };
    for (const char* form : accepted)
    {
        const wxString name = wxString::FromUTF8(form);
        SCOPED_TRACE(form);
        EXPECT_EQ(RefuseStyleDocumentName(name), "");
        TempDir other;
        const std::string otherLocal = other.path() + "/Resources";
        fs::create_directories(otherLocal + "/temp/save");
        ShipProfile(otherLocal + "/profiles/atelier", {{"html_demo", "direct_copy",
                                                         "export_profile.xml", form}});
        EXPECT_EQ(RefuseVersionNames(wxString::FromUTF8(otherLocal + "/profiles/atelier"),
                                     "html_demo", "direct_copy", "export_profile.xml", name),
                  "");
        const std::string path =
            Save({}, {"html_demo", "direct_copy", "export_profile.xml", name}, "named.qvt");
        wxXmlDocument style;
        const OpenResult opened =
            OpenThemeArchive(path, MakeThemeDirs(otherLocal, "atelier"), DefaultVersionValues(),
                             &style);
        ASSERT_TRUE(opened.ok) << opened.error;
        EXPECT_EQ(opened.values.cssContent, name);
        EXPECT_EQ(Serialised(style), Serialised(Parse(kStyle)));
    }

    const char* const refused[] = {
        "a\\b.xml",          "version.xml",   "profile_details.xml", "./version.xml",
        "sub/../version.xml", "version.xml/x.xml", "css.xml/",         "css.xml/.",
        "css.xml/..",         "sub/..",        "",                    ".",
        "../css.xml",         "/tmp/css.xml",  "a\x01.xml",
    };
    for (const char* form : refused)
    {
        const wxString name = wxString::FromUTF8(form);
        SCOPED_TRACE(form);
        EXPECT_NE(RefuseStyleDocumentName(name), "");
        // The version choice,
        WriteFile(local + "/profiles/atelier/css.xml", "<css/>");
        EXPECT_NE(RefuseVersionNames(wxString::FromUTF8(local + "/profiles/atelier"), "", "",
                                     "", name),
                  "");
        // the save,
        wxString error;
        EXPECT_FALSE(StageThemeFiles(dirs, {"html_demo", "direct_copy", "export_profile.xml", name},
                                     Parse(kStyle), Parse(kDetails), &error));
        EXPECT_FALSE(error.empty());
        // and the open's reading of a version record (which XML cannot
        // even carry with a control character).
        wxString why;
        const VersionValues read = ResolveVersionRecord(
            true, VersionRecordText({"html_demo", "direct_copy", "export_profile.xml", name}),
            DefaultVersionValues(), &why);
        EXPECT_NE(read.cssContent, name);
        EXPECT_TRUE(!why.empty() || wxString(name).find('\x01') != wxString::npos);
    }
    // A refused save leaves the staged record of the last good one.
    EXPECT_EQ(ReadFile(local + "/temp/save/version.xml").find("<css_content><![CDATA[version.xml"),
              std::string::npos);
}

namespace
{
// xml with comments of filler before its root's end tag, to exactly size
// bytes: a document its reader takes, as large as it may be.
std::string PaddedXml(const std::string& xml, size_t size)
{
    const size_t end = xml.rfind("</");
    size_t fill = size - xml.size();
    std::string padding;
    while (fill > 0)
    {
        // Comments within the reader's cap on one comment, none shorter
        // than an empty one.
        size_t length = std::min<size_t>(fill, 4000);
        if (fill - length > 0 && fill - length < 7)
            length -= 7;
        padding += "<!--" + std::string(length - 7, 'p') + "-->";
        fill -= length;
    }
    return xml.substr(0, end) + padding + xml.substr(end);
}
}

// Whatever the editor lets a user reach saves and opens again: the three
// background pictures (whole page, header, footer) each as large as the
// upload takes a picture, with the text entries each as large as its
// reader takes it. Together they are the whole document's cap.
TEST_F(ThemeArchiveTest, TheLargestPicturesAndTextsTheEditorTakesSaveAndOpenAgain)
{
    EnsureImageHandlers();
    // A picture of exactly the upload's cap: a small PNG with a text chunk
    // (which the reader drops before decoding) of filler.
    const std::string head = pngcraft::Head(8, 8) + pngcraft::BlackIdat(8, 8);
    const std::string end = pngcraft::Chunk("IEND", "");
    const std::string keyword("Comment\0", 8);
    const std::string picture =
        head +
        pngcraft::Chunk("tEXt", keyword + std::string(kMaxImageFileBytes - head.size() -
                                                          end.size() - 12 - keyword.size(),
                                                      'x')) +
        end;
    ASSERT_EQ(picture.size(), kMaxImageFileBytes);
    const std::vector<wxString> images{"/common/backgrounds/uploaded/big.png",
                                       "/common/backgrounds/header/big.png",
                                       "/common/backgrounds/footer/big.png"};
    WriteFile(local + images[0].utf8_string(), picture);
    for (size_t i = 1; i < images.size(); ++i)
        fs::copy_file(local + images[0].utf8_string(), local + images[i].utf8_string());
    // The upload's own check takes it, and not one byte more.
    wxString why;
    EXPECT_TRUE(background::MakeThumbnail(wxSize(64, 40), local + images[0].utf8_string(),
                                          local + "/temp/thumb.png", &why))
        << why;
    WriteFile(local + "/temp/over.png", picture + "x");
    EXPECT_FALSE(background::MakeThumbnail(wxSize(64, 40), local + "/temp/over.png",
                                           local + "/temp/thumb.png"));

    const VersionValues values = DefaultVersionValues();
    std::vector<ArchiveSource> sources;
    wxString error;
    ASSERT_TRUE(ThemeArchiveSourcesInMemory(dirs, values, Parse(kStyle), Parse(kDetails), images,
                                            &sources, &error))
        << error;
    ASSERT_EQ(sources.size(), 6u);
    // Each text entry is written with one line feed more.
    sources[0].content = PaddedXml(sources[0].content, kMaxStyleEntryBytes - 1);
    sources[1].content = PaddedXml(sources[1].content, kMaxDetailsEntryBytes - 1);
    sources[2].content = PaddedXml(sources[2].content, kMaxVersionEntryBytes - 1);
    // Together, the whole document's cap.
    uint64_t total = 3 * picture.size();
    for (size_t i = 0; i < 3; ++i)
        total += sources[i].content.size() + 1;
    EXPECT_EQ(total, ThemeLimits().maxTotalBytes);
    const std::string path = scratch.path() + "/largest.qvt";
    ASSERT_TRUE(WriteThemeArchive(path, sources, nullptr, &error)) << error;

    TempDir other;
    const std::string otherLocal = other.path() + "/Resources";
    for (const char* folder : {"/temp/save", "/profiles/atelier", "/common/backgrounds/uploaded",
                               "/common/backgrounds/header", "/common/backgrounds/footer"})
        fs::create_directories(otherLocal + folder);
    ShipProfile(otherLocal + "/profiles/atelier");
    wxXmlDocument style;
    const OpenResult opened =
        OpenThemeArchive(path, MakeThemeDirs(otherLocal, "atelier"), values, &style);
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(opened.images.size(), 3u);
    for (const wxString& image : images)
        EXPECT_TRUE(ReadFile(otherLocal + image.utf8_string()) == picture) << image;
    EXPECT_EQ(ReadFile(otherLocal + "/temp/save/css_content.xml"), sources[0].content + "\n");
}

// A save holds a piece of an entry at a time, never the document: saving
// pictures that do not compress grows the memory by far less than the
// archive's size.
TEST_F(ThemeArchiveTest, ASaveStreamsItsEntriesIntoTheFile)
{
    const size_t kPicture = 10 << 20;
    const std::vector<wxString> images{"/common/backgrounds/uploaded/noise.png",
                                       "/common/backgrounds/header/noise.png",
                                       "/common/backgrounds/footer/noise.png"};
    for (size_t i = 0; i < images.size(); ++i)
        ASSERT_TRUE(WriteNoiseFile(local + images[i].utf8_string(), kPicture, i));
    std::vector<ArchiveSource> sources;
    wxString error;
    ASSERT_TRUE(ThemeArchiveSourcesInMemory(dirs, DefaultVersionValues(), Parse(kStyle),
                                            Parse(kDetails), images, &sources, &error))
        << error;
    const std::string path = scratch.path() + "/noise.qvt";
    bool saved = false;
    const long grownMb =
        peakmemory::GrowthMb([&] { saved = WriteThemeArchive(path, sources, nullptr, &error); });
    ASSERT_TRUE(saved) << error;
    const uintmax_t archive = fs::file_size(path);
    EXPECT_GT(archive, 3 * kPicture);
    ASSERT_GE(grownMb, 0) << "the peak memory cannot be reset here";
    EXPECT_LT(uintmax_t(grownMb), (archive >> 20) / 4);
}
