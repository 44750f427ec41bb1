// Click to screen in the real window: the Background Color button of a
// ribbon page is clicked with a colour answered through the prompt layer,
// and the time runs until pixels of the preview show that colour. Run on a
// display of its own with the web view drawn into the window:
//   tests/with-display.sh build/bench/corvale_click_bench [selectors] [clicks] [page]
// selectors: 0 (the default) for the shipped profile, else that many extra
// rules appended to its style document. page: the ribbon page's code
// ("common", the default; "header", "footer", ...). Prints the median and
// the 95th percentile of the handler and of click to screen, and how many
// clicks the preview showed by reloading the whole page.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/page.h>
#include <wx/xml/xml.h>

#include "app/ribbontable.h"
#include "tests/support/fixture.h"

namespace
{
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A click that shows nothing within this time counts as lost.
constexpr int kShowTimeoutMs = 10000;
// The page renders a CSS colour a few steps off on this display (e.g.
// #12E440 comes out as 18,224,63), so a pixel matches within this distance
// per channel. The colours of consecutive clicks lie much further apart.
constexpr int kChannelTolerance = 10;
// Pixels that must match: a stray pixel of an edge never counts.
constexpr int kMatchingPixels = 16;
// Every how many rows the preview is read.
constexpr int kRowStep = 8;

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

// Appends n rules that the demo pages do not use to the style document's
// "class" group, so the stylesheet grows as a big theme's does. Done on the
// loaded tree: a file this big is refused by the loader's node limit.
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

// Whether the preview, as the display shows it now, has enough pixels of
// that colour. Only every kRowStep-th row is read: the whole view costs
// tens of milliseconds a look, which would blur what is measured.
bool PreviewShows(wxWebView* view, const wxColour& colour)
{
    const wxSize size = view->GetClientSize();
    const int rows = (size.y + kRowStep - 1) / kRowStep;
    if (size.x <= 0 || rows <= 0)
        return false;
    wxClientDC dc(view);
    wxBitmap bitmap(size.x, rows);
    {
        wxMemoryDC memory(bitmap);
        for (int row = 0; row < rows; ++row)
            memory.Blit(0, row, size.x, 1, &dc, 0, row * kRowStep);
    }
    const wxImage image = bitmap.ConvertToImage();
    const unsigned char* data = image.GetData();
    int matching = 0;
    for (int i = 0, count = size.x * rows; i < count; ++i)
        if (std::abs(data[3 * i] - colour.Red()) <= kChannelTolerance &&
            std::abs(data[3 * i + 1] - colour.Green()) <= kChannelTolerance &&
            std::abs(data[3 * i + 2] - colour.Blue()) <= kChannelTolerance &&
            ++matching >= kMatchingPixels)
            return true;
    return false;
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

    int Run(int selectors, int clicks, const std::string& page)
    {
        const int pageIndex = PageIndex(page);
        if (pageIndex < 0)
        {
            std::fprintf(stderr, "no ribbon page %s\n", page.c_str());
            return 1;
        }
        SetUp();
        MakeFrame();
        prompter->modal = [](wxDialog&) { return int(wxID_CANCEL); };
        if (selectors > 0)
        {
            if (!GrowStyleDocument(frame->m_styleDocument, selectors))
            {
                std::fprintf(stderr, "no class group in the style document\n");
                TearDown();
                return 1;
            }
            // The page loads the grown stylesheet from its file, as after
            // opening a big theme.
            frame->m_regeneratePending = frame->m_reloadPending = true;
            frame->xmlToStyle(wxEmptyString, wxEmptyString, wxEmptyString);
            const int before = loads();
            frame->m_webView->Reload(wxWEBVIEW_RELOAD_NO_CACHE);
            WaitForLoad(before);
        }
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
        // What one look at the screen costs: the grain of the figures below.
        Figures look;
        for (int i = 0; i < 20; ++i)
        {
            const Clock::time_point t = Clock::now();
            PreviewShows(frame->m_webView, *wxBLACK);
            look.ms.push_back(Ms(Clock::now() - t));
        }
        look.Print("one look (cost)", page, selectors);

        // When the page answered the click's scripts (the last answer).
        Clock::time_point answered;
        frame->m_webView->Bind(wxEVT_WEBVIEW_SCRIPT_RESULT, [&answered](wxWebViewEvent& event) {
            answered = Clock::now();
            event.Skip();
        });
        Figures handler, answer, screen;
        int reloads = 0, lost = 0;
        for (int i = 0; i < clicks; ++i)
        {
            const wxColour colour = ClickColour(i);
            prompter->colours.assign({colour});
            const int loadsBefore = loads();
            // As a click on the button does: the button bar sends the
            // event through the window's handlers and returns.
            const Clock::time_point start = Clock::now();
            answered = Clock::time_point();
            wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_CLICKED, ID_BACKGROUND_COLOR);
            event.SetEventObject(frame->m_ribbon);
            frame->m_ribbon->ProcessWindowEvent(event);
            const Clock::time_point handled = Clock::now();
            const bool shown =
                PumpUntil([&] { return PreviewShows(frame->m_webView, colour); }, kShowTimeoutMs);
            const Clock::time_point end = Clock::now();
            handler.ms.push_back(Ms(handled - start));
            if (answered != Clock::time_point())
                answer.ms.push_back(Ms(answered - start));
            if (shown)
                screen.ms.push_back(Ms(end - start));
            else
                ++lost;
            // Whatever the click started is let finish before the next one:
            // a reload still running, scripts still unanswered.
            PumpUntil([&] {
                return !frame->m_webView->IsBusy() && frame->PreviewScriptsPending() == 0;
            }, kShowTimeoutMs);
            if (loads() != loadsBefore)
                ++reloads;
            Pump(50);
        }
        handler.Print("handler", page, selectors);
        answer.Print("page answered", page, selectors);
        screen.Print("click->screen", page, selectors);
        std::printf("%-16s %-8s selectors %6d  clicks %3d  full reloads %d  in place %d  "
                    "never shown %d  (stylesheet: %zu rules, %zu bytes)\n",
                    "preview", page.c_str(), selectors, clicks, reloads,
                    frame->m_generatedStyles.InPlaceUpdates(), lost,
                    frame->m_generatedStyles.RuleCount(), frame->m_generatedStyles.css().size());
        std::fflush(stdout);
        TearDown();
        return lost == 0 ? 0 : 2;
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
