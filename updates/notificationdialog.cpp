/*
 * Builds a dialog from properties that must be set before Create, and reports back through its
 * return code what the caller should do. CreateControls lays out the title, the feed's HTML
 * message, buttons picked by the notification's type and addresses, and a Close / Mark As Read
 * row. Each handler may open a page or store the title, then ends through Finish. Only the install
 * button yields wxID_OK; every other button yields wxID_CANCEL.
 */
#include "updates/notificationdialog.h"

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/cappedhtml.h"
#include "document/preferences.h"
#include "platform/platform.h"
#include "updates/feed.h"

wxIMPLEMENT_DYNAMIC_CLASS(NotificationDialog, wxDialog);

NotificationDialog::NotificationDialog() = default;
NotificationDialog::~NotificationDialog() = default;

bool NotificationDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                                const wxPoint& pos, const wxSize& size, long style)
{
    // An extra style, so it is set before the window is created; it keeps the dialog's command
    // events from travelling up to the parent frame.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    SetIcon(wxNullIcon);
    // Grows the dialog to at least what its controls need and makes that its minimum size.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void NotificationDialog::CreateControls()
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    sizer->Add(new wxStaticText(this, wxID_STATIC, m_title), 0,
               wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // The message comes from the feed: its pictures go through the capped
    // reader, and one that is refused is left out.
    wxHtmlWindow* html = new CappedHtmlWindow(this, ID_MESSAGE_HTML, wxDefaultPosition,
                                              wxSize(400, 130),
                                              wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER);
    {
        wxLogNull quiet; // a message with a broken image is still shown
        html->SetPage(m_message);
    }
    sizer->Add(html, 1, wxGROW | wxALL, 5);

    auto addButton = [this, sizer](const wxString& label, int id,
                                   void (NotificationDialog::*handler)(wxCommandEvent&)) {
        wxButton* button = new wxButton(this, id, label);
        sizer->Add(button, 0, wxGROW | wxALL, 5);
        // Bound on the button itself, not on the dialog: two buttons can share ID_ONLINE_BUTTON
        // (an "upgrade" with both an online and a demo address) and still reach their own
        // handlers.
        button->Bind(wxEVT_BUTTON, handler, this);
    };

    // The types are compared exactly, so at most one install button appears, and only with a
    // download address.
    if (!m_downloadUrl.empty() && m_type == "upgrade")
        addButton(_("Install now the new version"), ID_INSTALL_BUTTON,
                  &NotificationDialog::OnInstallClick);
    if (!m_downloadUrl.empty() && m_type == "extract")
        addButton(_("Install now"), ID_INSTALL_BUTTON, &NotificationDialog::OnInstallClick);
    if (!m_onlineUrl.empty())
        addButton(_("Check more details online"), ID_ONLINE_BUTTON,
                  &NotificationDialog::OnDetailsURLClick);
    // For an "upgrade", the demo address is offered as the manual install, but the click only
    // opens that page.
    if (!m_demoUrl.empty() && m_type == "message")
        addButton(_("Check a demo online"), ID_ONLINE_BUTTON, &NotificationDialog::OnURLClick);
    else if (!m_demoUrl.empty() && m_type == "upgrade")
        addButton(_("Install manually the new version"), ID_ONLINE_BUTTON,
                  &NotificationDialog::OnURLClick);

    sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    // wxID_CANCEL also lets Escape close the dialog with that code.
    wxButton* close = new wxButton(this, wxID_CANCEL, _("&Close"));
    close->SetDefault();
    row->Add(close, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxButton* read = new wxButton(this, wxID_ANY, _("&Mark As Read"));
    row->Add(read, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    read->Bind(wxEVT_BUTTON, &NotificationDialog::OnMarkAsRead, this);
}

void NotificationDialog::Finish(int code)
{
    // EndModal belongs to a modal run only; otherwise the code is just stored for the caller to
    // read.
    if (IsModal())
        EndModal(code);
    else
        SetReturnCode(code);
}

void NotificationDialog::OpenPage(const wxString& url)
{
    // Addresses come from the feed; anything that is not a web address is silently ignored.
    if (IsWebAddress(url))
        platform::OpenWithDesktop(url);
}

void NotificationDialog::OnInstallClick(wxCommandEvent&)
{
    Finish(wxID_OK);
}

void NotificationDialog::OnDetailsURLClick(wxCommandEvent&)
{
    OpenPage(m_onlineUrl);
    Finish(wxID_CANCEL);
}

void NotificationDialog::OnURLClick(wxCommandEvent&)
{
    OpenPage(m_demoUrl);
    Finish(wxID_CANCEL);
}

void NotificationDialog::OnMarkAsRead(wxCommandEvent&)
{
    // The stored title is what GetNotifications later passes to the selection as already read.
    WriteNotificationPreference(m_title);
    Finish(wxID_CANCEL);
}
