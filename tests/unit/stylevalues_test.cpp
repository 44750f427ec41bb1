// The forms of style values and selectors: everything the styling tools
// write and the shipped profiles hold is accepted; anything that would
// leave its declaration or rule, open a comment or an at-rule, run script
// or load from another address is refused, by the check of a whole document
// and by the loader of style documents.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <wx/colour.h>
#include <wx/dir.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "app/identifiers.h"
#include "document/styledocument.h"
#include "document/stylevalues.h"
#include "styling/background/backgroundrules.h"
#include "styling/box/boxrules.h"
#include "styling/typography/fontlist.h"
#include "styling/typography/typographyrules.h"
#include "tests/support/errorlog.h"
#include "tests/support/tempdir.h"

using stylevalues::IsAcceptedPropertyName;
using stylevalues::IsAcceptedSelector;
using stylevalues::IsAcceptedValue;
using stylevalues::IsAcceptedVariableValue;
using stylevalues::RefuseStyleValues;

namespace
{
using Value = std::pair<wxString, wxString>; // property, value

// Loads a document from UTF-8 text held in a std::string. A load failure is only a non-fatal
// expectation that shows the text, and the document is returned anyway, so a malformed case makes
// the later checks run on an empty document rather than stopping the test.
wxXmlDocument Parse(const std::string& xml)
{
    wxXmlDocument document;
    // FromUTF8 makes non-ASCII characters in the literal reach the parser as characters, not as
    // bytes read in the current locale.
    wxStringInputStream in(wxString::FromUTF8(xml.c_str()));
    EXPECT_TRUE(document.Load(in, "UTF-8")) << xml;
    return document;
}

// Builds text that can sit inside XML element content or a double-quoted attribute. It works byte
// by byte on the UTF-8 form and replaces only the four markup characters, so a"b<c becomes
// a&quot;b&lt;c. Bytes of multibyte characters never equal these ASCII values, so they pass
// through unchanged. Single quotes are left as they are, which is why callers only place the
// result inside double-quoted attributes.
std::string Escaped(const wxString& text)
{
    std::string out;
    for (char c : std::string(text.utf8_str()))
    {
        switch (c)
        {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Every value the styling tools write, taken from the tools' own rules.
std::vector<Value> ToolValues()
{
    // Duplicates are kept here; the test collapses them into a set before checking.
    std::vector<Value> values;
    // Colours as the colour dialog gives them, and the fixed ones.
    for (const wxColour& colour : {wxColour(0, 0, 0), wxColour(255, 255, 255),
                                   wxColour(0x1a, 0x2b, 0x3c), wxColour(0xA8, 0x4B, 0x2C)})
    {
        // The HTML syntax gives the six-digit hex form, so for example (0x1a, 0x2b, 0x3c) yields
        // #1A2B3C. It is the form the colour dialog hands to the tools.
        const wxString html = colour.GetAsString(wxC2S_HTML_SYNTAX);
        for (const char* property : {"color", "background-color", "background", "border-color"})
            values.push_back({property, html});
    }
    values.push_back({"background-color", "transparent"});

    // Region boxes: every shadow, radius part and width, the side boxes'
    // own colour, an image value in both of its url forms and none.
    const int shadows[] = {ID_SHADOW_NONE,        ID_SHADOW_MIDDLE,      ID_SHADOW_TOP_LEFT,
                           ID_SHADOW_TOP_RIGHT,   ID_SHADOW_BOTTOM_LEFT, ID_SHADOW_BOTTOM_RIGHT,
                           ID_BUTTONS_SHADOW};
    const int parts[] = {ID_BOX_WHOLE, ID_BOX_TOP, ID_BOX_BOTTOM};
    const int pages[] = {ID_PAGE_HEADER, ID_PAGE_COL_LEFT, ID_PAGE_COL_RIGHT};
    // Besides none and an empty field, the image names hold spaces, parentheses, non-ASCII letters
    // and double quotes. These push the box tool into writing its escaped url forms, not only
    // plain paths.
    const wxString images[] = {"none", "", "/common/backgrounds/patterns/dots.png",
                               "/common/backgrounds/uploaded/20261115123456789.jpg",
                               "/common/backgrounds/header/my banner (1).png",
                               wxString::FromUTF8("/common/backgrounds/footer/caf\u00e9 \"best\".gif")};
    // 7 shadows × 3 parts × 5 numbers × 6 images gives 630 calls, each run for 3 pages, so 1890
    // calls to CheckedBoxEdits. Each call adds however many edits it returns.
    for (int shadow : shadows)
        for (int part : parts)
            for (const char* number : {"0", "1", "5", "20", ""})
                for (const wxString& image : images)
                {
                    box::BoxCall call;
                    call.selector = "div.header-container .header";
                    call.shadow = box::ShadowCss(shadow, 6);
                    // One string feeds both width and radius, including "" for a field left empty,
                    // so the tools' handling of a blank number is covered too.
                    call.borderWidth = number;
                    call.radius = number;
                    // The whole box takes one colour and the top and bottom parts take another, so
                    // both colour forms the box tool writes are collected.
                    call.borderColour = part == ID_BOX_WHOLE ? "#ddd" : "#4A4A50";
                    call.backgroundColour = "transparent";
                    call.backgroundImage = image;
                    call.part = part;
                    // Each page may yield different edits for the same call, so every page's edits
                    // are gathered.
                    for (int page : pages)
                        for (const box::StyleEdit& edit : box::CheckedBoxEdits(
                                 call, background::RepeatCss(ID_TILE_REPEAT_X),
                                 background::PositionCss(ID_BACKGROUND_CENTER_BOTTOM), page))
                            values.push_back({edit.property, edit.value});
                }
    // Every repeat code the background tool offers, together with the position codes below, is
    // checked as it is written.
    for (const background::CssCode& code : background::RepeatCodes())
        values.push_back({"background-repeat", code.css});
    for (const background::CssCode& code : background::PositionCodes())
        values.push_back({"background-position", code.css});
    // Three widths, small to large, so any width-dependent values the width tool derives are
    // included.
    for (long width : {800L, 1000L, 2800L})
        for (const box::StyleEdit& edit : box::WidthEdits(width))
            values.push_back({edit.property, edit.value});
    // Bare numbers with a px suffix, as the size fields write them, from 0 up to three digits.
    for (const char* property : {"height", "margin-top", "padding-top", "padding-left"})
        for (const char* number : {"0", "40", "400"})
            values.push_back({property, wxString(number) + "px"});
    // The removal tool's values.
    for (const Value& v : std::vector<Value>{{"border-width", "0px"},
                                             {"padding-right", "0px"},
                                             {"background-image", "none"}})
        values.push_back(v);

    // Typography: font stacks and sizes, alignment, the on/off words and
    // their alternatives, every forms and links action.
    for (const wxString& stack : CssFontStacks())
        values.push_back({"font-family", stack});
    // Each size the font size list offers, as written into font-size.
    for (const wxString& size : typo::FontSizeEntries())
        values.push_back({"font-size", size});
    for (const char* word : {"left", "right", "center", "justify"})
        values.push_back({"text-align", word});
    // Every id from ID_FIELDS_FONT_COLOR to ID_VISITED_BOLD is tried. An id that has no form
    // action gives null and is skipped, so gaps in the range do no harm.
    for (int id = ID_FIELDS_FONT_COLOR; id <= ID_VISITED_BOLD; ++id)
    {
        const typo::FormAction* action = typo::FormActionFor(id);
        if (!action)
            continue;
        // Each action is planned with one colour and three numbers. The checks below keep only the
        // edits from inputs that match the action's kind.
        std::vector<wxString> inputs = {"#1F6FB2", "0", "5", "50"};
        // Shadow actions take shadow strings instead: the value NextButtonShadow gives from none
        // and from the button shadow.
        if (action->kind == typo::FormActionKind::Shadow)
            inputs = {typo::NextButtonShadow("none"), typo::NextButtonShadow(typo::kButtonShadow)};
        for (const wxString& input : inputs)
            for (const typo::RuleEdit& edit :
                 typo::PlanFormAction(*action, input, "div.header-container .header a:link").edits)
            {
                // A colour action keeps only the colour input's edits, and a number action drops
                // them. Any other kind keeps the edits of all four inputs. The plan is still
                // computed for every input before this filter runs.
                if (action->kind == typo::FormActionKind::Colour && input != "#1F6FB2")
                    continue;
                if (action->kind == typo::FormActionKind::Number && input == "#1F6FB2")
                    continue;
                values.push_back({edit.property, edit.value});
                // The alternative each edit carries is judged as a value of the same property as
                // well.
                values.push_back({edit.property, edit.alternative});
            }
    }
    // Fonts are checked for both buttons and fields. The second flag is false when a font stack is
    // planned and true when a size is planned.
    for (const bool buttons : {false, true})
    {
        for (const wxString& stack : CssFontStacks())
            for (const typo::RuleEdit& edit : typo::PlanFormFont(buttons, false, stack).edits)
                values.push_back({edit.property, edit.value});
        for (const wxString& size : typo::FontSizeEntries())
            for (const typo::RuleEdit& edit : typo::PlanFormFont(buttons, true, size).edits)
                values.push_back({edit.property, edit.value});
    }
    // Italic, bold and underline each map to one property and the word that switches it on. The
    // setting is dereferenced without a check, so these three ids must have a setting.
    for (int id : {ID_FONT_ITALIC, ID_FONT_BOLD, ID_FONT_UNDERLINE})
    {
        const typo::OnOffSetting* setting = typo::FontPropertySetting(id);
        values.push_back({setting->property, setting->word});
    }
    return values;
}

// Every rule and value of the shipped profiles' style documents.
struct ShippedStyles
{
    // values pairs each property element's name with its text. bound pairs the same name with its
    // variable_value attribute, but only for elements that carry one.
    std::vector<Value> values, bound;
    // Holds each rule's full selector path and, where present, its alternative selector.
    std::vector<wxString> selectors;
    // The files read, kept so the whole-document check can load each one again.
    std::vector<wxString> files;
};

// Gathers every css_content*.xml file under the profiles folder of CORVALE_SOURCE_DATA, subfolders
// included, and walks each document's rules with ForEachStyleSelector. A file that fails to load
// is only an expectation failure: it is still listed, and its empty document is still walked.
ShippedStyles ReadShippedStyles()
{
    ShippedStyles shipped;
    const wxString profiles = wxString::FromUTF8(CORVALE_SOURCE_DATA) + "/profiles";
    wxArrayString files;
    wxDir::GetAllFiles(profiles, &files, "css_content*.xml", wxDIR_FILES | wxDIR_DIRS);
    for (const wxString& file : files)
    {
        wxXmlDocument document;
        EXPECT_TRUE(document.Load(file, "UTF-8")) << file;
        shipped.files.push_back(file);
        ForEachStyleSelector(document, [&](wxXmlNode*, size_t, size_t, const wxString& prefix,
                                           wxXmlNode* selector) {
            // StyleSelectorPath builds the selector as generation writes it, from the group prefix
            // and the rule node.
            shipped.selectors.push_back(StyleSelectorPath(prefix, selector));
            if (selector->HasAttribute("alternative"))
                shipped.selectors.push_back(selector->GetAttribute("alternative"));
            // Every child of a rule is treated as an entry here and every child of an entry as a
            // property, so nothing a shipped rule holds escapes the checks.
            for (wxXmlNode* entry = selector->GetChildren(); entry; entry = entry->GetNext())
                for (wxXmlNode* p = entry->GetChildren(); p; p = p->GetNext())
                {
                    shipped.values.push_back({p->GetName(), ElementText(p)});
                    if (p->HasAttribute("variable_value"))
                        shipped.bound.push_back({p->GetName(), p->GetAttribute("variable_value")});
                }
        });
    }
    return shipped;
}
}

// Checks in this order: the tools' values as values, the same values as settings, then every
// value, setting, selector and whole document shipped in the profiles, and last some extra forms
// that are accepted.
TEST(StyleValueForms, EverythingTheToolsAndTheShippedProfilesWriteIsAccepted)
{
    const std::vector<Value> tools = ToolValues();
    // A floor on the count keeps the test from passing on a list that has quietly shrunk, for
    // instance if some code list came back empty.
    ASSERT_GT(tools.size(), 500u);
    // The set drops repeats, since the loops above produce the same pair many times.
    std::set<Value> distinct(tools.begin(), tools.end());
    for (const Value& v : distinct)
        EXPECT_TRUE(IsAcceptedValue(v.first, v.second))
            << "tool value " << v.first << ": \"" << v.second << "\"";
    // What a tool stores as a setting is what it writes, or the number or
    // image value behind it.
    for (const Value& v : distinct)
        EXPECT_TRUE(IsAcceptedVariableValue(v.first, v.second)) << v.first << ": " << v.second;
    // A radius setting holds the bare number with no px, so bare numbers must be accepted as
    // settings.
    for (const char* number : {"0", "12", "1000"})
        EXPECT_TRUE(IsAcceptedVariableValue("border-radius", number)) << number;
    EXPECT_TRUE(IsAcceptedVariableValue("background-image", "/common/backgrounds/patterns/dots.png"));
    EXPECT_TRUE(IsAcceptedVariableValue("background-image", "none"));

    const ShippedStyles shipped = ReadShippedStyles();
    // Floors on the files and values found make a wrong data path, which finds no files, fail here
    // instead of passing with nothing to check.
    ASSERT_GE(shipped.files.size(), 5u);
    ASSERT_GT(shipped.values.size(), 1000u);
    for (const Value& v : shipped.values)
    {
        EXPECT_TRUE(IsAcceptedPropertyName(v.first)) << v.first;
        EXPECT_TRUE(IsAcceptedValue(v.first, v.second))
            << "shipped value " << v.first << ": \"" << v.second << "\"";
    }
    for (const Value& v : shipped.bound)
        EXPECT_TRUE(IsAcceptedVariableValue(v.first, v.second)) << v.first << ": " << v.second;
    for (const wxString& selector : shipped.selectors)
        EXPECT_TRUE(IsAcceptedSelector(selector)) << selector;
    // Each file is loaded afresh, because the reader keeps no documents. An empty reason means the
    // whole document is accepted.
    for (const wxString& file : shipped.files)
    {
        wxXmlDocument document;
        ASSERT_TRUE(document.Load(file, "UTF-8"));
        EXPECT_EQ(RefuseStyleValues(document), "") << file;
    }

    // Forms a profile or an update may use besides.
    const Value more[] = {
        {"color", "#abc"},          {"color", "rgb(10, 20, 30)"},
        {"color", "hsla(120,50%,50%,0.5)"}, {"color", "inherit"},
        {"border-color", "#111 #222 #333 #444"}, {"font-family", "\"Noto Sans\", sans-serif"},
        {"font-family", "Noto Sans CJK, \u5b8b\u4f53"}, {"font-size", "1.2em"},
        {"font-size", "small"},     {"margin", "-10px auto 0 2%"},
        {"line-height", "normal"},  {"box-shadow", "inset 0 0 2px #000, 1px 1px 0 rgba(0,0,0,.5)"},
        {"border", "2px dashed red"}, {"background-position", "10px 50%"},
        {"text-decoration", "underline overline"}, {"z-index", "10"}, {"opacity", ".5"},
        {"-webkit-border-radius", "3px"}, {"background-image", "inherit"},
    };
    // Each of these extra forms must pass as a value of its property.
    for (const Value& v : more)
        EXPECT_TRUE(IsAcceptedValue(v.first, v.second)) << v.first << ": " << v.second;
}

TEST(StyleValueForms, ValuesThatLeaveTheirDeclarationOrReachOutAreRefused)
{
    // A one-character string holding NUL, used below to build values with a NUL in the middle.
    const wxString nul(wxUniChar(0));
    // Grows the list by ", Helvetica", which is 11 characters, until it is longer than
    // kMaxStyleValueLength. It therefore ends between 1 and 11 characters over the limit, yet
    // stays well formed as a font list.
    wxString longList = "Arial";
    while (longList.length() <= stylevalues::kMaxStyleValueLength)
        longList += ", Helvetica";
    // Refused as values and as settings: every one would leave its
    // declaration, run script, load from elsewhere or hide behind an escape.
    const Value leaving[] = {
        // Declaration and rule breakouts.
        {"color", "red;} body{background:url(http://evil)} x{"},
        {"color", "#fff;}"},
        {"color", "#fff; background:red"},
        {"color", "#FFF}"},
        {"font-family", "Arial;} body{display:none} x{"},
        {"font-family", "'Arial'; color:red"},
        {"font-family", "'Arial';}"},
        {"font-family", "'a}b'"},
        {"font-family", "'a</style><script>alert(1)</script>'"},
        {"font-family", "Arial, 'unclosed"},
        {"font-size", "12px}"},
        {"font-size", "12px;color:red"},
        {"width", "1px{"},
        {"display", "block}@import url(http://evil/x.css);x{"},
        // Tags, at-rules and comments.
        {"color", "</style><script>alert(1)</script>"},
        {"text-align", "left<"},
        {"display", "@import"},
        {"color", "#fff/*"},
        {"color", "/* */#fff"},
        {"margin", "0 */ 1px"},
        {"font-family", "'a/*b'"},
        // Script and remote loads.
        {"width", "expression(document.body.clientWidth)"},
        {"color", "expression(alert(1))"},
        {"background-image", "url(http://evil.example/x.png)"},
        {"background-image", "url(https://evil.example/x.png)"},
        {"background-image", "url(//evil.example/x.png)"},
        {"background-image", "url(\"http://evil.example/x.png\")"},
        {"background-image", "url('../../common/backgrounds/patterns/dots.png')"},
        {"background-image", "url(../../common/backgrounds/patterns/dots.png), url(http://evil)"},
        {"background-image", "url(../../common/backgrounds/patterns/../../../secret.png)"},
        {"background-image", "url(../../common/backgrounds/unknown/dots.png)"},
        {"background-image", "url(../../common/backgrounds/patterns/a;b.png)"},
        {"background-image", "url(../../common/backgrounds/patterns/a}b.png)"},
        {"background-image", "image-set(\"x.png\" 1x)"},
        {"background", "url(http://evil.example/x.png)"},
        {"background-color", "url(../../common/backgrounds/patterns/dots.png)"},
        {"box-shadow", "0 0 1px red, url(http://evil)"},
        {"list-style", "url(http://evil.example/x.png)"},
        {"cursor", "url(http://evil.example/x.cur), pointer"},
        {"color", "var(--x)"},
        {"width", "calc(1px + attr(x))"},
        // Backslash escapes, control characters, NUL.
        {"font-family", "\\41rial"},
        {"font-family", "'\\41rial'"},
        {"color", "\\23 fff"},
        {"display", "bl\\ock"},
        {"color", "#fff\n}"},
        {"color", "#fff\t"},
        {"color", "#fff\r"},
        {"color", wxString("#fff") + wxUniChar(1)},
        {"color", wxString("#fff") + nul + "}"},
        {"font-family", wxString("Arial") + wxUniChar(0x2028) + "x"},
        {"color", wxString("#fff") + wxUniChar(0x85)},
        {"display", "!important"},
        // Too long.
        {"font-family", longList},
        {"margin", wxString('1', stylevalues::kMaxStyleValueLength + 1)},
    };
    // Each value is judged both as a value and as a setting, and both must refuse it.
    for (const Value& v : leaving)
    {
        EXPECT_FALSE(IsAcceptedValue(v.first, v.second))
            << v.first << ": \"" << v.second << "\"";
        EXPECT_FALSE(IsAcceptedVariableValue(v.first, v.second))
            << "setting " << v.first << ": \"" << v.second << "\"";
    }
    // Harmless as settings (a setting feeds another property's tool), but
    // not what the tools write for the property itself.
    const Value outOfForm[] = {
        {"color", "#12345"},
        {"color", "#fffffff"},
        {"color", "italic"},
        {"font-family", "Arial,,serif"},
        {"font-family", "Arial,"},
        {"font-size", "12px 14px"},
        {"border-radius", "1px 2px 3px 4px 5px"},
        {"background-repeat", "repeat-z"},
        {"background-position", "left top red"},
        {"box-shadow", "1px red"},
        {"display", "'block'"},
    };
    // These are judged only as values. The settings checks that follow cover what settings refuse.
    for (const Value& v : outOfForm)
        EXPECT_FALSE(IsAcceptedValue(v.first, v.second))
            << v.first << ": \"" << v.second << "\"";
    // A setting is never a path elsewhere, nor a form its property does
    // not take.
    for (const char* setting : {"/etc/passwd", "../x.xml", "..", "/common/backgrounds/../../x.png"})
    {
        // No path may be used as a setting: not for a colour, and not for an image, whether it
        // lies outside the backgrounds folder or climbs out of it with "..".
        EXPECT_FALSE(IsAcceptedVariableValue("color", setting)) << setting;
        EXPECT_FALSE(IsAcceptedVariableValue("background-image", setting)) << setting;
    }
    // A path or a font word stored as a colour setting is a form colour does not take.
    EXPECT_FALSE(IsAcceptedVariableValue("color", "/common/backgrounds/patterns/dots.png"));
    EXPECT_FALSE(IsAcceptedVariableValue("color", "bold"));
    // An image's setting names the file as it stands, whatever its name
    // holds; its url escapes it.
    EXPECT_TRUE(IsAcceptedVariableValue("background-image",
                                        "/common/backgrounds/patterns/a;}b.png"));
    // The same name is refused as a value, because a value must be the url form, not a bare path.
    EXPECT_FALSE(IsAcceptedValue("background-image", "/common/backgrounds/patterns/a;}b.png"));
    // A U+0085 control character in the file name is refused even as a setting.
    EXPECT_FALSE(IsAcceptedVariableValue("background-image",
                                         wxString("/common/backgrounds/patterns/a") +
                                             wxUniChar(0x85) + "b.png"));

    // Names are refused if they are empty, upper case, hold punctuation or spaces, start with a
    // digit, or are custom properties.
    for (const char* name : {"", "Color", "color:red", "x{", "1color", "--x", "col;or",
                             "font family"})
        EXPECT_FALSE(IsAcceptedPropertyName(name)) << name;
    // One character past kMaxPropertyNameLength is enough to be refused.
    EXPECT_FALSE(IsAcceptedPropertyName(wxString('a', stylevalues::kMaxPropertyNameLength + 1)));
}

TEST(StyleValueForms, SelectorsHoldNoBracesTagsOrComments)
{
    // Accepted: combinators, lists, pseudo-classes with balanced parentheses, an unquoted
    // attribute selector and a non-ASCII class name. Each is widened from UTF-8 before it is
    // judged.
    for (const char* good : {"body", "a:hover", "div.header-container .header", "#nav li",
                             "*, *:before, *:after", "input, select, textarea", "ul > li + li ~ p",
                             "li:nth-child(2)", "input[type=text]", "a:not(.x)",
                             "div.caf\u00e9"})
        EXPECT_TRUE(IsAcceptedSelector(wxString::FromUTF8(good))) << good;
    // Refused: braces, semicolons, at-rules, comments, backslash escapes, unbalanced parentheses
    // or brackets, quoted attribute values, quotes, pipes, angle brackets, line breaks, empty or
    // blank text, U+2029, and anything one past kMaxSelectorLength.
    const wxString refused[] = {
        "a{}</style><script>",
        "a{",
        "a}",
        "a;b",
        "a {color:red} b",
        "@import url(http://evil)",
        "@media print",
        "a/* x */",
        "a\\7b",
        "a:not(",
        "a)",
        "a:not(.x]",
        "[type",
        "input[type=\"text\"]",
        "a'b",
        "a|b",
        "a<b",
        "a\nb",
        "",
        "   ",
        wxString("a") + wxUniChar(0x2029),
        wxString('a', stylevalues::kMaxSelectorLength + 1),
    };
    for (const wxString& selector : refused)
        EXPECT_FALSE(IsAcceptedSelector(selector)) << selector;
}

TEST(StyleValueForms, ADocumentIsRefusedByItsFirstValueOutOfFormWithTheRuleAndValue)
{
    struct Case
    {
        std::string rules; // inside <css>
        std::vector<std::string> named; // texts the reason must hold; none: accepted
    };
    const std::string breakout = "red;} body{background:url(http://evil)} x{";
    // The reason has to name the rule's full selector, built from predecessors, the ids group's #
    // or the pseudo attribute, and then the property and the raw value. For example, a header rule
    // with predecessors div.header-container is named div.header-container .header.
    const Case cases[] = {
        {"<tag><body><css_entry><color>#FFFFFF</color><font-family>Georgia, serif</font-family>"
         "</css_entry></body></tag>",
         {}},
        {"<tag><body><css_entry><color>#FFFFFF</color></css_entry>"
         "<css_entry><color>" + Escaped(breakout) + "</color></css_entry></body></tag>",
         {"body", "color", breakout}},
        {"<class><header predecessors=\"div.header-container\"><css_entry>"
         "<font-family>Arial;} * {display:none</font-family></css_entry></header></class>",
         {"div.header-container .header", "font-family", "Arial;} * {display:none"}},
        {"<ids><nav><css_entry><font-size><![CDATA[12px}</style><script>]]></font-size>"
         "</css_entry></nav></ids>",
         {"#nav", "font-size", "12px}</style><script>"}},
        {"<tag><a predecessors=\"" + Escaped("a{}</style><script>") + "\"><css_entry>"
         "<color>#000</color></css_entry></a></tag>",
         {"a{}</style><script> a"}},
        {"<tag><a pseudo=\"hover{}@import url(x)\"><css_entry/></a></tag>",
         {"a:hover{}@import url(x)"}},
        {"<tag><a alternative=\"b{}\"><css_entry/></a></tag>", {"b{}"}},
        {"<tag><body><css_entry><color variable_name=\"body_colour\" variable_value=\"" +
             Escaped(breakout) + "\">#000</color></css_entry></body></tag>",
         {"body", "color", breakout}},
        {"<tag><body><css_entry><background-image>url(http://evil.example/x.png)"
         "</background-image></css_entry></body></tag>",
         {"body", "background-image", "url(http://evil.example/x.png)"}},
        // What generation never reads is not judged: other groups, other
        // children of a rule.
        {"<other><x><css_entry><color>" + Escaped(breakout) + "</color></css_entry></x></other>"
         "<tag><body><junk><color>" + Escaped(breakout) + "</color></junk></body></tag>",
         {}},
    };
    // A case with no expected texts must be accepted; otherwise every text listed must appear
    // somewhere in the reason.
    for (const Case& c : cases)
    {
        // The cases hold only what goes inside the root, so each one is wrapped in <css> here.
        wxXmlDocument document = Parse("<css>" + c.rules + "</css>");
        const wxString why = RefuseStyleValues(document);
        if (c.named.empty())
        {
            EXPECT_EQ(why, "") << c.rules;
            continue;
        }
        // An empty reason means the document was accepted, so a case expected to be refused fails
        // right here.
        EXPECT_FALSE(why.empty()) << c.rules;
        for (const std::string& text : c.named)
            EXPECT_NE(why.find(wxString::FromUTF8(text.c_str())), wxString::npos)
                << why << "\nshould name: " << text;
    }

    // Long and unprintable values are shown cut short and made visible.
    wxXmlDocument longValue =
        Parse("<css><tag><body><css_entry><width>" + std::string(5000, '1') + "}" +
              "</width></css_entry></body></tag></css>");
    // A 5000-character value that ends in a brace is refused. The reason must stay under 400
    // characters and mark the cut with "...".
    const wxString why = RefuseStyleValues(longValue);
    EXPECT_LT(why.length(), 400u) << why;
    EXPECT_NE(why.find("..."), wxString::npos) << why;
}

// Documents written before image names were escaped in their url hold the
// name as it stands: the document is taken, its value rewritten to name the
// same file as the stylesheet writes it now. Any other value out of form
// still refuses the document.
TEST(StyleValueForms, AnImageNamedAsItStandsByAnOlderDocumentIsTakenInTheFormWrittenNow)
{
    // Each case puts one image value, and optionally a setting, into a body rule after a colour,
    // then checks what the document holds once it has been taken.
    struct Case
    {
        std::string value;   // as the older document holds it
        std::string current; // as the document holds it once taken; "": refused
        std::string bound = ""; // the setting kept for it, if any
    };
    // Characters in names are written now as percent escapes: # becomes %23, ? becomes %3F, %
    // becomes %25, @ becomes %40, ; becomes %3B, and { and } become %7B and %7D. A name that
    // already holds %23 is read as written now and kept. The exception is when the setting names
    // the file with that literal %23: then the % itself is escaped, giving %2523.
    const Case cases[] = {
        {"url(../../common/backgrounds/uploaded/a#b.png)",
         "url(../../common/backgrounds/uploaded/a%23b.png)"},
        {"url(../../common/backgrounds/header/q?.png)",
         "url(../../common/backgrounds/header/q%3F.png)"},
        {"url(../../common/backgrounds/footer/50%.png)",
         "url(../../common/backgrounds/footer/50%25.png)"},
        {"url(\"../../common/backgrounds/patterns/my #1 (a).png\")",
         "url(\"../../common/backgrounds/patterns/my %231 (a).png\")"},
        // Names holding what would end a declaration or a rule: the value
        // written now holds none of it.
        {"url(../../common/backgrounds/uploaded/logo@2x.png)",
         "url(../../common/backgrounds/uploaded/logo%402x.png)",
         "/common/backgrounds/uploaded/logo@2x.png"},
        {"url(../../common/backgrounds/header/semi;colon.png)",
         "url(../../common/backgrounds/header/semi%3Bcolon.png)"},
        {"url(../../common/backgrounds/footer/brace{1}.png)",
         "url(../../common/backgrounds/footer/brace%7B1%7D.png)"},
        {"url(../../common/backgrounds/footer/a<b>.png)",
         "url(../../common/backgrounds/footer/a%3Cb%3E.png)"},
        {"url(\"../../common/backgrounds/uploaded/x\\\"); } body { color: red } x {.png\")",
         "url(\"../../common/backgrounds/uploaded/x\\\")%3B %7D body %7B color: red %7D x %7B.png\")"},
        // A name that reads as an escape written now: the setting names
        // the file as it stands.
        {"url(../../common/backgrounds/uploaded/a%23.png)",
         "url(../../common/backgrounds/uploaded/a%2523.png)",
         "/common/backgrounds/uploaded/a%23.png"},
        {"url(../../common/backgrounds/header/100%25.png)",
         "url(../../common/backgrounds/header/100%2525.png)",
         "/common/backgrounds/header/100%25.png"},
        {"url(../../common/backgrounds/uploaded/a%23.png)",
         "url(../../common/backgrounds/uploaded/a%23.png)", "/common/backgrounds/uploaded/a#.png"},
        {"url(../../common/backgrounds/uploaded/a%23.png)",
         "url(../../common/backgrounds/uploaded/a%23.png)"},
        // Written now: kept as it is.
        {"url(../../common/backgrounds/uploaded/a%23b.png)",
         "url(../../common/backgrounds/uploaded/a%23b.png)"},
        {"url(../../common/backgrounds/uploaded/plain.png)",
         "url(../../common/backgrounds/uploaded/plain.png)"},
        // Out of form, old or new.
        {"url(../../common/backgrounds/elsewhere/a#b.png)", ""},
        {"url(../../common/backgrounds/uploaded/a#b.png) no-repeat", ""},
        {"url(http://evil.example/a#b.png)", ""},
        {"url(../../common/backgrounds/uploaded/a b#.png)", ""},
        {"url(../../common/backgrounds/uploaded/a%3f.png), url(http://evil)", ""},
    };
    for (const Case& c : cases)
    {
        // The setting attribute is added only when the case names one, and its text is escaped for
        // the double-quoted attribute.
        const std::string setting =
            c.bound.empty() ? ""
                            : " variable_name=\"common_background_image\" variable_value=\"" +
                                  Escaped(wxString::FromUTF8(c.bound.c_str())) + "\"";
        // A colour comes before the image so the test can confirm the other property of the rule
        // is left untouched.
        const std::string rule = "<tag><body><css_entry><color>#000</color><background-image" +
                                 setting + ">" + Escaped(wxString::FromUTF8(c.value.c_str())) +
                                 "</background-image></css_entry></body></tag>";
        wxXmlDocument document = Parse("<css>" + rule + "</css>");
        // Taking the document may rewrite the image value in place, so the reason is read from the
        // same document that is inspected next.
        const wxString why = RefuseStyleValues(document);
        if (c.current.empty())
        {
            // A refused case only has to name the property. The exact wording of the reason is
            // checked in the test above.
            EXPECT_NE(why.find("background-image"), wxString::npos) << c.value << ": " << why;
            continue;
        }
        EXPECT_EQ(why, "") << c.value;
        // Walks css, tag, body and css_entry by first child. This works because the rule string
        // has no whitespace between elements, so there are no text nodes in the way.
        const wxXmlNode* entry = document.GetRoot()->GetChildren()->GetChildren()->GetChildren();
        // The image is the entry's second child, right after the colour.
        const wxXmlNode* image = entry->GetChildren()->GetNext();
        ASSERT_EQ(image->GetName(), "background-image");
        EXPECT_EQ(ElementText(image).utf8_string(), c.current) << c.value;
        EXPECT_EQ(ElementText(entry->GetChildren()), "#000");
        // The rewritten value must itself pass the value check, so a taken document never holds a
        // value that a fresh check would refuse.
        EXPECT_TRUE(IsAcceptedValue("background-image", ElementText(image))) << c.value;
        // The setting must be kept exactly as given, even when the value was rewritten.
        if (!c.bound.empty())
            EXPECT_EQ(image->GetAttribute("variable_value").utf8_string(), c.bound);
    }
}

TEST(StyleValueForms, TheLoaderRefusesADocumentOutOfFormAndKeepsTheOneInUse)
{
    // The same rule for every style document loaded: a profile's template,
    // an update's, a snapshot.
    TempDir dir;
    // Both files are written into the temporary folder, one well formed and one whose colour
    // breaks out of its declaration.
    const wxString good = WriteDocumentFile(
        dir, "good.xml",
        "<css><tag><body><css_entry><color>#123456</color></css_entry></body></tag></css>");
    const wxString bad = WriteDocumentFile(
        dir, "bad.xml",
        "<css><tag><body><css_entry><color>#000;} body{background:url(http://evil)} x{</color>"
        "</css_entry></body></tag></css>");
    // The same document object goes to both loads, so the test can see what a refused load leaves
    // in it.
    wxXmlDocument document;
    ASSERT_TRUE(LoadStyleDocument(document, good));
    // The log is created after the good load, so exactly one error is expected from the bad load
    // alone.
    ErrorLog log;
    EXPECT_FALSE(LoadStyleDocument(document, bad));
    ASSERT_EQ(log.errors.size(), 1u);
    // The single error must name the refused file and the offending part of its value.
    EXPECT_NE(log.errors[0].find(bad), wxString::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("url(http://evil)"), wxString::npos) << log.errors[0];
    ASSERT_TRUE(document.GetRoot());
    // The document still holds the good file's colour, so a refused load leaves the one already in
    // use unchanged.
    EXPECT_EQ(document.GetRoot()->GetChildren()->GetChildren()->GetChildren()->GetChildren()
                  ->GetNodeContent(),
              "#123456");
}
