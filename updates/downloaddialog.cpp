/*
 * Runs one download under a modal dialog. The start button creates and runs one wxDownloadFile
 * that posts its events back to this dialog. OnThreadUpdate turns those events into gauge moves or
 * into the end of the dialog. m_worker is the only link to the thread: it is cleared before the
 * thread is stopped or reaped, and events that arrive while it is null are ignored. Cancel,
 * closing and destruction stop the worker, failure and completion reap it, and Finish ends the
 * modal loop or records the code.
 */
#include "updates/downloaddialog.h"

#include <wx/button.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/prompts.h"
#include "updates/DownloadFile.h"

wxIMPLEMENT_DYNAMIC_CLASS(DownloadDialog, wxDialog);

wxBEGIN_EVENT_TABLE(DownloadDialog, wxDialog)
    EVT_DOWNLOAD(DownloadDialog::OnThreadUpdate)
wxEND_EVENT_TABLE()

DownloadDialog::DownloadDialog() = default;

DownloadDialog::~DownloadDialog()
{
    // Stops and deletes any running worker, so the thread does not outlive the dialog it reports
    // to.
    StopWorker();
}

bool DownloadDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                            const wxPoint& pos, const wxSize& size, long style)
{
    m_worker = nullptr;
    // Set before wxDialog::Create so it applies from the start; it keeps the dialog's command
    // events from travelling up to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    SetIcon(GetIconResource("dialog"));
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    Bind(wxEVT_CLOSE_WINDOW, &DownloadDialog::OnCloseWindow, this);
    return true;
}

void DownloadDialog::CreateControls()
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->SetMinSize(350, 120);
    SetSizer(sizer);

    sizer->Add(new wxStaticText(this, wxID_STATIC, _("Download")), 0,
               wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(300, -1),
                          wxGA_HORIZONTAL);
    sizer->Add(m_gauge, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    wxButton* start = new wxButton(this, ID_START_DOWNLOAD, _("&Start Download"));
    row->Add(start, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxButton* cancel = new wxButton(this, wxID_ANY, _("&Cancel"));
    cancel->SetDefault();
    row->Add(cancel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    start->Connect(ID_START_DOWNLOAD, wxEVT_BUTTON,
                   wxCommandEventHandler(DownloadDialog::DownloadClick), nullptr, this);
    cancel->Connect(cancel->GetId(), wxEVT_BUTTON,
                    wxCommandEventHandler(DownloadDialog::OnCancelClick), nullptr, this);
}

wxIcon DownloadDialog::GetIconResource(const wxString&)
{
    return wxNullIcon;
}

void DownloadDialog::SetFiles(wxString url, wxString file)
{
    m_url = url;
    m_file = file;
}

void DownloadDialog::DownloadClick(wxCommandEvent& event)
{
    // The event object is normally the start button; FindWindow covers an event that carries none.
    if (wxWindow* button = wxDynamicCast(event.GetEventObject(), wxWindow))
        button->Disable();
    else if (wxWindow* button = FindWindow(ID_START_DOWNLOAD))
        button->Disable();
    if (m_worker)
        return; // one download per dialog

    // The worker posts to this dialog with notification on and an interval of 1000.
    m_worker = new wxDownloadFile(this, m_url, m_file, true, 1000);
    // A thread that cannot be created or run is deleted and m_worker is cleared. The dialog then
    // stays open with the button disabled and no download running.
    if (m_worker->Create() != wxTHREAD_NO_ERROR)
    {
        wxLogError("Can't create the thread!");
        delete m_worker;
        m_worker = nullptr;
        return;
    }
    if (m_worker->Run() != wxTHREAD_NO_ERROR)
    {
        wxLogError("Can't create the thread!");
        delete m_worker;
        m_worker = nullptr;
    }
}

void DownloadDialog::StopWorker()
{
    wxDownloadFile* worker = m_worker;
    m_worker = nullptr; // events still queued from it are dropped from here on
    if (!worker)
        return;
    // The stop request; Delete waits for a joinable thread. The worker looks
    // at the request every kStopPollMs, even while the server is silent, so
    // Cancel holds the GUI thread only that long.
    worker->Delete();
    delete worker;
}

void DownloadDialog::ReapWorker()
{
    wxDownloadFile* worker = m_worker;
    m_worker = nullptr;
    // Wait joins the thread before its object is deleted.
    worker->Wait();
    delete worker;
}

void DownloadDialog::Finish(int code)
{
    // A modal dialog ends its loop; a modeless one only records the code for its caller.
    if (IsModal())
        EndModal(code);
    else
        SetReturnCode(code);
}

void DownloadDialog::OnCancelClick(wxCommandEvent&)
{
    StopWorker();
    Finish(wxID_CANCEL);
}

void DownloadDialog::OnCloseWindow(wxCloseEvent&)
{
    StopWorker();
    Finish(wxID_CANCEL);
}

void DownloadDialog::OnThreadUpdate(wxDownloadEvent& event)
{
    // Events queued before StopWorker or ReapWorker cleared m_worker are dropped here, so a late
    // event cannot reap a worker twice.
    if (!m_worker)
        return;
    switch (event.GetDownLoadStatus())
    {
    case DOWNLOAD_FAILED:
        ReapWorker();
        ShowMessage(_("There was a problem while downloading the file."), nullptr);
        Finish(wxID_CANCEL);
        break;
    case DOWNLOAD_COMPLETED:
        ReapWorker();
        Finish(wxID_OK);
        break;
    case DOWNLOAD_PROGRESS:
        // A size of 0 or an unknown size leaves the gauge as it is. For example, 300 of 1200 bytes
        // gives 300*100/1200 = 25.
        if (event.GetFileSize() > 0)
        {
            long long percent = event.GetDownLoadedBytesCount() * 100 / event.GetFileSize();
            // A server that sends more than it announced must not push the
            // gauge past its range.
            if (percent > 100)
                percent = 100;
            m_gauge->SetValue(static_cast<int>(percent));
        }
        break;
    default:
        break;
    }
}
