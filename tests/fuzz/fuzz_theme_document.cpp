// Opening a theme document: the archive's entries routed into the folders,
// the version record and the style document parsed, the restored images
// made into thumbnails and the staged profile details read, as an open does;
// then the stylesheet made from the accepted style document, every rule of
// which must stay one closed rule that loads nothing from elsewhere. The
// kind folders hold files of the user's under names the documents use,
// which must stay as they were; a second open of an accepted document adds
// nothing.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <sys/stat.h>

#include <wx/xml/xml.h>

#include "app/imagehandlers.h"
#include "document/documentcore.h"
#include "document/profiles.h"
#include "document/styledocument.h"
#include "document/themedocument.h"
#include "styling/background/backgroundrules.h"
#include "styling/box/logofiles.h"
#include "tests/fuzz/fuzz_support.h"

namespace
{
[[noreturn]] void Broken(const std::string& rule, const char* why)
{
    std::fprintf(stderr, "generated rule %s: %s\n", why, rule.c_str());
    std::abort();
}

// One generated rule: a selector, "{", declarations and a final "}", with
// no other brace, tag, at-rule, escape or comment outside quoted strings,
// and every url() one of the shared background images.
void CheckRule(const std::string& rule)
{
    if (rule.empty())
        return; // a rule left out whole
    int opened = 0, depth = 0;
    char quote = 0;
    for (size_t i = 0; i < rule.size(); ++i)
    {
        const char c = rule[i];
        if (quote)
        {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
            else if (c == '\n' || c == '\r' || c == '\f')
                Broken(rule, "has a line end inside a string");
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == '{' && (++opened != 1 || depth != 0))
            Broken(rule, "opens a second block");
        else if (c == '}' && (i + 1 != rule.size() || depth != 0 || opened != 1))
            Broken(rule, "closes early");
        else if (c == '<' || c == '@' || c == '\\' || (c == '/' && rule[i + 1] == '*') ||
                 (c == ';' && opened == 0))
            Broken(rule, "holds a character that leaves its place");
        if (rule.compare(i, 4, "url(") == 0 &&
            rule.compare(i + 4, 24, "../../common/backgrounds") != 0 &&
            rule.compare(i + 4, 25, "\"../../common/backgrounds") != 0)
            Broken(rule, "loads from elsewhere");
    }
    if (quote || opened != 1 || rule.back() != '}')
        Broken(rule, "is not closed");
}

// The profile as it ships: the records of a document name its versions'
// folders and files and its demo pages, which must lie there.
const char kShippedDetails[] =
    "<corvale><configuration><profile_directory>shop</profile_directory>"
    "<demo_header>html_demo/header/index.html</demo_header>"
    "<demo_footer>html_demo/footer/index.html</demo_footer></configuration><versions>"
    "<version><demo_dir>html_demo</demo_dir><export_dir>direct_copy</export_dir>"
    "<export_profile>export_profile.xml</export_profile><css_content>css_content.xml"
    "</css_content></version>"
    "<version><demo_dir>html_demo</demo_dir><export_dir>direct_copy_legacy</export_dir>"
    "<export_profile>export_profile_legacy.xml</export_profile><css_content>./styles/dark.xml"
    "</css_content></version></versions></corvale>";

void Ship(const std::string& profile)
{
    auto put = [](const std::string& path, const std::string& text) {
        fuzz::WriteBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    };
    put(profile + "/profile_details.xml", kShippedDetails);
    for (const char* name : {"/css_content.xml", "/styles/dark.xml"})
        put(profile + name, "<css/>");
    for (const char* name : {"/export_profile.xml", "/export_profile_legacy.xml"})
        put(profile + name, "<export/>");
    for (const char* page : {"/html_demo/header", "/html_demo/footer"})
    {
        put(profile + page + "/index.html", "<html/>");
        put(profile + page + "/logo.png", "page logo");
    }
    put(profile + "/html_demo/logo.png", "demo logo");
    put(profile + "/custom_logo.png", "custom logo");
}

// What the user keeps in the kind folders under names the corpus's
// documents use: a photo of other bytes, a folder and a pipe.
const char kUsersOwn[] = "the user's own photo";

void PlaceUsersOwn(const std::string& backgrounds)
{
    fuzz::WriteBytes(backgrounds + "/uploaded/checker.gif",
                     reinterpret_cast<const uint8_t*>(kUsersOwn), sizeof kUsersOwn - 1);
    mkdir((backgrounds + "/header/x.png").c_str(), 0700);
    mkfifo((backgrounds + "/patterns/dots.png").c_str(), 0600);
}

std::string Contents(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every name in the kind folders.
std::set<std::string> Pictures(const std::string& backgrounds)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(backgrounds))
        names.insert(entry.path().string());
    return names;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    fuzz::Reset({"local/temp/save", "local/profiles/shop", "local/profiles/shop/html_demo/header",
                 "local/profiles/shop/html_demo/footer", "local/profiles/shop/styles",
                 "local/profiles/shop/direct_copy/skin", "local/profiles/shop/direct_copy_legacy",
                 "local/profiles/other", "local/common/backgrounds/uploaded",
                 "local/common/backgrounds/header", "local/common/backgrounds/footer",
                 "local/common/backgrounds/patterns", "local/history"});
    Ship(fuzz::ScratchDir() + "/local/profiles/shop");
    const std::string backgrounds = fuzz::ScratchDir() + "/local/common/backgrounds";
    PlaceUsersOwn(backgrounds);
    const std::string archive = fuzz::ScratchDir() + "/document.qvt";
    fuzz::WriteArchiveInput(archive, data, size);

    const wxString local = wxString::FromUTF8((fuzz::ScratchDir() + "/local").c_str());
    const themedoc::ThemeDirs dirs = themedoc::MakeThemeDirs(local, "shop");
    wxXmlDocument style;
    const themedoc::OpenResult opened = themedoc::OpenThemeArchive(
        wxString::FromUTF8(archive.c_str()), dirs, themedoc::DefaultVersionValues(), &style);

    {
        // The thumbnails as the open makes them: within one budget of
        // decoding for the whole document, however many pictures it holds.
        const DecodeCount before = DecodedSoFar();
        DecodeBudget budget;
        for (const themedoc::RestoredImage& image : opened.images)
        {
            themedoc::ThumbnailPlan plan;
            if (themedoc::ThumbnailForRestoredImage(local, image, &plan))
                background::MakeThumbnail(wxSize(64, 40), image.path, plan.thumbnail);
        }
        if (DecodedSoFar().pixels - before.pixels > (unsigned long long)kMaxRoadPixels)
            __builtin_trap();
    }
    // The user's own files stay as they were, whatever the document holds.
    if (Contents(backgrounds + "/uploaded/checker.gif") != kUsersOwn)
        __builtin_trap();
    if (!opened.ok)
        return 0;
    {
        // Opened again, the document finds its pictures where the first
        // open put them, and adds nothing.
        const std::set<std::string> before = Pictures(backgrounds);
        wxXmlDocument again;
        const themedoc::OpenResult reopened = themedoc::OpenThemeArchive(
            wxString::FromUTF8(archive.c_str()), dirs, opened.values, &again);
        if (!reopened.images.empty() || Pictures(backgrounds) != before)
            __builtin_trap();
    }
    // The logo writer as the open calls it, on the demo folder the record
    // names: only the shipped page logos may change.
    box::CopyOverPageLogos(dirs.profileDir, opened.values.htmlDemo,
                           dirs.profileDir + "/custom_logo.png");
    std::ifstream original(dirs.profileDir.ToStdString() + "/html_demo/logo.png");
    const std::string kept((std::istreambuf_iterator<char>(original)),
                           std::istreambuf_iterator<char>());
    if (kept != "demo logo")
        __builtin_trap(); // the original every page logo is restored from

    DocumentStore store;
    store.config["profile_folder"] = "shop";
    TakeOverXmlDocument(store.styleDocument, style); // as the open hands the tree over
    if (opened.profileDetailsStaged)
    {
        wxXmlDocument details;
        if (LoadProfileDetails(details, dirs.stagingDir + "/profile_details.xml") ==
            ProfileDetailsLoad::Loaded)
        {
            ProfileConfigurationValues(details);
            for (const ProfileVersion& version : ProfileVersions(details))
                RefuseVersionNames(dirs.profileDir, version.demoDir, version.exportDir,
                                   version.exportProfile, version.cssContent);
        }
    }
    DocumentUi quiet;
    DocumentCore(store.State(), local, quiet).XmlToStyle("", "", "");
    for (size_t i = 0; i < store.generatedStyles.RuleCount(); ++i)
        CheckRule(store.generatedStyles.Rule(i));
    return 0;
}
