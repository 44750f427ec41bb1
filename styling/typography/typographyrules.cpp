/*
 * Holds the typography tables and turns menu and tool identifiers into plans of configuration
 * stores and style-rule edits, without touching a window. The lookups search static tables by
 * identifier and return pointers into them, which stay valid for the life of the program.
 * PlanFormAction and PlanFormFont build an EditPlan whose stores come first and whose edits pair
 * each property with each selector path; the caller passes in the link selector path, because it
 * is not computed here. Heading identifiers are decoded by range arithmetic over seven-wide
 * blocks, which ClassifyHeadingId, HeadingIdFor, HeadingToggleSetting and RecordHeadingLevel all
 * share.
 */
#include "styling/typography/typographyrules.h"

#include <wx/intl.h>

#include "app/identifiers.h"
#include "styling/typography/actioncss.h"

namespace typo
{
// Builds a fresh list on each call from the fixed table, smallest size first, so a caller may
// change its copy.
wxArrayString FontSizeEntries()
{
    // 22 and 26 pixels are not offered.
    static const char* const sizes[] = {"8px",  "10px", "12px", "14px", "16px",
                                        "18px", "20px", "24px", "28px"};
    wxArrayString list;
    for (const char* size : sizes)
        list.Add(size);
    return list;
}

// Only the first "px" goes, matched case-sensitively; a label without it, such as a font family
// name, comes back unchanged.
wxString SizeNumber(const wxString& label)
{
    wxString number = label;
    number.Replace("px", "", false);
    return number;
}

namespace
{
// Of the nine rows, only the first three (the italic, bold and underline tools) name a CSS
// property; the form rows only give the stored word that a check mark compares against.
const OnOffSetting kFontProperties[] = {
    {ID_FONT_ITALIC, "_font_italic", "italic", "font-style"},
    {ID_FONT_BOLD, "_font_weight", "bold", "font-weight"},
    {ID_FONT_UNDERLINE, "_font_underline", "underline", "text-decoration"},
    {ID_FIELDS_UNDERLINE, "_input_text_decoration", "underline", nullptr},
    {ID_FIELDS_ITALIC, "_input_font_style", "italic", nullptr},
    {ID_FIELDS_BOLD, "_input_font_weight", "bold", nullptr},
    {ID_BUTTONS_UNDERLINE, "_button_text_decoration", "underline", nullptr},
    {ID_BUTTONS_ITALIC, "_button_font_style", "italic", nullptr},
    {ID_BUTTONS_BOLD, "_button_font_weight", "bold", nullptr},
};

// Only stored words are kept here; the CSS that these entries write comes from the matching
// FormActions rows, which carry the link tag.
const OnOffSetting kLinkSettings[] = {
    {ID_LINK_UNDERLINE, "_link_text_decoration", "underline", nullptr},
    {ID_LINK_ITALIC, "_link_font_style", "italic", nullptr},
    {ID_LINK_BOLD, "_link_font_weight", "bold", nullptr},
    {ID_HOVER_UNDERLINE, "_hover_text_decoration", "underline", nullptr},
    {ID_HOVER_ITALIC, "_hover_font_style", "italic", nullptr},
    {ID_HOVER_BOLD, "_hover_font_weight", "bold", nullptr},
    {ID_VISITED_UNDERLINE, "_visited_text_decoration", "underline", nullptr},
    {ID_VISITED_ITALIC, "_visited_font_style", "italic", nullptr},
    {ID_VISITED_BOLD, "_visited_font_weight", "bold", nullptr},
};

// Each row of the four ties a font entry to the pop-up it belongs to and the stored key it
// compares; size rows mark that the label has "px" after the stored number.
const FormFontCheck kFormFontChecks[] = {
    {ID_FIELDS_FONT_FAMILY, false, "_input_font_family", false},
    {ID_FIELDS_FONT_SIZE, false, "_input_font_size", true},
    {ID_BUTTONS_FONT_FAMILY, true, "_button_font_family", false},
    {ID_BUTTONS_FONT_SIZE, true, "_button_font_size", true},
};

// Linear scan in table order: the first row with a matching id wins, and the returned pointer
// refers into the static array, so it outlives the call.
template <typename Row, size_t N>
const Row* FindRow(const Row (&rows)[N], int id)
{
    for (const Row& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

using K = FormActionKind;
// Fixed selector paths shared by many actions; the order input, select, textarea also matches the
// store order that PlanFormFont uses for fields.
const std::vector<const char*> kFields = {"input", "select", "textarea"};
const std::vector<const char*> kButton = {"div .button"};
// Link actions use this, so their only selector path is the linkSelectors the caller passes to
// PlanFormAction.
const std::vector<const char*> kNoRules = {};

// Colour actions write one property and keep the default word and empty alternative, so their
// edits are plain sets, not toggles.
FormAction Colour(int id, std::vector<const char*> keys, std::vector<const char*> rules,
                  const char* linkTag, const char* property)
{
    return FormAction{id, K::Colour, std::move(keys), std::move(rules), linkTag, {property}};
}

// wxTRANSLATE only marks the dialog texts for translation, so they stay untranslated here. In
// every row below, startKey equals the first of keys.
FormAction Number(int id, const char* message, const char* prompt, const char* caption, int min,
                  int max, const char* startKey, std::vector<const char*> keys,
                  std::vector<const char*> rules, std::vector<const char*> properties)
{
    FormAction action{id, K::Number, std::move(keys), std::move(rules), nullptr, std::move(properties)};
    action.message = message;
    action.prompt = prompt;
    action.caption = caption;
    action.min = min;
    action.max = max;
    action.startKey = startKey;
    return action;
}

// On/off actions store their word whatever value is given; alternative is the other side of the
// toggle: "none" for most rows, empty text for the link, hover and visited italic and bold.
FormAction OnOff(int id, std::vector<const char*> keys, std::vector<const char*> rules,
                 const char* linkTag, const char* property, const char* word,
                 const char* alternative)
{
    FormAction action{id, K::OnOff, std::move(keys), std::move(rules), linkTag, {property}};
    action.word = word;
    action.alternative = alternative;
    return action;
}

const std::vector<FormAction>& FormActions()
{
    // A function-local static, built once on first use and never changed, so pointers from
    // FormActionFor stay valid. If an identifier were listed twice, only its first entry would
    // ever be found.
    static const std::vector<FormAction> actions = {
        // Colours.
        Colour(ID_FIELDS_FONT_COLOR, {"_input_color", "_select_color", "_textarea_color"}, kFields,
               nullptr, "color"),
        Colour(ID_FIELDS_BORDER_COLOR,
               {"_input_border_color", "_select_border_color", "_textarea_border_color"}, kFields,
               nullptr, "border-color"),
        Colour(ID_FIELDS_BACKGROUND_COLOR,
               {"_input_background", "_select_background", "_textarea_background"}, kFields,
               nullptr, "background"),
        Colour(ID_BUTTONS_FONT_COLOR, {"_button_color"}, kButton, nullptr, "color"),
        Colour(ID_BUTTONS_BORDER_COLOR, {"_button_border_color"}, kButton, nullptr,
               "border-color"),
        Colour(ID_BUTTONS_BACKGROUND_COLOR, {"_button_background"}, kButton, nullptr,
               "background"),
        Colour(ID_LINK_COLOR, {"_link_color"}, kNoRules, "a:link", "color"),
        Colour(ID_HOVER_COLOR, {"_hover_color"}, kNoRules, "a:hover", "color"),
        Colour(ID_VISITED_COLOR, {"_visited_color"}, kNoRules, "a:visited", "color"),

        // Numbers.
        Number(ID_FIELDS_BORDER_WIDTH, wxTRANSLATE("Please enter box border"),
               wxTRANSLATE("Box Border:"), wxTRANSLATE("Border width"), 0, 5,
               "_input_border_width",
               {"_input_border_width", "_select_border_width", "_textarea_border_width"}, kFields,
               {"border-width"}),
        Number(ID_FIELDS_RADIUS, wxTRANSLATE("Please enter border radius"),
               wxTRANSLATE("Box Radius:"), wxTRANSLATE("Radius"), 0, 20, "_input_border_radius",
               {"_input_border_radius", "_select_border_radius", "_textarea_border_radius"},
               kFields, {"border-radius"}),
        Number(ID_BUTTONS_BORDER_WIDTH, wxTRANSLATE("Please enter button border"),
               wxTRANSLATE("Button Border:"), wxTRANSLATE("Border width"), 0, 5,
               "_button_border_width", {"_button_border_width"}, kButton, {"border-width"}),
        Number(ID_BUTTONS_RADIUS, wxTRANSLATE("Please enter border radius"),
               wxTRANSLATE("Border Radius:"), wxTRANSLATE("Radius"), 0, 20,
               "_button_border_radius", {"_button_border_radius"}, kButton, {"border-radius"}),
        Number(ID_BUTTONS_HEIGHT, wxTRANSLATE("Please enter button height"),
               wxTRANSLATE("Button Height:"), wxTRANSLATE("Button Height"), 0, 50,
               "_button_height", {"_button_height", "_button_line_height"}, kButton,
               {"height", "line-height"}),

        // On/off words. The links' italic and bold switch off to no text.
        OnOff(ID_FIELDS_UNDERLINE,
              {"_input_text_decoration", "_select_text_decoration", "_textarea_text_decoration"},
              kFields, nullptr, "text-decoration", "underline", "none"),
        OnOff(ID_FIELDS_ITALIC, {"_input_font_style", "_select_font_style", "_textarea_font_style"},
              kFields, nullptr, "font-style", "italic", "none"),
        OnOff(ID_FIELDS_BOLD,
              {"_input_font_weight", "_select_font_weight", "_textarea_font_weight"}, kFields,
              nullptr, "font-weight", "bold", "none"),
        OnOff(ID_BUTTONS_UNDERLINE, {"_button_text_decoration"}, kButton, nullptr,
              "text-decoration", "underline", "none"),
        OnOff(ID_BUTTONS_ITALIC, {"_button_font_style"}, kButton, nullptr, "font-style", "italic",
              "none"),
        OnOff(ID_BUTTONS_BOLD, {"_button_font_weight"}, kButton, nullptr, "font-weight", "bold",
              "none"),
        OnOff(ID_LINK_UNDERLINE, {"_link_text_decoration"}, kNoRules, "a:link", "text-decoration",
              "underline", "none"),
        OnOff(ID_LINK_ITALIC, {"_link_font_style"}, kNoRules, "a:link", "font-style", "italic", ""),
        OnOff(ID_LINK_BOLD, {"_link_font_weight"}, kNoRules, "a:link", "font-weight", "bold", ""),
        OnOff(ID_HOVER_UNDERLINE, {"_hover_text_decoration"}, kNoRules, "a:hover",
              "text-decoration", "underline", "none"),
        OnOff(ID_HOVER_ITALIC, {"_hover_font_style"}, kNoRules, "a:hover", "font-style", "italic",
              ""),
        OnOff(ID_HOVER_BOLD, {"_hover_font_weight"}, kNoRules, "a:hover", "font-weight", "bold",
              ""),
        OnOff(ID_VISITED_UNDERLINE, {"_visited_text_decoration"}, kNoRules, "a:visited",
              "text-decoration", "underline", "none"),
        OnOff(ID_VISITED_ITALIC, {"_visited_font_style"}, kNoRules, "a:visited", "font-style",
              "italic", ""),
        OnOff(ID_VISITED_BOLD, {"_visited_font_weight"}, kNoRules, "a:visited", "font-weight",
              "bold", ""),

        FormAction{ID_BUTTONS_SHADOW, K::Shadow, {"_button_shadow"}, kButton, nullptr,
                   {"box-shadow"}},
    };
    return actions;
}
}

// Defined outside the unnamed namespace so that the header's extern declaration links to it;
// NextButtonShadow compares stored text against it exactly.
const char* const kButtonShadow = "0 2px 1px gray";

const OnOffSetting* FontPropertySetting(int id) { return FindRow(kFontProperties, id); }
const OnOffSetting* LinkSetting(int id) { return FindRow(kLinkSettings, id); }
const FormFontCheck* FormFontCheckFor(int id) { return FindRow(kFormFontChecks, id); }

// The same linear search as FindRow, but over the vector; the font family and size entries have no
// row and get null.
const FormAction* FormActionFor(int id)
{
    for (const FormAction& action : FormActions())
        if (action.id == id)
            return &action;
    return nullptr;
}

// Every key suffix stores the same value. The edits are properties times selector paths, grouped
// by property, with the link path (when linkTag is set) before any fixed path. For
// ID_BUTTONS_HEIGHT and value "30": it stores _button_height=30 and _button_line_height=30, then
// writes height 30px and line-height 30px on div .button. On/off rows ignore value and mark each
// edit as a toggle with its alternative.
EditPlan PlanFormAction(const FormAction& action, const wxString& value,
                        const wxString& linkSelectors)
{
    const bool onOff = action.kind == FormActionKind::OnOff;
    const wxString stored = onOff ? wxString(action.word) : value;
    wxString written = stored;
    // Only the written CSS gets the "px" unit; the stored value keeps the bare decimal text.
    if (action.kind == FormActionKind::Number)
        written += "px";

    std::vector<wxString> rules;
    // Only link actions use the caller's path list, and it is their only rule because their fixed
    // rules are empty.
    if (action.linkTag)
        rules.push_back(linkSelectors);
    for (const char* rule : action.rules)
        rules.push_back(rule);

    EditPlan plan;
    for (const char* key : action.keySuffixes)
        plan.stores.push_back({key, stored});
    for (const char* property : action.properties)
        for (const wxString& rule : rules)
            plan.edits.push_back({rule, property, written, onOff,
                                  onOff ? wxString(action.alternative) : wxString()});
    return plan;
}

// Any stored text other than the exact shadow, including empty text, turns the shadow on; only the
// exact shadow text switches it to "none".
wxString NextButtonShadow(const wxString& stored)
{
    return stored == kButtonShadow ? wxString("none") : wxString(kButtonShadow);
}

// Reads an optional sign after leading white space, then the run of digits. Traces: "  -12px" with
// range 0 to 5 reads -12 and clamps to 0; "8" with 0 to 5 gives 5; "px", "" and a lone "-" have no
// digits and give min.
long NumberStartValue(const wxString& stored, long min, long max)
{
    // Leading digits count, as a decimal reading from the start does; like
    // that reading, it passes over leading white space.
    size_t at = 0;
    while (at < stored.length() && wxIsspace(stored[at]))
        ++at;
    bool negative = false;
    if (at < stored.length() && (stored[at] == '-' || stored[at] == '+'))
        negative = stored[at++] == '-';
    long number = 0;
    bool any = false;
    for (; at < stored.length() && stored[at] >= '0' && stored[at] <= '9'; ++at)
    {
        any = true;
        // Digits stop adding once the number is at least a million, so long runs cannot overflow
        // long; such a value is already past every maximum in FormActions (at most 50), so the
        // clamp still yields max.
        if (number < 1000000)
            number = number * 10 + (stored[at] - '0');
    }
    if (!any)
        return min;
    if (negative)
        number = -number;
    return number < min ? min : number > max ? max : number;
}

// Fields get three stores (the _input_, _select_ and _textarea_ infix plus the setting) and one
// edit per field selector; buttons get one store and one edit on div .button. The label is written
// as given, while a size stores only its number: size label "16px" for buttons stores
// _button_font_size=16 and writes font-size 16px. None of these edits toggles.
EditPlan PlanFormFont(bool buttons, bool size, const wxString& label)
{
    static const char* const fieldInfixes[] = {"_input_", "_select_", "_textarea_"};
    const wxString setting = size ? "font_size" : "font_family";
    const wxString stored = size ? SizeNumber(label) : label;
    const wxString property = size ? "font-size" : "font-family";

    EditPlan plan;
    if (buttons)
    {
        plan.stores.push_back({"_button_" + setting, stored});
        plan.edits.push_back({"div .button", property, label, false, wxString()});
        return plan;
    }
    for (const char* infix : fieldInfixes)
        plan.stores.push_back({infix + setting, stored});
    for (const char* rule : kFields)
        plan.edits.push_back({rule, property, label, false, wxString()});
    return plan;
}

namespace
{
// Pairs each heading kind with the identifier of its level-1 entry.
struct HeadingBlock
{
    HeadingKind kind;
    int base;
};
const HeadingBlock kHeadingBlocks[] = {
    {HeadingKind::Colour, ID_H1_COLOR},         {HeadingKind::Underline, ID_H1_UNDERLINE},
    {HeadingKind::Italic, ID_H1_ITALIC},        {HeadingKind::Bold, ID_H1_BOLD},
    {HeadingKind::FontFamily, ID_H1_FONT_FAMILY}, {HeadingKind::FontSize, ID_H1_FONT_SIZE},
    {HeadingKind::Level, ID_H1},
};
// Width of every block, used both by the range check and by HeadingIdFor.
constexpr int kLevels = 7;
}

// Takes the first block, in table order, whose seven-wide range holds id. Example: ID_H1_BOLD + 2
// gives Bold, level 3. Outside every block the result is None with level 0.
HeadingEntry ClassifyHeadingId(int id)
{
    for (const HeadingBlock& block : kHeadingBlocks)
        if (id >= block.base && id < block.base + kLevels)
            return HeadingEntry{block.kind, id - block.base + 1};
    return HeadingEntry{};
}

// None has no block, so it falls through to 0, like a level out of range.
int HeadingIdFor(HeadingKind kind, int level)
{
    if (level < 1 || level > kLevels)
        return 0;
    for (const HeadingBlock& block : kHeadingBlocks)
        if (block.kind == kind)
            return block.base + level - 1;
    return 0;
}

// Either out pointer may be null to skip filling it. The key is built from the level, so
// ID_H1_BOLD + 2 gives h3_font_weight with the word bold.
bool HeadingToggleSetting(int id, wxString* key, wxString* word)
{
    const HeadingEntry entry = ClassifyHeadingId(id);
    const char* setting = nullptr;
    const char* value = nullptr;
    switch (entry.kind)
    {
    case HeadingKind::Underline: setting = "_text_decoration"; value = "underline"; break;
    case HeadingKind::Italic: setting = "_font_style"; value = "italic"; break;
    case HeadingKind::Bold: setting = "_font_weight"; value = "bold"; break;
    default: return false;
    }
    if (key)
        *key = wxString::Format("h%d", entry.level) + setting;
    if (word)
        *word = value;
    return true;
}
}

// Always sets the element id first, then, by kind, the CSS property, the on/off word and the
// variable suffix. Only a Level entry returns text: its label lowercased, which is also set as the
// record's tag (label "H2" gives "h2"). Every other case returns empty text. Colour sets no action
// or on/off flag, and the toggles set an empty variable name.
wxString RecordHeadingLevel(int id, const wxString& label, actionCss& record)
{
    using typo::HeadingKind;
    record.SetElementId(id);
    switch (typo::ClassifyHeadingId(id).kind)
    {
    case HeadingKind::Colour:
        record.SetCssProperty("color");
        record.SetCssVariableName("");
        break;
    case HeadingKind::Underline:
        record.SetCssProperty("text-decoration");
        record.SetCssAction("underline");
        record.SetCssOnoff(true);
        record.SetCssVariableName("");
        break;
    case HeadingKind::Italic:
        record.SetCssProperty("font-style");
        record.SetCssAction("italic");
        record.SetCssOnoff(true);
        record.SetCssVariableName("");
        break;
    case HeadingKind::Bold:
        record.SetCssProperty("font-weight");
        record.SetCssAction("bold");
        record.SetCssOnoff(true);
        record.SetCssVariableName("");
        break;
    case HeadingKind::FontFamily:
        record.SetCssProperty("font-family");
        // Only the suffix is set here; no level prefix is added in this function.
        record.SetCssVariableName("_font_family");
        break;
    case HeadingKind::FontSize:
        record.SetCssProperty("font-size");
        record.SetCssVariableName("_font_size");
        break;
    case HeadingKind::Level:
    {
        const wxString tag = label.Lower();
        record.SetCssTag(tag);
        return tag;
    }
    case HeadingKind::None:
        // A font stack or size entry: its label is the value.
        record.SetCssAction(label);
        break;
    }
    return wxString();
}
