// What the engine benchmarks share: a scratch local directory, the times of
// the iterations as a median and a 95th percentile, generated documents, and
// the iteration counts, which a smoke run (CORVALE_BENCH_SMOKE set, as the
// test suite's run of every benchmark does) brings down to one.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include "document/documentcore.h"

namespace benchsupport
{
// True in a smoke run: every benchmark runs once, to its end, so that one
// that no longer works fails the suite; its figures mean nothing.
inline bool Smoke()
{
    const char* smoke = std::getenv("CORVALE_BENCH_SMOKE");
    return smoke && *smoke && std::string(smoke) != "0";
}

// The iterations a benchmark asks for, or one in a smoke run.
inline benchmark::IterationCount Runs(benchmark::IterationCount n) { return Smoke() ? 1 : n; }

// Lets the heap merge the small blocks freed in an untimed part, as the
// event loop's own allocations do between two actions in use: glibc defers
// that merge to the next large allocation, which would otherwise be the
// timed action's and bill it for frees it never made.
inline void SettleHeap()
{
    void* large = std::malloc(64 << 10);
    benchmark::DoNotOptimize(large);
    std::free(large);
}

// A scratch local directory with the folders the engine writes into.
class ScratchLocalDir
{
public:
    ScratchLocalDir()
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "corvale-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
        fs::create_directories(m_path + "/history");
        fs::create_directories(m_path + "/temp/save");
        fs::create_directories(m_path + "/profiles/magento");
    }
    ~ScratchLocalDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchLocalDir(const ScratchLocalDir&) = delete;
    ScratchLocalDir& operator=(const ScratchLocalDir&) = delete;

    wxString path() const { return wxString::FromUTF8(m_path.c_str()); }
    const std::string& str() const { return m_path; }

private:
    std::string m_path;
};

// Times of the iterations, reported as counters in milliseconds: the
// median and the 95th percentile, each under a prefix naming the figure.
class Percentiles
{
public:
    using Clock = std::chrono::steady_clock;

    void Start() { m_start = Clock::now(); }
    void Stop() { Add(std::chrono::duration<double, std::milli>(Clock::now() - m_start).count()); }
    void Add(double ms) { m_ms.push_back(ms); }
    bool empty() const { return m_ms.empty(); }
    double Median() const
    {
        std::vector<double> sorted = m_ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
    void Report(benchmark::State& state, const std::string& prefix = "") const
    {
        if (m_ms.empty())
            return;
        std::vector<double> sorted = m_ms;
        std::sort(sorted.begin(), sorted.end());
        state.counters[prefix + "median_ms"] = sorted[sorted.size() / 2];
        state.counters[prefix + "p95_ms"] =
            sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
    }

private:
    Clock::time_point m_start;
    std::vector<double> m_ms;
};

// A document of n selectors over the three groups, each with a few
// properties, some bound to configuration values, repeating the few values
// a big theme repeats; with distinct, every rule has colours and a margin
// of its own, so that nearly every value is one not seen before. The
// edited selector is Selector(n).
std::string GeneratedDocument(int n, bool distinct = false);
// "div.page .box-<about n/2>": a nested selector without a pseudo-class.
std::string Selector(int n);

// The shipped profile copied into a scratch local directory (an open checks
// what the profile ships), a working document store over it, and the
// engine's roads as the window takes them. The store's document is the
// deriving workload's to load. generated: 0 for the shipped profile's
// header rule as the edited selector, else Selector(generated).
struct BenchDocument
{
    explicit BenchDocument(int generated);

    // The engine on the store, its clock one second further at every call:
    // every edit gets a snapshot of its own, as a user's clicks do.
    DocumentCore Core();
    // One effective edit: the selector's alignment flips.
    bool Edit();
    // What every load does before the preview shows the document: nothing
    // kept of the old tree applies, and the first generation starts the
    // history afresh (MyFrame::RegenerateAfterLoad).
    bool RegenerateAfterLoad();

    ScratchLocalDir local;
    DocumentStore store;
    DocumentUi ui; // shows nothing
    wxString selector, key;
    bool flip = false;

private:
    wxDateTime m_now{1, wxDateTime::Jan, 2030, 0, 0, 0};
};
}

