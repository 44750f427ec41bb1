// The working style document's edit primitive: selector paths and tokens,
// toggles and alternates, bound variables, and that nothing is created.
#include <filesystem>

#include <wx/log.h>
#include <wx/mstream.h>

#include "tests/support/errorlog.h"
#include "tests/unit/docengine_support.h"

namespace
{
const char* const kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<css>
  <tag>
    <body><css_entry><text-align>left</text-align><color>#000000</color></css_entry></body>
    <a pseudo="hover"><css_entry><text-decoration>underline</text-decoration></css_entry></a>
    <a><css_entry><text-decoration></text-decoration></css_entry></a>
  </tag>
  <class>
    <header predecessors="div.header-container" alternative=".page-header">
      <css_entry><text-align>center</text-align></css_entry>
      <css_entry><text-align>justify</text-align><border-radius variable_name="header_border_radius" variable_value="3" extra="x">3px</border-radius></css_entry>
    </header>
    <col-main predecessors="div.col2-right-layout"><css_entry><font-weight>normal</font-weight></css_entry></col-main>
  </class>
  <ids>
    <logo><css_entry><margin-top>0px</margin-top></css_entry></logo>
  </ids>
  <other>
    <body><css_entry><text-align>left</text-align></css_entry></body>
  </other>
</css>
)";

// The text of the property of the n-th (0-based) selector element that has
// that path.
wxString PropertyText(const wxXmlDocument& document, const wxString& path,
                      const wxString& property, int nth = 0)
{
    wxString prefix;
    for (wxXmlNode* group = document.GetRoot()->GetChildren(); group; group = group->GetNext())
    {
        if (!StyleGroupPrefix(group, prefix))
            continue;
        for (wxXmlNode* selector = group->GetChildren(); selector; selector = selector->GetNext())
        {
            if (StyleSelectorPath(prefix, selector) != path)
                continue;
            for (wxXmlNode* entry = selector->GetChildren(); entry; entry = entry->GetNext())
                for (wxXmlNode* element = entry->GetChildren(); element; element = element->GetNext())
                    if (element->GetName() == property && nth-- == 0)
                        return ElementText(element);
        }
    }
    return "<absent>";
}
}

class ModifyXmlTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        UseDocument(kDocument);
    }
    void Modify(const wxString& selectors, const wxString& property, const wxString& value,
                bool toggle = false, const wxString& alternative = "")
    {
        Core().ModifyXml(selectors, property, value, toggle, alternative);
    }
};

TEST(SelectorPaths, SplitIntoTokens)
{
    const std::pair<const char*, std::vector<wxString>> cases[] = {
        {"", {}},
        {"body", {"body"}},
        {"body|div.col2-right-layout .col-main", {"body", "div.col2-right-layout .col-main"}},
        {"a||b", {"a", "", "b"}},
        {"|a", {"", "a"}},
        {"a|", {"a"}},
        {"a||", {"a", ""}},
        {"|", {""}},
        {"a | b", {"a ", " b"}},
    };
    for (const auto& [text, tokens] : cases)
        EXPECT_EQ(SplitSelectorPaths(text), tokens) << '"' << text << '"';
}

TEST_F(ModifyXmlTest, SelectorPathsAddressTheirRules)
{
    Modify("div.header-container .header", "text-align", "right");
    EXPECT_EQ(PropertyText(store.styleDocument, "div.header-container .header", "text-align", 0),
              "right");
    EXPECT_EQ(PropertyText(store.styleDocument, "div.header-container .header", "text-align", 1),
              "right");
    EXPECT_EQ(PropertyText(store.styleDocument, "body", "text-align"), "left");

    Modify("a:hover", "text-decoration", "none");
    EXPECT_EQ(PropertyText(store.styleDocument, "a:hover", "text-decoration"), "none");
    EXPECT_EQ(PropertyText(store.styleDocument, "a", "text-decoration"), "");

    // The group that is none of tag, class and ids is left alone.
    Modify("body", "text-align", "right");
    const std::string saved = SavedText(store.styleDocument);
    const size_t other = saved.find("<other>");
    ASSERT_NE(other, std::string::npos);
    EXPECT_NE(saved.find("<text-align>left</text-align>", other), std::string::npos);
    EXPECT_EQ(saved.find("<text-align>left</text-align>"), saved.find("<text-align>left</text-align>", other));

    Modify("#logo|body", "margin-top", "5px");
    EXPECT_EQ(PropertyText(store.styleDocument, "#logo", "margin-top"), "5px");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ModifyXmlTest, TokensThatMatchNothing)
{
    const std::string before = SavedText(store.styleDocument);
    // blanks around "|" are kept, an empty token matches nothing, case
    // counts, the alternative is never matched, unknown groups are ignored,
    // and a missing property is not created.
    for (const char* selectors : {"body | div.header-container .header", "| body", "||", "Body", ".page-header",
                                  ".header", "div.header-container .header:hover", "other body"})
        Modify(selectors, "text-align", "right");
    Modify("body", "font-size", "12px");
    Modify("#missing", "margin-top", "1px");
    EXPECT_EQ(SavedText(store.styleDocument), before);
    EXPECT_TRUE(ui.messages.empty());

    // Leading and doubled bars still let the real paths through.
    Modify("|body||#logo|", "margin-top", "2px");
    EXPECT_EQ(PropertyText(store.styleDocument, "#logo", "margin-top"), "2px");
}

TEST_F(ModifyXmlTest, ToggleSwitchesToTheAlternativeForTheRestOfTheCall)
{
    // The first match holds the value: it and every later match get the
    // alternative, even one that held something else.
    Modify("a:hover|a", "text-decoration", "underline", true, "none");
    EXPECT_EQ(PropertyText(store.styleDocument, "a:hover", "text-decoration"), "none");
    EXPECT_EQ(PropertyText(store.styleDocument, "a", "text-decoration"), "none");

    // Without a match on the value, the value is set.
    Modify("a:hover|a", "text-decoration", "underline", true, "none");
    EXPECT_EQ(PropertyText(store.styleDocument, "a:hover", "text-decoration"), "underline");
    EXPECT_EQ(PropertyText(store.styleDocument, "a", "text-decoration"), "underline");

    // Italic-style toggle with an empty alternative: a second application
    // empties the value.
    Modify("body", "text-align", "justify", true, "");
    EXPECT_EQ(PropertyText(store.styleDocument, "body", "text-align"), "justify");
    Modify("body", "text-align", "justify", true, "");
    EXPECT_EQ(PropertyText(store.styleDocument, "body", "text-align"), "");
}

TEST_F(ModifyXmlTest, ValuesOutOfFormAreNotWritten)
{
    // A setting a document restored may be anything the tools then write:
    // a value that would leave its declaration never enters the document,
    // nor does its setting, so the document still loads from a save or a
    // snapshot. Values in form next to it are written.
    store.config["header_border_radius"] = "3px;} body{background:url(http://evil)";
    const std::string before = SavedText(store.styleDocument);
    Modify("body|#logo", "color", "red;} body{background:url(http://evil)} x{");
    Modify("div.header-container .header", "border-radius", "3px;} body{background:red");
    Modify("body", "text-align", "left</style><script>", true, "right");
    EXPECT_EQ(SavedText(store.styleDocument), before);
    // A toggle whose alternative is out of form leaves the match alone.
    Modify("a:hover", "text-decoration", "underline", true, "none;}x{");
    EXPECT_EQ(PropertyText(store.styleDocument, "a:hover", "text-decoration"), "underline");
    Modify("body", "color", "#123456");
    EXPECT_EQ(PropertyText(store.styleDocument, "body", "color"), "#123456");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ModifyXmlTest, SameElementThroughTwoTokensIsSetTwice)
{
    // The second application sees what the first one wrote.
    Modify("div.col2-right-layout .col-main|div.col2-right-layout .col-main", "font-weight",
           "bold", true, "normal");
    EXPECT_EQ(PropertyText(store.styleDocument, "div.col2-right-layout .col-main", "font-weight"),
              "normal");
}

TEST_F(ModifyXmlTest, BoundPropertyGetsTheConfigurationValue)
{
    store.config["header_border_radius"] = "5";
    Modify("div.header-container .header", "border-radius", "5px");
    const wxXmlNode* element = store.styleDocument.GetRoot()
                                   ->GetChildren()
                                   ->GetNext() // class
                                   ->GetChildren() // header
                                   ->GetChildren()
                                   ->GetNext() // second css_entry
                                   ->GetChildren()
                                   ->GetNext(); // border-radius
    ASSERT_EQ(element->GetName(), "border-radius");
    EXPECT_EQ(ElementText(element), "5px");
    // Exactly the two variable attributes, in order; others dropped.
    const wxXmlAttribute* first = element->GetAttributes();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "variable_name");
    EXPECT_EQ(first->GetValue(), "header_border_radius");
    ASSERT_NE(first->GetNext(), nullptr);
    EXPECT_EQ(first->GetNext()->GetName(), "variable_value");
    EXPECT_EQ(first->GetNext()->GetValue(), "5");
    EXPECT_EQ(first->GetNext()->GetNext(), nullptr);

    // A cleared key gives an empty variable value; a missing key is created.
    store.config["header_border_radius"] = "";
    Modify("div.header-container .header", "border-radius", "0px");
    EXPECT_EQ(element->GetAttribute("variable_value"), "");

    UseDocument(R"(<css><tag><body><css_entry><color variable_value="a" variable_name="body_colour">#111</color></css_entry></body></tag></css>)");
    Modify("body", "color", "#222");
    EXPECT_EQ(store.config.count("body_colour"), 1u);
    EXPECT_EQ(store.config["body_colour"], "");
    const std::string saved = SavedText(store.styleDocument);
    EXPECT_NE(saved.find(R"(<color variable_name="body_colour" variable_value="">#222</color>)"),
              std::string::npos)
        << saved;
}

TEST_F(ModifyXmlTest, EmptyPropertyGetsATextChild)
{
    // Saved with an empty text and loaded again, the element has no text
    // child; the edit gives it one.
    const wxString path = wxString::FromUTF8((local + "/saved.xml").c_str());
    ASSERT_TRUE(SaveXmlDocument(store.styleDocument, path));
    ASSERT_TRUE(LoadXmlDocument(store.styleDocument, path));
    Modify("a", "text-decoration", "overline");
    EXPECT_EQ(PropertyText(store.styleDocument, "a", "text-decoration"), "overline");
    EXPECT_NE(SavedText(store.styleDocument).find("<text-decoration>overline</text-decoration>"),
              std::string::npos);
}

TEST_F(ModifyXmlTest, CorruptedDocumentIsReportedOncePerToken)
{
    UseDocument("<style><tag><body><css_entry><color>red</color></css_entry></body></tag></style>");
    const std::string before = SavedText(store.styleDocument);
    Modify("body|a||", "color", "blue");
    ASSERT_EQ(ui.messages.size(), 3u); // "body", "a" and the empty middle token
    EXPECT_EQ(ui.messages[0], "Your main xml file has been corrupted!");
    EXPECT_EQ(SavedText(store.styleDocument), before);

    ui.messages.clear();
    store.styleDocument = wxXmlDocument();
    Modify("body", "color", "blue");
    EXPECT_EQ(ui.messages.size(), 1u);
}

// A document that does not parse is reported in the error log; a missing
// one is passed over quietly. Either leaves the document as it was.
TEST(StyleDocumentFiles, FailedLoadKeepsTheDocument)
{
    TempDir dir;
    const wxString good = WriteDocumentFile(dir, "good.xml", "<css><tag><body/></tag></css>");
    const wxString broken = WriteDocumentFile(dir, "broken.xml", "<css><tag>");
    wxXmlDocument document;
    ASSERT_TRUE(LoadXmlDocument(document, good));
    {
        ErrorLog log;
        EXPECT_FALSE(LoadXmlDocument(document, broken));
        EXPECT_FALSE(log.errors.empty()) << "a broken document is reported";
    }
    {
        ErrorLog log;
        EXPECT_FALSE(LoadXmlDocument(document, dir.path() + "/missing.xml"));
        EXPECT_TRUE(log.errors.empty()) << log.errors[0];
    }
    ASSERT_NE(document.GetRoot(), nullptr);
    EXPECT_EQ(document.GetRoot()->GetName(), "css");
    EXPECT_EQ(document.GetRoot()->GetChildren()->GetChildren()->GetName(), "body");
}

namespace
{
std::string ToolkitSaved(const wxXmlDocument& document)
{
    wxMemoryOutputStream out;
    EXPECT_TRUE(document.Save(out, 2));
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}
}

TEST(StyleDocumentFiles, SavedExactlyAsTheToolkitSavesIt)
{
    TempDir dir;
    const wxString path = wxString::FromUTF8((dir.path() + "/out.xml").c_str());

    // Everything a loaded document can hold, and values set through the
    // program that a parser would never produce (tabs, line breaks and
    // carriage returns in attributes and text).
    wxXmlDocument document;
    {
        wxStringInputStream in(wxString::FromUTF8(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- top --><css a=\"x&quot;y&lt;\">"
            "<t>a&amp;b&lt;c&gt;d\n e</t><!-- c --><e/><f><![CDATA[x<y]]></f><?pi data?>"
            "<g> <h/> </g><i>pre<j/>post</i><u>caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA8</u></css>"));
        ASSERT_TRUE(document.Load(in, "UTF-8"));
    }
    wxXmlNode* extra = new wxXmlNode(wxXML_ELEMENT_NODE, "set");
    extra->AddAttribute("v", "tab\there\nline\rcr \"q\" <&> 'a'");
    extra->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "", "text\r\twith \"quotes\" & <tags>"));
    document.GetRoot()->AddChild(extra);
    ASSERT_TRUE(SaveXmlDocument(document, path));
    EXPECT_EQ(ReadFile(dir.path() + "/out.xml"), ToolkitSaved(document));

    // Every working style document and profile description shipped.
    size_t compared = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(CORVALE_SOURCE_DATA "/profiles"))
    {
        if (entry.path().extension() != ".xml")
            continue;
        wxXmlDocument shipped;
        ASSERT_TRUE(LoadXmlDocument(shipped, wxString::FromUTF8(entry.path().c_str())))
            << entry.path();
        ASSERT_TRUE(SaveXmlDocument(shipped, path));
        EXPECT_EQ(ReadFile(dir.path() + "/out.xml"), ToolkitSaved(shipped)) << entry.path();
        ++compared;
    }
    EXPECT_GT(compared, 0u);

    // A document declared in another encoding goes through the toolkit.
    wxXmlDocument latin;
    {
        wxStringInputStream in(wxString::FromUTF8(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><css><u>caf\xC3\xA9</u></css>"));
        ASSERT_TRUE(latin.Load(in, "UTF-8"));
    }
    ASSERT_TRUE(SaveXmlDocument(latin, path));
    EXPECT_EQ(ReadFile(dir.path() + "/out.xml"), ToolkitSaved(latin));
}
