// Shared by the styling tests in a real window: page changes, ribbon
// clicks, gallery picks, the rules of the generated stylesheet and
// screenshots of the window.
#pragma once

#include <cstdlib>
#include <string>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/ribbon/gallery.h>

#include "tests/support/fixture.h"

// A gallery as it is on screen: drawn at once (Update), with the queued
// events of the drawing run, then copied from the window.
inline wxImage GalleryOnScreen(MyFrame* frame, wxRibbonGallery* gallery)
{
    frame->Raise();
    gallery->Refresh();
    gallery->Update();
    Pump();
    const wxSize size = gallery->GetClientSize();
    wxBitmap bitmap(size.x, size.y);
    {
        wxClientDC screen(gallery);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    return bitmap.ConvertToImage();
}

class StylingTest : public FrameTest
{
protected:
    enum Page
    {
        kCommon,
        kHeader,
        kFooter,
        kSide,
        kMenu,
        kBreadcrumbs,
        kColLeft,
        kColMain,
        kColRight
    };


    // A click on a ribbon button (or the body of a hybrid button).
    void Click(int id)
    {
        wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_CLICKED, id);
        event.SetEventObject(frame->m_ribbon);
        frame->m_ribbon->ProcessWindowEvent(event);
    }

    // Opens the pop-up of a hybrid button and picks entry in it.
    void ChooseFromMenu(int buttonId, int entry)
    {
        const int shown = popups->shown;
        popups->onPopup = [entry](wxMenu* menu) { Choose(menu, entry); };
        wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, buttonId);
        event.SetEventObject(frame->m_ribbon);
        frame->m_ribbon->ProcessWindowEvent(event);
        popups->onPopup = nullptr;
        EXPECT_EQ(popups->shown, shown + 1) << "no pop-up for " << buttonId;
    }

    // Whether the frame marks entry id as checked.
    bool Checked(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        return event.GetSetChecked() && event.GetChecked();
    }

    wxRibbonGallery* Gallery(wxRibbonPanel* panel, int id)
    {
        return panel ? wxDynamicCast(panel->FindWindow(id), wxRibbonGallery) : nullptr;
    }

    void Pick(wxRibbonGallery* gallery, unsigned int index)
    {
        ASSERT_NE(gallery, nullptr);
        ASSERT_LT(index, gallery->GetCount());
        wxRibbonGalleryEvent event(wxEVT_RIBBONGALLERY_SELECTED, gallery->GetId(), gallery,
                                   gallery->GetItem(index));
        event.SetEventObject(gallery);
        gallery->ProcessWindowEvent(event);
    }


    // Saves the window's client area as CORVALE_SCREENSHOTS/name.png when
    // that folder is set; returns the picture either way.
    wxImage Screenshot(const std::string& name)
    {
        // The window repainted after the refresh (the ribbon stands for it),
        // and the preview's place shows its page drawn with every edit sent
        // to it answered, or, for a stopped preview, the notice.
        int repainted = 0;
        auto painted = [&repainted](wxPaintEvent& event) {
            ++repainted;
            event.Skip();
        };
        frame->m_ribbon->Bind(wxEVT_PAINT, painted);
        frame->Raise();
        frame->Refresh();
        frame->Update();
        EXPECT_TRUE(PumpUntil(
            [&] {
                return repainted > 0 && (PageDrawn() || frame->PreviewStopped()) &&
                       frame->PreviewScriptsPending() == 0;
            },
            20000))
            << name << ": the window was not drawn (repaints: " << repainted
            << ", page drawn: " << PageDrawn() << ")";
        frame->m_ribbon->Unbind(wxEVT_PAINT, painted);
        wxClientDC dc(frame);
        const wxSize size = frame->GetClientSize();
        wxBitmap bitmap(size.x, size.y);
        {
            wxMemoryDC memory(bitmap);
            memory.Blit(0, 0, size.x, size.y, &dc, 0, 0);
        }
        wxImage image = bitmap.ConvertToImage();
        if (const char* dir = std::getenv("CORVALE_SCREENSHOTS"))
            image.SaveFile(wxString(dir) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
        return image;
    }
};
