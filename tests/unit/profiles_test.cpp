// Profile details (with names that would lead outside their folder) and the
// user preferences under a temporary HOME.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/sstream.h>

#include "document/preferences.h"
#include "document/profiles.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

namespace
{
// A parse failure is recorded as a test failure, but the document is still returned, so the caller
// goes on with whatever it holds.
wxXmlDocument Parse(const std::string& xml)
{
    wxXmlDocument document;
    wxStringInputStream in(wxString::FromUTF8(xml.c_str()));
    EXPECT_TRUE(document.Load(in, "UTF-8")) << xml;
    return document;
}

// The preferences ask the toolkit's application traits where the user's
// files are; a console application object is enough.
class ToolkitEnvironment : public ::testing::Environment
{
public:
    // The result is kept so that wxUninitialize is called only after a successful wxInitialize,
    // keeping the two paired.
    void SetUp() override { m_ok = wxInitialize(); }
    void TearDown() override
    {
        if (m_ok)
            wxUninitialize();
    }

private:
    bool m_ok = false;
};
::testing::Environment* const toolkit =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

using Values = std::vector<std::pair<wxString, wxString>>;

// Wraps the given elements in the root and configuration block that ProfileConfigurationValues
// reads, so each test lists only the elements it cares about.
Values ConfigurationOf(const std::string& children)
{
    return ProfileConfigurationValues(
        Parse("<corvale><configuration>" + children + "</configuration></corvale>"));
}
}

// A plain name is one component other than "." or ".."; dots inside a name are allowed.
TEST(ProfileNames, PlainNamesAndRelativePaths)
{
    for (const char* name : {"magento", "other-profile", "a.b", "..a", "v2"})
        EXPECT_TRUE(IsPlainName(name)) << name;
    for (const char* name : {"", ".", "..", "a/b", "/abs", "../x", "a\\b"})
        EXPECT_FALSE(IsPlainName(name)) << name;

    // Any spelling that stays inside is a demo page's path; only one that
    // climbs out or starts at the root is refused.
    for (const char* path : {"html_demo/header.html", "header.html", "a..b/c", "demo/..hidden",
                             "caf\xc3\xa9 page.html", "./a/b.html", "a//b", "a/./b",
                             "a/../b.html", "a\\..\\x"})
        EXPECT_TRUE(IsInsideRelativePath(wxString::FromUTF8(path))) << path;
    // Refused: the empty path, a path from the root, and any spelling whose ".." climbs above its
    // start, even after a harmless "./".
    for (const char* path : {"", "/etc/passwd", "..", "../x", "a/../../x", "./../x"})
        EXPECT_FALSE(IsInsideRelativePath(path)) << path;
}

// Each of a version's four names is judged against the profile folder, links
// followed: inside names are taken in any spelling, nested ones too; what
// leads outside is refused.
TEST(ProfileVersionNames, OnlyNamesLeadingOutsideAreRefused)
{
    // The profile folder holds a link leading outside ("out"), a link staying inside ("in") and a
    // dangling link, so each name below is judged with links followed.
    TempDir root;
    const std::string profile = root.path() + "/profiles/shop";
    fs::create_directories(profile + "/html_demo");
    fs::create_directories(profile + "/sub");
    fs::create_directories(root.path() + "/outside");
    fs::create_directory_symlink(root.path() + "/outside", profile + "/out");
    fs::create_directory_symlink(profile + "/sub", profile + "/in");
    fs::create_symlink(root.path() + "/nowhere", profile + "/dangling");
    struct Case
    {
        const char* name;
        bool inside;
    };
    const Case cases[] = {
        {"html_demo", true},
        {"./html_demo", true},
        {"sub/css.xml", true},
        {"sub/../css.xml", true},
        {"sub/./deeper/x.xml", true},
        {"missing/../x.xml", true},
        {"in/css.xml", true}, // a link that stays inside
        {"in/../x.xml", true},
        {"..", false},
        {"../shop2", false},
        {"sub/../../x", false},
        {"/etc", false},
        {"out", false}, // a link leading out
        {"out/css.xml", false},
        {"out/../x", false}, // ".." after a link goes on from where it points
        // Out and back in by the folder's own name: the same name joined to
        // another profile folder would stay out.
        {"html_demo/../../shop/x", false},
        {"dangling/x.xml", false},
    };
    // These are the four argument slots of RefuseVersionNames in order. A refusal text must begin
    // with the name of the slot that caused it.
    const char* const fields[] = {"demo_dir", "export_dir", "export_profile", "css_content"};
    const wxString dir = wxString::FromUTF8(profile);
    // Each case is tried in each of the four slots. The other three keep default names that are
    // inside, so any refusal comes only from the slot under test.
    for (size_t field = 0; field < 4; ++field)
        for (const Case& c : cases)
        {
            wxString names[4] = {"html_demo", "direct_copy", "export_profile.xml",
                                 "css_content.xml"};
            names[field] = wxString::FromUTF8(c.name);
            const wxString why =
                RefuseVersionNames(dir, names[0], names[1], names[2], names[3]);
            EXPECT_EQ(why.empty(), c.inside) << fields[field] << " " << c.name << ": " << why;
            if (!c.inside)
                EXPECT_TRUE(why.StartsWith(fields[field])) << why;
        }
    // An empty folder name is the profile folder; a style document must
    // name something below it.
    EXPECT_EQ(RefuseVersionNames(dir, "", "", "", "css.xml"), "");
    // The same empty name that is accepted for the folders is refused for the style document,
    // along with spellings that come back to the folder itself.
    for (const char* folderItself : {"", ".", "sub/.."})
        EXPECT_NE(RefuseVersionNames(dir, "", "", "", folderItself), "") << folderItself;
}

TEST(ProfileDetails, ConfigurationBecomesValues)
{
    // Element names are mapped to value keys: code to profile_code, title to profile_title,
    // profile_directory to profile_folder. The unknown element yields nothing. Document order is
    // kept and a repeated element gives two entries. An empty element gives an empty value.
    const Values values = ConfigurationOf(
        "<code>magento</code><title> Magento Blank </title><unknown>x</unknown>"
        "<default_export_code>blank</default_export_code>"
        "<default_export_author>Shop</default_export_author>"
        "<default_export_version>1.0</default_export_version>"
        "<demo_header>html_demo/header.html</demo_header>"
        "<demo_header>html_demo/header2.html</demo_header>"
        "<demo_col-left>html_demo/left.html</demo_col-left><demo_footer/>"
        "<profile_directory>magento</profile_directory>");
    const Values expected = {
        {"profile_code", "magento"},
        {"profile_title", " Magento Blank "}, // blanks stay
        {"default_export_code", "blank"},
        {"default_export_author", "Shop"},
        {"default_export_version", "1.0"},
        {"demo_header", "html_demo/header.html"},
        {"demo_header", "html_demo/header2.html"}, // later one applied last
        {"demo_col-left", "html_demo/left.html"},
        {"demo_footer", ""},
        {"profile_folder", "magento"},
    };
    EXPECT_EQ(values, expected);
}

TEST(ProfileDetails, NamesLeadingOutsideAreNotUsed)
{
    struct Case
    {
        const char* element;
        const char* text;
        bool used;
    };
    // profile_directory must be a single plain name, so "a/b", "." and the empty text are dropped
    // as well as climbing ones. demo_* paths only need to stay inside. A refused element yields no
    // value at all.
    const Case cases[] = {
        {"profile_directory", "other", true},
        {"profile_directory", "..", false},
        {"profile_directory", ".", false},
        {"profile_directory", "", false},
        {"profile_directory", "../../etc", false},
        {"profile_directory", "a/b", false},
        {"profile_directory", "/tmp", false},
        {"demo_header", "html_demo/header.html", true},
        {"demo_header", "../other/html_demo/header.html", false},
        {"demo_header", "/etc/passwd", false},
        {"demo_common", "html_demo/../../../secret.html", false},
    };
    for (const Case& c : cases)
    {
        const std::string xml =
            std::string("<") + c.element + ">" + c.text + "</" + c.element + ">";
        const Values values = ConfigurationOf(xml);
        EXPECT_EQ(values.size(), c.used ? 1u : 0u) << xml;
    }
}

// A missing file and broken XML both report Unreadable. A different root element reports
// WrongRoot, after which no configuration values are read.
TEST(ProfileDetails, LoadOutcomes)
{
    TempDir dir;
    const std::string good = dir.path() + "/profile_details.xml";
    const std::string wrong = dir.path() + "/wrong.xml";
    const std::string broken = dir.path() + "/broken.xml";
    WriteFile(good, "<corvale><configuration><code>a</code></configuration></corvale>");
    WriteFile(wrong, "<profile><configuration><code>b</code></configuration></profile>");
    WriteFile(broken, "<corvale><configuration>");

    wxXmlDocument document;
    EXPECT_EQ(LoadProfileDetails(document, wxString::FromUTF8(good.c_str())),
              ProfileDetailsLoad::Loaded);
    EXPECT_EQ(LoadProfileDetails(document, wxString::FromUTF8(broken.c_str())),
              ProfileDetailsLoad::Unreadable);
    EXPECT_EQ(LoadProfileDetails(document, wxString::FromUTF8((dir.path() + "/none.xml").c_str())),
              ProfileDetailsLoad::Unreadable);
    // The document still holds the first, good profile, so the two Unreadable loads changed
    // nothing.
    EXPECT_EQ(ProfileConfigurationValues(document), (Values{{"profile_code", "a"}}))
        << "a failed load keeps the document";
    EXPECT_EQ(LoadProfileDetails(document, wxString::FromUTF8(wrong.c_str())),
              ProfileDetailsLoad::WrongRoot);
    EXPECT_TRUE(ProfileConfigurationValues(document).empty());
}

TEST(ProfileDetails, Versions)
{
    // Only version elements are taken: the other element between them is skipped, giving two
    // versions in document order.
    const wxXmlDocument document = Parse(R"(<corvale>
      <versions>
        <version><code>v1</code><name>Classic</name><demo_dir>html_demo</demo_dir>
          <export_dir>direct_copy</export_dir><export_profile>export_profile.xml</export_profile>
          <css_content>css_content.xml</css_content></version>
        <other/>
        <version><code>v2</code><name>Dark</name><demo_dir>../../x</demo_dir>
          <export_dir>dark/copy</export_dir><export_profile>export_dark.xml</export_profile>
          <css_content>css_dark.xml</css_content></version>
      </versions>
    </corvale>)");
    const std::vector<ProfileVersion> versions = ProfileVersions(document);
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].name, "Classic");
    EXPECT_EQ(versions[0].cssContent, "css_content.xml");
    EXPECT_EQ(versions[1].code, "v2");
    EXPECT_EQ(versions[1].demoDir, "../../x") << "as written; the welcome dialog judges it";
    EXPECT_EQ(versions[1].exportDir, "dark/copy");
}

// HOME is pointed at a fresh temporary folder, so the preferences file is created there and each
// test starts without one.
class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("HOME"))
            oldHome = old;
        setenv("HOME", home.path().c_str(), 1);
    }
    void TearDown() override { setenv("HOME", oldHome.c_str(), 1); }
    // Reads the preferences file from the temporary HOME, so tests can check the stored text as
    // well as what the read functions return.
    std::string File() const { return ReadFile(home.path() + "/.Vorn_Corvale"); }

    TempDir home;
    std::string oldHome;
};

// Reading a missing language creates the file with Language=0. A stored value is returned as a
// number when the whole text is one: "-3" comes back, while "french", "80x" and the empty text
// read as 0.
TEST_F(PreferencesTest, LanguageIsWrittenAsZeroWhenMissing)
{
    EXPECT_EQ(ReadLanguagePreference(), 0);
    EXPECT_NE(File().find("Language=0"), std::string::npos) << File();

    WriteLanguagePreference(80);
    EXPECT_EQ(ReadLanguagePreference(), 80);
    EXPECT_NE(File().find("Language=80"), std::string::npos) << File();
    // As stored: the window and the welcome dialog judge the number.
    const std::pair<const char*, long> texts[] = {
        {"58", 58}, {"59", 59}, {"-3", -3}, {"french", 0}, {"80x", 0}, {"", 0},
    };
    for (const auto& [text, language] : texts)
    {
        WriteFile(home.path() + "/.Vorn_Corvale", std::string("Language=") + text + "\n");
        EXPECT_EQ(ReadLanguagePreference(), language) << text;
    }
}

// A missing title reads as empty. Writing stores it in the file straight away, and accented text
// comes back unchanged.
TEST_F(PreferencesTest, NotificationTitleIsWrittenAtOnce)
{
    EXPECT_EQ(ReadNotificationPreference(), "");
    WriteNotificationPreference(wxString::FromUTF8("Thèmes d'été"));
    EXPECT_NE(File().find("Notification="), std::string::npos) << File();
    EXPECT_EQ(ReadNotificationPreference(), wxString::FromUTF8("Thèmes d'été"));
}

// Ten additions leave the nine newest, newest first. Adding a path already listed moves it to the
// front instead of listing it twice, so the count stays nine.
TEST_F(PreferencesTest, RecentFilesNewestFirstNineAtMost)
{
    for (int i = 1; i <= 10; ++i)
        AddRecentFile(wxString::Format("/themes/t%i.qvt", i));
    wxArrayString files = ReadRecentFiles();
    ASSERT_EQ(files.size(), 9u);
    EXPECT_EQ(files[0], "/themes/t10.qvt");
    EXPECT_EQ(files[8], "/themes/t2.qvt"); // t1 dropped out

    AddRecentFile("/themes/t5.qvt");
    files = ReadRecentFiles();
    ASSERT_EQ(files.size(), 9u);
    EXPECT_EQ(files[0], "/themes/t5.qvt");
    EXPECT_EQ(files[1], "/themes/t10.qvt");
    EXPECT_EQ(files.Index("/themes/t5.qvt"), 0);
    // The second Index searches from the end, so finding position 0 from both ends proves the path
    // occurs once.
    EXPECT_EQ(files.Index("/themes/t5.qvt", true, true), 0) << "listed once";
}

// All nine file keys are written even with one recent file. Reading skips the empty ones, and
// writing the list keeps unrelated keys such as Language.
TEST_F(PreferencesTest, AllNineKeysAreWritten)
{
    AddRecentFile("/themes/only.qvt");
    const std::string text = File();
    EXPECT_NE(text.find("file1=/themes/only.qvt"), std::string::npos) << text;
    for (int i = 2; i <= 9; ++i)
        EXPECT_NE(text.find("file" + std::to_string(i) + "="), std::string::npos) << text;
    EXPECT_EQ(ReadRecentFiles(), wxArrayString(1, "/themes/only.qvt"));
    // Other keys survive.
    EXPECT_EQ(ReadLanguagePreference(), 0);
    AddRecentFile("/themes/second.qvt");
    EXPECT_NE(File().find("Language=0"), std::string::npos);
}
