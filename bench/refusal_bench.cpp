// The speeds the headless tests leave to the benchmarks, beside those of
// hostile_input_bench.cpp: a picture decoded with and without a hundred
// compressed text chunks (which never reach the decoder), the readers of
// outside XML on documents at their size limits whose texts come in one
// piece or in line-feed pieces, theme documents and updates refused for
// their entries (a hundred thousand of them, or one past its cap), and an
// export of three or a hundred pictures at the caps (one road of decoding).
// The tests count the work each must not do; these are the times.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/image.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "app/imagehandlers.h"
#include "bench/benchsupport.h"
#include "document/documentcore.h"
#include "document/profiles.h"
#include "document/styledocument.h"
#include "document/themedocument.h"
#include "document/xmllimits.h"
#include "export/exportarchive.h"
#include "tests/support/pngcraft.h"
#include "tests/support/tempdir.h"
#include "tests/support/zipcraft.h"
#include "updates/archive.h"

namespace fs = std::filesystem;
using benchsupport::Runs;

namespace
{
// A black picture of 1500 x 1500, alone (0) or with a hundred zTXt and
// iTXt chunks of 4 MB each inflated (1), as the test of dropped chunks
// builds it.
void BM_PictureWithCompressedTexts(benchmark::State& state)
{
    const uint32_t side = 1500;
    const std::string head = pngcraft::Head(side, side);
    const std::string body = pngcraft::BlackIdat(side, side) + pngcraft::Chunk("IEND", "");
    std::string texts;
    if (state.range(0))
    {
        const std::string zText = pngcraft::CompressedText("zTXt", 4 * 1024 * 1024);
        const std::string iText = pngcraft::CompressedText("iTXt", 4 * 1024 * 1024);
        texts = pngcraft::Chunk("tEXt", std::string("Title\0Spring", 12));
        for (int i = 0; i < 100; ++i)
            texts += zText + iText;
    }
    const std::string bytes = head + texts + body;
    for (auto _ : state)
    {
        wxImage image;
        if (!DecodeImageBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                              &image))
            state.SkipWithError("the picture was not decoded");
    }
    state.SetLabel(state.range(0) ? "with compressed texts" : "plain");
}

// Readers of outside XML on a document at their size limit whose texts are
// all of the longest length, in one piece (range 1 = 0) or in line-feed
// pieces (1): the style document (range 0 = 0) and profile details (1).
void BM_LineFeedTextsLoad(benchmark::State& state)
{
    const bool styleDocument = state.range(0) == 0;
    const bool pieces = state.range(1) != 0;
    const std::string text =
        "x" + std::string(xmllimits::kMaxXmlTextLength - 1, pieces ? '\n' : 'y');
    std::string document;
    if (styleDocument)
    {
        const std::string entry = "<css_entry><color>" + text + "</color></css_entry>";
        document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<css><tag><body>" +
                   Repeat(entry, (xmllimits::kMaxStyleXmlBytes - 200) / entry.size()) +
                   "</body></tag></css>";
    }
    else
    {
        const std::string field = "<title>" + text + "</title>";
        document = "<corvale><configuration><code>shop</code>" +
                   Repeat(field, (xmllimits::kMaxXmlBytes - 200) / field.size()) +
                   "</configuration></corvale>";
    }
    TempDir folder;
    const std::string path =
        folder.path() + (styleDocument ? "/css_content.xml" : "/profile_details.xml");
    WriteFile(path, document);
    const wxString file = wxString::FromUTF8(path.c_str());
    for (auto _ : state)
    {
        wxXmlDocument loaded;
        const bool ok = styleDocument
                            ? LoadXmlDocument(loaded, file, xmllimits::kStyleXml)
                            : LoadProfileDetails(loaded, file) == ProfileDetailsLoad::Loaded;
        if (!ok)
            state.SkipWithError("the document was not loaded");
    }
    state.SetLabel(std::string(styleDocument ? "style document" : "profile details") +
                   (pieces ? ", line-feed pieces" : ", one piece"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}

std::vector<CraftEntry> ManyEntries(size_t count, const char* suffix)
{
    std::vector<CraftEntry> entries;
    for (size_t i = 0; i < count; ++i)
        entries.push_back({"f" + std::to_string(i) + suffix, "x"});
    return entries;
}

// A theme document refused for its entries: a hundred thousand of them (0),
// one unpacking past the entry cap (1), one that claims a small size and
// unpacks to a gigabyte (2).
void BM_ThemeDocumentRefusedForItsEntries(benchmark::State& state)
{
    TempDir folder;
    const std::string local = folder.path() + "/local";
    fs::create_directories(local + "/temp/save");
    fs::create_directories(local + "/profiles/shop");
    std::vector<CraftEntry> entries{
        {"css_content.xml", "<css/>"},
        {"version.xml", themedoc::VersionRecordText(themedoc::DefaultVersionValues())}};
    const char* label = "";
    switch (state.range(0))
    {
    case 0:
        for (CraftEntry& entry : ManyEntries(100000, ".html"))
            entries.push_back(std::move(entry));
        label = "100,000 entries";
        break;
    case 1:
        entries.push_back({"extra.html", "", themedoc::ThemeLimits().maxEntryBytes + 1});
        label = "one entry past its cap";
        break;
    default:
        entries.push_back({"extra.html", "", 1ull << 30, false, false, true});
        label = "a gigabyte that claims a small size";
        break;
    }
    const std::string path = folder.path() + "/document.qvt";
    if (!CraftZip(path, entries))
        std::abort();
    const themedoc::ThemeDirs dirs = themedoc::MakeThemeDirs(local, "shop");
    for (auto _ : state)
    {
        wxXmlDocument style;
        if (themedoc::OpenThemeArchive(path, dirs, themedoc::DefaultVersionValues(), &style).ok)
            state.SkipWithError("a hostile document was opened");
    }
    state.SetLabel(label);
}

// An update refused for its entries: a hundred thousand (0), one past its
// cap (1).
void BM_UpdateRefusedForItsEntries(benchmark::State& state)
{
    TempDir folder;
    const std::string local = folder.path() + "/local";
    fs::create_directories(local);
    std::vector<CraftEntry> entries{{"notes.txt", "new"}};
    if (state.range(0) == 0)
        entries = ManyEntries(100000, ".txt");
    else
        entries.push_back({"bomb.txt", "", UpdateLimits().maxEntryBytes + 1});
    const std::string path = folder.path() + "/update.zip";
    if (!CraftZip(path, entries))
        std::abort();
    for (auto _ : state)
    {
        if (ExtractArchive(path, local, [](const wxString&) {}))
            state.SkipWithError("a hostile update was unpacked");
    }
    state.SetLabel(state.range(0) == 0 ? "100,000 entries" : "one entry past its cap");
}
// An export of a stylesheet naming count pictures at the caps (4000 x 4000,
// one bit, 2 KB each) into two stylesheets: each picture is decoded at most
// once, all within one budget, so a hundred cost about what three do.
void BM_ExportOfPicturesAtTheCaps(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    benchsupport::ScratchLocalDir local;
    const std::string patterns = local.str() + "/common/backgrounds/patterns/";
    fs::create_directories(patterns);
    fs::create_directories(local.str() + "/temp/export/images");
    const std::string picture = pngcraft::BlackPng(4000, 4000);
    std::string rules;
    for (int i = 0; i < count; ++i)
    {
        const std::string name = "p" + std::to_string(i) + ".png";
        WriteFile(patterns + name, picture);
        rules += "<b" + std::to_string(i) +
                 "><css_entry><background-image>url(../../common/backgrounds/patterns/" + name +
                 ")</background-image></css_entry></b" + std::to_string(i) + ">";
    }
    WriteFile(local.str() + "/profiles/magento/export_profile.xml",
          "<export><file_location><css_file_name>styles.css</css_file_name>"
          "<css_output_directory>css</css_output_directory>"
          "<css_image_directory>images</css_image_directory></file_location>"
          "<file_location/></export>");
    DocumentStore store;
    DocumentUi ui;
    store.config["profile_folder"] = "magento";
    {
        wxStringInputStream in(wxString::FromUTF8(("<css><tag>" + rules + "</tag></css>").c_str()));
        if (!store.styleDocument.Load(in, "UTF-8"))
            std::abort();
    }
    themeexport::ExportPaths paths;
    paths.localDir = local.path();
    paths.profileFolder = "magento";
    paths.directCopy = "direct_copy";
    paths.exportProfile = "export_profile.xml";
    themeexport::ExportHooks hooks;
    hooks.generateStylesheet = [&](const wxString& css, const wxString& images,
                                   const wxString& prefix) {
        store.regeneratePending = true;
        DocumentCore(store.State(), local.path(), ui).XmlToStyle(css, images, prefix);
    };
    const wxString package = wxString::FromUTF8((local.str() + "/export.zip").c_str());
    for (auto _ : state)
    {
        wxString error;
        if (!themeexport::RunExport(package, "shop", paths, hooks, &error))
            state.SkipWithError("the export failed");
    }
    state.SetLabel(std::to_string(count) + " pictures");
}
} // namespace

BENCHMARK(BM_PictureWithCompressedTexts)->Arg(0)->Arg(1)->Iterations(Runs(10))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineFeedTextsLoad)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(Runs(3))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThemeDocumentRefusedForItsEntries)->DenseRange(0, 2)->Iterations(Runs(3))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateRefusedForItsEntries)->DenseRange(0, 1)->Iterations(Runs(3))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportOfPicturesAtTheCaps)->Arg(3)->Arg(100)->Iterations(Runs(3))
    ->Unit(benchmark::kMillisecond);
