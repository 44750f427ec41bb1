/*
 * A modal dialog that asks for the author, theme code and version of an export. The constructor
 * stores the three starting values through the setters before Create builds the controls, which
 * read them back through the getters to fill the fields. From then on each field's text handler
 * copies every edit into its member, so the getters give what the fields show. The code and
 * version fields take only the characters of codeCharacters and versionCharacters, and OK closes
 * the dialog only when all three values are non-empty.
 */
#include "export/vorndialogexport.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/prompts.h"

// Lets wxWidgets create the dialog by class name through the default constructor, which leaves
// Create to a later call.
wxIMPLEMENT_DYNAMIC_CLASS(VornDialogConfiguration, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(VornDialogConfiguration, wxDialog)
    EVT_TEXT(ID_EXPORTAUTHOR, VornDialogConfiguration::OnExportauthorTextUpdated)
    EVT_TEXT(ID_EXPORTCODE, VornDialogConfiguration::OnExportcodeTextUpdated)
    EVT_TEXT(ID_EXPORTVERSION, VornDialogConfiguration::OnExportversionTextUpdated)
    EVT_BUTTON(wxID_CANCEL, VornDialogConfiguration::OnCancelClick)
    EVT_BUTTON(wxID_OK, VornDialogConfiguration::OnOkClick)
wxEND_EVENT_TABLE()
// clang-format on

const char* const VornDialogConfiguration::codeCharacters =
    "0123456789AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz_";
// A version of digits and dots only, such as 1.2.0; nothing here checks where the dots stand.
const char* const VornDialogConfiguration::versionCharacters = "0123456789.";

VornDialogConfiguration::VornDialogConfiguration() { Init(); }

VornDialogConfiguration::VornDialogConfiguration(wxWindow* parent, wxWindowID id,
                                                 const wxString& caption,
                                                 const wxString& heading,
                                                 const wxString& author, const wxString& code,
                                                 const wxString& version, const wxPoint& pos,
                                                 const wxSize& size, long style)
{
    // The setters run before Create because CreateControls fills each field from the getters.
    Init();
    SetAuthor(author);
    SetCode(code);
    SetVersion(version);
    Create(parent, id, caption, heading, pos, size, style);
}

void VornDialogConfiguration::Init() {}

bool VornDialogConfiguration::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                                     const wxString& heading, const wxPoint& pos,
                                     const wxSize& size, long style)
{
    // Set before the window exists so that it applies from creation: command events from the
    // controls go no further than this dialog.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    // The heading replaces caption as the title, and CreateControls shows that same title as the
    // label above the fields.
    SetTitle(heading);
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

namespace
{
// A validator that refuses any typed character not in characters, such as a space or a hyphen in
// the theme code.
wxTextValidator IncludeOnly(const char* characters)
{
    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
    validator.SetCharIncludes(characters);
    return validator;
}
}

void VornDialogConfiguration::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    top->Add(new wxStaticText(this, wxID_STATIC, GetTitle()), 0, wxALIGN_CENTER_HORIZONTAL | wxALL,
             5);

    // Each row is its own two-column grid, with the label on the left and a 200-pixel-wide field
    // on the right.
    auto addRow = [this, top](const wxString& label, int id, const wxString& text,
                              const wxValidator& validator) {
        auto* grid = new wxGridSizer(2, 0, 0);
        top->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
        auto* left = new wxBoxSizer(wxHORIZONTAL);
        grid->Add(left, 0, wxEXPAND | wxALL, 5);
        left->Add(new wxStaticText(this, wxID_STATIC, label), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                  5);
        auto* right = new wxBoxSizer(wxHORIZONTAL);
        grid->Add(right, 0, wxALIGN_CENTER | wxALL, 5);
        // The field is filled before its handler can see it, so the member
        // keeps the value given to the constructor.
        auto* field = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(200, -1),
                                     0, validator);
        field->ChangeValue(text);
        right->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    };
    addRow(_("Author"), ID_EXPORTAUTHOR, GetAuthor(), wxDefaultValidator);
    addRow(_("Theme code"), ID_EXPORTCODE, GetCode(), IncludeOnly(codeCharacters));
    addRow(_("Theme version"), ID_EXPORTVERSION, GetVersion(), IncludeOnly(versionCharacters));

    auto* buttons = new wxStdDialogButtonSizer;
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    auto* ok = new wxButton(this, wxID_OK, _("&OK"));
    buttons->AddButton(ok);
    buttons->Realize();
    // Enter in a field presses OK, as in the program's other dialogs.
    ok->SetDefault();
}

// Every change, down to an empty field, reaches the member that OnOkClick checks and the getters
// report.
void VornDialogConfiguration::OnExportauthorTextUpdated(wxCommandEvent& event)
{
    SetAuthor(event.GetString());
}

void VornDialogConfiguration::OnExportcodeTextUpdated(wxCommandEvent& event)
{
    SetCode(event.GetString());
}

void VornDialogConfiguration::OnExportversionTextUpdated(wxCommandEvent& event)
{
    SetVersion(event.GetString());
}

void VornDialogConfiguration::OnCancelClick(wxCommandEvent& event)
{
    (void)event;
    EndModal(wxID_CANCEL);
}

// With any of the three values empty, the dialog stays open after the message, so OnExportClick
// never receives wxID_OK with an empty code, version or author.
void VornDialogConfiguration::OnOkClick(wxCommandEvent& event)
{
    (void)event;
    if (m_code.empty() || m_version.empty() || m_author.empty())
    {
        ShowMessage(_("In order to export, you need to fill all input fields."));
        return;
    }
    EndModal(wxID_OK);
}
