// The loads that check a style document whole, each beside its floor in the
// same run: the profile's template as the start, New and a profile choice
// load it (the load with its check, then the first generation), and an undo
// snapshot read back from its file (when the memory of steps cannot make the
// state, e.g. after a write failed) beside the undo the memory makes.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/benchsupport.h"
#include "document/documentcore.h"
#include "document/snapshots.h"
#include "document/styledocument.h"
#include "document/xmllimits.h"

namespace fs = std::filesystem;
using namespace benchsupport;

namespace
{
// A working document loaded from the profile's template, as at a start.
struct LoadWorkload : BenchDocument
{
    wxString templatePath;

    // generated: 0 for the shipped profile's template, else a template of
    // that many selectors in its place.
    explicit LoadWorkload(int generated, bool distinct = false) : BenchDocument(generated)
    {
        templatePath = local.path() + "/profiles/magento/css_content.xml";
        if (generated > 0)
            std::ofstream(templatePath.utf8_string(), std::ios::binary | std::ios::trunc)
                << GeneratedDocument(generated, distinct);
    }

    // Undo or Redo with the generation that follows, as the tools do.
    bool Step(bool undo)
    {
        return (undo ? Core().Undo() : Core().Redo()) && Core().XmlToStyle("", "", "");
    }
};

// The profile's template loaded with its check and generated, as the start,
// New and a profile choice do; beside it the bare load of the same file.
void TemplateLoad(benchmark::State& state, int generated, bool distinct = false)
{
    LoadWorkload work(generated, distinct);
    Percentiles whole, load, generation, bare;
    for (auto _ : state)
    {
        whole.Start();
        load.Start();
        const bool loaded = LoadStyleDocument(work.store.styleDocument, work.templatePath);
        load.Stop();
        generation.Start();
        const bool shown = loaded && work.RegenerateAfterLoad();
        generation.Stop();
        whole.Stop();
        if (!shown)
        {
            state.SkipWithError("the template did not load");
            break;
        }
        state.PauseTiming();
        wxXmlDocument plain;
        bare.Start();
        const bool parsed = LoadXmlDocument(plain, work.templatePath, xmllimits::kStyleXml);
        bare.Stop();
        state.ResumeTiming();
        if (!parsed)
        {
            state.SkipWithError("the template does not parse");
            break;
        }
    }
    whole.Report(state);
    load.Report(state, "checked_load_");
    generation.Report(state, "first_generation_");
    bare.Report(state, "floor_xml_load_");
}

// Undo read back from the snapshot file (the memory of steps forgotten), and
// Redo likewise; beside them the bare load of the snapshot file and the
// undo the memory makes without reading it.
void SnapshotLoad(benchmark::State& state, int generated)
{
    LoadWorkload work(generated);
    if (!LoadStyleDocument(work.store.styleDocument, work.templatePath) ||
        !work.RegenerateAfterLoad() || !work.Edit())
    {
        state.SkipWithError("the template did not load or take an edit");
        return;
    }
    Percentiles fileUndo, fileRedo, memoryUndo, bare;
    for (auto _ : state)
    {
        // The state to go back to: the snapshot before the newest.
        state.PauseTiming();
        const wxArrayString undo = SnapshotFolder(work.Core().HistoryDir()).List(kUndoPrefix);
        const wxString snapshot = undo.size() >= 2 ? undo[undo.size() - 2] : wxString();
        work.store.styleMemory.Forget();
        state.ResumeTiming();

        fileUndo.Start();
        bool ok = work.Step(true);
        fileUndo.Stop();
        fileRedo.Start();
        ok = ok && work.Step(false);
        fileRedo.Stop();

        state.PauseTiming();
        wxXmlDocument plain;
        bare.Start();
        ok = ok && LoadXmlDocument(plain, snapshot, xmllimits::kStyleXml);
        bare.Stop();
        // One more edit gives the memory a step of its own to undo.
        ok = ok && work.Edit();
        memoryUndo.Start();
        ok = ok && work.Step(true);
        memoryUndo.Stop();
        ok = ok && work.Step(false);
        state.ResumeTiming();
        if (!ok)
        {
            state.SkipWithError("undo or redo did nothing");
            break;
        }
    }
    fileUndo.Report(state, "file_undo_");
    fileRedo.Report(state, "file_redo_");
    bare.Report(state, "floor_xml_load_");
    memoryUndo.Report(state, "memory_undo_");
}

void BM_TemplateLoad_ShippedProfile(benchmark::State& state) { TemplateLoad(state, 0); }
void BM_TemplateLoad_Generated(benchmark::State& state)
{
    TemplateLoad(state, int(state.range(0)));
}
// Every rule with values of its own: no value repeats for the checks.
void BM_TemplateLoad_DistinctValues(benchmark::State& state)
{
    TemplateLoad(state, int(state.range(0)), true);
}
void BM_SnapshotLoad_ShippedProfile(benchmark::State& state) { SnapshotLoad(state, 0); }
void BM_SnapshotLoad_Generated(benchmark::State& state)
{
    SnapshotLoad(state, int(state.range(0)));
}
}

BENCHMARK(BM_TemplateLoad_ShippedProfile)->Iterations(Runs(20))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateLoad_Generated)->Arg(1000)->Arg(10000)->Iterations(Runs(10))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateLoad_DistinctValues)->Arg(10000)->Iterations(Runs(10))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotLoad_ShippedProfile)->Iterations(Runs(20))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotLoad_Generated)->Arg(1000)->Arg(10000)->Iterations(Runs(10))
    ->Unit(benchmark::kMillisecond);
