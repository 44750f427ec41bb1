/*
 * Builds the start page's HTML from a fixed template whose two texts are looked up in the message
 * catalog and HTML-escaped, then picks the file to show. StartPagePath compares the translated
 * page with the untranslated English one and uses the shipped file when they match. Otherwise it
 * reuses the temp copy if it already holds exactly these bytes, and rewrites it atomically if not.
 */
#include "document/startpage.h"

#include <fstream>
#include <iterator>

#include <wx/intl.h>

#include "document/pathrules.h"

namespace
{
// Translations are text; the page is HTML.
std::string Escaped(const wxString& text)
{
    std::string out;
    // Escaping works on UTF-8 bytes; a multi-byte character's bytes are all 0x80 or above, so they
    // never match the four cases and pass through unchanged.
    for (char c : std::string(text.utf8_str()))
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The page with its texts translated, or as written in English.
std::string Page(const wxString& lang, bool translated)
{
    // For example, a translation "a<b" becomes "a&lt;b" before it is placed in the HTML.
    auto text = [translated](const char* english) {
        return Escaped(translated ? wxGetTranslation(english) : wxString(english));
    };
    std::string html;
    // The lang attribute is part of the page too, so a non-"en" code never matches the English
    // page, even with untranslated texts.
    html += "<!DOCTYPE html>\n<html lang=\"" + Escaped(lang) + "\">\n";
    html += "<head>\n<meta charset=\"utf-8\">\n<title>Corvale</title>\n<style>\n"
            "  body { margin: 0; font-family: \"Liberation Sans\", Arial, sans-serif; background: "
            "#eef1f4; color: #2b3440; }\n"
            "  .welcome { max-width: 640px; margin: 80px auto; background: #fff; border-radius: 8px;\n"
            "             box-shadow: 0 2px 10px rgba(0,0,0,.12); padding: 36px 44px; }\n"
            "  h1 { margin-top: 0; font-weight: 600; color: #1f4e79; }\n"
            "  p { line-height: 1.5; }\n"
            "</style>\n<script>\n"
            "  function showHelp(lang) { document.getElementById('help').style.display = 'block'; }\n"
            "  function hideHelp() { document.getElementById('help').style.display = 'none'; }\n"
            "</script>\n</head>\n<body>\n<div class=\"welcome\">\n  <h1>Corvale</h1>\n";
    html += "  <p>" + text(wxTRANSLATE("Pick a profile to start a new theme, or open a theme document.")) +
            "</p>\n";
    html += "  <p id=\"help\" style=\"display:none\">" +
            text(wxTRANSLATE("Each ribbon page styles one region of the shop page; the preview "
                             "shows every change at once.")) +
            "</p>\n";
    html += "</div>\n</body>\n</html>\n";
    return html;
}
} // namespace

std::string StartPageHtml(const wxString& lang)
{
    return Page(lang, true);
}

wxString StartPagePath(const wxString& localDir, const wxString& lang, wxString* error)
{
    const wxString shipped = localDir + "/profiles/default_page.html";
    const std::string html = StartPageHtml(lang);
    // An English page is the shipped one, as it stands.
    if (html == Page("en", false))
        return shipped;
    const wxString target = localDir + "/temp/start_page.html";
    {
        // Most starts find the page already in their language.
        std::ifstream in(target.fn_str(), std::ios::binary);
        std::string current((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A missing file gives an empty string that never equals the page; a read error fails the
        // stream check and forces a rewrite.
        if ((in.good() || in.eof()) && current == html)
            return target;
    }
    // If the write fails, the shipped English page is used instead.
    if (!pathrules::WriteFileAtomically(target, html, error))
        return shipped;
    return target;
}
