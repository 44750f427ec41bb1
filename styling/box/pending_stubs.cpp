// Not built yet: placeholders so the event table links. Each moves to its
// feature's own file when that feature is built.
#include "app/corvale.h"

// Each body here is empty: the handler or box write returns without touching the frame.
void MyFrame::GenerateCSSBox(wxString, wxString, int, wxString, wxString, wxString, wxString, wxString, int, int, int) {}
// Returns an empty string whatever the code and size.
wxString MyFrame::ShadowToCss(int, int) { return wxString(); }
// Choosing a shadow entry changes nothing.
void MyFrame::OnMenuShadow(wxCommandEvent&) {}
void MyFrame::CopyLogo(wxString) {}
void MyFrame::DeleteCustomLogo() {}
// Choosing a logo file does nothing.
void MyFrame::OnSelectionFileLogoButton(wxRibbonButtonBarEvent&) {}
// The dimension buttons below ask nothing and write nothing.
void MyFrame::OnWidthButton(wxRibbonButtonBarEvent&) {}
void MyFrame::OnHeightButton(wxRibbonButtonBarEvent&) {}
void MyFrame::OnTopButton(wxRibbonButtonBarEvent&) {}
void MyFrame::OnLogoTop(wxRibbonButtonBarEvent&) {}
void MyFrame::OnLogoLeft(wxRibbonButtonBarEvent&) {}
// The border, colour and shadow tools below have no effect.
void MyFrame::OnRadiusButton(wxRibbonButtonBarEvent&) {}
void MyFrame::OnBorderButton(wxRibbonButtonBarEvent&) {}
void MyFrame::OnBorderColorButton(wxRibbonButtonBarEvent&) {}
void MyFrame::OnShadowButton(wxRibbonButtonBarEvent&) {}
void MyFrame::OnBoxColorButton(wxRibbonButtonBarEvent&) {}
void MyFrame::OnBoxColorTitleButton(wxRibbonButtonBarEvent&) {}
void MyFrame::OnShadowUpdateUI(wxUpdateUIEvent&) {}
