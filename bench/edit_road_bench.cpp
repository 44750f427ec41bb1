// The road of one edit without the preview: SetConfigValue -> modifyXML ->
// xmlToStyle with its undo snapshot and stylesheet write, on the shipped
// profile and on generated documents; and modifyXML alone.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/sstream.h>

#include "document/documentcore.h"
#include "document/styledocument.h"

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
            if (!LoadXmlDocument(store.styleDocument, wxString::FromUTF8(copy.c_str())))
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
        DocumentCore(store.State(), local.path(), ui).XmlToStyle("", "", "");
    }
};

void EditRoad(benchmark::State& state, int generated)
{
    Workload work(generated);
    DocumentCore core(work.store.State(), work.local.path(), work.ui);
    bool flip = false;
    for (auto _ : state)
    {
        const wxString value = (flip = !flip) ? "right" : "center";
        core.SetConfigValue(work.key, value, false);
        core.ModifyXml(work.selector, "text-align", value, false, "");
        if (!core.XmlToStyle("", "", ""))
            state.SkipWithError("the edit did not regenerate");
    }
    state.counters["bytes"] = double(fs::file_size(work.local.str() +
                                                   "/profiles/magento/css_content.css"));
}

void ModifyOnly(benchmark::State& state, int generated)
{
    Workload work(generated);
    DocumentCore core(work.store.State(), work.local.path(), work.ui);
    bool flip = false;
    for (auto _ : state)
        core.ModifyXml(work.selector, "text-align", (flip = !flip) ? "right" : "center", false, "");
}

void BM_EditRoad_ShippedProfile(benchmark::State& state) { EditRoad(state, 0); }
void BM_EditRoad_Generated(benchmark::State& state) { EditRoad(state, int(state.range(0))); }
void BM_ModifyXml_ShippedProfile(benchmark::State& state) { ModifyOnly(state, 0); }
void BM_ModifyXml_Generated(benchmark::State& state) { ModifyOnly(state, int(state.range(0))); }
}

BENCHMARK(BM_EditRoad_ShippedProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditRoad_Generated)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModifyXml_ShippedProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModifyXml_Generated)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
