// The background-image galleries of the pages Common Pages, Header and
// Footer: each item keeps the path of the picture it shows.
#pragma once

#include <wx/clntdata.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

// Client data of a gallery item: name and url both hold the path of the
// item's picture (the "no image" picture or a gallery thumbnail).
class BackgroundClientData : public wxClientData
{
public:
    BackgroundClientData(const wxString& name, const wxString& url) : m_name(name), m_url(url) {}
    ~BackgroundClientData() override = default;

    const wxString& GetName() const { return m_name; }
    const wxString& GetUrl() const { return m_url; }

private:
    wxString m_name;
    wxString m_url;
};

// Size of every gallery picture: the thumbnails are made at this size, and
// the toolkit's gallery needs all its pictures alike.
const wxSize kGalleryImageSize(64, 40);

// The "no image" picture, below the local directory.
const char* const kNoImagePicture = "/common/backgrounds/shared/no-image-theme-builder.jpg";

// Whether a path found in "temp" belongs in the gallery galleryId: a
// thumbnail's file name of one of the background kinds of its page
// (case-sensitive). The folders of the path do not count.
bool GalleryListsPath(int galleryId, const wxString& path);
