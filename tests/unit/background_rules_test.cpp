// Background styling without a window: the repeat and position tables,
// thumbnail names and how they map back, upload names, which background
// image values may be used, and the thumbnails themselves.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include <jpeglib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/quantize.h>
#include <wx/wfstream.h>

#include "app/identifiers.h"
#include "app/imagehandlers.h"
#include "styling/background/backgroundrules.h"
#include "document/boundedfile.h"
#include "tests/support/photocraft.h"
#include "tests/support/pngcraft.h"
#include "tests/support/tempdir.h"

using namespace background;
namespace fs = std::filesystem;

TEST(BackgroundCodes, CssTextOfEveryCodeAndTheFallbacks)
{
    const std::pair<int, const char*> repeat[] = {
        {ID_TILE_REPEAT_NO, "no-repeat"},
        {ID_TILE_REPEAT, "repeat"},
        {ID_TILE_REPEAT_X, "repeat-x"},
        {ID_TILE_REPEAT_Y, "repeat-y"},
        {6041, "no-repeat"},
        {6046, "no-repeat"},
        {0, "no-repeat"},
    };
    for (const auto& [code, css] : repeat)
        EXPECT_EQ(RepeatCss(code), css) << code;

    const std::pair<int, const char*> position[] = {
        {ID_BACKGROUND_LEFT_TOP, "left top"},
        {ID_BACKGROUND_LEFT_CENTER, "left center"},
        {ID_BACKGROUND_LEFT_BOTTOM, "left bottom"},
        {ID_BACKGROUND_RIGHT_TOP, "right top"},
        {ID_BACKGROUND_RIGHT_CENTER, "right center"},
        {ID_BACKGROUND_RIGHT_BOTTOM, "right bottom"},
        {ID_BACKGROUND_CENTER_TOP, "center top"},
        {ID_BACKGROUND_CENTER_CENTER, "center center"},
        {ID_BACKGROUND_CENTER_BOTTOM, "center bottom"},
        {6045, "left top"},
        {6055, "left top"},
    };
    for (const auto& [code, css] : position)
        EXPECT_EQ(PositionCss(code), css) << code;
}

TEST(BackgroundCodes, MenuLabelsInOrder)
{
    std::vector<wxString> labels;
    for (const CssCode& entry : RepeatCodes())
        labels.push_back(entry.label);
    for (const CssCode& entry : PositionCodes())
        labels.push_back(entry.label);
    const std::vector<wxString> expected = {
        "No Repeat",   "Repeat",        "Repeat-x",     "Repeat-y",     "Left Top",
        "Left Center", "Left Bottom",   "Right Top",    "Right Center", "Right Bottom",
        "Center Top",  "Center Center", "Center Bottom"};
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(RepeatCodes().front().code, ID_TILE_REPEAT_NO);
    EXPECT_EQ(PositionCodes().back().code, ID_BACKGROUND_CENTER_BOTTOM);
}

TEST(BackgroundCodes, RestoreTakesOnlyExactTexts)
{
    for (const CssCode& entry : RepeatCodes())
        EXPECT_EQ(RepeatCodeForCss(entry.css), entry.code);
    for (const CssCode& entry : PositionCodes())
        EXPECT_EQ(PositionCodeForCss(entry.css), entry.code);
    // Labels, other case, blanks, the other table's texts: no code.
    for (const char* text : {"", "Repeat-x", "REPEAT", " repeat", "repeat ", "left top"})
        EXPECT_EQ(RepeatCodeForCss(text), 0) << text;
    for (const char* text : {"", "Center Bottom", "left  top", "lefttop", "repeat"})
        EXPECT_EQ(PositionCodeForCss(text), 0) << text;
}

TEST(ThumbnailNames, NamingAndTheGifRule)
{
    struct Case
    {
        const char* kind;
        const char* file;
        const char* name;
    };
    const Case cases[] = {
        {"header", "sky.jpg", "common_backgrounds_header_sky.jpg"},
        {"patterns", "dots.png", "common_backgrounds_patterns_dots.png"},
        {"footer", "wave.gif", "common_backgrounds_footer_wave.jpg"},
        // Upper-case GIF: a JPEG thumbnail that keeps its name.
        {"footer", "wave.GIF", "common_backgrounds_footer_wave.GIF"},
        {"uploaded", "a.gif.gif", "common_backgrounds_uploaded_a.jpg.gif"},
        {"menu", "noext", "common_backgrounds_menu_noext"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThumbnailFileName(c.kind, c.file), c.name) << c.file;
}

TEST(ThumbnailNames, GifRuleNeverTouchesAFolder)
{
    EXPECT_EQ(WrittenThumbnailPath("/home/u/my.gif/Resources/temp/common_backgrounds_header_x.gif",
                                   "gif"),
              "/home/u/my.gif/Resources/temp/common_backgrounds_header_x.jpg");
    EXPECT_EQ(WrittenThumbnailPath("/home/u/my.gif/Resources/temp/common_backgrounds_header_x.png",
                                   "png"),
              "/home/u/my.gif/Resources/temp/common_backgrounds_header_x.png");
    EXPECT_EQ(WrittenThumbnailPath("/a.gif/temp/common_backgrounds_header_x.GIF", "GIF"),
              "/a.gif/temp/common_backgrounds_header_x.GIF");
}

// No kind holds "_": a thumbnail's name gives back its kind and the whole
// file name after it, however many "_" that holds (the common camera names
// IMG_1234.jpg and DSC_0001.JPG).
TEST(ThumbnailNames, ParsedBackByTheirPrefix)
{
    struct Case
    {
        const char* path;
        const char* kind;
        const char* file;
    };
    const Case cases[] = {
        {"/l/temp/common_backgrounds_header_sky.jpg", "header", "sky.jpg"},
        {"common_backgrounds_patterns_dots.png", "patterns", "dots.png"},
        // Folders with "_" before the last "/" do not count.
        {"/my_dir/te_mp/common_backgrounds_footer_w.png", "footer", "w.png"},
        {"/l/temp/common_backgrounds_uploaded_IMG_1234.jpg", "uploaded", "IMG_1234.jpg"},
        {"/l/temp/common_backgrounds_header_my__sky_.jpg", "header", "my__sky_.jpg"},
        {"/l/temp/common_backgrounds_footer_common_backgrounds_header_x.png", "footer",
         "common_backgrounds_header_x.png"},
        {"/l/temp/common_backgrounds_header_", "header", ""},
        // Names of another form give nothing back.
        {"single.png", "", ""},
        {"/l/temp/common_backgrounds_header", "", ""},
        {"/l/temp/x_common_backgrounds_header_a.png", "", ""},
        {"common__backgrounds_x.png", "", ""},
        {"/l/common/backgrounds/shared/no-image-theme-builder.jpg", "", ""},
    };
    for (const Case& c : cases)
    {
        wxString kind, file;
        ParseThumbnailName(c.path, &kind, &file);
        EXPECT_EQ(kind, c.kind) << c.path;
        EXPECT_EQ(file, c.file) << c.path;
    }
}

TEST(ThumbnailNames, ImageOfAThumbnailWithFallbacks)
{
    struct Case
    {
        std::set<wxString> present;
        const char* file;
        const char* result;
    };
    const Case cases[] = {
        {{"x.jpg", "x.gif"}, "x.jpg", "x.jpg"},
        {{"x.gif"}, "x.jpg", "x.gif"},
        {{"x.png", "x.gif"}, "x.jpg", "x.png"},
        {{"x.png"}, "x.jpg", "x.png"},
        {{}, "x.jpg", "x.jpg"},
        // Lower case only.
        {{"x.GIF"}, "x.JPG", "x.JPG"},
        // Only the first "jpg" changes.
        {{"jpg.gif"}, "jpg.jpg", "jpg.jpg"},
        {{"gif.jpg"}, "jpg.jpg", "gif.jpg"},
        {{"png.jpg"}, "jpg.jpg", "png.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            ResolveImageFileName(c.file, [&](const wxString& n) { return c.present.count(n) > 0; }),
            c.result)
            << c.file;
}

TEST(UploadNames, StampAndName)
{
    const wxDateTime may7(7, wxDateTime::May, 2024, 9, 3, 4);
    EXPECT_EQ(UploadStamp(may7, 42), "20244793442");
    const wxDateTime dec31(31, wxDateTime::Dec, 2023, 23, 59, 58);
    EXPECT_EQ(UploadStamp(dec31, 0), "202311312359580");
    EXPECT_EQ(UploadName("20244793442", "PNG"), "20244793442.PNG");
    EXPECT_EQ(UploadName("1", ""), "1.");
    EXPECT_EQ(ExtensionOf("/a.b/c"), "");
    EXPECT_EQ(ExtensionOf("/a/c.JPG"), "JPG");
}

class UploadSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Uploads().now = [] { return wxDateTime(7, wxDateTime::May, 2024, 9, 3, 4); };
        Uploads().random = [this]
        {
            const int n = draws.empty() ? 42 : draws.front();
            if (!draws.empty())
                draws.erase(draws.begin());
            return n;
        };
    }
    void TearDown() override { ResetUploadSource(); }
    std::vector<int> draws;
};

TEST_F(UploadSourceTest, TakenNameDrawsAgainInTheSameForm)
{
    draws = {42, 42, 7};
    std::set<wxString> taken;
    const wxString first =
        FreeUploadName("png", [&](const wxString& n) { return taken.count(n) > 0; });
    EXPECT_EQ(first, "20244793442.png");
    taken.insert(first);
    const wxString second =
        FreeUploadName("png", [&](const wxString& n) { return taken.count(n) > 0; });
    EXPECT_EQ(second, "2024479347.png");
}

TEST_F(UploadSourceTest, GivesUpWhenEveryDrawIsTaken)
{
    // Always 42 and always taken: no endless loop and no name.
    EXPECT_EQ(FreeUploadName("jpg", [](const wxString&) { return true; }), "");
}

TEST(UploadNames, DefaultSourceIsSeededAndInRange)
{
    ResetUploadSource();
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
    {
        const int n = Uploads().random();
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 1000);
        seen.insert(n);
    }
    EXPECT_GT(seen.size(), 100u);
}

TEST(BackgroundValues, OnlyNoneOrAPlainFileOfAKnownKind)
{
    const std::pair<const char*, bool> cases[] = {
        {"none", true},
        {"/common/backgrounds/header/sky.jpg", true},
        {"/common/backgrounds/uploaded/20244793442.PNG", true},
        {"/common/backgrounds/patterns/a-b.c.gif", true},
        {"", false},
        {"None", false},
        {"/common/backgrounds/other/sky.jpg", false},
        {"/common/backgrounds/shared/no-image-theme-builder.jpg", false},
        {"/common/backgrounds/header/../../../etc/passwd", false},
        {"/common/backgrounds/header/..", false},
        {"/common/backgrounds/header/.hidden.png", false},
        {"/common/backgrounds/header/", false},
        {"/common/backgrounds/header", false},
        {"/common/backgrounds/header/a/b.png", false},
        // Any plain name: blanks, Unicode, quotes, parentheses and what
        // would end a declaration or rule (the stylesheet quotes and
        // escapes what needs it), "_" too; never a control character.
        {"/common/backgrounds/header/My Banner.png", true},
        {"/common/backgrounds/footer/\xc3\xa9t\xc3\xa9.png", true},
        {"/common/backgrounds/header/x.png) : color(red", true},
        {"/common/backgrounds/header/x.png) ; color:red", true},
        {"/common/backgrounds/header/x{.png", true},
        {"/common/backgrounds/header/x}.png", true},
        {"/common/backgrounds/header/x<style>.png", true},
        {"/common/backgrounds/header/@import.png", true},
        {"/common/backgrounds/uploaded/logo@2x.png", true},
        {"/common/backgrounds/header/x.png\"", true},
        {"/common/backgrounds/header/my_sky.png", true},
        {"/common/backgrounds/header/sky.png\n", false},
        {"/common/backgrounds/header/sky\x01.png", false},
        {"/common/backgrounds/header/a\\b.png", false},
        {"common/backgrounds/header/sky.png", false},
        {"url(/common/backgrounds/header/sky.png)", false},
    };
    for (const auto& [value, ok] : cases)
        EXPECT_EQ(IsBackgroundValueForm(wxString::FromUTF8(value)), ok) << value;
}

TEST(BackgroundValues, StylesheetKeepsEachNameOneToken)
{
    struct Case
    {
        const char* value;
        const char* css;
    };
    const Case cases[] = {
        // Ordinary names keep the bytes they always had.
        {"/common/backgrounds/header/sky.jpg", "url(../../common/backgrounds/header/sky.jpg)"},
        {"/common/backgrounds/footer/\xc3\xa9t\xc3\xa9.png",
         "url(../../common/backgrounds/footer/\xc3\xa9t\xc3\xa9.png)"},
        {"/common/backgrounds/header/My Banner.png",
         "url(\"../../common/backgrounds/header/My Banner.png\")"},
        {"/common/backgrounds/header/x.png) ; color:red",
         "url(\"../../common/backgrounds/header/x.png) %3B color:red\")"},
        {"/common/backgrounds/header/say \"hi\".png",
         "url(\"../../common/backgrounds/header/say \\\"hi\\\".png\")"},
        {"/common/backgrounds/header/it's.png", "url(\"../../common/backgrounds/header/it's.png\")"},
    };
    for (const Case& c : cases)
    {
        const wxString value = wxString::FromUTF8(c.value);
        EXPECT_EQ(CssImageUrl(value).utf8_string(), c.css) << c.value;
        wxString back;
        ASSERT_TRUE(ImageValueFromCss(CssImageUrl(value), &back)) << c.css;
        EXPECT_EQ(back, value) << c.css;
    }
    wxString ignored;
    for (const char* css : {"none", "url(../../common/a b.png)", "url(\"../../common/a\".png\")",
                            "url(/etc/passwd)", "url(\"../../common/x\\\")"})
        EXPECT_FALSE(ImageValueFromCss(css, &ignored)) << css;
}

// The page reads "%", "#" and "?" in a url as an escape, a fragment and a
// query: a name holding them is written so that the page asks for the file
// it names, in either form of the url, and read back exactly.
TEST(BackgroundValues, UrlsNameTheFileWhateverItsNameHolds)
{
    struct Case
    {
        const char* value;
        const char* css;
    };
    const Case cases[] = {
        {"/common/backgrounds/uploaded/50%.png", "url(../../common/backgrounds/uploaded/50%25.png)"},
        {"/common/backgrounds/uploaded/a#b.png", "url(../../common/backgrounds/uploaded/a%23b.png)"},
        {"/common/backgrounds/uploaded/q?.png", "url(../../common/backgrounds/uploaded/q%3F.png)"},
        {"/common/backgrounds/uploaded/percent%20and#hash?.png",
         "url(../../common/backgrounds/uploaded/percent%2520and%23hash%3F.png)"},
        {"/common/backgrounds/uploaded/%25%3F.png",
         "url(../../common/backgrounds/uploaded/%2525%253F.png)"},
        {"/common/backgrounds/header/my #1 (best).png",
         "url(\"../../common/backgrounds/header/my %231 (best).png\")"},
        {"/common/backgrounds/header/say \"why?\".png",
         "url(\"../../common/backgrounds/header/say \\\"why%3F\\\".png\")"},
        {"/common/backgrounds/footer/p(100%).png",
         "url(\"../../common/backgrounds/footer/p(100%25).png\")"},
        {"/common/backgrounds/footer/it's#2.png",
         "url(\"../../common/backgrounds/footer/it's%232.png\")"},
        {"/common/backgrounds/patterns/\xc3\xa9t\xc3\xa9?.png",
         "url(../../common/backgrounds/patterns/\xc3\xa9t\xc3\xa9%3F.png)"},
        // What would end the declaration or rule, or start a tag or an
        // at-rule, never stands in the CSS text.
        {"/common/backgrounds/uploaded/logo@2x.png",
         "url(../../common/backgrounds/uploaded/logo%402x.png)"},
        {"/common/backgrounds/uploaded/semi;colon.png",
         "url(../../common/backgrounds/uploaded/semi%3Bcolon.png)"},
        {"/common/backgrounds/uploaded/brace{1}.png",
         "url(../../common/backgrounds/uploaded/brace%7B1%7D.png)"},
        {"/common/backgrounds/header/<style>.png",
         "url(../../common/backgrounds/header/%3Cstyle%3E.png)"},
        {"/common/backgrounds/header/a%3B@%40.png",
         "url(../../common/backgrounds/header/a%253B%40%2540.png)"},
        {"/common/backgrounds/footer/x\"); } body { color: red } x {.png",
         "url(\"../../common/backgrounds/footer/x\\\")%3B %7D body %7B color: red %7D x %7B.png\")"},
    };
    for (const Case& c : cases)
    {
        const wxString value = wxString::FromUTF8(c.value);
        const wxString css = wxString::FromUTF8(c.css);
        EXPECT_EQ(CssImageUrl(value).utf8_string(), c.css) << c.value;
        wxString back, address, old;
        ASSERT_TRUE(ImageValueFromCss(css, &back)) << c.css;
        EXPECT_EQ(back, value) << c.css;
        ASSERT_TRUE(AddressFromCssUrl(css, &address)) << c.css;
        EXPECT_EQ(address, "../.." + value) << c.css;
        EXPECT_FALSE(OldImageValueFromCss(css, &old)) << c.css;
    }
    // Only the escapes the writer makes, in its upper case, are read back;
    // a raw character it escapes, or any other "%", is no url it writes.
    wxString ignored;
    for (const char* css : {"url(../../common/backgrounds/uploaded/a#b.png)",
                            "url(../../common/backgrounds/uploaded/q?.png)",
                            "url(../../common/backgrounds/uploaded/50%.png)",
                            "url(../../common/backgrounds/uploaded/q%3f.png)",
                            "url(../../common/backgrounds/uploaded/a%2.png)",
                            "url(../../common/backgrounds/uploaded/a%41.png)",
                            "url(../../common/backgrounds/uploaded/a%)",
                            "url(\"../../common/backgrounds/uploaded/my #1.png\")",
                            "url(../../common/backgrounds/uploaded/a;b.png)",
                            "url(../../common/backgrounds/uploaded/a@b.png)",
                            "url(../../common/backgrounds/uploaded/a{b}.png)",
                            "url(\"../../common/backgrounds/uploaded/a <b>.png\")",
                            "url(../../common/backgrounds/uploaded/a%3b.png)",
                            "url(../../common/backgrounds/uploaded/a%7b.png)"})
    {
        EXPECT_FALSE(ImageValueFromCss(wxString::FromUTF8(css), &ignored)) << css;
        EXPECT_FALSE(AddressFromCssUrl(wxString::FromUTF8(css), &ignored)) << css;
    }
}

// Documents written before names were escaped hold them as they stand: such
// a url is read as naming that file; anything else is not of that form.
// Where the document keeps the image's setting (bound), it tells which file
// a url that today's writer could also have written meant.
TEST(BackgroundValues, UrlsOfNamesAsTheyStandAreReadAsTheFileTheyNamed)
{
    struct Case
    {
        const char* css;
        const char* value; // nullptr: not a url of that form
        const char* bound = "";
    };
    const Case cases[] = {
        {"url(../../common/backgrounds/uploaded/a#b.png)", "/common/backgrounds/uploaded/a#b.png"},
        {"url(../../common/backgrounds/uploaded/q?.png)", "/common/backgrounds/uploaded/q?.png"},
        {"url(../../common/backgrounds/uploaded/50%.png)", "/common/backgrounds/uploaded/50%.png"},
        {"url(../../common/backgrounds/header/q%3f.png)", "/common/backgrounds/header/q%3f.png"},
        // One raw character: the whole name was written as it stands.
        {"url(../../common/backgrounds/uploaded/a#b%23c.png)",
         "/common/backgrounds/uploaded/a#b%23c.png"},
        {"url(\"../../common/backgrounds/footer/my #1 \\\"x\\\".png\")",
         "/common/backgrounds/footer/my #1 \"x\".png"},
        {"url(../../common/backgrounds/uploaded/a;#.png)", "/common/backgrounds/uploaded/a;#.png"},
        {"url(../../common/backgrounds/uploaded/logo@2x.png)",
         "/common/backgrounds/uploaded/logo@2x.png"},
        {"url(../../common/backgrounds/uploaded/semi;colon.png)",
         "/common/backgrounds/uploaded/semi;colon.png"},
        {"url(../../common/backgrounds/header/brace{1}.png)",
         "/common/backgrounds/header/brace{1}.png"},
        {"url(../../common/backgrounds/footer/<b>%41.png)", "/common/backgrounds/footer/<b>%41.png"},
        {"url(\"../../common/backgrounds/footer/a {b} @2x.png\")",
         "/common/backgrounds/footer/a {b} @2x.png"},
        // A name that reads as one of today's escapes: the setting kept for
        // it names the file as it stands, so the url did too.
        {"url(../../common/backgrounds/uploaded/a%23.png)", "/common/backgrounds/uploaded/a%23.png",
         "/common/backgrounds/uploaded/a%23.png"},
        {"url(../../common/backgrounds/header/100%25.png)", "/common/backgrounds/header/100%25.png",
         "/common/backgrounds/header/100%25.png"},
        {"url(\"../../common/backgrounds/footer/q%3F (1).png\")",
         "/common/backgrounds/footer/q%3F (1).png", "/common/backgrounds/footer/q%3F (1).png"},
        // Without that setting, or when it names the file today's reading
        // gives, or another one, the url is one of today's.
        {"url(../../common/backgrounds/uploaded/a%23.png)", nullptr},
        {"url(../../common/backgrounds/uploaded/a%23.png)", nullptr,
         "/common/backgrounds/uploaded/a#.png"},
        {"url(../../common/backgrounds/uploaded/a%23.png)", nullptr,
         "/common/backgrounds/uploaded/b%23.png"},
        {"url(../../common/backgrounds/uploaded/plain.png)", nullptr,
         "/common/backgrounds/uploaded/plain.png"},
        {"url(../../common/backgrounds/uploaded/a%2523.png)", nullptr,
         "/common/backgrounds/uploaded/a%23.png"},
        // Urls of the form written now, and anything that is no image.
        {"url(../../common/backgrounds/uploaded/plain.png)", nullptr},
        {"url(../../common/backgrounds/uploaded/a%23b.png)", nullptr},
        {"url(../../common/backgrounds/uploaded/logo%402x.png)", nullptr},
        {"url(../../common/backgrounds/elsewhere/a#b.png)", nullptr},
        {"url(../../common/backgrounds/elsewhere/a%23.png)", nullptr,
         "/common/backgrounds/elsewhere/a%23.png"},
        {"url(../../common/backgrounds/uploaded/../../x#.png)", nullptr},
        {"url(../../etc/a#b.png)", nullptr},
        {"url(http://evil.example/a#b.png)", nullptr},
        {"url(../../common/backgrounds/uploaded/a#b.png) x", nullptr},
        {"url(../../common/backgrounds/uploaded/a b#.png)", nullptr},
        {"url(\"../../common/backgrounds/uploaded/a#b.png\")", nullptr},
        {"url(../../common/backgrounds/uploaded/#)", "/common/backgrounds/uploaded/#"},
        {"url(../..none#)", nullptr},
    };
    for (const Case& c : cases)
    {
        wxString value;
        const bool old = OldImageValueFromCss(wxString::FromUTF8(c.css), &value,
                                              wxString::FromUTF8(c.bound));
        EXPECT_EQ(old, c.value != nullptr) << c.css << " bound " << c.bound;
        if (old && c.value)
            EXPECT_EQ(value.utf8_string(), c.value) << c.css;
    }
}

// Every name a picture may have is listed and picked: "_" included, and
// what would end a declaration (escaped in the url).
TEST(BackgroundValues, ThumbnailsStandForTheImagesAPickAccepts)
{
    for (const char* name : {"", ".hidden.png", "a/b.png", "a\\b.png", "a\x01.png"})
        EXPECT_FALSE(IsBackgroundFileName(name)) << name;
    wxString value;
    EXPECT_TRUE(ThumbnailImageValue("/L/temp/common_backgrounds_header_My Banner.png", &value));
    EXPECT_EQ(value, "/common/backgrounds/header/My Banner.png");
    EXPECT_TRUE(ThumbnailImageValue(wxString::FromUTF8("/L/temp/common_backgrounds_footer_\xc3\xa9t\xc3\xa9.png"), &value));
    for (const char* name : {"logo@2x.png", "semi;colon.png", "brace{1}.png", "a<b.png", "b>a.png",
                             "IMG_1234.jpg", "DSC_0001.JPG", "my_logo.png", "_.png"})
    {
        EXPECT_TRUE(ThumbnailImageValue(wxString("/L/temp/common_backgrounds_uploaded_") + name,
                                        &value))
            << name;
        EXPECT_EQ(value, wxString("/common/backgrounds/uploaded/") + name);
    }
    for (const char* thumbnail :
         {"/L/temp/common_backgrounds_other_a.png", "/L/temp/common_backgrounds_header_.hidden.png",
          "/L/temp/common_backgrounds_header_", "/L/temp/uploaded_a.png"})
        EXPECT_FALSE(ThumbnailImageValue(thumbnail, &value)) << thumbnail;
}

// A pick takes only a picture that is there as a regular file, a link to
// one included; the reason names the file, and nothing waits on a pipe.
TEST(BackgroundValues, APickTakesOnlyAPictureThatIsThere)
{
    TempDir dir;
    const std::string folder = dir.path() + "/";
    WriteFile(folder + "sky.jpg", "x");
    WriteFile(folder + "folder.png/.keep", "");
    ASSERT_EQ(symlink((folder + "sky.jpg").c_str(), (folder + "to-sky.jpg").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", (folder + "zero.png").c_str()), 0);
    ASSERT_EQ(symlink((folder + "nowhere.png").c_str(), (folder + "dangling.png").c_str()), 0);
    ASSERT_EQ(mkfifo((folder + "pipe.png").c_str(), 0600), 0);
    const std::pair<const char*, const char*> cases[] = {
        {"sky.jpg", nullptr},
        {"to-sky.jpg", nullptr},
        {"gone.jpg", "the picture gone.jpg is no longer in its folder."},
        {"dangling.png", "the picture dangling.png is no longer in its folder."},
        {"folder.png", "a folder, a pipe or a device stands where the picture folder.png was."},
        {"pipe.png", "a folder, a pipe or a device stands where the picture pipe.png was."},
        {"zero.png", "a folder, a pipe or a device stands where the picture zero.png was."},
    };
    for (const auto& [name, reason] : cases)
    {
        wxString why;
        EXPECT_EQ(PictureCanBePicked(wxString::FromUTF8((folder + name).c_str()), &why), !reason)
            << name;
        EXPECT_EQ(why, reason ? reason : "") << name;
    }
}

namespace
{
// A picture whose top half is red and bottom half blue.
wxImage TwoBands(int width, int height)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, y < height / 2 ? 255 : 0, 0, y < height / 2 ? 0 : 255);
    return image;
}

void AddHandlers()
{
    EnsureImageHandlers();
}

wxString Path(const std::string& path) { return wxString::FromUTF8(path.c_str()); }

// What the gallery shows of a thumbnail file: the picture it holds, read
// as the gallery reads it (exactly the thumbnail's size). False when the
// gallery would not list it.
bool Listed(const wxSize& size, const std::string& thumbnail, wxImage* shown)
{
    return ReadOutsideImageOfSize(Path(thumbnail), size, shown);
}

// A thumbnail of the two bands shows red above and blue below (the
// picture squeezed to a square, its top rows kept).
void ExpectBands(const wxImage& thumb)
{
    EXPECT_GT(thumb.GetRed(10, 10), 180);
    EXPECT_LT(thumb.GetBlue(10, 10), 80);
    EXPECT_GT(thumb.GetBlue(10, 38), 180);
    EXPECT_LT(thumb.GetRed(10, 38), 80);
}

// The two bands as a GIF, written by the toolkit's encoder (whose decoder
// the program never registers).
std::string BandsGif(int width, int height)
{
    wxImage gif;
    EXPECT_TRUE(wxQuantize::Quantize(TwoBands(width, height), gif, 16)); // GIF needs a palette
    wxMemoryOutputStream out;
    EXPECT_TRUE(wxGIFHandler().SaveFile(&gif, out, false));
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

void PutLittle16(std::string* bytes, size_t at, int value)
{
    (*bytes)[at] = char(value & 0xFF);
    (*bytes)[at + 1] = char(value >> 8);
}

// The GIF with its logical screen declaring screen and, when frame is
// given, its first picture's descriptor declaring frame (its data left as
// it was).
std::string WithGifSizes(std::string gif, const wxSize& screen,
                         const wxSize& frame = wxDefaultSize)
{
    PutLittle16(&gif, 6, screen.x);
    PutLittle16(&gif, 8, screen.y);
    if (frame == wxDefaultSize)
        return gif;
    // The first descriptor follows the screen, its colour table and the
    // extensions (each a label and sub-blocks up to an empty one).
    size_t at = 13;
    if (gif[10] & 0x80)
        at += size_t(3) << ((gif[10] & 7) + 1);
    while (at < gif.size() && gif[at] == 0x21)
    {
        at += 2;
        while (at < gif.size() && gif[at] != 0)
            at += 1 + static_cast<unsigned char>(gif[at]);
        ++at;
    }
    EXPECT_EQ(gif.at(at), ',') << "no picture descriptor where one was expected";
    PutLittle16(&gif, at + 5, frame.x);
    PutLittle16(&gif, at + 7, frame.y);
    return gif;
}

// The JPEG with its frame header declaring width x height (its data left
// as it was).
std::string WithJpegSize(std::string jpeg, int width, int height)
{
    size_t at = 2;
    while (at + 4 < jpeg.size())
    {
        const unsigned char marker = static_cast<unsigned char>(jpeg[at + 1]);
        const size_t length = (static_cast<unsigned char>(jpeg[at + 2]) << 8) |
                              static_cast<unsigned char>(jpeg[at + 3]);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC)
        {
            jpeg[at + 5] = char(height >> 8);
            jpeg[at + 6] = char(height & 0xFF);
            jpeg[at + 7] = char(width >> 8);
            jpeg[at + 8] = char(width & 0xFF);
            return jpeg;
        }
        at += 2 + length;
    }
    ADD_FAILURE() << "no frame header in the JPEG";
    return jpeg;
}

// The two bands as a CMYK JPEG, as print work gives them: written by
// libjpeg, with the Adobe marker it puts on CMYK and the inverted samples
// that marker means (255 is no ink).
std::string CmykBands(int width, int height)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(width) * 4);
    while (info.next_scanline < info.image_height)
    {
        // Red: magenta and yellow; blue: cyan and magenta; no black.
        const bool top = info.next_scanline < JDIMENSION(height / 2);
        for (int x = 0; x < width; ++x)
        {
            unsigned char* p = &row[size_t(x) * 4];
            p[0] = top ? 255 : 0;
            p[1] = 0;
            p[2] = top ? 0 : 255;
            p[3] = 255;
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}
}

TEST(Thumbnails, FormatSizeAndTheKeptRows)
{
    AddHandlers();
    TempDir dir;
    const wxString src = dir.path() + "/src";
    const wxString temp = dir.path() + "/temp";
    WriteFile(std::string(temp.utf8_str()) + "/.keep", "");
    WriteFile(std::string(src.utf8_str()) + "/.keep", "");
    ASSERT_TRUE(TwoBands(200, 50).SaveFile(src + "/wide.png", wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(TwoBands(20, 20).SaveFile(src + "/small.JPG", wxBITMAP_TYPE_JPEG));
    wxImage gif;
    ASSERT_TRUE(wxQuantize::Quantize(TwoBands(80, 80), gif, 16)); // GIF needs a palette
    {
        // Written by the toolkit's encoder, which the program never registers.
        wxFileOutputStream out(src + "/anim.gif");
        ASSERT_TRUE(wxGIFHandler().SaveFile(&gif, out, false));
    }
    // A PNG under a JPEG name is loaded by its content.
    ASSERT_TRUE(TwoBands(64, 64).SaveFile(src + "/mislabelled.jpg", wxBITMAP_TYPE_PNG));

    struct Case
    {
        const char* file;
        const char* thumb;
        wxBitmapType type;
    };
    const Case cases[] = {
        {"wide.png", "common_backgrounds_header_wide.png", wxBITMAP_TYPE_PNG},
        {"small.JPG", "common_backgrounds_header_small.JPG", wxBITMAP_TYPE_JPEG},
        {"anim.gif", "common_backgrounds_header_anim.jpg", wxBITMAP_TYPE_JPEG},
        {"mislabelled.jpg", "common_backgrounds_header_mislabelled.jpg", wxBITMAP_TYPE_JPEG},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(MakeThumbnail(wxSize(64, 40), src + "/" + c.file,
                                  temp + "/common_backgrounds_header_" + c.file))
            << c.file;
        const wxString path = temp + "/" + c.thumb;
        ASSERT_TRUE(FileExists(std::string(path.utf8_str()))) << c.thumb;
        wxImage thumb;
        ASSERT_TRUE(thumb.LoadFile(path, c.type)) << c.thumb << " is not of the expected type";
        EXPECT_EQ(thumb.GetSize(), wxSize(64, 40)) << c.file;
        // Squeezed to 64x64 and cut: rows up to 31 are red; a plain squeeze
        // to 64x40 would make row 25 blue.
        EXPECT_GT(thumb.GetRed(10, 25), 180) << c.file;
        EXPECT_LT(thumb.GetBlue(10, 25), 80) << c.file;
        EXPECT_GT(thumb.GetBlue(10, 38), 180) << c.file;
    }
    EXPECT_FALSE(FileExists(std::string(temp.utf8_str()) + "/common_backgrounds_header_anim.gif"));
}

TEST(Thumbnails, NoThumbnailWithoutAFormatOrAnImage)
{
    AddHandlers();
    TempDir dir;
    WriteFile(dir.path() + "/temp/.keep", "");
    WriteFile(dir.path() + "/broken.png", "not a picture");
    WriteFile(dir.path() + "/pic.bmp", "BM");
    WriteFile(dir.path() + "/noext", "x");
    const std::pair<const char*, const char*> cases[] = {
        {"/broken.png", "/temp/t_broken.png"},
        {"/pic.bmp", "/temp/t_pic.bmp"},
        {"/noext", "/temp/t_noext"},
        {"/missing.jpg", "/temp/t_missing.jpg"},
    };
    wxLogNull quiet;
    for (const auto& [source, thumb] : cases)
    {
        EXPECT_FALSE(MakeThumbnail(wxSize(64, 40), dir.path() + source, dir.path() + thumb))
            << source;
        EXPECT_FALSE(FileExists(dir.path() + thumb)) << source;
    }
}

// A road's decoding budget spent: a picture that passes every check is not
// decoded, and the placeholder stands for its thumbnail in the image's
// thumbnail format (the GIF rule too). A placeholder is never current, so
// the picture's own thumbnail replaces it once a road has room; a picture
// that then does not decode loses its placeholder. A picture whose header
// is damaged gets no placeholder, budget or not.
TEST(Thumbnails, PastTheBudgetAPlaceholderStandsUntilThePictureFits)
{
    AddHandlers();
    TempDir dir;
    const wxString src = dir.path() + "/src", temp = dir.path() + "/temp";
    WriteFile(dir.path() + "/temp/.keep", "");
    WriteFile(dir.path() + "/src/broken.png", "\x89PNG\r\n\x1a\n not a picture");
    ASSERT_TRUE(TwoBands(100, 80).SaveFile(src + "/a.png", wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(TwoBands(100, 80).SaveFile(src + "/IMG_1.jpg", wxBITMAP_TYPE_JPEG));
    wxImage gif;
    ASSERT_TRUE(wxQuantize::Quantize(TwoBands(100, 80), gif, 16));
    {
        wxFileOutputStream out(src + "/c.gif");
        ASSERT_TRUE(wxGIFHandler().SaveFile(&gif, out, false));
    }
    struct Case
    {
        const char* file;
        const char* thumb; // as written
        ImageFormat format;
    };
    const Case cases[] = {
        {"a.png", "t_a.png", ImageFormat::Png},
        {"IMG_1.jpg", "t_IMG_1.jpg", ImageFormat::Jpeg},
        {"c.gif", "t_c.jpg", ImageFormat::Jpeg},
    };
    const wxSize size(64, 40);
    auto make = [&](const char* file) {
        return MakeThumbnail(size, src + "/" + file, temp + "/t_" + file);
    };
    {
        DecodeBudget spent(100 * 80 - 1);
        const DecodeCount before = DecodedSoFar();
        for (const Case& c : cases)
        {
            EXPECT_TRUE(make(c.file)) << c.file;
            const wxString thumb = temp + "/" + c.thumb;
            EXPECT_TRUE(IsPlaceholderThumbnail(size, thumb)) << c.file;
            EXPECT_FALSE(ThumbnailIsCurrent(size, src + "/" + c.file, temp + "/t_" + c.file))
                << c.file;
            const std::string bytes = ReadFile(std::string(thumb.utf8_str()));
            ImageFormat format;
            long width = 0, height = 0;
            ASSERT_TRUE(ReadImageHeader(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        bytes.size(), &format, &width, &height))
                << c.file;
            EXPECT_EQ(format, c.format) << c.file;
            EXPECT_EQ(wxSize(width, height), size) << c.file;
        }
        EXPECT_EQ(DecodedSoFar().pixels, before.pixels) << "a picture past the budget was decoded";
        wxLogNull quiet;
        EXPECT_FALSE(make("broken.png"));
        EXPECT_FALSE(FileExists(dir.path() + "/temp/t_broken.png"));
    }
    // A road with room: each picture's own thumbnail, which stands.
    {
        DecodeBudget room;
        for (const Case& c : cases)
        {
            EXPECT_TRUE(make(c.file)) << c.file;
            EXPECT_FALSE(IsPlaceholderThumbnail(size, temp + "/" + c.thumb)) << c.file;
            EXPECT_TRUE(ThumbnailIsCurrent(size, src + "/" + c.file, temp + "/t_" + c.file))
                << c.file;
        }
    }
    // A placeholder whose picture turns out damaged is gone.
    {
        DecodeBudget spent(0);
        ASSERT_TRUE(make("IMG_1.jpg"));
        ASSERT_TRUE(IsPlaceholderThumbnail(size, temp + "/t_IMG_1.jpg"));
    }
    WriteFile(dir.path() + "/src/IMG_1.jpg", "\xff\xd8\xff damaged since");
    wxLogNull quiet;
    EXPECT_FALSE(make("IMG_1.jpg"));
    EXPECT_FALSE(FileExists(dir.path() + "/temp/t_IMG_1.jpg"));
}

// A placeholder stands for a photo as it was when the placeholder was
// made. A photo overwritten since with bytes that are no picture is judged
// again at the next start, even one whose budget is spent: the gallery
// offers it no longer (its placeholder is gone), while an unchanged photo
// past the budget keeps its placeholder.
TEST(Thumbnails, APlaceholderStandsOnlyForThePhotoAsItWas)
{
    AddHandlers();
    const wxSize size(64, 40);
    const std::pair<const char*, std::string> overwrites[] = {
        {"bytes that are no picture", "not a picture at all"},
        {"nothing", ""},
        {"a JPEG cut short in its header", "\xff\xd8\xff"},
    };
    for (const auto& [what, bytes] : overwrites)
    {
        SCOPED_TRACE(what);
        TempDir dir;
        const std::string src = dir.path() + "/src/", temp = dir.path() + "/temp/";
        WriteFile(temp + ".keep", "");
        WriteFile(src + ".keep", "");
        const char* const names[] = {"IMG_0001.jpg", "IMG_0002.jpg"};
        // Times set apart, so that what came first is told whatever the
        // file system's clock step: the photos two minutes ago, their
        // placeholders at a start one minute ago.
        const auto now = fs::file_time_type::clock::now();
        for (const char* name : names)
        {
            ASSERT_TRUE(TwoBands(100, 80).SaveFile(Path(src + name), wxBITMAP_TYPE_JPEG));
            fs::last_write_time(src + name, now - std::chrono::minutes(2));
        }
        auto refresh = [&](const char* name, wxString* why) {
            return RefreshThumbnail(size, Path(src + name), Path(temp + "t_" + name), why);
        };
        {
            DecodeBudget spent(0);
            for (const char* name : names)
            {
                ASSERT_TRUE(refresh(name, nullptr)) << name;
                ASSERT_TRUE(IsPlaceholderThumbnail(size, Path(temp + "t_" + name))) << name;
                fs::last_write_time(temp + "t_" + name, now - std::chrono::minutes(1));
            }
        }
        WriteFile(src + "IMG_0002.jpg", bytes);

        // The next start: its budget is spent on the first photo.
        DecodeBudget spent(0);
        wxString why;
        EXPECT_TRUE(refresh("IMG_0001.jpg", &why)) << why;
        ASSERT_GT(spent.Refusals(), 0);
        wxImage shown;
        EXPECT_TRUE(Listed(size, temp + "t_IMG_0001.jpg", &shown));
        EXPECT_TRUE(IsPlaceholderThumbnail(size, Path(temp + "t_IMG_0001.jpg")));
        wxLogNull quiet;
        why.clear();
        EXPECT_FALSE(refresh("IMG_0002.jpg", &why));
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(FileExists(temp + "t_IMG_0002.jpg")) << "the changed photo is still offered";
    }
}

// A picture over the caps that a start finds once its budget is spent is
// refused for its size, as on any road: no placeholder lists it as if it
// only waited for room. A GIF's picture counts where its screen is empty.
TEST(Thumbnails, PastTheBudgetAnOversizedPictureIsRefusedForItsSize)
{
    AddHandlers();
    TempDir dir;
    const std::string src = dir.path() + "/src/", temp = dir.path() + "/temp/";
    WriteFile(temp + ".keep", "");
    WriteFile(src + ".keep", "");
    const std::string gif = BandsGif(100, 80);
    struct Case
    {
        const char* file;
        std::string bytes;
        const char* thumb; // as it would be written
    };
    const Case cases[] = {
        {"wide.png", pngcraft::BlackPng(kMaxImageSide + 1, 10), "t_wide.png"},
        {"many.jpg", WithJpegSize(photocraft::CameraPhoto(100, 80), 5000, 4000), "t_many.jpg"},
        {"tall.gif", WithGifSizes(gif, wxSize(10, kMaxImageSide + 1)), "t_tall.jpg"},
        {"empty screen.gif", WithGifSizes(gif, wxSize(0, 0), wxSize(kMaxImageSide + 1, 10)),
         "t_empty screen.jpg"},
    };
    ASSERT_GT(5000LL * 4000, kMaxImagePixels);
    const wxSize size(64, 40);
    ASSERT_TRUE(TwoBands(100, 80).SaveFile(Path(src + "fits.png"), wxBITMAP_TYPE_PNG));
    DecodeBudget spent(100 * 80 - 1);
    ASSERT_TRUE(RefreshThumbnail(size, Path(src + "fits.png"), Path(temp + "t_fits.png")));
    ASSERT_TRUE(IsPlaceholderThumbnail(size, Path(temp + "t_fits.png")))
        << "the budget has room for a picture";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        WriteFile(src + c.file, c.bytes);
        wxString why;
        EXPECT_FALSE(RefreshThumbnail(size, Path(src + c.file), Path(temp + "t_" + c.file), &why));
        EXPECT_TRUE(why.StartsWith("The image is too large")) << why;
        EXPECT_FALSE(FileExists(temp + c.thumb));
    }
}

// A CMYK JPEG, as print work gives them, put into a background folder by
// hand: the reduced decode makes no RGB of it, so the whole decode does,
// and the gallery lists it with its own thumbnail.
TEST(Thumbnails, ACmykJpegIsListedWithItsOwnThumbnail)
{
    AddHandlers();
    TempDir dir;
    const std::string src = dir.path() + "/src/", temp = dir.path() + "/temp/";
    WriteFile(temp + ".keep", "");
    // Large enough that a thumbnail's decode would be reduced.
    WriteFile(src + "print.jpg", CmykBands(1200, 900));
    const wxSize size(64, 40);
    DecodeBudget room;
    wxString why;
    ASSERT_TRUE(RefreshThumbnail(size, Path(src + "print.jpg"), Path(temp + "t_print.jpg"), &why))
        << why;
    EXPECT_FALSE(IsPlaceholderThumbnail(size, Path(temp + "t_print.jpg")));
    EXPECT_TRUE(ThumbnailIsCurrent(size, Path(src + "print.jpg"), Path(temp + "t_print.jpg")));
    wxImage shown;
    ASSERT_TRUE(Listed(size, temp + "t_print.jpg", &shown));
    ExpectBands(shown);
}

// A GIF may declare an empty logical screen (0 x 0) while its first
// picture has a size: the gallery lists it like any picture, with its own
// thumbnail where the start's budget has room for it and the placeholder
// past it, however its size is found.
TEST(Thumbnails, AGifOfAnEmptyScreenIsListed)
{
    AddHandlers();
    TempDir dir;
    const std::string src = dir.path() + "/src/", temp = dir.path() + "/temp/";
    WriteFile(temp + ".keep", "");
    WriteFile(src + "empty.gif", WithGifSizes(BandsGif(100, 80), wxSize(0, 0)));
    const wxSize size(64, 40);
    struct Road
    {
        const char* what;
        long long budget;
        bool placeholder;
    };
    const Road roads[] = {
        {"room", kMaxRoadPixels, false},
        {"past the budget", 100 * 80 - 1, true},
    };
    for (const Road& road : roads)
    {
        SCOPED_TRACE(road.what);
        fs::remove(temp + "t_empty.jpg");
        DecodeBudget budget(road.budget);
        wxString why;
        EXPECT_TRUE(
            RefreshThumbnail(size, Path(src + "empty.gif"), Path(temp + "t_empty.gif"), &why))
            << why;
        wxImage shown;
        ASSERT_TRUE(Listed(size, temp + "t_empty.jpg", &shown));
        EXPECT_EQ(IsPlaceholderThumbnail(size, Path(temp + "t_empty.jpg")), road.placeholder);
        if (!road.placeholder)
            ExpectBands(shown);
    }
}

namespace
{
// Bytes this thread has read through the system so far: files, pipes and
// all.
unsigned long long BytesReadSoFar()
{
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    unsigned long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    ADD_FAILURE() << "no rchar in /proc/thread-self/io";
    return 0;
}
}

// A folder of camera photos at the start: the road's budget decodes two of
// them; each one past it is judged by its header, read no further than
// that, and listed with a placeholder. The next start makes the next two
// thumbnails; once its budget has left a photo out, the placeholders after
// it stand without their photos being opened at all.
TEST(Thumbnails, PastTheBudgetAPhotoIsReadNoFurtherThanItsHeader)
{
    AddHandlers();
    TempDir dir;
    const std::string src = dir.path() + "/src/", temp = dir.path() + "/temp/";
    WriteFile(temp + ".keep", "");
    const std::string photo = photocraft::CameraPhoto(1600, 1200);
    ASSERT_GT(photo.size(), 500000u);
    std::vector<std::string> names;
    for (int i = 1; i <= 8; ++i)
    {
        names.push_back("IMG_000" + std::to_string(i) + ".jpg");
        WriteFile(src + names.back(), photocraft::Tagged(photo, names.back()));
    }
    const wxSize size(64, 40);
    auto placeholders = [&] {
        size_t count = 0;
        for (const std::string& name : names)
            count += IsPlaceholderThumbnail(size, wxString::FromUTF8((temp + "t_" + name).c_str()));
        return count;
    };
    // One start: the photos opened, and the bytes read.
    auto start = [&](std::set<std::string>* opened) {
        SetRegularFileCheckedHook([&](const wxString& path) {
            const std::string file = path.utf8_string();
            if (file.rfind(src, 0) == 0)
                opened->insert(file.substr(src.size()));
        });
        DecodeBudget road(2LL * 1600 * 1200);
        const unsigned long long before = BytesReadSoFar();
        for (const std::string& name : names)
            EXPECT_TRUE(RefreshThumbnail(size, wxString::FromUTF8((src + name).c_str()),
                                         wxString::FromUTF8((temp + "t_" + name).c_str())))
                << name;
        const unsigned long long read = BytesReadSoFar() - before;
        SetRegularFileCheckedHook(nullptr);
        return read;
    };

    std::set<std::string> opened;
    const unsigned long long first = start(&opened);
    EXPECT_EQ(placeholders(), 6u);
    EXPECT_EQ(opened.size(), 8u);
    // Two photos whole; a glance of some kilobytes at each of the others,
    // and the thumbnails.
    EXPECT_LT(first, 2 * photo.size() + 8 * 64 * 1024) << "photos past the budget were read";

    opened.clear();
    const unsigned long long second = start(&opened);
    EXPECT_EQ(placeholders(), 4u);
    EXPECT_EQ(opened, (std::set<std::string>{"IMG_0003.jpg", "IMG_0004.jpg", "IMG_0005.jpg"}));
    EXPECT_LT(second, 2 * photo.size() + 8 * 64 * 1024);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(ThumbnailIsCurrent(size, wxString::FromUTF8((src + names[i - 1]).c_str()),
                                       wxString::FromUTF8((temp + "t_" + names[i - 1]).c_str())))
            << names[i - 1];
}

// Pictures the decoder reads, whatever their header holds before their
// size: fill bytes, a thousand segments, a GIF's empty screen. Each is
// listed: with its own thumbnail on a road with room, and past the budget
// with a placeholder after a glance, never read whole.
TEST(Thumbnails, EveryPictureTheDecoderReadsIsListed)
{
    AddHandlers();
    TempDir dir;
    const std::string src = dir.path() + "/src/", temp = dir.path() + "/temp/";
    WriteFile(temp + ".keep", "");
    const std::string photo = photocraft::CameraPhoto(320, 240);
    std::string segments = photo.substr(0, 2);
    for (int i = 0; i <= kMaxJpegMarkersBeforeFrame; ++i)
        segments += std::string("\xFF\xFE\x00\x02", 4); // empty comments
    const std::string gif = ReadFile(CORVALE_FUZZ_CORPUS "/image/checker.gif");
    const std::map<std::string, std::string> pictures = {
        {"fill.jpg", photo.substr(0, 2) + std::string(2000, '\xFF') + photo.substr(2)},
        {"endless_fill.jpg",
         photo.substr(0, 2) + std::string(kMaxGlanceBytes + 1, '\xFF') + photo.substr(2)},
        {"segments.jpg", segments + photo.substr(2)},
        // 30 MB, all but its first picture's bytes after the end.
        {"screen.gif", gif.substr(0, 6) + std::string(4, '\0') + gif.substr(10) +
                           std::string(30 << 20, '\0')},
    };
    unsigned long long total = 0;
    for (const auto& [name, bytes] : pictures)
    {
        WriteFile(src + name, bytes);
        total += bytes.size();
        wxString why;
        ASSERT_TRUE(DecodeImageBytes(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     bytes.size(), nullptr, &why))
            << name << ": " << why;
    }
    const wxSize size(64, 40);
    auto make = [&](const std::string& name) {
        wxString why;
        const bool made = MakeThumbnail(size, wxString::FromUTF8((src + name).c_str()),
                                        wxString::FromUTF8((temp + "t_" + name).c_str()), &why);
        EXPECT_TRUE(made) << name << ": " << why;
        return made;
    };
    auto thumbnail = [&](const std::string& name) {
        // A GIF's thumbnail is a JPEG.
        const std::string written = name == "screen.gif" ? "t_screen.jpg" : "t_" + name;
        return wxString::FromUTF8((temp + written).c_str());
    };
    {
        DecodeBudget spent(0);
        const DecodeCount before = DecodedSoFar();
        const unsigned long long readBefore = BytesReadSoFar();
        for (const auto& [name, bytes] : pictures)
            if (make(name))
                EXPECT_TRUE(IsPlaceholderThumbnail(size, thumbnail(name))) << name;
        const unsigned long long read = BytesReadSoFar() - readBefore;
        EXPECT_EQ(DecodedSoFar().pictures, before.pictures) << "a picture past the budget was decoded";
        EXPECT_LT(read, pictures.size() * (kMaxGlanceBytes + 64 * 1024))
            << "pictures past the budget were read whole (" << total << " bytes in all)";
    }
    {
        DecodeBudget room;
        for (const auto& [name, bytes] : pictures)
            if (make(name))
                EXPECT_TRUE(ThumbnailIsCurrent(size, wxString::FromUTF8((src + name).c_str()),
                                               wxString::FromUTF8((temp + "t_" + name).c_str())))
                    << name;
    }
}

// A JPEG shown as a thumbnail is decoded reduced by libjpeg: what the
// thumbnail's squeeze makes of it is what it makes of the whole picture.
TEST(Thumbnails, AReducedDecodeShowsWhatTheWholeDecodeShows)
{
    AddHandlers();
    TempDir dir;
    wxImage bands = TwoBands(1600, 1200);
    std::string banded;
    {
        wxMemoryOutputStream out;
        ASSERT_TRUE(bands.SaveFile(out, wxBITMAP_TYPE_JPEG));
        banded.resize(out.GetSize());
        out.CopyTo(banded.data(), banded.size());
    }
    struct Case
    {
        const char* what;
        std::string bytes;
        wxSize reduced; // the size the reduced decode gives
    };
    const Case cases[] = {
        {"a photo", photocraft::CameraPhoto(1600, 1200), wxSize(400, 300)},
        {"two bands", banded, wxSize(400, 300)},
        {"a photo of 4000 x 3000", photocraft::CameraPhoto(4000, 3000), wxSize(500, 375)},
        {"a picture too small to reduce", photocraft::CameraPhoto(300, 200), wxSize(300, 200)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = dir.path() + "/picture.jpg";
        WriteFile(path, c.bytes);
        wxImage whole, reduced;
        ASSERT_TRUE(ReadOutsideImage(wxString::FromUTF8(path.c_str()), &whole));
        const DecodeCount before = DecodedSoFar();
        ASSERT_TRUE(
            ReadOutsideImageReduced(wxString::FromUTF8(path.c_str()), wxSize(256, 256), &reduced));
        EXPECT_EQ(reduced.GetSize(), c.reduced);
        // Counted, and taken from a budget, as the whole picture; made
        // reduced by the decoder, not decoded whole and shrunk after.
        EXPECT_EQ(DecodedSoFar().pixels - before.pixels,
                  (unsigned long long)(whole.GetWidth()) * whole.GetHeight());
        EXPECT_EQ(DecodedSoFar().produced - before.produced,
                  (unsigned long long)(reduced.GetWidth()) * reduced.GetHeight());
        whole.Rescale(64, 64, wxIMAGE_QUALITY_HIGH);
        reduced.Rescale(64, 64, wxIMAGE_QUALITY_HIGH);
        long total = 0;
        int largest = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                for (int k = 0; k < 3; ++k)
                {
                    const int a = whole.GetData()[3 * (y * 64 + x) + k];
                    const int b = reduced.GetData()[3 * (y * 64 + x) + k];
                    total += std::abs(a - b);
                    largest = std::max(largest, std::abs(a - b));
                }
        EXPECT_LE(double(total) / (64 * 64 * 3), 2.0);
        EXPECT_LE(largest, 24);
    }
}

TEST(ThumbnailNames, NumberedNamesKeepTheExtensionAndFit)
{
    auto upTo = [](size_t length) {
        return [length](const wxString& name) { return name.length() <= length; };
    };
    struct Case
    {
        const char* name;
        int number;
        size_t longest;
        const char* expected;
    };
    const Case cases[] = {
        {"IMG_0001.png", 2, 255, "IMG_0001-2.png"},
        {"IMG_0001.JPG", 17, 255, "IMG_0001-17.JPG"},
        {"photo", 3, 255, "photo-3"},
        {"a.tar.gz", 2, 255, "a.tar-2.gz"},
        {"My Banner.png", 2, 255, "My Banner-2.png"},
        {"abcdef.png", 12, 10, "abc-12.png"},
        {"abcdef.png", 2, 7, "a-2.png"},
        {"abcdef.png", 2, 6, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberedImageName(c.name, c.number, upTo(c.longest)), c.expected)
            << c.name << " " << c.number;
}
