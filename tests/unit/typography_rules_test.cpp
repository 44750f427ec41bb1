// Typography styling without a window: the text selectors of every page,
// the settings behind the check marks, what each forms, buttons and links
// entry stores and writes, and the heading identifier block.
#include <gtest/gtest.h>

#include "app/identifiers.h"
#include "styling/typography/actioncss.h"
#include "styling/typography/textselectors.h"
#include "styling/typography/typographyrules.h"

using typo::EditPlan;
using typo::FormActionKind;
using typo::HeadingKind;

namespace
{
// A plan as one line per step, for readable comparisons.
std::vector<std::string> Lines(const EditPlan& plan)
{
    std::vector<std::string> lines;
    for (const typo::StoreStep& store : plan.stores)
        lines.push_back("store " + std::string(store.keySuffix.utf8_str()) + "=" +
                        std::string(store.value.utf8_str()));
    for (const typo::RuleEdit& edit : plan.edits)
        lines.push_back("edit " + std::string(edit.selectors.utf8_str()) + " {" +
                        std::string(edit.property.utf8_str()) + ":" +
                        std::string(edit.value.utf8_str()) + "}" +
                        (edit.toggle ? " toggle/" + std::string(edit.alternative.utf8_str()) : ""));
    return lines;
}
}

TEST(TextSelectors, EveryPageWithAndWithoutTag)
{
    struct Case
    {
        int page;
        const char* tag;
        const char* selectors;
    };
    const Case cases[] = {
        {ID_PAGE_COMMON, "",
         "body|div.col2-right-layout .col-main|div.col2-left-layout .col-main"},
        {ID_PAGE_COMMON, "a:hover", "a:hover"},
        {ID_PAGE_HEADER, "", "div.header-container .header"},
        {ID_PAGE_HEADER, "a:link", "div.header-container .header a:link"},
        {ID_PAGE_FOOTER, "a:visited", "div.footer-container .footer a:visited"},
        {ID_PAGE_SIDE, "", ".block"},
        {ID_PAGE_MENU, "", ".nav-container"},
        {ID_PAGE_MENU, "a:hover", ".nav-container a:hover"},
        {ID_PAGE_BREADCRUMBS, "", "div.main .breadcrumbs"},
        {ID_PAGE_COL_LEFT, "a:link", "div.col-left a:link"},
        {ID_PAGE_COL_MAIN, "", "div.col-main"},
        {ID_PAGE_COL_RIGHT, "", "div.col-right"},
        // Any other page counts as the whole page.
        {ID_PREVIEW_WEBVIEW, "", "body|div.col2-right-layout .col-main|div.col2-left-layout .col-main"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextSelectorsFor(c.page, c.tag), c.selectors) << c.page << " '" << c.tag << "'";
}

TEST(FontSizes, EntriesAndStoredNumbers)
{
    const wxArrayString sizes = typo::FontSizeEntries();
    const char* const expected[] = {"8px", "10px", "12px", "14px", "16px",
                                    "18px", "20px", "24px", "28px"};
    ASSERT_EQ(sizes.size(), 9u);
    for (size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(sizes[i], expected[i]);

    struct Case
    {
        const char* label;
        const char* stored;
    };
    const Case cases[] = {{"16px", "16"}, {"8px", "8"}, {"12", "12"}, {"10pxpx", "10px"}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(typo::SizeNumber(c.label), c.stored) << c.label;
}

TEST(CheckMarkSettings, ToolsMenuEntriesAndLinks)
{
    struct Case
    {
        int id;
        bool link;
        const char* suffix; // null: no setting
        const char* word;
        const char* property;
    };
    const Case cases[] = {
        {ID_FONT_ITALIC, false, "_font_italic", "italic", "font-style"},
        {ID_FONT_BOLD, false, "_font_weight", "bold", "font-weight"},
        {ID_FONT_UNDERLINE, false, "_font_underline", "underline", "text-decoration"},
        {ID_FIELDS_UNDERLINE, false, "_input_text_decoration", "underline", nullptr},
        {ID_FIELDS_ITALIC, false, "_input_font_style", "italic", nullptr},
        {ID_FIELDS_BOLD, false, "_input_font_weight", "bold", nullptr},
        {ID_BUTTONS_UNDERLINE, false, "_button_text_decoration", "underline", nullptr},
        {ID_BUTTONS_ITALIC, false, "_button_font_style", "italic", nullptr},
        {ID_BUTTONS_BOLD, false, "_button_font_weight", "bold", nullptr},
        {ID_FONT_COLOR, false, nullptr, nullptr, nullptr},
        {ID_LINK_UNDERLINE, true, "_link_text_decoration", "underline", nullptr},
        {ID_LINK_ITALIC, true, "_link_font_style", "italic", nullptr},
        {ID_LINK_BOLD, true, "_link_font_weight", "bold", nullptr},
        {ID_HOVER_UNDERLINE, true, "_hover_text_decoration", "underline", nullptr},
        {ID_HOVER_BOLD, true, "_hover_font_weight", "bold", nullptr},
        {ID_VISITED_ITALIC, true, "_visited_font_style", "italic", nullptr},
        {ID_VISITED_BOLD, true, "_visited_font_weight", "bold", nullptr},
        // The colour entries carry no check mark.
        {ID_LINK_COLOR, true, nullptr, nullptr, nullptr},
        {ID_HOVER_COLOR, true, nullptr, nullptr, nullptr},
        {ID_VISITED_COLOR, true, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        const typo::OnOffSetting* setting =
            c.link ? typo::LinkSetting(c.id) : typo::FontPropertySetting(c.id);
        if (!c.suffix)
        {
            EXPECT_EQ(setting, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(setting, nullptr) << c.id;
        EXPECT_STREQ(setting->keySuffix, c.suffix) << c.id;
        EXPECT_STREQ(setting->word, c.word) << c.id;
        if (c.property)
            EXPECT_STREQ(setting->property, c.property) << c.id;
        else
            EXPECT_EQ(setting->property, nullptr) << c.id;
    }

    struct FontCase
    {
        int id;
        bool buttons;
        const char* suffix;
        bool size;
    };
    const FontCase fonts[] = {
        {ID_FIELDS_FONT_FAMILY, false, "_input_font_family", false},
        {ID_FIELDS_FONT_SIZE, false, "_input_font_size", true},
        {ID_BUTTONS_FONT_FAMILY, true, "_button_font_family", false},
        {ID_BUTTONS_FONT_SIZE, true, "_button_font_size", true},
    };
    for (const FontCase& c : fonts)
    {
        const typo::FormFontCheck* check = typo::FormFontCheckFor(c.id);
        ASSERT_NE(check, nullptr) << c.id;
        EXPECT_EQ(check->buttons, c.buttons) << c.id;
        EXPECT_STREQ(check->keySuffix, c.suffix) << c.id;
        EXPECT_EQ(check->size, c.size) << c.id;
    }
    EXPECT_EQ(typo::FormFontCheckFor(ID_FIELDS_FONT_COLOR), nullptr);
}

TEST(FormActions, WhatEachEntryStoresAndWrites)
{
    const char* const headerLink = "div.header-container .header a:link";
    struct Case
    {
        int id;
        FormActionKind kind;
        const char* value;
        const char* links;
        std::vector<std::string> plan;
    };
    const std::vector<Case> cases = {
        {ID_FIELDS_FONT_COLOR, FormActionKind::Colour, "#12AB0F", "",
         {"store _input_color=#12AB0F", "store _select_color=#12AB0F",
          "store _textarea_color=#12AB0F", "edit input {color:#12AB0F}",
          "edit select {color:#12AB0F}", "edit textarea {color:#12AB0F}"}},
        {ID_FIELDS_BORDER_COLOR, FormActionKind::Colour, "#000000", "",
         {"store _input_border_color=#000000", "store _select_border_color=#000000",
          "store _textarea_border_color=#000000", "edit input {border-color:#000000}",
          "edit select {border-color:#000000}", "edit textarea {border-color:#000000}"}},
        {ID_FIELDS_BACKGROUND_COLOR, FormActionKind::Colour, "#FFFFFF", "",
         {"store _input_background=#FFFFFF", "store _select_background=#FFFFFF",
          "store _textarea_background=#FFFFFF", "edit input {background:#FFFFFF}",
          "edit select {background:#FFFFFF}", "edit textarea {background:#FFFFFF}"}},
        {ID_BUTTONS_FONT_COLOR, FormActionKind::Colour, "#102030", "",
         {"store _button_color=#102030", "edit div .button {color:#102030}"}},
        {ID_BUTTONS_BORDER_COLOR, FormActionKind::Colour, "#102030", "",
         {"store _button_border_color=#102030", "edit div .button {border-color:#102030}"}},
        {ID_BUTTONS_BACKGROUND_COLOR, FormActionKind::Colour, "#102030", "",
         {"store _button_background=#102030", "edit div .button {background:#102030}"}},
        {ID_LINK_COLOR, FormActionKind::Colour, "#FF0000", headerLink,
         {"store _link_color=#FF0000", "edit div.header-container .header a:link {color:#FF0000}"}},
        {ID_HOVER_COLOR, FormActionKind::Colour, "#FF0000", "a:hover",
         {"store _hover_color=#FF0000", "edit a:hover {color:#FF0000}"}},
        {ID_VISITED_COLOR, FormActionKind::Colour, "#FF0000", "a:visited",
         {"store _visited_color=#FF0000", "edit a:visited {color:#FF0000}"}},
        {ID_FIELDS_BORDER_WIDTH, FormActionKind::Number, "3", "",
         {"store _input_border_width=3", "store _select_border_width=3",
          "store _textarea_border_width=3", "edit input {border-width:3px}",
          "edit select {border-width:3px}", "edit textarea {border-width:3px}"}},
        {ID_FIELDS_RADIUS, FormActionKind::Number, "12", "",
         {"store _input_border_radius=12", "store _select_border_radius=12",
          "store _textarea_border_radius=12", "edit input {border-radius:12px}",
          "edit select {border-radius:12px}", "edit textarea {border-radius:12px}"}},
        {ID_BUTTONS_BORDER_WIDTH, FormActionKind::Number, "0", "",
         {"store _button_border_width=0", "edit div .button {border-width:0px}"}},
        {ID_BUTTONS_RADIUS, FormActionKind::Number, "20", "",
         {"store _button_border_radius=20", "edit div .button {border-radius:20px}"}},
        {ID_BUTTONS_HEIGHT, FormActionKind::Number, "20", "",
         {"store _button_height=20", "store _button_line_height=20",
          "edit div .button {height:20px}", "edit div .button {line-height:20px}"}},
        {ID_FIELDS_UNDERLINE, FormActionKind::OnOff, "", "",
         {"store _input_text_decoration=underline", "store _select_text_decoration=underline",
          "store _textarea_text_decoration=underline",
          "edit input {text-decoration:underline} toggle/none",
          "edit select {text-decoration:underline} toggle/none",
          "edit textarea {text-decoration:underline} toggle/none"}},
        {ID_FIELDS_ITALIC, FormActionKind::OnOff, "", "",
         {"store _input_font_style=italic", "store _select_font_style=italic",
          "store _textarea_font_style=italic", "edit input {font-style:italic} toggle/none",
          "edit select {font-style:italic} toggle/none",
          "edit textarea {font-style:italic} toggle/none"}},
        {ID_FIELDS_BOLD, FormActionKind::OnOff, "", "",
         {"store _input_font_weight=bold", "store _select_font_weight=bold",
          "store _textarea_font_weight=bold", "edit input {font-weight:bold} toggle/none",
          "edit select {font-weight:bold} toggle/none",
          "edit textarea {font-weight:bold} toggle/none"}},
        {ID_BUTTONS_UNDERLINE, FormActionKind::OnOff, "", "",
         {"store _button_text_decoration=underline",
          "edit div .button {text-decoration:underline} toggle/none"}},
        {ID_BUTTONS_ITALIC, FormActionKind::OnOff, "", "",
         {"store _button_font_style=italic", "edit div .button {font-style:italic} toggle/none"}},
        {ID_BUTTONS_BOLD, FormActionKind::OnOff, "", "",
         {"store _button_font_weight=bold", "edit div .button {font-weight:bold} toggle/none"}},
        // Links: underline switches off to "none", italic and bold to no text.
        {ID_LINK_UNDERLINE, FormActionKind::OnOff, "", headerLink,
         {"store _link_text_decoration=underline",
          "edit div.header-container .header a:link {text-decoration:underline} toggle/none"}},
        {ID_LINK_ITALIC, FormActionKind::OnOff, "", headerLink,
         {"store _link_font_style=italic",
          "edit div.header-container .header a:link {font-style:italic} toggle/"}},
        {ID_LINK_BOLD, FormActionKind::OnOff, "", "a:link",
         {"store _link_font_weight=bold", "edit a:link {font-weight:bold} toggle/"}},
        {ID_HOVER_UNDERLINE, FormActionKind::OnOff, "", "a:hover",
         {"store _hover_text_decoration=underline",
          "edit a:hover {text-decoration:underline} toggle/none"}},
        {ID_HOVER_ITALIC, FormActionKind::OnOff, "", "a:hover",
         {"store _hover_font_style=italic", "edit a:hover {font-style:italic} toggle/"}},
        {ID_HOVER_BOLD, FormActionKind::OnOff, "", "a:hover",
         {"store _hover_font_weight=bold", "edit a:hover {font-weight:bold} toggle/"}},
        {ID_VISITED_UNDERLINE, FormActionKind::OnOff, "", "a:visited",
         {"store _visited_text_decoration=underline",
          "edit a:visited {text-decoration:underline} toggle/none"}},
        {ID_VISITED_ITALIC, FormActionKind::OnOff, "", "a:visited",
         {"store _visited_font_style=italic", "edit a:visited {font-style:italic} toggle/"}},
        {ID_VISITED_BOLD, FormActionKind::OnOff, "", "a:visited",
         {"store _visited_font_weight=bold", "edit a:visited {font-weight:bold} toggle/"}},
        {ID_BUTTONS_SHADOW, FormActionKind::Shadow, "0 2px 1px gray", "",
         {"store _button_shadow=0 2px 1px gray", "edit div .button {box-shadow:0 2px 1px gray}"}},
    };
    for (const Case& c : cases)
    {
        const typo::FormAction* action = typo::FormActionFor(c.id);
        ASSERT_NE(action, nullptr) << c.id;
        EXPECT_EQ(action->kind, c.kind) << c.id;
        EXPECT_EQ(Lines(typo::PlanFormAction(*action, c.value, c.links)), c.plan) << c.id;
    }

    // Entries whose work is done by the font steps, or that are no entries.
    for (int id : {int(ID_FIELDS_FONT_FAMILY), int(ID_FIELDS_FONT_SIZE), int(ID_BUTTONS_FONT_FAMILY),
                   int(ID_BUTTONS_FONT_SIZE), int(ID_HEADINGS), int(ID_URL_CONFIGURATION),
                   int(ID_H1_COLOR), 6194, 7000})
        EXPECT_EQ(typo::FormActionFor(id), nullptr) << id;
}

TEST(FormActions, NumberDialogs)
{
    struct Case
    {
        int id;
        const char* message;
        const char* prompt;
        const char* caption;
        int min, max;
        const char* startKey;
    };
    const Case cases[] = {
        {ID_FIELDS_BORDER_WIDTH, "Please enter box border", "Box Border:", "Border width", 0, 5,
         "_input_border_width"},
        {ID_FIELDS_RADIUS, "Please enter border radius", "Box Radius:", "Radius", 0, 20,
         "_input_border_radius"},
        {ID_BUTTONS_BORDER_WIDTH, "Please enter button border", "Button Border:", "Border width",
         0, 5, "_button_border_width"},
        {ID_BUTTONS_RADIUS, "Please enter border radius", "Border Radius:", "Radius", 0, 20,
         "_button_border_radius"},
        {ID_BUTTONS_HEIGHT, "Please enter button height", "Button Height:", "Button Height", 0, 50,
         "_button_height"},
    };
    for (const Case& c : cases)
    {
        const typo::FormAction* action = typo::FormActionFor(c.id);
        ASSERT_NE(action, nullptr) << c.id;
        EXPECT_STREQ(action->message, c.message);
        EXPECT_STREQ(action->prompt, c.prompt);
        EXPECT_STREQ(action->caption, c.caption);
        EXPECT_EQ(action->min, c.min);
        EXPECT_EQ(action->max, c.max);
        EXPECT_STREQ(action->startKey, c.startKey);
    }

    struct Start
    {
        const char* stored;
        long min, max, start;
    };
    const Start starts[] = {
        {"4", 0, 5, 4},     {"5px", 0, 20, 5},  {"", 0, 5, 0},   {"px", 0, 5, 0},
        {"99", 0, 20, 20},  {"-3", 0, 5, 0},    {"12 ", 0, 50, 12}, {"007", 0, 50, 7},
        {"99999999999999", 0, 50, 50}, {" 4", 0, 5, 4}, {"\t\n 3px", 0, 20, 3}, {"  -2", 0, 5, 0},
        {" +6", 0, 20, 6},  {"  ", 0, 5, 0},    {"- 3", 0, 5, 0},
    };
    for (const Start& s : starts)
        EXPECT_EQ(typo::NumberStartValue(s.stored, s.min, s.max), s.start) << "'" << s.stored << "'";
}

TEST(FormActions, ButtonShadowSwitches)
{
    EXPECT_EQ(typo::NextButtonShadow(""), "0 2px 1px gray");
    EXPECT_EQ(typo::NextButtonShadow("none"), "0 2px 1px gray");
    EXPECT_EQ(typo::NextButtonShadow("2px 2px 6px #999"), "0 2px 1px gray");
    EXPECT_EQ(typo::NextButtonShadow("0 2px 1px gray"), "none");
}

TEST(FormActions, FontChoicesOfFieldsAndButtons)
{
    EXPECT_EQ(Lines(typo::PlanFormFont(false, true, "14px")),
              (std::vector<std::string>{"store _input_font_size=14", "store _select_font_size=14",
                                        "store _textarea_font_size=14",
                                        "edit input {font-size:14px}", "edit select {font-size:14px}",
                                        "edit textarea {font-size:14px}"}));
    EXPECT_EQ(Lines(typo::PlanFormFont(false, false, "Georgia, serif")),
              (std::vector<std::string>{
                  "store _input_font_family=Georgia, serif", "store _select_font_family=Georgia, serif",
                  "store _textarea_font_family=Georgia, serif", "edit input {font-family:Georgia, serif}",
                  "edit select {font-family:Georgia, serif}",
                  "edit textarea {font-family:Georgia, serif}"}));
    EXPECT_EQ(Lines(typo::PlanFormFont(true, false, "'Courier New', Courier, monospace")),
              (std::vector<std::string>{
                  "store _button_font_family='Courier New', Courier, monospace",
                  "edit div .button {font-family:'Courier New', Courier, monospace}"}));
    EXPECT_EQ(Lines(typo::PlanFormFont(true, true, "28px")),
              (std::vector<std::string>{"store _button_font_size=28",
                                        "edit div .button {font-size:28px}"}));
}

TEST(HeadingIdentifiers, KindAndLevelOfEveryBlock)
{
    struct Case
    {
        int id;
        HeadingKind kind;
        int level;
    };
    const Case cases[] = {
        {6107, HeadingKind::None, 0},       {ID_H1_COLOR, HeadingKind::Colour, 1},
        {ID_H6_COLOR, HeadingKind::Colour, 6}, {6114, HeadingKind::Colour, 7},
        {ID_H1_UNDERLINE, HeadingKind::Underline, 1}, {6121, HeadingKind::Underline, 7},
        {ID_H3_ITALIC, HeadingKind::Italic, 3}, {ID_H6_BOLD, HeadingKind::Bold, 6},
        {6135, HeadingKind::Bold, 7},       {ID_H1_FONT_FAMILY, HeadingKind::FontFamily, 1},
        {6142, HeadingKind::FontFamily, 7}, {ID_H4_FONT_SIZE, HeadingKind::FontSize, 4},
        {ID_H1, HeadingKind::Level, 1},     {ID_H6, HeadingKind::Level, 6},
        {6156, HeadingKind::Level, 7},      {ID_BORDER_WIDTH, HeadingKind::None, 0},
        {ID_HEADINGS, HeadingKind::None, 0}, {6300, HeadingKind::None, 0},
    };
    for (const Case& c : cases)
    {
        const typo::HeadingEntry entry = typo::ClassifyHeadingId(c.id);
        EXPECT_EQ(entry.kind, c.kind) << c.id;
        EXPECT_EQ(entry.level, c.level) << c.id;
    }

    // Every kind round-trips for levels 1 to 7; other levels have no entry.
    struct Base
    {
        HeadingKind kind;
        int base;
    };
    const Base bases[] = {{HeadingKind::Colour, 6108},     {HeadingKind::Underline, 6115},
                          {HeadingKind::Italic, 6122},     {HeadingKind::Bold, 6129},
                          {HeadingKind::FontFamily, 6136}, {HeadingKind::FontSize, 6143},
                          {HeadingKind::Level, 6150}};
    for (const Base& b : bases)
    {
        for (int level = 1; level <= 7; ++level)
        {
            const int id = typo::HeadingIdFor(b.kind, level);
            EXPECT_EQ(id, b.base + level - 1);
            EXPECT_EQ(typo::ClassifyHeadingId(id).kind, b.kind);
            EXPECT_EQ(typo::ClassifyHeadingId(id).level, level);
        }
        for (int level : {-1, 0, 8, 100})
            EXPECT_EQ(typo::HeadingIdFor(b.kind, level), 0) << level;
    }
    EXPECT_EQ(typo::HeadingIdFor(HeadingKind::None, 1), 0);
}

TEST(HeadingIdentifiers, StoredSwitchesOfUnderlineItalicBold)
{
    struct Case
    {
        int id;
        const char* key; // null: none
        const char* word;
    };
    const Case cases[] = {
        {ID_H2_UNDERLINE, "h2_text_decoration", "underline"},
        {ID_H1_UNDERLINE, "h1_text_decoration", "underline"},
        {6121, "h7_text_decoration", "underline"},
        {ID_H3_ITALIC, "h3_font_style", "italic"},
        {ID_H6_BOLD, "h6_font_weight", "bold"},
        {6135, "h7_font_weight", "bold"},
        {ID_H2_COLOR, nullptr, nullptr},
        {ID_H2_FONT_FAMILY, nullptr, nullptr},
        {ID_H2, nullptr, nullptr},
        {7000, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        wxString key, word;
        const bool found = typo::HeadingToggleSetting(c.id, &key, &word);
        EXPECT_EQ(found, c.key != nullptr) << c.id;
        if (c.key)
        {
            EXPECT_EQ(key, c.key) << c.id;
            EXPECT_EQ(word, c.word) << c.id;
        }
    }
}

TEST(HeadingRecord, LevelsRecordedFromTheChosenEntryOutward)
{
    struct Level
    {
        int id;
        const char* label;
    };
    struct Case
    {
        std::vector<Level> path; // chosen entry first, the "H" level last
        const char* tag;
        const char* property;
        const char* value;
        const char* variable;
        bool onoff;
    };
    const std::vector<Case> cases = {
        {{{7001, "16px"}, {ID_H3_FONT_SIZE, "Font Size"}, {ID_H3, "H3"}},
         "h3", "font-size", "16px", "_font_size", false},
        {{{7002, "Georgia, serif"}, {ID_H1_FONT_FAMILY, "Font Family"}, {ID_H1, "H1"}},
         "h1", "font-family", "Georgia, serif", "_font_family", false},
        {{{ID_H2_UNDERLINE, "Underline"}, {ID_H2, "H2"}}, "h2", "text-decoration", "underline", "",
         true},
        {{{ID_H5_ITALIC, "Italic"}, {ID_H5, "H5"}}, "h5", "font-style", "italic", "", true},
        {{{ID_H6_BOLD, "Bold"}, {ID_H6, "H6"}}, "h6", "font-weight", "bold", "", true},
        {{{ID_H4_COLOR, "Color"}, {ID_H4, "H4"}}, "h4", "color", "", "", false},
    };
    for (const Case& c : cases)
    {
        actionCss record;
        wxString returned;
        for (const Level& level : c.path)
        {
            const wxString tag = RecordHeadingLevel(level.id, level.label, record);
            // Only the level entry gives a tag back.
            EXPECT_EQ(tag.empty(), level.id < ID_H1 || level.id > 6156) << level.id;
            returned += tag;
        }
        EXPECT_EQ(returned, c.tag);
        EXPECT_EQ(record.GetCssTag(), c.tag);
        EXPECT_EQ(record.GetCssProperty(), c.property) << c.tag;
        EXPECT_EQ(record.GetCssAction(), c.value) << c.tag;
        EXPECT_EQ(record.GetCssVariableName(), c.variable) << c.tag;
        EXPECT_EQ(record.m_cssOnoff, c.onoff) << c.tag;
        EXPECT_EQ(record.m_elementId, c.path.back().id);
    }
}
