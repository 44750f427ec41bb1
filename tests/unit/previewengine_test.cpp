// Which addresses the preview may load: the navigation rule and the engine's
// content rules built for a local directory.
#include <gtest/gtest.h>

#include "document/pageurl.h"
#include "document/previewengine.h"

TEST(PreviewAddress, OnlyFilesUnderTheLocalDirectory)
{
    const wxString local = "/opt/app/Resources";
    struct Case
    {
        const char* url;
        bool allowed;
    } const cases[] = {
        {"file:////opt/app/Resources/profiles/magento/html_demo/common/index.html", true},
        {"file:///opt/app/Resources/profiles/default_page.html", true},
        {"file:///opt/app/Resources/profiles/a%20b.html?x=1#top", true},
        {"FILE:///opt/app/Resources/x.html", true},
        {"about:blank", true},
        // Outside: another folder, a prefix of the name, a way up, the
        // folder itself, another host.
        {"file:///etc/passwd", false},
        {"file:///opt/app/Resources-evil/x.html", false},
        {"file:///opt/app/Resources/../secret.html", false},
        {"file:///opt/app/Resources/%2e%2e/secret.html", false},
        {"file:///opt/app/Resources/profiles/..%2F..%2Fsecret.html", false},
        {"file:///opt/app/Resources", false},
        {"file:///opt/app/Resources/", false},
        {"file://server/opt/app/Resources/x.html", false},
        {"file:///opt/app/Resources/x%00.html", false},
        // Anything but a file.
        {"http://127.0.0.1:8000/x.html", false},
        {"https://example.com/", false},
        {"data:text/html,<p>x</p>", false},
        {"javascript:alert(1)", false},
        {"ws://127.0.0.1/", false},
        {"about:srcdoc", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPreviewAddressAllowed(c.url, local), c.allowed) << c.url;
    // The pages the program itself builds are allowed.
    EXPECT_TRUE(IsPreviewAddressAllowed(FileUrl(local + "/profiles/default_page.html"), local));
    EXPECT_TRUE(IsPreviewAddressAllowed(FileUrl(local + "/profiles/magento/x.html"), local + "/"));
}

TEST(PreviewAddress, ContentRulesBlockAllButTheLocalDirectory)
{
    struct Case
    {
        const char* folder;
        const char* pattern; // as it stands in the JSON text
    } const cases[] = {
        {"/opt/app/Resources", "\"^file:/+opt/+app/+Resources/\""},
        // Engine-escaped bytes, and the expression's own characters escaped
        // (a JSON string doubles the backslash).
        {"/tmp/Corvale.app/Contents/Resources",
         "\"^file:/+tmp/+Corvale\\\\.app/+Contents/+Resources/\""},
        {"/home/a b/c#d/e%f/(g)+[h]", "\"^file:/+home/+a%20b/+c%23d/+e%25f/+\\\\(g\\\\)\\\\+\\\\[h\\\\]/\""},
        {"/home/\xC3\xA9t\xC3\xA9/x", "\"^file:/+home/+%C3%A9t%C3%A9/+x/\""},
        {"/a/./b/../c/", "\"^file:/+a/+c/\""},
    };
    for (const Case& c : cases)
    {
        const std::string rules = LocalOnlyContentRules(wxString::FromUTF8(c.folder));
        // Block everything first; the local folder's files (case as
        // written) and data: addresses are let through after.
        const size_t block = rules.find("{\"trigger\":{\"url-filter\":\".*\"},\"action\":{\"type\":\"block\"}}");
        const size_t local = rules.find(c.pattern);
        EXPECT_NE(block, std::string::npos) << rules;
        EXPECT_NE(local, std::string::npos) << c.folder << "\n" << rules;
        EXPECT_LT(block, local);
        EXPECT_NE(rules.find("\"url-filter-is-case-sensitive\":true", local), std::string::npos);
        EXPECT_EQ(rules.front(), '[');
        EXPECT_EQ(rules.back(), ']');
    }
}
