// A profile's XML files: the profile details as the welcome dialog, the New
// menu and a document load read them, and the same bytes as the export
// profile of a whole export.
#include <string>

#include <wx/xml/xml.h>

#include "document/profiles.h"
#include "document/themedocument.h"
#include "export/exportarchive.h"
#include "styling/box/logofiles.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    fuzz::Reset({"local/profiles/shop/direct_copy/skin", "local/profiles/shop/html_demo/header",
                 "local/temp/export/images"});
    const std::string root = fuzz::ScratchDir() + "/local";
    const std::string profile = root + "/profiles/shop";
    fuzz::WriteBytes(profile + "/profile_details.xml", data, size);
    fuzz::WriteBytes(profile + "/export_profile.xml", data, size);
    const std::string css = "body {color:red; }\n";
    for (const char* logo : {"/html_demo/logo.png", "/html_demo/header/logo.png"})
        fuzz::WriteBytes(profile + logo, reinterpret_cast<const uint8_t*>(css.data()), css.size());
    fuzz::WriteBytes(profile + "/direct_copy/skin/a.css",
                     reinterpret_cast<const uint8_t*>(css.data()), css.size());

    const wxString details = wxString::FromUTF8((profile + "/profile_details.xml").c_str());
    wxXmlDocument document;
    const wxString profileDir = wxString::FromUTF8(profile.c_str());
    if (LoadProfileDetails(document, details) == ProfileDetailsLoad::Loaded)
    {
        // The same details as the profile's own: what it ships, checked
        // against the names a document's records would give.
        const ShippedProfile shipped = ReadShippedProfile(profileDir);
        for (const auto& [key, value] : ProfileConfigurationValues(document))
            if (key.StartsWith("demo_"))
                RefuseUnshippedDemoPage(shipped, profileDir, value);
        for (const ProfileVersion& version : ProfileVersions(document))
        {
            RefuseVersionNames(profileDir, version.demoDir, version.exportDir,
                               version.exportProfile, version.cssContent);
            RefuseStyleDocumentName(version.cssContent);
            RefuseUnshippedVersion(shipped, profileDir, version.demoDir, version.exportDir,
                                   version.exportProfile, version.cssContent);
            box::PageLogoTargets(profileDir, version.demoDir);
        }
    }
    themedoc::ReadProfileMenuInfo("shop", details);

    themeexport::ExportPaths paths;
    paths.localDir = wxString::FromUTF8(root.c_str());
    paths.profileFolder = "shop";
    paths.directCopy = "direct_copy";
    paths.exportProfile = "export_profile.xml";
    themeexport::ExportHooks hooks;
    hooks.generateStylesheet = [&css](const wxString& out, const wxString&, const wxString&) {
        fuzz::WriteBytes(std::string(out.utf8_str()), reinterpret_cast<const uint8_t*>(css.data()),
                         css.size());
    };
    wxString error;
    themeexport::RunExport(wxString::FromUTF8((fuzz::ScratchDir() + "/package.zip").c_str()),
                           "shop_1", paths, hooks, &error);
    return 0;
}
