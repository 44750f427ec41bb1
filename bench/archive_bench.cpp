// Save and Export near their caps: a theme document whose three pictures
// are as large as an upload may be and do not compress, beside a large
// style document; and a package of copied files that do not compress, near
// the package cap. Each reports its time per iteration and, as counters,
// the peak memory's growth beside the largest entry and the archive's
// size: written as it is built, the peak stays near a piece of an entry,
// far below the archive.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "document/themedocument.h"
#include "export/exportarchive.h"
#include "tests/support/noisefile.h"
#include "tests/support/peakmemory.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

namespace
{
wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

wxXmlDocument Parsed(const std::string& xml)
{
    wxXmlDocument document;
    wxStringInputStream in(W(xml));
    if (!document.Load(in, "UTF-8"))
        std::abort();
    return document;
}

// A style document of selectors to about bytes, as a profile's would be.
std::string LargeStyle(size_t bytes)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<css>\n<class>\n";
    for (size_t i = 0; xml.size() < bytes; ++i)
        xml += "<box-" + std::to_string(i) +
               " predecessors=\"div.page\"><css_entry><color>#2B3440</color>"
               "<background-color>#FFFFFF</background-color><font-size>14px</font-size>"
               "</css_entry></box-" +
               std::to_string(i) + ">\n";
    return xml + "</class>\n</css>\n";
}

void Report(benchmark::State& state, long peakMb, uint64_t largest, const std::string& archive)
{
    state.counters["peak_growth_MB"] = double(peakMb);
    state.counters["largest_entry_MB"] = double(largest >> 20);
    state.counters["archive_MB"] = double(fs::file_size(archive) >> 20);
    state.counters["s_per_iteration"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate |
                                                           benchmark::Counter::kInvert);
}

void BM_Save_NearCaps(benchmark::State& state)
{
    TempDir scratch;
    const std::string local = scratch.path() + "/Resources";
    std::vector<wxString> images;
    for (const char* kind : {"uploaded", "header", "footer"})
    {
        const std::string folder = "/common/backgrounds/" + std::string(kind);
        fs::create_directories(local + folder);
        if (!WriteNoiseFile(local + folder + "/noise.png", themedoc::kMaxImageEntryBytes,
                            images.size()))
            std::abort();
        images.push_back(W(folder + "/noise.png"));
    }
    const themedoc::ThemeDirs dirs = themedoc::MakeThemeDirs(W(local), "shop");
    std::vector<themedoc::ArchiveSource> sources;
    wxString error;
    if (!themedoc::ThemeArchiveSourcesInMemory(
            dirs, themedoc::DefaultVersionValues(), Parsed("<css/>"),
            Parsed("<corvale><configuration/></corvale>"), images, &sources, &error))
        std::abort();
    // A style document as large as a big theme's, within its cap.
    sources[0].content = LargeStyle(themedoc::kMaxStyleEntryBytes * 3 / 4);

    const std::string path = scratch.path() + "/theme.qvt";
    long peak = 0;
    for (auto _ : state)
    {
        bool saved = false;
        peak = std::max(peak, peakmemory::GrowthMb([&] {
                            saved = themedoc::WriteThemeArchive(W(path), sources, nullptr, &error);
                        }));
        if (!saved)
            state.SkipWithError("the save failed");
    }
    Report(state, peak, themedoc::kMaxImageEntryBytes, path);
}

void BM_Export_NearCaps(benchmark::State& state)
{
    TempDir scratch;
    const std::string local = scratch.path() + "/Resources";
    const std::string profile = local + "/profiles/shop";
    fs::create_directories(profile + "/direct_copy/media");
    fs::create_directories(local + "/temp/export/images");
    // Three files that do not compress, together just under the cap.
    const uint64_t each = (themeexport::kMaxPackageBytes / 3) & ~uint64_t((1 << 20) - 1);
    for (int i = 0; i < 3; ++i)
        if (!WriteNoiseFile(profile + "/direct_copy/media/part" + std::to_string(i) + ".bin",
                            each - (2 << 20), i))
            std::abort();
    std::FILE* file = std::fopen((profile + "/export_profile.xml").c_str(), "w");
    if (!file)
        std::abort();
    std::fputs("<export><file_location><css_file_name>styles.css</css_file_name>"
               "<css_output_directory>css</css_output_directory></file_location>"
               "<file_copy><location type=\"directory\"><origin>direct_copy/media</origin>"
               "<destination>media/</destination></location></file_copy></export>",
               file);
    std::fclose(file);

    themeexport::ExportPaths paths;
    paths.localDir = W(local);
    paths.profileFolder = "shop";
    paths.directCopy = "direct_copy";
    paths.exportProfile = "export_profile.xml";
    themeexport::ExportHooks hooks;
    hooks.generateStylesheet = [](const wxString& out, const wxString&, const wxString&) {
        std::FILE* css = std::fopen(out.utf8_str(), "w");
        if (css)
        {
            std::fputs("body { color: #123456; }\n", css);
            std::fclose(css);
        }
    };

    const std::string path = scratch.path() + "/shop.zip";
    long peak = 0;
    for (auto _ : state)
    {
        bool exported = false;
        wxString error;
        peak = std::max(peak, peakmemory::GrowthMb([&] {
                            exported = themeexport::RunExport(W(path), "shop", paths, hooks, &error);
                        }));
        if (!exported)
            state.SkipWithError("the export failed");
    }
    Report(state, peak, each - (2 << 20), path);
}
}

BENCHMARK(BM_Save_NearCaps)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_NearCaps)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
