// The export settings dialog: the author, code and version of the theme
// package, pre-filled with the profile's export defaults.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

// The constructor takes author, code and version on top of what Create takes; Create itself takes
// only the heading, so the field values arrive through the constructor or the setters.
class VornDialogConfiguration : public wxDialog
{
    wxDECLARE_DYNAMIC_CLASS(VornDialogConfiguration);
    wxDECLARE_EVENT_TABLE();

public:
    enum
    {
        // Window ids of the version, author and code text fields.
        ID_EXPORTVERSION = 10001,
        ID_EXPORTAUTHOR = 10002,
        ID_EXPORTCODE = 10003,
    };

    // Default constructor for wx's two-step creation; Create must follow before the window exists.
    VornDialogConfiguration();
    // By default a resizable window of 400 by 300, with a close box and tab traversal between the
    // fields.
    VornDialogConfiguration(wxWindow* parent, wxWindowID id, const wxString& caption,
                            const wxString& heading, const wxString& author,
                            const wxString& code, const wxString& version,
                            const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxSize(400, 300),
                            long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX |
                                         wxRESIZE_BORDER | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                const wxString& heading, const wxPoint& pos, const wxSize& size, long style);
    void Init();
    void CreateControls();

    wxString GetAuthor() const { return m_author; }
    wxString GetCode() const { return m_code; }
    wxString GetVersion() const { return m_version; }
    // The heading shown at the top, not the window caption.
    wxString GetTitle() const override { return m_title; }
    void SetAuthor(wxString value) { m_author = value; }
    void SetCode(wxString value) { m_code = value; }
    void SetVersion(wxString value) { m_version = value; }
    // Stores the heading only; the window caption given to Create stays as it is.
    void SetTitle(wxString value) { m_title = value; }

    void OnExportauthorTextUpdated(wxCommandEvent& event);
    void OnExportcodeTextUpdated(wxCommandEvent& event);
    void OnExportversionTextUpdated(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);

    // Characters the code and version fields accept as typed.
    static const char* const codeCharacters;
    static const char* const versionCharacters;

    // These are public as well as behind the getters and setters, so callers may read or replace
    // the values directly.
    wxString m_author;
    wxString m_code;
    wxString m_version;
    wxString m_title;
};
