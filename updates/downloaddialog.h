// The small modal dialog under which an update file is downloaded: a label,
// a progress gauge, "&Start Download" and "&Cancel". It runs one worker and
// follows its events; it ends with wxID_OK only when the file is complete.
#pragma once

#include <wx/dialog.h>
#include <wx/gauge.h>

#include "updates/DownloadEvent.h"

class wxDownloadFile;

enum
{
    ID_START_DOWNLOAD = 16002,
};

class DownloadDialog : public wxDialog
{
public:
    DownloadDialog();
    ~DownloadDialog() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    void CreateControls();
    static wxIcon GetIconResource(const wxString& name);

    void SetFiles(wxString url, wxString file);

    void DownloadClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);
    void OnThreadUpdate(wxDownloadEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    wxGauge* GetGauge() const { return m_gauge; }

private:
    // Forgets the current worker, asks it to stop, waits for it, deletes it.
    void StopWorker();
    // Forgets the worker that has posted its final event and reaps it.
    void ReapWorker();
    void Finish(int code);

    wxString m_url;
    wxString m_file;
    wxGauge* m_gauge = nullptr;
    wxDownloadFile* m_worker = nullptr;

    wxDECLARE_DYNAMIC_CLASS(DownloadDialog);
    wxDECLARE_EVENT_TABLE();
};
