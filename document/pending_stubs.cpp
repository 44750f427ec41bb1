// Not built yet: placeholders so the event table links. Each moves to its
// feature's own file when that feature is built.
#include "app/corvale.h"

// Hands back an empty string, so a caller asking for the active region gets no page code at all.
wxString MyFrame::GetCurrentPageCode() { return wxString(); }
void MyFrame::SetConfigValue(wxString, wxString, bool) {}
// False for every key and value, so any preference asked about counts as not set.
bool MyFrame::CheckConfigValue(wxString, wxString) { return false; }
void MyFrame::modifyXML(wxString, wxString, wxString, bool, wxString) {}
void MyFrame::xmlToStyle(wxString, wxString, wxString) {}
// No background-image rule comes out for any input; the result is always empty.
wxString MyFrame::CheckBackgroundImageCss(wxString, wxString, wxString, wxString) { return wxString(); }
void MyFrame::GenerateBackupFile() {}
// Undo and Redo change nothing, and the update handlers below leave their events untouched, so no
// enabled state is set by them.
void MyFrame::Undo() {}
void MyFrame::Redo() {}
void MyFrame::ToolUndo(wxCommandEvent&) {}
void MyFrame::ToolRedo(wxCommandEvent&) {}
void MyFrame::OnUndoUpdateUI(wxUpdateUIEvent&) {}
void MyFrame::OnRedoUpdateUI(wxUpdateUIEvent&) {}
void MyFrame::reloadURI() {}
void MyFrame::LoadHtmlPageCurrent() {}
void MyFrame::injectJs(bool) {}
void MyFrame::OnHelpClick(wxCommandEvent&) {}
void MyFrame::OnLocationLoadedMain(wxWebViewEvent&) {}
// The save and open handlers read and write no file and leave the frame's state as it was.
void MyFrame::SaveAction(wxString, wxString) {}
void MyFrame::SaveFileAsAction() {}
void MyFrame::ToolSaveFile(wxCommandEvent&) {}
void MyFrame::ToolSaveFileAs(wxCommandEvent&) {}
void MyFrame::OnSaveUpdateUI(wxUpdateUIEvent&) {}
void MyFrame::ToolOpenFile(wxCommandEvent&) {}
void MyFrame::OpenFileAction(wxString) {}
void MyFrame::GetXmlProfileDetails(wxString) {}
void MyFrame::SaveFileHistory(wxString) {}
void MyFrame::OpenTopDialog() {}
void MyFrame::ToolNewFile(wxCommandEvent&) {}
void MyFrame::ToolNewFileDropDown(wxCommandEvent&) {}
void MyFrame::ToolOpenFileDropDown(wxCommandEvent&) {}
// Both menu builders add no items to the menu they are handed.
void MyFrame::GenerateNewFileMenu(wxMenu*) {}
void MyFrame::GenerateOpenFileMenu(wxMenu*) {}
void MyFrame::OnMenuProfile(wxCommandEvent&) {}
void MyFrame::OnMenuFileDropdown(wxCommandEvent&) {}
