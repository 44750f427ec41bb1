// Shows the one notification the feed's selection chose: its title, its HTML
// message, the buttons its type and addresses call for, "&Close" and
// "&Mark As Read". wxID_OK means: install the update now.
#pragma once

#include <wx/dialog.h>

enum
{
    ID_MESSAGE_HTML = 19002,
    ID_INSTALL_BUTTON = 19003,
    ID_ONLINE_BUTTON = 19023,
};

class NotificationDialog : public wxDialog
{
public:
    NotificationDialog();
    ~NotificationDialog() override;

    // The properties build the controls, so they are set before Create.
    // SetTitle/GetTitle are the notification's title, not the caption.
    void SetTitle(wxString title) { m_title = title; }
    void SetVersion(wxString version) { m_version = version; }
    void SetDownloadUrl(wxString url) { m_downloadUrl = url; }
    void SetPreviousAccepted(wxString text) { m_previousAccepted = text; }
    void SetMessage(wxString message) { m_message = message; }
    void SetDemoUrl(wxString url) { m_demoUrl = url; }
    void SetOnlineUrl(wxString url) { m_onlineUrl = url; }
    void SetType(wxString type) { m_type = type; }
    wxString GetTitle() { return m_title; }
    wxString GetDownloadUrl() { return m_downloadUrl; }
    wxString GetMessage() { return m_message; }
    wxString GetDemoUrl() { return m_demoUrl; }
    wxString GetOnlineUrl() { return m_onlineUrl; }
    wxString GetType() { return m_type; }

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    void CreateControls();

    void OnInstallClick(wxCommandEvent& event);
    void OnDetailsURLClick(wxCommandEvent& event);
    void OnURLClick(wxCommandEvent& event);
    void OnMarkAsRead(wxCommandEvent& event);

private:
    void Finish(int code);
    // Hands a web page to the desktop; anything else is not opened.
    static void OpenPage(const wxString& url);

    wxString m_title;
    wxString m_version;
    wxString m_downloadUrl;
    wxString m_onlineUrl;
    wxString m_previousAccepted;
    wxString m_message;
    wxString m_demoUrl;
    wxString m_type;

    wxDECLARE_DYNAMIC_CLASS(NotificationDialog);
};
