#include "app/cappedhtml.h"

#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "app/imagehandlers.h"
#include "document/boundedfile.h"
#include "platform/platform.h"
#include "updates/feed.h"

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

// The path with every link followed, or empty when it names nothing.
std::string RealPath(const std::string& path)
{
    std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
    return real ? std::string(real.get()) : std::string();
}

// Whether path lies in folder, compared by components: "/a/lo" is not in "/a/l".
bool InFolder(const std::string& path, const std::string& folder)
{
    if (folder.empty() || path.size() <= folder.size() ||
        path.compare(0, folder.size(), folder) != 0)
        return false;
    return folder.back() == '/' || path[folder.size()] == '/';
}
} // namespace

bool ReadPictureFileWithin(const wxString& root, const wxString& path, std::string* bytes,
                           size_t maxBytes)
{
    // Links are followed first, so a link inside the folder cannot lead a
    // read to a device or a /proc entry outside it.
    const std::string folder = RealPath(std::string(root.fn_str()));
    const std::string real = RealPath(std::string(path.fn_str()));
    if (folder.empty() || real.empty() || !InFolder(real, folder))
        return false;
    // Opened without following a link put in its place since, and read only
    // as the regular file it is.
    return ReadBoundedFile(wxString(real.c_str(), *wxConvFileName), maxBytes, bytes, false) ==
           BoundedRead::Ok;
}

CappedHtmlWindow::CappedHtmlWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size, long style, const wxString& name)
    : wxHtmlWindow(parent, id, pos, size, style, name),
      m_pictureFolder(platform::LocalDirectory())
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
    // These windows are handed their page as text and never load another.
    if (type != wxHTML_URL_IMAGE)
        return wxHTML_BLOCK;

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
        !ReadPictureFileWithin(m_pictureFolder, path, &bytes, kMaxImageFileBytes))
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

void CappedHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo& link)
{
    // The page may come from the feed: a link never loads anything into this
    // window (a local file, a device, the network, on the GUI thread), and
    // only a web address goes on, to the user's own browser.
    const wxString href = link.GetHref();
    if (IsWebAddress(href))
        platform::OpenWithDesktop(href);
}
