// The generated stylesheet rule by rule and the scripts that bring its
// changes into the loaded preview page.
#include "document/livestyles.h"

#include <cstring>

const char* const kLiveStyleId = "corvale-live-styles";

std::string& GeneratedStyles::Begin()
{
    m_next.clear();
    m_nextEnds.clear();
    return m_next;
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
    m_closingBlock = closingBlock;
    ++m_generation;
}

std::string GeneratedStyles::Rule(size_t index) const
{
    const size_t start = index == 0 ? 0 : m_ends[index - 1];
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
// Shared by both scripts. sheetLink: the page's link to the generated
// stylesheet (the last one, a link being replaced may still stand before
// it). abs: rule text with relative addresses resolved against the
// stylesheet's own address, as the linked file resolves them. relink: puts
// a fresh link to the file (new address, so no cache answers it) where el
// stands and removes el once the file has been read, so the page never
// shows the document without the rules.
const char* const kHelpers =
    "var d=document,id='corvale-live-styles';"
    "function base(h){return h.split(/[?#]/)[0];}"
    "function sheetLink(){var ls=d.querySelectorAll('link[rel~=\"stylesheet\"]');"
    "for(var i=ls.length-1;i>=0;i--)if(/\\/css_content\\.css$/.test(base(ls[i].href)))"
    "return ls[i];return null;}"
    "function abs(t,h){return t.replace(/url\\(\\s*(['\"]?)([^'\")]*)\\1\\s*\\)/g,"
    "function(m,q,u){if(!u)return m;try{return 'url(\"'+new URL(u,h).href+'\")';}"
    "catch(e){return m;}});}"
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
              "s.media=old.media||'all';s.textContent=abs(css,h);"
              "old.parentNode.replaceChild(s,old);}"
              "window.__corvaleStyles=g;})("
           << ScriptStringLiteral(styles.css()) << ","
           << wxString::Format("%llu", static_cast<unsigned long long>(styles.Generation()))
           << ");";
    return script;
}

wxString StyleChangesScript(const GeneratedStyles& styles)
{
    wxString changes;
    for (size_t index : styles.ChangedRules())
    {
        if (!changes.empty())
            changes << ",";
        changes << wxString::Format("%zu,", index) << ScriptStringLiteral(styles.Rule(index));
    }
    wxString script = "(function(b,g,n,c){";
    script << kHelpers
           << "var st=d.getElementById(id),ok=false;"
              "if(st&&st.sheet&&window.__corvaleStyles===b&&st.sheet.cssRules.length===n){"
              "try{var h=st.getAttribute('data-href'),s=st.sheet;"
              "for(var i=0;i<c.length;i+=2){s.deleteRule(c[i]);s.insertRule(abs(c[i+1],h),c[i]);}"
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
