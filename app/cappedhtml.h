// An HTML window whose pictures go through the capped picture reader
// (app/imagehandlers.h) and never straight to the toolkit's decoders: an
// <img> (or a page's background) naming a regular file inside the local
// directory is read and checked there, and the window is handed that
// picture again as a PNG held in memory; a picture that is refused, or
// that names anything else (another protocol, a device, a pipe, a /proc
// entry, a file outside the local directory), is not opened at all and
// the rest of the page shows as before. Such a window never loads another
// page: a click on a link hands a web address to the user's browser and
// does nothing for any other.
#pragma once

#include <string>
#include <vector>

#include <wx/html/htmlwin.h>

#include "app/imagehandlers.h"

// Most pixels the pictures shown in one such window may hold together, each
// <img> counted (the toolkit decodes and keeps every one): a page naming a
// large picture again and again shows it only as often as this allows.
constexpr long long kMaxHtmlPicturePixels = kMaxImagePixels;

// Reads the file at path into *bytes when, links followed, it is a regular
// file inside root of at most maxBytes bytes; never follows the path to a
// device, pipe or socket and never waits on one.
bool ReadPictureFileWithin(const wxString& root, const wxString& path, std::string* bytes,
                           size_t maxBytes);

class CappedHtmlWindow : public wxHtmlWindow
{
public:
    CappedHtmlWindow(wxWindow* parent, wxWindowID id = wxID_ANY,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxHW_DEFAULT_STYLE, const wxString& name = "htmlWindow");
    ~CappedHtmlWindow() override;

    void OnLinkClicked(const wxHtmlLinkInfo& link) override;

protected:
    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url,
                                     wxString* redirect) const override;

private:
    // Pictures are read only from inside this folder: the local directory.
    const wxString m_pictureFolder;
    // The memory files this window made; removed with the window.
    mutable std::vector<wxString> m_memoryFiles;
    mutable long long m_pixelsShown = 0;
};
