// Click to screen in the real window: the Background Color button of a
// ribbon page is clicked with a colour answered through the prompt layer,
// and the time runs until pixels of the preview show that colour on the X
// display. A thread watches the display through a connection of its own,
// as a camera would, while the program's event loop runs undisturbed. Run
// on a display of its own with the web view drawn into the window:
//   tests/with-display.sh build/bench/corvale_click_bench [selectors] [clicks] [page]
// selectors: 0 (the default) for the shipped profile, else that many extra
// rules appended to its style document. page: the ribbon page's code
// ("common", the default; "header", "footer", ...). Prints the median and
// the 95th percentile of the handler (and of its parts), of the page's
// answer to the update script, of click to screen and of undo and redo to
// screen; the same for a bare script that colours the page, the floor the
// renderer sets; page change and open to screen, with how many of those
// full loads showed an older stylesheet; the handlers of Open, New and a
// profile choice, and the first edit after each load to screen beside a
// later edit; the start (the window made, its first page shown); how
// many updates went into the page in place and how many reloaded it; and
// the picture work that the window tests bound by counts: the notification
// dialog of a large picture as often as its budget allows and ten times
// that, the welcome dialog beside logos over the caps, and the handler of
// an open of 3 and of 100 pictures at the caps.
// With selectors, the profile's template itself holds the extra rules, so
// the start, New and a profile choice load as many as an open does.
// In a smoke run (CORVALE_BENCH_SMOKE set) every figure is taken once or
// twice, waits are long, and anything that never showed fails the run.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/page.h>
#include <wx/xml/xml.h>

#include "app/cappedhtml.h"
#include "app/ribbontable.h"
#include "document/styledocument.h"
#include "document/vorndialog.h"
#include "document/xmllimits.h"
#include "tests/support/fixture.h"
#include "tests/support/pngcraft.h"
#include "tests/support/zipcraft.h"
#include "tests/support/zipinspect.h"
#include "updates/notificationdialog.h"

// Last: the X headers define macros (None, Status, ...) that other headers
// use as names.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace
{
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A smoke run (see bench/CMakeLists.txt).
bool Smoke()
{
    const char* smoke = std::getenv("CORVALE_BENCH_SMOKE");
    return smoke && *smoke && std::string(smoke) != "0";
}

// A click that shows nothing within this time counts as lost; after this
// many lost clicks (a region below the fold, a page whose button colours
// nothing) the run stops. A smoke run, on a machine perhaps loaded, waits
// longer: there only a fault never shows.
const int kShowTimeoutMs = Smoke() ? 60000 : 10000;
constexpr int kMaxLost = 3;
// A full load that has not shown the document's colour by then shows an
// older stylesheet.
const int kLoadShowTimeoutMs = Smoke() ? 60000 : 3000;
// The page renders a CSS colour a few steps off on this display (e.g.
// #12E440 comes out as 18,224,63), so a pixel matches within this distance
// per channel. The colours of consecutive clicks lie much further apart.
constexpr uint32_t kChannelTolerance = 10;
// Pixels that must match: a stray pixel of an edge never counts.
constexpr int kMatchingPixels = 16;
// Every how many rows a look reads.
constexpr int kRowStep = 8;
// The pause between two looks: the watcher must not take the cores that
// the program and the page's renderer need.
constexpr int kLookPauseUs = 2000;

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

// Appends n rules that the demo pages do not use to the style document's
// "class" group, so the stylesheet grows as a big theme's does. Done on the
// loaded tree, as if a theme that big had been opened.
bool GrowStyleDocument(wxXmlDocument& document, int n)
{
    wxXmlNode* group = document.GetRoot() ? document.GetRoot()->GetChildren() : nullptr;
    while (group && !(group->GetType() == wxXML_ELEMENT_NODE && group->GetName() == "class"))
        group = group->GetNext();
    if (!group)
        return false;
    wxXmlNode* last = group->GetChildren();
    while (last && last->GetNext())
        last = last->GetNext();
    static const char* const kProperties[][2] = {
        {"color", "#2B3440"}, {"background-color", "#FFFFFF"}, {"font-size", "14px"}};
    for (int i = 0; i < n; ++i)
    {
        wxXmlNode* rule = new wxXmlNode(wxXML_ELEMENT_NODE, wxString::Format("bench-%d", i));
        rule->AddAttribute("predecessors", "div.bench");
        wxXmlNode* entry = new wxXmlNode(rule, wxXML_ELEMENT_NODE, "css_entry");
        for (const auto& property : kProperties)
        {
            wxXmlNode* element = new wxXmlNode(entry, wxXML_ELEMENT_NODE, property[0]);
            new wxXmlNode(element, wxXML_TEXT_NODE, wxEmptyString, property[1]);
        }
        // Appended after the last child without walking the list each time.
        if (last)
            group->InsertChildAfter(rule, last);
        else
            group->AddChild(rule);
        last = rule;
    }
    return true;
}

// The colour of click i: three saturated families that no demo page uses,
// taken in turn so that consecutive clicks never match each other, each
// click a new value so that no change test skips the edit.
wxColour ClickColour(int i)
{
    const unsigned char step = static_cast<unsigned char>((i / 3) % 16);
    switch (i % 3)
    {
    case 0: return wxColour(0x12, 0xE4, 0x30 + step);
    case 1: return wxColour(0xE4, 0x12, 0xC0 + step);
    default: return wxColour(0x30 + step, 0xE8, 0xE8);
    }
}

// The colour of the edits after a load: a family of its own, far from the
// saved documents' and from the curtain, each a new value after the last.
wxColour EditColour(int i)
{
    return wxColour(0xF0, 0xC0, static_cast<unsigned char>(0x20 + 12 * (i % 16)));
}

// Watches a rectangle of the screen from an X connection of its own
// through shared memory, so that a look costs a copy, not a round trip of
// megabytes through the socket.
class ScreenWatcher
{
public:
    ~ScreenWatcher() { Close(); }

    bool Open(const wxRect& rect)
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display || !XShmQueryExtension(m_display))
            return false;
        const int screen = DefaultScreen(m_display);
        m_root = RootWindow(m_display, screen);
        m_rect = rect;
        m_image = XShmCreateImage(m_display, DefaultVisual(m_display, screen),
                                  DefaultDepth(m_display, screen), ZPixmap, nullptr, &m_shm,
                                  rect.width, rect.height);
        if (!m_image || m_image->bits_per_pixel != 32)
            return false;
        m_shm.shmid = shmget(IPC_PRIVATE, size_t(m_image->bytes_per_line) * m_image->height,
                             IPC_CREAT | 0600);
        if (m_shm.shmid < 0)
            return false;
        m_shm.shmaddr = m_image->data = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
        m_shm.readOnly = False;
        m_attached = XShmAttach(m_display, &m_shm);
        XSync(m_display, False);
        shmctl(m_shm.shmid, IPC_RMID, nullptr); // freed once both sides detach
        return m_attached;
    }

    // Whether enough pixels of the rectangle have that colour now.
    bool Shows(const wxColour& colour)
    {
        if (!XShmGetImage(m_display, m_root, m_image, m_rect.x, m_rect.y, AllPlanes))
            return false;
        const uint32_t want[3] = {colour.Red(), colour.Green(), colour.Blue()};
        const unsigned long masks[3] = {m_image->red_mask, m_image->green_mask,
                                        m_image->blue_mask};
        int shifts[3];
        for (int c = 0; c < 3; ++c)
            shifts[c] = Shift(masks[c]);
        int matching = 0;
        for (int y = 0; y < m_image->height; y += kRowStep)
        {
            const uint32_t* row =
                reinterpret_cast<const uint32_t*>(m_image->data + size_t(y) * m_image->bytes_per_line);
            for (int x = 0; x < m_image->width; ++x)
            {
                bool near = true;
                for (int c = 0; c < 3 && near; ++c)
                {
                    const uint32_t got = (row[x] & masks[c]) >> shifts[c];
                    near = (got > want[c] ? got - want[c] : want[c] - got) <= kChannelTolerance;
                }
                if (near && ++matching >= kMatchingPixels)
                    return true;
            }
        }
        return false;
    }

private:
    static int Shift(unsigned long mask)
    {
        int shift = 0;
        while (mask && !(mask & 1))
        {
            mask >>= 1;
            ++shift;
        }
        return shift;
    }

    void Close()
    {
        if (m_attached)
            XShmDetach(m_display, &m_shm);
        if (m_image)
        {
            if (m_image->data)
                shmdt(m_image->data);
            m_image->data = nullptr;
            XDestroyImage(m_image);
        }
        if (m_display)
            XCloseDisplay(m_display);
        m_attached = false;
        m_image = nullptr;
        m_display = nullptr;
    }

    Display* m_display = nullptr;
    Window m_root = 0;
    wxRect m_rect;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shm{};
    bool m_attached = false;
};

// Starts something (a click, a script) inside the running event loop and
// lets the loop run until the watcher, looking from its thread, sees the
// colour or the time runs out. The time from the start to the first look
// that saw the colour, or a negative number.
double TimeToScreen(ScreenWatcher& watcher, const wxColour& colour,
                    const std::function<void()>& start, Clock::time_point* started,
                    int timeoutMs = kShowTimeoutMs)
{
    wxGUIEventLoop loop;
    std::atomic<bool> go{false};
    Clock::time_point seen;
    bool shown = false;
    std::thread look([&] {
        while (!go)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end)
        {
            if (watcher.Shows(colour))
            {
                seen = Clock::now();
                shown = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(kLookPauseUs));
        }
        wxTheApp->CallAfter([&loop] { loop.Exit(); });
    });
    wxTheApp->CallAfter([&] {
        *started = Clock::now();
        go = true;
        start();
    });
    loop.Run();
    look.join();
    return shown ? Ms(seen - *started) : -1;
}

struct Figures
{
    std::vector<double> ms;
    void Print(const char* what, const std::string& page, int selectors)
    {
        if (ms.empty())
            return;
        std::sort(ms.begin(), ms.end());
        std::printf("%-16s %-8s selectors %6d  clicks %3zu  median %8.1f ms  p95 %8.1f ms\n",
                    what, page.c_str(), selectors, ms.size(), ms[ms.size() / 2],
                    ms[std::min(ms.size() - 1, (ms.size() * 95 + 99) / 100 - 1)]);
    }
};

// The times of picture work that the window tests bound by counts: the
// notification dialog of a message naming a large picture as often as the
// window's budget allows and ten times as often, the welcome dialog beside
// two profiles whose logos are over the caps, and the open of a document
// of 3 and of 100 pictures at the caps.
struct PictureWorkFigures
{
    Figures noticeBudget, noticeRepeated, welcomeHostile, openThree, openHundred;
};

double MsOf(const std::function<void()>& work)
{
    const Clock::time_point t = Clock::now();
    work();
    return Ms(Clock::now() - t);
}

void TimeNotice(const std::string& message, Figures& figures)
{
    NotificationDialog* dialog = new NotificationDialog;
    dialog->SetTitle("Spring themes");
    dialog->SetType("message");
    dialog->SetMessage(wxString::FromUTF8(message.c_str()));
    figures.ms.push_back(MsOf([&] {
        dialog->Create(nullptr, wxID_ANY, "Corvale - Beta 8", wxDefaultPosition, wxSize(600, 800),
                       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    }));
    dialog->Destroy();
    Pump();
}

int PageIndex(const std::string& code)
{
    for (size_t i = 0; i < RibbonPages().size(); ++i)
        if (code == RibbonPages()[i].code)
            return int(i);
    return -1;
}

class ClickBench : public FrameTest
{
public:
    void TestBody() override {}

    void TimePictureWork(int rounds, PictureWorkFigures* f)
    {
        const std::string local = env->localDir();
        const int side = 2000;
        const std::string large = local + "/temp/bench_large.png";
        WriteFile(large, pngcraft::BlackPng(side, side));
        const size_t budgeted =
            size_t(kMaxHtmlPicturePixels / (static_cast<long long>(side) * side));
        auto message = [&](size_t pictures) {
            std::string text = "<p>Before</p>";
            for (size_t i = 0; i < pictures; ++i)
                text += "<img src=\"" + large + "\">";
            return text + "<p>After</p>";
        };
        // One logo declares 16384 x 16384 pixels, the other a chunk of
        // 2^31 - 1 bytes in a file that stops after it.
        const std::string details = ReadFile(local + "/profiles/magento/profile_details.xml");
        WriteFile(local + "/profiles/huge/profile_details.xml", details);
        WriteFile(local + "/profiles/huge/logo_profile.png", pngcraft::BlackPng(16384, 16384));
        WriteFile(local + "/profiles/chunk/profile_details.xml", details);
        WriteFile(local + "/profiles/chunk/logo_profile.png",
                  pngcraft::Head(64, 40) + pngcraft::Be32(0x7FFFFFFF) + "tEXtComment");

        // Documents as the program saves them, with the pictures added.
        const std::string base = local + "/temp/bench_base.qvt";
        frame->SaveAction(wxString::FromUTF8(base.c_str()), "bench_base.qvt");
        std::vector<ZipListing> saved;
        ListZip(base, &saved);
        const std::string picture = pngcraft::BlackPng(4000, 4000);
        auto document = [&](const std::string& name, int count) {
            std::vector<CraftEntry> entries;
            for (const ZipListing& entry : saved)
                entries.push_back({entry.name, entry.content});
            for (int i = 0; i < count; ++i)
                entries.push_back({"images/common/backgrounds/uploaded/" + name + std::to_string(i) +
                                       ".png",
                                   picture});
            const std::string path = local + "/temp/" + name + ".qvt";
            CraftZip(path, entries);
            return wxString::FromUTF8(path.c_str());
        };
        for (int i = 0; i < rounds; ++i)
        {
            TimeNotice(message(budgeted), f->noticeBudget);
            TimeNotice(message(10 * budgeted), f->noticeRepeated);
            TopDialog* dialog = new TopDialog;
            dialog->SetLocalDirUsed(local);
            f->welcomeHostile.ms.push_back(MsOf([&] {
                dialog->Create(nullptr, wxID_ANY, "Corvale - Beta 8", wxDefaultPosition,
                               wxSize(600, 800),
                               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
            }));
            dialog->Destroy();
            Pump();
            // Each round's documents are new pictures, as a user's next open.
            const wxString three = document("t" + std::to_string(i) + "_", 3);
            const wxString hundred = document("h" + std::to_string(i) + "_", 100);
            // Each open's page load ends before the next open is timed.
            const auto settle = [this] {
                PumpUntil([this] {
                    return !frame->m_webView->IsBusy() && frame->PreviewScriptsPending() == 0;
                }, kShowTimeoutMs);
            };
            f->openThree.ms.push_back(MsOf([&] { frame->OpenFileAction(three); }));
            settle();
            f->openHundred.ms.push_back(MsOf([&] { frame->OpenFileAction(hundred); }));
            settle();
        }
    }

    int Run(int selectors, int clicks, const std::string& page)
    {
        const int pageIndex = PageIndex(page);
        if (pageIndex < 0)
        {
            std::fprintf(stderr, "no ribbon page %s\n", page.c_str());
            return 1;
        }
        SetUp();
        if (selectors > 0)
        {
            // The profile's template grows as a big theme's document does;
            // the start below loads it with its checks.
            const wxString path =
                wxString::FromUTF8((env->localDir() + "/profiles/magento/css_content.xml").c_str());
            wxXmlDocument grown;
            if (!LoadXmlDocument(grown, path, xmllimits::kStyleXml) ||
                !GrowStyleDocument(grown, selectors) || !SaveXmlDocument(grown, path))
            {
                std::fprintf(stderr, "cannot grow the profile's style document\n");
                TearDown();
                return 1;
            }
        }
        Figures started;
        const Clock::time_point making = Clock::now();
        MakeFrame();
        started.ms.push_back(Ms(Clock::now() - making));
        prompter->modal = [](wxDialog&) { return int(wxID_CANCEL); };
        if (pageIndex != 0)
        {
            const int before = loads();
            frame->m_ribbon->SetActivePage(pageIndex);
            wxRibbonBarEvent event(wxEVT_RIBBONBAR_PAGE_CHANGED, ID_RIBBON_BAR,
                                   frame->m_ribbon->GetPage(pageIndex));
            event.SetEventObject(frame->m_ribbon);
            frame->m_ribbon->ProcessWindowEvent(event);
            WaitForLoad(before);
        }
        Pump(1000);

        ScreenWatcher watcher;
        if (!watcher.Open(frame->m_webView->GetScreenRect()))
        {
            std::fprintf(stderr, "cannot watch the display (MIT-SHM)\n");
            TearDown();
            return 1;
        }
        // What one look at the screen costs: the grain of the figures below.
        Figures look;
        for (int i = 0; i < 20; ++i)
        {
            const Clock::time_point t = Clock::now();
            watcher.Shows(*wxBLACK);
            look.ms.push_back(Ms(Clock::now() - t));
        }

        // When the page answered the click's scripts (the last answer).
        Clock::time_point answered;
        frame->m_webView->Bind(wxEVT_WEBVIEW_SCRIPT_RESULT, [&answered](wxWebViewEvent& event) {
            answered = Clock::now();
            event.Skip();
        });
        Figures handler, answer, screen;
        int lost = 0;
        const int reloadsBefore = frame->m_generatedStyles.Reloads();
        const int inPlaceBefore = frame->m_generatedStyles.InPlaceUpdates();
        const int loadsBefore = loads();
        for (int i = 0; i < clicks; ++i)
        {
            const wxColour colour = ClickColour(i);
            prompter->colours.assign({colour});
            answered = Clock::time_point();
            Clock::time_point start, handled;
            // As a click on the button does: the button bar sends the
            // event through the window's handlers from the event loop.
            const double ms = TimeToScreen(watcher, colour, [&] {
                wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_CLICKED, ID_BACKGROUND_COLOR);
                event.SetEventObject(frame->m_ribbon);
                frame->m_ribbon->ProcessWindowEvent(event);
                handled = Clock::now();
            }, &start);
            handler.ms.push_back(Ms(handled - start));
            if (ms >= 0)
                screen.ms.push_back(ms);
            else if (++lost == kMaxLost)
            {
                std::fprintf(stderr, "%d clicks never showed their colour: stopping\n", lost);
                break;
            }
            // Whatever the click started is let finish before the next one:
            // a reload still running, scripts still unanswered.
            PumpUntil([&] {
                return !frame->m_webView->IsBusy() && frame->PreviewScriptsPending() == 0;
            }, kShowTimeoutMs);
            if (answered != Clock::time_point())
                answer.ms.push_back(Ms(answered - start));
            Pump(50);
        }

        // Undo and redo from the toolbar, each until the page shows the
        // colour of the state it brought back. Snapshots are taken a second
        // apart at most, so the two states are made by clicks a second
        // apart, as a user's are.
        Figures undone, redone;
        const wxColour before = ClickColour(clicks), after = ClickColour(clicks + 1);
        bool shown = lost == 0;
        for (const wxColour& colour : {before, after})
        {
            Pump(1100);
            prompter->colours.assign({colour});
            Clock::time_point start;
            shown = shown && TimeToScreen(watcher, colour, [&] {
                wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_CLICKED, ID_BACKGROUND_COLOR);
                event.SetEventObject(frame->m_ribbon);
                frame->m_ribbon->ProcessWindowEvent(event);
            }, &start) >= 0;
        }
        for (int i = 0; shown && i < clicks / 2; ++i)
            for (const bool undo : {true, false})
            {
                Clock::time_point start;
                const double ms = TimeToScreen(watcher, undo ? before : after, [&] {
                    wxCommandEvent event(wxEVT_MENU, undo ? ID_TOOL_UNDO : ID_TOOL_REDO);
                    event.SetEventObject(frame);
                    frame->ProcessWindowEvent(event);
                }, &start);
                if (ms < 0)
                {
                    std::fprintf(stderr, "%s never showed its colour: stopping\n",
                                 undo ? "undo" : "redo");
                    shown = false;
                    break;
                }
                (undo ? undone : redone).ms.push_back(ms);
                PumpUntil([&] {
                    return !frame->m_webView->IsBusy() && frame->PreviewScriptsPending() == 0;
                }, kShowTimeoutMs);
                Pump(50);
            }

        // Full loads: page changes back to the bench's page after an edit
        // shown in place, and opens of two saved documents in turn, each
        // until the page shows the document's colour. A page that shows an
        // older stylesheet never does within the time allowed.
        Figures paged, opened;
        int pageChanges = 0, pagesStale = 0, opens = 0, opensStale = 0;
        const int otherIndex = pageIndex == 0 ? 1 : 0;
        const auto changePage = [&](int index) {
            frame->m_ribbon->SetActivePage(index);
            wxRibbonBarEvent event(wxEVT_RIBBONBAR_PAGE_CHANGED, ID_RIBBON_BAR,
                                   frame->m_ribbon->GetPage(index));
            event.SetEventObject(frame->m_ribbon);
            frame->m_ribbon->ProcessWindowEvent(event);
        };
        const auto settle = [&] {
            PumpUntil([&] {
                return !frame->m_webView->IsBusy() && frame->PreviewScriptsPending() == 0;
            }, kShowTimeoutMs);
            Pump(50);
        };
        const int loadColours = 3 * clicks + 10;
        // Before each load the page shown is covered with a colour of its
        // own, so only the new page can show the document's colour; after
        // the load has ended the page must still show it.
        const wxColour curtain(0x80, 0x40, 0x10); // far from every click colour
        const auto load = [&](const wxColour& colour, const std::function<void()>& start,
                              Figures& figures, int& stale) {
            Clock::time_point t;
            TimeToScreen(watcher, curtain, [&] {
                frame->m_webView->RunScriptAsync(
                    "var c=document.createElement('div');c.style.cssText='position:fixed;left:0;"
                    "top:0;right:0;bottom:0;z-index:2147483647;background:" +
                    curtain.GetAsString(wxC2S_HTML_SYNTAX) +
                    "';document.documentElement.appendChild(c);");
            }, &t);
            settle();
            const double ms = TimeToScreen(watcher, colour, start, &t, kLoadShowTimeoutMs);
            settle();
            if (ms >= 0 && watcher.Shows(colour))
                figures.ms.push_back(ms);
            else
                ++stale;
        };
        for (int i = 0; shown && i < clicks / 2; ++i)
        {
            const wxColour colour = ClickColour(loadColours + i);
            prompter->colours.assign({colour});
            Clock::time_point start;
            if (TimeToScreen(watcher, colour, [&] {
                    wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_CLICKED,
                                                 ID_BACKGROUND_COLOR);
                    event.SetEventObject(frame->m_ribbon);
                    frame->m_ribbon->ProcessWindowEvent(event);
                }, &start) < 0)
                break;
            settle();
            // Timed back on the bench's page only: the other page need
            // not show the region at all.
            for (int twice = 0; twice < 2; ++twice)
            {
                changePage(otherIndex);
                settle();
                load(colour, [&] { changePage(pageIndex); }, paged, pagesStale);
                ++pageChanges;
            }
        }
        const int documentColours = loadColours + clicks;
        wxString documents[2];
        for (int d = 0; shown && d < 2; ++d)
        {
            prompter->colours.assign({ClickColour(documentColours + d)});
            wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_CLICKED, ID_BACKGROUND_COLOR);
            event.SetEventObject(frame->m_ribbon);
            frame->m_ribbon->ProcessWindowEvent(event);
            settle();
            documents[d] = env->home() + wxString::Format("/bench-%d.qvt", d);
            frame->SaveAction(documents[d], wxFileName(documents[d]).GetFullName());
        }
        // After every load, the first edit and one later edit, each to
        // screen; the handlers of the loads themselves.
        Figures openHandler, newHandler, profileHandler;
        Figures firstHandler, firstScreen, laterHandler, laterScreen;
        Figures firstAfterNew, firstAfterProfile;
        int edits = 0, editsLost = 0;
        const auto editToScreen = [&](Figures* handled, Figures& screen) {
            const wxColour colour = EditColour(edits++);
            prompter->colours.assign({colour});
            Clock::time_point start, end;
            const double ms = TimeToScreen(watcher, colour, [&] {
                wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_CLICKED, ID_BACKGROUND_COLOR);
                event.SetEventObject(frame->m_ribbon);
                frame->m_ribbon->ProcessWindowEvent(event);
                end = Clock::now();
            }, &start);
            if (handled)
                handled->ms.push_back(Ms(end - start));
            if (ms >= 0)
                screen.ms.push_back(ms);
            else
                ++editsLost;
            settle();
        };
        const int loadRounds = Smoke() ? 2 : std::max(24, clicks / 2);
        for (int i = 0; shown && i < loadRounds; ++i)
        {
            const int d = i % 2;
            load(ClickColour(documentColours + d), [&] {
                const Clock::time_point t = Clock::now();
                frame->OpenFileAction(documents[d]);
                openHandler.ms.push_back(Ms(Clock::now() - t));
            }, opened, opensStale);
            ++opens;
            editToScreen(&firstHandler, firstScreen);
            editToScreen(&laterHandler, laterScreen);
        }

        // New and the profile choice of the New menu's first version of
        // the shipped profile, each followed by its first edit.
        int profileId = wxID_NONE;
        wxMenu profiles;
        frame->GenerateNewFileMenu(&profiles);
        for (const wxMenuItem* item : profiles.GetMenuItems())
        {
            const wxString id = wxString::Format("%i", item->GetId());
            if (frame->m_appHash["list_profile_code_" + id] == "magento" &&
                frame->m_appHash["list_profile_css_content_" + id] == "css_content.xml")
            {
                profileId = item->GetId();
                break;
            }
        }
        if (profileId == wxID_NONE)
        {
            std::fprintf(stderr, "the New menu offers no version of the shipped profile\n");
            shown = false;
        }
        const int newRounds = Smoke() ? 1 : std::max(8, clicks / 6);
        for (int i = 0; shown && i < newRounds; ++i)
        {
            frame->m_modified = false; // nothing to ask about
            int before = loads();
            Clock::time_point t = Clock::now();
            wxCommandEvent fresh(wxEVT_MENU, ID_TOOL_NEW_FILE);
            frame->ProcessWindowEvent(fresh);
            newHandler.ms.push_back(Ms(Clock::now() - t));
            WaitForLoad(before, kShowTimeoutMs);
            settle();
            editToScreen(nullptr, firstAfterNew);

            frame->m_modified = false;
            before = loads();
            t = Clock::now();
            wxCommandEvent chosen(wxEVT_MENU, profileId);
            frame->OnMenuProfile(chosen);
            profileHandler.ms.push_back(Ms(Clock::now() - t));
            WaitForLoad(before, kShowTimeoutMs);
            settle();
            editToScreen(nullptr, firstAfterProfile);
        }

        const int inPlace = frame->m_generatedStyles.InPlaceUpdates() - inPlaceBefore;
        const int reloads = frame->m_generatedStyles.Reloads() - reloadsBefore;
        const int pageLoads = loads() - loadsBefore;

        // The floor the page itself sets: the body's colour changed by a
        // bare script, without the tool, the stylesheet or the rules.
        Figures floor;
        for (int i = 0; i < clicks; ++i)
        {
            const wxColour colour = ClickColour(clicks + 2 + i);
            Clock::time_point start;
            const double ms = TimeToScreen(watcher, colour, [&] {
                frame->m_webView->RunScriptAsync("document.body.style.backgroundColor='" +
                                                 colour.GetAsString(wxC2S_HTML_SYNTAX) + "';");
            }, &start);
            if (ms >= 0)
                floor.ms.push_back(ms);
            Pump(50);
        }
        // The handler's road in its parts, as the Background Color handler of
        // the Common page takes it (the other pages' region boxes make more
        // edits): the document edit, the generation (rules, stylesheet
        // file, undo snapshot) and the preview update (script made and sent).
        Figures edit, generate, update;
        for (int i = 0; i < clicks; ++i)
        {
            const wxString value = ClickColour(i).GetAsString(wxC2S_HTML_SYNTAX);
            const Clock::time_point t0 = Clock::now();
            frame->modifyXML("body", "background", value, false, wxEmptyString);
            const Clock::time_point t1 = Clock::now();
            frame->m_regeneratePending = frame->m_reloadPending = true;
            frame->xmlToStyle(wxEmptyString, wxEmptyString, wxEmptyString);
            const Clock::time_point t2 = Clock::now();
            frame->reloadURI();
            const Clock::time_point t3 = Clock::now();
            edit.ms.push_back(Ms(t1 - t0));
            generate.ms.push_back(Ms(t2 - t1));
            update.ms.push_back(Ms(t3 - t2));
            PumpUntil([&] {
                return !frame->m_webView->IsBusy() && frame->PreviewScriptsPending() == 0;
            }, kShowTimeoutMs);
        }
        PictureWorkFigures pictureWork;
        TimePictureWork(Smoke() ? 1 : 5, &pictureWork);
        look.Print("one look (cost)", page, selectors);
        started.Print("start (made)", page, selectors);
        handler.Print("handler", page, selectors);
        edit.Print(" - edit", page, selectors);
        generate.Print(" - generation", page, selectors);
        update.Print(" - preview update", page, selectors);
        answer.Print("page answered", page, selectors);
        screen.Print("click->screen", page, selectors);
        floor.Print("script->screen", page, selectors);
        undone.Print("undo->screen", page, selectors);
        redone.Print("redo->screen", page, selectors);
        paged.Print("page->screen", page, selectors);
        openHandler.Print("open handler", page, selectors);
        opened.Print("open->screen", page, selectors);
        firstHandler.Print("1st edit handler", page, selectors);
        firstScreen.Print("1st edit->screen", page, selectors);
        laterHandler.Print("2nd edit handler", page, selectors);
        laterScreen.Print("2nd edit->screen", page, selectors);
        newHandler.Print("new handler", page, selectors);
        firstAfterNew.Print("new 1st edit", page, selectors);
        profileHandler.Print("profile handler", page, selectors);
        firstAfterProfile.Print("profile 1st edit", page, selectors);
        pictureWork.noticeBudget.Print("notice budget", page, selectors);
        pictureWork.noticeRepeated.Print("notice 10x pics", page, selectors);
        pictureWork.welcomeHostile.Print("welcome logos", page, selectors);
        pictureWork.openThree.Print("open 3 at caps", page, selectors);
        pictureWork.openHundred.Print("open 100 at caps", page, selectors);
        std::printf("%-16s %-8s selectors %6d  page changes %d (older styles shown: %d)  "
                    "opens %d (older styles shown: %d)\n",
                    "full loads", page.c_str(), selectors, pageChanges, pagesStale, opens,
                    opensStale);
        std::printf("%-16s %-8s selectors %6d  clicks %3zu  in place %d  full reloads %d  "
                    "page loads %d  never shown %d  (stylesheet: %zu rules, %zu bytes)\n",
                    "preview", page.c_str(), selectors, handler.ms.size(),
                    inPlace, reloads, pageLoads, lost,
                    frame->m_generatedStyles.RuleCount(), frame->m_generatedStyles.css().size());
        if (editsLost > 0)
            std::printf("edits after a load never shown: %d\n", editsLost);
        std::fflush(stdout);
        TearDown();
        // A smoke run fails on anything that never showed, however slow
        // the machine: its waits are long enough for any load.
        const bool incomplete = !shown || editsLost > 0 || pagesStale > 0 || opensStale > 0;
        return lost == 0 && !(Smoke() && incomplete) ? 0 : 2;
    }
};
}

int main(int argc, char** argv)
{
    const int selectors = argc > 1 ? std::atoi(argv[1]) : 0;
    const int clicks = argc > 2 ? std::atoi(argv[2]) : 50;
    const std::string page = argc > 3 ? argv[3] : "common";
    setenv("CORVALE_FEED_URL", "http://127.0.0.1:9/corvale_notifications.xml", 0);
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    int status = 0;
    {
        ClickBench bench;
        status = bench.Run(selectors, clicks, page);
    }
    wxEntryCleanup();
    return status;
}
