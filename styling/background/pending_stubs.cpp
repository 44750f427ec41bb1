// Not built yet: placeholders so the event table links. Each moves to its
// feature's own file when that feature is built.
#include "app/corvale.h"

// Each handler here takes its event and does nothing, so its button or menu has no effect.
void MyFrame::OnSelectionBackgroundColorButton(wxRibbonButtonBarEvent&) {}
void MyFrame::OnRemoveButton(wxRibbonButtonBarEvent&) {}
void MyFrame::OnSelectionFileButton(wxRibbonButtonBarEvent&) {}
void MyFrame::OnSelectionFileRibbonButton(wxCommandEvent&) {}
void MyFrame::SelectBackgroundFile() {}
void MyFrame::GetBackgroundFiles(wxString) {}
// Both image helpers report failure, so a caller that checks them goes no further.
bool MyFrame::CreateThumb(wxString, wxString) { return false; }
bool MyFrame::ResizeImage(int, int, wxString, wxString) { return false; }
void MyFrame::OnBackgroundSelect(wxRibbonGalleryEvent&) {}
void MyFrame::OnBackgroundSelectUI(wxUpdateUIEvent&) {}
void MyFrame::OnTileDropdown(wxRibbonButtonBarEvent&) {}
void MyFrame::OnBackgroundAlignDropdown(wxRibbonButtonBarEvent&) {}
void MyFrame::OnMenuTile(wxCommandEvent&) {}
void MyFrame::OnMenuAlign(wxCommandEvent&) {}
void MyFrame::OnBackgroundRepeatUpdateUI(wxUpdateUIEvent&) {}
void MyFrame::OnBackgroundUpdateUI(wxUpdateUIEvent&) {}
// A page change only loads nothing and restores no repeat or position codes.
void MyFrame::OnPageChange(wxRibbonBarEvent&) {}
void MyFrame::CheckBackgroundTilePosition() {}
// Both converters give an empty string for any code.
wxString MyFrame::RepeatToCss(int) { return wxString(); }
wxString MyFrame::AlignToCss(int) { return wxString(); }
