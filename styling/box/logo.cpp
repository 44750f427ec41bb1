// The custom logo: the user's image converted to "custom_logo.png" in the
// profile folder and copied over the logo of every demo page.
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "app/corvale.h"
#include "app/imagehandlers.h"
#include "app/prompts.h"
#include "document/pathrules.h"
#include "styling/background/backgroundrules.h"
#include "styling/box/logofiles.h"

namespace
{
wxString ProfileFolder(MyFrame& frame)
{
    return frame.GetLocalDirUsed() + "/profiles/" + frame.m_appHash["profile_folder"];
}

wxString CustomLogoPath(MyFrame& frame)
{
    return frame.GetLocalDirUsed() + "/profiles/" + frame.m_appHash["profile_folder"] +
           "/custom_logo.png";
}
}

void MyFrame::OnSelectionFileLogoButton(wxRibbonButtonBarEvent& event)
{
    (void)event;
    const wxString chosen =
        Prompts().AskFile(this, _("Choose a file to open"), wxEmptyString, wxEmptyString,
                          _("Image Files (*.jpg, *.png, *gif)|*.jpg;*.png;*.gif"), wxFD_OPEN);
    if (chosen.empty())
        return;
    CreateLogo(chosen, CustomLogoPath(*this));
}

void MyFrame::CreateLogo(wxString source, wxString customLogo)
{
    if (background::ExtensionOf(source).empty())
        return;

    // A file that is no readable image must not become the logo of every
    // demo page; the logo stays as it was and the user is told.
    wxImage image;
    wxString why;
    if (!ReadOutsideImage(source, &image, &why))
    {
        ShowMessage(_("The chosen file could not be read as an image. The logo was not changed.") +
                        (why.empty() ? wxString() : "\n" + why),
                    this);
        return;
    }
    // Read but not written (a full disk, a folder without write access) is
    // a different trouble, in another place than the chosen file.
    wxString error;
    wxMemoryOutputStream png;
    bool saved = false;
    {
        EnsureImageHandlers();
        wxLogNull quiet;
        saved = image.SaveFile(png, wxBITMAP_TYPE_PNG);
    }
    if (saved)
    {
        std::string bytes(png.GetLength(), '\0');
        if (!bytes.empty())
            png.CopyTo(&bytes[0], bytes.size());
        saved = pathrules::WriteFileAtomically(customLogo, bytes, &error);
    }
    if (!saved)
    {
        ShowMessage(wxString::Format(_("The logo could not be written to %s. The logo was not "
                                       "changed.\n%s"),
                                     customLogo, error),
                    this);
        return;
    }
    CopyLogo(customLogo);
    m_generatedStyles.RequestReload(); // the demo pages' logo files changed
    m_reloadPending = true;
    reloadURI();
    MarkUnsaved(); // a theme document carries the custom logo
}

void MyFrame::CopyLogo(wxString logo)
{
    box::CopyOverPageLogos(ProfileFolder(*this), m_appHash["html_demo"], logo);
}

void MyFrame::DeleteCustomLogo()
{
    box::RestoreDemoLogos(ProfileFolder(*this), m_appHash["html_demo"], CustomLogoPath(*this));
}
