// The notification dialog's action buttons for each type and set of
// addresses, in order, and how each ends the dialog; the pictures of its
// message.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <wx/button.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>

#include "app/cappedhtml.h"
#include "app/imagehandlers.h"
#include "tests/support/fixture.h"
#include "tests/support/peakmemory.h"
#include "tests/support/pngcraft.h"
#include "updates/notificationdialog.h"

TEST(NotificationDialogButtons, FollowTheTypeAndTheAddresses)
{
    // The addresses are no web pages, so no browser is started.
    const char* const download = "file:///update.zip";
    const char* const online = "mailto:details";
    const char* const demo = "mailto:demo";
    struct Case
    {
        const char* type;
        const char *download, *online, *demo;
        std::vector<std::string> buttons; // above "&Close" and "&Mark As Read"
    };
    const Case cases[] = {
        {"message", "", "", "", {}},
        {"message", download, online, demo, {"Check more details online", "Check a demo online"}},
        {"upgrade", download, online, demo,
         {"Install now the new version", "Check more details online", "Install manually the new version"}},
        {"upgrade", "", "", demo, {"Install manually the new version"}},
        {"extract", download, "", demo, {"Install now"}},
        {"extract", "", online, "", {"Check more details online"}},
        {"other", download, online, demo, {"Check more details online"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.download + " " + c.online + " " + c.demo);
        NotificationDialog* dialog = new NotificationDialog;
        dialog->SetTitle("Spring themes");
        dialog->SetDownloadUrl(c.download);
        dialog->SetOnlineUrl(c.online);
        dialog->SetDemoUrl(c.demo);
        dialog->SetType(c.type);
        dialog->SetMessage("<p>News</p>");
        dialog->Create(nullptr, wxID_ANY, "Corvale - Beta 8", wxDefaultPosition, wxSize(600, 800),
                       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

        std::vector<wxButton*> buttons;
        for (wxWindow* child : dialog->GetChildren())
            if (wxButton* button = wxDynamicCast(child, wxButton))
                buttons.push_back(button);
        ASSERT_EQ(buttons.size(), c.buttons.size() + 2);
        for (size_t i = 0; i < c.buttons.size(); ++i)
        {
            wxButton* button = buttons[i];
            EXPECT_EQ(button->GetLabel(), c.buttons[i]);
            const bool install = c.buttons[i].rfind("Install now", 0) == 0;
            EXPECT_EQ(button->GetId(), install ? int(ID_INSTALL_BUTTON) : int(ID_ONLINE_BUTTON));
            // Installing ends with OK; the pages end with Cancel.
            dialog->SetReturnCode(0);
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->ProcessWindowEvent(click);
            EXPECT_EQ(dialog->GetReturnCode(), install ? wxID_OK : wxID_CANCEL) << c.buttons[i];
        }
        EXPECT_EQ(buttons[c.buttons.size()]->GetId(), wxID_CANCEL);
        EXPECT_EQ(buttons[c.buttons.size()]->GetLabel(), "&Close");
        EXPECT_EQ(buttons[c.buttons.size() + 1]->GetLabel(), "&Mark As Read");
        EXPECT_EQ(dialog->wxDialog::GetTitle(), "Corvale - Beta 8");
        dialog->Destroy();
    }
    Pump(20);
}

namespace
{
// The sizes of every cell the message window laid out, depth first.
void CellSizes(const wxHtmlCell* cell, std::vector<wxSize>* sizes)
{
    for (; cell; cell = cell->GetNext())
    {
        sizes->push_back(wxSize(cell->GetWidth(), cell->GetHeight()));
        CellSizes(cell->GetFirstChild(), sizes);
    }
}

struct Shown
{
    std::chrono::steady_clock::duration took; // waiting included
    unsigned long long pictures, pixels;      // handed to the decoder
    long grownMb;
    wxString text;
    std::vector<wxSize> cells;
};

// Makes the dialog of a notification with this message, as the start-up
// check does, and reads back what its message window shows.
Shown ShowMessage(const std::string& message)
{
    NotificationDialog* dialog = new NotificationDialog;
    dialog->SetTitle("Spring themes");
    dialog->SetType("message");
    dialog->SetMessage(wxString::FromUTF8(message.c_str()));
    Shown shown;
    const auto started = std::chrono::steady_clock::now();
    const DecodeCount before = DecodedSoFar();
    shown.grownMb = peakmemory::GrowthMb([&] {
        dialog->Create(nullptr, wxID_ANY, "Corvale - Beta 8", wxDefaultPosition, wxSize(600, 800),
                       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    });
    shown.took = std::chrono::steady_clock::now() - started;
    shown.pictures = DecodedSoFar().pictures - before.pictures;
    shown.pixels = DecodedSoFar().pixels - before.pixels;
    auto* html = wxDynamicCast(dialog->FindWindow(ID_MESSAGE_HTML), wxHtmlWindow);
    if (html)
    {
        shown.text = html->ToText();
        CellSizes(html->GetInternalRepresentation(), &shown.cells);
    }
    dialog->Destroy();
    Pump(20);
    return shown;
}

size_t CellsOf(const Shown& shown, wxSize size)
{
    return std::count(shown.cells.begin(), shown.cells.end(), size);
}
} // namespace

// A message's pictures go through the capped reader: one that declares
// 16384 x 16384 pixels (14.6 s and 1.8 GB when the toolkit decoded it) and
// a GIF that crashed the toolkit's decoder are left out at once, as is an
// address that is no local file; a small PNG and a GIF are shown, and so
// is the text.
TEST(NotificationDialogPictures, OnlyPicturesThatPassTheCapsAreShown)
{
    // Pictures are read from the local directory only.
    TestEnvironment env;
    const std::string folder = env.localDir() + "/temp/message";
    const std::string huge = folder + "/huge.png";
    WriteFile(huge, pngcraft::BlackPng(16384, 16384));
    const std::string broken = folder + "/broken.gif";
    WriteFile(broken, ReadFile(CORVALE_FUZZ_CORPUS "/image/repro_gif_truncated_segfault.gif"));
    const std::string checker = folder + "/checker.gif";
    WriteFile(checker, ReadFile(CORVALE_FUZZ_CORPUS "/image/checker.gif"));
    wxImage picture(40, 20);
    picture.SetRGB(wxRect(0, 0, 40, 20), 200, 30, 30);
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8((folder + "/small file.png").c_str()),
                                 wxBITMAP_TYPE_PNG));

    const Shown shown = ShowMessage(
        "<p>Spring themes are out.</p><img src=\"" + huge + "\"><img src=\"" + broken +
        "\"><img src=\"file://" + checker + "\"><img src=\"file://" + folder +
        "/small%20file.png\"><img src=\"http://127.0.0.1:9/remote.png\">");
    // The huge picture never reaches a decoder. The GIFs of 8 x 6 go to the
    // program's own GIF decoder, which stops at the broken one's cut data.
    EXPECT_EQ(shown.pictures, 3u);
    EXPECT_EQ(shown.pixels, 40u * 20 + 2 * 8 * 6);
    EXPECT_LT(shown.grownMb, 200);
    EXPECT_NE(shown.text.Find("Spring themes are out."), wxNOT_FOUND);
    EXPECT_EQ(CellsOf(shown, wxSize(40, 20)), 1u) << "the small PNG";
    EXPECT_EQ(CellsOf(shown, wxSize(8, 6)), 1u) << "the GIF";
    for (const wxSize& size : shown.cells)
        EXPECT_TRUE(size.x < 2000 && size.y < 2000) << size.x << " x " << size.y;
}

// Every <img> is decoded and kept by the toolkit: a message naming one
// large picture again and again shows it only as often as the window's
// pixel budget allows, and the rest of it still shows.
TEST(NotificationDialogPictures, ARepeatedPictureIsShownWithinTheWindowsBudget)
{
    TestEnvironment env;
    const std::string large = env.localDir() + "/temp/large.png";
    const int side = 2000;
    WriteFile(large, pngcraft::BlackPng(side, side));
    const size_t budgeted = size_t(kMaxHtmlPicturePixels / (static_cast<long long>(side) * side));
    auto message = [&](size_t pictures) {
        std::string text = "<p>Before</p>";
        for (size_t i = 0; i < pictures; ++i)
            text += "<img src=\"" + large + "\">";
        return text + "<p>After</p>";
    };
    // Against a message of just the pictures the budget allows: ten times
    // as many repeats decode no more.
    const Shown withinBudget = ShowMessage(message(budgeted));
    const Shown shown = ShowMessage(message(10 * budgeted));
    std::printf("[ measure ] %zu pictures: %llu decoded, %llu pixels; %zu: %llu decoded, %llu "
                "pixels\n",
                budgeted, withinBudget.pictures, withinBudget.pixels, 10 * budgeted,
                shown.pictures, shown.pixels);
    EXPECT_LE(withinBudget.pixels, (unsigned long long)kMaxHtmlPicturePixels);
    EXPECT_EQ(shown.pictures, withinBudget.pictures);
    EXPECT_EQ(shown.pixels, withinBudget.pixels);
    EXPECT_EQ(CellsOf(withinBudget, wxSize(side, side)), budgeted);
    EXPECT_EQ(CellsOf(shown, wxSize(side, side)), budgeted);
    EXPECT_NE(shown.text.Find("After"), wxNOT_FOUND);
}

namespace
{
// A picture file of 40 x 20 pixels.
void SmallPng(const std::string& path)
{
    wxImage picture(40, 20);
    picture.SetRGB(wxRect(0, 0, 40, 20), 200, 30, 30);
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG));
}
} // namespace

// A message picture is read only from a regular file inside the local
// directory, links followed: a device, a pipe, a /proc entry or a file
// outside is never opened and never waited on (file:///dev/ptmx blocked
// the start-up for ever, at every start while the local copy held it).
// A watchdog feeds the pipe and the named pipe after a while, so a reader
// that waits on them shows as slow rather than hanging the test: a dialog
// takes a fraction of a second, a reader that waits takes the watchdog's
// time, well past the patience.
TEST(NotificationDialogPictures, NeverReadFromSpecialFilesOrOutsideTheLocalDirectory)
{
    const std::chrono::seconds kPatience{20};
    TestEnvironment env;
    const std::string local = env.localDir();
    TempDir outside;
    SmallPng(outside.path() + "/outside.png");
    SmallPng(local + "/temp/inside.png");
    const std::string fifo = local + "/temp/named_pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    std::error_code ignored;
    std::filesystem::create_symlink("/dev/ptmx", local + "/temp/device_link.png", ignored);
    std::filesystem::create_symlink(outside.path() + "/outside.png",
                                    local + "/temp/outside_link.png", ignored);

    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        const auto until = std::chrono::steady_clock::now() + 2 * kPatience;
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (done)
            return;
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close(writer);
        close(pipeEnds[1]);
        pipeEnds[1] = -1;
    });

    struct Case
    {
        std::string name;
        std::string src;
        size_t shown; // pictures of 40 x 20
    };
    const Case cases[] = {
        {"a regular file inside", "file://" + local + "/temp/inside.png", 1},
        {"a named pipe inside", "file://" + fifo, 0},
        {"a pipe through /proc", "file:///proc/self/fd/" + std::to_string(pipeEnds[0]), 0},
        {"a device through a link inside", local + "/temp/device_link.png", 0},
        {"a file outside", outside.path() + "/outside.png", 0},
        {"a file outside through a link inside", local + "/temp/outside_link.png", 0},
        {"a way out of the local directory",
         local + "/temp/" + Repeat("../", 20) + outside.path().substr(1) + "/outside.png", 0},
        {"a device", "file:///dev/ptmx", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Shown shown = ShowMessage("<p>Before</p><img src=\"" + c.src + "\"><p>After</p>");
        EXPECT_LT(std::chrono::duration<double>(shown.took).count(), kPatience.count());
        EXPECT_EQ(CellsOf(shown, wxSize(40, 20)), c.shown);
        EXPECT_NE(shown.text.Find("After"), wxNOT_FOUND);
    }
    done = true;
    watchdog.join();
    close(pipeEnds[0]);
    if (pipeEnds[1] >= 0)
        close(pipeEnds[1]);
}

// A link in a message comes from the feed: a web address goes to the
// user's browser, as the dialog's own buttons do, and nothing is ever
// loaded into the message window itself (the toolkit's default, which read
// local files, a device or the network on the GUI thread). The desktop
// opener is a stand-in on PATH that writes down what it was handed and then
// takes its time, as a browser starting up does: a click never waits for it.
TEST(NotificationDialogLinks, OnlyWebAddressesLeaveAndTheMessageStays)
{
    TestEnvironment env;
    const std::string bin = env.localDir() + "/temp/bin";
    const std::string handed = env.localDir() + "/temp/handed.txt";
    // It lets go of the test's output before it waits.
    const int openerSeconds = 40;
    WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + handed +
                                     "'\nexec >/dev/null 2>&1 </dev/null\nsleep " +
                                     std::to_string(openerSeconds) + "\n");
    ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0755), 0);
    const std::string secret = env.localDir() + "/temp/secret.txt";
    WriteFile(secret, "<p>SECRET</p>");

    struct Case
    {
        std::string href;
        bool handedOn;
    };
    const Case cases[] = {
        {"https://example.org/spring news", true},
        {"http://127.0.0.1:9/page.html", true},
        {"file://" + secret, false},
        {secret, false},
        {"secret.txt", false},
        {"file:///dev/ptmx", false},
        {"mailto:someone@example.org", false},
        {"javascript:alert(1)", false},
        {"#top", false},
    };
    NotificationDialog* dialog = new NotificationDialog;
    dialog->SetTitle("Spring themes");
    dialog->SetType("message");
    dialog->SetMessage("<p>News</p><a href=\"https://example.org/\">more</a>");
    dialog->Create(nullptr, wxID_ANY, "Corvale - Beta 8", wxDefaultPosition, wxSize(600, 800),
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    auto* html = wxDynamicCast(dialog->FindWindow(ID_MESSAGE_HTML), wxHtmlWindow);
    ASSERT_NE(html, nullptr);
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    std::vector<std::string> expected;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.href);
        const auto started = std::chrono::steady_clock::now();
        html->OnLinkClicked(wxHtmlLinkInfo(wxString::FromUTF8(c.href.c_str())));
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                  openerSeconds / 2);
        EXPECT_TRUE(html->GetOpenedPage().empty()) << html->GetOpenedPage();
        EXPECT_NE(html->ToText().Find("News"), wxNOT_FOUND);
        EXPECT_EQ(html->ToText().Find("SECRET"), wxNOT_FOUND);
        if (c.handedOn)
            expected.push_back(c.href);
    }
    // The opener runs on its own. A last web address goes after the cases,
    // and the wait is for its line too: an opener started for an earlier
    // case has had as long to write its own.
    const std::string last = "https://example.org/last";
    html->OnLinkClicked(wxHtmlLinkInfo(wxString::FromUTF8(last.c_str())));
    expected.push_back(last);
    auto lines = [&handed] {
        std::vector<std::string> out;
        std::string text = ReadFile(handed), line;
        for (char ch : text)
            if (ch == '\n')
                out.push_back(line), line.clear();
            else
                line += ch;
        std::sort(out.begin(), out.end());
        return out;
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(PumpUntil([&] { return lines().size() >= expected.size(); }));
    EXPECT_EQ(lines(), expected);
    setenv("PATH", path.c_str(), 1);
    dialog->Destroy();
    Pump(20);
}
