// The preview loads nothing but files of the local directory, whatever a
// stylesheet, a demo page or its scripts ask (a local server counts every
// request), and a web process that dies is noticed: the preview comes back
// on the current page and styles, an export never packs a blank picture, and
// a preview that keeps dying (or cannot start under a file size limit) says
// so in its place until the next edit or page change.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/stattext.h>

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

// Whether a picture holds more than one colour: something was drawn.
bool Drawn(const wxImage& picture)
{
    if (!picture.IsOk())
        return false;
    const unsigned char* data = picture.GetData();
    const size_t bytes = size_t(picture.GetWidth()) * picture.GetHeight() * 3;
    for (size_t i = 3; i < bytes; i += 3)
        if (data[i] != data[0] || data[i + 1] != data[1] || data[i + 2] != data[2])
            return true;
    return false;
}

// What the screen shows of window, inside its top-level window.
wxImage OnScreen(wxWindow* window)
{
    wxTopLevelWindow* top = wxDynamicCast(wxGetTopLevelParent(window), wxTopLevelWindow);
    if (!top || !window->IsShownOnScreen())
        return wxImage();
    wxRect area(top->ScreenToClient(window->GetScreenPosition()), window->GetSize());
    area.Intersect(wxRect(top->GetClientSize()));
    if (area.IsEmpty())
        return wxImage();
    wxClientDC dc(top);
    wxBitmap bitmap(area.width, area.height);
    {
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, area.width, area.height, &dc, area.x, area.y);
    }
    return bitmap.ConvertToImage();
}

// Set in the child run of the file size limit test.
const char* const kLimitedChild = "CORVALE_TEST_UNDER_FILE_SIZE_LIMIT";

// What a child run of the current test printed and how it ended.
struct ChildRun
{
    bool exited = false;
    int code = -1;
    int signal = 0;
    std::string output;
};

// Runs the current test again in a new process of this program that starts
// under a file size limit of limitBytes, as from a shell after `ulimit -f`,
// with kLimitedChild set. A child still running after timeoutMs is killed.
ChildRun RunThisTestUnderFileSizeLimit(rlim_t limitBytes, const std::string& outputFile,
                                       int timeoutMs)
{
    ChildRun run;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return run;
    self[length] = '\0';
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    char* const argv[] = {self, const_cast<char*>(filter.c_str()), nullptr};
    setenv(kLimitedChild, "1", 1);
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        // Only calls that are safe between fork and exec.
        const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0)
        {
            dup2(out, 1);
            dup2(out, 2);
        }
        struct rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limitBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        execv(self, argv);
        _exit(127);
    }
    unsetenv(kLimitedChild);
    if (pid < 0)
        return run;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (ended == 0)
    {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        run.output = "(killed after " + std::to_string(timeoutMs / 1000) + " s)\n";
    }
    if (WIFEXITED(status))
    {
        run.exited = true;
        run.code = WEXITSTATUS(status);
    }
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    run.output += ReadFile(outputFile);
    return run;
}

class PreviewGuardTest : public PreviewCompareTest
{
protected:
    // Kills every web process of this program and waits until they are
    // gone; the processes killed.
    std::set<pid_t> KillWebProcesses()
    {
        const std::set<pid_t> processes = WebProcesses();
        EXPECT_FALSE(processes.empty()) << "no web process found";
        for (pid_t pid : processes)
            kill(pid, SIGKILL);
        EXPECT_TRUE(PumpUntil([&] {
            for (pid_t pid : processes)
                if (Running(pid))
                    return false;
            return true;
        })) << "a killed web process kept running";
        return processes;
    }

    // Makes the page at path hang in a script of its own that never ends,
    // so no load of it finishes; the page as it was.
    std::string HangPage(const std::string& path)
    {
        const std::string page = ReadFile(path);
        const size_t body = page.rfind("</body>");
        EXPECT_NE(body, std::string::npos) << path;
        WriteFile(path, page.substr(0, body) + "<script>for(;;){}</script>" + page.substr(body));
        return page;
    }

    // Kills the preview's web process, and each new one as soon as it has
    // started on the page (a page that hangs, so it never loads), until the
    // preview stops. The restarts it made; -1 when it never stopped.
    int KillUntilItStops()
    {
        int started = 0, killedAt = 0;
        auto navigated = [&started](wxWebViewEvent& event) {
            if (event.GetURL().StartsWith("file:"))
                ++started;
            event.Skip();
        };
        frame->m_webView->Bind(wxEVT_WEBVIEW_NAVIGATED, navigated);
        const int restarts = frame->PreviewRestarts();
        const int before = loads();
        KillWebProcesses();
        // Killed only once the view knows it: a process killed as it is
        // being launched takes the engine's side of the program down too.
        const bool stopped = PumpUntil(
            [&] {
                if (started > killedAt)
                {
                    killedAt = started;
                    for (pid_t pid : WebProcesses())
                        kill(pid, SIGKILL);
                }
                return frame->PreviewStopped();
            },
            60000);
        frame->m_webView->Unbind(wxEVT_WEBVIEW_NAVIGATED, navigated);
        EXPECT_TRUE(stopped) << "the preview kept restarting: " << frame->PreviewRestarts() - restarts
                             << " restarts";
        EXPECT_EQ(loads(), before) << "a page loaded in between";
        return stopped ? frame->PreviewRestarts() - restarts : -1;
    }

    // The preview's place says that the preview stopped, in the notice the
    // user sees where the page was, and no restart follows by itself.
    void ExpectStoppedNotice(const std::string& label)
    {
        SCOPED_TRACE(label);
        wxWindow* notice = frame->m_previewNotice;
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->IsShownOnScreen()) << "the preview's place says nothing";
        EXPECT_FALSE(frame->m_webView->IsShown()) << "the dead view's last picture is on show";
        const wxRect place = frame->m_webView->GetRect(), shown = notice->GetRect();
        EXPECT_TRUE(shown == place) << "the notice does not take the preview's place: "
                                    << shown.x << "," << shown.y << " " << shown.width << "x"
                                    << shown.height << " for " << place.x << "," << place.y << " "
                                    << place.width << "x" << place.height;
        std::vector<wxString> texts;
        for (wxWindow* child : notice->GetChildren())
            if (auto* text = wxDynamicCast(child, wxStaticText))
                texts.push_back(text->GetLabel());
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], _("The preview stopped working."));
        Screenshot(label);
        EXPECT_TRUE(PumpUntil([&] { return Drawn(OnScreen(notice)); }, 20000))
            << "the notice is blank on the screen";

        const int restarts = frame->PreviewRestarts();
        Pump(2000);
        EXPECT_EQ(frame->PreviewRestarts(), restarts) << "the preview restarted by itself";
        EXPECT_TRUE(frame->PreviewStopped());
    }

    // The preview shows url again, a page of a live web process equal to a
    // fresh load of it, and the notice is gone.
    void ExpectBack(const wxString& url, const std::string& label)
    {
        SCOPED_TRACE(label);
        ASSERT_TRUE(PumpUntil(
            [&] {
                return frame->PreviewShowing() && !frame->m_webView->IsBusy() &&
                       frame->m_webView->GetCurrentURL() == url;
            },
            30000))
            << "the preview never came back on " << url;
        EXPECT_FALSE(frame->PreviewStopped());
        EXPECT_TRUE(frame->m_webView->IsShownOnScreen());
        EXPECT_FALSE(frame->m_previewNotice->IsShown()) << "the notice stayed";
        ExpectShowsTheFile(label);
    }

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

    const int before = loads();
    ASSERT_FALSE(KillWebProcesses().empty());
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

    // The preview comes back on the same page with the current styles,
    // once the new web process has drawn it.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return loads() > before && PageDrawn() && !frame->m_webView->IsBusy() &&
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

// Deaths of web processes that each showed the page for a while are no
// run of failures: the preview comes back after each of them, the fourth
// included.
TEST_F(PreviewGuardTest, AWebProcessThatShowedThePageBeforeDyingIsAlwaysRestarted)
{
    MakeFrame();
    GoToPage(kHeader);
    const wxString url = frame->m_webView->GetCurrentURL();
    for (int death = 1; death <= 4; ++death)
    {
        SCOPED_TRACE("death " + std::to_string(death));
        const int before = loads();
        const int restarts = frame->PreviewRestarts();
        ASSERT_TRUE(PumpUntil([&] { return frame->PreviewShowing(); }, 30000));
        Pump(MyFrame::kPreviewWorkedMs + 200);
        KillWebProcesses();
        ASSERT_TRUE(PumpUntil(
            [&] {
                return loads() > before && frame->PreviewShowing() &&
                       frame->m_webView->GetCurrentURL() == url;
            },
            30000))
            << "the preview did not come back";
        EXPECT_EQ(frame->PreviewRestarts(), restarts + 1);
        EXPECT_FALSE(frame->PreviewStopped());
        EXPECT_FALSE(frame->m_previewNotice->IsShown());
    }
    Tool(ID_ALIGN_CENTER);
    ExpectShowsTheFile("an edit after four restarts");
}

// A web process that ends after every load of its page, at once or once it
// has drawn it, never gives the user a working preview: three restarts,
// loads between them or not, then the notice in the preview's place.
class DyingAfterEveryLoadTest : public PreviewGuardTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(DyingAfterEveryLoadTest, EndsInTheNotice)
{
    MakeFrame();
    GoToPage(kHeader);
    const int restarts = frame->PreviewRestarts();
    const int before = loads();
    wxTimer end;
    end.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { frame->Engine()->TerminateProcess(); });
    const int delay = std::max(1, GetParam());
    auto loaded = [&end, delay](wxWebViewEvent& event) {
        event.Skip();
        if (event.GetURL().StartsWith("file:"))
            end.StartOnce(delay);
    };
    frame->m_webView->Bind(wxEVT_WEBVIEW_LOADED, loaded);
    frame->Engine()->TerminateProcess();
    const bool stopped = PumpUntil([&] { return frame->PreviewStopped(); }, 60000);
    frame->m_webView->Unbind(wxEVT_WEBVIEW_LOADED, loaded);
    end.Stop();
    ASSERT_TRUE(stopped) << "the preview kept restarting: " << frame->PreviewRestarts() - restarts
                         << " restarts";
    EXPECT_EQ(frame->PreviewRestarts() - restarts, 3);
    EXPECT_GE(loads() - before, 3) << "the pages did not load between the deaths";
    ExpectStoppedNotice(GetParam() ? "preview-dying-after-drawing" : "preview-dying-at-load");
}

INSTANTIATE_TEST_SUITE_P(AtOnceOrOnceDrawn, DyingAfterEveryLoadTest, ::testing::Values(0, 300),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? "After300ms" : "AtOnce";
                         });

// The preview counts as showing its page only once the page has been
// drawn: with the page's word of it held back after a restart, the view
// has loaded the page but may show nothing of it, and an export in that
// gap packs no picture and says so. The next page drawn is packed.
TEST_F(PreviewGuardTest, ALoadedPageCountsAsShowingOnlyOnceDrawn)
{
    MakeFrame();
    GoToPage(kHeader);
    const wxString url = frame->m_webView->GetCurrentURL();
    bool hold = true;
    int held = 0;
    SetPreviewPaintedHook([&] {
        held += hold;
        return !hold;
    });
    struct Release
    {
        ~Release() { SetPreviewPaintedHook(nullptr); }
    } release;
    const int before = loads();
    frame->Engine()->TerminateProcess();
    ASSERT_TRUE(PumpUntil(
        [&] {
            return loads() > before && held > 0 && !frame->m_webView->IsBusy() &&
                   frame->m_webView->GetCurrentURL() == url;
        },
        30000))
        << "the restarted page never loaded";
    EXPECT_FALSE(frame->PreviewShowing()) << "a page not drawn counts as showing";
    prompter->messages.push_back(wxOK);
    const size_t asked = prompter->asked.size();
    EXPECT_FALSE(ExportPicture("undrawn").IsOk()) << "a picture of a page not drawn was packed";
    ASSERT_EQ(prompter->asked.size(), asked + 1) << "the missing picture was not told";
    EXPECT_EQ(prompter->asked.back().text,
              _("The preview was not showing the page: the package has no screenshot."));

    hold = false;
    const int footer = loads();
    GoToPage(kFooter);
    // The footer page itself drawn, not a late frame of the page before.
    ASSERT_TRUE(WaitForDrawn(footer, 30000)) << "the footer page never drew";
    ASSERT_TRUE(PumpUntil([&] { return PageDrawn() && !frame->m_webView->IsBusy(); }, 30000));
    EXPECT_TRUE(ExportPicture("drawn").IsOk()) << "no picture once the page was drawn";
}

// A web process that dies again before every page is loaded: three restarts,
// then the preview's place says the preview stopped and nothing restarts by
// itself; the next edit, or the next page change, starts it afresh on the
// current page. One window per way back, so that no test runs long when the
// machine is busy (every restart starts a web process).
enum class WayBack
{
    Edit,
    PageChange
};

class StoppedPreviewTest : public PreviewGuardTest, public ::testing::WithParamInterface<WayBack>
{
};

TEST_P(StoppedPreviewTest, StopsUntilTheNextEditOrPageChange)
{
    MakeFrame();
    GoToPage(kHeader);
    const std::string header = local("/profiles/magento/html_demo/header/index.html");
    ASSERT_EQ(frame->DemoPageUrl(), FileUrl(header));
    const std::string page = HangPage(header);
    ASSERT_EQ(KillUntilItStops(), 3);
    ExpectStoppedNotice(GetParam() == WayBack::Edit ? "preview-stopped" : "preview-stopped-again");

    // An export meanwhile has no picture, and says so.
    prompter->messages.push_back(wxOK);
    EXPECT_FALSE(ExportPicture("stopped").IsOk()) << "a picture of a stopped preview was packed";
    EXPECT_EQ(prompter->asked.back().text,
              _("The preview was not showing the page: the package has no screenshot."));

    WriteFile(header, page);
    if (GetParam() == WayBack::Edit)
    {
        Tool(ID_FONT_COLOR, wxColour(200, 30, 40));
        ExpectBack(frame->DemoPageUrl(), "after an edit");
    }
    else
    {
        GoToPage(kFooter);
        ExpectBack(frame->DemoPageUrl(), "after a page change");
    }
    Tool(ID_ALIGN_CENTER);
    ExpectShowsTheFile("an edit once back");
}

INSTANTIATE_TEST_SUITE_P(EveryWayBack, StoppedPreviewTest,
                         ::testing::Values(WayBack::Edit, WayBack::PageChange),
                         [](const ::testing::TestParamInfo<WayBack>& info) {
                             return std::string(info.param == WayBack::Edit ? "AnEdit"
                                                                            : "APageChange");
                         });

// An editor started under a small file size limit: the web engine's
// processes inherit the limit and cannot make the shared memory they draw
// in. The preview shows the page, or its place says that it stopped; it
// never stays blank without a word. The editor runs as a child of the test,
// so the limit holds from its start and for every process it starts.
TEST_F(PreviewGuardTest, UnderAFileSizeLimitThePreviewShowsThePageOrSaysItStopped)
{
    if (!std::getenv(kLimitedChild))
    {
        const ChildRun run =
            RunThisTestUnderFileSizeLimit(256 * 1024, out.path() + "/child-output.txt", 100000);
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        EXPECT_TRUE(run.exited && run.code == 0)
            << "the child run failed (exit " << run.code << ", signal " << run.signal
            << "):\n" << run.output;
        EXPECT_NE(run.output.find(std::string("[       OK ] ") + test->test_suite_name() + "." +
                                  test->name()),
                  std::string::npos)
            << "the test did not run in the child:\n" << run.output;
        return;
    }

    MakeFrame(false);
    // A picture of the screen now and then, not at every turn of the loop.
    auto next = std::chrono::steady_clock::now();
    bool pageDrawn = false;
    const bool told = PumpUntil(
        [&] {
            if (frame->PreviewStopped())
                return true;
            if (std::chrono::steady_clock::now() < next)
                return false;
            next = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            pageDrawn = frame->PreviewShowing() && !frame->m_webView->IsBusy() &&
                        Drawn(OnScreen(frame->m_webView));
            return pageDrawn;
        },
        60000);
    Screenshot("preview-under-file-size-limit");
    ASSERT_TRUE(told) << "the preview stayed blank without a word (showing: "
                      << frame->PreviewShowing() << ", restarts: " << frame->PreviewRestarts()
                      << ")";
    if (frame->PreviewStopped())
        ExpectStoppedNotice("preview-stopped-under-file-size-limit");
    else
        std::printf("the preview shows the page under the limit\n");
}
