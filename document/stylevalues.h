// What a style document may put into a stylesheet. Selectors, property
// names and values reach the generated CSS (the file, the live page, an
// export) as they are written, so each is held to the form the styling
// tools and the shipped profiles write: a value can never close its
// declaration or rule, open a comment or an at-rule, or load anything
// from outside the local directory. Every style document that is loaded
// (a theme document's, a profile's, a snapshot) is checked whole; the
// stylesheet writer applies the same checks to each rule and declaration.
#pragma once

#include <cstddef>
#include <unordered_map>

#include <wx/hashmap.h>
#include <wx/string.h>

class wxXmlDocument;

namespace stylevalues
{
// The longest value accepted; the shipped profiles' longest is about 60
// characters (a font list).
constexpr size_t kMaxStyleValueLength = 512;
// The longest selector path or alternative; the shipped ones stay under 40.
constexpr size_t kMaxSelectorLength = 512;
// The longest property name.
constexpr size_t kMaxPropertyNameLength = 64;

// A lower-case CSS property name: letters, digits and "-", starting with a
// letter or one "-".
bool IsAcceptedPropertyName(const wxString& name);

// Whether value has the form the program writes for property. The empty
// value is accepted: it writes no declaration. By property:
// - colours ("color", "background", "*-color"): "#" + 3 or 6 hex digits,
//   rgb()/rgba() of numbers, or a named colour;
// - "font-family": a list of names (quoted or plain words), or "inherit";
// - "font-size" and the lengths (margins, paddings, widths, heights,
//   radii, border widths, line heights): numbers with a unit, "auto";
// - "background-image": "none" or url(../../common/backgrounds/kind/file)
//   exactly as the program writes it for a background image value;
// - "box-shadow", the border shorthands, "background-repeat",
//   "background-position": the keywords, lengths and colours they take;
// - any other property: words, numbers, lengths and colours.
// Nothing accepted holds ";", braces, "<", "@", "\\" (but the program's
// own quoting of an image name), a comment opener, a control character or
// another function than rgb()/rgba()/hsl()/hsla().
bool IsAcceptedValue(const wxString& property, const wxString& value);

// Whether a bound property's variable_value may be restored into the
// configuration values, from which the tools write CSS again: a value the
// property itself takes, a whole number (written with its unit), or for
// "background-image" a background image value ("/common/backgrounds/...").
bool IsAcceptedVariableValue(const wxString& property, const wxString& value);

// Whether the url written for a background image value (a
// "/common/backgrounds/..." value) and the value itself are read back by
// every reader of a style document: a name whose escaped address passes
// the value cap is not.
bool IsWrittenImageValue(const wxString& value);

// Whether a selector (a selector path or an alternative) is a selector
// list without braces, "<", ";", quotes, backslashes, comments or
// at-rules: names, classes, identifiers, pseudo-classes, combinators and
// balanced parentheses and brackets.
bool IsAcceptedSelector(const wxString& selector);

// The verdicts of IsAcceptedValue and IsAcceptedVariableValue, each pair of
// property and value judged once by the full check and the same verdict
// given again afterwards. A big theme repeats a few values thousands of
// times, and the stylesheet's first generation after a load asks again for
// every value the load checked. It keeps at most kMaxRememberedCharacters
// characters of values and starts over when more come.
class ValueVerdicts
{
public:
    static constexpr size_t kMaxRememberedCharacters = size_t(1) << 21;

    bool Value(const wxString& property, const wxString& value);
    bool VariableValue(const wxString& property, const wxString& value);
    void Clear();
    // How many pairs are kept.
    size_t Remembered() const { return m_pairs; }

    // The verdicts the loads and the stylesheet writer of this thread share.
    static ValueVerdicts& OfThisThread();

private:
    using ByValue = std::unordered_map<wxString, bool, wxStringHash, wxStringEqual>;
    using ByProperty = std::unordered_map<wxString, ByValue, wxStringHash, wxStringEqual>;
    bool Judge(ByProperty& kept, const wxString& property, const wxString& value,
               bool (*check)(const wxString&, const wxString&));

    ByProperty m_values, m_variableValues;
    size_t m_pairs = 0, m_characters = 0;
};

// The reason the style document is refused, naming the rule, the property
// and the value first found out of form (translated); empty when every
// rule, property and bound value passes. A document without its "css"
// root has nothing to check here. An image value in the form written
// before image names were escaped in their url (the name as it stands, as
// the property's setting names the file) is rewritten into the form
// written now, naming the same file.
wxString RefuseStyleValues(wxXmlDocument& document);
}
