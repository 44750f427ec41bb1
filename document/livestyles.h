// The generated stylesheet kept in memory rule by rule, so that an edit can
// reach the loaded preview page as the few rules it changed instead of a
// reload of the whole page; and the page scripts that apply them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

// Where a rule of the stylesheet names an image: the url() value at offset
// (bytes from the rule's start) and the address it holds, relative to the
// stylesheet's own address. The live copy of the rules stands in the page,
// whose address differs: the page resolves each such address against the
// stylesheet's, as the file is read.
struct StyleAddress
{
    size_t offset = 0, length = 0;
    std::string address; // UTF-8
};

// What the preview needs to show the last generation.
enum class PreviewUpdate
{
    None,    // it shows it already, or will once its load ends
    InPlace, // the new rules go into the loaded page
    Reload,  // only a reload shows it
};

// The last stylesheet generated for the profile, with where each rule ends,
// and which rules changed since the preview last took the stylesheet over.
class GeneratedStyles
{
public:
    // Starts a generation: the rules are appended to css() and each one is
    // closed with EndRule(); Finish() compares them with the previous ones.
    std::string& Begin();
    // addresses: the rule's image addresses, offsets from its start.
    void EndRule(const std::vector<StyleAddress>* addresses = nullptr);
    // closingBlock: the text after the last rule, if any, is one more rule.
    void Finish(bool closingBlock);

    const std::string& css() const { return m_css; }
    size_t RuleCount() const { return m_ends.size(); }
    // Rules as the page parses them: the rules plus the closing block.
    size_t ParsedRuleCount() const { return m_ends.size() + (m_closingBlock ? 1 : 0); }
    std::string Rule(size_t index) const;
    // The start of a rule in css(), and the image addresses of the rules,
    // offsets from the start of css(), in order.
    size_t RuleStart(size_t index) const { return index == 0 ? 0 : m_ends[index - 1]; }
    struct PlacedAddress
    {
        size_t rule;
        StyleAddress at;
    };
    const std::vector<PlacedAddress>& Addresses() const { return m_addresses; }
    // Counts every generation; 0 before the first.
    uint64_t Generation() const { return m_generation; }

    // Whether the preview can take this generation as rule changes: it
    // showed an earlier one of the same rules, and something was generated
    // since.
    bool HasRuleChanges() const;
    // Rule indexes changed since the last MarkShown, ascending.
    std::vector<size_t> ChangedRules() const;
    // The preview now shows this generation, or will once it has loaded;
    // liveInPage: through the page's live style element.
    void MarkShown(bool liveInPage);
    // A page load ended: it read this generation from its link to the
    // stylesheet file, which StyleAdoptScript makes the page's live rules,
    // so that the first edit after a load reaches it as rule changes, as
    // later ones do. Counts no update in place.
    void MarkLoaded();
    uint64_t ShownGeneration() const { return m_shown; }
    bool LiveInPage() const { return m_liveInPage; }
    // pageLoading: the page has not finished loading; it may read either
    // stylesheet file.
    PreviewUpdate NextUpdate(bool pageLoading) const;
    // The page is being reloaded and reads this generation from the file.
    void MarkReloading()
    {
        MarkShown(false);
        ++m_reloads;
    }
    // How many generations the page took in place, and how many updates
    // reloaded the page instead.
    int InPlaceUpdates() const { return m_inPlaceUpdates; }
    int Reloads() const { return m_reloads; }
    // Files the page shows besides the stylesheet changed (a logo): the
    // next preview update must reload the page.
    void RequestReload() { m_reloadRequested = true; }
    bool ReloadRequested() const { return m_reloadRequested; }

private:
    std::string m_css, m_next;
    std::vector<size_t> m_ends, m_nextEnds;
    std::vector<PlacedAddress> m_addresses, m_nextAddresses;
    bool m_closingBlock = false;
    uint64_t m_generation = 0;
    uint64_t m_shown = 0;
    // Since MarkShown: rules changed, and whether the rules themselves (their
    // number, the closing block) changed.
    std::vector<char> m_changed;
    bool m_restructured = true;
    bool m_liveInPage = false;
    bool m_reloadRequested = false;
    int m_inPlaceUpdates = 0;
    int m_reloads = 0;
};

// A UTF-8 text as a quoted script string.
wxString ScriptStringLiteral(const std::string& utf8);

// The marker of the page's live style element.
extern const char* const kLiveStyleId;

// The script that swaps the page's live rules (or its link to the generated
// stylesheet) for a style element of the same rules (their image addresses
// resolved against the stylesheet's own), so that later edits can change
// single rules; for a generation the page cannot take rule by rule (the
// closing block came or went) or a page that has none yet.
wxString StyleTakeOverScript(const GeneratedStyles& styles);
// The script, run once a page has loaded, that makes the page's link to the
// generated stylesheet its live rules: marked as the live style element is,
// with the generation the page read from the file. Nothing is sent of the
// rules themselves. A page without that link, or whose stylesheet cannot
// be read, is left as it is: the next edit then links the file again.
wxString StyleAdoptScript(const GeneratedStyles& styles);
// The script that puts the changed rules in place. When the page is not in
// the expected state (another generation, a rule count that differs, a rule
// the page will not take), it links the stylesheet file again instead.
wxString StyleChangesScript(const GeneratedStyles& styles);

// The script every page of the preview runs before it is parsed: the page's
// link to the generated stylesheet gets an address of its own load, so the
// web engine reads the file as it is now instead of a copy it kept from an
// earlier load (it keeps local files for as long as it likes).
wxString FreshStylesheetUserScript();
