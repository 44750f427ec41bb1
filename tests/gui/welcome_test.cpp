// The welcome dialog and the start-up dialogue: the profiles and their
// versions, the recent files, "Open File", the language page, and what the
// main window does with each answer.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/html/htmlwin.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include "app/imagehandlers.h"
#include "document/profiles.h"
#include "document/pageurl.h"
#include "tests/support/fixture.h"
#include "tests/support/peakmemory.h"
#include "tests/support/pngcraft.h"
#include "tests/support/xfocus.h"

namespace fs = std::filesystem;

extern char** environ;

namespace
{
const long kWelcomeStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

// The profile folders that ship with the program, by name.
std::vector<std::string> ShippedProfiles()
{
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(fs::path(CORVALE_SOURCE_DATA) / "profiles"))
        if (entry.is_directory() && entry.path().filename().string()[0] != '.')
            folders.push_back(entry.path().filename().string());
    std::sort(folders.begin(), folders.end());
    return folders;
}

wxString Preference(const wxString& key)
{
    wxFileConfig config("Vorn_Corvale");
    wxString value;
    return config.Read(key, &value) ? value : wxString("<missing>");
}

void SetPreference(const wxString& key, const wxString& value)
{
    wxFileConfig config("Vorn_Corvale");
    config.Write(key, value);
}

std::string Version(const std::string& code, const std::string& name, const std::string& rest)
{
    return "<version><code>" + code + "</code><name>" + name + "</name>" + rest + "</version>";
}

std::string Details(const std::string& versions)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<corvale><configuration><title>T</title>"
           "</configuration><versions>" + versions + "</versions></corvale>\n";
}

class WelcomeTest : public FrameTest
{
protected:
    void TearDown() override
    {
        if (dialog)
        {
            dialog->Destroy();
            dialog = nullptr;
            Pump(20);
        }
        FrameTest::TearDown();
    }

    TopDialog* MakeDialog()
    {
        dialog = new TopDialog;
        dialog->SetLocalDirUsed(env->localDir());
        dialog->Create(nullptr, wxID_ANY, "Corvale - Beta 8", wxDefaultPosition, wxSize(600, 800),
                       kWelcomeStyle);
        return dialog;
    }

    void WriteProfile(const std::string& folder, const std::string& details)
    {
        WriteFile(local("/profiles/" + folder + "/profile_details.xml"), details);
    }

    // A profile "tri" with four versions; the second lacks two children,
    // the third names a template outside its folder and the fourth has an
    // empty name.
    void WriteThreeVersions()
    {
        WriteProfile("tri", Details(Version("a", "One", "<demo_dir>d1</demo_dir><export_dir>e1</export_dir>"
                                                        "<export_profile>p1.xml</export_profile>"
                                                        "<css_content>c1.xml</css_content>") +
                                    Version("b", "Two", "<demo_dir>d2</demo_dir>"
                                                        "<export_profile>p2.xml</export_profile>") +
                                    Version("c", "Three", "<demo_dir>d3</demo_dir><export_dir>e3</export_dir>"
                                                          "<export_profile>p3.xml</export_profile>"
                                                          "<css_content>../../c3.xml</css_content>") +
                                    Version("d", "", "<demo_dir>d4</demo_dir><export_dir>e4</export_dir>"
                                                     "<export_profile>p4.xml</export_profile>"
                                                     "<css_content>c4.xml</css_content>")));
    }

    struct Results
    {
        int code;
        bool file;
        wxString testVar, demo, exportDir, exportProfile, css;
    };

    Results Run(const std::function<void(TopDialog&)>& act)
    {
        Results r{};
        r.code = RunWelcome(*dialog, act, 20000);
        r.file = dialog->GetFile();
        r.testVar = dialog->GetTestVar();
        r.demo = dialog->GetDemoDirVar();
        r.exportDir = dialog->GetExportDirVar();
        r.exportProfile = dialog->GetExportProfileVar();
        r.css = dialog->GetCssContentVar();
        return r;
    }

    TopDialog* dialog = nullptr;
};
}

TEST_F(WelcomeTest, ShowsEveryShippedProfileWithItsLogoAndTheOpenFileButton)
{
    const std::vector<std::string> shipped = ShippedProfiles();
    ASSERT_GE(shipped.size(), 2u) << "the program ships the default profile and at least one more";
    ASSERT_NE(std::find(shipped.begin(), shipped.end(), "magento"), shipped.end());

    MakeDialog();
    for (const std::string& folder : shipped)
    {
        wxBitmapButton* button =
            wxDynamicCast(wxWindow::FindWindowByName(folder, dialog), wxBitmapButton);
        ASSERT_NE(button, nullptr) << "no button for " << folder;
        EXPECT_TRUE(button->GetBitmapLabel().IsOk()) << folder << " shows no logo";
        EXPECT_TRUE(button->IsShown());
    }
    EXPECT_NE(wxDynamicCast(wxWindow::FindWindowByName("Open File", dialog), wxBitmapButton), nullptr);
    // No recent file yet: no history choice.
    EXPECT_EQ(dialog->FindWindow(TopDialog::ID_HISTORY_CHOICE), nullptr);

    wxNotebook* notebook = wxDynamicCast(wxWindow::FindWindowByName("notebook", dialog), wxNotebook);
    ASSERT_NE(notebook, nullptr);
    ASSERT_EQ(notebook->GetPageCount(), 2u);
    EXPECT_EQ(notebook->GetPageText(0), "File");
    EXPECT_EQ(notebook->GetPageText(1), "Language");
    EXPECT_EQ(notebook->GetSelection(), 0);

    wxHtmlWindow* html = wxDynamicCast(dialog->FindWindow(TopDialog::ID_WELCOME_HTML), wxHtmlWindow);
    ASSERT_NE(html, nullptr);
    EXPECT_TRUE(html->ToText().Contains("Welcome to Vorn Corvale"));
    wxWindow* close = dialog->FindWindow(wxID_CANCEL);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetLabel(), "&Close");
    EXPECT_EQ(dialog->GetDefaultItem(), close);
    // The dialog takes the size its contents need, at least the banner's.
    EXPECT_GE(dialog->GetClientSize().x, 541);
}

// The profiles' logos go through the capped reader. A theme document can
// put a logo declaring 16384 x 16384 pixels in a profile folder: every
// later welcome dialog took 4 s and 767 MB to decode it. It is refused at
// once, as is a PNG whose chunk runs past its end; their buttons stay,
// without a logo, and the other profiles keep theirs.
TEST_F(WelcomeTest, ALogoOverTheCapsIsNotDecoded)
{
    // Neither logo reaches the decoder: the dialog decodes what it decodes
    // without those two profiles.
    auto decodedBy = [&](DecodeCount* decoded) {
        const DecodeCount before = DecodedSoFar();
        const long grownMb = peakmemory::GrowthMb([&] { MakeDialog(); });
        decoded->pictures = DecodedSoFar().pictures - before.pictures;
        decoded->pixels = DecodedSoFar().pixels - before.pixels;
        return grownMb;
    };
    DecodeCount plain, hostile;
    decodedBy(&plain);
    dialog->Destroy();
    dialog = nullptr;
    WriteProfile("huge", Details(Version("a", "One", "")));
    WriteFile(local("/profiles/huge/logo_profile.png"), pngcraft::BlackPng(16384, 16384));
    WriteProfile("chunk", Details(Version("a", "One", "")));
    WriteFile(local("/profiles/chunk/logo_profile.png"),
              ReadFile(CORVALE_FUZZ_CORPUS "/image/repro_png_chunk_past_end.png"));

    const long grownMb = decodedBy(&hostile);
    EXPECT_GT(plain.pictures, 0u) << "the other profiles' logos were not decoded";
    EXPECT_EQ(hostile.pictures, plain.pictures);
    EXPECT_EQ(hostile.pixels, plain.pixels);
    EXPECT_LT(grownMb, 200);

    for (const char* folder : {"huge", "chunk", "magento"})
    {
        wxBitmapButton* button =
            wxDynamicCast(wxWindow::FindWindowByName(folder, dialog), wxBitmapButton);
        ASSERT_NE(button, nullptr) << "no button for " << folder;
        EXPECT_EQ(button->GetBitmapLabel().IsOk(), std::string(folder) == "magento") << folder;
    }
}

TEST_F(WelcomeTest, VersionMenuSetsTheChosenVersionsFoldersAndDefaultsForMissingOnes)
{
    WriteThreeVersions();
    struct Case
    {
        int version;
        const char *demo, *exportDir, *exportProfile, *css;
    };
    const Case cases[] = {
        {1, "d1", "e1", "p1.xml", "c1.xml"},
        // The second version has no export_dir and no css_content.
        {2, "d2", "direct_copy", "p2.xml", "css_content.xml"},
        // The third names a template outside the profile folder: kept as
        // named, never repaired; starting a theme on it is refused.
        {3, "d3", "e3", "p3.xml", "../../c3.xml"},
        // The fourth has an entry all the same, labelled with its code.
        {4, "d4", "e4", "p4.xml", "c4.xml"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        MakeDialog();
        std::vector<wxString> labels;
        std::vector<int> ids;
        popups->onPopup = [&](wxMenu* menu) {
            for (wxMenuItem* item : menu->GetMenuItems())
            {
                labels.push_back(item->GetItemLabelText());
                ids.push_back(item->GetId());
            }
            Choose(menu, c.version);
        };
        const Results r = Run([&](TopDialog& d) {
            wxWindow* button = wxWindow::FindWindowByName("tri", &d);
            ASSERT_NE(button, nullptr);
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->ProcessWindowEvent(click);
        });
        EXPECT_EQ(popups->shown, 1);
        EXPECT_EQ(labels, (std::vector<wxString>{"One", "Two", "Three", "d"}));
        EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(r.code, wxID_OK);
        EXPECT_FALSE(r.file);
        EXPECT_EQ(r.testVar, "tri");
        EXPECT_EQ(r.demo, c.demo);
        EXPECT_EQ(r.exportDir, c.exportDir);
        EXPECT_EQ(r.exportProfile, c.exportProfile);
        EXPECT_EQ(r.css, c.css);
        popups->shown = 0;
        dialog->Destroy();
        dialog = nullptr;
    }
}

TEST_F(WelcomeTest, ProfileWithoutAChoiceOfVersionsEndsAtOnce)
{
    struct Case
    {
        const char* folder;
        std::string details; // empty: no details document
        const char *demo, *css;
    };
    const Case cases[] = {
        {"noversions", "<corvale><configuration><title>X</title></configuration></corvale>",
         "html_demo", "css_content.xml"},
        {"missing", "", "html_demo", "css_content.xml"},
        {"wrongroot", "<other><versions>" + Version("a", "A", "<demo_dir>x</demo_dir>") +
                          Version("b", "B", "") + "</versions></other>",
         "html_demo", "css_content.xml"},
        {"broken", "<corvale><versions>", "html_demo", "css_content.xml"},
        // One version: the theme starts on it without a question.
        {"single", Details(Version("s", "Single", "<demo_dir>sd</demo_dir><export_dir>se</export_dir>"
                                                  "<export_profile>sp.xml</export_profile>"
                                                  "<css_content>sc.xml</css_content>")),
         "sd", "sc.xml"},
        {"single-unnamed", Details(Version("u", "", "<demo_dir>ud</demo_dir><css_content>uc.xml</css_content>")),
         "ud", "uc.xml"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.folder);
        fs::create_directories(local("/profiles/") + c.folder);
        if (!c.details.empty())
            WriteProfile(c.folder, c.details);
        MakeDialog();
        const Results r = Run([&](TopDialog& d) { ClickProfile(d, c.folder, 1); });
        EXPECT_EQ(popups->shown, 0);
        EXPECT_EQ(r.code, wxID_OK);
        EXPECT_FALSE(r.file);
        EXPECT_EQ(r.testVar, c.folder);
        EXPECT_EQ(r.demo, c.demo);
        EXPECT_EQ(r.css, c.css);
        dialog->Destroy();
        dialog = nullptr;
    }
    // The defaults are asked of no other profile's details (no message).
    for (const auto& asked : prompter->asked)
        EXPECT_NE(asked.kind, "message") << asked.text;
}

TEST_F(WelcomeTest, DismissedVersionMenuKeepsTheDialogOpenUntilClose)
{
    WriteThreeVersions();
    MakeDialog();
    bool openAfterDismiss = false;
    Results after{};
    const Results r = Run([&](TopDialog& d) {
        ClickProfile(d, "tri", 0); // the pop-up shows and is dismissed
        openAfterDismiss = d.IsModal();
        after.demo = d.GetDemoDirVar();
        after.css = d.GetCssContentVar();
        ClickClose(d);
    });
    EXPECT_EQ(popups->shown, 1);
    EXPECT_TRUE(openAfterDismiss);
    EXPECT_EQ(after.demo, "html_demo");
    EXPECT_EQ(after.css, "css_content.xml");
    EXPECT_EQ(r.code, wxID_CANCEL);
}

TEST_F(WelcomeTest, RecentFilesChoiceOpensThePathChosen)
{
    SetPreference("file1", "/themes/newest.qvt");
    SetPreference("file2", "/themes/a&b.qvt");
    MakeDialog();
    wxChoice* choice = wxDynamicCast(dialog->FindWindow(TopDialog::ID_HISTORY_CHOICE), wxChoice);
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->GetCount(), 3u);
    EXPECT_EQ(choice->GetString(0), "File history");
    EXPECT_EQ(choice->GetString(1), "/themes/newest.qvt");
    EXPECT_EQ(choice->GetString(2), "/themes/a&b.qvt");
    EXPECT_EQ(choice->GetSelection(), 0);

    bool openAfterHeading = false;
    const Results r = Run([&](TopDialog& d) {
        SelectChoice(d, TopDialog::ID_HISTORY_CHOICE, 0);
        openAfterHeading = d.IsModal();
        SelectChoice(d, TopDialog::ID_HISTORY_CHOICE, 2);
    });
    EXPECT_TRUE(openAfterHeading) << "\"File history\" must not end the dialog";
    EXPECT_EQ(r.code, wxID_OK);
    EXPECT_TRUE(r.file);
    EXPECT_EQ(r.testVar, "/themes/a&b.qvt");
}

TEST_F(WelcomeTest, OpenFileAsksForAThemeDocument)
{
    prompter->files = {"", "/themes/chosen.qvt"};
    MakeDialog();
    bool openAfterCancel = false;
    const Results r = Run([&](TopDialog& d) {
        wxWindow* open = wxWindow::FindWindowByName("Open File", &d);
        ASSERT_NE(open, nullptr);
        for (int i = 0; i < 2; ++i)
        {
            wxCommandEvent click(wxEVT_BUTTON, open->GetId());
            click.SetEventObject(open);
            open->ProcessWindowEvent(click);
            if (i == 0)
                openAfterCancel = d.IsModal();
        }
    });
    EXPECT_TRUE(openAfterCancel);
    ASSERT_EQ(prompter->asked.size(), 2u);
    EXPECT_EQ(prompter->asked[0].kind, "file");
    EXPECT_EQ(prompter->asked[0].text, "Choose a file to open");
    EXPECT_EQ(prompter->asked[0].wildcard, "Corvale (*.qvt,*.qvx)|*.qvt");
    EXPECT_TRUE(prompter->asked[0].style & wxFD_OPEN);
    EXPECT_EQ(r.code, wxID_OK);
    EXPECT_TRUE(r.file);
    EXPECT_EQ(r.testVar, "/themes/chosen.qvt");
}

TEST_F(WelcomeTest, LanguagePageSelectsTheStoredLanguage)
{
    struct Case
    {
        const char* stored; // nullptr: no preference yet
        int selection;
    };
    const Case cases[] = {
        {nullptr, 0}, {"0", 0}, {"80", 1}, {"58", 2}, {"60", 3}, {"59", wxNOT_FOUND}, {"x1", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        {
            wxFileConfig config("Vorn_Corvale");
            config.DeleteEntry("Language");
            if (c.stored)
                config.Write("Language", c.stored);
        }
        MakeDialog();
        wxChoice* choice = wxDynamicCast(dialog->FindWindow(TopDialog::ID_LANGUAGE_CHOICE), wxChoice);
        ASSERT_NE(choice, nullptr);
        ASSERT_EQ(choice->GetCount(), 4u);
        EXPECT_EQ(choice->GetString(1), "French");
        EXPECT_EQ(choice->GetSelection(), c.selection);
        EXPECT_EQ(Preference("Language"), c.stored ? c.stored : "0");
        dialog->Destroy();
        dialog = nullptr;
    }
}

TEST_F(WelcomeTest, ChangingTheLanguageStoresItAndShowsTheRestartNotice)
{
    MakeDialog();
    std::vector<wxString> stored;
    bool stillOpen = false;
    prompter->messages = {wxOK, wxOK};
    const Results r = Run([&](TopDialog& d) {
        SelectChoice(d, TopDialog::ID_LANGUAGE_CHOICE, 1); // French
        stored.push_back(Preference("Language"));
        SelectChoice(d, TopDialog::ID_LANGUAGE_CHOICE, 3); // English (U.S.)
        stored.push_back(Preference("Language"));
        stillOpen = d.IsModal();
        ClickClose(d);
    });
    EXPECT_EQ(stored, (std::vector<wxString>{"80", "60"}));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(r.code, wxID_CANCEL);
    ASSERT_EQ(prompter->asked.size(), 2u);
    for (const auto& asked : prompter->asked)
    {
        EXPECT_EQ(asked.kind, "message");
        EXPECT_EQ(asked.text,
                  "In order for the change to take effect, you will need to restart the application.");
        EXPECT_EQ(asked.caption, "Message");
        EXPECT_EQ(asked.style & (wxYES_NO | wxCANCEL), 0);
    }
}

// ---- The start-up dialogue in the main window -------------------------

using StartupTest = FrameTest;

TEST_F(StartupTest, ChoosingAVersionOfAnotherProfileStartsANewThemeOnIt)
{
    std::string second;
    for (const std::string& folder : ShippedProfiles())
        if (folder != "magento")
        {
            second = folder;
            break;
        }
    ASSERT_FALSE(second.empty()) << "only the default profile ships";

    wxXmlDocument details;
    ASSERT_EQ(LoadProfileDetails(details, local("/profiles/" + second + "/profile_details.xml")),
              ProfileDetailsLoad::Loaded);
    const std::vector<ProfileVersion> versions = ProfileVersions(details);
    ASSERT_FALSE(versions.empty());
    // The last version, so a choice other than the first is made when the
    // profile offers several.
    const int chosen = static_cast<int>(versions.size());
    const ProfileVersion& version = versions.back();

    welcome = [&](wxDialog& dialog) { return StartOnProfile(dialog, second, chosen); };
    MakeFrame();
    EXPECT_EQ(popups->shown, versions.size() > 1 ? 1 : 0);

    EXPECT_EQ(frame->m_appHash["profile_folder"], second);
    EXPECT_EQ(frame->m_appHash["html_demo"], version.demoDir);
    EXPECT_EQ(frame->m_appHash["direct_copy"], version.exportDir);
    EXPECT_EQ(frame->m_appHash["export_profile"], version.exportProfile);
    EXPECT_EQ(frame->m_appHash["css_content"], version.cssContent);
    for (const auto& [key, value] : ProfileConfigurationValues(details))
        EXPECT_EQ(frame->m_appHash[key], value) << key;

    // Its stylesheet was generated and the preview shows its demo page.
    EXPECT_TRUE(FileExists(local("/profiles/" + second + "/css_content.css")));
    ASSERT_TRUE(PumpUntil([&] { return frame->m_webView->GetCurrentURL() == frame->DemoPageUrl(); }));
    EXPECT_TRUE(frame->m_webView->GetCurrentURL().Contains("/profiles/" + second + "/"));
    // A fresh theme is no unsaved work until it is edited.
    EXPECT_FALSE(frame->m_modified);
    EXPECT_FALSE(frame->GetTitle().EndsWith("*"));
}

TEST_F(StartupTest, ChoosingARecentFileOpensIt)
{
    const std::string path = env->home() + "/saved theme.qvt";
    MakeFrame();
    frame->SaveAction(path, "saved theme.qvt");
    ASSERT_TRUE(FileExists(path));
    CloseFrame();

    // The next start offers it among the recent files.
    int offered = -1;
    welcome = [&](wxDialog& dialog) {
        return RunWelcome(dialog, [&](TopDialog& d) {
            wxChoice* choice = wxDynamicCast(d.FindWindow(TopDialog::ID_HISTORY_CHOICE), wxChoice);
            offered = choice ? choice->FindString(path) : -1;
            if (offered <= 0)
            {
                ClickClose(d);
                return;
            }
            SelectChoice(d, TopDialog::ID_HISTORY_CHOICE, offered);
        });
    };
    MakeFrame();
    ASSERT_EQ(offered, 1);
    EXPECT_EQ(frame->m_filePath, path);
    EXPECT_EQ(frame->m_fileName, "saved theme.qvt");
}

TEST_F(StartupTest, CloseEndsTheProgramWithoutAQuestion)
{
    prompter->modal = [](wxDialog& dialog) {
        return RunWelcome(dialog, [](TopDialog& d) { ClickClose(d); });
    };
    MyFrame* closing = new MyFrame();
    // The window counts as unsaved, yet nothing is asked.
    EXPECT_TRUE(closing->m_modified);
    EXPECT_TRUE(closing->IsClosing());
    closing->Show(true);
    EXPECT_FALSE(closing->IsShown());
    EXPECT_TRUE(WaitUntilDeleted(closing)) << "the main window was not destroyed";
    for (const auto& asked : prompter->asked)
        EXPECT_EQ(asked.kind, "modal") << asked.text;
}

// A version whose folder leads outside the profile, picked in the welcome
// dialog: the user is told why, and the editor opens on the default
// profile with nothing outside touched.
TEST_F(StartupTest, ARefusedVersionPickedInTheWelcomeDialogSaysWhyAndKeepsTheDefault)
{
    const std::string outsideRoot = fs::path(env->localDir()).parent_path().string();
    fs::create_directories(outsideRoot + "/outside");
    WriteFile(outsideRoot + "/outside/logo.png", "outside logo");
    fs::create_directories(local("/profiles/rogue"));
    WriteFile(local("/profiles/rogue/css_content.xml"),
              ReadFile(local("/profiles/magento/css_content.xml")));
    WriteFile(local("/profiles/rogue/profile_details.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<corvale><configuration>"
              "<title>Rogue</title></configuration><versions>"
              "<version><name>Rogue up</name><demo_dir>../../../outside</demo_dir>"
              "<export_dir>direct_copy</export_dir><export_profile>export_profile.xml</export_profile>"
              "<css_content>css_content.xml</css_content></version></versions></corvale>\n");
    const std::string defaultCss = ReadFile(local("/profiles/magento/css_content.xml"));

    welcome = [](wxDialog& dialog) {
        return RunWelcome(dialog, [](TopDialog& d) { ClickProfile(d, "rogue", 1); });
    };
    prompter->messages.push_back(wxOK);
    MakeFrame();

    std::vector<wxString> messages;
    for (const auto& asked : prompter->asked)
        if (asked.kind == "message")
            messages.push_back(asked.text);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "This profile version cannot be used: demo_dir \"../../../outside\": "
                           "it leads outside its folder");
    EXPECT_EQ(frame->m_appHash["profile_folder"], "magento");
    EXPECT_EQ(frame->m_appHash["html_demo"], "html_demo");
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->m_webView->GetCurrentURL(), frame->DemoPageUrl());
    EXPECT_EQ(ReadFile(outsideRoot + "/outside/logo.png"), "outside logo");
    EXPECT_EQ(ReadFile(local("/profiles/magento/css_content.xml")), defaultCss);
}

TEST_F(StartupTest, FrenchStoredForTheNextStartShowsFrenchTexts)
{
    // The language is chosen in one run and used by the next; the choice
    // brings the restart notice.
    prompter->messages.push_back(wxOK);
    welcome = [](wxDialog& dialog) {
        return RunWelcome(dialog, [](TopDialog& d) {
            SelectChoice(d, TopDialog::ID_LANGUAGE_CHOICE, 1);
            ClickProfile(d, "magento", 1);
        });
    };
    MakeFrame();
    EXPECT_EQ(frame->m_appTitle, "Corvale - Beta 8");
    EXPECT_EQ(frame->m_language, 0);
    CloseFrame();

    // The catalog is found whether or not the system has a French locale.
    welcome = {};
    MakeFrame();
    EXPECT_EQ(frame->m_language, 80);
    EXPECT_EQ(frame->m_appTitle, wxString::FromUTF8("Corvale - Bêta 8"));
    EXPECT_EQ(frame->m_fileName, "Nouveau");
    EXPECT_EQ(wxGetTranslation("&Close"), "&Fermer");
    // The preview's start page speaks French too, from a page made beside
    // the shipped one, which stays as it was shipped.
    EXPECT_EQ(frame->m_defaultPageUrl, FileUrl(wxString(local("/temp/start_page.html"))));
    const std::string start = ReadFile(local("/temp/start_page.html"));
    EXPECT_NE(start.find("Choisissez un profil"), std::string::npos) << start;
    EXPECT_EQ(start.find("Pick a profile"), std::string::npos);
    EXPECT_EQ(ReadFile(local("/profiles/default_page.html")),
              ReadFile(CORVALE_SOURCE_DATA "/profiles/default_page.html"));
}

// A start in English shows the shipped start page as it stands: one that
// an update brought is neither rewritten nor replaced.
TEST_F(StartupTest, AStartPageAnUpdateBroughtIsShownAsItStands)
{
    const std::string updated =
        "<!DOCTYPE html>\n<html lang=\"en\"><body><p>Updated start page</p></body></html>\n";
    WriteFile(local("/profiles/default_page.html"), updated);
    MakeFrame();
    EXPECT_EQ(ReadFile(local("/profiles/default_page.html")), updated);
    EXPECT_EQ(frame->m_defaultPageUrl, FileUrl(wxString(local("/profiles/default_page.html"))));
    CloseFrame();
}

namespace
{
// Keeps what the program logs, to read it back.
class LogRecorder : public wxLog
{
public:
    std::vector<std::pair<wxLogLevel, wxString>> records;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        records.emplace_back(level, text);
    }
};
}

TEST_F(StartupTest, LanguageTheSystemCannotSetIsLoggedAndItsTextsStillShow)
{
    SetPreference("Language", "80");
    // An empty locale folder: the system has no French locale here.
    TempDir noLocales;
    const char* oldLocPath = std::getenv("LOCPATH");
    const std::string saved = oldLocPath ? oldLocPath : "";
    setenv("LOCPATH", noLocales.path().c_str(), 1);

    LogRecorder* recorder = new LogRecorder;
    wxLog* previous = wxLog::SetActiveTarget(recorder);
    MakeFrame();
    wxLog::SetActiveTarget(previous);
    if (oldLocPath)
        setenv("LOCPATH", saved.c_str(), 1);
    else
        unsetenv("LOCPATH");

    int warnings = 0;
    for (const auto& [level, text] : recorder->records)
        if (level == wxLOG_Warning && text == "This language is not supported by the system.")
            ++warnings;
    delete recorder;
    // Logged before the catalog is added, so in English.
    EXPECT_EQ(warnings, 1) << "the warning goes to the toolkit's log";
    // Nothing was asked on the way and the catalog applies.
    for (const auto& asked : prompter->asked)
        EXPECT_EQ(asked.kind, "modal") << asked.text;
    EXPECT_EQ(frame->m_fileName, "Nouveau");
}

// ---- The program itself ------------------------------------------------

TEST(WelcomeProcessTest, CloseEndsTheProgramWithNothingLeftRunning)
{
    const std::string exe = std::string(CORVALE_BUILT_RESOURCES) + "/../MacOS/Corvale";
    ASSERT_TRUE(FileExists(exe)) << exe << " is not built";
    TestEnvironment env; // the program's own local directory and HOME

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, &attributes, argv, environ), 0);
    posix_spawnattr_destroy(&attributes);

    // Escape on the welcome dialog is its Close button. Until the dialog
    // shows, a key only closes the splash screen. Keys go to the window in
    // front of the program, as a window manager would give it the focus.
    // Before each key, the focus rests on the root window and the pointer
    // away from the program, as earlier tests of this process may leave
    // them: a key sent from there reaches nothing.
    wxUIActionSimulator keyboard;
    int status = 0;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended && std::chrono::steady_clock::now() < deadline)
    {
        Pump(500);
        FocusRootAndMovePointerAway();
        if (FocusFrontWindowOf(pid))
            keyboard.Char(WXK_ESCAPE);
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended)
    {
        kill(-pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program still runs after Escape on the welcome dialog";
    }
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Nothing it started (the preview's web processes) outlives it.
    const bool groupGone = PumpUntil([pid] { return kill(-pid, 0) == -1 && errno == ESRCH; }, 10000);
    if (!groupGone)
        kill(-pid, SIGKILL);
    EXPECT_TRUE(groupGone) << "processes of the program are left running";
}
