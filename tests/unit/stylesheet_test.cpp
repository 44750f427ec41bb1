// Stylesheet generation: the exact one-line text, the gauge, the variables,
// the regeneration flag and the export mode with its image copies.

#include <cstdio>
#include <filesystem>

#include <wx/image.h>

#include "app/imagehandlers.h"
#include "export/exportarchive.h"
#include "tests/support/pngcraft.h"
#include "tests/support/zipinspect.h"
#include "tests/unit/docengine_support.h"

namespace
{
const std::string kClosingBlock =
    " @media screen and (-webkit-min-device-pixel-ratio:0) {    /* CSS Statements that only apply "
    "on webkit-based browsers (Chrome, Safari, etc.) */    select { border-style: solid none solid "
    "solid; }}";

const char* const kFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<css>
  <tag>
    <body><css_entry><background-color>#FFFFFF</background-color></css_entry></body>
    <a pseudo="hover"><css_entry><color>#FF0000</color></css_entry><css_entry><text-decoration>underline</text-decoration></css_entry></a>
    <select><css_entry><border-radius>4px</border-radius><border-color></border-color></css_entry></select>
  </tag>
  <notagroup><x><css_entry><color>red</color></css_entry></x></notagroup>
  <class>
    <header predecessors="div.header-container" alternative=".page-header"><css_entry><text-align>left</text-align><height variable_name="header_height" variable_value="90"></height></css_entry><junk><color>blue</color></junk></header>
    <empty/>
  </class>
  <ids><logo><css_entry><margin-left>10px</margin-left></css_entry></logo></ids>
</css>
)";
}

using StylesheetTest = EngineTest;

TEST_F(StylesheetTest, ByteExactLineForASmallDocument)
{
    ASSERT_EQ(kClosingBlock.size(), 196u);
    UseDocument(kFixture);
    ASSERT_TRUE(Core().XmlToStyle("", "", ""));
    EXPECT_EQ(Stylesheet(), "body {background-color:#FFFFFF;  }"
                            "a:hover {color:#FF0000; text-decoration:underline;  }"
                            "select {border-radius:4px;  }"
                            "div.header-container .header, .page-header {text-align:left;  }"
                            ".empty { }"
                            "#logo {margin-left:10px;  }" +
                                kClosingBlock + "\n");
    EXPECT_EQ(store.config["header_height"], "90"); // copied although its text is empty
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(StylesheetTest, ClosingBlockOnlyForRoundedSelect)
{
    struct Case
    {
        const char* rules;
        bool closing;
    };
    const Case cases[] = {
        {"<select><css_entry><border-radius>5px</border-radius></css_entry></select>", true},
        {"<select><css_entry><border-radius>0px</border-radius></css_entry></select>", false},
        {"<select><css_entry><border-radius>none</border-radius></css_entry></select>", false},
        {"<select><css_entry><border-radius></border-radius></css_entry></select>", false},
        {"<input><css_entry><border-radius>5px</border-radius></css_entry></input>", false},
        {"<select><css_entry><border-top-left-radius>5px</border-top-left-radius></css_entry></select>",
         false},
        {"<select><css_entry><border-radius>2px</border-radius></css_entry></select>"
         "<select pseudo=\"focus\"><css_entry><border-radius>3px</border-radius></css_entry></select>",
         true},
    };
    for (const Case& c : cases)
    {
        UseDocument(std::string("<css><tag>") + c.rules + "</tag><class>" + c.rules +
                    "</class></css>");
        ASSERT_TRUE(Core().XmlToStyle("", "", ""));
        const std::string css = Stylesheet();
        const size_t at = css.find(kClosingBlock);
        if (c.closing)
        {
            ASSERT_NE(at, std::string::npos) << c.rules;
            EXPECT_EQ(at + kClosingBlock.size() + 1, css.size()) << "once, at the end: " << c.rules;
        }
        else
            EXPECT_EQ(at, std::string::npos) << c.rules;
    }
}

TEST_F(StylesheetTest, GaugeStepsPerGroup)
{
    UseDocument("<css><tag/><junk/><class/><ids/><tag/><other/></css>");
    ASSERT_TRUE(Core().XmlToStyle("", "", ""));
    EXPECT_EQ(ui.progress, (std::vector<int>{0, 33, 66, 100, 100, 100}));
    ASSERT_EQ(ui.statuses.size(), 1u);
    EXPECT_EQ(ui.statuses[0], "Processing theme query...");
    EXPECT_EQ(ui.ended, 1);

    // An empty root: one empty line, gauge from 0 straight to 100, and
    // still a snapshot, after the loaded state's of the first generation.
    ui = RecordingUi();
    store.historyReset = false;
    UseDocument("<css/>");
    ASSERT_TRUE(Core().XmlToStyle("", "", ""));
    EXPECT_EQ(Stylesheet(), "\n");
    EXPECT_EQ(ui.progress, (std::vector<int>{0, 100}));
    EXPECT_EQ(SnapshotFolder(wxString::FromUTF8((local + "/history/").c_str())).List(kUndoPrefix).size(),
              2u);
}

TEST_F(StylesheetTest, LoweredFlagDoesNothing)
{
    UseDocument(kFixture);
    store.regeneratePending = false;
    store.historyReset = false;
    store.pendingChanges = 3;
    EXPECT_FALSE(Core().XmlToStyle("", "", ""));
    EXPECT_FALSE(FileExists(local + "/profiles/magento/css_content.css"));
    EXPECT_EQ(store.pendingChanges, 3);
    EXPECT_TRUE(ui.progress.empty());
    EXPECT_TRUE(ui.statuses.empty());
    EXPECT_FALSE(store.config.count("header_height"));
    EXPECT_TRUE(SnapshotFolder(wxString::FromUTF8((local + "/history/").c_str()))
                    .List(kUndoPrefix)
                    .empty());
}

TEST_F(StylesheetTest, CorruptedDocumentWritesNothing)
{
    WriteFile(local + "/profiles/magento/css_content.css", "old\n");
    WriteFile(local + "/history/notes.xml", "<x/>");
    UseDocument("<style><tag/></style>");
    ASSERT_TRUE(Core().XmlToStyle("", "", ""));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Your main xml file has been corrupted!");
    EXPECT_EQ(Stylesheet(), "old\n");
    EXPECT_EQ(ui.ended, 1);
    EXPECT_EQ(ui.progress.back(), 100);
    EXPECT_TRUE(store.historyReset) << "no snapshot step ran";
    EXPECT_TRUE(FileExists(local + "/history/notes.xml"));
}

TEST_F(StylesheetTest, OutputFollowsTheProfileFolderOrTheGivenPath)
{
    UseDocument(kFixture);
    store.config["profile_folder"] = "other";
    store.config["css_content"] = "renamed.xml"; // names the document, not the stylesheet
    WriteFile(local + "/profiles/other/.keep", "");
    ASSERT_TRUE(Core().XmlToStyle("", "", ""));
    EXPECT_TRUE(FileExists(local + "/profiles/other/css_content.css"));

    const std::string out = local + "/temp/export/theme.css";
    ASSERT_TRUE(Core().XmlToStyle(wxString::FromUTF8(out.c_str()), "", ""));
    EXPECT_EQ(ReadFile(out), ReadFile(local + "/profiles/other/css_content.css"));
}

TEST_F(StylesheetTest, VariablesRestoreSettingsButNeverProfileKeys)
{
    // A theme document can carry any variable; those naming where the
    // program reads and writes are ignored, the settings are restored.
    UseDocument(R"(<css><tag><body><css_entry>
        <color variable_name="profile_folder" variable_value="../../../tmp">#000</color>
        <color variable_name="css_content" variable_value="/etc/passwd">#000</color>
        <color variable_name="html_demo" variable_value="..">#000</color>
        <color variable_name="direct_copy" variable_value="/">#000</color>
        <color variable_name="export_profile" variable_value="../x.xml">#000</color>
        <color variable_name="demo_header" variable_value="../../secret.html">#000</color>
        <color variable_name="list_profile_code_6200" variable_value="..">#000</color>
        <width variable_name="page_width" variable_value="960">960px</width>
        <width variable_name="page_width" variable_value="980">980px</width>
        <margin variable_name="header_margin" variable_value="4"></margin>
      </css_entry></body></tag></css>)");
    store.config["css_content"] = "css_content.xml";
    store.config["html_demo"] = "html_demo";
    ASSERT_TRUE(Core().XmlToStyle("", "", ""));
    EXPECT_EQ(store.config["profile_folder"], "magento");
    EXPECT_EQ(store.config["css_content"], "css_content.xml");
    EXPECT_EQ(store.config["html_demo"], "html_demo");
    EXPECT_EQ(store.config["direct_copy"], "");
    EXPECT_EQ(store.config["export_profile"], "");
    EXPECT_EQ(store.config["demo_header"], "");
    EXPECT_EQ(store.config["list_profile_code_6200"], "");
    EXPECT_EQ(store.config["page_width"], "980"); // the last binding wins
    EXPECT_EQ(store.config["header_margin"], "4");
    EXPECT_TRUE(FileExists(local + "/profiles/magento/css_content.css"));
}

TEST_F(StylesheetTest, ValuesAndSelectorsOutOfFormNeverReachTheStylesheet)
{
    // A document that reached the engine without the loaders' check: the
    // writer still leaves out every declaration and rule out of form, for
    // the file, the live page and an export alike.
    UseDocument(R"(<css><tag>
      <body><css_entry><color>red;} body{background:url(http://evil)} x{</color><background-color>#FFFFFF</background-color></css_entry></body>
      <p><css_entry><font-family>Arial;} * {display:none</font-family><font-size>12px}&lt;/style&gt;&lt;script&gt;</font-size><background-image>url(http://evil.example/x.png)</background-image><margin>0</margin></css_entry></p>
      <a predecessors="a{}&lt;/style&gt;&lt;script&gt;"><css_entry><color>#000</color></css_entry></a>
      <b alternative="i{}"><css_entry><color>#000</color></css_entry></b>
      <em><css_entry><color variable_name="em_colour" variable_value="red;}x{">#123</color><text-align variable_name="em_align" variable_value="left">left</text-align></css_entry></em>
    </tag></css>)");
    ASSERT_TRUE(Core().XmlToStyle("", "", ""));
    const std::string expected =
        "body {background-color:#FFFFFF;  }p {margin:0;  }em {color:#123; text-align:left;  }\n";
    EXPECT_EQ(Stylesheet(), expected);
    // A setting out of form is not restored: the tools would write it.
    EXPECT_EQ(store.config.count("em_colour"), 0u);
    EXPECT_EQ(store.config["em_align"], "left");

    // The live page takes these rules, and only these.
    EXPECT_EQ(store.generatedStyles.css(), expected);
    const wxString live = StyleTakeOverScript(store.generatedStyles);
    EXPECT_NE(live.find(ScriptStringLiteral(expected)), wxString::npos) << live;
    EXPECT_EQ(live.find("evil"), wxString::npos) << live;

    const std::string out = local + "/temp/export/theme.css";
    ASSERT_TRUE(Core().XmlToStyle(wxString::FromUTF8(out.c_str()),
                                  wxString::FromUTF8((local + "/temp/export/images/").c_str()),
                                  "images/"));
    EXPECT_EQ(ReadFile(out), expected);
    EXPECT_TRUE(ui.messages.empty());
}

class ExportModeTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        out = local + "/temp/export/theme.css";
        Picture("/common/backgrounds/patterns/dots.png", 2, 2);
        Picture("/common/backgrounds/header/dots.png", 3, 3);
        Picture("/common/backgrounds/header/my_banner.png", 4, 2);
        WriteFile(local + "/secret.png", "inside the local directory, outside backgrounds");
        WriteFile(dir.path() + "/outside.png", "outside the local directory");
        std::filesystem::create_symlink(dir.path() + "/outside.png",
                                        local + "/common/backgrounds/patterns/link.png");
    }

    // A real picture, so that the package takes it; wide ones pass the
    // picture reader's caps.
    void Picture(const std::string& rel, int width, int height)
    {
        EnsureImageHandlers();
        ASSERT_TRUE(wxImage(width, height).SaveFile(wxString::FromUTF8(local + rel),
                                                    wxBITMAP_TYPE_PNG))
            << rel;
    }

    std::string Rule(const std::string& selector, const std::string& value)
    {
        return "<" + selector + "><css_entry><background-image>" + value +
               "</background-image></css_entry></" + selector + ">";
    }

    std::string Export(const wxString& copyDir, const wxString& prefix)
    {
        EXPECT_TRUE(Core().XmlToStyle(wxString::FromUTF8(out.c_str()), copyDir, prefix));
        return ReadFile(out);
    }

    std::string images() const { return local + "/temp/export/images/"; }
    wxString imagesDir() const { return wxString::FromUTF8(images().c_str()); }
    std::string out;
};

TEST_F(ExportModeTest, SharedBackgroundsAreCopiedAndPointedAtTheCopy)
{
    // Images the package leaves out are named nowhere: one that is gone,
    // one the picture reader refuses, one over its caps.
    WriteFile(local + "/common/backgrounds/patterns/text.png", "no picture");
    Picture("/common/backgrounds/patterns/wide.png", int(kMaxImageSide) + 1, 1);
    UseDocument("<css><tag>" + Rule("body", "url(../../common/backgrounds/patterns/dots.png)") +
                Rule("div", "url(../../common/backgrounds/header/dots.png)") +
                Rule("p", "url(../../common/backgrounds/patterns/dots.png)") +
                Rule("span", "none") + Rule("em", "url(../../common/backgrounds/patterns/gone.png)") +
                Rule("i", "url(../../common/backgrounds/patterns/text.png)") +
                Rule("u", "url(../../common/backgrounds/patterns/wide.png)") +
                Rule("h1", "url(../../common/backgrounds/header/my_banner.png)") +
                "<b><css_entry><background-color>url(../../common/backgrounds/patterns/dots.png)"
                "</background-color></css_entry></b></tag></css>");
    EXPECT_EQ(Export(imagesDir(), "images/"),
              "body {background-image:url(images/dots.png);  }"
              // same file name from another kind: kept apart
              "div {background-image:url(images/header-dots.png);  }"
              "p {background-image:url(images/dots.png);  }"
              "span {background-image:none;  }"
              "em {background-image:none;  }"
              "i {background-image:none;  }"
              "u {background-image:none;  }"
              "h1 {background-image:url(images/my_banner.png);  }"
              // an address is no colour: out of form, left out
              "b { }\n");
    EXPECT_EQ(ReadFile(images() + "dots.png"),
              ReadFile(local + "/common/backgrounds/patterns/dots.png"));
    EXPECT_EQ(ReadFile(images() + "header-dots.png"),
              ReadFile(local + "/common/backgrounds/header/dots.png"));
    EXPECT_EQ(ReadFile(images() + "my_banner.png"),
              ReadFile(local + "/common/backgrounds/header/my_banner.png"));
    for (const char* left : {"gone.png", "text.png", "wide.png"})
        EXPECT_FALSE(FileExists(images() + left)) << left;
}

// A copied name holding "%", "#" or "?" is escaped in the package's url, so
// that the package's page asks for the copy by its name.
TEST_F(ExportModeTest, CopiedNamesAreEscapedInTheirUrl)
{
    Picture("/common/backgrounds/patterns/50%#1?.png", 2, 2);
    Picture("/common/backgrounds/header/50%#1?.png", 3, 3);
    UseDocument("<css><tag>" +
                Rule("body", "url(../../common/backgrounds/patterns/50%25%231%3F.png)") +
                Rule("div", "url(\"../../common/backgrounds/header/50%25%231%3F.png\")") +
                Rule("p", "url(../../common/backgrounds/header/50%25%231%3F.png)") + "</tag></css>");
    EXPECT_EQ(Export(imagesDir(), "../images/"),
              "body {background-image:url(../images/50%25%231%3F.png);  }"
              // not the form the program writes for that name: left out
              "div { }"
              "p {background-image:url(../images/header-50%25%231%3F.png);  }\n");
    EXPECT_EQ(ReadFile(images() + "50%#1?.png"),
              ReadFile(local + "/common/backgrounds/patterns/50%#1?.png"));
    EXPECT_EQ(ReadFile(images() + "header-50%#1?.png"),
              ReadFile(local + "/common/backgrounds/header/50%#1?.png"));
}

TEST_F(ExportModeTest, WithoutPrefixOrFolderNothingIsRewritten)
{
    const std::string rule = Rule("body", "url(../../common/backgrounds/patterns/dots.png)");
    UseDocument("<css><tag>" + rule + "</tag></css>");
    const std::string plain =
        "body {background-image:url(../../common/backgrounds/patterns/dots.png);  }\n";
    EXPECT_EQ(Export(imagesDir(), ""), plain);
    EXPECT_EQ(Export("", "images/"), plain);
    EXPECT_FALSE(FileExists(images() + "dots.png"));
}

TEST_F(ExportModeTest, FilesOutsideTheSharedBackgroundsAreNeverCopied)
{
    const std::string outside = dir.path() + "/outside.png";
    // Values that name no background image by its form are left out of the
    // stylesheet; one of that form whose file leads outside stays as
    // written, and nothing is copied for either.
    const std::pair<std::string, bool> values[] = {
        {"url(../../common/backgrounds/../../secret.png)", false},
        {"url(../../common/backgrounds/patterns/../../../../outside.png)", false},
        {"url(" + outside + ")", false},
        {outside, false},
        {"url(" + local + "/secret.png)", false},
        {"url(../../common/backgrounds/patterns/link.png)", true}, // a link leading outside
        {"url(../../common/backgrounds)", false},                  // the folder itself
    };
    for (const auto& [value, kept] : values)
    {
        UseDocument("<css><tag>" + Rule("body", value) + "</tag></css>");
        EXPECT_EQ(Export(imagesDir(), "images/"),
                  kept ? "body {background-image:" + value + ";  }\n" : "body { }\n")
            << value;
    }
    size_t copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(images()))
        copies += entry.path().filename() != ".keep";
    EXPECT_EQ(copies, 0u);
}

// An export writes the document as it is and is no step of the history:
// no snapshot, the redo list kept. A state not yet in the history is kept
// by the preview's next generation.
TEST_F(ExportModeTest, ExportTakesNoSnapshotAndKeepsRedo)
{
    WriteFile(local + "/history/~redo-20000101000000.xml", "<css/>");
    store.historyReset = false;
    UseDocument("<css><tag>" + Rule("body", "none") + "</tag></css>");
    store.pendingChanges = 2;
    Export(imagesDir(), "images/");
    EXPECT_EQ(store.pendingChanges, 0);
    const SnapshotFolder history(wxString::FromUTF8((local + "/history/").c_str()));
    EXPECT_TRUE(history.List(kUndoPrefix).empty());
    EXPECT_EQ(history.List(kRedoPrefix).size(), 1u);

    store.regeneratePending = true;
    bool stepped = false;
    ASSERT_TRUE(Core().XmlToStyle("", "", "", &stepped));
    EXPECT_TRUE(stepped);
    EXPECT_EQ(history.List(kUndoPrefix).size(), 1u);
    EXPECT_TRUE(history.List(kRedoPrefix).empty());
}

// An export is one road of decoding, whatever its stylesheet names and
// however many stylesheets its profile asks for: each picture is decoded
// at most once, for the stylesheet, and its copy is packed on that verdict;
// all of them together within one budget. A stylesheet of a hundred
// pictures each within the caps (4000 x 4000, one bit, 2 KB) decoded every
// one three times over; it now decodes no more than the three pictures a
// theme uses at those caps. Past the budget a picture is judged by its
// header and still goes into the package. Its time is in the benchmarks.
TEST_F(ExportModeTest, AnExportDecodesEachPictureOnceAndAllWithinOneBudget)
{
    const std::string large = pngcraft::BlackPng(4000, 4000);
    ASSERT_LE(large.size(), 4096u);
    WriteFile(local + "/profiles/magento/export_profile.xml",
              "<export><file_location><css_file_name>styles.css</css_file_name>"
              "<css_output_directory>css</css_output_directory>"
              "<css_image_directory>images</css_image_directory></file_location>"
              // A second stylesheet with the same values.
              "<file_location/></export>");
    themeexport::ExportPaths paths;
    paths.localDir = wxString::FromUTF8(local.c_str());
    paths.profileFolder = "magento";
    paths.directCopy = "direct_copy";
    paths.exportProfile = "export_profile.xml";
    themeexport::ExportHooks hooks;
    hooks.generateStylesheet = [this](const wxString& css, const wxString& images,
                                      const wxString& prefix) {
        store.regeneratePending = true;
        Core().XmlToStyle(css, images, prefix);
    };

    struct Run
    {
        std::string prefix;
        int count = 0;
        DecodeCount decoded;
        std::vector<ZipListing> entries;
    };
    // An export of a stylesheet naming count copies of picture.
    auto exportOf = [&](const std::string& prefix, const std::string& picture, int count) {
        std::string rules;
        for (int i = 0; i < count; ++i)
        {
            const std::string name = prefix + std::to_string(i) + ".png";
            WriteFile(local + "/common/backgrounds/patterns/" + name, picture);
            rules += Rule("b" + std::to_string(i),
                          "url(../../common/backgrounds/patterns/" + name + ")");
        }
        UseDocument("<css><tag>" + rules + "</tag></css>");
        const std::string package = dir.path() + "/" + prefix + ".zip";
        Run run;
        run.prefix = prefix;
        run.count = count;
        const DecodeCount before = DecodedSoFar();
        wxString error;
        EXPECT_TRUE(themeexport::RunExport(wxString::FromUTF8(package.c_str()), "shop", paths,
                                           hooks, &error))
            << error;
        run.decoded.pictures = DecodedSoFar().pictures - before.pictures;
        run.decoded.pixels = DecodedSoFar().pixels - before.pixels;
        EXPECT_TRUE(ListZip(package, &run.entries));
        return run;
    };
    exportOf("w", pngcraft::BlackPng(100, 60), 3); // the first export sets the decoders up
    const Run three = exportOf("t", large, 3);
    const Run hundred = exportOf("h", large, 100);
    std::printf("[ measure ] export of 3 pictures at the caps: %llu decoded; of 100: "
                "%llu decoded, %llu pixels\n",
                three.decoded.pictures, hundred.decoded.pictures, hundred.decoded.pixels);

    // Each picture once; the hundred within the one budget, which holds
    // three at the pixel cap.
    EXPECT_EQ(three.decoded.pictures, 3u);
    EXPECT_EQ(three.decoded.pixels, 3ull * 4000 * 4000);
    EXPECT_LE(hundred.decoded.pixels, (unsigned long long)kMaxRoadPixels);
    EXPECT_LE(hundred.decoded.pictures, 3u);
    // Each package holds every picture, once each stylesheet, and the
    // stylesheets name every one.
    for (const Run& run : {three, hundred})
    {
        SCOPED_TRACE(run.prefix);
        size_t pictures = 0, stylesheets = 0;
        for (const ZipListing& entry : run.entries)
        {
            if (entry.name.rfind("images/" + run.prefix, 0) == 0)
                ++pictures;
            if (entry.name == "css/styles.css")
            {
                ++stylesheets;
                EXPECT_NE(entry.content.find("url(../images/" + run.prefix +
                                             std::to_string(run.count - 1) + ".png)"),
                          std::string::npos);
                EXPECT_EQ(entry.content.find("none"), std::string::npos);
            }
        }
        EXPECT_EQ(stylesheets, 2u);
        EXPECT_EQ(pictures, 2u * run.count);
    }
}
