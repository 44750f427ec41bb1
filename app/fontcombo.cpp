// The "Text Format" panel and its font family combo box.
#include "app/fontcombo.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/ribbon/panel.h>
#include <wx/ribbon/toolbar.h>
#include <wx/sizer.h>

#include "app/corvale.h"
#include "app/ribbontable.h"

namespace
{
// By item index; the same order as the font stack list.
const char* const kFaces[kFontFaceCount] = {
    "Arial",         "Arial Black",         "Bookman Old Style", "Comic Sans MS",
    "Courier",       "Courier New",         "Garamond",          "Georgia",
    "Impact",        "Lucida Console",      "Lucida Sans Unicode", "MS Sans Serif",
    "MS Serif",      "Palatino Linotype",   "Symbol",            "Tahoma",
    "Times New Roman", "Trebuchet MS",      "Verdana",           "Webdings",
    "Wingdings",
};

// A tool bar refuses an image that did not load; a blank one of the
// usual size keeps the tool (and its place) when an icon file is missing.
wxBitmap ToolImage(const wxBitmap& bitmap)
{
    // A bitmap that loaded is passed through; otherwise a 16 by 16 image with every alpha byte
    // zero is made, so the tool shows nothing but keeps its place and size.
    if (bitmap.IsOk())
        return bitmap;
    wxImage blank(16, 16);
    blank.InitAlpha();
    memset(blank.GetAlpha(), 0, 16 * 16);
    return wxBitmap(blank);
}
} // namespace

wxString FontFaceForItem(int index)
{
    // Any index outside the face table, negative included, gives an empty string rather than
    // reading past kFaces.
    if (index < 0 || index >= kFontFaceCount)
        return wxString();
    return kFaces[index];
}

wxPoint FontItemTextPosition(const wxRect& item, int charHeight)
{
    // The rectangle loses 3 pixels on each side and 2 more from its height. Text is then set 3
    // pixels further in, and placed by half the remaining height. For example, an item of
    // (0,0,100,40) with charHeight 14 becomes (3,3,94,32), giving the point (6, 3 + (16 - 14) / 2)
    // = (6,4).
    wxRect r = item;
    r.Deflate(3);
    r.height -= 2;
    return wxPoint(r.x + 3, r.y + (r.height / 2 - charHeight) / 2);
}

int FontItemHeight(int charHeight)
{
    // The search starts at charHeight + 8 and grows one pixel at a time until the text's top is
    // not above 0 and its bottom is inside the item. For charHeight 14, height 22 leaves 14 after
    // deflating, so y = 3 + (7 - 14) / 2 = 0 (the division truncates). Since 0 + 14 <= 22, the
    // result is 22.
    int height = charHeight + 8;
    for (;; ++height)
    {
        const wxPoint at = FontItemTextPosition(wxRect(0, 0, 100, height), charHeight);
        if (at.y >= 0 && at.y + charHeight <= height)
            return height;
    }
}

namespace
{
wxFont EntryFont(int item)
{
    // Callers must pass an index below kFaceCount, because kFaces is indexed unchecked here.
    return wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_LIGHT, false, kFaces[item],
                  wxFONTENCODING_DEFAULT);
}
} // namespace

wxCoord wxFontStyleComboBox::OnMeasureItem(size_t item) const
{
    // Entries past the face table have no face of their own, so they keep the base class's height.
    if (item >= size_t(kFontFaceCount))
        return wxOwnerDrawnComboBox::OnMeasureItem(item);
    // OnMeasureItem is given no DC, so a 1 by 1 memory DC is used only to measure the entry font's
    // character height.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(EntryFont(int(item)));
    return FontItemHeight(dc.GetCharHeight());
}

void wxFontStyleComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    // wxNOT_FOUND arrives when no entry is selected; there is no string to draw then.
    if (item == wxNOT_FOUND)
        return;

    // The font is set before the control-paint test, so both the list and the closed control get
    // the entry's face on this DC.
    if (item >= 0 && item < kFontFaceCount)
        dc.SetFont(EntryFont(item));

    // The closed control is painted by the toolkit (standard control paint).
    if (flags & wxODCB_PAINTING_CONTROL)
        return;

    // The same placement rule as FontItemHeight uses, so a measured item always holds its drawn
    // text.
    const wxPoint at = FontItemTextPosition(rect, dc.GetCharHeight());
    dc.DrawText(GetString(item), at.x, at.y);
}

void SetMinSizeAtLeast(wxWindow* window, const wxSize& floor)
{
    const wxSize best = window->GetBestSize();
    // A wxDefaultCoord (-1) floor never beats the best size. Call 181 passes (72, wxDefaultCoord),
    // which fixes only a width of at least 72.
    window->SetMinSize(wxSize(std::max(best.x, floor.x), std::max(best.y, floor.y)));
}

wxRibbonPanel* MyFrame::GenerateFontArea(wxWindow* parent, int toolBarId, int fontColorId,
                                         int /*unused*/, int alignLeftId, int alignCenterId,
                                         int alignRightId, int justifyId, int boldId, int italicId,
                                         int underlineId, int fontFamilyId, int fontSizeId,
                                         wxString label, bool /*unusedFlag*/)
{
    wxRibbonPanel* panel = new wxRibbonPanel(parent, wxID_ANY, label, wxNullBitmap, wxDefaultPosition,
                                             wxDefaultSize, wxRIBBON_PANEL_NO_AUTO_MINIMISE);

    // The tool table names the identifiers every page uses; the caller's
    // identifiers stand in for them, except for the two drop-down tools.
    auto idFor = [&](int standard) {
        switch (standard)
        {
        case ID_FONT_COLOR: return fontColorId;
        case ID_ALIGN_LEFT: return alignLeftId;
        case ID_ALIGN_CENTER: return alignCenterId;
        case ID_ALIGN_RIGHT: return alignRightId;
        case ID_ALIGN_JUSTIFY: return justifyId;
        case ID_FONT_BOLD: return boldId;
        case ID_FONT_ITALIC: return italicId;
        case ID_FONT_UNDERLINE: return underlineId;
        default: return standard;
        }
    };
    const std::pair<const char*, const wxBitmap*> images[] = {
        {"font_color.png", &m_iconFontColor},     {"url.png", &m_iconUrl},
        {"headings.png", &m_iconHeadings},        {"align_left.png", &m_iconAlignLeft},
        {"align_center.png", &m_iconAlignCenter}, {"align_right.png", &m_iconAlignRight},
        {"align_justify.png", &m_iconAlignJustify}, {"font_bold.png", &m_iconFontBold},
        {"font_italic.png", &m_iconFontItalic},   {"font_underline.png", &m_iconFontUnderline},
    };
    // Each lookup is a linear scan of the table. A file name missing from the table gets the blank
    // image, not a refusal.
    auto imageFor = [&](const char* file) -> wxBitmap {
        for (const auto& [name, bitmap] : images)
            if (wxStrcmp(name, file) == 0)
                return ToolImage(*bitmap);
        return ToolImage(wxNullBitmap);
    };

    wxRibbonToolBar* toolBar =
        new wxRibbonToolBar(panel, toolBarId, wxDefaultPosition, wxDefaultSize, 0);
    // Tools are added in the order TextFormatTools lists them, so separators fall between the
    // groups that list defines.
    for (const RibbonToolSpec& tool : TextFormatTools())
    {
        const wxString help = RibbonHelpText(tool.help, tool.helpTranslated);
        switch (tool.kind)
        {
        case RibbonKind::Separator:
            toolBar->AddSeparator();
            break;
        case RibbonKind::Normal:
            toolBar->AddTool(idFor(tool.id), imageFor(tool.image), wxNullBitmap, help,
                             wxRIBBON_BUTTON_NORMAL, nullptr);
            break;
        case RibbonKind::Hybrid:
            toolBar->AddHybridTool(idFor(tool.id), imageFor(tool.image), help);
            break;
        case RibbonKind::Toggle:
            toolBar->AddToggleTool(idFor(tool.id), imageFor(tool.image), help);
            break;
        }
    }
    toolBar->SetRows(1, 1);

    wxFontStyleComboBox* family = new wxFontStyleComboBox();
    // Item i of GetFontList is drawn in kFaces[i], so the two lists must keep the same order and
    // length. wxODCB_STD_CONTROL_PAINT is what makes OnDrawItem skip the closed control.
    family->Create(panel, fontFamilyId, wxEmptyString, wxDefaultPosition, wxDefaultSize, GetFontList(),
                   wxCB_READONLY | wxODCB_STD_CONTROL_PAINT, wxDefaultValidator, "comboBox");
    family->SetSelection(0);
    family->SetMinSize(wxSize(180, 28));

    wxComboBox* size = new wxComboBox(panel, fontSizeId, wxEmptyString, wxDefaultPosition,
                                      wxDefaultSize, FontSizeChoices(), wxCB_READONLY,
                                      wxDefaultValidator, "comboBox");
    size->SetSelection(kDefaultFontSizeIndex);
    SetMinSizeAtLeast(size, wxSize(72, wxDefaultCoord));

    // With two columns, the family and size boxes sit side by side on one row.
    wxFlexGridSizer* combos = new wxFlexGridSizer(2, 0, 0);
    combos->Add(family, 0, wxALL, 2);
    combos->Add(size, 0, wxALL, 2);

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    // Stretch spacers above and below keep the combos and the tool bar centred vertically in the
    // panel.
    column->AddStretchSpacer(1);
    column->Add(combos, 0, wxALL | wxEXPAND, 2);
    column->Add(toolBar, 0, wxALL | wxEXPAND, 2);
    column->AddStretchSpacer(1);
    panel->SetSizer(column);
    return panel;
}
