// An HTML window whose pictures go through the capped picture reader
// (app/imagehandlers.h) and never straight to the toolkit's decoders: an
// <img> (or a page's background) naming a local file is read and checked
// there, and the window is handed that picture again as a PNG held
// in memory; a picture that is refused, or that names anything but a local
// file, is not opened at all and the rest of the page shows as before.
#pragma once

#include <vector>

#include <wx/html/htmlwin.h>

#include "app/imagehandlers.h"

// Most pixels the pictures shown in one such window may hold together, each
// <img> counted (the toolkit decodes and keeps every one): a page naming a
// large picture again and again shows it only as often as this allows.
constexpr long long kMaxHtmlPicturePixels = kMaxImagePixels;

class CappedHtmlWindow : public wxHtmlWindow
{
public:
    CappedHtmlWindow(wxWindow* parent, wxWindowID id = wxID_ANY,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxHW_DEFAULT_STYLE, const wxString& name = "htmlWindow");
    ~CappedHtmlWindow() override;

protected:
    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url,
                                     wxString* redirect) const override;

private:
    // The memory files this window made; removed with the window.
    mutable std::vector<wxString> m_memoryFiles;
    mutable long long m_pixelsShown = 0;
};
