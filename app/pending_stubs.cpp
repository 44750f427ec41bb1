// Not built yet: placeholders so the event table links. Each moves to its
// feature's own file when that feature is built.
#include "app/corvale.h"

#include <wx/ribbon/page.h>

void MyFrame::BuildToolBar() {}
void MyFrame::BuildRibbon()
{
    m_ribbon = new wxRibbonBar(this, ID_RIBBON_BAR);
    new wxRibbonPage(m_ribbon, ID_PAGE_COMMON, "Common Pages");
    m_ribbon->Realize();
}
void MyFrame::GenerateFontArea(wxRibbonPage*, int) {}
void MyFrame::PopulateImagesPanel(wxRibbonPanel*, const wxString&, int) {}
void MyFrame::AddImageToGallery(wxRibbonGallery*, const wxString&) {}
void MyFrame::AddExtraImagePanel(wxRibbonPanel*, wxString, int) {}
wxString MyFrame::GetImageUrl(wxRibbonGallery*, wxRibbonGalleryItem*) { return wxString(); }
