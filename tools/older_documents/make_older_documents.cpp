// Writes theme documents as the editor released before image names were
// escaped in their url (the project at 3a4be3d) saved them, and what that
// editor made of each when it opened it again: its configuration values and
// its stylesheet. The window's roads are taken through the same headless
// pieces its handlers called: a new theme on a profile version, image picks
// on the whole page (the body rule) and on the header and footer (their
// region boxes), a header box setting, a save, and an open into a fresh
// local directory. Built and run by make.sh against that release's tree.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "app/identifiers.h"
#include "document/documentcore.h"
#include "document/profiles.h"
#include "document/styledocument.h"
#include "document/themedocument.h"
#include "styling/background/backgroundrules.h"
#include "styling/box/boxrules.h"

namespace fs = std::filesystem;

namespace
{
// One fixture row: a profile, the four version values NewTheme writes into the config, up to three
// image names and whether the header box is set. Each row produces three outputs named after name:
// the .qvt document, the .values file and the .css file.
struct Row
{
    const char* name;       // file name stem of the fixture
    const char* profile;    // profile folder
    const char* demoDir, *exportDir, *exportProfile, *cssContent; // the version
    // An empty name makes main skip that image entirely: no file is written, no pick is made and
    // the shade does not advance.
    const char* common, *header, *footer; // image file names, "" for none
    // When true, main makes four more header Set calls after the image picks, so each one rewrites
    // the region boxes again.
    bool headerBox;         // border, radius, colour and shadow of the header box set too
};

const Row kRows[] = {
    {"declaration_characters", "magento", "html_demo", "direct_copy", "export_profile.xml",
     "css_content.xml", "logo@2x.png", "banner@2x.png", "semi;colon.png", false},
    {"braces_and_angles", "magento", "html_demo", "direct_copy", "export_profile.xml",
     "css_content.xml", "brace{1}.png", "left<right.png", "right>left.png", true},
    {"escapes_as_they_stand", "magento", "html_demo", "direct_copy", "export_profile.xml",
     "css_content.xml", "a%23.png", "100%25.png", "q%3F.png", false},
    {"address_characters", "magento", "html_demo", "direct_copy_legacy",
     "export_profile_legacy.xml", "css_content.xml", "50% off #1?.png", "what?.png", "a#b.png",
     true},
    {"quoted_names", "magento", "html_demo", "direct_copy", "export_profile.xml",
     "css_content_terracotta.xml", "it's (new) @home.png", "My Banner.png", "plain.png", false},
    {"another_profile", "boutique", "html_demo", "direct_copy", "export_profile.xml",
     "css_content_charcoal.xml", "", "top{banner}@2x.png", "", true},
};

// A 2 x 2 PNG picture, different for each image so the files can be told apart.
std::string Picture(int shade)
{
    wxImage image(2, 2);
    // Red and green are mirrored around the shade and blue is fixed, so the picture's bytes depend
    // only on the shade main passes in.
    image.SetRGB(wxRect(0, 0, 2, 2), shade, 255 - shade, 128);
    wxMemoryOutputStream out;
    // Needs the PNG handler that main registers before the loop; without it nothing is saved and
    // the returned string is empty.
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

void Write(const std::string& path, const std::string& bytes)
{
    // Creates the parent folders first, so image paths under common/backgrounds/<kind> and files
    // in a new output folder can be written.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string rather than an error.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A local directory as the program ships it.
std::string FreshLocal(const std::string& data, const std::string& where)
{
    // Wipes whatever the previous row left at this path, so every row starts from the shipped data
    // alone.
    fs::remove_all(where);
    // Only the parent is created here; the recursive copy then creates the last folder itself.
    fs::create_directories(fs::path(where).parent_path());
    fs::copy(data, where, fs::copy_options::recursive);
    return where;
}

// The headless engine on a store, as the main window ran it on its members.
struct Editor
{
    // Holds the configuration map and the style document that every Core call reads and changes.
    DocumentStore store;
    DocumentUi ui;
    wxString local;
    // Profile details from the last ProfileDetails call; Save stages them with the theme.
    wxXmlDocument details;

    // These defaults are the only version values an opener ever has before Open, because it never
    // runs NewTheme.
    explicit Editor(const wxString& localDir) : local(localDir)
    {
        // The main window's constructor.
        store.config["profile_folder"] = "magento";
        store.config["html_demo"] = "html_demo";
        store.config["direct_copy"] = "direct_copy";
        store.config["export_profile"] = "export_profile.xml";
        store.config["css_content"] = "css_content.xml";
    }
    // A new core is built on each call from the store's current state, so each step sees what the
    // previous step left and no core outlives its call.
    DocumentCore Core() { return DocumentCore(store.State(), local, ui); }

    void ProfileDetails(const wxString& path)
    {
        // Any result other than Loaded ends the run, because a fixture built without profile
        // details would be meaningless.
        if (LoadProfileDetails(details, path) != ProfileDetailsLoad::Loaded)
            std::abort();
        for (const auto& [key, text] : ProfileConfigurationValues(details))
            Core().SetConfigValue(key, text, true);
    }

    void RegenerateAfterLoad()
    {
        store.styleMemory.Forget();
        store.historyReset = true;
        store.fontControlsResync = true;
        store.regeneratePending = true;
        store.reloadPending = true;
        Core().XmlToStyle("", "", "");
    }

    // StartNewTheme.
    void NewTheme(const Row& row)
    {
        // The version values go in before the profile folder is set, because the style document
        // path below is built from css_content.
        store.config["html_demo"] = row.demoDir;
        store.config["direct_copy"] = row.exportDir;
        store.config["export_profile"] = row.exportProfile;
        store.config["css_content"] = row.cssContent;
        Core().SetConfigValue("profile_folder", row.profile, true);
        // The path uses the folder read back from the config, so whatever SetConfigValue stored is
        // what gets loaded.
        ProfileDetails(local + "/profiles/" + store.config["profile_folder"] +
                       "/profile_details.xml");
        // For the quoted_names row this loads
        // <local>/profiles/<profile>/css_content_terracotta.xml.
        if (!LoadStyleDocument(store.styleDocument, local + "/profiles/" +
                                                        store.config["profile_folder"] + "/" +
                                                        store.config["css_content"]))
            std::abort();
        RegenerateAfterLoad();
    }

    // A gallery pick on Common Pages.
    void PickCommon(const wxString& value)
    {
        Core().SetConfigValue("common_background_image", value, false);
        // The config keeps the raw value, while the body rule gets the url text that CssImageUrl
        // builds from it; this pair is what the fixtures capture.
        Core().ModifyXml("body", "background-image", background::CssImageUrl(value), false, "");
        Core().XmlToStyle("", "", "");
    }

    // WriteRegionBoxes on a page, its codes as the page keeps them.
    void RegionBoxes(int pageId)
    {
        auto config = [this](const wxString& key) { return store.config[key]; };
        // Each call's checked edits are applied in order with fixed no-repeat and left-top
        // settings; only parts for which PartRegenerates holds trigger a regeneration.
        for (const box::BoxCall& call :
             box::RegionBoxCalls(pageId, config, ID_TILE_REPEAT_NO, ID_BACKGROUND_LEFT_TOP))
        {
            for (const box::StyleEdit& edit :
                 box::CheckedBoxEdits(call, background::RepeatCss(ID_TILE_REPEAT_NO),
                                      background::PositionCss(ID_BACKGROUND_LEFT_TOP), pageId))
                Core().ModifyXml(edit.selector, edit.property, edit.value, false, "");
            if (box::PartRegenerates(call.part))
                Core().XmlToStyle("", "", "");
        }
    }

    // A gallery pick on Header or Footer, or a box setting there.
    void Set(int pageId, const wxString& key, const wxString& value)
    {
        // The value is stored before the boxes are rewritten, because RegionBoxes reads it back
        // through the config; reversing the two would write the previous value.
        Core().SetConfigValue(key, value, false);
        RegionBoxes(pageId);
    }

    void Save(const std::string& path)
    {
        const themedoc::ThemeDirs dirs =
            themedoc::MakeThemeDirs(local, store.config["profile_folder"]);
        themedoc::VersionValues values{store.config["html_demo"], store.config["direct_copy"],
                                       store.config["export_profile"], store.config["css_content"]};
        wxString error;
        // Short-circuits, so the archive is written only after staging succeeds. The three image
        // config values are listed as archive sources.
        if (!themedoc::StageThemeFiles(dirs, values, store.styleDocument, details, &error) ||
            !themedoc::WriteThemeArchive(
                wxString::FromUTF8(path.c_str()),
                themedoc::ThemeArchiveSources(dirs, values.cssContent,
                                              {store.config["common_background_image"],
                                               store.config["header_background_image"],
                                               store.config["footer_background_image"]}),
                nullptr, &error))
        {
            std::fprintf(stderr, "save failed: %s\n", error.utf8_str().data());
            std::abort();
        }
    }

    // OpenFileAction.
    void Open(const std::string& path)
    {
        // Directories are built from the opener's own config, so the archive unpacks into the
        // fresh open directory.
        const themedoc::ThemeDirs dirs =
            themedoc::MakeThemeDirs(local, store.config["profile_folder"]);
        themedoc::VersionValues current{store.config["html_demo"], store.config["direct_copy"],
                                        store.config["export_profile"],
                                        store.config["css_content"]};
        wxXmlDocument style;
        const themedoc::OpenResult opened =
            themedoc::OpenThemeArchive(wxString::FromUTF8(path.c_str()), dirs, current, &style);
        if (!opened.ok)
        {
            std::fprintf(stderr, "open refused: %s\n", opened.error.utf8_str().data());
            std::abort();
        }
        // The version values carried by the document replace the defaults, so the .values output
        // shows what the document brought.
        store.config["html_demo"] = opened.values.htmlDemo;
        store.config["direct_copy"] = opened.values.directCopy;
        store.config["export_profile"] = opened.values.exportProfile;
        store.config["css_content"] = opened.values.cssContent;
        const wxString profileDir = local + "/profiles/" + store.config["profile_folder"];
        // Uses the staged profile details when the document carried its own, and the local
        // profile's file otherwise.
        ProfileDetails(opened.profileDetailsStaged ? dirs.stagingDir + "/profile_details.xml"
                                                   : profileDir + "/profile_details.xml");
        TakeOverXmlDocument(store.styleDocument, style);
        RegenerateAfterLoad();
    }

    std::string Values()
    {
        // Sorted by UTF-8 key, so the output order does not depend on how the config map iterates;
        // each line reads like html_demo=html_demo.
        std::map<std::string, std::string> sorted;
        for (const auto& [key, value] : store.config)
            sorted[key.utf8_string()] = value.utf8_string();
        std::string out;
        for (const auto& [key, value] : sorted)
            out += key + "=" + value + "\n";
        return out;
    }

    std::string Stylesheet()
    {
        // Reads the stylesheet that regeneration left in the profile folder; it is empty if that
        // file does not exist.
        return Read((local + "/profiles/" + store.config["profile_folder"] + "/css_content.css")
                        .utf8_string());
    }
};
}

int main(int argc, char** argv)
{
    // Takes three arguments: the shipped local tree, a scratch folder and the output folder. Any
    // other count exits with status 2.
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s DATA SCRATCH OUT\n", argv[0]);
        return 2;
    }
    wxInitializer init;
    wxImage::AddHandler(new wxPNGHandler);
    const std::string data = argv[1], scratch = argv[2], out = argv[3];
    fs::create_directories(out);
    // The shade is not reset between rows, so each image written during the run gets a new shade.
    int shade = 20;
    for (const Row& row : kRows)
    {
        const std::string local = FreshLocal(data, scratch + "/save/Resources");
        Editor editor(wxString::FromUTF8(local.c_str()));
        editor.NewTheme(row);
        const std::pair<const char*, const char*> images[] = {
            {"uploaded", row.common}, {"header", row.header}, {"footer", row.footer}};
        for (const auto& [kind, file] : images)
        {
            if (!*file)
                continue;
            // The picture is written before the pick, so the file exists when the pick, region
            // boxes and save look for it.
            Write(local + "/common/backgrounds/" + kind + "/" + file, Picture(shade));
            shade += 35;
            const wxString value =
                "/common/backgrounds/" + wxString(kind) + "/" + wxString::FromUTF8(file);
            if (std::string(kind) == "uploaded")
                editor.PickCommon(value);
            else
                editor.Set(std::string(kind) == "header" ? ID_PAGE_HEADER : ID_PAGE_FOOTER,
                           wxString(kind) + "_background_image", value);
        }
        // The box settings follow the image picks, so every Set rewrites the boxes with the header
        // image already in the config.
        if (row.headerBox)
        {
            editor.Set(ID_PAGE_HEADER, "header_border_width", "3");
            editor.Set(ID_PAGE_HEADER, "header_border_radius", "8");
            editor.Set(ID_PAGE_HEADER, "header_border_color", "#7A3E9D");
            editor.Set(ID_PAGE_HEADER, "header_box_shadow", box::ShadowCss(ID_SHADOW_MIDDLE, 6));
        }
        const std::string document = out + "/" + row.name + ".qvt";
        editor.Save(document);

        // Opened again where nothing of it is yet.
        const std::string other = FreshLocal(data, scratch + "/open/Resources");
        Editor opener(wxString::FromUTF8(other.c_str()));
        opener.Open(document);
        // Both outputs reflect the opened editor, not the one that saved the document.
        Write(out + "/" + row.name + ".values", opener.Values());
        Write(out + "/" + row.name + ".css", opener.Stylesheet());
        std::printf("%s\n", row.name);
    }
    return 0;
}
