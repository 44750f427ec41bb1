// The picture of the preview that the theme package carries.
#include "app/corvale.h"

#include <cstdint>

#include <gtk/gtk.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include "export/exportarchive.h"

namespace
{
// What the web view shows, drawn by the widget into a picture of its own:
// unlike a copy of the window's screen area it holds no dialog or menu that
// stood over the preview, and no area the window has not repainted yet.
wxImage DrawPreview(wxWebView* view)
{
    GtkWidget* widget = static_cast<GtkWidget*>(view->GetNativeBackend());
    if (!widget || !gtk_widget_get_realized(widget))
        return wxImage();
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    if (width <= 0 || height <= 0)
        return wxImage();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return wxImage();
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1); // what a page without a background shows
    cairo_paint(cr);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    wxImage image(width, height, false);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* out = image.GetData();
    for (int y = 0; y < height; ++y)
    {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < width; ++x)
        {
            const uint32_t pixel = row[x]; // 0x00RRGGBB
            *out++ = (pixel >> 16) & 0xFF;
            *out++ = (pixel >> 8) & 0xFF;
            *out++ = pixel & 0xFF;
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

// A capture of one colour throughout: the engine drew no page (its web
// process ended, or the page has not painted yet). A shop page never is.
bool IsBlank(const wxImage& image)
{
    const unsigned char* data = image.GetData();
    const size_t bytes = size_t(image.GetWidth()) * image.GetHeight() * 3;
    for (size_t i = 3; i < bytes; i += 3)
        if (data[i] != data[0] || data[i + 1] != data[1] || data[i + 2] != data[2])
            return false;
    return true;
}
}

void MyFrame::GenerateScreenshot(long width, long height)
{
    const wxString profiles = GetLocalDirUsed() + "/profiles/";
    // No picture of an undefined size, nor of one no screen has.
    if (width <= 0 || height <= 0 || width > themeexport::kMaxScreenshotSide ||
        height > themeexport::kMaxScreenshotSide || !m_webView)
        return;

    const wxSize preview = m_webView->GetClientSize();
    if (preview.x <= 20 || preview.y <= 20)
        return;
    // Never a blank picture in the package: without a page on show the
    // export goes on without one and says so.
    if (!PreviewShowing())
    {
        m_screenshotMissing = true;
        return;
    }
    wxImage capture = DrawPreview(m_webView);
    if (!capture.IsOk() || IsBlank(capture))
    {
        m_screenshotMissing = true;
        return;
    }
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
