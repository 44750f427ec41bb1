// The event through which a download worker reports to the window that
// started it: status, address, target file, bytes written and announced size.
#pragma once

#include <wx/event.h>

// A fresh event holds DOWNLOAD_NOT_SET until a status is set. Failure is the only other negative
// value.
enum DownloadStatus
{
    DOWNLOAD_NOT_SET = -2,
    DOWNLOAD_FAILED = -1,
    DOWNLOAD_STARTED = 0,
    DOWNLOAD_COMPLETED = 1,
    DOWNLOAD_PROGRESS = 2,
};

extern const wxEventType wxEVT_DOWNLOAD;

class wxDownloadEvent : public wxNotifyEvent
{
public:
    wxDownloadEvent(wxEventType type = wxEVT_NULL, int id = 0);
    wxDownloadEvent(const wxDownloadEvent& event);
    ~wxDownloadEvent() override;

    // AddPendingEvent queues a clone, so the copy constructor's deep copy is what reaches the GUI
    // thread.
    wxEvent* Clone() const override { return new wxDownloadEvent(*this); }

    int GetDownLoadStatus() { return m_status; }
    void SetDownLoadStatus(int status) { m_status = status; }
    wxString GetDownLoadURL() { return m_url; }
    void SetDownLoadURL(wxString url) { m_url = url; }
    wxString GetDownLoadedFile() { return m_file; }
    void SetDownLoadedFile(wxString file) { m_file = file; }
    long long GetDownLoadedBytesCount() { return m_downloadedBytes; }
    void SetDownLoadedBytesCount(long long count) { m_downloadedBytes = count; }
    long long GetFileSize() { return m_fileSize; }
    void SetFileSize(long long size) { m_fileSize = size; }

private:
    int m_status = DOWNLOAD_NOT_SET;
    wxString m_url;
    wxString m_file;
    long long m_downloadedBytes = 0;
    // Stays 0 when the server announced no positive size.
    long long m_fileSize = 0;

    wxDECLARE_DYNAMIC_CLASS(wxDownloadEvent);
};

typedef void (wxEvtHandler::*wxDownloadEventFunction)(wxDownloadEvent&);
#define wxDownloadEventHandler(func) wxEVENT_HANDLER_CAST(wxDownloadEventFunction, func)
// Catches download events from any window id in an event table.
#define EVT_DOWNLOAD(func) \
    wx__DECLARE_EVT1(wxEVT_DOWNLOAD, wxID_ANY, wxDownloadEventHandler(func))
