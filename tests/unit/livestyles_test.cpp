// The generated stylesheet kept rule by rule: which rules an edit changed,
// when the preview can take them as changes, and the script strings.
#include "document/livestyles.h"

#include <functional>

#include "styling/background/backgroundrules.h"
#include "tests/unit/docengine_support.h"

namespace
{
const char* const kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<css>
  <tag>
    <body><css_entry><color>#111111</color></css_entry></body>
    <select><css_entry><border-radius>0px</border-radius></css_entry></select>
  </tag>
  <class>
    <header predecessors="div.header-container"><css_entry><text-align>left</text-align></css_entry></header>
    <footer><css_entry><text-align>left</text-align></css_entry></footer>
  </class>
</css>
)";

class LiveStylesTest : public EngineTest
{
protected:
    void Generate()
    {
        store.regeneratePending = true;
        ASSERT_TRUE(Core().XmlToStyle("", "", ""));
    }
    void Edit(const char* selector, const char* property, const wxString& value)
    {
        Core().ModifyXml(selector, property, value, false, "");
        Generate();
    }
    const GeneratedStyles& styles() const { return store.generatedStyles; }
};
}

TEST_F(LiveStylesTest, RulesMatchTheFileAndChangesAreCountedUntilShown)
{
    UseDocument(kDocument);
    Generate();
    ASSERT_EQ(styles().RuleCount(), 4u);
    EXPECT_EQ(styles().css(), Stylesheet()); // the bytes written are the bytes kept
    EXPECT_EQ(styles().Rule(2), "div.header-container .header {text-align:left;  }");
    EXPECT_FALSE(styles().HasRuleChanges()) << "nothing shown yet: the whole sheet must go";

    store.generatedStyles.MarkShown(true);
    Edit("div.header-container .header", "text-align", "right");
    EXPECT_TRUE(styles().HasRuleChanges());
    EXPECT_EQ(styles().ChangedRules(), std::vector<size_t>{2});

    // A second generation before the page takes them adds to the changes;
    // an edit back to the shown text still counts (the page got no reload).
    Edit(".footer", "text-align", "center");
    Edit("div.header-container .header", "text-align", "left");
    EXPECT_EQ(styles().ChangedRules(), (std::vector<size_t>{2, 3}));
    EXPECT_EQ(styles().css(), Stylesheet());

    store.generatedStyles.MarkShown(true);
    EXPECT_FALSE(styles().HasRuleChanges()) << "shown: nothing new";
    EXPECT_TRUE(styles().ChangedRules().empty());
    Generate(); // the same text again
    EXPECT_TRUE(styles().HasRuleChanges());
    EXPECT_TRUE(styles().ChangedRules().empty());
}

TEST_F(LiveStylesTest, ClosingBlockAndExportsAreNoRuleChanges)
{
    UseDocument(kDocument);
    Generate();
    store.generatedStyles.MarkShown(true);

    // The rounded select adds the closing block: the rules as the page
    // parses them are one more, so the whole sheet must go.
    Edit("select", "border-radius", "4px");
    EXPECT_FALSE(styles().HasRuleChanges());
    EXPECT_EQ(styles().ParsedRuleCount(), 5u);
    store.generatedStyles.MarkShown(true);

    // An export writes elsewhere and leaves the kept stylesheet alone.
    const uint64_t generation = styles().Generation();
    store.regeneratePending = true;
    ASSERT_TRUE(Core().XmlToStyle(local + "/temp/export/theme.css", "", ""));
    EXPECT_EQ(styles().Generation(), generation);
    EXPECT_EQ(styles().css(), Stylesheet());
}

TEST_F(LiveStylesTest, OnlyWhatTheLoadedPageCannotShowReloadsIt)
{
    UseDocument(kDocument);
    Generate();
    GeneratedStyles& live = store.generatedStyles;
    live.MarkShown(true);
    struct Step
    {
        const char* what;
        std::function<void()> act;
        PreviewUpdate atRest, loading;
    };
    const Step steps[] = {
        {"shown", [] {}, PreviewUpdate::None, PreviewUpdate::None},
        {"an edit", [&] { Edit("body", "color", "#222222"); }, PreviewUpdate::InPlace,
         PreviewUpdate::Reload},
        {"the edit shown in place, asked again", [&] { live.MarkShown(true); },
         PreviewUpdate::None, PreviewUpdate::None},
        {"a logo file changed", [&] { live.RequestReload(); }, PreviewUpdate::Reload,
         PreviewUpdate::Reload},
        {"reloading", [&] { live.MarkReloading(); }, PreviewUpdate::None, PreviewUpdate::None},
        {"an edit and a logo", [&] { Edit("body", "color", "#333333"); live.RequestReload(); },
         PreviewUpdate::Reload, PreviewUpdate::Reload},
    };
    for (const Step& step : steps)
    {
        step.act();
        EXPECT_EQ(live.NextUpdate(false), step.atRest) << step.what;
        EXPECT_EQ(live.NextUpdate(true), step.loading) << step.what << ", page loading";
    }
    EXPECT_EQ(live.Reloads(), 1);
    EXPECT_EQ(live.InPlaceUpdates(), 2);
}

TEST(LiveStylesScript, StringLiteralsKeepEveryCharacter)
{
    struct Case
    {
        std::string text;
        const char* literal;
    };
    const Case cases[] = {
        {"a:hover {color:red;  }", "'a:hover {color:red;  }'"},
        {"font-family:'Times New Roman'", "'font-family:\\'Times New Roman\\''"},
        {"a\\b\nc\rd\te", "'a\\\\b\\nc\\rd\\x09e'"},
        {"\xE2\x80\xA8x\xE2\x80\xA9", "'\\u2028x\\u2029'"},
        {"caf\xC3\xA9 \xE2\x80\x94", "'caf\xC3\xA9 \xE2\x80\x94'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptStringLiteral(c.text).utf8_string(), c.literal) << c.text;
}

namespace
{
const char* const kImageDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<css>
  <tag>
    <body><css_entry><color>#111111</color><background-image>none</background-image></css_entry></body>
  </tag>
  <class>
    <footer><css_entry><text-align>left</text-align><background-image>none</background-image></css_entry></footer>
  </class>
</css>
)";
}

// The live copy learns where each image address stands from the writer, for
// every name an image may have; a rule kept from an earlier generation keeps
// its addresses.
TEST_F(LiveStylesTest, ImageAddressesAreTheOnesTheFileHolds)
{
    UseDocument(kImageDocument);
    Generate();
    EXPECT_TRUE(styles().Addresses().empty());
    bool right = false;
    // The page resolves each address as a url: "%", "#" and "?" stay escaped
    // there, so that it asks for the file of that name, and so do the
    // characters that would end the declaration or the rule.
    struct Case
    {
        const char* name;
        const char* address; // after "../../common/backgrounds/uploaded/"
    };
    const Case cases[] = {
        {"plain.png", "plain.png"},
        {"two words.png", "two words.png"},
        {"quote\"d.png", "quote\"d.png"},
        {"it's.png", "it's.png"},
        {"paren(1).png", "paren(1).png"},
        {"url(x).png", "url(x).png"},
        {"\xC3\xA9t\xC3\xA9.png", "\xC3\xA9t\xC3\xA9.png"},
        {"50%.png", "50%25.png"},
        {"percent%20and#hash?.png", "percent%2520and%23hash%3F.png"},
        {"q? (1).png", "q%3F (1).png"},
        {"logo@2x.png", "logo%402x.png"},
        {"semi;colon.png", "semi%3Bcolon.png"},
        {"brace{1}.png", "brace%7B1%7D.png"},
        {"a<b>.png", "a%3Cb%3E.png"},
        {"a\"); } body { border: 9px solid } x {.png",
         "a\")%3B %7D body %7B border: 9px solid %7D x %7B.png"},
    };
    for (const auto& [name, address] : cases)
    {
        const wxString value = "/common/backgrounds/uploaded/" + wxString::FromUTF8(name);
        Edit("body", "background-image", background::CssImageUrl(value));
        // the body rule now comes from the kept rules
        Edit(".footer", "text-align", (right = !right) ? "right" : "left");
        ASSERT_EQ(styles().Addresses().size(), 1u) << name;
        const GeneratedStyles::PlacedAddress& placed = styles().Addresses()[0];
        EXPECT_EQ(placed.rule, 0u);
        EXPECT_EQ(styles().css().substr(placed.at.offset, placed.at.length),
                  background::CssImageUrl(value).utf8_string())
            << name;
        EXPECT_EQ(placed.at.address,
                  std::string("../../common/backgrounds/uploaded/") + address);
        EXPECT_EQ(styles().css(), Stylesheet());
        // Nothing in the url ends its declaration or rule.
        const std::string url = styles().css().substr(placed.at.offset, placed.at.length);
        EXPECT_EQ(url.find_first_of(";{}<>@"), std::string::npos) << url;
        EXPECT_EQ(styles().RuleCount(), 2u) << name;
    }
    // A backslash is no part of an image name: the edit writes nothing.
    const std::string before = styles().css();
    Edit("body", "background-image",
         background::CssImageUrl("/common/backgrounds/uploaded/back\\slash.png"));
    EXPECT_EQ(styles().css(), before);
    Edit("body", "background-image", "none");
    EXPECT_TRUE(styles().Addresses().empty());
}

TEST(LiveStylesScript, AddressesAreReadBackOnlyFromWhatCssUrlWrites)
{
    for (const char* address : {"a.png", "two words", "q\"uote", "back\\slash", "p(1)", "x'y",
                                "\xC3\xA9", "url(x).png", "\")", "\\\"", "50%", "a#b", "q?",
                                "%25", "%3F #", "%", "a;b", "@import", "{x}", "<b>", "%3B@ x"})
    {
        const wxString text = wxString::FromUTF8(address);
        wxString back;
        EXPECT_TRUE(background::AddressFromCssUrl(background::CssUrl(text), &back)) << address;
        EXPECT_EQ(back, text) << address;
    }
    for (const char* other : {"none", "url()", "url(a b)", "url(\"a\")", "url(\"a\"b\")",
                              "url(\"a\\x\")", "url(a) b", "url(a), url(b)", "URL(a)",
                              "url(\"a b\\\")", "url(\"a b\"", " url(a)", "url(a#b)", "url(q?)",
                              "url(50%)", "url(a%3f)", "url(\"a %2\")", "url(a;b)",
                              "url(a@b)", "url({x})", "url(\"<b> x\")", "url(a%7b)"})
    {
        wxString back;
        EXPECT_FALSE(background::AddressFromCssUrl(wxString::FromUTF8(other), &back)) << other;
    }
}
