#include "updates/DownloadFile.h"

#include <memory>

#include <wx/log.h>
#include <wx/socket.h>
#include <wx/url.h>
#include <wx/wfstream.h>
#include <wx/window.h>

#include "updates/DownloadEvent.h"

wxDownloadFile::wxDownloadFile(wxWindow* parent, wxString url, wxString file, bool notify,
                               long long notifyInterval)
    : wxThread(wxTHREAD_JOINABLE),
      m_parent(parent),
      m_url(url),
      m_file(file),
      m_notify(notify && notifyInterval > 0),
      m_notifyInterval(notifyInterval > 0 ? notifyInterval : 1)
{
    // The socket layer must be ready before a worker thread opens an address,
    // and only the GUI thread may initialise it.
    wxSocketBase::Initialize();
}

wxDownloadFile::~wxDownloadFile() = default;

void wxDownloadFile::OnExit() {}

wxThread::ExitCode wxDownloadFile::Entry()
{
    // Failures are reported by the event alone; log entries of this thread
    // would reach the user as stray message boxes.
    wxLogNull quiet;
    wxDownloadEvent event(wxEVT_DOWNLOAD, static_cast<int>(GetId()));
    event.SetDownLoadURL(m_url);
    event.SetDownLoadedFile(m_file);
    event.SetDownLoadStatus(DOWNLOAD_STARTED);

    auto post = [this, &event](int status) {
        event.SetDownLoadStatus(status);
        if (m_parent)
            m_parent->GetEventHandler()->AddPendingEvent(event);
    };

    // Updates travel over plain HTTP only; other schemes (file:, ftp:) are
    // not the maker's host and are refused.
    if (!m_url.Lower().StartsWith("http://"))
    {
        post(DOWNLOAD_FAILED);
        return nullptr;
    }
    wxURL url(m_url);
    if (url.GetError() != wxURL_NOERR)
    {
        post(DOWNLOAD_FAILED);
        return nullptr;
    }
    url.GetProtocol().SetTimeout(10);
    url.GetProtocol().SetFlags(wxSOCKET_BLOCK); // no event dispatching off the GUI thread
    std::unique_ptr<wxInputStream> in(url.GetInputStream());
    if (!in)
    {
        post(DOWNLOAD_FAILED);
        return nullptr;
    }

    const wxFileOffset announced = in->GetSize();
    if (announced > 0 && announced != wxInvalidOffset &&
        static_cast<unsigned long long>(announced) != static_cast<unsigned long long>(~size_t(0)))
    {
        m_recordedSize = announced;
        event.SetFileSize(m_recordedSize);
    }

    bool completed = false;
    {
        wxFileOutputStream out(m_file);
        long long total = 0;
        char buffer[1024];
        while (!TestDestroy())
        {
            in->Read(buffer, sizeof buffer);
            const size_t got = in->LastRead();
            if (got == 0)
                break;
            out.Write(buffer, got);
            if (out.LastWrite() < got)
                break;
            total += static_cast<long long>(got);
            if (m_notify && total >= m_notifyInterval && total % m_notifyInterval == 0)
            {
                event.SetDownLoadedBytesCount(total);
                post(DOWNLOAD_PROGRESS);
            }
        }
        const wxFileOffset written = out.IsOk() ? out.GetSize() : 0;
        completed = out.IsOk() && written > 0 &&
                    (m_recordedSize == 0 || written == m_recordedSize);
        if (!out.Close())
            completed = false;
    }
    in.reset();
    post(completed ? DOWNLOAD_COMPLETED : DOWNLOAD_FAILED);
    return nullptr;
}
