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

    void GoToPage(int index)
    {
        const int before = loads();
        frame->m_ribbon->SetActivePage(index);
        wxRibbonBarEvent event(wxEVT_RIBBONBAR_PAGE_CHANGED, ID_RIBBON_BAR,
                               frame->m_ribbon->GetPage(index));
        event.SetEventObject(frame->m_ribbon);
        frame->m_ribbon->ProcessWindowEvent(event);
        ASSERT_TRUE(WaitForLoad(before)) << "page " << index << " never loaded";
        ASSERT_EQ(frame->m_pageIndex, index);
    }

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

    std::string Stylesheet() const { return ReadFile(local("/profiles/magento/css_content.css")); }

    // The declarations of one rule of the generated stylesheet.
    std::string Rule(const std::string& selector) const
    {
        const std::string css = Stylesheet();
        const std::string opening = selector + " {";
        size_t at = 0;
        while ((at = css.find(opening, at)) != std::string::npos)
        {
            if (at == 0 || css.compare(at - 1, 1, "}") == 0)
                break;
            ++at;
        }
        if (at == std::string::npos)
            return "<no rule " + selector + ">";
        const size_t end = css.find(" }", at);
        return css.substr(at + opening.size(), end - at - opening.size());
    }

    // Saves the window's client area as CORVALE_SCREENSHOTS/name.png when
    // that folder is set; returns the picture either way.
    wxImage Screenshot(const std::string& name)
    {
        frame->Raise();
        frame->Refresh();
        frame->Update();
        Pump(1500);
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
