// The generated stylesheet rule by rule and the scripts that bring its
// changes into the loaded preview page.
#include "document/livestyles.h"

#include <algorithm>
#include <cstring>

const char* const kLiveStyleId = "corvale-live-styles";

std::string& GeneratedStyles::Begin()
{
    m_next.clear();
    m_nextEnds.clear();
    m_nextAddresses.clear();
    return m_next;
}

void GeneratedStyles::EndRule(const std::vector<StyleAddress>* addresses)
{
    const size_t start = m_nextEnds.empty() ? 0 : m_nextEnds.back();
    if (addresses)
        for (const StyleAddress& address : *addresses)
        {
            PlacedAddress placed{m_nextEnds.size(), address};
            placed.at.offset += start;
            m_nextAddresses.push_back(std::move(placed));
        }
    m_nextEnds.push_back(m_next.size());
}

void GeneratedStyles::Finish(bool closingBlock)
{
    const bool sameRules = m_generation != 0 && m_nextEnds.size() == m_ends.size() &&
                           closingBlock == m_closingBlock;
    if (!sameRules)
        m_restructured = true;
    else
    {
        m_changed.resize(m_ends.size(), 0);
        size_t start = 0;
        for (size_t i = 0; i < m_ends.size(); ++i)
        {
            const size_t oldStart = i == 0 ? 0 : m_ends[i - 1];
            const size_t length = m_nextEnds[i] - start;
            if (length != m_ends[i] - oldStart ||
                std::memcmp(m_next.data() + start, m_css.data() + oldStart, length) != 0)
                m_changed[i] = 1;
            start = m_nextEnds[i];
        }
    }
    // The previous buffers are kept for the next generation to fill.
    m_css.swap(m_next);
    m_ends.swap(m_nextEnds);
    m_addresses.swap(m_nextAddresses);
    m_closingBlock = closingBlock;
    ++m_generation;
}

std::string GeneratedStyles::Rule(size_t index) const
{
    const size_t start = RuleStart(index);
    return m_css.substr(start, m_ends[index] - start);
}

bool GeneratedStyles::HasRuleChanges() const
{
    return !m_restructured && m_shown != 0 && m_generation != m_shown;
}

std::vector<size_t> GeneratedStyles::ChangedRules() const
{
    std::vector<size_t> changed;
    for (size_t i = 0; i < m_changed.size(); ++i)
        if (m_changed[i])
            changed.push_back(i);
    return changed;
}

PreviewUpdate GeneratedStyles::NextUpdate(bool pageLoading) const
{
    if (m_reloadRequested)
        return PreviewUpdate::Reload;
    // A handler that asks again after an edit that already updated the page
    // (a region's boxes write their rules themselves) has nothing to add.
    if (m_generation == m_shown)
        return PreviewUpdate::None;
    return pageLoading ? PreviewUpdate::Reload : PreviewUpdate::InPlace;
}

void GeneratedStyles::MarkShown(bool liveInPage)
{
    m_liveInPage = liveInPage;
    m_reloadRequested = false;
    if (liveInPage)
        ++m_inPlaceUpdates;
    m_shown = m_generation;
    m_changed.assign(m_ends.size(), 0);
    m_restructured = m_generation == 0;
}

void GeneratedStyles::MarkLoaded()
{
    MarkShown(false);
    m_liveInPage = true;
}

wxString ScriptStringLiteral(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size() + 16);
    out.push_back('\'');
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        switch (c)
        {
        case '\'': out.append("\\'"); continue;
        case '\\': out.append("\\\\"); continue;
        case '\n': out.append("\\n"); continue;
        case '\r': out.append("\\r"); continue;
        default: break;
        }
        if (c < 0x20)
        {
            static const char hex[] = "0123456789abcdef";
            out.append("\\x");
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
            continue;
        }
        // U+2028 and U+2029 end a line in older script engines.
        if (c == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ||
             static_cast<unsigned char>(utf8[i + 2]) == 0xA9))
        {
            out.append(static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029");
            i += 2;
            continue;
        }
        out.push_back(char(c));
    }
    out.push_back('\'');
    return wxString::FromUTF8(out.data(), out.size());
}

namespace
{
// A text of the stylesheet for the page: a string, or when it names images
// an array of text and addresses in turn (offsets from the text's start).
using Addresses = std::vector<GeneratedStyles::PlacedAddress>;
wxString ScriptPieces(const std::string& text, Addresses::const_iterator first,
                      Addresses::const_iterator last, size_t base)
{
    if (first == last)
        return ScriptStringLiteral(text);
    wxString pieces = "[";
    size_t at = 0;
    for (auto a = first; a != last; ++a)
    {
        const size_t offset = a->at.offset - base;
        pieces << ScriptStringLiteral(text.substr(at, offset - at)) << ","
               << ScriptStringLiteral(a->at.address) << ",";
        at = offset + a->at.length;
    }
    pieces << ScriptStringLiteral(text.substr(at)) << "]";
    return pieces;
}

// Shared by both scripts. sheetLink: the page's link to the generated
// stylesheet (the last one, a link being replaced may still stand before
// it). live: the text of rules with each image address resolved against the
// stylesheet's own address, as the linked file resolves it. relink: puts
// a fresh link to the file (new address, so no cache answers it) where el
// stands and removes el once the file has been read, so the page never
// shows the document without the rules.
const char* const kHelpers =
    "var d=document,id='corvale-live-styles';"
    "function base(h){return h.split(/[?#]/)[0];}"
    "function sheetLink(){var ls=d.querySelectorAll('link[rel~=\"stylesheet\"]');"
    "for(var i=ls.length-1;i>=0;i--)if(/\\/css_content\\.css$/.test(base(ls[i].href)))"
    "return ls[i];return null;}"
    "function live(p,h){if(typeof p==='string')return p;var t='';"
    "for(var i=0;i<p.length;i++){if(i%2===0){t+=p[i];continue;}var u;"
    "try{u=new URL(p[i],h).href;}catch(e){u='about:invalid';}"
    "t+='url(\"'+u.replace(/[\"\\\\\\s]/g,encodeURIComponent)+'\")';}return t;}"
    "function relink(el,h,g){var l=d.createElement('link');l.rel='stylesheet';"
    "l.type='text/css';l.media=el.media||'all';l.href=h+'?'+g;"
    "l.onload=l.onerror=function(){if(el.parentNode)el.parentNode.removeChild(el);};"
    "el.parentNode.insertBefore(l,el.nextSibling);}";
}

wxString StyleTakeOverScript(const GeneratedStyles& styles)
{
    wxString script = "(function(css,g){";
    script << kHelpers
           << "var st=d.getElementById(id),old=st||sheetLink();"
              "if(old){var h=st?st.getAttribute('data-href'):base(old.href);"
              "var s=d.createElement('style');s.id=id;s.setAttribute('data-href',h);"
              "s.media=old.media||'all';s.textContent=live(css,h);"
              "old.parentNode.replaceChild(s,old);}"
              "window.__corvaleStyles=g;})("
           << ScriptPieces(styles.css(), styles.Addresses().begin(), styles.Addresses().end(), 0)
           << ","
           << wxString::Format("%llu", static_cast<unsigned long long>(styles.Generation()))
           << ");";
    return script;
}

wxString StyleAdoptScript(const GeneratedStyles& styles)
{
    // A live element already standing came from an update in place sent
    // before the load was reported; it holds this generation already.
    wxString script = "(function(g){";
    script << kHelpers
           << "if(d.getElementById(id))return;"
              "var l=sheetLink();if(!l||!l.sheet)return;"
              "try{l.sheet.cssRules.length;}catch(e){return;}"
              "l.id=id;l.setAttribute('data-href',base(l.href));window.__corvaleStyles=g;})("
           << wxString::Format("%llu", static_cast<unsigned long long>(styles.ShownGeneration()))
           << ");";
    return script;
}

wxString StyleChangesScript(const GeneratedStyles& styles)
{
    wxString changes;
    // The addresses are in rule order: each rule's are found by its index.
    struct ByRule
    {
        bool operator()(const GeneratedStyles::PlacedAddress& a, size_t rule) const
        {
            return a.rule < rule;
        }
        bool operator()(size_t rule, const GeneratedStyles::PlacedAddress& a) const
        {
            return rule < a.rule;
        }
    };
    const Addresses& addresses = styles.Addresses();
    for (size_t index : styles.ChangedRules())
    {
        if (!changes.empty())
            changes << ",";
        const auto [first, last] =
            std::equal_range(addresses.begin(), addresses.end(), index, ByRule());
        changes << wxString::Format("%zu,", index)
                << ScriptPieces(styles.Rule(index), first, last, styles.RuleStart(index));
    }
    wxString script = "(function(b,g,n,c){";
    script << kHelpers
           << "var st=d.getElementById(id),ok=false;"
              "if(st&&st.sheet&&window.__corvaleStyles===b&&st.sheet.cssRules.length===n){"
              "try{var h=st.getAttribute('data-href'),s=st.sheet;"
              "for(var i=0;i<c.length;i+=2){s.deleteRule(c[i]);s.insertRule(live(c[i+1],h),c[i]);}"
              "ok=s.cssRules.length===n;}catch(e){}}"
              "if(!ok){if(st)relink(st,st.getAttribute('data-href'),g);"
              "else{var l=sheetLink();if(l)relink(l,base(l.href),g);}}"
              "window.__corvaleStyles=g;})("
           << wxString::Format("%llu,%llu,%zu,[",
                               static_cast<unsigned long long>(styles.ShownGeneration()),
                               static_cast<unsigned long long>(styles.Generation()),
                               styles.ParsedRuleCount())
           << changes << "]);";
    return script;
}

namespace
{
// The query that marks an address as read for one load of the page.
const char* const kLoadStamp = "corvale-load=";
}

wxString FreshStylesheetUserScript()
{
    wxString script = "(function(){if(window.top!==window)return;";
    script << "var tag='" << kLoadStamp
           << "'+Date.now().toString(36)+'.'+Math.random().toString(36).slice(2);"
              // Parser-inserted links only: the links the live-style scripts
              // put in later have addresses of their own.
              "function stamp(n){if(n.nodeType!==1||n.tagName!=='LINK'||!n.hasAttribute('href'))"
              "return;var b=n.href.split(/[?#]/)[0];"
              "if(/\\/css_content\\.css$/.test(b))n.href=b+'?'+tag;}"
              "var o=new MutationObserver(function(ms){for(var i=0;i<ms.length;i++){"
              "var a=ms[i].addedNodes;for(var j=0;j<a.length;j++){stamp(a[j]);"
              "if(a[j].querySelectorAll){var ls=a[j].querySelectorAll('link');"
              "for(var k=0;k<ls.length;k++)stamp(ls[k]);}}}});"
              "o.observe(document,{childList:true,subtree:true});"
              "document.addEventListener('DOMContentLoaded',function(){o.takeRecords().forEach("
              "function(m){for(var j=0;j<m.addedNodes.length;j++)stamp(m.addedNodes[j]);});"
              "o.disconnect();});})();";
    return script;
}
