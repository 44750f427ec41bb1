// Theme documents that the editor released before image names were escaped
// in their url saved, written by that release itself (tools/older_documents
// builds it from the project's history), with the configuration values and
// the stylesheet that release made of each when it opened it again. Today's
// open must take every one: the same values, and the same stylesheet but for
// the escaping of image addresses.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "document/documentcore.h"
#include "document/profiles.h"
#include "document/styledocument.h"
#include "document/themedocument.h"
#include "tests/support/tempdir.h"
#include "tests/support/zipinspect.h"

namespace
{
std::string Fixture(const std::string& name)
{
    return std::string(CORVALE_TEST_DATA) + "/older_documents/" + name;
}

// "key=value" lines.
std::map<std::string, std::string> Values(const std::string& text)
{
    std::map<std::string, std::string> values;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        values[line.substr(0, equals)] = line.substr(equals + 1);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return values;
}

// The open as the main window makes it, on a store of its own: the
// document's entries into the folders, its version values and profile
// details, its style document and the generation after a load.
struct Opened
{
    bool ok = false;
    wxString error;
    std::map<std::string, std::string> values;
    std::string stylesheet;
};

Opened OpenAsTheWindowDoes(const std::string& localDir, const std::string& document)
{
    const wxString local = wxString::FromUTF8(localDir.c_str());
    DocumentStore store;
    DocumentUi ui;
    // The main window's start.
    store.config["profile_folder"] = "magento";
    store.config["html_demo"] = "html_demo";
    store.config["direct_copy"] = "direct_copy";
    store.config["export_profile"] = "export_profile.xml";
    store.config["css_content"] = "css_content.xml";
    DocumentCore core(store.State(), local, ui);

    const themedoc::ThemeDirs dirs = themedoc::MakeThemeDirs(local, store.config["profile_folder"]);
    wxXmlDocument style;
    const themedoc::OpenResult result = themedoc::OpenThemeArchive(
        wxString::FromUTF8(document.c_str()), dirs,
        {store.config["html_demo"], store.config["direct_copy"], store.config["export_profile"],
         store.config["css_content"]},
        &style);
    Opened opened;
    opened.ok = result.ok;
    opened.error = result.error;
    if (!result.ok)
        return opened;
    store.config["html_demo"] = result.values.htmlDemo;
    store.config["direct_copy"] = result.values.directCopy;
    store.config["export_profile"] = result.values.exportProfile;
    store.config["css_content"] = result.values.cssContent;
    wxXmlDocument details;
    const wxString profileDir = local + "/profiles/" + store.config["profile_folder"];
    EXPECT_EQ(LoadProfileDetails(details, result.profileDetailsStaged
                                              ? dirs.stagingDir + "/profile_details.xml"
                                              : profileDir + "/profile_details.xml"),
              ProfileDetailsLoad::Loaded);
    for (const auto& [key, text] : ProfileConfigurationValues(details))
        core.SetConfigValue(key, text, true);
    TakeOverXmlDocument(store.styleDocument, style);
    store.historyReset = true;
    store.regeneratePending = true;
    store.reloadPending = true;
    core.XmlToStyle("", "", "");

    for (const auto& [key, value] : store.config)
        opened.values[key.utf8_string()] = value.utf8_string();
    opened.stylesheet = ReadFile(localDir + "/profiles/" +
                                 store.config["profile_folder"].utf8_string() + "/css_content.css");
    return opened;
}
}

TEST(OlderDocuments, OpenWithTheirValuesAndTheirStylesheetButForEscapedAddresses)
{
    struct Row
    {
        const char* document;
        // Each image url as that release wrote it, and as it is written now.
        std::vector<std::pair<std::string, std::string>> urls;
    };
    const std::string up = "../../common/backgrounds/uploaded/";
    const std::string header = "../../common/backgrounds/header/";
    const std::string footer = "../../common/backgrounds/footer/";
    const Row rows[] = {
        {"declaration_characters",
         {{"url(" + up + "logo@2x.png)", "url(" + up + "logo%402x.png)"},
          {"url(" + header + "banner@2x.png)", "url(" + header + "banner%402x.png)"},
          {"url(" + footer + "semi;colon.png)", "url(" + footer + "semi%3Bcolon.png)"}}},
        {"braces_and_angles",
         {{"url(" + up + "brace{1}.png)", "url(" + up + "brace%7B1%7D.png)"},
          {"url(" + header + "left<right.png)", "url(" + header + "left%3Cright.png)"},
          {"url(" + footer + "right>left.png)", "url(" + footer + "right%3Eleft.png)"}}},
        // Names that read as today's escapes: each names its own file.
        {"escapes_as_they_stand",
         {{"url(" + up + "a%23.png)", "url(" + up + "a%2523.png)"},
          {"url(" + header + "100%25.png)", "url(" + header + "100%2525.png)"},
          {"url(" + footer + "q%3F.png)", "url(" + footer + "q%253F.png)"}}},
        {"address_characters",
         {{"url(\"" + up + "50% off #1?.png\")", "url(\"" + up + "50%25 off %231%3F.png\")"},
          {"url(" + header + "what?.png)", "url(" + header + "what%3F.png)"},
          {"url(" + footer + "a#b.png)", "url(" + footer + "a%23b.png)"}}},
        // Quoted names keep their quotes; ordinary ones are written as before.
        {"quoted_names",
         {{"url(\"" + up + "it's (new) @home.png\")", "url(\"" + up + "it's (new) %40home.png\")"},
          {"url(\"" + header + "My Banner.png\")", "url(\"" + header + "My Banner.png\")"},
          {"url(" + footer + "plain.png)", "url(" + footer + "plain.png)"}}},
        {"another_profile",
         {{"url(" + header + "top{banner}@2x.png)", "url(" + header + "top%7Bbanner%7D%402x.png)"}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.document);
        const std::string document = Fixture(std::string(row.document) + ".qvt");
        TestEnvironment env;
        const Opened opened = OpenAsTheWindowDoes(env.localDir(), document);
        ASSERT_TRUE(opened.ok) << opened.error;

        // The values that release read, every one.
        EXPECT_EQ(opened.values, Values(ReadFile(Fixture(std::string(row.document) + ".values"))));

        std::string expected = ReadFile(Fixture(std::string(row.document) + ".css"));
        ASSERT_FALSE(expected.empty());
        for (const auto& [then, now] : row.urls)
        {
            size_t replaced = 0;
            for (size_t at = expected.find(then); at != std::string::npos;
                 at = expected.find(then, at + now.size()), ++replaced)
                expected.replace(at, then.size(), now);
            EXPECT_GT(replaced, 0u) << then;
        }
        EXPECT_EQ(opened.stylesheet, expected);

        // Each picture the document holds is in place under its own name.
        std::vector<ZipListing> entries;
        ASSERT_TRUE(ListZip(document, &entries));
        size_t pictures = 0;
        for (const ZipListing& entry : entries)
            if (entry.name.rfind("images/", 0) == 0)
            {
                ++pictures;
                EXPECT_EQ(ReadFile(env.localDir() + entry.name.substr(6)), entry.content)
                    << entry.name;
            }
        EXPECT_EQ(pictures, row.urls.size());
    }
}
