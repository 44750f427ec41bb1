/*
 * Generates synthetic style documents and picks an edited selector inside them, so that benchmarks
 * can scale the document size. BenchDocument copies the shipped profile into its scratch directory
 * and chooses the selector and configuration key to edit. It then gives every DocumentCore a clock
 * that moves one second per reading, so each edit is timed apart.
 */
#include "bench/benchsupport.h"

#include <cstdio>
#include <filesystem>

namespace benchsupport
{
std::string GeneratedDocument(int n, bool distinct)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<css>\n";
    const char* groups[] = {"tag", "class", "ids"};
    // Rounds n/3 up. For n = 10 the groups get 4, 4 and 2 rules, because made stops the loops at
    // n.
    const int perGroup = (n + 2) / 3;
    int made = 0;
    for (const char* group : groups)
    {
        xml += std::string("<") + group + ">\n";
        for (int i = 0; i < perGroup && made < n; ++i, ++made)
        {
            const std::string name = "box-" + std::to_string(made);
            // Even indexes get predecessors and multiples of 7 get a pseudo-class. Selector relies
            // on both rules.
            const bool nested = made % 2 == 0;
            xml += "<" + name + (nested ? " predecessors=\"div.page\"" : "") +
                   (made % 7 == 0 ? " pseudo=\"hover\"" : "") + ">";
            std::string colour = "#2B3440", background = "#FFFFFF", margin = "0 0 10px";
            if (distinct)
            {
                char hex[16];
                // Each value is masked to 24 bits, so it always fits six hex digits.
                std::snprintf(hex, sizeof hex, "#%06X", (made * 2654435761u) & 0xFFFFFF);
                colour = hex;
                std::snprintf(hex, sizeof hex, "#%06X", (made * 40503u + 7) & 0xFFFFFF);
                background = hex;
                margin = "0 " + std::to_string(made % 97) + "px " + std::to_string(made) + "px";
            }
            xml += "<css_entry><color>" + colour + "</color><background-color>" + background +
                   "</background-color><text-align variable_name=\"" + name +
                   "_align\" variable_value=\"left\">left</text-align><font-size>14px</font-size>"
                   "</css_entry><css_entry><margin>" + margin +
                   "</margin><border-radius>0px</border-radius></css_entry>";
            xml += "</" + name + ">\n";
        }
        xml += std::string("</") + group + ">\n";
    }
    return xml + "</css>\n";
}

std::string Selector(int n)
{
    // Example: n = 30 gives 15, then 14 (even), and 14 is a multiple of 7, so 16. perGroup is 10,
    // and 16 falls in [10, 20), so the result is "div.page .box-16".
    int target = n / 2;
    target -= target % 2;         // a nested one
    if (target % 7 == 0)
        target += 2;              // without a pseudo-class
    const int perGroup = (n + 2) / 3;
    // No prefix for the tag group, "." for class and "#" for ids, matching the order
    // GeneratedDocument writes them in.
    const char* prefix = target < perGroup ? "" : target < 2 * perGroup ? "." : "#";
    return std::string("div.page ") + prefix + "box-" + std::to_string(target);
}

BenchDocument::BenchDocument(int generated)
{
    store.config["profile_folder"] = "magento";
    std::filesystem::copy(CORVALE_SOURCE_DATA "/profiles/magento",
                          local.str() + "/profiles/magento",
                          std::filesystem::copy_options::recursive);
    // A generated document edits its chosen rule under its own key. Otherwise the edit goes to the
    // shipped profile's header rule.
    if (generated > 0)
    {
        selector = wxString::FromUTF8(Selector(generated).c_str());
        key = "bench_align";
    }
    else
    {
        selector = "div.header-container .header";
        key = "header_align";
    }
}

DocumentCore BenchDocument::Core()
{
    DocumentCore core(store.State(), local.path(), ui);
    // The lambda captures this, so the core must not outlive the BenchDocument that made it.
    core.SetClock([this] {
        m_now += wxTimeSpan::Second();
        return m_now;
    });
    return core;
}

bool BenchDocument::Edit()
{
    DocumentCore core = Core();
    // The value alternates right, center, right, and so on, so every call really changes both
    // values.
    const wxString value = (flip = !flip) ? "right" : "center";
    core.SetConfigValue(key, value, false);
    core.ModifyXml(selector, "text-align", value, false, "");
    return core.XmlToStyle("", "", "");
}

bool BenchDocument::RegenerateAfterLoad()
{
    store.styleMemory.Forget();
    store.historyReset = true;
    store.fontControlsResync = true;
    store.regeneratePending = true;
    store.reloadPending = true;
    return Core().XmlToStyle("", "", "");
}
}

