// Building and extending the background-image galleries.
#include "app/galleries.h"
#include "app/imagehandlers.h"

#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/ribbon/gallery.h>

#include "app/corvale.h"
#include "styling/background/backgroundrules.h"

namespace
{
wxRibbonGallery* FindGallery(wxWindow* panel, int galleryId)
{
    if (!panel)
        return nullptr;
    return wxDynamicCast(panel->FindWindow(galleryId), wxRibbonGallery);
}

wxRibbonGalleryItem* AppendPicture(wxRibbonGallery* gallery, const wxBitmap& bitmap,
                                   const wxString& path)
{
    wxRibbonGalleryItem* item = gallery->Append(bitmap, wxID_ANY);
    gallery->SetItemClientObject(item, new BackgroundClientData(path, path));
    return item;
}

// The picture at path as the gallery can show it, or an invalid image. The
// toolkit's gallery asserts on an image that did not load and on one of
// another size than its first, so anything else is refused: folders,
// unreadable files, thumbnails of odd size.
wxImage LoadGalleryPicture(const wxString& path, bool scaleToFit)
{
    if (!wxFileName::FileExists(path))
        return wxImage();
    // A broken picture is skipped, not reported; one of another size is
    // refused by its header, before it costs a decode.
    wxImage image;
    if (!scaleToFit)
        return ReadOutsideImageOfSize(path, kGalleryImageSize, &image) ? image : wxImage();
    if (!ReadOutsideImage(path, &image))
        return wxImage();
    if (image.GetSize() != kGalleryImageSize)
        image.Rescale(kGalleryImageSize.x, kGalleryImageSize.y, wxIMAGE_QUALITY_HIGH);
    return image;
}
} // namespace

bool GalleryListsPath(int galleryId, const wxString& path)
{
    wxString kind;
    background::ParseThumbnailName(path, &kind, nullptr);
    switch (galleryId)
    {
    case ID_GALLERY_COMMON:
        return kind == "uploaded" || kind == "patterns";
    case ID_GALLERY_HEADER:
        return kind == "header";
    case ID_GALLERY_FOOTER:
        return kind == "footer";
    default:
        return false;
    }
}

void MyFrame::AppendNoImage(wxRibbonGallery* gallery)
{
    // The "no image" item always comes first: picking it removes the
    // page's image. Should its picture be missing, a plain one stands in.
    const wxString noImage = GetLocalDirUsed() + kNoImagePicture;
    if (!AddImageToGallery(gallery, noImage))
    {
        wxImage plain(kGalleryImageSize.x, kGalleryImageSize.y);
        plain.SetRGB(wxRect(kGalleryImageSize), 240, 240, 240);
        AppendPicture(gallery, wxBitmap(plain), noImage);
    }
}

wxRibbonGallery* MyFrame::PopulateImagesPanel(wxWindow* panel, wxString folder, int galleryId)
{
    wxRibbonGallery* gallery = FindGallery(panel, galleryId);
    if (gallery)
        gallery->Clear();
    else
        gallery = new wxRibbonGallery(panel, galleryId, wxDefaultPosition, wxDefaultSize, 0);

    wxDir dir;
    {
        wxLogNull quiet;
        if (!wxDir::Exists(folder) || !dir.Open(folder))
            return gallery;
    }

    AppendNoImage(gallery);

    wxString name;
    bool more = dir.GetFirst(&name, "*", wxDIR_FILES | wxDIR_DIRS);
    while (more)
    {
        const wxString path = folder + "/" + name;
        // A thumbnail whose image name a pick would refuse is not offered.
        if (GalleryListsPath(galleryId, path) && background::ThumbnailImageValue(path, nullptr))
            AddImageToGallery(gallery, path);
        more = dir.GetNext(&name);
    }
    return gallery;
}

wxRibbonGalleryItem* MyFrame::AddImageToGallery(wxRibbonGallery* gallery, wxString path)
{
    if (!gallery)
        return nullptr;

    // The first picture fixes the gallery's size; it is brought to the
    // thumbnail size so that the thumbnails after it fit.
    const wxImage image = LoadGalleryPicture(path, gallery->GetCount() == 0);
    if (!image.IsOk())
    {
        AddText("Gallery: skipped " + path);
        return nullptr;
    }
    return AppendPicture(gallery, wxBitmap(image), path);
}

void MyFrame::ReloadGalleryPictures(wxRibbonGallery* gallery)
{
    if (!gallery || gallery->GetCount() == 0)
        return;
    // The toolkit cannot change an item's picture: the items are made again
    // in their order, each from its file as it is now; an item whose file
    // is gone is left out. The selected item stays selected and in view.
    std::vector<wxString> paths;
    wxString selected;
    for (unsigned int i = 1; i < gallery->GetCount(); ++i)
    {
        paths.push_back(GetImageUrl(gallery, gallery->GetItem(i)));
        if (gallery->GetItem(i) == gallery->GetSelection())
            selected = paths.back();
    }
    gallery->Clear();
    AppendNoImage(gallery);
    wxRibbonGalleryItem* keep = gallery->GetItem(0);
    for (const wxString& path : paths)
        if (wxRibbonGalleryItem* item = AddImageToGallery(gallery, path); item && path == selected)
            keep = item;
    gallery->SetSelection(keep);
    gallery->Realize();
    gallery->EnsureVisible(keep);
    gallery->Refresh();
}

void MyFrame::AddExtraImagePanel(wxWindow* panel, wxString path, int galleryId)
{
    if (wxRibbonGallery* gallery = FindGallery(panel, galleryId))
        AddImageToGallery(gallery, path);
}

void MyFrame::ShowAppendedGalleryItem(wxWindow* panel, int galleryId)
{
    wxRibbonGallery* gallery = FindGallery(panel, galleryId);
    if (!gallery || gallery->GetCount() == 0)
        return;
    wxRibbonGalleryItem* item = gallery->GetItem(gallery->GetCount() - 1);
    // The toolkit places an appended item only when the gallery is laid
    // out again: until then it is neither drawn nor reached by scrolling,
    // and selecting it shows nothing.
    gallery->Realize();
    gallery->EnsureVisible(item);
    gallery->Refresh();
}

wxString MyFrame::GetImageUrl(wxRibbonGallery* gallery, wxRibbonGalleryItem* item, wxString* name)
{
    if (!gallery || !item)
        return wxString();
    const auto* data = dynamic_cast<const BackgroundClientData*>(gallery->GetItemClientObject(item));
    if (!data)
        return wxString();
    if (name)
        *name = data->GetName();
    return data->GetUrl();
}
