#include "updates/DownloadEvent.h"

const wxEventType wxEVT_DOWNLOAD = wxNewEventType();

wxIMPLEMENT_DYNAMIC_CLASS(wxDownloadEvent, wxNotifyEvent);

wxDownloadEvent::wxDownloadEvent(wxEventType type, int id) : wxNotifyEvent(type, id) {}

// The texts are copied deeply: the copy crosses from the worker thread to
// the GUI thread and must share no buffer with the original.
wxDownloadEvent::wxDownloadEvent(const wxDownloadEvent& event)
    : wxNotifyEvent(event),
      m_status(event.m_status),
      m_url(event.m_url.wc_str()),
      m_file(event.m_file.wc_str()),
      m_downloadedBytes(event.m_downloadedBytes),
      m_fileSize(event.m_fileSize)
{
}

wxDownloadEvent::~wxDownloadEvent() = default;
