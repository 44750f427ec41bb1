// The background-image galleries: which thumbnails of "temp" each lists and
// in what order, the "no image" item first, appends, the item's path read
// back, and what is refused (folders, broken or odd-sized pictures, a
// hostile one in a background folder at start).
#include <filesystem>
#include <string>
#include <vector>

#include <wx/image.h>

#include "app/galleries.h"
#include "app/imagehandlers.h"
#include "tests/support/fixture.h"
#include "tests/support/peakmemory.h"

namespace fs = std::filesystem;

namespace
{
void Picture(const std::string& path, wxSize size = wxSize(64, 40))
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    wxImage image(size);
    image.SetRGB(wxRect(size), 90, 140, 200);
    const bool jpeg = path.size() > 4 && path.substr(path.size() - 4) == ".jpg";
    ASSERT_TRUE(image.SaveFile(path, jpeg ? wxBITMAP_TYPE_JPEG : wxBITMAP_TYPE_PNG)) << path;
}

class GalleryTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // Only the pictures a test prepares: no shipped backgrounds.
        for (const char* kind : {"patterns", "uploaded", "header", "footer", "menu", "breadcrumb"})
        {
            const fs::path folder = local("/common/backgrounds/") + kind;
            if (fs::exists(folder))
                for (const auto& entry : fs::directory_iterator(folder))
                    fs::remove_all(entry.path());
        }
        fs::create_directories(local("/common/backgrounds/shared"));
        Picture(NoImage());
    }

    std::string NoImage() const { return local("/common/backgrounds/shared/no-image-theme-builder.jpg"); }

    wxRibbonGallery* GalleryOf(wxRibbonPanel* panel, int id)
    {
        return panel ? dynamic_cast<wxRibbonGallery*>(panel->FindWindow(id)) : nullptr;
    }

    std::vector<std::string> Urls(wxRibbonGallery* gallery)
    {
        std::vector<std::string> urls;
        for (unsigned i = 0; i < gallery->GetCount(); ++i)
            urls.push_back(frame->GetImageUrl(gallery, gallery->GetItem(i)).ToStdString());
        return urls;
    }
};
} // namespace

TEST_F(GalleryTest, PreparedTempFolderIsSortedIntoTheGalleries)
{
    const std::string temp = local("/temp");
    Picture(temp + "/common_backgrounds_patterns_p1.png");
    Picture(temp + "/common_backgrounds_uploaded_u1.jpg");
    Picture(temp + "/common_backgrounds_patterns_p2.jpg");
    Picture(temp + "/common_backgrounds_header_h1.png");
    Picture(temp + "/common_backgrounds_footer_f1.jpg");
    Picture(temp + "/common_backgrounds_menu_m1.png");
    Picture(temp + "/common_backgrounds_breadcrumb_b1.png");
    Picture(temp + "/Common_Backgrounds_Header_x.png");            // other capitals
    Picture(temp + "/.common_backgrounds_header_hidden.png");      // hidden
    fs::create_directories(temp + "/common_backgrounds_header_dir"); // not a picture
    WriteFile(temp + "/common_backgrounds_header_broken.png", "not a picture at all");
    WriteFile(temp + "/common_backgrounds_footer_empty.jpg", "");
    Picture(temp + "/common_backgrounds_header_big.png", wxSize(100, 100)); // odd size

    MakeFrame();

    // The common gallery keeps the folder's own order: no sorting.
    std::vector<std::string> common = {NoImage()};
    for (const auto& entry : fs::directory_iterator(temp))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("common_backgrounds_patterns_", 0) == 0 || name.rfind("common_backgrounds_uploaded_", 0) == 0)
            common.push_back(temp + "/" + name);
    }
    ASSERT_EQ(common.size(), 4u);

    EXPECT_EQ(Urls(GalleryOf(frame->m_commonImagePanel, ID_GALLERY_COMMON)), common);
    EXPECT_EQ(Urls(GalleryOf(frame->m_headerImagePanel, ID_GALLERY_HEADER)),
              (std::vector<std::string>{NoImage(), temp + "/common_backgrounds_header_h1.png"}));
    EXPECT_EQ(Urls(GalleryOf(frame->m_footerImagePanel, ID_GALLERY_FOOTER)),
              (std::vector<std::string>{NoImage(), temp + "/common_backgrounds_footer_f1.jpg"}));
}

TEST_F(GalleryTest, RebuildAppendAndReadBack)
{
    MakeFrame();
    wxRibbonPanel* panel = frame->m_headerImagePanel;
    wxRibbonGallery* gallery = GalleryOf(panel, ID_GALLERY_HEADER);
    ASSERT_NE(gallery, nullptr);

    // An empty folder: the "no image" item alone, in the same gallery.
    TempDir empty;
    EXPECT_EQ(frame->PopulateImagesPanel(panel, empty.path(), ID_GALLERY_HEADER), gallery);
    EXPECT_EQ(Urls(gallery), std::vector<std::string>{NoImage()});

    // Item 0 reads back as the "no image" picture, name and url alike.
    wxString name;
    EXPECT_EQ(frame->GetImageUrl(gallery, gallery->GetItem(0), &name), NoImage());
    EXPECT_EQ(name, NoImage());
    EXPECT_TRUE(frame->GetImageUrl(gallery, gallery->GetItem(0), nullptr).EndsWith("no-image-theme-builder.jpg"));
    EXPECT_EQ(frame->GetImageUrl(gallery, nullptr, &name), "");

    // Appends go to the end; the same picture twice gives two equal items.
    const std::string thumb = empty.path() + "/common_backgrounds_header_up.png";
    Picture(thumb);
    frame->AddExtraImagePanel(panel, thumb, ID_GALLERY_HEADER);
    frame->AddExtraImagePanel(panel, thumb, ID_GALLERY_HEADER);
    EXPECT_EQ(Urls(gallery), (std::vector<std::string>{NoImage(), thumb, thumb}));

    // Refused: another gallery's identifier, a folder, a broken picture, an
    // odd-sized one, a missing file.
    const size_t before = gallery->GetCount();
    frame->AddExtraImagePanel(panel, thumb, ID_GALLERY_FOOTER);
    frame->AddExtraImagePanel(panel, empty.path(), ID_GALLERY_HEADER);
    WriteFile(empty.path() + "/broken.png", "\x89PNG garbage");
    frame->AddExtraImagePanel(panel, empty.path() + "/broken.png", ID_GALLERY_HEADER);
    Picture(empty.path() + "/odd.png", wxSize(64, 41));
    frame->AddExtraImagePanel(panel, empty.path() + "/odd.png", ID_GALLERY_HEADER);
    frame->AddExtraImagePanel(panel, empty.path() + "/missing.png", ID_GALLERY_HEADER);
    frame->AddExtraImagePanel(nullptr, thumb, ID_GALLERY_HEADER);
    EXPECT_EQ(gallery->GetCount(), before);
    EXPECT_EQ(frame->AddImageToGallery(gallery, empty.path() + "/odd.png"), nullptr);

    // A folder that cannot be opened leaves the gallery empty.
    EXPECT_EQ(frame->PopulateImagesPanel(panel, empty.path() + "/nowhere", ID_GALLERY_HEADER), gallery);
    EXPECT_EQ(gallery->GetCount(), 0u);
    frame->m_ribbon->Realize();
}

// Without its picture the "no image" item still comes first, so picking it
// still removes the page's image.
TEST_F(GalleryTest, NoImageItemStaysWhenItsPictureIsMissing)
{
    fs::remove(NoImage());
    Picture(local("/temp/common_backgrounds_footer_f1.png"));
    MakeFrame();
    wxRibbonGallery* gallery = GalleryOf(frame->m_footerImagePanel, ID_GALLERY_FOOTER);
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(Urls(gallery),
              (std::vector<std::string>{NoImage(), local("/temp/common_backgrounds_footer_f1.png")}));
}

// A "no image" picture of another size is brought to the thumbnails' size,
// so the thumbnails after it still fit the gallery.
TEST_F(GalleryTest, NoImagePictureOfAnotherSize)
{
    Picture(NoImage(), wxSize(120, 75));
    Picture(local("/temp/common_backgrounds_header_h1.png"));
    MakeFrame();
    wxRibbonGallery* gallery = GalleryOf(frame->m_headerImagePanel, ID_GALLERY_HEADER);
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(Urls(gallery),
              (std::vector<std::string>{NoImage(), local("/temp/common_backgrounds_header_h1.png")}));
}

// A PNG of 41 bytes whose chunk declares 2^31 - 1 bytes and stops, in a
// background folder: the start's thumbnail pass walked the missing bytes
// for seconds (and gigabytes) at every start. It gets no thumbnail and
// costs nothing; the folder's other pictures keep theirs.
TEST_F(GalleryTest, APngWhoseChunkRunsPastItsEndGetsNoThumbnailAtStart)
{
    WriteFile(local("/common/backgrounds/uploaded/chunk.png"),
              ReadFile(CORVALE_FUZZ_CORPUS "/image/repro_png_chunk_past_end.png"));
    Picture(local("/common/backgrounds/uploaded/good.png"));
    MakeFrame();
    const std::string good = local("/temp/common_backgrounds_uploaded_good.png");
    EXPECT_FALSE(FileExists(local("/temp/common_backgrounds_uploaded_chunk.png")));
    EXPECT_TRUE(FileExists(good));
    EXPECT_EQ(Urls(GalleryOf(frame->m_commonImagePanel, ID_GALLERY_COMMON)),
              (std::vector<std::string>{NoImage(), good}));

    // The start's thumbnail pass over that folder, once more: the broken
    // picture never reaches the decoder, and the good one has its
    // thumbnail already. Walking the missing bytes took gigabytes.
    const DecodeCount before = DecodedSoFar();
    const long grownMb = peakmemory::GrowthMb([&] { frame->GetBackgroundFiles("uploaded"); });
    EXPECT_EQ(DecodedSoFar().pictures, before.pictures);
    EXPECT_LT(grownMb, 100);
    EXPECT_FALSE(FileExists(local("/temp/common_backgrounds_uploaded_chunk.png")));
}
