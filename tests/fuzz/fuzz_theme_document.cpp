// Opening a theme document: the archive's entries routed into the folders,
// the version record and the style document parsed, the restored images
// made into thumbnails and the staged profile details read, as an open does.
#include <wx/xml/xml.h>

#include "document/profiles.h"
#include "document/styledocument.h"
#include "document/themedocument.h"
#include "styling/background/backgroundrules.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    fuzz::Reset({"local/temp/save", "local/profiles/shop", "local/profiles/shop/html_demo/header",
                 "local/profiles/shop/direct_copy/skin", "local/common/backgrounds/uploaded",
                 "local/common/backgrounds/header", "local/common/backgrounds/footer",
                 "local/common/backgrounds/patterns"});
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
    wxXmlDocument working;
    TakeOverXmlDocument(working, style); // as the open hands the tree over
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
    return 0;
}
