// The download worker: fetches one address into one file on its own thread
// and reports progress, completion and failure to its parent window by
// events. It touches nothing else of the program.
#pragma once

#include <wx/string.h>
#include <wx/thread.h>

class wxWindow;

class wxDownloadFile : public wxThread
{
public:
    wxDownloadFile(wxWindow* parent, wxString url, wxString file, bool notify,
                   long long notifyInterval);
    ~wxDownloadFile() override;

    ExitCode Entry() override;
    void OnExit() override;

private:
    wxWindow* m_parent;
    wxString m_url;
    wxString m_file;
    long long m_recordedSize = 0;
    bool m_notify;
    long long m_notifyInterval;
};
