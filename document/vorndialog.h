// The welcome dialog of the start-up dialogue: the profiles (and their
// versions) a new theme can start from, the theme documents to open, and the
// interface language of the next start.
#pragma once

#include <wx/dialog.h>
#include <wx/arrstr.h>
#include <wx/panel.h>

class TopDialog : public wxDialog
{
    wxDECLARE_DYNAMIC_CLASS(TopDialog);
    wxDECLARE_EVENT_TABLE();

public:
    // The dialog's own identifiers.
    enum
    {
        ID_HISTORY_CHOICE = 10038,
        ID_WELCOME_HTML = 16002,
        ID_LANGUAGE_CHOICE = 16003,
    };

    // The language choice's rows: labels (never translated) and the numbers
    // stored as "Language" in the user preferences.
    static const char* const langNames[4];
    static const int languageIds[4];

    TopDialog();
    ~TopDialog() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void CreateControls();
    wxPanel* CreateButtonPage(wxWindow* parent);
    wxPanel* CreateLanguagePage(wxWindow* parent);

    void SetLocalDirUsed(wxString dir) { m_localDirUsed = dir; }
    wxString GetLocalDirUsed();

    bool GetFile() const { return m_file; }
    wxString GetTestVar() const { return m_testVar; }
    wxString GetDemoDirVar() const { return m_demoDirVar; }
    wxString GetExportDirVar() const { return m_exportDirVar; }
    wxString GetExportProfileVar() const { return m_exportProfileVar; }
    wxString GetCssContentVar() const { return m_cssContentVar; }
    void SetFile(bool value) { m_file = value; }
    void SetTestVar(wxString value) { m_testVar = value; }
    void SetDemoDirVar(wxString value) { m_demoDirVar = value; }
    void SetExportDirVar(wxString value) { m_exportDirVar = value; }
    void SetExportProfileVar(wxString value) { m_exportProfileVar = value; }
    void SetCssContentVar(wxString value) { m_cssContentVar = value; }

    void OnOkClick(wxCommandEvent& event);
    void OnMenuVersion(wxCommandEvent& event);
    void OpenFile(wxCommandEvent& event);
    void OnBasiccontrolsChoiceSelected(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);

    wxArrayString m_versionNames;
    wxArrayString m_versionCodes;
    wxArrayString m_versionDemoDirs;
    wxArrayString m_versionExportDirs;
    wxArrayString m_versionExportProfiles;
    wxArrayString m_versionCssContents;
    wxString m_localDirUsed;
    wxString m_testVar;
    wxString m_demoDirVar;
    wxString m_exportDirVar;
    wxString m_exportProfileVar;
    wxString m_cssContentVar;
    bool m_file = false;

private:
    void SetDefaultVersionResults();
    // Sets the four version results from entry index of the version lists;
    // an index the lists do not reach keeps the defaults.
    void SetVersionResults(size_t index);
};
