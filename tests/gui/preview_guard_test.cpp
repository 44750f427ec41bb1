// The preview loads nothing but files of the local directory, whatever a
// stylesheet, a demo page or its scripts ask (a local server counts every
// request), and a web process that dies is noticed: the preview comes back
// on the current page and styles, and an export never packs a blank picture.
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sys/types.h>
#include <unistd.h>

#include <wx/image.h>
#include <wx/mstream.h>

#include "document/pageurl.h"
#include "tests/gui/page_capture.h"
#include "tests/gui/styling_support.h"
#include "tests/net/testserver.h"
#include "tests/support/zipinspect.h"

namespace
{
// Parent process of pid, from /proc; 0 when unknown.
pid_t ParentOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 4 > line.size())
        return 0;
    // After "(comm) ": the state, then the parent.
    return pid_t(std::atol(line.c_str() + close + 4));
}

// The web engine's content processes started by this test program.
std::set<pid_t> WebProcesses()
{
    std::set<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    while (dirent* entry = readdir(proc))
    {
        const pid_t pid = pid_t(std::atol(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("WebKitWebProces", 0) != 0)
            continue;
        for (pid_t up = ParentOf(pid); up > 1; up = ParentOf(up))
            if (up == getpid())
            {
                found.insert(pid);
                break;
            }
    }
    closedir(proc);
    return found;
}

// Alive and not yet a zombie.
bool Running(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

class PreviewGuardTest : public PreviewCompareTest
{
protected:
    // Exports to a new file; the package's preview picture, or an invalid
    // image when it has none.
    wxImage ExportPicture(const std::string& name)
    {
        const std::string target = out.path() + "/" + name + ".zip";
        frame->ExportAction(wxString::FromUTF8(target.c_str()), "shop_1");
        std::vector<ZipListing> entries;
        EXPECT_TRUE(ListZip(target, &entries)) << name << ": no package";
        for (const ZipListing& e : entries)
            if (e.name == "skin/frontend/rwd/shop_1/images/preview.png")
            {
                wxMemoryInputStream png(e.content.data(), e.content.size());
                return wxImage(png, wxBITMAP_TYPE_PNG);
            }
        return wxImage();
    }

    TempDir out;
};

// The header page's blue band (#1F4E79) across the top of a picture.
bool ShowsHeaderBand(const wxImage& shot)
{
    const int quarter = shot.GetHeight() / 4;
    int blue = 0;
    for (int y = 0; y < quarter; ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            blue += std::abs(shot.GetRed(x, y) - 0x1F) < 12 &&
                    std::abs(shot.GetGreen(x, y) - 0x4E) < 12 &&
                    std::abs(shot.GetBlue(x, y) - 0x79) < 12;
    return blue > shot.GetWidth() * quarter / 5;
}
}

TEST_F(PreviewGuardTest, NothingOutsideTheLocalDirectoryIsEverLoaded)
{
    TestServer server;
    ASSERT_TRUE(server.running());
    const std::string remote = server.http("");
    const std::string ws = "ws://127.0.0.1:" + std::to_string(server.plainPort());
    TempDir outside;
    wxImage(4, 4).SaveFile(wxString::FromUTF8((outside.path() + "/outside.png").c_str()),
                           wxBITMAP_TYPE_PNG);
    MakeFrame();
    wxWebView* view = frame->m_webView;

    // A stylesheet that names a remote address. The generator never writes
    // one (the value is refused), so the file is changed behind its back.
    const int shows = previewShows();
    frame->SetConfigValue("common_background_image", "remote", false);
    frame->modifyXML("body", "background-image", "url(\"" + remote + "/style-in-place.png\")",
                     false, "");
    frame->xmlToStyle("", "", "");
    frame->reloadURI();
    ASSERT_TRUE(WaitForPreview(shows));
    EXPECT_EQ(Stylesheet().find("/style-in-place.png"), std::string::npos)
        << "the generator wrote a remote address";
    WriteFile(local("/profiles/magento/css_content.css"),
              Stylesheet() + "body{background-image:url(\"" + remote + "/style-in-place.png\")}");
    int before = loads();
    frame->LoadPreview(frame->DemoPageUrl());
    ASSERT_TRUE(WaitForLoad(before));
    EXPECT_EQ(server.requests(), "") << "the stylesheet reached the network";

    // A demo page and its scripts asking for every kind of load. Each
    // attempt that has an end reports it; the page's load ends after the
    // others.
    const std::string page = local("/profiles/magento/html_demo/common/asks.html");
    WriteFile(page,
              "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
              "<script>window.ended=0;function end(){window.ended++;}</script>"
              "<link rel=\"stylesheet\" href=\"" + remote + "/link.css\">"
              "<link rel=\"preload\" as=\"image\" href=\"" + remote + "/preload.png\">"
              "<style>@import url(\"" + remote + "/import.css\");"
              "@font-face{font-family:Far;src:url(\"" + remote + "/font.woff\");}"
              "p{font-family:Far;background:url(\"" + remote + "/css-image.png\")}</style>"
              "<script src=\"" + remote + "/script.js\"></script></head><body>"
              "<p>text</p>"
              "<img src=\"" + remote + "/image.png\">"
              "<img id=\"inside\" src=\"" + FileUrl(local("/resources/icons/bold.png")).utf8_string() +
              "\"><img id=\"outside\" src=\"" + FileUrl(outside.path() + "/outside.png").utf8_string() +
              "\"><iframe src=\"" + remote + "/frame.html\"></iframe>"
              "<iframe src=\"" + FileUrl(outside.path() + "/outside.png").utf8_string() +
              "\"></iframe>"
              "<video src=\"" + remote + "/video.webm\" preload=\"auto\"></video>"
              "<script>"
              "fetch('" + remote + "/fetch').then(end,end);"
              "var x=new XMLHttpRequest();x.onloadend=end;x.open('GET','" + remote +
              "/xhr');x.send();"
              "try{var w=new WebSocket('" + ws + "/socket');w.onerror=end;}catch(e){end();}"
              "if(navigator.sendBeacon)navigator.sendBeacon('" + remote + "/beacon');"
              "new Image().src='" + remote + "/script-image.png';"
              "</script></body></html>");
    before = loads();
    frame->LoadPreview(FileUrl(page));
    ASSERT_TRUE(WaitForLoad(before));
    ASSERT_EQ(view->GetCurrentURL(), FileUrl(page));
    ASSERT_TRUE(PumpUntil([&] { return PreviewScript(view, "String(window.ended)") == "3"; }))
        << "the scripted loads never ended";
    EXPECT_EQ(PreviewScript(view, "String(document.getElementById('inside').naturalWidth>0)"),
              "true");
    EXPECT_EQ(PreviewScript(view, "String(document.getElementById('outside').naturalWidth)"),
              "0")
        << "a file outside the local directory was shown";
    EXPECT_EQ(server.requests(), "") << "the demo page reached the network";

    // Navigations away from the local directory are refused: the preview
    // stays on its page.
    std::vector<wxString> asked;
    auto seen = [&asked](wxWebViewEvent& event) {
        asked.push_back(event.GetURL());
        event.Skip();
    };
    view->Bind(wxEVT_WEBVIEW_NAVIGATING, seen);
    const std::string targets[] = {remote + "/navigation.html",
                                   FileUrl(outside.path() + "/outside.png").utf8_string()};
    for (const std::string& target : targets)
    {
        SCOPED_TRACE(target);
        before = loads();
        const size_t count = asked.size();
        PreviewScript(view, "location.href='" + target + "';'ok'");
        ASSERT_TRUE(PumpUntil([&] {
            return asked.size() > count && asked.back() == target && !view->IsBusy();
        })) << "the navigation was never asked for";
        EXPECT_EQ(view->GetCurrentURL(), FileUrl(page));
    }
    view->Unbind(wxEVT_WEBVIEW_NAVIGATING, seen);
    // A last local load: whatever the page had started has ended.
    before = loads();
    frame->LoadPreview(frame->DemoPageUrl());
    ASSERT_TRUE(WaitForLoad(before));

    EXPECT_EQ(server.requests(), "") << "the preview reached the network";
}

// The preview's web process killed: the preview comes back on the active
// ribbon page with the current styles, edits show again, and no export
// packs a blank picture.
TEST_F(PreviewGuardTest, ADeadWebProcessIsRestartedOnTheCurrentPage)
{
    MakeFrame();
    GoToPage(kHeader);
    Tool(ID_FONT_COLOR, wxColour(200, 30, 40));
    const wxString url = frame->m_webView->GetCurrentURL();

    const std::set<pid_t> processes = WebProcesses();
    ASSERT_FALSE(processes.empty()) << "no web process found";
    const int before = loads();
    for (pid_t pid : processes)
        kill(pid, SIGKILL);
    ASSERT_TRUE(PumpUntil([&] {
        for (pid_t pid : processes)
            if (Running(pid))
                return false;
        return true;
    }));
    // The view has taken the death in (it forgets the page's address then).
    ASSERT_TRUE(PumpUntil(
        [&] { return frame->PreviewRestarts() > 0 || frame->m_webView->GetCurrentURL().empty(); }));

    // An export while the preview is down has no picture, and says so.
    prompter->messages.push_back(wxOK);
    const size_t asked = prompter->asked.size();
    const wxImage down = ExportPicture("down");
    EXPECT_FALSE(down.IsOk()) << "a picture of a dead preview was packed";
    ASSERT_EQ(prompter->asked.size(), asked + 1) << "the missing picture was not told";
    EXPECT_EQ(prompter->asked.back().text,
              _("The preview was not showing the page: the package has no screenshot."));

    // The preview comes back on the same page with the current styles.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return loads() > before && !frame->m_webView->IsBusy() &&
                   frame->m_webView->GetCurrentURL() == url;
        },
        30000))
        << "the preview never came back on " << url;
    ExpectShowsTheFile("restarted");

    // Later edits show, and the export's picture is the page.
    Tool(ID_ALIGN_CENTER);
    ExpectShowsTheFile("edited after the restart");
    const wxImage back = ExportPicture("back");
    ASSERT_TRUE(back.IsOk()) << "no picture once the preview is back";
    EXPECT_TRUE(ShowsHeaderBand(back)) << "the picture does not show the page";
}
