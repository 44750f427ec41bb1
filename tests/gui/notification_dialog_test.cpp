// The notification dialog's action buttons for each type and set of
// addresses, in order, and how each ends the dialog.
#include <string>
#include <vector>

#include <wx/button.h>

#include "tests/support/fixture.h"
#include "updates/notificationdialog.h"

TEST(NotificationDialogButtons, FollowTheTypeAndTheAddresses)
{
    // The addresses are no web pages, so no browser is started.
    const char* const download = "file:///update.zip";
    const char* const online = "mailto:details";
    const char* const demo = "mailto:demo";
    struct Case
    {
        const char* type;
        const char *download, *online, *demo;
        std::vector<std::string> buttons; // above "&Close" and "&Mark As Read"
    };
    const Case cases[] = {
        {"message", "", "", "", {}},
        {"message", download, online, demo, {"Check more details online", "Check a demo online"}},
        {"upgrade", download, online, demo,
         {"Install now the new version", "Check more details online", "Install manually the new version"}},
        {"upgrade", "", "", demo, {"Install manually the new version"}},
        {"extract", download, "", demo, {"Install now"}},
        {"extract", "", online, "", {"Check more details online"}},
        {"other", download, online, demo, {"Check more details online"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.download + " " + c.online + " " + c.demo);
        NotificationDialog* dialog = new NotificationDialog;
        dialog->SetTitle("Spring themes");
        dialog->SetDownloadUrl(c.download);
        dialog->SetOnlineUrl(c.online);
        dialog->SetDemoUrl(c.demo);
        dialog->SetType(c.type);
        dialog->SetMessage("<p>News</p>");
        dialog->Create(nullptr, wxID_ANY, "Corvale - Beta 8", wxDefaultPosition, wxSize(600, 800),
                       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

        std::vector<wxButton*> buttons;
        for (wxWindow* child : dialog->GetChildren())
            if (wxButton* button = wxDynamicCast(child, wxButton))
                buttons.push_back(button);
        ASSERT_EQ(buttons.size(), c.buttons.size() + 2);
        for (size_t i = 0; i < c.buttons.size(); ++i)
        {
            wxButton* button = buttons[i];
            EXPECT_EQ(button->GetLabel(), c.buttons[i]);
            const bool install = c.buttons[i].rfind("Install now", 0) == 0;
            EXPECT_EQ(button->GetId(), install ? int(ID_INSTALL_BUTTON) : int(ID_ONLINE_BUTTON));
            // Installing ends with OK; the pages end with Cancel.
            dialog->SetReturnCode(0);
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->ProcessWindowEvent(click);
            EXPECT_EQ(dialog->GetReturnCode(), install ? wxID_OK : wxID_CANCEL) << c.buttons[i];
        }
        EXPECT_EQ(buttons[c.buttons.size()]->GetId(), wxID_CANCEL);
        EXPECT_EQ(buttons[c.buttons.size()]->GetLabel(), "&Close");
        EXPECT_EQ(buttons[c.buttons.size() + 1]->GetLabel(), "&Mark As Read");
        EXPECT_EQ(dialog->wxDialog::GetTitle(), "Corvale - Beta 8");
        dialog->Destroy();
    }
    Pump(20);
}
