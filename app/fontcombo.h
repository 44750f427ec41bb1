// The font family combo box of the "Text Format" panels: its drop-down list
// shows each CSS font stack in the first face of that stack.
#pragma once

#include <wx/odcombo.h>

class wxFontStyleComboBox : public wxOwnerDrawnComboBox
{
public:
    wxFontStyleComboBox() = default;
    ~wxFontStyleComboBox() override = default;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    // Tall enough for the entry's own face: the list's default height is
    // that of the control's font, and a 12 point face drawn by the rule
    // above would lose the top of its letters.
    wxCoord OnMeasureItem(size_t item) const override;
};

// Number of entries whose face is known: one per font stack.
constexpr int kFontFaceCount = 21;

// Face in which entry `index` of the family list is drawn: the first family
// of that stack without its quotes; empty outside the list.
wxString FontFaceForItem(int index);

// Where an entry's text goes inside its item rectangle, for a font whose
// character height is charHeight.
wxPoint FontItemTextPosition(const wxRect& item, int charHeight);

// The least item height at which text of charHeight, placed as above, lies
// wholly inside its item.
int FontItemHeight(int charHeight);

// Sets a floor under window's size in sizers. A minimum size replaces the
// best size there, so a floor below what the toolkit needs would clip the
// text: the larger of the two wins in each direction.
void SetMinSizeAtLeast(wxWindow* window, const wxSize& floor);
