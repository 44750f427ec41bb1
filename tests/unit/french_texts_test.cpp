// What a French user reads: the texts the program shows go through the
// French catalog the build compiles, including the preview's start page.
#include <set>
#include <utility>
#include <string>

#include <gtest/gtest.h>
#include <wx/intl.h>
#include <wx/translation.h>

#include "app/ribbontable.h"
#include "document/startpage.h"
#include "tests/support/tempdir.h"

namespace
{
// The compiled French catalog in use for one test.
class French : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(CORVALE_BUILT_RESOURCES "/languages");
        wxTranslations* translations = new wxTranslations;
        wxTranslations::Set(translations);
        translations->SetLanguage("fr");
        ASSERT_TRUE(translations->AddCatalog("internat")) << "no French catalog was built";
    }
    void TearDown() override { wxTranslations::Set(nullptr); }
};

std::string S(const wxString& text) { return std::string(text.utf8_str()); }
} // namespace

// In English the start page is the shipped file itself, left as it stands,
// also when an update brought a page of its own.
TEST(StartPage, InEnglishItIsTheShippedPage)
{
    EXPECT_EQ(StartPageHtml("en"), ReadFile(CORVALE_SOURCE_DATA "/profiles/default_page.html"));

    TestEnvironment env;
    const std::string shipped = env.localDir() + "/profiles/default_page.html";
    WriteFile(shipped, "<html><body>An updated page</body></html>\n");
    wxString error;
    EXPECT_EQ(StartPagePath(wxString::FromUTF8(env.localDir().c_str()), "en", &error),
              wxString::FromUTF8(shipped.c_str()));
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(ReadFile(shipped), "<html><body>An updated page</body></html>\n");
    EXPECT_FALSE(FileExists(env.localDir() + "/temp/start_page.html"));
}

// In French the page is made under temp/; the shipped page is not touched.
TEST_F(French, StartPageIsMadeInFrenchBesideTheShippedOne)
{
    TestEnvironment env;
    const wxString local = wxString::FromUTF8(env.localDir().c_str());
    const std::string shipped = ReadFile(env.localDir() + "/profiles/default_page.html");
    wxString error;
    EXPECT_EQ(StartPagePath(local, "fr", &error), local + "/temp/start_page.html");
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(ReadFile(env.localDir() + "/profiles/default_page.html"), shipped);
    const std::string page = ReadFile(env.localDir() + "/temp/start_page.html");
    EXPECT_NE(page.find("<html lang=\"fr\">"), std::string::npos);
    EXPECT_NE(page.find("Choisissez un profil pour commencer un nouveau th\xC3\xA8me"), std::string::npos)
        << page;
    EXPECT_NE(page.find("Chaque page du ruban"), std::string::npos) << page;
    EXPECT_EQ(page.find("Pick a profile"), std::string::npos);
    // The page keeps the script the help mode calls.
    EXPECT_NE(page.find("function showHelp(lang)"), std::string::npos);
}

// Every help text of the ribbon reads French, but for the few the tool
// names as written ("Headings", "URL configuration", "Content height").
TEST_F(French, RibbonHelpTextsAreFrench)
{
    const std::set<std::string> asWritten = {"Headings", "URL configuration", "Content height"};
    std::set<std::string> english;
    for (const RibbonPageSpec& page : RibbonPages())
        for (const RibbonPanelSpec& panel : page.panels)
            for (const RibbonButtonSpec& button : panel.buttons)
            {
                if (!*button.help || asWritten.count(button.help))
                    continue;
                if (S(RibbonHelpText(button.help, button.helpTranslated)) == button.help)
                    english.insert(std::string(page.label) + ": " + button.help);
            }
    for (const RibbonToolSpec& tool : TextFormatTools())
        if (*tool.help && !asWritten.count(tool.help) &&
            S(RibbonHelpText(tool.help, tool.helpTranslated)) == tool.help)
            english.insert(std::string("tools: ") + tool.help);
    EXPECT_EQ(english, std::set<std::string>{});
}

// Messages of our own, as French users read them.
TEST_F(French, ImageRefusalReadsInFrench)
{
    EXPECT_EQ(S(_("The file is not a PNG, JPEG or GIF image.")),
              "Le fichier n'est pas une image PNG, JPEG ou GIF.");
}

// The questions asked before unsaved work is thrown away, one per road.
TEST_F(French, UnsavedWorkQuestionsReadInFrench)
{
    const std::pair<const char*, const char*> questions[] = {
        {"The file has not been saved, do you want to create a new file?",
         "Le fichier n'a pas été enregistré, voulez-vous créer un nouveau fichier ?"},
        {"The file has not been saved, do you want to open another file?",
         "Le fichier n'a pas été enregistré, voulez-vous ouvrir un autre fichier ?"},
        {"The file has not been saved, do you want to quit the application?",
         "Le fichier n'a pas été enregistré, voulez-vous quitter l'application ?"},
    };
    for (const auto& [english, french] : questions)
        EXPECT_EQ(S(wxGetTranslation(english)), french) << english;
}
