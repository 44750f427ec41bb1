// The forms of style values, selectors and property names, and the check of
// a whole style document against them.
#include "document/stylevalues.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include <wx/intl.h>
#include <wx/xml/xml.h>

#include "document/styledocument.h"
#include "styling/background/backgroundrules.h"

namespace stylevalues
{
namespace
{
// Characters never accepted anywhere, quoted or not: they end a
// declaration or a rule, start an at-rule or a tag, or escape.
bool IsBreakout(wxUint32 c)
{
    return c == ';' || c == '{' || c == '}' || c == '<' || c == '>' || c == '@' || c == '\\';
}

// Control characters (C0, DEL, C1) and the two that end a line in older
// script engines.
bool IsControl(wxUint32 c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

bool IsAsciiLetter(wxUint32 c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(wxUint32 c) { return c >= '0' && c <= '9'; }
bool IsHex(wxUint32 c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Letters of a plain word: ASCII letters, "_" and any printable character
// past ASCII (a font may be named in any script).
bool IsWordStart(wxUint32 c) { return IsAsciiLetter(c) || c == '_' || (c >= 0xa0 && !IsControl(c)); }
bool IsWordPart(wxUint32 c) { return IsWordStart(c) || IsDigit(c) || c == '-'; }

enum class Kind
{
    Word,     // an identifier, lower-cased in text
    Number,   // a number with an optional unit or "%"
    Hash,     // "#" and hex digits; text holds the digits
    Function, // rgb(), rgba(), hsl(), hsla() of numbers
    Comma,
    String, // a quoted name; text holds what is between the quotes
};

struct Token
{
    Kind kind;
    wxString text;
};

// Splits a value into tokens, blanks separating them; false for anything
// outside the tokens above.
bool Tokenise(const wxString& value, std::vector<Token>& tokens)
{
    const size_t n = value.length();
    size_t i = 0;
    auto at = [&](size_t k) -> wxUint32 { return k < n ? value[k].GetValue() : 0; };
    while (i < n)
    {
        const wxUint32 c = at(i);
        if (IsControl(c) || IsBreakout(c))
            return false;
        if (c == ' ')
        {
            ++i;
            continue;
        }
        if (c == ',')
        {
            tokens.push_back({Kind::Comma, wxString()});
            ++i;
            continue;
        }
        if (c == '#')
        {
            size_t j = i + 1;
            while (IsHex(at(j)))
                ++j;
            if (j == i + 1)
                return false;
            tokens.push_back({Kind::Hash, value.substr(i + 1, j - i - 1)});
            i = j;
            continue;
        }
        if (c == '\'' || c == '"')
        {
            size_t j = i + 1;
            for (; j < n && at(j) != c; ++j)
            {
                const wxUint32 d = at(j);
                if (IsControl(d) || IsBreakout(d) || d == '\'' || d == '"' ||
                    (d == '/' && at(j + 1) == '*') || (d == '*' && at(j + 1) == '/'))
                    return false;
            }
            if (j >= n || j == i + 1)
                return false;
            tokens.push_back({Kind::String, value.substr(i + 1, j - i - 1)});
            i = j + 1;
            continue;
        }
        const bool sign = c == '+' || c == '-';
        const wxUint32 first = sign ? at(i + 1) : c;
        if (IsDigit(first) || (first == '.' && IsDigit(at(i + (sign ? 2 : 1)))))
        {
            size_t j = i + (sign ? 1 : 0);
            while (IsDigit(at(j)))
                ++j;
            if (at(j) == '.')
            {
                ++j;
                if (!IsDigit(at(j)))
                    return false;
                while (IsDigit(at(j)))
                    ++j;
            }
            if (at(j) == '%')
                ++j;
            else
                while (IsAsciiLetter(at(j)))
                    ++j;
            tokens.push_back({Kind::Number, value.substr(i, j - i).Lower()});
            i = j;
            continue;
        }
        if (IsWordStart(c) || (c == '-' && IsWordStart(at(i + 1))))
        {
            size_t j = i + 1;
            while (IsWordPart(at(j)))
                ++j;
            const wxString word = value.substr(i, j - i).Lower();
            if (at(j) != '(')
            {
                tokens.push_back({Kind::Word, word});
                i = j;
                continue;
            }
            // Colour functions only: their arguments are numbers and commas.
            if (word != L"rgb" && word != L"rgba" && word != L"hsl" && word != L"hsla")
                return false;
            size_t k = j + 1;
            int numbers = 0;
            bool expectNumber = true;
            for (;; ++k)
            {
                const wxUint32 d = at(k);
                if (d == ' ')
                    continue;
                if (d == ')' && !expectNumber)
                    break;
                if (d == ',' && !expectNumber)
                {
                    expectNumber = true;
                    continue;
                }
                if (!expectNumber || !(IsDigit(d) || d == '.'))
                    return false;
                size_t e = k;
                while (IsDigit(at(e)) || at(e) == '.')
                    ++e;
                if (at(e) == '%')
                    ++e;
                else if (at(e) == 'd' && at(e + 1) == 'e' && at(e + 2) == 'g')
                    e += 3;
                k = e - 1;
                ++numbers;
                expectNumber = false;
            }
            if (numbers < 3 || numbers > 4)
                return false;
            tokens.push_back({Kind::Function, word});
            i = k + 1;
            continue;
        }
        return false;
    }
    return true;
}

// Every comparison below is with a wide literal or a plain character: a
// narrow literal compared with a wxString goes through the C library's
// multibyte converter each time, which a big theme's values would pay for
// hundreds of thousands of times.
bool IsOneOf(const wxString& word, std::initializer_list<const wchar_t*> words)
{
    for (const wchar_t* w : words)
        if (word == w)
            return true;
    return false;
}

bool IsGlobalWord(const Token& t)
{
    return t.kind == Kind::Word && IsOneOf(t.text, {L"inherit", L"initial", L"unset"});
}

// The named colours: the profiles' own ("transparent", the shadows'
// "gray") and the sixteen basic ones.
bool IsColour(const Token& t)
{
    if (t.kind == Kind::Hash)
        return t.text.length() == 3 || t.text.length() == 6;
    if (t.kind == Kind::Function)
        return true;
    return t.kind == Kind::Word &&
           IsOneOf(t.text, {L"transparent", L"currentcolor", L"gray", L"grey", L"black",
                            L"silver", L"white", L"maroon", L"red", L"purple", L"fuchsia",
                            L"green", L"lime", L"olive", L"yellow", L"navy", L"blue", L"teal",
                            L"aqua", L"orange"});
}

// A length as the tools write it: a number with its unit, or "px" alone
// (a unit written after an empty setting).
bool IsLength(const Token& t)
{
    return t.kind == Kind::Number || (t.kind == Kind::Word && t.text == L"px");
}

bool IsBorderStyle(const Token& t)
{
    return t.kind == Kind::Word &&
           IsOneOf(t.text, {L"none", L"hidden", L"dotted", L"dashed", L"solid", L"double",
                            L"groove", L"ridge", L"inset", L"outset"});
}

bool HasString(const std::vector<Token>& tokens)
{
    for (const Token& t : tokens)
        if (t.kind == Kind::String)
            return true;
    return false;
}

bool Single(const std::vector<Token>& tokens) { return tokens.size() == 1; }

bool ColourForm(const std::vector<Token>& tokens, size_t most)
{
    if (Single(tokens) && IsGlobalWord(tokens[0]))
        return true;
    if (tokens.empty() || tokens.size() > most)
        return false;
    for (const Token& t : tokens)
        if (!IsColour(t))
            return false;
    return true;
}

// One to most lengths, or "auto", "none", "normal" among them.
bool LengthsForm(const std::vector<Token>& tokens, size_t most)
{
    if (Single(tokens) && IsGlobalWord(tokens[0]))
        return true;
    if (tokens.empty() || tokens.size() > most)
        return false;
    for (const Token& t : tokens)
        if (!IsLength(t) &&
            !(t.kind == Kind::Word && IsOneOf(t.text, {L"auto", L"none", L"normal"})))
            return false;
    return true;
}

// Names separated by commas: each a quoted name or plain words.
bool FontListForm(const std::vector<Token>& tokens)
{
    if (tokens.empty())
        return false;
    bool itemStart = true;
    bool quoted = false;
    for (const Token& t : tokens)
    {
        if (t.kind == Kind::Comma)
        {
            if (itemStart)
                return false;
            itemStart = true;
            quoted = false;
            continue;
        }
        if (t.kind == Kind::String)
        {
            if (!itemStart)
                return false;
            quoted = true;
        }
        else if (t.kind != Kind::Word || quoted)
            return false;
        itemStart = false;
    }
    return !itemStart;
}

bool FontSizeForm(const std::vector<Token>& tokens)
{
    if (!Single(tokens))
        return false;
    const Token& t = tokens[0];
    return IsLength(t) || IsGlobalWord(t) ||
           (t.kind == Kind::Word &&
            IsOneOf(t.text, {L"xx-small", L"x-small", L"small", L"medium", L"large", L"x-large",
                             L"xx-large", L"smaller", L"larger"}));
}

// Shadows separated by commas: two to four lengths, at most one colour,
// optionally "inset".
bool ShadowForm(const std::vector<Token>& tokens)
{
    if (Single(tokens) && (IsGlobalWord(tokens[0]) ||
                           (tokens[0].kind == Kind::Word && tokens[0].text == L"none")))
        return true;
    int lengths = 0, colours = 0, insets = 0;
    auto endShadow = [&]() {
        const bool ok = lengths >= 2 && lengths <= 4 && colours <= 1 && insets <= 1;
        lengths = colours = insets = 0;
        return ok;
    };
    for (const Token& t : tokens)
    {
        if (t.kind == Kind::Comma)
        {
            if (!endShadow())
                return false;
        }
        else if (IsLength(t))
            ++lengths;
        else if (IsColour(t))
            ++colours;
        else if (t.kind == Kind::Word && t.text == L"inset")
            ++insets;
        else
            return false;
    }
    return endShadow();
}

// A global word alone, or one to maxTokens tokens that each fit.
template <typename Fits>
bool TokenListForm(const std::vector<Token>& tokens, size_t maxTokens, Fits fits)
{
    if (Single(tokens) && IsGlobalWord(tokens[0]))
        return true;
    if (tokens.empty() || tokens.size() > maxTokens)
        return false;
    return std::all_of(tokens.begin(), tokens.end(), fits);
}

// A border shorthand: up to a width, a style and a colour.
bool BorderForm(const std::vector<Token>& tokens)
{
    return TokenListForm(tokens, 3, [](const Token& t) {
        return IsLength(t) || IsBorderStyle(t) || IsColour(t) ||
               (t.kind == Kind::Word && IsOneOf(t.text, {L"thin", L"medium", L"thick"}));
    });
}

bool RepeatForm(const std::vector<Token>& tokens)
{
    return TokenListForm(tokens, 2, [](const Token& t) {
        return t.kind == Kind::Word &&
               IsOneOf(t.text,
                       {L"repeat", L"no-repeat", L"repeat-x", L"repeat-y", L"space", L"round"});
    });
}

bool PositionForm(const std::vector<Token>& tokens)
{
    return TokenListForm(tokens, 4, [](const Token& t) {
        return IsLength(t) ||
               (t.kind == Kind::Word &&
                IsOneOf(t.text, {L"left", L"right", L"center", L"top", L"bottom"}));
    });
}

// Words, numbers, lengths and colours, with commas between groups.
bool PlainForm(const std::vector<Token>& tokens)
{
    return !tokens.empty() && !HasString(tokens);
}

// url() of a background image value exactly as the program writes it: the
// url escapes whatever in the image's name would end a declaration, so the
// value itself holds none of it.
bool ImageForm(const wxString& value)
{
    if (value == L"none" || value == L"inherit")
        return true;
    wxString image;
    if (!background::ImageValueFromCss(value, &image) || image == L"none" ||
        !background::IsBackgroundValueForm(image) || background::CssImageUrl(image) != value)
        return false;
    // The name itself never holds a backslash (the quoting adds them).
    for (wxUniChar c : image)
        if (IsControl(c.GetValue()) || c == '\\')
            return false;
    for (wxUniChar c : value)
        if (c != '\\' && IsBreakout(c.GetValue()))
            return false;
    return true;
}

// Whether text holds part from position at on.
bool HasAt(const wxString& text, size_t at, const wchar_t* part)
{
    for (; *part; ++part, ++at)
        if (at >= text.length() || text[at] != *part)
            return false;
    return true;
}

bool EndsWith(const wxString& text, const wchar_t* end)
{
    const size_t length = std::wcslen(end);
    return text.length() >= length && HasAt(text, text.length() - length, end);
}

bool StartsWith(const wxString& text, const wchar_t* start)
{
    return HasAt(text, 0, start);
}

bool IsLengthProperty(const wxString& p)
{
    if (IsOneOf(p, {L"margin", L"padding", L"width", L"height", L"min-width", L"max-width",
                    L"min-height", L"max-height", L"line-height", L"letter-spacing",
                    L"word-spacing", L"text-indent", L"top", L"left", L"right", L"bottom",
                    L"border-width", L"border-radius", L"outline-width", L"border-spacing"}))
        return true;
    return StartsWith(p, L"margin-") || StartsWith(p, L"padding-") ||
           (StartsWith(p, L"border-") && (EndsWith(p, L"-width") || EndsWith(p, L"-radius")));
}

bool ValueHasForm(const wxString& property, const wxString& value)
{
    if (property == L"background-image")
        return ImageForm(value);
    std::vector<Token> tokens;
    if (!Tokenise(value, tokens))
        return false;
    if (property == L"font-family")
        return (Single(tokens) && IsGlobalWord(tokens[0])) || FontListForm(tokens);
    if (HasString(tokens))
        return false;
    if (property == L"font-size")
        return FontSizeForm(tokens);
    if (property == L"color" || property == L"background" || EndsWith(property, L"-color"))
        return ColourForm(tokens, property == L"border-color" ? 4 : 1);
    if (property == L"box-shadow" || property == L"text-shadow")
        return ShadowForm(tokens);
    if (IsOneOf(property, {L"border", L"border-top", L"border-right", L"border-bottom",
                           L"border-left", L"outline"}))
        return BorderForm(tokens);
    if (property == L"background-repeat")
        return RepeatForm(tokens);
    if (property == L"background-position")
        return PositionForm(tokens);
    if (IsLengthProperty(property))
        return LengthsForm(tokens, 4);
    return PlainForm(tokens);
}

// A value as the message shows it: control characters made visible, cut
// short when long.
wxString Shown(const wxString& text)
{
    const size_t kShownLength = 80;
    wxString out;
    for (wxUniChar c : text.substr(0, kShownLength))
        out += IsControl(c.GetValue()) ? wxUniChar('?') : c;
    if (text.length() > kShownLength)
        out += "...";
    return out;
}
}

bool IsAcceptedPropertyName(const wxString& name)
{
    if (name.empty() || name.length() > kMaxPropertyNameLength)
        return false;
    size_t i = name[0] == '-' ? 1 : 0;
    if (i >= name.length() || !(name[i] >= 'a' && name[i] <= 'z'))
        return false;
    for (; i < name.length(); ++i)
    {
        const wxUint32 c = name[i].GetValue();
        if (!((c >= 'a' && c <= 'z') || IsDigit(c) || c == '-'))
            return false;
    }
    return true;
}

bool IsAcceptedValue(const wxString& property, const wxString& value)
{
    if (value.empty())
        return true;
    if (value.length() > kMaxStyleValueLength || !IsAcceptedPropertyName(property))
        return false;
    return ValueHasForm(property, value);
}

bool IsAcceptedVariableValue(const wxString& property, const wxString& value)
{
    if (value.empty() || IsAcceptedValue(property, value))
        return true;
    if (value.length() > kMaxStyleValueLength)
        return false;
    // A number the tools write with its unit ("5" for "5px").
    bool digits = true;
    for (wxUniChar c : value)
        digits = digits && IsDigit(c.GetValue());
    if (digits)
        return true;
    // An image's setting is the background image value the galleries name,
    // the file as it stands: no CSS, the url is written from it.
    if (property != L"background-image" || !background::IsBackgroundValueForm(value))
        return false;
    for (wxUniChar c : value)
        if (IsControl(c.GetValue()))
            return false;
    return true;
}

bool IsWrittenImageValue(const wxString& value)
{
    return IsAcceptedVariableValue(L"background-image", value) &&
           IsAcceptedValue(L"background-image", background::CssImageUrl(value));
}

bool ValueVerdicts::Judge(ByProperty& kept, const wxString& property, const wxString& value,
                          bool (*check)(const wxString&, const wxString&))
{
    ByValue& byValue = kept[property];
    const auto found = byValue.find(value);
    if (found != byValue.end())
        return found->second;
    const bool verdict = check(property, value);
    const size_t characters = property.length() + value.length();
    if (m_characters + characters > kMaxRememberedCharacters)
    {
        // Full: start over (the maps, and byValue with them, are emptied).
        Clear();
        kept[property].emplace(value, verdict);
    }
    else
        byValue.emplace(value, verdict);
    ++m_pairs;
    m_characters += characters;
    return verdict;
}

bool ValueVerdicts::Value(const wxString& property, const wxString& value)
{
    return Judge(m_values, property, value, &IsAcceptedValue);
}

bool ValueVerdicts::VariableValue(const wxString& property, const wxString& value)
{
    return Judge(m_variableValues, property, value, &IsAcceptedVariableValue);
}

void ValueVerdicts::Clear()
{
    m_values.clear();
    m_variableValues.clear();
    m_pairs = m_characters = 0;
}

ValueVerdicts& ValueVerdicts::OfThisThread()
{
    thread_local ValueVerdicts verdicts;
    return verdicts;
}

bool IsAcceptedSelector(const wxString& selector)
{
    if (selector.empty() || selector.length() > kMaxSelectorLength)
        return false;
    // Parentheses and brackets must close in order: an open one would hold
    // the rule's "{" inside it.
    std::vector<wxUint32> open;
    bool blank = true;
    for (wxUniChar ch : selector)
    {
        const wxUint32 c = ch.GetValue();
        if (c == '(' || c == '[')
            open.push_back(c == '(' ? ')' : ']');
        else if (c == ')' || c == ']')
        {
            if (open.empty() || open.back() != c)
                return false;
            open.pop_back();
        }
        else if (!(IsWordPart(c) || c == '.' || c == '#' || c == ':' || c == ' ' || c == ',' ||
                   c == '*' || c == '>' || c == '+' || c == '~' || c == '='))
            return false;
        if (c != ' ')
            blank = false;
    }
    return open.empty() && !blank;
}

namespace
{
// The image value of a document written before image names were escaped in
// their url, in the form written now; empty for any other value. The old
// form named the file as it stands (bound: the setting the document keeps
// for it), so the rewritten value names the same file; it is taken only
// when the form written now is one the stylesheet takes.
wxString CurrentImageValue(const wxString& property, const wxString& value, const wxString& bound)
{
    wxString image;
    if (property != L"background-image" || value.length() > kMaxStyleValueLength ||
        !background::OldImageValueFromCss(value, &image, bound))
        return wxString();
    const wxString current = background::CssImageUrl(image);
    return IsAcceptedValue(property, current) ? current : wxString();
}
}

wxString RefuseStyleValues(wxXmlDocument& document)
{
    wxString why;
    static const wxString kVariableValue(wxS("variable_value"));
    static const wxString kAlternative(wxS("alternative"));
    ValueVerdicts& verdicts = ValueVerdicts::OfThisThread();
    ForEachStyleSelector(document, [&](wxXmlNode*, size_t, size_t, const wxString& prefix,
                                       wxXmlNode* selector) {
        if (!why.empty())
            return;
        const wxString path = StyleSelectorPath(prefix, selector);
        if (!IsAcceptedSelector(path))
        {
            why = wxString::Format(_("The style document is refused: the selector \"%s\" is not "
                                     "one a stylesheet may hold."),
                                   Shown(path));
            return;
        }
        const wxString alternative = selector->GetAttribute(kAlternative);
        if (!alternative.empty() && !IsAcceptedSelector(alternative))
        {
            why = wxString::Format(_("The style document is refused: the selector \"%s\" is not "
                                     "one a stylesheet may hold."),
                                   Shown(alternative));
            return;
        }
        ForEachStyleProperty(selector, [&](wxXmlNode* property) {
            // The first property out of form is the one named.
            if (!why.empty())
                return;
            const wxString& name = property->GetName();
            if (!IsAcceptedPropertyName(name))
            {
                why = wxString::Format(_("The style document is refused: the rule \"%s\" has a "
                                         "property named \"%s\"."),
                                       Shown(path), Shown(name));
                return;
            }
            const wxString value = ElementText(property);
            wxString bound;
            const bool binds = property->GetAttribute(kVariableValue, &bound);
            if (const wxString current = CurrentImageValue(name, value, bound); !current.empty())
                SetElementText(property, current);
            else if (!verdicts.Value(name, value))
            {
                why = wxString::Format(_("The style document is refused: in the rule \"%s\", %s "
                                         "has the value \"%s\", which is not a value the editor "
                                         "writes."),
                                       Shown(path), name, Shown(value));
                return;
            }
            if (binds && !verdicts.VariableValue(name, bound))
                why = wxString::Format(_("The style document is refused: in the rule \"%s\", %s "
                                         "keeps the setting \"%s\", which is not a value the "
                                         "editor writes."),
                                       Shown(path), name, Shown(bound));
        });
    });
    return why;
}
}
