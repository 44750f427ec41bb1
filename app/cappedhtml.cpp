#include "app/cappedhtml.h"

#include <vector>

#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "app/imagehandlers.h"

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
    wxImage image;
    if (!LocalFileOf(url, &path) || !ReadOutsideImage(path, &image))
        return wxHTML_BLOCK;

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
    std::vector<char> bytes(out.GetLength());
    out.CopyTo(bytes.data(), bytes.size());
    wxMemoryFSHandler::AddFileWithMimeType(name, bytes.data(), bytes.size(), "image/png");
    m_memoryFiles.push_back(name);
    *redirect = kMemoryProtocol + name;
    return wxHTML_REDIRECT;
}
