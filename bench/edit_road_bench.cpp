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

#include "bench/benchsupport.h"
#include "document/documentcore.h"
#include "document/snapshots.h"
#include "document/styledocument.h"
#include "document/stylevalues.h"
#include "document/themedocument.h"
#include "document/xmllimits.h"
#include "updates/archive.h"

namespace fs = std::filesystem;
using namespace benchsupport;

namespace
{
// The profile's own document, or a generated one of that many selectors,
// as the working document of the shipped profile.
struct Workload : BenchDocument
{
    explicit Workload(int generated, bool distinct = false) : BenchDocument(generated)
    {
        if (generated == 0)
        {
            if (!LoadStyleDocument(store.styleDocument,
                                   local.path() + "/profiles/magento/css_content.xml"))
                std::abort();
        }
        else
        {
            wxStringInputStream in(
                wxString::FromUTF8(GeneratedDocument(generated, distinct).c_str()));
            if (!store.styleDocument.Load(in, "UTF-8"))
                std::abort();
        }
        // The first generation after a load only wipes the history.
        Core().XmlToStyle("", "", "");
    }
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

// The theme document's save (the archive built in memory and written) and
// open (the archive read back, its style document checked, then the first
// generation), as the Save and Open tools do them.
struct ThemeWorkload : Workload
{
    explicit ThemeWorkload(int generated, bool distinct = false) : Workload(generated, distinct)
    {
        if (!LoadXmlDocument(profile, local.path() + "/profiles/magento/profile_details.xml"))
            std::abort();
        values = themedoc::DefaultVersionValues();
        dirs = themedoc::MakeThemeDirs(local.path(), "magento");
        path = local.path() + "/theme.qvt";
    }

    bool Save(wxString* error)
    {
        std::vector<themedoc::ArchiveSource> sources;
        return themedoc::ThemeArchiveSourcesInMemory(dirs, values, store.styleDocument, profile,
                                                     {}, &sources, error) &&
               themedoc::WriteThemeArchive(path, sources, nullptr, error);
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
        wxString error;
        if (!work.Save(&error))
            state.SkipWithError(("the save failed: " + error).utf8_string().c_str());
        times.Stop();
    }
    times.Report(state);
    std::error_code missing;
    state.counters["bytes"] = double(fs::file_size(work.path.utf8_string(), missing));
}

// The Open tool's work on the document: the archive read and checked, then
// the generation that follows every load (stylesheet, the history started
// afresh). Beside it, in the same run, its floor: the bare load of the same
// style document by the program's XML loader, without any check; and the
// check of every value of it alone.
void Open(benchmark::State& state, int generated, bool distinct = false)
{
    ThemeWorkload work(generated, distinct);
    wxString error;
    if (!work.Save(&error))
    {
        state.SkipWithError(("the save failed: " + error).utf8_string().c_str());
        return;
    }
    std::string styleBytes;
    if (!XmlDocumentBytes(work.store.styleDocument, &styleBytes))
    {
        state.SkipWithError("the style document cannot be written out");
        return;
    }
    Percentiles open, generation, handler, bare, checks;
    for (auto _ : state)
    {
        handler.Start();
        open.Start();
        wxXmlDocument style;
        const themedoc::OpenResult opened =
            themedoc::OpenThemeArchive(work.path, work.dirs, work.values, &style);
        open.Stop();
        if (!opened.ok)
        {
            state.SkipWithError(("the open failed: " + opened.error).utf8_string().c_str());
            break;
        }
        generation.Start();
        // As the Open tool does, the replaced tree and what the memory kept
        // of it are freed after the handler (MyFrame::OpenFileAction).
        std::shared_ptr<wxXmlNode> oldTree(work.store.styleDocument.DetachDocumentNode());
        std::shared_ptr<StyleMemory> oldMemory = work.store.styleMemory.HandOverKept();
        TakeOverXmlDocument(work.store.styleDocument, style);
        const bool generated = work.RegenerateAfterLoad();
        generation.Stop();
        handler.Stop();
        oldTree.reset();
        oldMemory.reset();
        if (!generated)
        {
            state.SkipWithError("the opened document was not generated");
            break;
        }

        state.PauseTiming();
        bool parsed;
        wxString why;
        {
            wxXmlDocument loaded;
            bare.Start();
            parsed = xmllimits::Loaded(
                xmllimits::LoadLimitedXml(loaded, styleBytes.data(), styleBytes.size(), "UTF-8",
                                          0, nullptr, xmllimits::kStyleXml));
            bare.Stop();
            checks.Start();
            why = stylevalues::RefuseStyleValues(loaded);
            checks.Stop();
        }
        SettleHeap(); // the floor's tree is no open's to free
        state.ResumeTiming();
        if (!parsed || !why.empty())
        {
            state.SkipWithError("the saved style document does not load as it was saved");
            break;
        }
    }
    handler.Report(state);
    open.Report(state, "archive_");
    generation.Report(state, "first_generation_");
    bare.Report(state, "floor_xml_load_");
    checks.Report(state, "checks_alone_");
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
// Every rule with values of its own: no value repeats for the checks.
void BM_Open_DistinctValues(benchmark::State& state) { Open(state, int(state.range(0)), true); }
}

// Enough iterations for a percentile, few enough that 100,000 selectors
// finish in a minute or two.
#define CORVALE_SIZES ->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)
BENCHMARK(BM_EditRoad_ShippedProfile)->Iterations(Runs(60))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditRoad_Generated) CORVALE_SIZES->Iterations(Runs(60))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModifyXml_ShippedProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModifyXml_Generated) CORVALE_SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedo_ShippedProfile)->Iterations(Runs(20))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedo_Generated) CORVALE_SIZES->Iterations(Runs(20))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_ShippedProfile)->Iterations(Runs(20))->Unit(benchmark::kMillisecond);
// 100,000 selectors pass the caps of a theme document: no save writes it.
BENCHMARK(BM_Save_Generated)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(Runs(10))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_ShippedProfile)->Iterations(Runs(20))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_Generated)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(Runs(10))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_DistinctValues)->Arg(10000)->Iterations(Runs(10))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpack_ManySmallFiles)->Iterations(Runs(5))->Unit(benchmark::kMillisecond);
