// Background styling in a real window: colour, upload, gallery pick, repeat
// and position of the header, the marks that follow each page, Remove,
// uploads that must never overwrite each other, and picks that are no
// picture file.
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/quantize.h>
#include <wx/wfstream.h>

#include "app/imagehandlers.h"
#include "document/stylevalues.h"
#include "styling/background/backgroundrules.h"
#include "tests/gui/styling_support.h"
#include "tests/support/zipinspect.h"
#include "tests/support/fifowatch.h"

namespace
{
const char* const kHeaderRule = "div.header-container .header";

class BackgroundTest : public StylingTest
{
protected:
    void TearDown() override
    {
        background::ResetUploadSource();
        StylingTest::TearDown();
    }

    // The gallery's item that shows the thumbnail of that name in "temp";
    // -1 when none does.
    int ItemOf(wxRibbonGallery* gallery, const std::string& thumbnail)
    {
        const wxString path = wxString::FromUTF8(local("/temp/" + thumbnail).c_str());
        for (unsigned i = 0; gallery && i < gallery->GetCount(); ++i)
            if (frame->GetImageUrl(gallery, gallery->GetItem(i)) == path)
                return int(i);
        return -1;
    }

    // A picture outside the local directory, as a user would pick it.
    wxString Picture(const std::string& name, const wxColour& colour, wxBitmapType type)
    {
        wxImage image(120, 80);
        image.SetRGB(wxRect(0, 0, 120, 80), colour.Red(), colour.Green(), colour.Blue());
        const wxString path = env->home() + "/" + name;
        EXPECT_TRUE(image.SaveFile(path, type)) << name;
        return path;
    }

    // Files of a folder of the local directory.
    wxArrayString Files(const std::string& folder)
    {
        wxArrayString files;
        wxDir::GetAllFiles(local(folder), &files, wxEmptyString, wxDIR_FILES);
        return files;
    }

    // Every name below a folder of the local directory, hidden ones and
    // those of sub-folders included, with each file's size.
    std::string Listing(const std::string& folder)
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(local(folder)))
            names.insert(entry.path().string() + " " +
                         (entry.is_regular_file() ? std::to_string(entry.file_size()) : "-"));
        std::string listing;
        for (const std::string& name : names)
            listing += name + "\n";
        return listing;
    }

    // A picture of one colour, 90 x 60, at path.
    void WritePicture(const std::string& path, const wxColour& colour)
    {
        wxImage image(90, 60);
        image.SetRGB(wxRect(0, 0, 90, 60), colour.Red(), colour.Green(), colour.Blue());
        ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG)) << path;
    }

    wxRibbonGallery* HeaderGallery()
    {
        return Gallery(frame->m_headerImagePanel, ID_GALLERY_HEADER);
    }

    // Uploads path on the active page; returns the new image's file name.
    wxString Upload(const wxString& path, const std::string& kindFolder)
    {
        const wxArrayString before = Files(kindFolder);
        prompter->files.push_back(path);
        Click(ID_BACKGROUND_FILE);
        const wxArrayString after = Files(kindFolder);
        for (const wxString& file : after)
            if (before.Index(file) == wxNOT_FOUND)
                return wxFileName(file).GetFullName();
        return wxString();
    }
};
}

TEST_F(BackgroundTest, HeaderColourUploadPickRepeatAndPositionReachItsRule)
{
    MakeFrame();
    GoToPage(kHeader);
    wxRibbonGallery* gallery = HeaderGallery();
    ASSERT_NE(gallery, nullptr);
    const unsigned int items = gallery->GetCount();
    ASSERT_GE(items, 2u) << "no-image item and the shipped header images";

    // Colour.
    prompter->colours.push_back(wxColour(0x33, 0x66, 0x99));
    int before = previewShows();
    Click(ID_BACKGROUND_COLOR);
    EXPECT_NE(Rule(kHeaderRule).find("background-color:#336699;"), std::string::npos)
        << Rule(kHeaderRule);
    EXPECT_EQ(frame->m_appHash["header_background_color"], "#336699");
    EXPECT_TRUE(WaitForPreview(before));

    // Upload: the dialog's texts, the copy, its thumbnail and a new item.
    const wxString name =
        Upload(Picture("photo.png", *wxRED, wxBITMAP_TYPE_PNG), "/common/backgrounds/header");
    ASSERT_FALSE(name.empty()) << "no image copied";
    ASSERT_FALSE(prompter->asked.empty());
    EXPECT_EQ(prompter->asked.back().text, "Choose a file to open");
    EXPECT_EQ(prompter->asked.back().wildcard,
              "Image Files (*.jpg, *.png, *gif)|*.jpg;*.png;*.gif");
    EXPECT_TRUE(name.EndsWith(".png")) << name;
    EXPECT_TRUE(name.BeforeLast('.').IsNumber()) << name;
    const wxString thumbnail = local("/temp/common_backgrounds_header_") + name;
    ASSERT_TRUE(FileExists(std::string(thumbnail.utf8_str())));
    wxImage thumb(thumbnail, wxBITMAP_TYPE_PNG);
    EXPECT_EQ(thumb.GetSize(), wxSize(64, 40));
    ASSERT_EQ(gallery->GetCount(), items + 1);
    EXPECT_EQ(frame->GetImageUrl(gallery, gallery->GetItem(items)), thumbnail);
    EXPECT_EQ(frame->m_appHash["header_background_image"], "none") << "an upload applies nothing";

    // Gallery pick of the uploaded image.
    const wxString value = "/common/backgrounds/header/" + name;
    before = previewShows();
    Pick(gallery, items);
    EXPECT_EQ(frame->m_appHash["header_background_image"], value);
    EXPECT_NE(
        Rule(kHeaderRule).find("background-image:url(../.." + std::string(value.utf8_str()) + ");"),
        std::string::npos)
        << Rule(kHeaderRule);
    EXPECT_TRUE(WaitForPreview(before));
    // The gallery marks the stored image.
    gallery->SetSelection(gallery->GetItem(0));
    wxUpdateUIEvent update(ID_GALLERY_HEADER);
    update.SetEventObject(gallery);
    gallery->ProcessWindowEvent(update);
    EXPECT_EQ(gallery->GetSelection(), gallery->GetItem(items));

    // Repeat: the page entered with the profile's "repeat-x"; go through
    // "Repeat-y" and back to "Repeat-x".
    EXPECT_EQ(frame->m_pageRepeatIds[kHeader], ID_TILE_REPEAT_X);
    ChooseFromMenu(ID_BACKGROUND_TILE, ID_TILE_REPEAT_Y);
    EXPECT_NE(Rule(kHeaderRule).find("background-repeat:repeat-y;"), std::string::npos)
        << Rule(kHeaderRule);
    ChooseFromMenu(ID_BACKGROUND_TILE, ID_TILE_REPEAT_X);
    EXPECT_EQ(frame->m_appHash["header_background_repeat"], "repeat-x");
    EXPECT_EQ(frame->m_pageRepeatIds[kHeader], ID_TILE_REPEAT_X);

    // Position.
    before = previewShows();
    ChooseFromMenu(ID_BACKGROUND_ALIGN, ID_BACKGROUND_CENTER_BOTTOM);
    EXPECT_EQ(frame->m_appHash["header_background_position"], "center bottom");
    EXPECT_EQ(frame->m_pagePositionIds[kHeader], ID_BACKGROUND_CENTER_BOTTOM);
    EXPECT_TRUE(WaitForPreview(before));

    // The whole header rule, every value where it belongs.
    EXPECT_EQ(Rule(kHeaderRule),
              "border-style:solid; border-width:0px; border-color:#163A5C; "
              "background-color:#336699; border-radius:0px; box-shadow:none; "
              "background-repeat:repeat-x; background-position:center bottom; "
              "background-image:url(../.." +
                  std::string(value.utf8_str()) +
                  "); height:120px; color:#FFFFFF; position:relative; overflow:hidden; ");

    // The preview shows the uploaded red picture at the bottom of the header.
    Screenshot("header-background");
}

TEST_F(BackgroundTest, CommonPagesColourAndRepeatGoToTheBodyRule)
{
    MakeFrame();
    ASSERT_EQ(frame->m_pageIndex, kCommon);
    prompter->colours.push_back(wxColour(0xAB, 0xCD, 0xEF));
    Click(ID_BACKGROUND_COLOR);
    EXPECT_NE(Rule("body").find("background:#ABCDEF;"), std::string::npos) << Rule("body");
    EXPECT_EQ(frame->m_appHash.count("common_background_color"), 0u)
        << "no configuration value for the whole page";

    ChooseFromMenu(ID_BACKGROUND_TILE, ID_TILE_REPEAT_X);
    EXPECT_EQ(frame->m_appHash["common_background_repeat"], "repeat-x");
    EXPECT_NE(Rule("body").find("background-repeat:repeat-x;"), std::string::npos) << Rule("body");

    // Each page's colour dialog opens on that page's last pick, white before
    // any; a cancel keeps the last pick.
    struct Step
    {
        Page page;
        wxColour answer; // invalid: cancel
        wxColour seed;
    };
    const Step steps[] = {
        {kCommon, wxColour(), wxColour(0xAB, 0xCD, 0xEF)},
        {kHeader, wxColour(), *wxWHITE},
        {kHeader, *wxRED, *wxWHITE},
        {kCommon, wxColour(), wxColour(0xAB, 0xCD, 0xEF)},
        {kFooter, *wxBLUE, *wxWHITE},
        {kHeader, wxColour(), *wxRED},
    };
    for (const Step& step : steps)
    {
        if (frame->m_pageIndex != step.page)
            GoToPage(step.page);
        prompter->colours.push_back(step.answer);
        Click(ID_BACKGROUND_COLOR);
        ASSERT_EQ(prompter->asked.back().kind, "colour");
        EXPECT_EQ(prompter->asked.back().seed, step.seed) << "page " << step.page;
    }
}

TEST_F(BackgroundTest, EachPageKeepsItsOwnRepeatAndPositionMarks)
{
    MakeFrame();
    GoToPage(kHeader);
    ChooseFromMenu(ID_BACKGROUND_TILE, ID_TILE_REPEAT_Y);
    ChooseFromMenu(ID_BACKGROUND_ALIGN, ID_BACKGROUND_RIGHT_TOP);
    GoToPage(kFooter);
    ChooseFromMenu(ID_BACKGROUND_TILE, ID_TILE_REPEAT_NO);
    ChooseFromMenu(ID_BACKGROUND_ALIGN, ID_BACKGROUND_LEFT_BOTTOM);
    EXPECT_TRUE(Checked(ID_TILE_REPEAT_NO));
    EXPECT_FALSE(Checked(ID_TILE_REPEAT_Y));
    EXPECT_TRUE(Checked(ID_BACKGROUND_LEFT_BOTTOM));
    EXPECT_FALSE(Checked(ID_BACKGROUND_RIGHT_TOP));

    GoToPage(kHeader);
    EXPECT_TRUE(Checked(ID_TILE_REPEAT_Y));
    EXPECT_FALSE(Checked(ID_TILE_REPEAT_NO));
    EXPECT_TRUE(Checked(ID_BACKGROUND_RIGHT_TOP));
    EXPECT_FALSE(Checked(ID_BACKGROUND_LEFT_BOTTOM));
    EXPECT_EQ(frame->m_pageRepeatIds[kHeader], ID_TILE_REPEAT_Y);
    EXPECT_EQ(frame->m_pagePositionIds[kFooter], ID_BACKGROUND_LEFT_BOTTOM);

    // Entering a page restores its codes from the stored texts, and a later
    // box write (a border change) carries them.
    frame->m_appHash["header_background_position"] = "center bottom";
    frame->m_appHash["header_background_repeat"] = "Repeat-x"; // a label, not a CSS text
    GoToPage(kFooter);
    GoToPage(kHeader);
    EXPECT_EQ(frame->m_pagePositionIds[kHeader], ID_BACKGROUND_CENTER_BOTTOM);
    EXPECT_EQ(frame->m_pageRepeatIds[kHeader], ID_TILE_REPEAT_Y) << "unknown text keeps the code";
    prompter->numbers.push_back(2);
    Click(ID_BORDER_WIDTH);
    EXPECT_NE(Rule(kHeaderRule).find("background-position:center bottom;"), std::string::npos)
        << Rule(kHeaderRule);
    EXPECT_NE(Rule(kHeaderRule).find("background-repeat:repeat-y;"), std::string::npos)
        << Rule(kHeaderRule);
}

TEST_F(BackgroundTest, RemoveResetsTheRegion)
{
    MakeFrame();
    GoToPage(kHeader);
    prompter->colours.push_back(wxColour(0x10, 0x20, 0x30));
    Click(ID_BACKGROUND_COLOR);
    Pick(HeaderGallery(), 1);
    ASSERT_NE(frame->m_appHash["header_background_image"], "none");
    Click(ID_BACKGROUND_REMOVE);
    EXPECT_EQ(frame->m_appHash["header_background_color"], "transparent");
    EXPECT_EQ(frame->m_appHash["header_background_image"], "none");
    EXPECT_NE(Rule(kHeaderRule).find("background-color:transparent;"), std::string::npos)
        << Rule(kHeaderRule);
    EXPECT_NE(Rule(kHeaderRule).find("background-image:none;"), std::string::npos)
        << Rule(kHeaderRule);

    // A column: border and paddings to 0px, its boxes without images, and
    // the stored colour left alone.
    GoToPage(kColLeft);
    frame->m_appHash["col-left_background_color"] = "#445566";
    prompter->numbers.push_back(4);
    Click(ID_BORDER_WIDTH); // also writes the 5px paddings
    ASSERT_NE(Rule("div.col-left .container-box").find("padding-top:5px;"), std::string::npos);
    const int before = previewShows();
    Click(ID_BACKGROUND_REMOVE);
    EXPECT_NE(Rule(".col-left").find("border-width:0px;"), std::string::npos) << Rule(".col-left");
    EXPECT_NE(Rule(".col-left").find("background-color:transparent;"), std::string::npos)
        << Rule(".col-left");
    EXPECT_EQ(Rule("div.col-left .container-box"),
              "padding-top:0px; padding-left:0px; background-image:none; ");
    EXPECT_EQ(frame->m_appHash["col-left_background_color"], "#445566");
    EXPECT_TRUE(WaitForPreview(before)) << "Remove always updates the preview";

    // Menu Area: ".nav-container" and "#nav" lose their colour.
    GoToPage(kMenu);
    Click(ID_BACKGROUND_REMOVE);
    EXPECT_NE(Rule(".nav-container").find("background-color:transparent;"), std::string::npos)
        << Rule(".nav-container");
}

TEST_F(BackgroundTest, TwoUploadsInTheSameSecondKeepBothImages)
{
    // One frozen second and a random source that repeats itself.
    std::vector<int> draws = {42, 42, 42, 7};
    background::Uploads().now = [] { return wxDateTime(7, wxDateTime::May, 2024, 9, 3, 4); };
    background::Uploads().random = [&draws]
    {
        const int n = draws.front();
        if (draws.size() > 1)
            draws.erase(draws.begin());
        return n;
    };
    MakeFrame();
    GoToPage(kHeader);
    wxRibbonGallery* gallery = HeaderGallery();
    const unsigned int items = gallery->GetCount();

    const wxString first =
        Upload(Picture("one.png", *wxRED, wxBITMAP_TYPE_PNG), "/common/backgrounds/header");
    const wxString second =
        Upload(Picture("two.png", *wxBLUE, wxBITMAP_TYPE_PNG), "/common/backgrounds/header");
    EXPECT_EQ(first, "20244793442.png");
    EXPECT_EQ(second, "2024479347.png");
    EXPECT_EQ(ReadFile(local("/common/backgrounds/header/20244793442.png")),
              ReadFile(env->home() + "/one.png"));
    EXPECT_EQ(ReadFile(local("/common/backgrounds/header/2024479347.png")),
              ReadFile(env->home() + "/two.png"));
    EXPECT_EQ(gallery->GetCount(), items + 2);
}

TEST_F(BackgroundTest, UploadWithoutThumbnailAddsNoItemAndGifThumbnailIsAJpeg)
{
    MakeFrame();
    GoToPage(kFooter);
    wxRibbonGallery* gallery = Gallery(frame->m_footerImagePanel, ID_GALLERY_FOOTER);
    ASSERT_NE(gallery, nullptr);
    const unsigned int items = gallery->GetCount();

    // A file that is no picture, and a GIF that crashed the toolkit's
    // decoder: no copy is kept, no item added, and the user is told why.
    WriteFile(env->home() + "/broken.png", "not a picture");
    WriteFile(env->home() + "/hostile.gif",
              ReadFile(CORVALE_FUZZ_CORPUS "/image/repro_gif_truncated_segfault.gif"));
    for (const char* file : {"/broken.png", "/hostile.gif"})
    {
        SCOPED_TRACE(file);
        prompter->asked.clear();
        prompter->messages.push_back(wxOK);
        const wxString copy = Upload(env->home() + file, "/common/backgrounds/footer");
        EXPECT_TRUE(copy.empty()) << "the copy is removed: " << copy;
        EXPECT_EQ(gallery->GetCount(), items) << "no item without a thumbnail";
        ASSERT_EQ(prompter->asked.size(), 2u); // the file, then the message
        EXPECT_EQ(prompter->asked[1].kind, "message");
        EXPECT_TRUE(prompter->asked[1].text.StartsWith(
            _("The chosen file could not be used as a background image.")))
            << prompter->asked[1].text;
    }

    // Cancelling the dialog changes nothing.
    prompter->files.push_back(wxString());
    Click(ID_BACKGROUND_FILE);
    EXPECT_EQ(gallery->GetCount(), items);

    wxImage gif;
    wxImage image(40, 40);
    image.SetRGB(wxRect(0, 0, 40, 40), 0, 200, 0);
    ASSERT_TRUE(wxQuantize::Quantize(image, gif, 8));
    {
        // Written by the toolkit's encoder, which the program never registers.
        wxFileOutputStream out(env->home() + "/anim.gif");
        ASSERT_TRUE(wxGIFHandler().SaveFile(&gif, out, false));
    }
    const wxString name = Upload(env->home() + "/anim.gif", "/common/backgrounds/footer");
    ASSERT_TRUE(name.EndsWith(".gif")) << name;
    ASSERT_EQ(gallery->GetCount(), items + 1);
    const wxString thumb = frame->GetImageUrl(gallery, gallery->GetItem(items));
    EXPECT_EQ(thumb, local("/temp/common_backgrounds_footer_") + name.BeforeLast('.') + ".jpg");
    EXPECT_TRUE(wxImage(thumb, wxBITMAP_TYPE_JPEG).IsOk());

    // Picking it maps the JPEG thumbnail back to the GIF image.
    Pick(gallery, items);
    EXPECT_EQ(frame->m_appHash["footer_background_image"], "/common/backgrounds/footer/" + name);
}

TEST_F(BackgroundTest, OnlyWellFormedImageValuesReachTheStylesheet)
{
    MakeFrame();
    GoToPage(kHeader);
    // A value from an opened theme document that leads elsewhere is written
    // as "none"; a name holding what would end its declaration stays inside
    // one url, escaped; a well-formed value is wrapped whether or not its
    // file is there.
    const std::pair<const char*, const char*> values[] = {
        {"/common/backgrounds/header/../../../../etc/passwd", "none"},
        {"/common/backgrounds/header/x.png); color:red; x:url(y",
         "url(\"../../common/backgrounds/header/x.png)%3B color:red%3B x:url(y\")"},
        {"/common/backgrounds/header/missing.png",
         "url(../../common/backgrounds/header/missing.png)"},
        {"/common/backgrounds/header/my_missing.png",
         "url(../../common/backgrounds/header/my_missing.png)"},
    };
    for (const auto& [value, written] : values)
    {
        frame->m_regeneratePending = true;
        frame->m_reloadPending = true;
        frame->GenerateCSSBox(kHeaderRule, "none", 6, "1", "0", "#000000", "#FFFFFF", value,
                              ID_TILE_REPEAT_NO, ID_BACKGROUND_LEFT_TOP, ID_BOX_WHOLE);
        EXPECT_NE(Rule(kHeaderRule).find("background-image:" + std::string(written) + ";"),
                  std::string::npos)
            << value << ": " << Rule(kHeaderRule);
    }

    // A thumbnail that stands for no picture a kind folder may hold (a kind
    // of no gallery, a hidden name): the gallery does not list it, and a
    // pick of it changes nothing and says why.
    GoToPage(kCommon);
    wxImage picture(64, 40);
    const wxString odd = local("/temp/common_backgrounds_uploaded_.hidden.png");
    ASSERT_TRUE(picture.SaveFile(odd, wxBITMAP_TYPE_PNG));
    wxRibbonGallery* gallery = Gallery(frame->m_commonImagePanel, ID_GALLERY_COMMON);
    ASSERT_NE(gallery, nullptr);
    const unsigned listed = gallery->GetCount();
    frame->PopulateImagesPanel(frame->m_commonImagePanel, local("/temp"), ID_GALLERY_COMMON);
    EXPECT_EQ(gallery->GetCount(), listed) << "a thumbnail a pick refuses is listed";
    Pick(gallery, 1);
    const wxString chosen = frame->m_appHash["common_background_image"];
    ASSERT_NE(chosen, "none");
    const std::string body = Rule("body");
    frame->AddExtraImagePanel(frame->m_commonImagePanel, odd, ID_GALLERY_COMMON);
    prompter->asked.clear();
    prompter->messages.push_back(wxOK);
    Pick(gallery, gallery->GetCount() - 1);
    ASSERT_EQ(prompter->asked.size(), 1u);
    EXPECT_TRUE(prompter->asked[0].text.Contains("cannot be used")) << prompter->asked[0].text;
    EXPECT_EQ(frame->m_appHash["common_background_image"], chosen);
    EXPECT_EQ(Rule("body"), body);
}

// A listed picture that has gone since the gallery listed it (deleted, or a
// folder, a pipe with no writer or a link to a device put in its place)
// cannot be picked: the pick says why at once, without waiting on the
// pipe, and takes the item out of the gallery. The stored value, the
// stylesheet and the unsaved mark stay as they were, on the whole page as
// on a region.
TEST_F(BackgroundTest, APickOfAPictureThatHasGoneSaysWhyAndTakesOutItsItem)
{
    MakeFrame();
    struct Case
    {
        const char* what;
        std::function<void(const std::string&)> replace; // the picture's path
        const char* reason;
    };
    const Case cases[] = {
        {"deleted", [](const std::string& path) { ASSERT_EQ(unlink(path.c_str()), 0); },
         "is no longer in its folder"},
        {"a folder",
         [](const std::string& path) {
             ASSERT_EQ(unlink(path.c_str()), 0);
             ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
         },
         "a folder, a pipe or a device stands where the picture"},
        {"a pipe",
         [](const std::string& path) {
             ASSERT_EQ(unlink(path.c_str()), 0);
             ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
         },
         "a folder, a pipe or a device stands where the picture"},
        {"a link to /dev/zero",
         [](const std::string& path) {
             ASSERT_EQ(unlink(path.c_str()), 0);
             ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
         },
         "a folder, a pipe or a device stands where the picture"},
    };
    struct Region
    {
        Page page;
        const char* kind;
        wxRibbonPanel* panel;
        int galleryId;
        const char* rule;
    };
    const Region regions[] = {
        {kCommon, "uploaded", frame->m_commonImagePanel, ID_GALLERY_COMMON, "body"},
        {kHeader, "header", frame->m_headerImagePanel, ID_GALLERY_HEADER, kHeaderRule},
    };
    int n = 0;
    for (const Region& region : regions)
    {
        GoToPage(region.page);
        wxRibbonGallery* gallery = Gallery(region.panel, region.galleryId);
        ASSERT_NE(gallery, nullptr);
        // The region shows a picture of its own before each pick.
        Pick(gallery, 1);
        const wxString key = frame->GetCurrentPageCode() + "_background_image";
        ASSERT_NE(frame->m_appHash[key], "none");
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(region.kind) + ", " + c.what);
            const std::string name = "gone" + std::to_string(++n) + ".png";
            const std::string picture =
                local("/common/backgrounds/" + std::string(region.kind) + "/" + name);
            const std::string thumbnail =
                "common_backgrounds_" + std::string(region.kind) + "_" + name;
            ASSERT_TRUE(wxImage(80, 60).SaveFile(wxString::FromUTF8(picture.c_str()),
                                                 wxBITMAP_TYPE_PNG));
            const wxString thumbnailPath = wxString::FromUTF8(local("/temp/" + thumbnail).c_str());
            ASSERT_TRUE(frame->CreateThumb(wxString::FromUTF8(picture.c_str()), thumbnailPath));
            frame->AddExtraImagePanel(region.panel, local("/temp/" + thumbnail), region.galleryId);
            const int item = ItemOf(gallery, thumbnail);
            ASSERT_GE(item, 1);
            const unsigned count = gallery->GetCount();
            c.replace(picture);

            frame->SaveAction(wxString::FromUTF8((env->home() + "/saved.qvt").c_str()),
                              "saved.qvt");
            const wxString value = frame->m_appHash[key];
            const std::string stylesheet = Stylesheet();
            const wxString title = frame->GetTitle();
            const int shows = previewShows();
            prompter->asked.clear();
            prompter->messages.push_back(wxOK);
            {
                FifoWatch watch(picture);
                Pick(gallery, unsigned(item));
                watch.Done();
                EXPECT_FALSE(watch.Released()) << "the pick waited on the pipe";
            }
            ASSERT_EQ(prompter->asked.size(), 1u);
            const wxString said = prompter->asked[0].text;
            EXPECT_TRUE(said.StartsWith("This image cannot be used: ")) << said;
            EXPECT_TRUE(said.Contains(wxString::FromUTF8(name.c_str()))) << said;
            EXPECT_TRUE(said.Contains(c.reason)) << said;
            EXPECT_TRUE(said.EndsWith("It is taken out of the gallery.")) << said;
            Pump(100);
            EXPECT_EQ(ItemOf(gallery, thumbnail), -1);
            EXPECT_EQ(gallery->GetCount(), count - 1);
            EXPECT_FALSE(FileExists(local("/temp/" + thumbnail)));
            EXPECT_EQ(frame->m_appHash[key], value);
            EXPECT_EQ(Stylesheet(), stylesheet);
            EXPECT_FALSE(frame->m_modified);
            EXPECT_EQ(frame->GetTitle(), title);
            Pump(300);
            EXPECT_EQ(previewShows(), shows) << "the preview was reloaded";
            // The next start lists it no more.
            frame->PopulateImagesPanel(region.panel, local("/temp"), region.galleryId);
            EXPECT_EQ(ItemOf(gallery, thumbnail), -1);
        }
    }
}

// The gallery marks the item of the stored picture's own thumbnail by its
// whole name: a picture listed after it whose thumbnail's name holds that
// name (a picture named like a thumbnail) is another picture.
TEST_F(BackgroundTest, TheSelectionFollowsTheValuesOwnThumbnailByItsExactName)
{
    WritePicture(local("/common/backgrounds/header/a.png"), wxColour(200, 60, 60));
    MakeFrame();
    GoToPage(kHeader);
    wxRibbonGallery* gallery = HeaderGallery();
    const std::string lookalike = "common_backgrounds_header_a.png";
    const std::string picture = local("/common/backgrounds/header/" + lookalike);
    WritePicture(picture, wxColour(60, 60, 200));
    const std::string thumbnail = "common_backgrounds_header_" + lookalike;
    ASSERT_TRUE(frame->CreateThumb(wxString::FromUTF8(picture.c_str()),
                                   wxString::FromUTF8(local("/temp/" + thumbnail).c_str())));
    frame->AddExtraImagePanel(frame->m_headerImagePanel, local("/temp/" + thumbnail),
                              ID_GALLERY_HEADER);
    const int own = ItemOf(gallery, "common_backgrounds_header_a.png");
    const int later = ItemOf(gallery, thumbnail);
    ASSERT_GE(own, 1);
    ASSERT_GT(later, own);

    Pick(gallery, unsigned(own));
    ASSERT_EQ(frame->m_appHash["header_background_image"], "/common/backgrounds/header/a.png");
    gallery->SetSelection(gallery->GetItem(0));
    wxUpdateUIEvent update(ID_GALLERY_HEADER);
    update.SetEventObject(gallery);
    gallery->ProcessWindowEvent(update);
    EXPECT_EQ(gallery->GetSelection(), gallery->GetItem(unsigned(own)));

    // And the look-alike's own value marks its own item.
    Pick(gallery, unsigned(later));
    ASSERT_EQ(frame->m_appHash["header_background_image"],
              wxString::FromUTF8(("/common/backgrounds/header/" + lookalike).c_str()));
    gallery->SetSelection(gallery->GetItem(0));
    gallery->ProcessWindowEvent(update);
    EXPECT_EQ(gallery->GetSelection(), gallery->GetItem(unsigned(later)));
}

// Cameras name their photos alike: a document whose picture IMG_0001.png
// (A) is opened where the user keeps an own, different IMG_0001.png (B).
// The user's photo stays byte for byte; the document keeps A, written
// beside it under a free name, listed in the gallery and named by the
// value and the stylesheet, so that the preview, a later save and an
// export all use A. Opened again, the document finds A there and adds
// nothing.
TEST_F(BackgroundTest, ADocumentsPictureMeetingTheUsersOwnOfItsNameKeepsBoth)
{
    const std::string folder = "/common/backgrounds/uploaded/";
    WritePicture(local(folder + "IMG_0001.png"), wxColour(220, 40, 40));
    const std::string documents = ReadFile(local(folder + "IMG_0001.png"));
    MakeFrame();
    wxRibbonGallery* gallery = Gallery(frame->m_commonImagePanel, ID_GALLERY_COMMON);
    const int item = ItemOf(gallery, "common_backgrounds_uploaded_IMG_0001.png");
    ASSERT_GE(item, 1);
    Pick(gallery, unsigned(item));
    const std::string document = env->home() + "/shop.qvt";
    frame->SaveAction(wxString::FromUTF8(document.c_str()), "shop.qvt");
    std::vector<ZipListing> entries;
    ASSERT_TRUE(ListZip(document, &entries));
    auto entry = [](const std::vector<ZipListing>& listing, const std::string& name) {
        for (const ZipListing& e : listing)
            if (e.name == name)
                return e.content;
        return std::string("<no entry>");
    };
    ASSERT_EQ(entry(entries, "images" + folder + "IMG_0001.png"), documents);

    // The user's own photo of that name takes its place.
    WritePicture(local(folder + "IMG_0001.png"), wxColour(40, 40, 220));
    const std::string users = ReadFile(local(folder + "IMG_0001.png"));
    ASSERT_NE(users, documents);
    frame->m_modified = false; // so New asks nothing
    wxCommandEvent fresh(wxEVT_MENU, ID_TOOL_NEW_FILE);
    frame->ProcessWindowEvent(fresh);

    prompter->asked.clear();
    int before = loads();
    frame->OpenFileAction(wxString::FromUTF8(document.c_str()));
    EXPECT_TRUE(prompter->asked.empty()) << prompter->asked[0].text;
    EXPECT_EQ(ReadFile(local(folder + "IMG_0001.png")), users);
    EXPECT_EQ(ReadFile(local(folder + "IMG_0001-2.png")), documents);
    const wxString kept = "/common/backgrounds/uploaded/IMG_0001-2.png";
    EXPECT_EQ(frame->m_appHash["common_background_image"], kept);
    EXPECT_NE(Rule("body").find("background-image:url(../.." + kept.utf8_string() + ");"),
              std::string::npos)
        << Rule("body");
    const int listed = ItemOf(gallery, "common_backgrounds_uploaded_IMG_0001-2.png");
    EXPECT_GE(listed, 1);
    wxUpdateUIEvent update(ID_GALLERY_COMMON);
    update.SetEventObject(gallery);
    gallery->ProcessWindowEvent(update);
    EXPECT_EQ(gallery->GetSelection(), gallery->GetItem(unsigned(listed)));
    // The preview shows the document's picture, drawn: the export below
    // packs a picture of it.
    ASSERT_TRUE(WaitForDrawn(before));
    EXPECT_TRUE(PreviewScript(frame->m_webView, "getComputedStyle(document.body).backgroundImage")
                    .EndsWith("/common/backgrounds/uploaded/IMG_0001-2.png\")"))
        << PreviewScript(frame->m_webView, "getComputedStyle(document.body).backgroundImage");

    // A save keeps the document's picture, under its new name.
    const std::string saved = env->home() + "/shop2.qvt";
    frame->SaveAction(wxString::FromUTF8(saved.c_str()), "shop2.qvt");
    ASSERT_TRUE(ListZip(saved, &entries));
    EXPECT_EQ(entry(entries, "images" + folder + "IMG_0001-2.png"), documents);
    EXPECT_EQ(entry(entries, "images" + folder + "IMG_0001.png"), "<no entry>");

    // So does an export.
    const std::string package = env->home() + "/shop.zip";
    frame->ExportAction(wxString::FromUTF8(package.c_str()), "shop_1");
    EXPECT_TRUE(prompter->asked.empty()) << prompter->asked[0].text;
    std::vector<ZipListing> packed;
    ASSERT_TRUE(ListZip(package, &packed));
    EXPECT_EQ(entry(packed, "skin/frontend/rwd/shop_1/images/IMG_0001-2.png"), documents);
    for (const ZipListing& e : packed)
        EXPECT_NE(e.content, users) << e.name;
    EXPECT_NE(entry(packed, "skin/frontend/rwd/shop_1/css/theme.css")
                  .find("background-image:url(../images/IMG_0001-2.png);"),
              std::string::npos);

    // The same document opened again finds its picture and adds nothing.
    const std::string listing = Listing(folder);
    const unsigned count = gallery->GetCount();
    before = loads();
    frame->OpenFileAction(wxString::FromUTF8(document.c_str()));
    EXPECT_TRUE(prompter->asked.empty()) << prompter->asked[0].text;
    EXPECT_EQ(Listing(folder), listing);
    EXPECT_EQ(gallery->GetCount(), count);
    EXPECT_EQ(frame->m_appHash["common_background_image"], kept);
    EXPECT_EQ(ReadFile(local(folder + "IMG_0001.png")), users);
    ASSERT_TRUE(WaitForLoad(before));
}

// Image names of every kind a file may have: blanks, letters beyond ASCII,
// "_", and what would end a CSS declaration or rule (escaped in the url). Each
// is listed, picked, written into the stylesheet as one CSS token, saved,
// restored by an open after the local directory lost it, and packed by an
// export. An upload of a file so named keeps only its extension.
TEST_F(BackgroundTest, ImageNamesOfEveryKindSurvivePickSaveOpenAndExport)
{
    struct Image
    {
        int page;
        const char* kind;
        const char* name;
        const char* url; // after "background-image:"
    };
    const std::vector<std::vector<Image>> rounds = {
        // The blank needs quotes; the accents do not, so that name keeps
        // the plain form.
        {{kHeader, "header", "My Banner.png",
          "url(\"../../common/backgrounds/header/My Banner.png\")"},
         {kFooter, "footer", "\xc3\xa9t\xc3\xa9.png",
          "url(../../common/backgrounds/footer/\xc3\xa9t\xc3\xa9.png)"}},
        {{kCommon, "uploaded", "logo@2x.png", "url(../../common/backgrounds/uploaded/logo%402x.png)"},
         {kHeader, "header", "banner@2x.png", "url(../../common/backgrounds/header/banner%402x.png)"},
         {kFooter, "footer", "semi;colon.png",
          "url(../../common/backgrounds/footer/semi%3Bcolon.png)"}},
        {{kCommon, "uploaded", "brace{1}.png",
          "url(../../common/backgrounds/uploaded/brace%7B1%7D.png)"},
         {kHeader, "header", "left<right.png",
          "url(../../common/backgrounds/header/left%3Cright.png)"},
         {kFooter, "footer", "right>left.png",
          "url(../../common/backgrounds/footer/right%3Eleft.png)"}},
        // The camera's names: "_" is part of the name, never of the kind.
        {{kCommon, "uploaded", "IMG_1234.png", "url(../../common/backgrounds/uploaded/IMG_1234.png)"},
         {kHeader, "header", "DSC_0001.JPG", "url(../../common/backgrounds/header/DSC_0001.JPG)"},
         {kFooter, "footer", "my_logo.png", "url(../../common/backgrounds/footer/my_logo.png)"}},
    };
    int shade = 0;
    for (const auto& round : rounds)
        for (const Image& p : round)
        {
            wxImage image(90, 60);
            image.SetRGB(wxRect(0, 0, 90, 60), 30 + 20 * shade++, 140, 220);
            ASSERT_TRUE(image.SaveFile(
                wxString::FromUTF8(local(std::string("/common/backgrounds/") + p.kind + "/" + p.name)),
                wxBITMAP_TYPE_PNG))
                << p.name;
        }
    MakeFrame();
    auto galleryOf = [this](const Image& p) {
        return p.page == kCommon   ? Gallery(frame->m_commonImagePanel, ID_GALLERY_COMMON)
               : p.page == kHeader ? HeaderGallery()
                                   : Gallery(frame->m_footerImagePanel, ID_GALLERY_FOOTER);
    };
    auto thumbnailOf = [](const Image& p) {
        return std::string("common_backgrounds_") + p.kind + "_" + p.name;
    };
    auto keyOf = [](const Image& p) {
        return std::string(p.page == kCommon ? "common" : p.kind) + "_background_image";
    };
    auto relOf = [](const Image& p) {
        return std::string("/common/backgrounds/") + p.kind + "/" + p.name;
    };

    // The upload names the copy itself.
    GoToPage(kCommon);
    const wxString uploaded =
        Upload(Picture("semi;colon@2x.png", wxColour(200, 40, 90), wxBITMAP_TYPE_PNG),
               "/common/backgrounds/uploaded");
    ASSERT_TRUE(uploaded.EndsWith(".png")) << uploaded;
    EXPECT_EQ(uploaded.find_first_of(";@"), wxString::npos) << uploaded;
    EXPECT_GE(ItemOf(Gallery(frame->m_commonImagePanel, ID_GALLERY_COMMON),
                     "common_backgrounds_uploaded_" + uploaded.utf8_string()),
              1);

    for (size_t r = 0; r < rounds.size(); ++r)
    {
        const std::vector<Image>& round = rounds[r];
        SCOPED_TRACE(round[0].name);
        for (const Image& p : round)
        {
            const int item = ItemOf(galleryOf(p), thumbnailOf(p));
            ASSERT_GE(item, 1) << p.name << ": not listed";
            GoToPage(p.page);
            Pick(galleryOf(p), item);
            EXPECT_EQ(frame->m_appHash[keyOf(p)].utf8_string(), relOf(p));
            EXPECT_NE(Stylesheet().find(std::string("background-image:") + p.url + ";"),
                      std::string::npos)
                << p.name;
        }

        const wxString path = env->home() + wxString::Format("/names%zu.qvt", r);
        frame->SaveAction(path, "names.qvt");
        ASSERT_FALSE(frame->m_modified);
        std::vector<ZipListing> entries;
        ASSERT_TRUE(ListZip(path.utf8_string(), &entries));
        for (const Image& p : round)
        {
            bool saved = false;
            for (const ZipListing& entry : entries)
                saved = saved || (entry.name == "images" + relOf(p) &&
                                  entry.content == ReadFile(local(relOf(p))));
            EXPECT_TRUE(saved) << p.name;
        }

        // Lose the images, their thumbnails and gallery items; the open
        // brings them back.
        std::map<std::string, std::string> pictures;
        for (const Image& p : round)
        {
            pictures[relOf(p)] = ReadFile(local(relOf(p)));
            ASSERT_TRUE(wxRemoveFile(wxString::FromUTF8(local(relOf(p))))) << p.name;
            ASSERT_TRUE(wxRemoveFile(wxString::FromUTF8(local("/temp/" + thumbnailOf(p)))))
                << p.name;
        }
        frame->PopulateImagesPanel(frame->m_commonImagePanel, local("/temp"), ID_GALLERY_COMMON);
        frame->PopulateImagesPanel(frame->m_headerImagePanel, local("/temp"), ID_GALLERY_HEADER);
        frame->PopulateImagesPanel(frame->m_footerImagePanel, local("/temp"), ID_GALLERY_FOOTER);
        ASSERT_EQ(ItemOf(galleryOf(round[0]), thumbnailOf(round[0])), -1);
        frame->m_modified = false; // so New asks nothing
        wxCommandEvent fresh(wxEVT_MENU, ID_TOOL_NEW_FILE);
        frame->ProcessWindowEvent(fresh);
        EXPECT_EQ(Stylesheet().find(round[0].url), std::string::npos);

        prompter->asked.clear();
        const int before = loads();
        frame->OpenFileAction(path);
        EXPECT_TRUE(prompter->asked.empty()) << prompter->asked[0].text;
        for (const Image& p : round)
        {
            EXPECT_EQ(ReadFile(local(relOf(p))), pictures[relOf(p)]) << p.name;
            EXPECT_GE(ItemOf(galleryOf(p), thumbnailOf(p)), 1) << p.name;
            EXPECT_EQ(frame->m_appHash[keyOf(p)].utf8_string(), relOf(p));
            EXPECT_NE(Stylesheet().find(std::string("background-image:") + p.url + ";"),
                      std::string::npos)
                << p.name;
        }

        // The package holds each picture and its stylesheet names it there;
        // its preview picture is of the opened document's page, drawn.
        ASSERT_TRUE(WaitForDrawn(before));
        const std::string target = env->home() + "/names" + std::to_string(r) + ".zip";
        frame->ExportAction(wxString::FromUTF8(target.c_str()), "shop_1");
        EXPECT_TRUE(prompter->asked.empty()) << prompter->asked[0].text;
        std::vector<ZipListing> package;
        ASSERT_TRUE(ListZip(target, &package));
        std::string css;
        for (const ZipListing& entry : package)
            if (entry.name == "skin/frontend/rwd/shop_1/css/theme.css")
                css = entry.content;
        for (const Image& p : round)
        {
            bool packed = false;
            for (const ZipListing& entry : package)
                packed = packed || (entry.name == std::string("skin/frontend/rwd/shop_1/images/") +
                                                       p.name &&
                                    entry.content == pictures[relOf(p)]);
            EXPECT_TRUE(packed) << p.name;
            // The same url, pointing into the package's image folder.
            std::string url = p.url;
            const std::string folder = std::string("../../common/backgrounds/") + p.kind + "/";
            url.replace(url.find(folder), folder.size(), "../images/");
            EXPECT_NE(css.find("background-image:" + url + ";"), std::string::npos)
                << p.name << "\n" << css;
        }
    }
}

// What a pick writes, an open reads back: the url of the longest name a
// pick takes (each "@" escaped as "%40") is as long as a style value may
// be, and the document saved with it opens again with its picture. The
// next longer name is refused at the pick, with the reason, and changes
// nothing.
TEST_F(BackgroundTest, APickTakesOnlyNamesTheDocumentReadsBack)
{
    const std::string longest = std::string(156, '@') + "x.png";
    const std::string longer = std::string(156, '@') + "xy.png";
    for (const std::string& name : {longest, longer})
        ASSERT_TRUE(wxImage(90, 60).SaveFile(
            wxString::FromUTF8(local("/common/backgrounds/uploaded/" + name).c_str()),
            wxBITMAP_TYPE_PNG));
    const wxString value = wxString::FromUTF8(("/common/backgrounds/uploaded/" + longest).c_str());
    ASSERT_EQ(background::CssImageUrl(value).length(), stylevalues::kMaxStyleValueLength);

    MakeFrame();
    GoToPage(kCommon);
    wxRibbonGallery* gallery = Gallery(frame->m_commonImagePanel, ID_GALLERY_COMMON);
    ASSERT_NE(gallery, nullptr);
    auto itemOf = [&](const std::string& name) {
        return ItemOf(gallery, "common_backgrounds_uploaded_" + name);
    };
    ASSERT_GE(itemOf(longest), 1);
    ASSERT_GE(itemOf(longer), 1);

    prompter->asked.clear();
    Pick(gallery, itemOf(longest));
    EXPECT_TRUE(prompter->asked.empty()) << prompter->asked[0].text;
    EXPECT_EQ(frame->m_appHash["common_background_image"], value);
    const std::string written = "background-image:" + background::CssImageUrl(value).utf8_string();
    EXPECT_NE(Rule("body").find(written), std::string::npos) << Rule("body");
    const wxString path = env->home() + "/longest.qvt";
    frame->SaveAction(path, "longest.qvt");
    ASSERT_FALSE(frame->m_modified);

    frame->m_modified = false;
    wxCommandEvent fresh(wxEVT_MENU, ID_TOOL_NEW_FILE);
    frame->ProcessWindowEvent(fresh);
    ASSERT_EQ(Rule("body").find(written), std::string::npos);
    frame->OpenFileAction(path);
    EXPECT_TRUE(prompter->asked.empty()) << prompter->asked[0].text;
    EXPECT_EQ(frame->m_fileName, "longest.qvt");
    EXPECT_EQ(frame->m_appHash["common_background_image"], value);
    EXPECT_NE(Rule("body").find(written), std::string::npos) << Rule("body");

    const std::string body = Rule("body");
    prompter->messages.push_back(wxOK);
    Pick(gallery, itemOf(longer));
    ASSERT_EQ(prompter->asked.size(), 1u);
    EXPECT_EQ(prompter->asked[0].text,
              _("This image cannot be used: its name is too long to be written into the "
                "stylesheet. Rename the file with a shorter name and pick it again."));
    EXPECT_EQ(frame->m_appHash["common_background_image"], value);
    EXPECT_EQ(Rule("body"), body);
    EXPECT_FALSE(frame->m_modified);
}

// A pick that no picture can come from passes the same guards as every
// file from outside before a byte is written: a pipe with no writer (which
// held the window for good), a link to /dev/zero (which wrote a gigabyte
// in two seconds and went on until the disk was full) and a sparse file
// past the picture cap (copied whole before it was refused). Nothing lands
// in the upload or thumbnail folders, the user reads why, and the window
// answers at once.
TEST_F(BackgroundTest, PicksThatAreNoPictureFileWriteNothingAndSayWhy)
{
    MakeFrame();
    GoToPage(kCommon);
    wxRibbonGallery* gallery = Gallery(frame->m_commonImagePanel, ID_GALLERY_COMMON);
    ASSERT_NE(gallery, nullptr);
    const unsigned int items = gallery->GetCount();

    const std::string pipe = env->home() + "/pipe.png";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string zero = env->home() + "/zero.png";
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    const std::string sparse = env->home() + "/sparse.png";
    WriteFile(sparse, ReadFile(CORVALE_FUZZ_CORPUS "/image/shipped_grid.png"));
    ASSERT_EQ(truncate(sparse.c_str(), off_t(1536) << 20), 0); // 1.5 GB, none of it written
    const struct
    {
        std::string path;
        wxString reason;
    } picks[] = {
        {pipe, _("Only a regular file can be uploaded; a pipe, a device or a folder cannot.")},
        {zero, _("Only a regular file can be uploaded; a pipe, a device or a folder cannot.")},
        // The cap as a person reads it.
        {sparse, wxString::Format(_("The file is larger than %zu MB."), size_t(32))},
    };

    // Should a faulty build copy after all, it fails at this size instead
    // of filling the disk.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit limited = saved;
    limited.rlim_cur = 64ull << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    for (const auto& pick : picks)
    {
        SCOPED_TRACE(pick.path);
        const std::string uploads = Listing("/common/backgrounds/uploaded");
        const std::string temp = Listing("/temp");
        prompter->asked.clear();
        prompter->files.push_back(pick.path);
        prompter->messages.push_back(wxOK);
        FifoWatch watch(pipe);
        Click(ID_BACKGROUND_FILE);
        watch.Done();
        EXPECT_FALSE(watch.Released()) << "the upload waited on the pipe";
        EXPECT_EQ(Listing("/common/backgrounds/uploaded"), uploads);
        EXPECT_EQ(Listing("/temp"), temp);
        EXPECT_EQ(gallery->GetCount(), items);
        ASSERT_EQ(prompter->asked.size(), 2u); // the file, then the message
        EXPECT_EQ(prompter->asked[1].text,
                  _("The chosen file could not be used as a background image.") + "\n" +
                      pick.reason);

        // The window answers: a queued call runs at once.
        bool answered = false;
        frame->CallAfter([&answered] { answered = true; });
        EXPECT_TRUE(PumpUntil([&answered] { return answered; }, 10000));
    }
    setrlimit(RLIMIT_FSIZE, &saved);

    // A plain picture still goes in.
    EXPECT_FALSE(Upload(Picture("plain.png", *wxGREEN, wxBITMAP_TYPE_PNG),
                        "/common/backgrounds/uploaded")
                     .empty());
    EXPECT_EQ(gallery->GetCount(), items + 1);
}
