// The Export tool in the main window: a package of the default profile after
// an edit (read back by an independent zip reader), the settings kept as
// export defaults, the settings dialog's checks, cancelled dialogs, a target
// that cannot be written and a pipe in a copy folder.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "export/vorndialogexport.h"
#include "tests/support/fixture.h"
#include "tests/support/fulldisk.h"
#include "tests/support/xfocus.h"
#include "tests/support/zipinspect.h"

namespace fs = std::filesystem;

namespace
{
const char* const kHeader = "div.header-container .header";

wxTextCtrl* Field(wxDialog& dialog, int id)
{
    return wxDynamicCast(dialog.FindWindow(id), wxTextCtrl);
}

void Click(wxDialog& dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.ProcessWindowEvent(click);
}

// Shows the settings dialog for real and, once it runs, does `act` in it;
// a dialog still open after the time-out is cancelled and fails the test.
int RunSettings(wxDialog& dialog, std::function<void(VornDialogConfiguration&)> act)
{
    auto* settings = dynamic_cast<VornDialogConfiguration*>(&dialog);
    if (!settings)
    {
        ADD_FAILURE() << "not the export settings dialog: " << dialog.GetTitle();
        return wxID_CANCEL;
    }
    dialog.CallAfter([settings, act] { act(*settings); });
    wxTimer timeout;
    timeout.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) {
        ADD_FAILURE() << "the settings dialog stayed open";
        dialog.EndModal(wxID_CANCEL);
    });
    timeout.StartOnce(60000);
    const int result = dialog.ShowModal();
    timeout.Stop();
    return result;
}

// Fills the three fields as typing would (the text events update the
// dialog) and presses OK.
std::function<int(wxDialog&)> Answer(const wxString& author, const wxString& code,
                                     const wxString& version)
{
    return [=](wxDialog& dialog) {
        return RunSettings(dialog, [=](VornDialogConfiguration& d) {
            Field(d, VornDialogConfiguration::ID_EXPORTAUTHOR)->SetValue(author);
            Field(d, VornDialogConfiguration::ID_EXPORTCODE)->SetValue(code);
            Field(d, VornDialogConfiguration::ID_EXPORTVERSION)->SetValue(version);
            Click(d, wxID_OK);
        });
    };
}

class ExportTest : public FrameTest
{
protected:
    void ClickTool(int id)
    {
        wxRibbonToolBarEvent event(wxEVT_RIBBONTOOLBAR_CLICKED, id);
        event.SetEventObject(frame->m_ribbon);
        frame->m_ribbon->ProcessWindowEvent(event);
    }

    void Export()
    {
        wxCommandEvent event(wxEVT_MENU, ID_TOOL_EXPORT);
        frame->ProcessWindowEvent(event);
    }

    wxString DetailsText(const wxString& key)
    {
        for (wxXmlNode* section = frame->m_profileDocument.GetRoot()->GetChildren(); section;
             section = section->GetNext())
            if (section->GetName() == "configuration")
                for (wxXmlNode* child = section->GetChildren(); child; child = child->GetNext())
                    if (child->GetName() == key)
                        return child->GetNodeContent();
        return "<missing>";
    }

    size_t Count(const std::string& kind) const
    {
        size_t n = 0;
        for (const auto& a : prompter->asked)
            n += a.kind == kind;
        return n;
    }

    TempDir out;
};
}

TEST_F(ExportTest, PackageOfTheDefaultProfileAfterAnEdit)
{
    MakeFrame();
    // The package's picture is of the header page: drawn before the export.
    const int loaded = loads();
    GoToPage(1);
    ASSERT_TRUE(WaitForDrawn(loaded)) << "the header page never drew";
    const int before = previewShows();
    ClickTool(ID_ALIGN_RIGHT);
    ASSERT_TRUE(WaitForPreview(before));

    // The dialog opens with the profile's export defaults.
    wxString shownAuthor, shownCode, shownVersion, heading, caption;
    prompter->modal = [&](wxDialog& dialog) {
        return RunSettings(dialog, [&](VornDialogConfiguration& d) {
            shownAuthor = Field(d, VornDialogConfiguration::ID_EXPORTAUTHOR)->GetValue();
            shownCode = Field(d, VornDialogConfiguration::ID_EXPORTCODE)->GetValue();
            shownVersion = Field(d, VornDialogConfiguration::ID_EXPORTVERSION)->GetValue();
            heading = d.GetTitle();
            caption = d.wxDialog::GetTitle();
            Field(d, VornDialogConfiguration::ID_EXPORTAUTHOR)->SetValue("Ann");
            Field(d, VornDialogConfiguration::ID_EXPORTCODE)->SetValue("shop_1");
            Field(d, VornDialogConfiguration::ID_EXPORTVERSION)->SetValue("2.1");
            Click(d, wxID_OK);
        });
    };
    const std::string target = out.path() + "/package.zip";
    prompter->files.push_back(wxString::FromUTF8(target.c_str()));
    Export();

    EXPECT_EQ(shownAuthor, "Theme Designer");
    EXPECT_EQ(shownCode, "lakeside");
    EXPECT_EQ(shownVersion, "1.0.0");
    EXPECT_EQ(heading, "Please enter your theme export configuration");
    EXPECT_EQ(caption, "Theme Export Configuration");
    ASSERT_EQ(Count("file"), 1u);
    for (const auto& a : prompter->asked)
        if (a.kind == "file")
        {
            EXPECT_EQ(a.defaultFile, "shop_1.zip");
            EXPECT_EQ(a.wildcard, "Compressed Theme File (*.zip)|*.zip");
            EXPECT_EQ(a.text, "Save Theme As _?");
        }
    EXPECT_EQ(Count("message"), 0u) << "an export shows no message of its own";

    std::vector<ZipListing> entries;
    ASSERT_TRUE(ListZip(target, &entries));
    std::vector<std::string> names;
    for (const ZipListing& e : entries)
        names.push_back(e.name);
    const std::vector<std::string> expected{
        "skin/frontend/rwd/shop_1/images/preview.png",
        "skin/frontend/rwd/shop_1/css/",
        "skin/frontend/rwd/shop_1/css/theme.css",
        "skin/frontend/rwd/shop_1/images/",
        // the two folder trees, subfolders first, names cut by remove_path
        "app/design/frontend/rwd/shop_1/etc/theme.xml",
        "app/design/frontend/rwd/shop_1/layout/local.xml",
        "skin/frontend/rwd/shop_1/css/print.css",
        "skin/frontend/rwd/shop_1/images/bullet.png",
        "README-shop_1.txt",
    };
    // Folder listing order is the file system's: compare the trees as sets.
    ASSERT_EQ(names.size(), expected.size()) << ::testing::PrintToString(names);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
              std::vector<std::string>(expected.begin(), expected.begin() + 4));
    EXPECT_EQ(std::multiset<std::string>(names.begin() + 4, names.end()),
              std::multiset<std::string>(expected.begin() + 4, expected.end()));

    // The package's stylesheet is the generated one, edit included.
    const std::string css = entries[2].content;
    EXPECT_EQ(css, Stylesheet());
    EXPECT_NE(Rule(kHeader).find("text-align:right;"), std::string::npos);
    EXPECT_EQ(css.find("../../common"), std::string::npos);

    // The screenshot is a PNG of the profile's size showing the preview: the
    // header page's blue band (#1F4E79) across its top, not a blank capture.
    wxMemoryInputStream png(entries[0].content.data(), entries[0].content.size());
    wxImage shot(png, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(shot.IsOk());
    EXPECT_EQ(shot.GetWidth(), 300);
    EXPECT_EQ(shot.GetHeight(), 225);
    auto headerBlue = [&shot](int x, int y) {
        return std::abs(shot.GetRed(x, y) - 0x1F) < 12 && std::abs(shot.GetGreen(x, y) - 0x4E) < 12 &&
               std::abs(shot.GetBlue(x, y) - 0x79) < 12;
    };
    const int quarter = shot.GetHeight() / 4;
    int blue = 0;
    for (int y = 0; y < quarter; ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            blue += headerBlue(x, y);
    EXPECT_GT(blue, shot.GetWidth() * quarter / 5) << "no header band at the top";

    // Bytes copied as they are; the README with the code written in.
    const std::string copy = local("/profiles/magento/direct_copy/");
    for (const ZipListing& e : entries)
    {
        if (e.name == "skin/frontend/rwd/shop_1/images/bullet.png")
            EXPECT_EQ(e.content, ReadFile(copy + "skin/frontend/rwd/theme/images/bullet.png"));
        if (e.name == "README-shop_1.txt")
        {
            EXPECT_NE(e.content.find("shop_1 - a storefront theme"), std::string::npos);
            EXPECT_EQ(e.content.find("%theme_name%"), std::string::npos);
        }
    }

    // The answers are the new export defaults, in both places.
    EXPECT_EQ(frame->m_appHash["default_export_author"], "Ann");
    EXPECT_EQ(frame->m_appHash["default_export_code"], "shop_1");
    EXPECT_EQ(frame->m_appHash["default_export_version"], "2.1");
    EXPECT_EQ(DetailsText("default_export_author"), "Ann");
    EXPECT_EQ(DetailsText("default_export_code"), "shop_1");
    EXPECT_EQ(DetailsText("default_export_version"), "2.1");
    // ... and the profile's own file is left alone.
    EXPECT_NE(ReadFile(local("/profiles/magento/profile_details.xml")).find("lakeside"),
              std::string::npos);

    // The next export is pre-filled with them.
    prompter->modal = [&](wxDialog& dialog) {
        return RunSettings(dialog, [&](VornDialogConfiguration& d) {
            shownAuthor = Field(d, VornDialogConfiguration::ID_EXPORTAUTHOR)->GetValue();
            shownVersion = Field(d, VornDialogConfiguration::ID_EXPORTVERSION)->GetValue();
            Click(d, wxID_CANCEL);
        });
    };
    Export();
    EXPECT_EQ(shownAuthor, "Ann");
    EXPECT_EQ(shownVersion, "2.1");
}

TEST_F(ExportTest, CancellingEitherDialogDoesNothing)
{
    MakeFrame();
    const std::string target = out.path() + "/never.zip";

    // The settings dialog: Cancel, and OK with an empty code, which only
    // shows the message and keeps the dialog open.
    int okResult = -1;
    prompter->modal = [&](wxDialog& dialog) {
        return RunSettings(dialog, [&](VornDialogConfiguration& d) {
            Field(d, VornDialogConfiguration::ID_EXPORTCODE)->SetValue("");
            Click(d, wxID_OK);
            okResult = d.IsModal() ? 1 : 0;
            Click(d, wxID_CANCEL);
        });
    };
    prompter->messages.push_back(wxOK);
    Export();
    EXPECT_EQ(okResult, 1) << "OK with an empty field closed the dialog";
    ASSERT_EQ(Count("message"), 1u);
    EXPECT_EQ(prompter->asked.back().text,
              "In order to export, you need to fill all input fields.");
    EXPECT_EQ(prompter->asked.back().caption, "Message");
    EXPECT_EQ(Count("file"), 0u);

    // The file dialog.
    prompter->modal = Answer("Bob", "other", "9");
    prompter->files.push_back(wxEmptyString);
    Export();
    EXPECT_EQ(Count("file"), 1u);
    EXPECT_EQ(frame->m_appHash["default_export_code"], "lakeside");
    EXPECT_EQ(frame->m_appHash["default_export_author"], "Theme Designer");
    EXPECT_EQ(DetailsText("default_export_code"), "lakeside");
    EXPECT_FALSE(fs::exists(local("/temp/export/theme.css")));
    EXPECT_TRUE(fs::is_empty(out.path()));
}

// Enter in a field presses OK, as in the page-width dialog: the export goes
// on with what was typed, and no next text lands in the Author field. Real
// keys, to the dialog on the screen.
TEST_F(ExportTest, EnterInAFieldPressesOK)
{
    MakeFrame();
    int result = -1;
    wxString author, code;
    wxTimer keys;
    prompter->modal = [&](wxDialog& dialog) {
        result = RunSettings(dialog, [&](VornDialogConfiguration& d) {
            // Without a window manager nothing gives the dialog the input
            // focus; the keys follow once the toolkit has taken it in.
            ASSERT_TRUE(FocusFrontWindowOf(getpid()));
            wxTextCtrl* field = Field(d, VornDialogConfiguration::ID_EXPORTAUTHOR);
            field->SetFocus();
            field->SelectAll();
            keys.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
                wxUIActionSimulator typing;
                typing.Text("Ann");
                typing.Char(WXK_RETURN);
            });
            keys.StartOnce(500);
        });
        auto& settings = dynamic_cast<VornDialogConfiguration&>(dialog);
        author = settings.GetAuthor();
        code = settings.GetCode();
        return result;
    };
    prompter->files.push_back(wxEmptyString); // the file dialog: cancelled
    Export();
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(author, "Ann");
    EXPECT_EQ(code, "lakeside");
    EXPECT_EQ(Count("file"), 1u) << "the export did not go on to its file";
}

TEST_F(ExportTest, ATargetThatCannotBeWrittenIsReported)
{
    MakeFrame();
    const std::string earlier = out.path() + "/kept.zip";
    WriteFile(earlier, "earlier package");
    struct Case
    {
        const char* name;
        std::string target;
    };
    const Case cases[] = {
        {"missing folder", out.path() + "/no/such/folder/theme.zip"},
        {"a folder", out.path()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        prompter->asked.clear();
        prompter->modal = Answer("Ann", "shop_1", "1.0");
        prompter->files.push_back(wxString::FromUTF8(c.target.c_str()));
        prompter->messages.push_back(wxOK);
        Export();
        ASSERT_EQ(Count("message"), 1u);
        EXPECT_EQ(prompter->asked.back().caption, "Message");
        EXPECT_TRUE(prompter->asked.back().text.StartsWith("The theme could not be exported"))
            << prompter->asked.back().text;
    }
    EXPECT_EQ(ReadFile(earlier), "earlier package");
    size_t files = 0;
    for (const auto& item : fs::directory_iterator(out.path()))
        files += 1;
    EXPECT_EQ(files, 1u) << "a temporary file was left behind";
}

// A pipe in a copy folder of the profile (an update may have put it there)
// is refused at once with its name: the window answers again, the earlier
// package stays, and nothing is left beside it.
TEST_F(ExportTest, APipeInACopyFolderIsRefusedAtOnceWithItsName)
{
    const std::string pipe = local("/profiles/magento/direct_copy/skin/theme.css");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string target = out.path() + "/theme.zip";
    WriteFile(target, "earlier package");
    MakeFrame();
    prompter->asked.clear();
    prompter->modal = Answer("Ann", "shop_1", "1.0");
    prompter->files.push_back(wxString::FromUTF8(target.c_str()));
    prompter->messages.push_back(wxOK);
    Export();
    ASSERT_EQ(Count("message"), 1u);
    const wxString text = prompter->asked.back().text;
    EXPECT_EQ(text, "The theme could not be exported to " + wxString::FromUTF8(target.c_str()) +
                        "\n" + wxString::FromUTF8(pipe.c_str()) + " is not a regular file")
        << text;
    EXPECT_EQ(ReadFile(target), "earlier package");
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(out.path()))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, std::set<std::string>{"theme.zip"});
}

// An export to a full disk: the editor says why and carries on, the
// earlier package stays byte for byte, and nothing is left beside it.
TEST_F(ExportTest, AnExportToAFullDiskSaysWhyAndKeepsTheEarlierPackage)
{
    TinyDisk disk(out.path() + "/full");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    const std::string target = out.path() + "/full/theme.zip";
    WriteFile(target, "earlier package");
    ASSERT_TRUE(disk.Fill());
    MakeFrame();
    prompter->asked.clear();
    prompter->modal = Answer("Ann", "shop_1", "1.0");
    prompter->files.push_back(wxString::FromUTF8(target.c_str()));
    prompter->messages.push_back(wxOK);
    Export();
    ASSERT_EQ(Count("message"), 1u);
    const wxString text = prompter->asked.back().text;
    EXPECT_TRUE(text.StartsWith("The theme could not be exported to " +
                                wxString::FromUTF8(target.c_str())))
        << text;
    EXPECT_NE(text.Find(wxString(strerror(ENOSPC))), wxNOT_FOUND) << text;
    EXPECT_EQ(ReadFile(target), "earlier package");
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(out.path() + "/full"))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"filler", "theme.zip"}));
}

// A dialog that covered the whole window and closed just before the export
// leaves no trace in the picture, and neither does a window that stays over
// part of the preview while the picture is taken: the picture shows the
// preview's page as the page draws it, not the screen.
TEST_F(ExportTest, ThePictureShowsThePreviewNotTheWindowsOverIt)
{
    MakeFrame();
    const int loaded = loads();
    GoToPage(1);
    ASSERT_TRUE(WaitForDrawn(loaded)) << "the header page never drew";
    const wxColour cover(255, 0, 255);
    prompter->modal = [&](wxDialog& dialog) {
        return RunSettings(dialog, [&](VornDialogConfiguration& d) {
            d.SetBackgroundColour(cover);
            for (wxWindow* child : d.GetChildren())
                child->Hide();
            // OK once the dialog, grown over the whole window, has been
            // painted in its colour.
            const wxRect whole = frame->GetScreenRect().Inflate(20);
            auto sent = std::make_shared<bool>(false);
            d.Bind(wxEVT_PAINT, [&d, whole, sent](wxPaintEvent& event) {
                event.Skip();
                if (*sent || d.GetSize() != whole.GetSize())
                    return;
                *sent = true;
                d.CallAfter([&d] {
                    if (!d.IsModal())
                        return;
                    Field(d, VornDialogConfiguration::ID_EXPORTAUTHOR)->SetValue("Ann");
                    Field(d, VornDialogConfiguration::ID_EXPORTCODE)->SetValue("shop_1");
                    Field(d, VornDialogConfiguration::ID_EXPORTVERSION)->SetValue("2.1");
                    Click(d, wxID_OK);
                });
            });
            d.SetSize(whole);
            d.Refresh();
        });
    };
    const std::string target = out.path() + "/package.zip";
    prompter->files.push_back(wxString::FromUTF8(target.c_str()));
    Export();

    // Pixels of a colour, and of the header page's blue band in the top quarter.
    auto count = [](const wxImage& shot, const wxColour& colour, int* blue) {
        int n = 0;
        *blue = 0;
        for (int y = 0; y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x)
            {
                const int r = shot.GetRed(x, y), g = shot.GetGreen(x, y), b = shot.GetBlue(x, y);
                n += std::abs(r - colour.Red()) < 60 && std::abs(g - colour.Green()) < 60 &&
                     std::abs(b - colour.Blue()) < 60;
                *blue += y < shot.GetHeight() / 4 && std::abs(r - 0x1F) < 12 &&
                         std::abs(g - 0x4E) < 12 && std::abs(b - 0x79) < 12;
            }
        return n;
    };
    std::vector<ZipListing> entries;
    ASSERT_TRUE(ListZip(target, &entries));
    const ZipListing* picture = nullptr;
    for (const ZipListing& e : entries)
        if (e.name == "skin/frontend/rwd/shop_1/images/preview.png")
            picture = &e;
    ASSERT_NE(picture, nullptr);
    wxMemoryInputStream png(picture->content.data(), picture->content.size());
    wxImage shot(png, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(shot.IsOk());
    int blue = 0;
    EXPECT_EQ(count(shot, cover, &blue), 0) << "the dialog is in the picture";
    EXPECT_GT(blue, shot.GetWidth() * shot.GetHeight() / 4 / 5) << "no header band at the top";
    if (const char* dir = std::getenv("CORVALE_SCREENSHOTS"))
        shot.SaveFile(wxString(dir) + "/export-after-dialog.png", wxBITMAP_TYPE_PNG);

    // A window over the top-left quarter of the preview, where the header
    // band is, on the screen while the picture is taken.
    const wxColour over(0, 255, 0);
    wxFrame* above = new wxFrame(nullptr, wxID_ANY, "over the preview", wxDefaultPosition,
                                 wxDefaultSize, wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR | wxBORDER_NONE);
    const wxRect preview = frame->m_webView->GetScreenRect();
    above->SetSize(wxRect(preview.GetPosition(), preview.GetSize() / 2));
    bool abovePainted = false;
    above->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(above);
        dc.SetBackground(wxBrush(over));
        dc.Clear();
        abovePainted = true;
    });
    above->Show();
    ASSERT_TRUE(PumpUntil([&] { return abovePainted; }, 20000)) << "the window over it never showed";
    const wxSize size = frame->m_webView->GetClientSize();
    frame->GenerateScreenshot(2 * size.x, 2 * size.y);
    above->Destroy();
    wxImage underWindow;
    ASSERT_TRUE(underWindow.LoadFile(local("/profiles/screenshot.png"), wxBITMAP_TYPE_PNG));
    ASSERT_GE(underWindow.GetWidth(), size.x - 20);
    ASSERT_GE(underWindow.GetHeight(), size.y - 20);
    // The covered quarter shows the page, header band included, and
    // nothing of the window (nor of what the screen held there before).
    const wxImage covered = underWindow.GetSubImage(wxRect(wxPoint(0, 0), size / 2));
    EXPECT_EQ(count(covered, over, &blue) + count(covered, cover, &blue), 0)
        << "the window over the preview is in the picture";
    EXPECT_GT(blue, covered.GetWidth() * covered.GetHeight() / 4 / 5)
        << "no header band under the window";
    if (const char* dir = std::getenv("CORVALE_SCREENSHOTS"))
        underWindow.SaveFile(wxString(dir) + "/export-under-window.png", wxBITMAP_TYPE_PNG);
}

// The picture leaves out the margin of the preview's scroll bars, 20 px at
// the right and at the bottom, and nothing more: on a page whose last 20 px
// at either edge are magenta and the 20 px before them green (right) and
// blue (bottom), the picture ends in green and blue, without magenta. Asked
// for twice the preview's size, the picture is that size, the page's part
// exactly the preview without its margin and the rest transparent padding.
TEST_F(ExportTest, ThePictureLeavesOutTheScrollBarMarginAndNoMore)
{
    WriteFile(local("/profiles/magento/html_demo/common/index.html"),
              "<!DOCTYPE html><html><head><style>"
              "html,body{margin:0;height:100%;overflow:hidden;background:#fff}"
              "div{position:fixed}"
              "#right{top:0;bottom:0;right:0;width:20px;background:#f0f}"
              "#bottom{left:0;right:0;bottom:0;height:20px;background:#f0f}"
              "#green{top:0;bottom:20px;right:20px;width:20px;background:#0f0}"
              "#blue{left:0;right:40px;bottom:20px;height:20px;background:#00f}"
              "</style></head><body><div id=right></div><div id=bottom></div>"
              "<div id=green></div><div id=blue></div></body></html>\n");
    MakeFrame();
    const wxSize preview = frame->m_webView->GetClientSize();
    ASSERT_GT(preview.x, 100);
    ASSERT_GT(preview.y, 100);
    // A size the picture fits in without scaling. No picture is made of a
    // page not yet on show (a busy machine paints late): the page drawn
    // first, then one picture.
    const std::string picture = local("/profiles/screenshot.png");
    std::remove(picture.c_str());
    ASSERT_TRUE(PumpUntil([&] { return PageDrawn() && !frame->m_webView->IsBusy(); }, 30000))
        << "the page never drew";
    frame->GenerateScreenshot(2 * preview.x, 2 * preview.y);
    ASSERT_TRUE(FileExists(picture)) << "no picture of the drawn page";
    wxImage shot;
    ASSERT_TRUE(shot.LoadFile(local("/profiles/screenshot.png"), wxBITMAP_TYPE_PNG));
    const int width = preview.x - 20, height = preview.y - 20;
    ASSERT_EQ(shot.GetSize(), wxSize(2 * preview.x, 2 * preview.y));
    ASSERT_TRUE(shot.HasAlpha()) << "the padding is not marked transparent";
    auto is = [&shot](int x, int y, int r, int g, int b) {
        return std::abs(shot.GetRed(x, y) - r) < 12 && std::abs(shot.GetGreen(x, y) - g) < 12 &&
               std::abs(shot.GetBlue(x, y) - b) < 12;
    };
    // Every pixel, the margin's place and the padding included.
    int margin = 0, beyond = 0, missing = 0, greenEdge = 0, blueEdge = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
        {
            const bool page = shot.GetAlpha(x, y) != 0;
            margin += page && is(x, y, 255, 0, 255);
            if (x < width && y < height)
                missing += !page;
            else
                beyond += page;
        }
    for (int y = 0; y < height; ++y)
        greenEdge += is(width - 1, y, 0, 255, 0);
    for (int x = 0; x < width - 20; ++x)
        blueEdge += is(x, height - 1, 0, 0, 255);
    EXPECT_EQ(margin, 0) << "the scroll-bar margin is in the picture";
    EXPECT_EQ(beyond, 0) << "the picture holds more of the preview than the page without the margin";
    EXPECT_EQ(missing, 0) << "the picture holds less of the page than the preview without the margin";
    EXPECT_EQ(greenEdge, height) << "the picture's right edge is not the page's";
    EXPECT_EQ(blueEdge, width - 20) << "the picture's bottom edge is not the page's";
    if (const char* dir = std::getenv("CORVALE_SCREENSHOTS"))
        shot.SaveFile(wxString(dir) + "/export-edges.png", wxBITMAP_TYPE_PNG);
}
