// A profile's XML files: the profile details as the welcome dialog, the New
// menu and a document load read them, and the same bytes as the export
// profile of a whole export. What follows the first entry separator, when
// there is one, is the export's copy folder "direct_copy/skin" as a list of
// entries (name line, content): a name ending in "|fifo" is a pipe, in
// "|link" a symbolic link to the content, in "|sparse" a file of the size
// the content gives in digits, with no bytes written; any other is a file
// holding the content. Sizes between 1 MB and the package cap are moved
// past the cap, so that no run reads hundreds of megabytes.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <wx/xml/xml.h>

#include "document/pathrules.h"
#include "document/profiles.h"
#include "document/themedocument.h"
#include "export/exportarchive.h"
#include "styling/box/logofiles.h"
#include "tests/fuzz/fuzz_support.h"

namespace
{
bool EndsWith(std::string* name, const std::string& mark)
{
    if (name->size() < mark.size() ||
        name->compare(name->size() - mark.size(), mark.size(), mark) != 0)
        return false;
    name->resize(name->size() - mark.size());
    return true;
}

// The copy folder's files the input describes, made inside folder only.
void MakeCopyFolder(const std::string& folder, const fuzz::Entries& entries)
{
    for (auto [name, content] : entries)
    {
        const bool fifo = EndsWith(&name, "|fifo");
        const bool link = !fifo && EndsWith(&name, "|link");
        const bool sparse = !fifo && !link && EndsWith(&name, "|sparse");
        if (!pathrules::IsSafeRelativeName(wxString::FromUTF8(name.c_str())) ||
            name.find('\0') != std::string::npos)
            continue;
        const std::string path = folder + "/" + name;
        // Never through a link an earlier entry made, nor over anything
        // already there: nothing outside the scratch folder is written.
        const wxString shown = wxString::FromUTF8(path.c_str());
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 ||
            !pathrules::ResolvesInside(wxString::FromUTF8(folder.c_str()), shown))
            continue;
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        if (!pathrules::ResolvesInside(wxString::FromUTF8(folder.c_str()), shown))
            continue;
        // A link or a pipe that cannot be made is left out, as the file
        // system would leave it.
        if (fifo)
            mkfifo(path.c_str(), 0600);
        else if (link && symlink(content.c_str(), path.c_str()) != 0)
            continue;
        else if (sparse)
        {
            fuzz::WriteBytes(path, nullptr, 0);
            unsigned long long bytes = std::strtoull(content.c_str(), nullptr, 10);
            const unsigned long long cap = themeexport::kMaxPackageBytes;
            if (bytes > (1ull << 20) && bytes <= cap)
                bytes = cap + 1 + bytes % (1ull << 20);
            bytes = std::min(bytes, 4 * cap);
            if (truncate(path.c_str(), off_t(bytes)) != 0)
                std::filesystem::remove(path, ignored);
        }
        else if (!link)
            fuzz::WriteBytes(path, reinterpret_cast<const uint8_t*>(content.data()),
                             content.size());
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The XML before the first separator, the copy folder after it.
    const uint8_t* separator =
        static_cast<const uint8_t*>(memchr(data, fuzz::kEntrySeparator, size));
    const size_t xmlSize = separator ? size_t(separator - data) : size;
    fuzz::Init();
    fuzz::Reset({"local/profiles/shop/direct_copy/skin", "local/profiles/shop/html_demo/header",
                 "local/temp/export/images"});
    const std::string root = fuzz::ScratchDir() + "/local";
    const std::string profile = root + "/profiles/shop";
    fuzz::WriteBytes(profile + "/profile_details.xml", data, xmlSize);
    fuzz::WriteBytes(profile + "/export_profile.xml", data, xmlSize);
    const std::string css = "body {color:red; }\n";
    for (const char* logo : {"/html_demo/logo.png", "/html_demo/header/logo.png"})
        fuzz::WriteBytes(profile + logo, reinterpret_cast<const uint8_t*>(css.data()), css.size());
    fuzz::WriteBytes(profile + "/direct_copy/skin/a.css",
                     reinterpret_cast<const uint8_t*>(css.data()), css.size());
    if (separator)
        MakeCopyFolder(profile + "/direct_copy/skin",
                       fuzz::SplitEntries(separator + 1, size - xmlSize - 1));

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
