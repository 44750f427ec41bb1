// Rules of typography styling that need no window: the font sizes on
// offer, the on/off settings behind check marks, the actions of the forms,
// buttons and links menus, and the classification of heading identifiers.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

namespace typo
{
// The font sizes of the size combo boxes and the "Font Size" submenus.
wxArrayString FontSizeEntries();

// A label with its first "px" removed: what a chosen size stores ("16px"
// stores "16").
wxString SizeNumber(const wxString& label);

// An on/off setting behind a tool or a check entry: the stored value under
// the page code and keySuffix equals word when it is on.
struct OnOffSetting
{
    int id;
    const char* keySuffix;
    const char* word;
    const char* property; // CSS property on the page's text rules; null for menu entries
};

// The bold, italic and underline tools of "Text Format" and the Underline,
// Italic and Bold entries of the forms' "Font" submenus; null for any other.
const OnOffSetting* FontPropertySetting(int id);
// The Underline, Italic and Bold entries of the Link, Hover and Visited
// submenus; null for any other (the colour entries included).
const OnOffSetting* LinkSetting(int id);

// Which kept forms pop-up and which stored value a font family or size
// entry of the forms' "Font" submenus checks.
struct FormFontCheck
{
    int id;
    bool buttons;         // the Buttons pop-up, else the Fields pop-up
    const char* keySuffix;
    bool size;            // labels carry "px" after the stored number
};
const FormFontCheck* FormFontCheckFor(int id);

// One configuration value to store (under the page code and the suffix).
struct StoreStep
{
    wxString keySuffix;
    wxString value;
};

// One property edit of the working style document.
struct RuleEdit
{
    wxString selectors;
    wxString property;
    wxString value;
    bool toggle = false;
    wxString alternative;
};

// Everything one menu entry stores and writes, in order; the stylesheet is
// regenerated and the preview reloaded after it.
struct EditPlan
{
    std::vector<StoreStep> stores;
    std::vector<RuleEdit> edits;
};

enum class FormActionKind
{
    Colour, // asks for a colour
    Number, // asks for a number, written with "px"
    OnOff,  // stores its word, toggles the rules between word and alternative
    Shadow  // the buttons' shadow, on or off by its stored value
};

// What an entry of the Fields, Buttons or link pop-ups does.
struct FormAction
{
    int id;
    FormActionKind kind;
    std::vector<const char*> keySuffixes; // stored in this order
    std::vector<const char*> rules;       // fixed selector paths; empty for links
    const char* linkTag;                  // "a:link", "a:hover", "a:visited"; null otherwise
    std::vector<const char*> properties;  // written in this order, each in every rule
    const char* word = nullptr;           // on/off entries
    const char* alternative = "";         // on/off entries
    // Number entries: the dialog's texts and range, and the key whose stored
    // number the dialog starts on.
    const char* message = nullptr;
    const char* prompt = nullptr;
    const char* caption = nullptr;
    int min = 0;
    int max = 0;
    const char* startKey = nullptr;
};

// The action of an entry; null for identifiers without one (the font
// family and size entries, whose work is done by the font steps).
const FormAction* FormActionFor(int id);

// The plan of an action for its value: the picked colour, the entered
// number as decimal text, or the shadow text to store (see
// NextButtonShadow); ignored for on/off entries. linkSelectors is the page's
// selector path list for the action's link tag.
EditPlan PlanFormAction(const FormAction& action, const wxString& value,
                        const wxString& linkSelectors);

// The buttons' shadow: off when it is on, on otherwise.
wxString NextButtonShadow(const wxString& stored);
extern const char* const kButtonShadow;

// Start value of a number dialog: the leading decimal number of the stored
// text ("5px" gives 5) kept within the dialog's range; the minimum when
// the text does not start with a number.
long NumberStartValue(const wxString& stored, long min, long max);

// The font steps of the forms' "Font" submenus: a family or size label
// chosen for the form fields (input, select, textarea) or the buttons.
EditPlan PlanFormFont(bool buttons, bool size, const wxString& label);

// Heading identifiers: seven kinds of seven numbers, level n at the kind's
// base plus n - 1.
enum class HeadingKind
{
    None,
    Colour,
    Underline,
    Italic,
    Bold,
    FontFamily,
    FontSize,
    Level
};

struct HeadingEntry
{
    HeadingKind kind = HeadingKind::None;
    int level = 0; // 1 to 7
};

HeadingEntry ClassifyHeadingId(int id);
// The identifier of a kind's entry for a level 1 to 7; 0 for other levels
// and for HeadingKind::None.
int HeadingIdFor(HeadingKind kind, int level);

// For an underline, italic or bold heading entry: the key after the page
// code and "_" ("h2_text_decoration") and the word it stores ("underline").
// False for any other identifier.
bool HeadingToggleSetting(int id, wxString* key, wxString* word);
}
