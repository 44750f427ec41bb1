// How fast hostile input from outside is read or refused, with no window:
// a feed whose one text fills its size cap (in one piece and in a million
// line-feed pieces), pictures whose declared sizes or chunks lie (decoded
// from memory, read from a file, made into a thumbnail), and theme
// documents of deep, wide or long XML. The tests check that none of this
// does the work it must not do; these are the speeds themselves.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <wx/image.h>
#include <wx/xml/xml.h>

#include "app/imagehandlers.h"
#include "document/themedocument.h"
#include "styling/background/backgroundrules.h"
#include "tests/support/tempdir.h"
#include "updates/feed.h"

namespace fs = std::filesystem;

namespace
{
std::string Corpus(const std::string& relative)
{
    std::ifstream in(std::string(CORVALE_FUZZ_CORPUS) + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (bytes.str().empty())
        std::abort(); // a missing corpus file would time nothing
    return bytes.str();
}

// A feed of one notification whose message fills the feed's cap.
std::string FeedAtItsCap(bool lineFeeds)
{
    const std::string head =
        "<notifications><notification platform-specific=\"none\" type=\"message\">"
        "<title>Spring</title><message>x";
    const std::string tail = "</message></notification></notifications>";
    const size_t room = kMaxFeedBytes - head.size() - tail.size();
    return head + std::string(room, lineFeeds ? '\n' : 'm') + tail;
}

void BM_FeedAtItsCap(benchmark::State& state)
{
    const std::string feed = FeedAtItsCap(state.range(0) != 0);
    for (auto _ : state)
    {
        wxXmlDocument document;
        if (ParseFeed(feed, document) != FeedRead::Loaded)
            state.SkipWithError("the feed was not read");
        Notification chosen;
        benchmark::DoNotOptimize(SelectNotification(document, "", 0.08, wxString(), &chosen));
    }
    state.SetLabel(state.range(0) ? "line-feed pieces" : "one piece");
}

const char* const kHostilePictures[] = {
    "repro_png_chunk_past_end.png",       "repro_png_declares_gigabytes.png",
    "repro_jpeg_declares_gigabytes.jpg",  "repro_gif_declares_gigabytes.gif",
    "repro_gif_truncated_segfault.gif",
};

void BM_HostilePictureRefused(benchmark::State& state)
{
    const char* name = kHostilePictures[state.range(0)];
    const std::string bytes = Corpus(std::string("image/") + name);
    for (auto _ : state)
    {
        wxString why;
        if (DecodeImageBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             nullptr, &why))
            state.SkipWithError("a hostile picture was decoded");
    }
    state.SetLabel(name);
}

void BM_HostilePictureThumbnail(benchmark::State& state)
{
    const char* name = kHostilePictures[state.range(0)];
    TempDir folder;
    const std::string source = folder.path() + "/" + name;
    WriteFile(source, Corpus(std::string("image/") + name));
    const wxString thumbnail = wxString::FromUTF8((folder.path() + "/thumbnail.png").c_str());
    for (auto _ : state)
    {
        wxString why;
        if (background::MakeThumbnail(wxSize(64, 40), wxString::FromUTF8(source.c_str()),
                                      thumbnail, &why))
            state.SkipWithError("a hostile picture got a thumbnail");
    }
    state.SetLabel(name);
}

const char* const kHostileDocuments[] = {
    "repro_style_deep.qvt",
    "repro_style_wide.qvt",
    "repro_style_long_text.qvt",
    "repro_version_deep.qvt",
};

void BM_HostileThemeDocumentRefused(benchmark::State& state)
{
    const char* name = kHostileDocuments[state.range(0)];
    TempDir folder;
    const std::string local = folder.path() + "/local";
    fs::create_directories(local + "/temp/save");
    fs::create_directories(local + "/profiles/shop");
    const std::string path = folder.path() + "/document.qvt";
    WriteFile(path, Corpus(std::string("theme_document/") + name));
    const themedoc::ThemeDirs dirs = themedoc::MakeThemeDirs(local, "shop");
    for (auto _ : state)
    {
        wxXmlDocument style;
        if (themedoc::OpenThemeArchive(path, dirs, themedoc::DefaultVersionValues(), &style).ok)
            state.SkipWithError("a hostile document was opened");
    }
    state.SetLabel(name);
}
} // namespace

BENCHMARK(BM_FeedAtItsCap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostilePictureRefused)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostilePictureThumbnail)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostileThemeDocumentRefused)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
