/*
 * Runs the start dialog, where the user picks a profile to start a new theme on, opens a theme
 * file, reopens a recent one, or sets the interface language. The choice is left in members:
 * m_testVar holds the chosen profile folder name or file path, m_file is true when it is a path,
 * and the four version fields hold the names of the chosen profile version. A profile button reads
 * that profile's details into parallel per-version lists, then either ends the dialog at once or
 * pops up a version menu handled by OnMenuVersion. Create must run first, since it sets the
 * default results before the controls are built.
 */
#include "document/vorndialog.h"
#include "app/imagehandlers.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/cappedhtml.h"
#include "app/prompts.h"
#include "document/preferences.h"
#include "document/profiles.h"

wxIMPLEMENT_DYNAMIC_CLASS(TopDialog, wxDialog);

// The history and language choices share one handler, which tells them apart by id; profile
// buttons and the Open File button are connected when they are made instead.
wxBEGIN_EVENT_TABLE(TopDialog, wxDialog)
    EVT_CHOICE(TopDialog::ID_HISTORY_CHOICE, TopDialog::OnBasiccontrolsChoiceSelected)
    EVT_CHOICE(TopDialog::ID_LANGUAGE_CHOICE, TopDialog::OnBasiccontrolsChoiceSelected)
    EVT_BUTTON(wxID_CANCEL, TopDialog::OnCancelClick)
wxEND_EVENT_TABLE()

const char* const TopDialog::langNames[4] = {"System default", "French", "English",
                                             "English (U.S.)"};
// Row i of the language choice stands for languageIds[i]; the preference stores that number, not
// the row.
const int TopDialog::languageIds[4] = {0, 80, 58, 60};

namespace
{
// Used by both SetDefaultVersionResults and OrDefault, so a version without a child and no version
// at all end with the same names.
const char* const kDefaultDemoDir = "html_demo";
const char* const kDefaultExportDir = "direct_copy";
const char* const kDefaultExportProfile = "export_profile.xml";
const char* const kDefaultCssContent = "css_content.xml";

// A lacking child takes the default; a name that is there is kept as it is
// and judged, with the rest of the version, when the theme starts on it.
wxString OrDefault(const wxString& name, const char* fallback)
{
    return name.empty() ? wxString(fallback) : name;
}

// A profile's logo comes with the profile, which a theme document or an
// update may have put there: it goes through the capped reader. A missing
// or refused picture leaves an empty bitmap; the dialog says nothing of it.
wxBitmap LoadPicture(const wxString& path)
{
    return ReadOutsideBitmap(path);
}
}

TopDialog::TopDialog() = default;

TopDialog::~TopDialog() = default;

bool TopDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                       const wxSize& size, long style)
{
    // These results stand until a choice overwrites them; Close ends the dialog with them
    // untouched.
    m_testVar = "magento";
    m_file = false;
    SetDefaultVersionResults();

    // Set before the window exists, so command events from the dialog's controls stop here rather
    // than reaching the parent.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");

    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

wxString TopDialog::GetLocalDirUsed()
{
    // With no local directory set, every resource and profile path below is taken relative to the
    // process's current directory.
    return m_localDirUsed.empty() ? wxGetCwd() : m_localDirUsed;
}

void TopDialog::CreateControls()
{
    // Handlers must be registered before the banner and button pictures are read.
    EnsureImageHandlers();

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);

    wxStaticBitmap* banner =
        new wxStaticBitmap(this, wxID_STATIC, LoadPicture(GetLocalDirUsed() + "/resources/splashscreen_2.png"),
                           wxDefaultPosition, wxSize(541, 199), 0);
    column->Add(banner, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // Its text comes from the catalog in the local directory.
    wxHtmlWindow* welcome = new CappedHtmlWindow(this, ID_WELCOME_HTML, wxDefaultPosition,
                                                 wxSize(200, 90), wxHW_SCROLLBAR_AUTO | wxNO_BORDER,
                                                 "htmlWindow");
    welcome->SetPage(_("<b>Welcome to Vorn Corvale</b><p>\n\nChoose the action you wish to do in "
                       "order to create a new theme or open an existing one.</p>"));
    column->Add(welcome, 0, wxEXPAND | wxALL, 5);

    wxNotebook* notebook =
        new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    notebook->AddPage(CreateButtonPage(notebook), _("File"), false);
    notebook->AddPage(CreateLanguagePage(notebook), _("Language"), false);
    column->Add(notebook, 1, wxEXPAND | wxALL, 5);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    // wxID_CANCEL routes this button to OnCancelClick through the event table; as default button
    // it also answers Enter.
    wxButton* close = new wxButton(this, wxID_CANCEL, _("&Close"));
    close->SetDefault();
    buttons->Add(close, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

wxPanel* TopDialog::CreateButtonPage(wxWindow* parent)
{
    wxPanel* page = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(column);

    // Four columns, rows added as needed: profile buttons fill them in folder listing order, and
    // Open File comes last.
    wxFlexGridSizer* grid = new wxFlexGridSizer(0, 4, 2, 2);
    column->Add(grid);
    const int border = wxSizerFlags::GetDefaultBorder();
    const int cell = wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL;

    const wxString profiles = GetLocalDirUsed() + "/profiles";
    wxDir listing;
    bool opened = false;
    {
        wxLogNull quiet; // no profiles folder: only the Open File button
        // Checking that the folder exists first keeps Open from being tried on a missing folder.
        opened = wxDirExists(profiles) && listing.Open(profiles);
    }
    if (opened)
    {
        wxString folder;
        for (bool more = listing.GetFirst(&folder, "*", wxDIR_DIRS); more;
             more = listing.GetNext(&folder))
        {
            // The folder name becomes the button's window name, which OnOkClick reads back to know
            // the profile.
            wxBitmapButton* button = new wxBitmapButton(
                page, wxID_ANY, LoadPicture(profiles + "/" + folder + "/logo_profile.png"),
                wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, folder);
            // The buttons carry wxID_ANY, so they cannot sit in the event table; all of them share
            // OnOkClick.
            button->Connect(wxEVT_BUTTON, wxCommandEventHandler(TopDialog::OnOkClick), nullptr, this);
            grid->Add(button, 0, cell, border);
        }
    }

    wxBitmapButton* open = new wxBitmapButton(
        page, wxID_ANY, LoadPicture(GetLocalDirUsed() + "/resources/folder_open.png"),
        wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, _("Open File"));
    open->Connect(wxEVT_BUTTON, wxCommandEventHandler(TopDialog::OpenFile), nullptr, this);
    grid->Add(open, 0, cell, border);

    const wxArrayString recent = ReadRecentFiles();
    if (!recent.empty())
    {
        wxArrayString entries;
        // The first row is a prompt, selected at start; choosing it again only skips the event.
        entries.Add(_("File history"));
        for (const wxString& path : recent)
            entries.Add(path);
        wxChoice* choice = new wxChoice(page, ID_HISTORY_CHOICE, wxDefaultPosition, wxDefaultSize,
                                        entries, 0, wxDefaultValidator, "choice");
        choice->SetSelection(0);
        column->Add(choice, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    }
    return page;
}

wxPanel* TopDialog::CreateLanguagePage(wxWindow* parent)
{
    // Read before the choice is built so the stored language can be shown as selected.
    const long language = ReadLanguagePreference();

    wxPanel* page = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(column);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    column->Add(row, 1, wxEXPAND);
    wxBoxSizer* inner = new wxBoxSizer(wxVERTICAL);
    row->Add(inner);

    const int border = wxSizerFlags::GetDefaultBorder();
    inner->Add(new wxStaticText(page, wxID_STATIC,
                                _("Please select the language to be used within the application:")),
               0, wxALL, border);
    inner->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    wxArrayString labels;
    for (const char* name : langNames)
        labels.Add(name);
    wxChoice* choice = new wxChoice(page, ID_LANGUAGE_CHOICE, wxDefaultPosition, wxDefaultSize,
                                    labels, 0, wxDefaultValidator, "choice");
    // The row whose id equals the stored preference is selected; a stored id with no row here
    // leaves no row selected.
    for (size_t row = 0; row < WXSIZEOF(languageIds); ++row)
        if (languageIds[row] == language)
            choice->SetSelection(static_cast<int>(row));
    inner->Add(choice, 0, wxALL, border);
    return page;
}

void TopDialog::SetDefaultVersionResults()
{
    m_demoDirVar = kDefaultDemoDir;
    m_exportDirVar = kDefaultExportDir;
    m_exportProfileVar = kDefaultExportProfile;
    m_cssContentVar = kDefaultCssContent;
}

void TopDialog::SetVersionResults(size_t index)
{
    // Each list is checked on its own: a short list never reads past its end.
    SetDefaultVersionResults();
    // Example: index 2 with a css list of two names leaves the css field at "css_content.xml".
    if (index < m_versionDemoDirs.size())
        m_demoDirVar = m_versionDemoDirs[index];
    if (index < m_versionExportDirs.size())
        m_exportDirVar = m_versionExportDirs[index];
    if (index < m_versionExportProfiles.size())
        m_exportProfileVar = m_versionExportProfiles[index];
    if (index < m_versionCssContents.size())
        m_cssContentVar = m_versionCssContents[index];
}

void TopDialog::OnOkClick(wxCommandEvent& event)
{
    // The event object is the clicked profile button; its window name is the profile folder.
    wxWindow* button = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!button)
        return;
    const wxString folder = button->GetName();

    // Lists and results are reset so a second profile click does not keep versions or names of the
    // first.
    m_versionNames.clear();
    m_versionCodes.clear();
    m_versionDemoDirs.clear();
    m_versionExportDirs.clear();
    m_versionExportProfiles.clear();
    m_versionCssContents.clear();
    SetDefaultVersionResults();

    wxMenu menu;
    wxXmlDocument details;
    std::vector<ProfileVersion> versions;
    // Details that do not load leave no versions: the menu stays empty and the dialog ends with
    // the default names.
    if (LoadProfileDetails(details, GetLocalDirUsed() + "/profiles/" + folder + "/profile_details.xml") ==
        ProfileDetailsLoad::Loaded)
        versions = ProfileVersions(details);
    for (size_t i = 0; i < versions.size(); ++i)
    {
        // A version lacking a child gets the default there, so the lists
        // stay parallel; names leading elsewhere are refused on starting.
        const ProfileVersion& version = versions[i];
        m_versionCodes.Add(version.code);
        m_versionNames.Add(version.name);
        m_versionDemoDirs.Add(OrDefault(version.demoDir, kDefaultDemoDir));
        m_versionExportDirs.Add(OrDefault(version.exportDir, kDefaultExportDir));
        m_versionExportProfiles.Add(OrDefault(version.exportProfile, kDefaultExportProfile));
        m_versionCssContents.Add(OrDefault(version.cssContent, kDefaultCssContent));
        // Every version gets its entry, a version without a name included.
        menu.Append(static_cast<int>(i) + 1, ProfileVersionLabel(version.name, version.code, i),
                    wxEmptyString, wxITEM_NORMAL);
    }

    // Set before either ending, so both the single-version path and the menu path report the
    // folder.
    m_testVar = folder;

    // Fewer than two items means zero or one version; with zero, the defaults set above stand.
    if (menu.GetMenuItemCount() < 2)
    {
        // A single version needs no question: the theme starts on it, as the
        // New menu would start it.
        if (!versions.empty())
            SetVersionResults(0);
        EndModal(wxID_OK);
        return;
    }

    menu.Connect(wxEVT_MENU, wxCommandEventHandler(TopDialog::OnMenuVersion), nullptr, this);
    // The menu appears at a fixed offset from the button's position.
    const wxPoint pos = button->GetPosition() + wxPoint(20, 400);
    // The menu's events go to OnMenuVersion, which sets the version fields and ends the dialog.
    Popups().Popup(this, &menu, pos);
}

void TopDialog::OnMenuVersion(wxCommandEvent& event)
{
    const int n = event.GetId();
    // An id below 1 is not one of the version items, so the defaults are taken.
    if (n >= 1)
        SetVersionResults(static_cast<size_t>(n - 1));
    else
        SetDefaultVersionResults();
    EndModal(wxID_OK);
}

void TopDialog::OpenFile(wxCommandEvent& event)
{
    (void)event;
    const wxString path = Prompts().AskFile(this, _("Choose a file to open"), wxEmptyString,
                                            wxEmptyString, _("Corvale (*.qvt,*.qvx)|*.qvt"), wxFD_OPEN);
    // An empty path means the file prompt was dismissed; the dialog stays open.
    if (path.empty())
        return;
    // m_file tells the caller that m_testVar now holds a file path rather than a profile folder.
    m_file = true;
    m_testVar = path;
    EndModal(wxID_OK);
}

void TopDialog::OnBasiccontrolsChoiceSelected(wxCommandEvent& event)
{
    if (event.GetId() == ID_LANGUAGE_CHOICE)
    {
        // Shown on every language change, before the row is checked; the choice only writes the
        // preference.
        ShowMessage(_("In order for the change to take effect, you will need to restart the "
                      "application."));
        const int row = event.GetSelection();
        // Keeps a selection outside the table, such as a negative one, from indexing languageIds.
        if (row < 0 || row >= static_cast<int>(WXSIZEOF(languageIds)))
            return;
        WriteLanguagePreference(languageIds[row]);
        return;
    }

    if (event.GetId() == ID_HISTORY_CHOICE)
    {
        const wxString text = event.GetString();
        // The prompt row chooses nothing: the event is passed on and the dialog stays open.
        if (text == _("File history"))
        {
            event.Skip();
            return;
        }
        // The recent path is taken as shown; the version fields keep whatever they hold.
        m_file = true;
        m_testVar = text;
        EndModal(wxID_OK);
    }
}

void TopDialog::OnCancelClick(wxCommandEvent& event)
{
    (void)event;
    // Results are left as they are; the caller tells a cancel from a choice by the return code.
    EndModal(wxID_CANCEL);
}
