// The document engine without the preview, on the shipped profile and on
// generated documents of 100 to 100,000 selectors: the road of one edit
// (SetConfigValue -> modifyXML -> xmlToStyle with its undo snapshot and
// stylesheet write, one snapshot per edit as in real use), modifyXML alone,
// undo and redo, the save and open of a theme document, and the unpack of an
// update of many small files. Each prints the median and the 95th
// percentile of its iterations.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "document/documentcore.h"
#include "document/snapshots.h"
#include "document/styledocument.h"
#include "document/themedocument.h"
#include "updates/archive.h"

namespace fs = std::filesystem;

namespace
{
// A scratch local directory with the folders the engine writes into.
class ScratchLocalDir
{
public:
    ScratchLocalDir()
    {
        std::string pattern = (fs::temp_directory_path() / "corvale-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
        fs::create_directories(m_path + "/history");
        fs::create_directories(m_path + "/profiles/magento");
    }
    ~ScratchLocalDir()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    wxString path() const { return wxString::FromUTF8(m_path.c_str()); }
    const std::string& str() const { return m_path; }

private:
    std::string m_path;
};

// A document of n selectors over the three groups, each with a few
// properties, some bound to configuration values. The edited selector is
// "div.page .box-<n/2>".
std::string GeneratedDocument(int n)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<css>\n";
    const char* groups[] = {"tag", "class", "ids"};
    const int perGroup = (n + 2) / 3;
    int made = 0;
    for (const char* group : groups)
    {
        xml += std::string("<") + group + ">\n";
        for (int i = 0; i < perGroup && made < n; ++i, ++made)
        {
            const std::string name = "box-" + std::to_string(made);
            const bool nested = made % 2 == 0;
            xml += "<" + name + (nested ? " predecessors=\"div.page\"" : "") +
                   (made % 7 == 0 ? " pseudo=\"hover\"" : "") + ">";
            xml += "<css_entry><color>#2B3440</color><background-color>#FFFFFF</background-color>"
                   "<text-align variable_name=\"" + name + "_align\" variable_value=\"left\">left"
                   "</text-align><font-size>14px</font-size></css_entry>"
                   "<css_entry><margin>0 0 10px</margin><border-radius>0px</border-radius>"
                   "</css_entry>";
            xml += "</" + name + ">\n";
        }
        xml += std::string("</") + group + ">\n";
    }
    return xml + "</css>\n";
}

std::string Selector(int n)
{
    int target = n / 2;
    target -= target % 2;         // a nested one
    if (target % 7 == 0)
        target += 2;              // without a pseudo-class
    const int perGroup = (n + 2) / 3;
    const char* prefix = target < perGroup ? "" : target < 2 * perGroup ? "." : "#";
    return std::string("div.page ") + prefix + "box-" + std::to_string(target);
}

// Times of the iterations, reported as the median and the 95th percentile
// in milliseconds.
class Percentiles
{
public:
    void Start() { m_start = std::chrono::steady_clock::now(); }
    void Stop()
    {
        m_ms.push_back(std::chrono::duration<double, std::milli>(
                           std::chrono::steady_clock::now() - m_start)
                           .count());
    }
    void Report(benchmark::State& state, const std::string& prefix = "")
    {
        if (m_ms.empty())
            return;
        std::sort(m_ms.begin(), m_ms.end());
        state.counters[prefix + "median_ms"] = m_ms[m_ms.size() / 2];
        state.counters[prefix + "p95_ms"] =
            m_ms[std::min(m_ms.size() - 1, m_ms.size() * 95 / 100)];
    }

private:
    std::chrono::steady_clock::time_point m_start;
    std::vector<double> m_ms;
};

// A clock one second further at every call: every edit gets a snapshot of
// its own, as a user's clicks do, instead of overwriting one of the same
// second.
std::function<wxDateTime()> SteppingClock()
{
    auto now = std::make_shared<wxDateTime>(wxDateTime(1, wxDateTime::Jan, 2030, 0, 0, 0));
    return [now] {
        *now += wxTimeSpan::Second();
        return *now;
    };
}

struct Workload
{
    ScratchLocalDir local;
    DocumentStore store;
    DocumentUi ui; // shows nothing
    wxString selector, key;

    // The shipped profile when it is there, else a generated stand-in.
    explicit Workload(int generated)
    {
        store.config["profile_folder"] = "magento";
        const std::string shipped = CORVALE_SOURCE_DATA "/profiles/magento/css_content.xml";
        if (generated == 0 && fs::exists(shipped))
        {
            const std::string copy = local.str() + "/profiles/magento/css_content.xml";
            fs::copy_file(shipped, copy);
            if (!LoadStyleDocument(store.styleDocument, wxString::FromUTF8(copy.c_str())))
                std::abort();
            selector = "div.header-container .header";
            key = "header_align";
        }
        else
        {
            const int n = generated == 0 ? 300 : generated;
            wxStringInputStream in(wxString::FromUTF8(GeneratedDocument(n).c_str()));
            if (!store.styleDocument.Load(in, "UTF-8"))
                std::abort();
            selector = wxString::FromUTF8(Selector(n).c_str());
            key = "bench_align";
        }
        // The first generation after a load only wipes the history.
        Core().XmlToStyle("", "", "");
    }

    DocumentCore Core()
    {
        DocumentCore core(store.State(), local.path(), ui);
        core.SetClock(clock);
        return core;
    }

    // One effective edit: the selector's alignment flips.
    bool Edit()
    {
        DocumentCore core = Core();
        const wxString value = (flip = !flip) ? "right" : "center";
        core.SetConfigValue(key, value, false);
        core.ModifyXml(selector, "text-align", value, false, "");
        return core.XmlToStyle("", "", "");
    }

    std::function<wxDateTime()> clock = SteppingClock();
    bool flip = false;
};

void EditRoad(benchmark::State& state, int generated)
{
    Workload work(generated);
    Percentiles times;
    for (auto _ : state)
    {
        times.Start();
        if (!work.Edit())
            state.SkipWithError("the edit did not regenerate");
        times.Stop();
    }
    times.Report(state);
    state.counters["bytes"] = double(fs::file_size(work.local.str() +
                                                   "/profiles/magento/css_content.css"));
}

void ModifyOnly(benchmark::State& state, int generated)
{
    Workload work(generated);
    DocumentCore core = work.Core();
    Percentiles times;
    for (auto _ : state)
    {
        times.Start();
        core.ModifyXml(work.selector, "text-align", (work.flip = !work.flip) ? "right" : "center",
                       false, "");
        times.Stop();
    }
    times.Report(state);
}

// Undo then redo after a few edits, each followed by its generation as the
// toolbar's tools do.
void UndoRedo(benchmark::State& state, int generated)
{
    Workload work(generated);
    for (int i = 0; i < 4; ++i)
        work.Edit();
    Percentiles undo, redo;
    for (auto _ : state)
    {
        undo.Start();
        bool ok = work.Core().Undo() && work.Core().XmlToStyle("", "", "");
        undo.Stop();
        redo.Start();
        ok = ok && work.Core().Redo() && work.Core().XmlToStyle("", "", "");
        redo.Stop();
        if (!ok)
            state.SkipWithError("undo or redo did nothing");
    }
    undo.Report(state, "undo_");
    redo.Report(state, "redo_");
}

// The theme document's save (staged files and the archive) and open (the
// archive read back into a style document).
struct ThemeWorkload : Workload
{
    explicit ThemeWorkload(int generated) : Workload(generated)
    {
        fs::create_directories(local.str() + "/temp/save");
        profile.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "corvale"));
        values = themedoc::DefaultVersionValues();
        dirs = themedoc::MakeThemeDirs(local.path(), "magento");
        path = local.path() + "/theme.qvt";
    }

    bool Save()
    {
        wxString error;
        return themedoc::StageThemeFiles(dirs, values, store.styleDocument, profile, &error) &&
               themedoc::WriteThemeArchive(
                   path, themedoc::ThemeArchiveSources(dirs, values.cssContent, {}), nullptr,
                   &error);
    }

    wxXmlDocument profile;
    themedoc::VersionValues values;
    themedoc::ThemeDirs dirs;
    wxString path;
};

void Save(benchmark::State& state, int generated)
{
    ThemeWorkload work(generated);
    Percentiles times;
    for (auto _ : state)
    {
        times.Start();
        if (!work.Save())
            state.SkipWithError("the save failed");
        times.Stop();
    }
    times.Report(state);
    state.counters["bytes"] = double(fs::file_size(work.path.utf8_string()));
}

void Open(benchmark::State& state, int generated)
{
    ThemeWorkload work(generated);
    if (!work.Save())
    {
        state.SkipWithError("the save failed");
        return;
    }
    Percentiles times;
    for (auto _ : state)
    {
        times.Start();
        wxXmlDocument style;
        const themedoc::OpenResult opened =
            themedoc::OpenThemeArchive(work.path, work.dirs, work.values, &style);
        if (!opened.ok)
            state.SkipWithError("the open failed");
        times.Stop();
    }
    times.Report(state);
}

// An update of as many one-byte files as its cap allows, unpacked into a
// scratch local directory: the time that many small entries take, which the
// tests leave to this benchmark (they count the update's syncs instead).
void BM_Unpack_ManySmallFiles(benchmark::State& state)
{
    ScratchLocalDir local;
    const std::string archive = local.str() + "/many.zip";
    {
        wxFFileOutputStream file(wxString::FromUTF8(archive.c_str()));
        wxZipOutputStream zip(file, 9);
        for (size_t i = 0; i < UpdateLimits().maxEntries; ++i)
        {
            zip.PutNextEntry("f" + std::to_string(i) + ".txt");
            zip.Write("x", 1);
        }
    }
    Percentiles times;
    for (auto _ : state)
    {
        times.Start();
        wxString error;
        if (!ExtractArchive(wxString::FromUTF8(archive.c_str()), local.path(),
                            [](const wxString&) {}, &error))
            state.SkipWithError("the unpack failed");
        times.Stop();
    }
    times.Report(state);
}

void BM_EditRoad_ShippedProfile(benchmark::State& state) { EditRoad(state, 0); }
void BM_EditRoad_Generated(benchmark::State& state) { EditRoad(state, int(state.range(0))); }
void BM_ModifyXml_ShippedProfile(benchmark::State& state) { ModifyOnly(state, 0); }
void BM_ModifyXml_Generated(benchmark::State& state) { ModifyOnly(state, int(state.range(0))); }
void BM_UndoRedo_ShippedProfile(benchmark::State& state) { UndoRedo(state, 0); }
void BM_UndoRedo_Generated(benchmark::State& state) { UndoRedo(state, int(state.range(0))); }
void BM_Save_ShippedProfile(benchmark::State& state) { Save(state, 0); }
void BM_Save_Generated(benchmark::State& state) { Save(state, int(state.range(0))); }
void BM_Open_ShippedProfile(benchmark::State& state) { Open(state, 0); }
void BM_Open_Generated(benchmark::State& state) { Open(state, int(state.range(0))); }
}

// Enough iterations for a percentile, few enough that 100,000 selectors
// finish in a minute or two.
#define CORVALE_SIZES ->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)
BENCHMARK(BM_EditRoad_ShippedProfile)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditRoad_Generated) CORVALE_SIZES->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModifyXml_ShippedProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModifyXml_Generated) CORVALE_SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedo_ShippedProfile)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedo_Generated) CORVALE_SIZES->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_ShippedProfile)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_Generated) CORVALE_SIZES->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_ShippedProfile)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_Generated)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpack_ManySmallFiles)->Iterations(5)->Unit(benchmark::kMillisecond);
