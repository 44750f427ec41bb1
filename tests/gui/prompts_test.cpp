// The program's own message box: where it stands when the main window is
// not on the screen yet (a message from the welcome dialog, or from the
// start-up before any window shows).
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/generic/msgdlgg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "app/prompts.h"
#include "tests/support/fixture.h"

namespace
{
// Notes where each message box shows, then closes it with OK.
class MessagePlaces : public wxModalDialogHook
{
public:
    std::vector<wxRect> places;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (!dynamic_cast<wxMessageDialogBase*>(dialog))
            return wxID_NONE;
        if (!dynamic_cast<wxGenericMessageDialog*>(dialog))
        {
            // GTK's own box: GTK leaves its place to a window manager, and
            // none runs here; it counts as shown nowhere in particular.
            places.push_back(wxRect());
            return wxID_OK;
        }
        // A message box may pass here more than once on its way up.
        if (seen.insert(dialog).second)
            dialog->CallAfter([this, dialog] {
                places.push_back(dialog->GetScreenRect());
                dialog->EndModal(wxID_OK);
            });
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { seen.erase(dialog); }

private:
    std::set<wxDialog*> seen;
};

bool CentredOn(const wxRect& box, const wxRect& area)
{
    const wxPoint a = box.GetPosition() + wxSize(box.width / 2, box.height / 2);
    const wxPoint b = area.GetPosition() + wxSize(area.width / 2, area.height / 2);
    return box.width > 0 && box.height > 0 && std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2;
}
} // namespace

TEST(MessageBoxPlace, CentredOnTheScreenOrOnTheDialogInFront)
{
    SetPrompter(nullptr); // the program's own prompt layer
    MessagePlaces hook;
    hook.Register();
    const wxRect screen = wxDisplay(0u).GetGeometry();

    // Nothing on the screen, no parent.
    ShowMessage("Unable to find the file /nowhere.qvt");
    ASSERT_EQ(hook.places.size(), 1u);
    EXPECT_TRUE(CentredOn(hook.places[0], screen))
        << hook.places[0].x << "," << hook.places[0].y << " " << hook.places[0].width << "x"
        << hook.places[0].height;

    // A main window not shown yet, and the welcome dialog in front: the box
    // stands over the dialog.
    wxFrame* hidden = new wxFrame(nullptr, wxID_ANY, "main");
    wxDialog dialog(nullptr, wxID_ANY, "welcome", wxDefaultPosition, wxSize(420, 520));
    wxRect dialogPlace;
    dialog.CallAfter([&] {
        dialogPlace = dialog.GetScreenRect();
        ShowMessage("Unable to find the file /nowhere.qvt", hidden);
        dialog.EndModal(wxID_CANCEL);
    });
    dialog.ShowModal();
    ASSERT_EQ(hook.places.size(), 2u);
    EXPECT_TRUE(CentredOn(hook.places[1], dialogPlace))
        << hook.places[1].x << "," << hook.places[1].y << " " << hook.places[1].width << "x" << hook.places[1].height << " over " << dialogPlace.x << ","
        << dialogPlace.y << " " << dialogPlace.width << "x" << dialogPlace.height;

    hook.Unregister();
    hidden->Destroy();
    EXPECT_TRUE(WaitUntilDeleted(hidden));
}
