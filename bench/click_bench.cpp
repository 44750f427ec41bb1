// Click to screen in the real window: the Background Color button of the
// "Common Pages" ribbon page is clicked with a colour answered, and the time
// runs until a pixel of the preview shows that colour. Run on a display of
// its own with the web view drawn into the window:
//   tests/with-display.sh build/bench/corvale_click_bench [selectors] [clicks]
// selectors: 0 (the default) for the shipped profile, else that many extra
// rules appended to its style document. Prints the median and the 95th
// percentile.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>

#include "tests/support/fixture.h"

namespace
{
class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

// Appends n rules that the demo pages do not use to the style document's
// "class" group, so the stylesheet grows as a big theme's does.
void GrowStyleDocument(const std::string& path, int n)
{
    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    std::string xml = whole.str();
    std::string rules;
    for (int i = 0; i < n; ++i)
        rules += "<bench-" + std::to_string(i) +
                 " predecessors=\"div.bench\"><css_entry><color>#2B3440</color>"
                 "<background-color>#FFFFFF</background-color><font-size>14px</font-size>"
                 "</css_entry></bench-" + std::to_string(i) + ">\n";
    const size_t at = xml.find("</class>");
    if (at == std::string::npos)
        std::abort();
    xml.insert(at, rules);
    std::ofstream(path, std::ios::trunc) << xml;
}

// Whether some pixel of the preview has exactly that colour.
bool PreviewShows(MyFrame* frame, const wxColour& colour)
{
    wxWebView* view = frame->m_webView;
    const wxSize size = view->GetClientSize();
    wxClientDC dc(view);
    wxBitmap bitmap(size.x, size.y);
    {
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &dc, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    const unsigned char* data = image.GetData();
    for (int i = 0, count = size.x * size.y; i < count; i += 7)
        if (data[3 * i] == colour.Red() && data[3 * i + 1] == colour.Green() &&
            data[3 * i + 2] == colour.Blue())
            return true;
    return false;
}

struct Figures
{
    std::vector<double> ms;
    void Print(const char* what, int selectors)
    {
        std::sort(ms.begin(), ms.end());
        std::printf("%-28s selectors %6d  clicks %3zu  median %8.1f ms  p95 %8.1f ms\n", what,
                    selectors, ms.size(), ms[ms.size() / 2],
                    ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]);
    }
};

class ClickBench : public FrameTest
{
public:
    void TestBody() override {}

    void Run(int selectors, int clicks)
    {
        SetUp();
        if (selectors > 0)
            GrowStyleDocument(local("/profiles/magento/css_content.xml"), selectors);
        MakeFrame();
        prompter->modal = [](wxDialog&) { return int(wxID_CANCEL); };
        Pump(1000);

        Figures figures;
        for (int i = 0; i < clicks; ++i)
        {
            // Colours no demo page uses, a new one each time so the change
            // test never skips the edit.
            const wxColour colour(0x12, 0xE4, 0x40 + i % 64);
            prompter->colours.assign({colour});
            const int loadsBefore = loads();
            const auto start = std::chrono::steady_clock::now();
            wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_CLICKED, ID_BACKGROUND_COLOR);
            event.SetEventObject(frame->m_ribbon);
            frame->m_ribbon->ProcessWindowEvent(event);
            const bool shown = PumpUntil([&] { return PreviewShows(frame, colour); }, 20000);
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count();
            if (!shown)
            {
                std::fprintf(stderr, "click %d: the colour never showed\n", i);
                continue;
            }
            figures.ms.push_back(ms);
            // A reload still running would slow the next click down.
            if (loads() != loadsBefore || frame->m_webView->IsBusy())
                PumpUntil([&] { return !frame->m_webView->IsBusy(); }, 20000);
            Pump(100);
        }
        if (!figures.ms.empty())
            figures.Print("click->screen", selectors);
        TearDown();
    }
};
}

int main(int argc, char** argv)
{
    const int selectors = argc > 1 ? std::atoi(argv[1]) : 0;
    const int clicks = argc > 2 ? std::atoi(argv[2]) : 30;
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
    {
        ClickBench bench;
        bench.Run(selectors, clicks);
    }
    wxEntryCleanup();
    return 0;
}
