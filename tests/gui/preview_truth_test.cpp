// After every full load of the preview (a page change, an open, a new
// document, an undo that reloads) the page shows the stylesheet file as it
// is on disk, never an older copy the web engine kept: the preview's
// computed styles must equal those of a fresh load past every cache.
#include <cctype>
#include <filesystem>
#include <map>

#include "app/ribbontable.h"
#include "styling/background/backgroundrules.h"
#include "tests/gui/page_capture.h"
#include "tests/gui/styling_support.h"
#include "tests/support/zipinspect.h"

namespace fs = std::filesystem;

namespace
{
class PreviewTruthBase : public PreviewCompareTest
{
protected:
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
    }

    // Starts a page change as a click on the tab does, without waiting.
    void StartPageChange(int index)
    {
        frame->m_ribbon->SetActivePage(index);
        wxRibbonBarEvent event(wxEVT_RIBBONBAR_PAGE_CHANGED, ID_RIBBON_BAR,
                               frame->m_ribbon->GetPage(index));
        event.SetEventObject(frame->m_ribbon);
        frame->m_ribbon->ProcessWindowEvent(event);
    }

    // After an action that loads a page: the page is loaded, drawn and on
    // show, so that what follows (a capture of its styles, an export with
    // its picture) reads the page, not the gap before its first frame.
    void Settle(int loadsBefore)
    {
        ASSERT_TRUE(WaitForDrawn(loadsBefore)) << "the page never loaded and drew";
        ASSERT_TRUE(PumpUntil(
            [&] {
                return PageDrawn() && !frame->m_webView->IsBusy() &&
                       frame->PreviewScriptsPending() == 0;
            },
            20000));
    }
};

class PreviewTruthTest : public PreviewTruthBase, public ::testing::WithParamInterface<int>
{
};
}

TEST_P(PreviewTruthTest, EveryFullLoadShowsTheCurrentStylesheet)
{
    const int page = GetParam();
    const int other = page == kCommon ? kHeader : kCommon;
    const std::string code = RibbonPages()[page].code;
    MakeFrame();
    if (page != kCommon)
        GoToPage(page);

    // Edits reach the loaded page in place...
    Tool(ID_FONT_COLOR, wxColour(200, 30, 40));
    Tool(ID_ALIGN_CENTER);
    ExpectShowsTheFile(code + ": in place");

    // ...and a page change away and back reads the file again.
    GoToPage(other);
    ExpectShowsTheFile(code + ": the other page");
    GoToPage(page);
    ExpectShowsTheFile(code + ": back on the page");

    // An open shows the opened document, not what the page showed before.
    const std::string saved = env->home() + "/truth.qvt";
    prompter->files.push_back(wxString::FromUTF8(saved.c_str()));
    Command(ID_TOOL_SAVE_FILE_AS);
    Tool(ID_FONT_COLOR, wxColour(20, 160, 90));
    Tool(ID_FONT_BOLD);
    int before = loads();
    frame->OpenFileAction(wxString::FromUTF8(saved.c_str()));
    Settle(before);
    ExpectShowsTheFile(code + ": opened");

    // An undo while another page loads reloads that page.
    Tool(ID_FONT_COLOR, wxColour(60, 60, 220));
    before = loads();
    StartPageChange(other);
    frame->Undo();
    Settle(before);
    ExpectShowsTheFile(code + ": undone during a page change");

    // A new document.
    Tool(ID_ALIGN_RIGHT);
    before = loads();
    prompter->messages.push_back(wxYES); // the edit is not saved: go on
    Command(ID_TOOL_NEW_FILE);
    Settle(before);
    ExpectShowsTheFile(code + ": new document");
}

// An edit shown in place clears the page's selection, as the reload it
// stands for does.
TEST_F(PreviewTruthTest, AnEditShownInPlaceClearsTheSelection)
{
    MakeFrame();
    Tool(ID_ALIGN_CENTER);
    ScriptAnswers preview(frame->m_webView);
    const wxString select = "(function(){var r=document.createRange();"
                            "r.selectNodeContents(document.body);var s=window.getSelection();"
                            "s.removeAllRanges();s.addRange(r);return String(s).length>0;})()";
    const wxString selected = "String(window.getSelection().rangeCount>0&&"
                              "!window.getSelection().isCollapsed)";
    ASSERT_EQ(preview.Ask(select), "true");
    ASSERT_EQ(preview.Ask(selected), "true");
    Tool(ID_ALIGN_RIGHT);
    EXPECT_EQ(preview.Ask(selected), "false");
    EXPECT_EQ(frame->m_generatedStyles.Reloads(), 0) << "shown by a reload, not in place";
}

// Undo shows its states in the loaded page (the fast road); once back at the
// loaded state the page must show exactly what the load showed and what a
// fresh load of the stylesheet shows (the slow road).
TEST_F(PreviewTruthTest, UndoBackToTheLoadedStateShowsWhatTheLoadShowed)
{
    MakeFrame();
    ASSERT_TRUE(PumpUntil([this] {
        return !frame->m_webView->IsBusy() && frame->PreviewScriptsPending() == 0;
    }));
    const std::string loadedCss = Stylesheet();
    std::string loaded;
    {
        ScriptAnswers preview(frame->m_webView);
        loaded = CapturedStyles(preview.Ask(CaptureScript()));
    }

    Tool(ID_FONT_COLOR, wxColour(200, 30, 40));
    Tool(ID_ALIGN_CENTER);
    Tool(ID_FONT_BOLD);
    for (int step = 0; step < 3; ++step)
    {
        const std::string before = Stylesheet();
        const int shows = previewShows();
        frame->Undo();
        ASSERT_NE(Stylesheet(), before) << "undo " << step << " changed nothing";
        ASSERT_TRUE(WaitForPreview(shows)) << "undo " << step << " never showed";
    }
    ASSERT_TRUE(PumpUntil([this] { return frame->PreviewScriptsPending() == 0; }));
    EXPECT_TRUE(Stylesheet() == loadedCss);
    ScriptAnswers preview(frame->m_webView);
    const std::string undone = CapturedStyles(preview.Ask(CaptureScript()));
    EXPECT_TRUE(undone == loaded) << FirstDifference(undone, loaded);
    ExpectShowsTheFile("undone to the loaded state");
}

// When the page is not in the state an edit expects, the edit links the
// stylesheet file again under an address of its own: the page then shows
// the file as it is now, not the copy its own load read.
TEST_F(PreviewTruthTest, AnEditThatLinksTheStylesheetAgainShowsTheFile)
{
    MakeFrame();
    Tool(ID_FONT_COLOR, wxColour(200, 30, 40));
    ScriptAnswers preview(frame->m_webView);
    const wxString live = "String(!!document.getElementById('corvale-live-styles'))";
    ASSERT_EQ(preview.Ask(live), "true") << "the edit was not shown through the live rules";
    // The page's rules no longer match what the program last sent.
    preview.Ask("window.__corvaleStyles=-1;''");
    Tool(ID_ALIGN_RIGHT);
    // The live rules go once the page has read the linked file.
    ASSERT_TRUE(PumpUntil([&] { return preview.Ask(live) == "false"; }, 20000))
        << "the stylesheet was not linked again";
    ExpectShowsTheFile("linked again");
}

INSTANTIATE_TEST_SUITE_P(EveryPage, PreviewTruthTest, ::testing::Range(0, 9),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string code = RibbonPages()[info.param].code;
                             for (char& c : code)
                                 if (c == '-')
                                     c = '_';
                             return code;
                         });

namespace
{
class LiveAddressTest : public PreviewTruthBase
{
protected:
    // The whole page's background image, as the gallery pick stores it,
    // shown in the loaded page.
    void UseBackground(const wxString& value)
    {
        const int shows = previewShows();
        const int reloads = frame->m_generatedStyles.Reloads();
        frame->SetConfigValue("common_background_image", value, false);
        frame->modifyXML("body", "background-image", background::CssImageUrl(value), false, "");
        frame->xmlToStyle("", "", "");
        frame->reloadURI();
        ASSERT_TRUE(WaitForPreview(shows));
        ASSERT_EQ(frame->m_generatedStyles.Reloads(), reloads) << "the page was reloaded";
    }

    std::string BodyImage()
    {
        ScriptAnswers preview(frame->m_webView);
        return preview.Ask("getComputedStyle(document.body).backgroundImage");
    }

    // The file the background image address of the first element that
    // selector matches leads to: its path with every escape undone, and
    // whatever query or fragment the address has, marked so that they never
    // read as part of a name.
    static wxString ImageFileScript(const char* selector = "body")
    {
        return wxString("(function(){var e=document.querySelector('") + selector +
               "');if(!e)return 'no element';var v=getComputedStyle(e).backgroundImage,"
               "m=/^url\\(\"(.*)\"\\)$/.exec(v);if(!m)return v;"
               "var u=new URL(m[1].replace(/\\\\(.)/g,'$1'));"
               "return decodeURIComponent(u.pathname).replace(/^\\/+/,'/')+"
               "(u.search?' [query '+u.search+']':'')+(u.hash?' [fragment '+u.hash+']':'');})()";
    }

    std::string ImageFile(const char* selector)
    {
        ScriptAnswers preview(frame->m_webView);
        return preview.Ask(ImageFileScript(selector));
    }
    std::string BodyImageFile() { return ImageFile("body"); }

    // The same in the fresh load the last ExpectShowsTheFile made.
    std::string FreshBodyImageFile() { return m_reference->Ask(ImageFileScript()); }
};

// Every name the name rule lets an image have, one a row.
const char* const kImageNames[] = {
    "plain.png",
    "two words.png",
    "quote\"d.png",
    "it's.png",
    "paren(1).png",
    "url(x).png",
    "\xC3\xA9t\xC3\xA9 \xE2\x98\x80.png",
    "percent%20and#hash?.png",
    "50%.png",
    "q?.png",
    "%25#.png",
    // A closing parenthesis alone ends an unquoted url().
    "a).png",
    "two)closing).png",
    // What would end the declaration or the rule, or start a tag or an
    // at-rule, stays inside the url.
    "logo@2x.png",
    "banner@2x.png",
    "semi;colon.png",
    "brace{1}.png",
    "left<right.png",
    "right>left.png",
    "semi;{brace}.png",
    "a\"); } body { border-left-width: 9px; border-left-style: solid } x {.png",
    "b'); } body { margin-left: 40px } x {.png",
    "at@import.png",
    "tag<style>.png",
};

// One window per name, so that no test runs long when the machine is busy.
class ImageNameAddressTest : public LiveAddressTest,
                             public ::testing::WithParamInterface<const char*>
{
};
}

// An image name reaches the page in place with the address the file gives
// it, and cannot leave its url() or rule: when the image comes with the
// rules that take the page's stylesheet over, and when a later edit sends
// single rules.
TEST_P(ImageNameAddressTest, ReachesThePageAsTheFileNamesIt)
{
    const char* const name = GetParam();
    const wxString file = wxString::FromUTF8(name);
    ASSERT_TRUE(background::IsBackgroundFileName(file)) << name;
    MakeFrame();
    const std::string uploaded =
        fs::canonical(local("/common/backgrounds/uploaded")).string() + "/";
    wxImage picture(8, 8);
    picture.SetRGB(wxRect(0, 0, 8, 8), 250, 120, 10);
    ASSERT_TRUE(picture.SaveFile(local("/common/backgrounds/uploaded/") + file,
                                 wxBITMAP_TYPE_PNG))
        << name;
    // A page load first: the image then comes with the rules that take
    // the page's stylesheet over, and the colour after it as single
    // rules.
    GoToPage(kHeader);
    GoToPage(kCommon);
    UseBackground("/common/backgrounds/uploaded/" + file);
    const std::string image = BodyImage();
    EXPECT_NE(image, "none") << name;
    EXPECT_EQ(BodyImageFile(), uploaded + name) << image;
    ExpectShowsTheFile(std::string(name) + ": taken over");
    EXPECT_EQ(FreshBodyImageFile(), uploaded + name) << name << ": loaded afresh";
    Tool(ID_FONT_COLOR, wxColour(40, 90, 160));
    EXPECT_EQ(BodyImage(), image) << name;
    EXPECT_EQ(BodyImageFile(), uploaded + name) << image;
    ExpectShowsTheFile(std::string(name) + ": as a changed rule");
}

INSTANTIATE_TEST_SUITE_P(EveryNameForm, ImageNameAddressTest, ::testing::ValuesIn(kImageNames),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The row's number keeps names unique; its
                             // letters and digits make it readable.
                             std::string id = std::to_string(info.index) + "_";
                             for (const char* c = info.param; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     id += *c;
                             return id;
                         });

// A document saved before image names were escaped in their url holds the
// name there as it stands. It still opens, and the page shows that file.
TEST_F(LiveAddressTest, AnOlderDocumentNamingTheImageAsItStandsShowsThePicture)
{
    MakeFrame();
    const std::string name = "old#1?50%.png";
    const std::string uploaded =
        fs::canonical(local("/common/backgrounds/uploaded")).string() + "/";
    wxImage picture(8, 8);
    picture.SetRGB(wxRect(0, 0, 8, 8), 30, 200, 90);
    ASSERT_TRUE(picture.SaveFile(local("/common/backgrounds/uploaded/" + name), wxBITMAP_TYPE_PNG));
    UseBackground(wxString::FromUTF8(("/common/backgrounds/uploaded/" + name).c_str()));
    const std::string saved = env->home() + "/older.qvt";
    frame->SaveAction(wxString::FromUTF8(saved.c_str()), "older.qvt");

    // The style entry as the editor wrote it then.
    std::vector<ZipListing> entries;
    ASSERT_TRUE(ListZip(saved, &entries));
    const std::string start = "url(../../common/backgrounds/uploaded/old";
    const std::string older = "url(../../common/backgrounds/uploaded/" + name + ")";
    ZipEntries document;
    int replaced = 0;
    for (const ZipListing& entry : entries)
    {
        std::string content = entry.content;
        for (size_t at = content.find(start); entry.name == "css_content.xml" &&
                                               at != std::string::npos;
             at = content.find(start, at + older.size()), ++replaced)
            content.replace(at, content.find(')', at) + 1 - at, older);
        document.emplace_back(entry.name, content);
    }
    ASSERT_EQ(replaced, 1);
    ASSERT_TRUE(MakeZip(saved, document));

    frame->m_modified = false; // so New asks nothing
    int before = loads();
    Command(ID_TOOL_NEW_FILE);
    Settle(before);
    ASSERT_EQ(Stylesheet().find("uploaded/old"), std::string::npos);
    prompter->asked.clear();
    before = loads();
    frame->OpenFileAction(wxString::FromUTF8(saved.c_str()));
    Settle(before);
    EXPECT_TRUE(prompter->asked.empty()) << prompter->asked[0].text;
    EXPECT_NE(Stylesheet().find("url(../../common/backgrounds/uploaded/old%231%3F50%25.png)"),
              std::string::npos);
    EXPECT_EQ(BodyImageFile(), uploaded + name);
    ExpectShowsTheFile("an older document");
    EXPECT_EQ(FreshBodyImageFile(), uploaded + name);
}

// Documents the editor released before image names were escaped in their
// url saved, written by that release (see tools/older_documents): opened in
// the window, each asks nothing, takes every value that release read from
// it, lists its pictures in the galleries, shows each region's own file,
// and an export packs the pictures and names each in its stylesheet.
TEST_F(LiveAddressTest, DocumentsOfTheEarlierReleaseShowAndExportTheirOwnPictures)
{
    struct Picture
    {
        const char* kind;
        const char* name;
        const char* address; // as the url writes it now
    };
    struct Row
    {
        const char* document;
        Picture pictures[3]; // whole page, header, footer
    };
    const Row rows[] = {
        {"declaration_characters",
         {{"uploaded", "logo@2x.png", "logo%402x.png"},
          {"header", "banner@2x.png", "banner%402x.png"},
          {"footer", "semi;colon.png", "semi%3Bcolon.png"}}},
        {"braces_and_angles",
         {{"uploaded", "brace{1}.png", "brace%7B1%7D.png"},
          {"header", "left<right.png", "left%3Cright.png"},
          {"footer", "right>left.png", "right%3Eleft.png"}}},
        // Names that read as escapes written now name their own files.
        {"escapes_as_they_stand",
         {{"uploaded", "a%23.png", "a%2523.png"},
          {"header", "100%25.png", "100%2525.png"},
          {"footer", "q%3F.png", "q%253F.png"}}},
    };
    const char* const regions[] = {"body", "div.header-container .header",
                                   "div.footer-container .footer"};
    const char* const keys[] = {"common_background_image", "header_background_image",
                                "footer_background_image"};
    MakeFrame();
    wxRibbonGallery* const galleries[] = {
        Gallery(frame->m_commonImagePanel, ID_GALLERY_COMMON),
        Gallery(frame->m_headerImagePanel, ID_GALLERY_HEADER),
        Gallery(frame->m_footerImagePanel, ID_GALLERY_FOOTER)};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.document);
        const std::string fixture = std::string(CORVALE_TEST_DATA) + "/older_documents/" + row.document;
        const std::string path = env->home() + "/" + row.document + ".qvt";
        fs::copy_file(fixture + ".qvt", path);
        frame->m_modified = false;
        prompter->asked.clear();
        const int before = loads();
        frame->OpenFileAction(wxString::FromUTF8(path.c_str()));
        Settle(before);
        ASSERT_TRUE(prompter->asked.empty()) << prompter->asked[0].text;

        // Every value that release read from the document.
        const std::string values = ReadFile(fixture + ".values");
        size_t compared = 0;
        for (size_t start = 0, end; start < values.size(); start = end + 1, ++compared)
        {
            end = values.find('\n', start);
            const std::string line = values.substr(start, end - start);
            const std::string key = line.substr(0, line.find('='));
            EXPECT_EQ(frame->m_appHash[wxString::FromUTF8(key.c_str())].utf8_string(),
                      line.substr(key.size() + 1))
                << key;
        }
        EXPECT_GT(compared, 100u);

        const std::string target = env->home() + "/" + row.document + ".zip";
        frame->ExportAction(wxString::FromUTF8(target.c_str()), "shop_1");
        ASSERT_TRUE(prompter->asked.empty()) << prompter->asked[0].text;
        std::vector<ZipListing> package;
        ASSERT_TRUE(ListZip(target, &package));
        std::string css;
        std::map<std::string, std::string> packed;
        for (const ZipListing& entry : package)
        {
            if (entry.name == "skin/frontend/rwd/shop_1/css/theme.css")
                css = entry.content;
            packed[entry.name] = entry.content;
        }

        for (size_t i = 0; i < 3; ++i)
        {
            const Picture& picture = row.pictures[i];
            const std::string rel =
                std::string("/common/backgrounds/") + picture.kind + "/" + picture.name;
            const std::string file = fs::canonical(local(rel)).string();
            EXPECT_EQ(frame->m_appHash[keys[i]].utf8_string(), rel);
            // Listed, under its thumbnail's name.
            const wxString thumbnail = wxString::FromUTF8(
                local("/temp/common_backgrounds_" + std::string(picture.kind) + "_" + picture.name));
            bool listed = false;
            for (unsigned k = 1; k < galleries[i]->GetCount(); ++k)
                listed = listed || frame->GetImageUrl(galleries[i], galleries[i]->GetItem(k)) ==
                                       thumbnail;
            EXPECT_TRUE(listed) << picture.name;
            // Shown as its own file, in the stylesheet and on the page.
            EXPECT_NE(Stylesheet().find(std::string("url(../../common/backgrounds/") +
                                        picture.kind + "/" + picture.address + ")"),
                      std::string::npos)
                << picture.name;
            EXPECT_EQ(ImageFile(regions[i]), file) << picture.name;
            // Packed, and named by the package's stylesheet.
            const auto copy = packed.find(std::string("skin/frontend/rwd/shop_1/images/") +
                                          picture.name);
            ASSERT_NE(copy, packed.end()) << picture.name;
            EXPECT_EQ(copy->second, ReadFile(local(rel))) << picture.name;
            EXPECT_NE(css.find(std::string("url(../images/") + picture.address + ")"),
                      std::string::npos)
                << picture.name << "\n" << css;
        }
        ExpectShowsTheFile(row.document);
    }
}
