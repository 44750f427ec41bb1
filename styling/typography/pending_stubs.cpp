// Not built yet: placeholders so the event table links. Each moves to its
// feature's own file when that feature is built.
#include "app/corvale.h"

wxArrayString MyFrame::GetFontList() { return wxArrayString(); }
void MyFrame::OnUrlClick(wxCommandEvent&) {}
void MyFrame::OnMenuHighlight(wxCommandEvent&) {}
void MyFrame::OnFormButtonsDropdown(wxRibbonButtonBarEvent&) {}
void MyFrame::OnFormFieldsDropdown(wxRibbonButtonBarEvent&) {}
void MyFrame::OnLinkDropdown(wxRibbonToolBarEvent&) {}
void MyFrame::OnHeadingsDropdown(wxRibbonToolBarEvent&) {}
void MyFrame::OnJustify(wxRibbonToolBarEvent&) {}
void MyFrame::OnJustifyUpdateUI(wxUpdateUIEvent&) {}
void MyFrame::OnFontProperty(wxRibbonToolBarEvent&) {}
void MyFrame::OnFontPropertyUpdateUI(wxUpdateUIEvent&) {}
void MyFrame::OnColourFontButton(wxRibbonToolBarEvent&) {}
void MyFrame::OnFontChange(wxCommandEvent&) {}
void MyFrame::OnFontSizeChange(wxCommandEvent&) {}
void MyFrame::OnFontUpdateUI(wxUpdateUIEvent&) {}
void MyFrame::OnFontSizeUpdateUI(wxUpdateUIEvent&) {}
void MyFrame::OnLinkUpdateUI(wxUpdateUIEvent&) {}
void MyFrame::OnHeadersTagUpdateUI(wxUpdateUIEvent&) {}
void MyFrame::OnHeadersFontUpdateUI(wxUpdateUIEvent&) {}
void MyFrame::OnHeadersFontSizeUpdateUI(wxUpdateUIEvent&) {}
void MyFrame::OnMenuFontUpdateUI(wxUpdateUIEvent&) {}
void MyFrame::OnMenuFontSizeUpdateUI(wxUpdateUIEvent&) {}
void MyFrame::OnMenuFontBtUpdateUI(wxUpdateUIEvent&) {}
void MyFrame::OnMenuFontSizeBtUpdateUI(wxUpdateUIEvent&) {}
