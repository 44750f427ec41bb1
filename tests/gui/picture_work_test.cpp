// The decoding work of one road from outside, bounded as a whole: a theme
// document of a hundred pictures each within the picture caps (4000 x 4000,
// one bit a pixel, 2 KB) held the window for half a minute at Open while
// every one was decoded for its thumbnail, and an update that installs
// such pictures did the same at the start after it. Each road now hands
// the decoder no more of those pictures than its pixel budget holds, beside
// one thumbnail per gallery item. (Their times are the window bench's
// "open 3 at caps" and "open 100 at caps".)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/ribbon/gallery.h>

#include "app/galleries.h"
#include "app/imagehandlers.h"
#include "styling/background/backgroundrules.h"
#include "tests/gui/styling_support.h"
#include "tests/support/fixture.h"
#include "tests/support/pngcraft.h"
#include "tests/support/zipcraft.h"
#include "tests/support/zipinspect.h"
#include "updates/archive.h"

namespace fs = std::filesystem;

namespace
{
constexpr long long kLargePixels = 4000 * 4000;
constexpr long long kThumbnailPixels = 64 * 40;

// What one step of work decoded: pictures handed to the decoder and their
// pixels.
struct Work
{
    unsigned long long pictures = 0;
    unsigned long long pixels = 0;
};

template <typename Step> Work Measure(Step step)
{
    const DecodeCount before = DecodedSoFar();
    step();
    Work work;
    work.pictures = DecodedSoFar().pictures - before.pictures;
    work.pixels = DecodedSoFar().pixels - before.pixels;
    return work;
}

// The large picture: at the caps, and small on disk.
std::string LargePicture()
{
    const std::string png = pngcraft::BlackPng(4000, 4000);
    EXPECT_LE(png.size(), 4096u);
    return png;
}

// count pictures, named prefix + number, as entries of an archive below
// folder ("images/common/backgrounds/uploaded/" in a document).
std::vector<CraftEntry> Pictures(const std::string& folder, const std::string& prefix,
                                 const std::string& picture, int count)
{
    std::vector<CraftEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({folder + prefix + std::to_string(i) + ".png", picture});
    return entries;
}

class PictureWorkTest : public FrameTest
{
protected:
    size_t Count(const std::string& folder, const std::string& start)
    {
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(local(folder)))
            count += entry.path().filename().string().rfind(start, 0) == 0;
        return count;
    }

    // Thumbnails in folder whose name starts with start that are
    // placeholders: pictures listed without being decoded.
    size_t Placeholders(const std::string& folder, const std::string& start)
    {
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(local(folder)))
            count += entry.path().filename().string().rfind(start, 0) == 0 &&
                     background::IsPlaceholderThumbnail(
                         kGalleryImageSize, wxString::FromUTF8(entry.path().string().c_str()));
        return count;
    }

    wxRibbonGallery* Common()
    {
        return dynamic_cast<wxRibbonGallery*>(
            frame->m_commonImagePanel->FindWindow(ID_GALLERY_COMMON));
    }

    // How many pixels of the gallery, as it is on screen, have colour.
    size_t PixelsShown(wxRibbonGallery* gallery, const wxColour& colour)
    {
        const wxImage image = GalleryOnScreen(frame, gallery);
        size_t count = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                count += image.GetRed(x, y) == colour.Red() &&
                         image.GetGreen(x, y) == colour.Green() &&
                         image.GetBlue(x, y) == colour.Blue();
        return count;
    }

    // The item of the gallery that shows the thumbnail of name in "temp";
    // -1 when none does.
    int ItemOf(wxRibbonGallery* gallery, const std::string& thumbnail)
    {
        const wxString path = wxString::FromUTF8(local("/temp/" + thumbnail).c_str());
        for (unsigned i = 1; i < gallery->GetCount(); ++i)
            if (frame->GetImageUrl(gallery, gallery->GetItem(i)) == path)
                return int(i);
        return -1;
    }

    // A pick of the item, as the gallery tells a click: the item selected,
    // then the event.
    void Pick(wxRibbonGallery* gallery, int item)
    {
        gallery->SetSelection(gallery->GetItem(unsigned(item)));
        wxRibbonGalleryEvent event(wxEVT_RIBBONGALLERY_SELECTED, gallery->GetId(), gallery,
                                   gallery->GetItem(unsigned(item)));
        event.SetEventObject(gallery);
        gallery->ProcessWindowEvent(event);
        // The pick's work is done in its handler; this lets what it queued run.
        Pump();
    }

    TempDir documents;
};
} // namespace

TEST_F(PictureWorkTest, AnOpenOfAHundredPicturesAtTheCapsCostsWhatThreeCost)
{
    MakeFrame();
    // The document the window holds, as the program saves it: the entries
    // every crafted document starts from.
    const std::string base = documents.path() + "/base.qvt";
    frame->SaveAction(wxString::FromUTF8(base.c_str()), "base.qvt");
    std::vector<ZipListing> saved;
    ASSERT_TRUE(ListZip(base, &saved));
    auto document = [&](const std::string& name, const std::string& prefix,
                        const std::string& picture, int count) {
        std::vector<CraftEntry> entries;
        for (const ZipListing& entry : saved)
            entries.push_back({entry.name, entry.content});
        for (const CraftEntry& image :
             Pictures("images/common/backgrounds/uploaded/", prefix, picture, count))
            entries.push_back(image);
        const std::string path = documents.path() + "/" + name;
        EXPECT_TRUE(CraftZip(path, entries));
        return wxString::FromUTF8(path.c_str());
    };
    const wxString warm = document("warm.qvt", "w", pngcraft::BlackPng(100, 60), 3);
    const wxString threeDocument = document("three.qvt", "t", LargePicture(), 3);
    const wxString hundredDocument = document("hundred.qvt", "h", LargePicture(), 100);

    frame->OpenFileAction(warm); // the first open of the process sets up the decoders
    const unsigned int items = Common()->GetCount();
    const Work three = Measure([&] { frame->OpenFileAction(threeDocument); });
    const Work hundred = Measure([&] { frame->OpenFileAction(hundredDocument); });
    std::printf("[ measure ] open of 3 pictures at the caps: %llu decoded, %llu pixels; of 100: "
                "%llu decoded, %llu pixels\n",
                three.pictures, three.pixels, hundred.pictures, hundred.pixels);

    EXPECT_EQ(Count("/temp", "common_backgrounds_uploaded_t"), 3u);
    // Beside the budget, each new gallery item's thumbnail is read once.
    EXPECT_LE(hundred.pixels, (unsigned long long)(kMaxRoadPixels + 100 * kThumbnailPixels));
    // Of the large pictures, as many as the budget holds; the rest of what
    // was decoded is thumbnails.
    EXPECT_LE(hundred.pictures, (unsigned long long)(kMaxRoadPixels / kLargePixels + 100));

    // The document opened whole: every picture is in its folder and has a
    // gallery item; those within the budget have their own thumbnail, the
    // others a placeholder.
    EXPECT_EQ(frame->m_fileName, "hundred.qvt");
    EXPECT_EQ(Count("/common/backgrounds/uploaded", "h"), 100u);
    EXPECT_EQ(Count("/temp", "common_backgrounds_uploaded_h"), 100u);
    EXPECT_EQ(100 - Placeholders("/temp", "common_backgrounds_uploaded_h"),
              size_t(kMaxRoadPixels / kLargePixels));
    EXPECT_EQ(Common()->GetCount(), items + 3 + 100);
}

// An update may install any number of pictures; the start after it makes
// their thumbnails within one budget, and what it made once it does not
// make again.
TEST_F(PictureWorkTest, TheStartAfterAnUpdateOfAHundredPicturesAtTheCapsCostsWhatThreeCost)
{
    auto install = [&](const std::string& prefix, int count) {
        const std::string update = env->home() + "/update-" + prefix + ".zip";
        ASSERT_TRUE(CraftZip(
            update, Pictures("common/backgrounds/uploaded/", prefix, LargePicture(), count)));
        wxString error;
        ASSERT_TRUE(ExtractArchive(wxString::FromUTF8(update.c_str()),
                                   wxString::FromUTF8(env->localDir().c_str()),
                                   [](const wxString&) {}, &error))
            << error;
    };
    auto start = [&] {
        const Work work = Measure([&] { MakeFrame(); });
        CloseFrame();
        return work;
    };

    start(); // the first start of the process sets the toolkit up
    const Work plain = start();
    install("t", 3);
    const Work three = start();
    install("h", 100);
    const Work hundred = start();
    std::printf("[ measure ] start: %llu decoded, %llu pixels; after 3 pictures at the caps: "
                "%llu, %llu pixels; after 100: %llu, %llu pixels\n",
                plain.pictures, plain.pixels, three.pictures, three.pixels, hundred.pictures,
                hundred.pixels);
    EXPECT_EQ(Count("/temp", "common_backgrounds_uploaded_t"), 3u);
    // Beside the budget, each gallery item's thumbnail is read once.
    EXPECT_LE(hundred.pixels,
              plain.pixels + (unsigned long long)(kMaxRoadPixels + 103 * kThumbnailPixels));
    EXPECT_LE(hundred.pictures,
              plain.pictures + (unsigned long long)(kMaxRoadPixels / kLargePixels + 103));
    // Every picture is listed; past the budget with a placeholder.
    const size_t perStart = size_t(kMaxRoadPixels / kLargePixels);
    EXPECT_EQ(Count("/temp", "common_backgrounds_uploaded_h"), 100u);
    EXPECT_EQ(100 - Placeholders("/temp", "common_backgrounds_uploaded_h"), perStart);

    // The next start keeps the thumbnails made and goes on with the
    // pictures that have a placeholder, within a budget again.
    const Work next = start();
    EXPECT_LE(next.pixels,
              plain.pixels + (unsigned long long)(kMaxRoadPixels + 103 * kThumbnailPixels));
    EXPECT_EQ(Count("/temp", "common_backgrounds_uploaded_t"), 3u);
    EXPECT_EQ(Placeholders("/temp", "common_backgrounds_uploaded_t"), 0u);
    EXPECT_EQ(100 - Placeholders("/temp", "common_backgrounds_uploaded_h"), 2 * perStart);
}

// Six large photos copied by hand into the upload folder are all offered at
// the first start, though the start decodes only so many pixels: those past
// its budget show a placeholder, made without decoding them. A pick of one
// makes its own thumbnail and applies the photo; its item keeps its place
// and shows the photo's own thumbnail on screen.
TEST_F(PictureWorkTest, LargePhotosPlacedByHandAreAllListedAtTheFirstStart)
{
    // Each photo of its own colour, so that the screen tells their
    // thumbnails apart (and from the grey placeholder).
    auto colourOf = [](int i) { return wxColour(40 * i, 200 - 30 * i, 90 + 20 * i); };
    std::vector<std::string> names;
    for (int i = 1; i <= 6; ++i)
    {
        names.push_back("IMG_000" + std::to_string(i) + ".png");
        const wxColour c = colourOf(i);
        WriteFile(local("/common/backgrounds/uploaded/" + names.back()),
                  pngcraft::SolidPng(4000, 3000, c.Red(), c.Green(), c.Blue()));
    }
    MakeFrame();
    // Each photo's item, by its thumbnail.
    auto items = [&] {
        std::vector<int> found;
        for (const std::string& name : names)
            found.push_back(ItemOf(Common(), "common_backgrounds_uploaded_" + name));
        return found;
    };
    const std::vector<int> listed = items();
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_GE(listed[i], 1) << names[i] << " is not listed";
    const size_t placeholders = Placeholders("/temp", "common_backgrounds_uploaded_IMG_");
    EXPECT_GE(placeholders, size_t(6 - kMaxRoadPixels / (4000 * 3000)));
    EXPECT_LT(placeholders, 6u) << "no photo got its own thumbnail";

    size_t pick = 0;
    while (pick < names.size() &&
           !background::IsPlaceholderThumbnail(kGalleryImageSize, wxString::FromUTF8(
               local("/temp/common_backgrounds_uploaded_" + names[pick]).c_str())))
        ++pick;
    ASSERT_LT(pick, names.size());
    const wxColour own = colourOf(int(pick) + 1);
    EXPECT_EQ(PixelsShown(Common(), own), 0u) << "the photo shows before it was picked";
    const unsigned count = Common()->GetCount();
    Pick(Common(), listed[pick]);
    EXPECT_EQ(frame->m_appHash["common_background_image"].utf8_string(),
              "/common/backgrounds/uploaded/" + names[pick]);
    EXPECT_FALSE(background::IsPlaceholderThumbnail(kGalleryImageSize, wxString::FromUTF8(
        local("/temp/common_backgrounds_uploaded_" + names[pick]).c_str())));
    EXPECT_EQ(Placeholders("/temp", "common_backgrounds_uploaded_IMG_"), placeholders - 1);
    // The gallery shows it in the same place, selected, with its own
    // thumbnail on screen: the whole 64 x 40 of its colour.
    EXPECT_EQ(Common()->GetCount(), count);
    EXPECT_EQ(items(), listed);
    EXPECT_EQ(Common()->GetSelection(), Common()->GetItem(listed[pick]));
    const size_t whole = size_t(kGalleryImageSize.x * kGalleryImageSize.y);
    size_t shown = 0;
    EXPECT_TRUE(PumpUntil([&] { return (shown = PixelsShown(Common(), own)) >= whole; }, 10000))
        << shown << " pixels of the photo's colour shown";
}

// A photo listed with a placeholder that is damaged by the time it is
// picked: the pick says why and takes its item out; the stored value, the
// stylesheet and the unsaved mark stay as they were.
TEST_F(PictureWorkTest, APlaceholderWhosePhotoIsDamagedByThePickSaysWhyAndLeaves)
{
    std::vector<std::string> names;
    for (int i = 1; i <= 6; ++i)
    {
        names.push_back("DSC_000" + std::to_string(i) + ".png");
        WriteFile(local("/common/backgrounds/uploaded/" + names.back()),
                  pngcraft::BlackPng(4000, 3000));
    }
    MakeFrame();
    std::string damaged;
    for (const std::string& name : names)
        if (background::IsPlaceholderThumbnail(
                kGalleryImageSize,
                wxString::FromUTF8(local("/temp/common_backgrounds_uploaded_" + name).c_str())))
            damaged = name;
    ASSERT_FALSE(damaged.empty()) << "no photo was listed with a placeholder";
    const std::string thumbnail = "common_backgrounds_uploaded_" + damaged;
    const int item = ItemOf(Common(), thumbnail);
    ASSERT_GE(item, 1);
    // Its header stands; what follows it is gone.
    const std::string photo = ReadFile(local("/common/backgrounds/uploaded/" + damaged));
    WriteFile(local("/common/backgrounds/uploaded/" + damaged), photo.substr(0, 40));

    frame->SaveAction(wxString::FromUTF8(documents.path() + "/kept.qvt"), "kept.qvt");
    ASSERT_FALSE(frame->m_modified);
    const wxString value = frame->m_appHash["common_background_image"];
    const std::string stylesheet =
        ReadFile(local("/profiles/" + frame->m_appHash["profile_folder"].utf8_string() +
                       "/css_content.css"));
    const wxString title = frame->GetTitle();
    const unsigned count = Common()->GetCount();
    prompter->asked.clear();
    prompter->messages.push_back(wxOK);
    Pick(Common(), item);
    ASSERT_EQ(prompter->asked.size(), 1u);
    EXPECT_TRUE(prompter->asked[0].text.StartsWith("This image cannot be used: The PNG image"))
        << prompter->asked[0].text;
    EXPECT_EQ(ItemOf(Common(), thumbnail), -1);
    EXPECT_EQ(Common()->GetCount(), count - 1);
    EXPECT_EQ(frame->m_appHash["common_background_image"], value);
    EXPECT_EQ(ReadFile(local("/profiles/" + frame->m_appHash["profile_folder"].utf8_string() +
                             "/css_content.css")),
              stylesheet);
    EXPECT_FALSE(frame->m_modified);
    EXPECT_EQ(frame->GetTitle(), title);
}
