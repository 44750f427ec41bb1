#include "app/cappedhtml.h"

#include <string>
#include <vector>

#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "app/imagehandlers.h"
#include "document/boundedfile.h"

namespace
{
const char* const kMemoryProtocol = "memory:";
// Every memory file of these windows is named under this folder.
const char* const kMemoryFolder = "corvale-capped-html/";

void EnsureMemoryFileSystem()
{
    static bool added = false;
    if (added)
        return;
    wxFileSystem::AddHandler(new wxMemoryFSHandler);
    added = true;
}

// The local file an address names as the toolkit's own file handler would
// read it, or false when it names anything else (another protocol, a part
// of an archive, an anchor).
bool LocalFileOf(const wxString& url, wxString* path)
{
    if (url.empty() || url.find('#') != wxString::npos)
        return false;
    const size_t colon = url.find(':');
    if (colon != wxString::npos && url.find('/') > colon)
    {
        if (url.Left(colon).Lower() != "file")
            return false;
    }
    *path = wxFileSystem::URLToFileName(url).GetFullPath();
    return !path->empty();
}
} // namespace

CappedHtmlWindow::CappedHtmlWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size, long style, const wxString& name)
    : wxHtmlWindow(parent, id, pos, size, style, name)
{
}

CappedHtmlWindow::~CappedHtmlWindow()
{
    for (const wxString& name : m_memoryFiles)
        wxMemoryFSHandler::RemoveFile(name);
}

wxHtmlOpeningStatus CappedHtmlWindow::OnOpeningURL(wxHtmlURLType type, const wxString& url,
                                                   wxString* redirect) const
{
    if (type != wxHTML_URL_IMAGE)
        return wxHtmlWindow::OnOpeningURL(type, url, redirect);

    // The second call, on the address this window redirected to.
    const wxString ours = wxString(kMemoryProtocol) + kMemoryFolder;
    if (url.StartsWith(ours))
    {
        for (const wxString& name : m_memoryFiles)
            if (url == kMemoryProtocol + name)
                return wxHTML_OPEN;
        return wxHTML_BLOCK;
    }

    wxString path;
    std::string bytes;
    if (!LocalFileOf(url, &path) ||
        ReadBoundedFile(path, kMaxImageFileBytes, &bytes) != BoundedRead::Ok)
        return wxHTML_BLOCK;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The declared size is judged against what is left before decoding (a
    // GIF's picture, which its header does not give, only after).
    ImageFormat format;
    long width = 0, height = 0;
    if (!ReadImageHeader(data, bytes.size(), &format, &width, &height) ||
        static_cast<long long>(width) * height > kMaxHtmlPicturePixels - m_pixelsShown)
        return wxHTML_BLOCK;
    wxImage image;
    if (!DecodeImageBytes(data, bytes.size(), &image))
        return wxHTML_BLOCK;
    const long long pixels = static_cast<long long>(image.GetWidth()) * image.GetHeight();
    if (pixels > kMaxHtmlPicturePixels - m_pixelsShown)
        return wxHTML_BLOCK;
    m_pixelsShown += pixels;

    // What the toolkit decodes is then this PNG, made here from pixels
    // that passed the caps (quickly: it lives only as long as the window).
    wxMemoryOutputStream out;
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, 1);
    {
        wxLogNull quiet;
        if (!image.SaveFile(out, wxBITMAP_TYPE_PNG))
            return wxHTML_BLOCK;
    }
    static unsigned long counter = 0;
    const wxString name = wxString::Format("%s%lu.png", kMemoryFolder, ++counter);
    EnsureMemoryFileSystem();
    std::vector<char> png(out.GetLength());
    out.CopyTo(png.data(), png.size());
    wxMemoryFSHandler::AddFileWithMimeType(name, png.data(), png.size(), "image/png");
    m_memoryFiles.push_back(name);
    *redirect = kMemoryProtocol + name;
    return wxHTML_REDIRECT;
}
