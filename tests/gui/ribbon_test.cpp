// The ribbon as built in the main window, read back from the built bars and
// checked against its tables: pages, panels, every button's and tool's
// identifier, kind, label, image and help, the combo boxes of each "Text
// Format" panel, the colours; and each page laid out.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <wx/utils.h>
#include <wx/dcmemory.h>
#include <wx/fileconf.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>

#include "app/fontcombo.h"
#include "app/ribbontable.h"
#include "styling/typography/fontlist.h"
#include "tests/support/fixture.h"

namespace
{
template <class T> std::vector<T*> ChildrenOf(wxWindow* parent)
{
    std::vector<T*> found;
    for (wxWindow* child : parent->GetChildren())
        if (T* t = dynamic_cast<T*>(child))
            found.push_back(t);
    return found;
}

// Resizes the main window and waits until its layout has followed: the
// ribbon spans the new client width (the window manager's answer to a
// resize arrives as an event).
bool ResizeAndLayOut(wxFrame* frame, wxWindow* ribbon, const wxSize& size)
{
    frame->SetSize(size);
    return PumpUntil(
        [&] {
            return frame->GetSize() == size && ribbon->GetSize().x == frame->GetClientSize().x;
        },
        10000);
}

template <class T> std::vector<T*> DescendantsOf(wxWindow* parent)
{
    std::vector<T*> found;
    for (wxWindow* child : parent->GetChildren())
    {
        if (T* t = dynamic_cast<T*>(child))
            found.push_back(t);
        for (T* t : DescendantsOf<T>(child))
            found.push_back(t);
    }
    return found;
}

wxRibbonButtonKind ExpectedKind(RibbonKind kind)
{
    switch (kind)
    {
    case RibbonKind::Hybrid: return wxRIBBON_BUTTON_HYBRID;
    case RibbonKind::Toggle: return wxRIBBON_BUTTON_TOGGLE;
    default: return wxRIBBON_BUTTON_NORMAL;
    }
}

// Records what the ribbon's bars draw, per bar in drawing order: the kind,
// label and image of each button and tool (tools have no label).
class RecordingArt : public wxRibbonMSWArtProvider
{
public:
    struct Drawn
    {
        wxRibbonButtonKind kind;
        wxString label;
        wxBitmap image;
    };
    std::map<const wxWindow*, std::vector<Drawn>> drawn;

    void DrawButtonBarButton(wxDC& dc, wxWindow* wnd, const wxRect& rect, wxRibbonButtonKind kind,
                             long state, const wxString& label, const wxBitmap& large,
                             const wxBitmap& small) override
    {
        drawn[wnd].push_back({kind, label, large});
        wxRibbonMSWArtProvider::DrawButtonBarButton(dc, wnd, rect, kind, state, label, large, small);
    }
    void DrawTool(wxDC& dc, wxWindow* wnd, const wxRect& rect, const wxBitmap& bitmap,
                  wxRibbonButtonKind kind, long state) override
    {
        drawn[wnd].push_back({kind, wxString(), bitmap});
        wxRibbonMSWArtProvider::DrawTool(dc, wnd, rect, bitmap, kind, state);
    }
};

// Whether a drawn image shows the picture of an icon file, pixel for pixel.
::testing::AssertionResult ShowsPicture(const wxBitmap& drawn, const std::string& file)
{
    wxImage expected;
    {
        wxLogNull quiet;
        expected.LoadFile(file, wxBITMAP_TYPE_PNG);
    }
    if (!expected.IsOk())
        return ::testing::AssertionFailure() << "cannot read " << file;
    const wxImage got = drawn.ConvertToImage();
    if (got.GetSize() != expected.GetSize())
        return ::testing::AssertionFailure() << file << ": drawn " << got.GetWidth() << "x"
                                             << got.GetHeight();
    for (int y = 0; y < got.GetHeight(); ++y)
        for (int x = 0; x < got.GetWidth(); ++x)
        {
            const int alpha = expected.HasAlpha() ? expected.GetAlpha(x, y) : 255;
            if (alpha != (got.HasAlpha() ? got.GetAlpha(x, y) : 255))
                return ::testing::AssertionFailure() << file << ": alpha differs at " << x << "," << y;
            if (alpha && (got.GetRed(x, y) != expected.GetRed(x, y) ||
                          got.GetGreen(x, y) != expected.GetGreen(x, y) ||
                          got.GetBlue(x, y) != expected.GetBlue(x, y)))
                return ::testing::AssertionFailure() << file << ": colour differs at " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

// The help a button bar shows as its tool tip while the mouse is over a
// button.
wxString HoverHelp(wxRibbonButtonBar* bar, int id)
{
    const wxRect rect = bar->GetItemRect(id);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    move.SetEventObject(bar);
    bar->ProcessWindowEvent(move);
    return bar->GetToolTipText();
}

class RibbonTest : public FrameTest
{
};
} // namespace

TEST_F(RibbonTest, BuiltAsTheTablesSay)
{
    MakeFrame();
    wxRibbonBar* ribbon = frame->m_ribbon;
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->GetId(), ID_RIBBON_BAR);

    wxRibbonArtProvider* art = ribbon->GetArtProvider();
    ASSERT_NE(art, nullptr);
    EXPECT_NE(dynamic_cast<wxRibbonMSWArtProvider*>(art), nullptr);
    wxColour primary, secondary, tertiary;
    art->GetColourScheme(&primary, &secondary, &tertiary);
    EXPECT_EQ(primary, wxColour(228, 231, 237));
    EXPECT_EQ(secondary, wxColour(222, 227, 235));
    EXPECT_EQ(tertiary, wxColour(0, 0, 0));
    EXPECT_EQ(art->GetColour(wxRIBBON_ART_TAB_CTRL_BACKGROUND_COLOUR), wxColour(205, 210, 219));

    // From here the bars draw through a recorder; wide enough that no
    // panel collapses.
    RecordingArt* recorder = new RecordingArt;
    ribbon->SetArtProvider(recorder);
    ASSERT_TRUE(ResizeAndLayOut(frame, ribbon, wxSize(1280, 900)));
    const std::string icons = local("/resources/icons/");
    EXPECT_EQ(ribbon->GetWindowStyleFlag(), 9); // page labels, panel extension buttons
    EXPECT_EQ(ribbon->GetActivePage(), 0);

    const auto& pages = RibbonPages();
    ASSERT_EQ(ribbon->GetPageCount(), pages.size());
    for (size_t p = 0; p < pages.size(); ++p)
    {
        const RibbonPageSpec& pageSpec = pages[p];
        wxRibbonPage* page = ribbon->GetPage(int(p));
        SCOPED_TRACE(pageSpec.label);
        EXPECT_EQ(page->GetId(), pageSpec.id);
        EXPECT_EQ(page->GetLabel(), pageSpec.label);

        // Show the page and have each of its bars draw itself once.
        ASSERT_TRUE(ribbon->SetActivePage(p));
        ribbon->Realize();
        frame->Layout();
        Pump(150);
        for (wxWindow* bar : DescendantsOf<wxRibbonControl>(page))
        {
            recorder->drawn[bar].clear();
            bar->Refresh();
            bar->Update();
        }

        const auto panels = ChildrenOf<wxRibbonPanel>(page);
        ASSERT_EQ(panels.size(), pageSpec.panels.size());
        for (size_t i = 0; i < panels.size(); ++i)
        {
            const RibbonPanelSpec& panelSpec = pageSpec.panels[i];
            wxRibbonPanel* panel = panels[i];
            SCOPED_TRACE(panelSpec.label);
            EXPECT_EQ(panel->GetLabel(), panelSpec.label);
            EXPECT_EQ(panel->GetFlags() & wxRIBBON_PANEL_NO_AUTO_MINIMISE,
                      panelSpec.style & wxRIBBON_PANEL_NO_AUTO_MINIMISE);
            EXPECT_EQ(panel->GetFlags() & wxRIBBON_PANEL_EXT_BUTTON, 0);

            switch (panelSpec.kind)
            {
            case RibbonPanelKind::Buttons:
            {
                const auto bars = ChildrenOf<wxRibbonButtonBar>(panel);
                ASSERT_EQ(bars.size(), 1u);
                wxRibbonButtonBar* bar = bars[0];
                ASSERT_EQ(bar->GetButtonCount(), panelSpec.buttons.size());
                const auto& drawn = recorder->drawn[bar];
                ASSERT_GE(drawn.size(), panelSpec.buttons.size()) << "the bar did not draw all its buttons";
                for (size_t b = 0; b < panelSpec.buttons.size(); ++b)
                {
                    const RibbonButtonSpec& button = panelSpec.buttons[b];
                    SCOPED_TRACE(button.label);
                    EXPECT_EQ(bar->GetItemId(bar->GetItem(b)), button.id);
                    EXPECT_EQ(drawn[b].label, button.label);
                    EXPECT_EQ(drawn[b].kind, ExpectedKind(button.kind));
                    EXPECT_TRUE(ShowsPicture(drawn[b].image, icons + button.image));
                    EXPECT_EQ(HoverHelp(bar, button.id), button.help);
                }
                break;
            }
            case RibbonPanelKind::Gallery:
            {
                const auto galleries = ChildrenOf<wxRibbonGallery>(panel);
                ASSERT_EQ(galleries.size(), 1u);
                EXPECT_EQ(galleries[0]->GetId(), panelSpec.galleryId);
                wxRibbonPanel* member = panelSpec.galleryId == ID_GALLERY_COMMON   ? frame->m_commonImagePanel
                                        : panelSpec.galleryId == ID_GALLERY_HEADER ? frame->m_headerImagePanel
                                                                                   : frame->m_footerImagePanel;
                EXPECT_EQ(member, panel);
                break;
            }
            case RibbonPanelKind::TextFormat:
            {
                const auto bars = ChildrenOf<wxRibbonToolBar>(panel);
                ASSERT_EQ(bars.size(), 1u);
                wxRibbonToolBar* tools = bars[0];
                if (pageSpec.id == ID_PAGE_COMMON)
                    EXPECT_EQ(tools->GetId(), ID_RIBBON_TOOLBAR);
                else
                    EXPECT_NE(tools->GetId(), ID_RIBBON_TOOLBAR);
                // Positions count the separators between groups; the tools
                // draw in order, separators not.
                size_t count = 0;
                const auto& toolSpecs = TextFormatTools();
                const auto& drawn = recorder->drawn[tools];
                ASSERT_GE(drawn.size(), 10u) << "the tool bar did not draw all its tools";
                for (size_t pos = 0; pos < toolSpecs.size(); ++pos)
                {
                    const RibbonToolSpec& tool = toolSpecs[pos];
                    if (tool.kind == RibbonKind::Separator)
                        continue;
                    SCOPED_TRACE(tool.id);
                    EXPECT_EQ(tools->GetToolPos(tool.id), int(pos));
                    EXPECT_EQ(drawn[count].kind, ExpectedKind(tool.kind));
                    EXPECT_TRUE(ShowsPicture(drawn[count].image, icons + tool.image));
                    EXPECT_EQ(tools->GetToolHelpString(tool.id), tool.help);
                    ++count;
                }
                EXPECT_EQ(count, 10u);
                EXPECT_EQ(tools->GetToolCount(), toolSpecs.size()); // separators count too

                // One family and one size combo box (their starting
                // entries: GenerateFontAreaBuildsOnePanel; the stored font
                // may have been brought back into them since).
                const auto families = ChildrenOf<wxFontStyleComboBox>(panel);
                ASSERT_EQ(families.size(), 1u);
                EXPECT_EQ(families[0]->GetId(), ID_FONT_FAMILY);
                EXPECT_EQ(families[0]->GetCount(), 21u);
                EXPECT_TRUE(families[0]->HasFlag(wxCB_READONLY));
                const auto sizes = ChildrenOf<wxComboBox>(panel);
                ASSERT_EQ(sizes.size(), 1u);
                EXPECT_EQ(sizes[0]->GetId(), ID_FONT_SIZE);
                EXPECT_EQ(sizes[0]->GetCount(), 9u);
                if (pageSpec.id == ID_PAGE_COMMON)
                {
                    EXPECT_EQ(frame->m_fontCombo, families[0]);
                    EXPECT_EQ(frame->m_fontSizeCombo, sizes[0]);
                }
                break;
            }
            }
        }
    }

    // Nine of each combo box in all, all under the same two identifiers.
    EXPECT_EQ(DescendantsOf<wxFontStyleComboBox>(ribbon).size(), 9u);
    EXPECT_EQ(DescendantsOf<wxComboBox>(ribbon).size(), 9u);
}

// The "Text Format" panel as the pages Header to Right Column get it, on a
// page of its own: tool bar, the two combo boxes on their first entries.
TEST_F(RibbonTest, GenerateFontAreaBuildsOnePanel)
{
    MakeFrame();
    wxFrame* window = new wxFrame(nullptr, wxID_ANY, "panel");
    wxRibbonBar* bar = new wxRibbonBar(window, wxID_ANY);
    wxRibbonPage* page = new wxRibbonPage(bar, wxID_ANY, "page");
    wxRibbonPanel* panel = frame->GenerateFontArea(
        page, wxID_ANY, ID_FONT_COLOR, -1, ID_ALIGN_LEFT, ID_ALIGN_CENTER, ID_ALIGN_RIGHT, ID_ALIGN_JUSTIFY,
        ID_FONT_BOLD, ID_FONT_ITALIC, ID_FONT_UNDERLINE, ID_FONT_FAMILY, ID_FONT_SIZE, "Text Format", false);
    bar->Realize();

    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetParent(), page);
    EXPECT_EQ(panel->GetLabel(), "Text Format");
    EXPECT_TRUE(panel->GetFlags() & wxRIBBON_PANEL_NO_AUTO_MINIMISE);
    EXPECT_FALSE(panel->GetMinimisedIcon().IsOk());

    const auto families = ChildrenOf<wxFontStyleComboBox>(panel);
    ASSERT_EQ(families.size(), 1u);
    EXPECT_EQ(families[0]->GetName(), "comboBox");
    EXPECT_EQ(families[0]->GetValue(), "Arial, Helvetica, sans-serif");
    EXPECT_EQ(families[0]->GetSelection(), 0);
    EXPECT_EQ(families[0]->GetMinSize(), wxSize(180, 28));
    EXPECT_TRUE(families[0]->HasFlag(wxODCB_STD_CONTROL_PAINT));
    for (unsigned i = 0; i < families[0]->GetCount(); ++i)
        EXPECT_EQ(families[0]->GetString(i), CssFontStacks()[i]);

    const auto sizes = ChildrenOf<wxComboBox>(panel);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0]->GetName(), "comboBox");
    EXPECT_EQ(sizes[0]->GetValue(), "12px");
    EXPECT_EQ(sizes[0]->GetSelection(), 2);
    // At least 72 pixels wide, and never narrower than GTK needs to show
    // "12px" whole (a minimum size stands in for the best size in sizers).
    EXPECT_GE(sizes[0]->GetMinSize().x, 72);
    EXPECT_GE(sizes[0]->GetMinSize().x, sizes[0]->GetBestSize().x);
    EXPECT_GE(sizes[0]->GetMinSize().y, sizes[0]->GetBestSize().y);
    EXPECT_TRUE(sizes[0]->HasFlag(wxCB_READONLY));

    // Combo boxes above the tool bar, both inside the panel.
    const auto tools = ChildrenOf<wxRibbonToolBar>(panel);
    ASSERT_EQ(tools.size(), 1u);
    // Laid out once the window has taken its size: its only child, the
    // bar, then fills it.
    window->SetSize(800, 200);
    window->Show();
    ASSERT_TRUE(PumpUntil(
        [&] {
            return window->IsShownOnScreen() && window->GetSize() == wxSize(800, 200) &&
                   bar->GetSize() == window->GetClientSize();
        },
        10000));
    EXPECT_LT(families[0]->GetRect().GetBottom(), tools[0]->GetRect().GetTop());
    EXPECT_LT(sizes[0]->GetRect().GetBottom(), tools[0]->GetRect().GetTop());
    EXPECT_GT(sizes[0]->GetRect().GetLeft(), families[0]->GetRect().GetRight());
    window->Destroy();
    EXPECT_TRUE(WaitUntilDeleted(window));
}

// In French: labels and the marked help texts are translated, the other
// help texts are shown as written although the catalog has them.
TEST_F(RibbonTest, TranslatesOnlyWhatTheTablesMark)
{
    {
        wxFileConfig config("Vorn_Corvale");
        config.Write("Language", "80");
    }
    MakeFrame();
    ASSERT_EQ(wxGetTranslation("Headings"), wxString("Titres")) << "the French catalog is not in use";

    wxRibbonBar* ribbon = frame->m_ribbon;
    EXPECT_EQ(ribbon->GetPage(0)->GetLabel(), "Pages communes");
    EXPECT_EQ(ribbon->GetPage(1)->GetLabel(), wxString::FromUTF8("En-tête"));
    EXPECT_EQ(ChildrenOf<wxRibbonPanel>(ribbon->GetPage(0))[0]->GetLabel(), "Format du texte");

    for (size_t p = 0; p < ribbon->GetPageCount(); ++p)
    {
        wxRibbonToolBar* tools = DescendantsOf<wxRibbonToolBar>(ribbon->GetPage(int(p)))[0];
        EXPECT_EQ(tools->GetToolHelpString(ID_FONT_BOLD), "Gras");
        EXPECT_EQ(tools->GetToolHelpString(ID_FONT_ITALIC), "Italique");
        EXPECT_EQ(tools->GetToolHelpString(ID_FONT_UNDERLINE), wxString::FromUTF8("Souligné"));
        EXPECT_EQ(tools->GetToolHelpString(ID_HEADINGS), "Headings");
        EXPECT_EQ(tools->GetToolHelpString(ID_URL_CONFIGURATION), "URL configuration");
    }

    // The tool bar's labels and tool tips are all translated.
    wxToolBar* bar = frame->GetToolBar();
    EXPECT_EQ(bar->GetToolShortHelp(ID_TOOL_NEW_FILE), "Nouveau fichier");
    EXPECT_EQ(bar->GetToolShortHelp(ID_TOOL_OPEN_FILE), "Ouvrir un fichier");
    EXPECT_EQ(bar->GetToolShortHelp(ID_TOOL_HELP), "Aide");
    EXPECT_EQ(bar->FindById(ID_TOOL_NEW_FILE)->GetLabel(), "Nouveau");
}

// In French, at a width where no panel collapses, every panel shows its
// label whole: the art provider cuts a label wider than its panel short
// with an ellipsis ("Zone de cont...").
TEST_F(RibbonTest, FrenchPanelLabelsFitTheirPanels)
{
    {
        wxFileConfig config("Vorn_Corvale");
        config.Write("Language", "80");
    }
    MakeFrame();
    ASSERT_EQ(wxGetTranslation("Headings"), wxString("Titres")) << "the French catalog is not in use";
    wxRibbonBar* ribbon = frame->m_ribbon;
    ASSERT_TRUE(ResizeAndLayOut(frame, ribbon, wxSize(1400, 768)));
    const wxFont font = ribbon->GetArtProvider()->GetFont(wxRIBBON_ART_PANEL_LABEL_FONT);
    for (size_t p = 0; p < ribbon->GetPageCount(); ++p)
    {
        ASSERT_TRUE(ribbon->SetActivePage(p));
        ribbon->Realize();
        frame->Layout();
        Pump(100);
        for (wxRibbonPanel* panel : ChildrenOf<wxRibbonPanel>(ribbon->GetPage(int(p))))
        {
            if (panel->IsMinimised())
                continue;
            wxClientDC dc(panel);
            dc.SetFont(font);
            // The label's room: the panel less its border and the label's
            // own margin, two pixels a side.
            EXPECT_LE(dc.GetTextExtent(panel->GetLabel()).x, panel->GetSize().x - 4)
                << ribbon->GetPage(int(p))->GetLabel() << ": " << panel->GetLabel();
        }
    }
}

// A click on the arrow part of a hybrid control reaches the window with the
// same identifier as one on its main part.
TEST_F(RibbonTest, HybridArrowsReportTheControlIdentifier)
{
    MakeFrame();
    std::vector<int> seen;
    frame->Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, [&](wxRibbonButtonBarEvent& e) { seen.push_back(e.GetId()); });
    frame->Bind(wxEVT_RIBBONTOOLBAR_DROPDOWN_CLICKED, [&](wxRibbonToolBarEvent& e) { seen.push_back(e.GetId()); });

    for (wxRibbonButtonBar* bar : DescendantsOf<wxRibbonButtonBar>(frame->m_ribbon))
        for (int id : {ID_BACKGROUND_ALIGN, ID_FORM_BUTTONS})
            if (wxRibbonButtonBarButtonBase* button = bar->GetItemById(id))
            {
                wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, id, bar, button);
                event.SetEventObject(bar);
                bar->ProcessWindowEvent(event);
            }
    wxRibbonToolBar* tools = dynamic_cast<wxRibbonToolBar*>(frame->m_ribbon->FindWindow(ID_RIBBON_TOOLBAR));
    ASSERT_NE(tools, nullptr);
    wxRibbonToolBarEvent event(wxEVT_RIBBONTOOLBAR_DROPDOWN_CLICKED, ID_HEADINGS, tools);
    event.SetEventObject(tools);
    tools->ProcessWindowEvent(event);

    // Align stands on three pages, Buttons on one, Headings' tool once here.
    EXPECT_EQ(seen, (std::vector<int>{ID_BACKGROUND_ALIGN, ID_FORM_BUTTONS, ID_BACKGROUND_ALIGN,
                                      ID_BACKGROUND_ALIGN, ID_HEADINGS}));
}

// Each page shown in turn: its panels laid out side by side inside the
// ribbon, the "Text Format" and "Content Area" panels never collapsed. With
// CORVALE_SCREENSHOTS set, each page's window is saved there as a PNG.
TEST_F(RibbonTest, EachPageLaysOutItsPanels)
{
    MakeFrame();
    wxRibbonBar* ribbon = frame->m_ribbon;
    ASSERT_TRUE(ResizeAndLayOut(frame, ribbon, wxSize(1024, 768)));
    const char* shots = std::getenv("CORVALE_SCREENSHOTS");
    for (size_t p = 0; p < ribbon->GetPageCount(); ++p)
    {
        ASSERT_TRUE(ribbon->SetActivePage(p));
        ribbon->Realize();
        frame->Layout();
        frame->Refresh();
        frame->Update();
        Pump(300);
        wxRibbonPage* page = ribbon->GetPage(int(p));
        SCOPED_TRACE(page->GetLabel().ToStdString());
        EXPECT_TRUE(page->IsShown());
        int right = 0;
        for (wxRibbonPanel* panel : ChildrenOf<wxRibbonPanel>(page))
        {
            const wxRect r = panel->GetRect();
            EXPECT_GT(r.width, 0) << panel->GetLabel();
            EXPECT_GT(r.height, 0) << panel->GetLabel();
            EXPECT_GE(r.x, right) << panel->GetLabel() << " overlaps the panel before it";
            EXPECT_LE(r.GetRight(), page->GetClientSize().x) << panel->GetLabel();
            right = r.GetRight();
            if (panel->GetLabel() == "Text Format" || panel->GetLabel() == "Content Area")
                EXPECT_FALSE(panel->IsMinimised()) << panel->GetLabel();
        }
        if (shots)
        {
            // The X server's own picture of the screen, toolbar and all.
            const wxString file = wxString::Format("%s/ribbon-page-%zu.png", shots, p + 1);
            wxArrayString output, errors;
            EXPECT_EQ(wxExecute("import -window root " + file, output, errors, wxEXEC_SYNC), 0);
        }
    }
    if (shots)
    {
        // The family list open, each stack drawn in its own face.
        ribbon->SetActivePage(size_t(0));
        Pump(150);
        frame->m_fontCombo->Popup();
        ASSERT_TRUE(PumpUntil([&] { return frame->m_fontCombo->IsPopupShown(); }, 10000));
        wxArrayString output, errors;
        EXPECT_EQ(wxExecute(wxString("import -window root ") + shots + "/font-family-list.png", output, errors,
                            wxEXEC_SYNC),
                  0);
        frame->m_fontCombo->Dismiss();
        Pump(50);
    }
}

// Entry n of the family list is drawn in the face of stack n.
TEST(FontStyleComboBox, DrawsEachStackInItsOwnFace)
{
    struct Probe : wxFontStyleComboBox
    {
        using wxFontStyleComboBox::OnDrawItem;
        using wxFontStyleComboBox::OnMeasureItem;
    };
    wxFrame* window = new wxFrame(nullptr, wxID_ANY, "probe");
    Probe* combo = new Probe;
    combo->Create(window, ID_FONT_FAMILY, wxEmptyString, wxDefaultPosition, wxDefaultSize, CssFontStacks(),
                  wxCB_READONLY | wxODCB_STD_CONTROL_PAINT, wxDefaultValidator, "comboBox");

    auto inked = [](const wxBitmap& bitmap) {
        const wxImage image = bitmap.ConvertToImage();
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetRed(x, y) < 128)
                    return true;
        return false;
    };
    auto draw = [&](int item, int flags, wxFont* used) {
        wxBitmap bitmap(400, 30);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetTextForeground(*wxBLACK);
        const wxFont before(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD);
        dc.SetFont(before);
        combo->OnDrawItem(dc, wxRect(0, 0, 400, 30), item, flags);
        if (used)
            *used = dc.GetFont();
        dc.SelectObject(wxNullBitmap);
        return bitmap;
    };

    for (int i = 0; i < kFontFaceCount; ++i)
    {
        wxFont font;
        const wxBitmap drawn = draw(i, 0, &font);
        EXPECT_EQ(font.GetFaceName(), FontFaceForItem(i)) << combo->GetString(i);
        EXPECT_EQ(font.GetPointSize(), 12);
        EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_LIGHT);
        EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
        EXPECT_FALSE(font.GetUnderlined());
        EXPECT_TRUE(inked(drawn)) << "nothing drawn for " << combo->GetString(i);
    }

    // Each entry is tall enough for its face.
    for (int i = 0; i < kFontFaceCount; ++i)
    {
        wxFont font;
        wxBitmap scratch(1, 1);
        wxMemoryDC dc(scratch);
        draw(i, 0, &font);
        dc.SetFont(font);
        const int height = combo->OnMeasureItem(i);
        const wxPoint at = FontItemTextPosition(wxRect(0, 0, 300, height), dc.GetCharHeight());
        EXPECT_GE(at.y, 0) << combo->GetString(i);
        EXPECT_LE(at.y + dc.GetCharHeight(), height) << combo->GetString(i);
    }

    // The closed control is the toolkit's to paint; no item draws nothing
    // and leaves the font alone.
    EXPECT_FALSE(inked(draw(5, wxODCB_PAINTING_CONTROL, nullptr)));
    wxFont untouched;
    EXPECT_FALSE(inked(draw(wxNOT_FOUND, 0, &untouched)));
    EXPECT_EQ(untouched.GetStyle(), wxFONTSTYLE_ITALIC);

    window->Destroy();
    EXPECT_TRUE(WaitUntilDeleted(window));
}
