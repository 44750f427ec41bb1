// Opening a theme document: the archive's entries routed into the folders,
// the version record and the style document parsed, the restored images
// made into thumbnails and the staged profile details read, as an open does;
// then the stylesheet made from the accepted style document, every rule of
// which must stay one closed rule that loads nothing from elsewhere.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/xml/xml.h>

#include "document/documentcore.h"
#include "document/profiles.h"
#include "document/styledocument.h"
#include "document/themedocument.h"
#include "styling/background/backgroundrules.h"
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
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    fuzz::Reset({"local/temp/save", "local/profiles/shop", "local/profiles/shop/html_demo/header",
                 "local/profiles/shop/direct_copy/skin", "local/common/backgrounds/uploaded",
                 "local/common/backgrounds/header", "local/common/backgrounds/footer",
                 "local/common/backgrounds/patterns", "local/history"});
    const std::string archive = fuzz::ScratchDir() + "/document.qvt";
    fuzz::WriteArchiveInput(archive, data, size);

    const wxString local = wxString::FromUTF8((fuzz::ScratchDir() + "/local").c_str());
    const themedoc::ThemeDirs dirs = themedoc::MakeThemeDirs(local, "shop");
    wxXmlDocument style;
    const themedoc::OpenResult opened = themedoc::OpenThemeArchive(
        wxString::FromUTF8(archive.c_str()), dirs, themedoc::DefaultVersionValues(), &style);

    for (const themedoc::RestoredImage& image : opened.images)
    {
        themedoc::ThumbnailPlan plan;
        if (themedoc::ThumbnailForRestoredImage(local, image, &plan))
            background::MakeThumbnail(wxSize(64, 40), image.path, plan.thumbnail);
    }
    if (!opened.ok)
        return 0;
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
