// The picture of the preview that the theme package carries.
#include "app/corvale.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include "export/exportarchive.h"

void MyFrame::GenerateScreenshot(long width, long height)
{
    const wxString profiles = GetLocalDirUsed() + "/profiles/";
    if (width <= 0 || height <= 0 || !m_webView)
        return; // no picture of an undefined size

    wxClientDC client(this);
    const wxSize area = client.GetSize();
    const wxPoint origin = m_webView->GetPosition();
    const wxSize preview = m_webView->GetClientSize();
    if (area.x <= 0 || area.y <= 0 || preview.x <= 20 || preview.y <= 20)
        return;

    wxBitmap bitmap(area.x, area.y, -1);
    {
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, area.x, area.y, &client, origin.x, origin.y, wxCOPY, false);
    }
    wxImage capture = bitmap.ConvertToImage();
    if (capture.HasAlpha())
        capture.ClearAlpha();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const int cropWidth = std::min(preview.x - 20, capture.GetWidth());
    const int cropHeight = std::min(preview.y - 20, capture.GetHeight());
    capture = capture.GetSubImage(wxRect(0, 0, cropWidth, cropHeight));
    const wxString temp = profiles + "temp_screenshot.png";
    if (!capture.SaveFile(temp, wxBITMAP_TYPE_PNG))
        return;

    wxImage saved;
    if (!saved.LoadFile(temp, wxBITMAP_TYPE_PNG))
        return;
    const wxImage picture = themeexport::FitScreenshot(saved, width, height);
    if (picture.IsOk())
        picture.SaveFile(profiles + "screenshot.png", wxBITMAP_TYPE_PNG);
}
