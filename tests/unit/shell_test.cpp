// Identifiers, the local directory rule, preview addresses and language
// numbers: the shell's rules that need no window.
#include <set>

#include <gtest/gtest.h>

#include "app/identifiers.h"
#include "app/language.h"
#include "document/pageurl.h"
#include "platform/platform.h"

#include <wx/intl.h>

// Pins each named identifier to the exact number listed beside it. EXPECT_EQ goes on after a
// mismatch, so a renumbering reports every entry that moved, not just the first.
TEST(Identifiers, FixedValues)
{
    const std::pair<int, int> table[] = {
        {ID_CONTENT_WIDTH, 6000},      {ID_CONTENT_HEIGHT, 6001},     {ID_FONT_FAMILY, 6003},
        {ID_CONTENT_TOP, 6009},        {ID_BACKGROUND_FILE, 6012},    {ID_BACKGROUND_COLOR, 6014},
        {ID_GALLERY_COMMON, 6017},     {ID_GALLERY_FOOTER, 6019},     {ID_RIBBON_TOOLBAR, 6029},
        {ID_ALIGN_LEFT, 6038},         {ID_ALIGN_JUSTIFY, 6041},      {ID_TILE_REPEAT_NO, 6042},
        {ID_TILE_REPEAT_Y, 6045},      {ID_BACKGROUND_LEFT_TOP, 6046},
        {ID_BACKGROUND_CENTER_BOTTOM, 6054},                          {ID_FONT_COLOR, 6055},
        {ID_FONT_UNDERLINE, 6058},     {ID_FIELDS_FONT_COLOR, 6059},  {ID_BUTTONS_BOLD, 6070},
        {ID_FIELDS_BORDER_WIDTH, 6071},{ID_BUTTONS_HEIGHT, 6080},     {ID_HEADINGS, 6081},
        {ID_URL_CONFIGURATION, 6082},  {ID_LINK_COLOR, 6083},         {ID_VISITED_BOLD, 6094},
        {ID_SHADOW_NONE, 6095},        {ID_SHADOW_BOTTOM_RIGHT, 6100},{ID_RIBBON_BAR, 6101},
        {ID_H1_COLOR, 6108},           {ID_H6_COLOR, 6113},           {ID_H1_UNDERLINE, 6115},
        {ID_H1_ITALIC, 6122},          {ID_H1_BOLD, 6129},            {ID_H1_FONT_FAMILY, 6136},
        {ID_H1_FONT_SIZE, 6143},       {ID_H1, 6150},                 {ID_H6, 6155},
        {ID_BORDER_WIDTH, 6157},       {ID_SHADOW, 6162},             {ID_BACKGROUND_REMOVE, 6163},
        {ID_PREVIEW_WEBVIEW, 6165},    {ID_PAGE_COMMON, 6166},        {ID_PAGE_COL_RIGHT, 6174},
        {ID_LOGO_TOP, 6175},           {ID_LOGO_LEFT, 6176},          {ID_TOOL_OPEN_FILE, 6181},
        {ID_TOOL_EXPORT, 6187},        {ID_BOX_WHOLE, 6188},          {ID_BOX_BOTTOM, 6190},
        {ID_TOOL_HELP, 6192},          {ID_PROFILE_MENU_BASE, 6193},
    };
    for (const auto& [id, expected] : table)
        EXPECT_EQ(id, expected);
}

TEST(Identifiers, HeadingBlockLayout)
{
    // The seven level-one heading identifiers must start at 6108 and sit 7 apart. For example,
    // kind 3 (ID_H1_BOLD) gives 6108 + 7 * 3 = 6129, which matches the fixed table. The table also
    // gives ID_H1_COLOR 6108 and ID_H6_COLOR 6113, so the six levels of one kind are consecutive.
    const int levelOne[] = {ID_H1_COLOR, ID_H1_UNDERLINE, ID_H1_ITALIC, ID_H1_BOLD,
                            ID_H1_FONT_FAMILY, ID_H1_FONT_SIZE, ID_H1};
    for (int kind = 0; kind < 7; ++kind)
        EXPECT_EQ(levelOne[kind], 6108 + 7 * kind) << "kind " << kind;
}

TEST(Identifiers, FreshOnesNeverFallIntoTheFixedList)
{
    // Every id handed out is recorded here, so a repeated id shows up as a failed insert.
    std::set<int> seen;
    // Far more than the toolkit's low range holds: its counter wraps to 6000.
    for (int i = 0; i < 12000; ++i)
    {
        const int id = FreshId();
        // ASSERT rather than EXPECT stops at the first bad id, so a broken allocator gives one
        // message instead of up to 12000. The id must fall outside ID_FIXED_FIRST..ID_FIXED_LAST,
        // bounds included.
        ASSERT_FALSE(id >= ID_FIXED_FIRST && id <= ID_FIXED_LAST) << id << " after " << i;
        ASSERT_TRUE(seen.insert(id).second) << "handed out twice: " << id;
    }
}

TEST(LocalDirectory, BundleRuleReplacesOnlyTheFirstOccurrence)
{
    // Only the first "MacOS/Corvale" becomes "Resources". So "/x/MacOS/Corvale/MacOS/Corvale"
    // gives "/x/Resources/MacOS/Corvale". A path without that text, such as the lowercase
    // "/usr/bin/corvale", comes back unchanged.
    const std::pair<const char*, const char*> table[] = {
        {"/b/Corvale.app/Contents/MacOS/Corvale", "/b/Corvale.app/Contents/Resources"},
        {"/x/MacOS/Corvale/MacOS/Corvale", "/x/Resources/MacOS/Corvale"},
        {"/usr/bin/corvale", "/usr/bin/corvale"},
    };
    for (const auto& [exe, expected] : table)
        EXPECT_EQ(platform::BundleResourcesDir(exe), expected) << exe;
}

TEST(LocalDirectory, OverrideFromTheEnvironment)
{
    // The variable overrides the local directory, and a trailing slash is dropped:
    // "/tmp/some/where/" reads back as "/tmp/some/where".
    setenv(platform::kLocalDirVariable, "/tmp/some/where/", 1);
    EXPECT_EQ(platform::LocalDirectory(), "/tmp/some/where");
    // The variable is unset before the second check, so that check exercises the fallback and
    // later tests do not inherit the override.
    unsetenv(platform::kLocalDirVariable);
    EXPECT_FALSE(platform::LocalDirectory().EndsWith("/some/where"));
}

TEST(PreviewAddress, OrdinaryPathsStayAndSpecialCharactersAreEscaped)
{
    const std::pair<const char*, const char*> table[] = {
        {"/home/a/Resources/profiles/default_page.html",
         "file:////home/a/Resources/profiles/default_page.html"},
        {"/home/a b/x.html", "file:////home/a b/x.html"},
        {"/tmp/50%/x#y?z.html", "file:////tmp/50%25/x%23y%3Fz.html"},
        // As the web engine reports them, and the preview's filter matches.
        {"/home/a@b;c/x.html", "file:////home/a@b;c/x.html"},
        {"C:\\dir\\x.html", "file:///C:/dir\\x.html"},
    };
    for (const auto& [path, url] : table)
        EXPECT_EQ(FileUrl(path), url) << path;
}

TEST(Language, StoredNumbersMapToTheToolkitsNumbering)
{
    EXPECT_EQ(ToolkitLanguage(0), wxLANGUAGE_DEFAULT);
    EXPECT_EQ(ToolkitLanguage(58), wxLANGUAGE_ENGLISH_UK);
    EXPECT_EQ(ToolkitLanguage(60), wxLANGUAGE_ENGLISH_US);
    EXPECT_EQ(ToolkitLanguage(80), wxLANGUAGE_FRENCH);
    // Only the stored numbers 0, 58, 60 and 80 pass through OfferedLanguage. Anything else falls
    // back to 0: a negative number, 1, 59 (which lies between two offered numbers), or 9999.
    const std::pair<long, long> offered[] = {
        {0, 0}, {58, 58}, {60, 60}, {80, 80}, {1, 0}, {-3, 0}, {59, 0}, {9999, 0},
    };
    for (const auto& [stored, used] : offered)
        EXPECT_EQ(OfferedLanguage(stored), used) << stored;
}
