// Notifications and updates without a window: which notification the feed
// gives, how version limits read, the local copy's text, which archive
// entries an update may write, where downloads go, and the HTTP(S)
// transport against local servers.
#include <chrono>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include "tests/net/testserver.h"
#include "tests/support/tempdir.h"
#include "updates/archive.h"
#include "updates/feed.h"
#include "updates/httpget.h"

namespace fs = std::filesystem;

namespace
{
bool Parse(const std::string& xml, wxXmlDocument& doc)
{
    wxStringInputStream in(wxString::FromUTF8(xml.c_str()));
    return doc.Load(in, "UTF-8");
}

// <notification> with the attribute text `attrs` and inner markup `body`.
std::string N(const std::string& attrs, const std::string& body)
{
    return "<notification " + attrs + ">" + body + "</notification>";
}
std::string T(const std::string& title)
{
    return "<title>" + title + "</title>";
}
const std::string kOsx = "platform-specific=\"OSX\" type=\"message\"";
const std::string kAll = "platform-specific=\"none\" type=\"message\"";
}

TEST(FeedSelection, PicksTheLastOfTheLeadingAcceptableRun)
{
    struct Case
    {
        const char* name;
        std::string feed; // children of <notifications>
        std::string stored;
        std::string language;
        std::string expected; // shown title, empty: nothing
    };
    const Case cases[] = {
        {"acceptable, acceptable, unacceptable, acceptable -> second",
         N(kOsx, T("A")) + N(kAll, T("B")) + N(kOsx, T("C") + "<version>0.08</version>") +
             N(kOsx, T("D")),
         "", "", "B"},
        {"first unacceptable stops everything",
         N(kOsx, T("Read")) + N(kOsx, T("B")), "Read", "", ""},
        {"other platforms and a missing attribute change nothing",
         N("platform-specific=\"MSW\"", T("W")) + N(kOsx, T("A")) + N("type=\"message\"", T("X")) +
             N(kOsx, T("B")) + N("platform-specific=\"osx\"", "<version>0.01</version>"),
         "", "", "B"},
        {"version equal to the program's does not admit", N(kOsx, T("A") + "<version>0.08</version>"),
         "", "", ""},
        {"version above admits", N(kOsx, T("A") + "<version>0.09</version>"), "", "", "A"},
        {"trailing text after the number is ignored",
         N(kOsx, T("A") + "<version> 0.09beta</version>"), "", "", "A"},
        {"a version that is no number does not admit", N(kOsx, T("A") + "<version>next</version>"),
         "", "", ""},
        {"min_version equal admits", N(kOsx, T("A") + "<min_version>0.08</min_version>"), "", "",
         "A"},
        {"min_version above does not admit", N(kOsx, T("A") + "<min_version>0.081</min_version>"),
         "", "", ""},
        {"empty limits admit", N(kOsx, T("A") + "<version/><min_version></min_version>"), "", "",
         "A"},
        {"no title: unacceptable without a stored title", N(kOsx, "<message>m</message>") +
             N(kOsx, T("B")), "", "", ""},
        {"no title: candidate with a stored title, but never shown",
         N(kOsx, "<message>m</message>"), "Old", "", ""},
        {"title after translate replaces the translation",
         N(kOsx, "<translate><title><fr_FR>Bonjour</fr_FR></title></translate>" + T("Hello")),
         "", "fr_FR", "Hello"},
        {"translate after title replaces it",
         N(kOsx, T("Hello") + "<translate><title><fr_FR>Bonjour</fr_FR></title></translate>"),
         "", "fr_FR", "Bonjour"},
        {"read under one language shows again translated",
         N(kOsx, T("Hello") + "<translate><title><fr_FR>Bonjour</fr_FR></title></translate>"),
         "Hello", "fr_FR", "Bonjour"},
        {"no translation for the language keeps the title",
         N(kOsx, T("Hello") + "<translate><title><de_DE>Hallo</de_DE></title></translate>"),
         "", "fr_FR", "Hello"},
        {"no language: nothing matches",
         N(kOsx, T("Hello") + "<translate><title><fr_FR>Bonjour</fr_FR></title></translate>"),
         "", "", "Hello"},
        {"other children of the root are ignored",
         "<note>x</note>" + N(kOsx, T("A")), "", "", "A"},
    };
    for (const Case& c : cases)
    {
        wxXmlDocument doc;
        ASSERT_TRUE(Parse("<notifications>" + c.feed + "</notifications>", doc)) << c.name;
        Notification chosen;
        const bool shown = SelectNotification(doc, c.language, 0.08,
                                              wxString::FromUTF8(c.stored.c_str()), &chosen);
        EXPECT_EQ(shown, !c.expected.empty()) << c.name;
        if (shown)
            EXPECT_EQ(chosen.title, wxString(c.expected)) << c.name;
    }
}

TEST(FeedSelection, ReadsFieldsPlatformUrlsAndMarkup)
{
    const std::string feed =
        "<notifications>" +
        N("platform-specific=\"OSX\" type=\"upgrade\"",
          T("New") +
              "<download_url>http://h/a.pkg</download_url><online_url>http://h/o</online_url>"
              "<demo_url>http://h/d</demo_url><previous_accepted>p</previous_accepted>"
              "<message><![CDATA[<b>Hi</b>]]></message>"
              "<platform><download_url><OSX></OSX><MSW>http://h/w.exe</MSW></download_url>"
              "<online_url><OSX>http://h/o1</OSX><OSX>http://h/o2</OSX><OSX/></online_url>"
              "</platform>") +
        "</notifications>";
    wxXmlDocument doc;
    ASSERT_TRUE(Parse(feed, doc));
    Notification n;
    ASSERT_TRUE(SelectNotification(doc, "", 0.08, "", &n));
    EXPECT_EQ(n.type, "upgrade");
    EXPECT_EQ(n.downloadUrl, "http://h/a.pkg"); // empty OSX keeps it
    EXPECT_EQ(n.onlineUrl, "http://h/o2");      // the later non-empty one
    EXPECT_EQ(n.demoUrl, "http://h/d");
    EXPECT_EQ(n.previousAccepted, "p");
    EXPECT_EQ(n.message, "<b>Hi</b>");
}

TEST(FeedSelection, OtherRootGivesNothing)
{
    wxXmlDocument doc;
    ASSERT_TRUE(Parse("<feed>" + N(kOsx, T("A")) + "</feed>", doc));
    Notification n;
    EXPECT_FALSE(SelectNotification(doc, "", 0.08, "", &n));
}

TEST(FeedVersion, ReadsLeadingDecimalNumber)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"0.09", true, 0.09},   {"  0.08", true, 0.08}, {"0.09beta", true, 0.09},
        {"1", true, 1.0},       {".5", true, 0.5},      {"", false, 0},
        {"beta", false, 0},     {"-", false, 0},        {".", false, 0},
        {"0,09", true, 0.0},    // a comma is no decimal point
    };
    for (const Case& c : cases)
    {
        double value = -1;
        EXPECT_EQ(ReadVersionNumber(c.text, &value), c.ok) << c.text;
        if (c.ok)
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(FeedAddress, VariableThenHostSettingThenNoFeed)
{
    unsetenv(kFeedUrlVariable);
    // The maker's host does not exist yet: without a setting nothing is
    // fetched at all.
    EXPECT_EQ(FeedUrl(""), "");
    EXPECT_EQ(FeedUrl("  "), "");
    EXPECT_EQ(FeedUrl(" feeds.example.org "), "https://feeds.example.org/corvale_notifications.xml");
    setenv(kFeedUrlVariable, "http://127.0.0.1:1/x.xml", 1);
    EXPECT_EQ(FeedUrl(""), "http://127.0.0.1:1/x.xml");
    EXPECT_EQ(FeedUrl("feeds.example.org"), "http://127.0.0.1:1/x.xml");
    unsetenv(kFeedUrlVariable);
}

TEST(HttpAddress, OnlyHttpOrHttpsWithAHostAndNoCredentials)
{
    struct Case
    {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8123/feed.xml?x=1", true},
        {"https://feeds.example.org/corvale_notifications.xml", true},
        {"HTTPS://feeds.example.org", true},
        {"file:///etc/passwd", false},
        {"ftp://example.org/update.zip", false},
        {"gopher://example.org/", false},
        {"http://user:secret@example.org/x", false},
        {"http://", false},
        {"http://host:99999/x", false},
        {"http://exa mple.org/x", false},
        {"not an address", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFetchableAddress(c.url), c.ok) << c.url;
}

TEST(FeedLocalCopy, TrimsTrailingSpaceAndEndsWithOneLineFeed)
{
    EXPECT_EQ(LocalCopyText("<a>\n<b/>\n</a>  \r\n\n"), "<a>\n<b/>\n</a>\n");
    EXPECT_EQ(LocalCopyText(""), "\n");
    EXPECT_EQ(LocalCopyText("  x"), "  x\n");

    TempDir dir;
    const std::string path = dir.path() + "/notifications.xml";
    WriteFile(path, "old");
    ASSERT_TRUE(WriteLocalCopy(path, wxString::FromUTF8("<notifications>é</notifications>\n\n")));
    EXPECT_EQ(ReadFile(path), "<notifications>\xC3\xA9</notifications>\n");
    EXPECT_FALSE(FileExists(path + ".part"));

    // A copy that is not XML, has another root or is huge loads as nothing.
    wxXmlDocument doc;
    WriteFile(path, "\n");
    EXPECT_FALSE(LoadLocalCopy(path, doc));
    WriteFile(path, "<feed/>\n");
    EXPECT_FALSE(LoadLocalCopy(path, doc));
    WriteFile(path, "<notifications>" + std::string(kMaxFeedBytes + 10, ' ') + "</notifications>");
    EXPECT_FALSE(LoadLocalCopy(path, doc));
    WriteFile(path, "<notifications/>\n");
    EXPECT_TRUE(LoadLocalCopy(path, doc));
    EXPECT_FALSE(LoadLocalCopy(dir.path() + "/missing.xml", doc));
}

TEST(FeedLinks, OnlyWebPagesAreOpened)
{
    EXPECT_TRUE(IsWebAddress("http://example.org/x"));
    EXPECT_TRUE(IsWebAddress("HTTPS://example.org"));
    EXPECT_FALSE(IsWebAddress("file:///bin/sh"));
    EXPECT_FALSE(IsWebAddress("/usr/bin/xterm"));
    EXPECT_FALSE(IsWebAddress("javascript:alert(1)"));
    EXPECT_FALSE(IsWebAddress("http://"));
    EXPECT_FALSE(IsWebAddress(""));
}

TEST(UpdateDownload, TargetIsFixedByTypeInsideDocuments)
{
    EXPECT_EQ(DownloadTarget("extract", "/home/u/Documents"), "/home/u/Documents/temp_corvale.zip");
    EXPECT_EQ(DownloadTarget("upgrade", "/home/u/Documents"), "/home/u/Documents/setup_corvale.pkg");
    EXPECT_EQ(DownloadTarget("other", "/d"), "/d/setup_corvale.pkg");
}

TEST(UpdateArchive, JudgesEntriesByComponents)
{
    TempDir root;
    const std::string local = root.path() + "/local";
    fs::create_directories(local + "/profiles/magento");
    fs::create_directories(root.path() + "/local-evil");
    fs::create_directory_symlink(root.path() + "/local-evil", local + "/link");

    struct Case
    {
        const char* name;
        bool isDir;
        EntryVerdict verdict;
        const char* target; // relative to local, for Write
    };
    const Case cases[] = {
        {"notes.txt", false, EntryVerdict::Write, "/notes.txt"},
        {"profiles/magento/logo.png", false, EntryVerdict::Write, "/profiles/magento/logo.png"},
        {"README", false, EntryVerdict::Skip, nullptr},
        {".hidden", false, EntryVerdict::Skip, nullptr},
        {"name.", false, EntryVerdict::Skip, nullptr},
        {"images/", true, EntryVerdict::Skip, nullptr},
        {"images", true, EntryVerdict::Skip, nullptr},
        // Refused, never repaired.
        {"./profiles/./x.css", false, EntryVerdict::Refuse, nullptr},
        {"a//b.txt", false, EntryVerdict::Refuse, nullptr},
        {"images/", false, EntryVerdict::Refuse, nullptr},
        {"../evil.txt", false, EntryVerdict::Refuse, nullptr},
        {"profiles/../../evil.txt", false, EntryVerdict::Refuse, nullptr},
        {"/etc/evil.txt", false, EntryVerdict::Refuse, nullptr},
        {"..\\evil.txt", false, EntryVerdict::Refuse, nullptr},
        {"a\tb.txt", false, EntryVerdict::Refuse, nullptr},
        {"link/evil.txt", false, EntryVerdict::Refuse, nullptr}, // a folder link leading outside
        {"", false, EntryVerdict::Refuse, nullptr},
    };
    for (const Case& c : cases)
    {
        wxString target, why;
        const EntryVerdict verdict = JudgeEntry(local, c.name, c.isDir, &target, &why);
        EXPECT_EQ(verdict, c.verdict) << c.name;
        if (c.target)
            EXPECT_EQ(target, wxString(local + c.target)) << c.name;
        EXPECT_EQ(why.empty(), verdict != EntryVerdict::Refuse) << c.name;
    }
}

namespace
{
struct Entry
{
    std::string name;
    std::string data;
    bool dir = false;
};

void WriteZip(const std::string& path, const std::vector<Entry>& entries)
{
    wxFFileOutputStream file(path);
    wxZipOutputStream zip(file);
    for (const Entry& e : entries)
    {
        if (e.dir)
        {
            zip.PutNextDirEntry(e.name);
            continue;
        }
        // Raw names, so that crafted ones such as "../x" reach the archive.
        zip.PutNextEntry(new wxZipEntry(e.name));
        zip.Write(e.data.data(), e.data.size());
    }
    zip.Close();
}
}

TEST(UpdateArchive, UnpacksConfinedFilesOrNothingAtAll)
{
    TempDir root;
    const std::string local = root.path() + "/local";
    fs::create_directories(local + "/profiles/magento");
    const std::string archive = root.path() + "/update.zip";
    std::vector<wxString> traces;
    auto trace = [&traces](const wxString& line) { traces.push_back(line); };

    WriteZip(archive, {{"images/", "", true},
                       {"README", "r"},
                       {".hidden", "h"},
                       {"notes.txt", "notes"},
                       {"profiles/magento/style.css", "body{}"}});
    wxString error;
    EXPECT_TRUE(ExtractArchive(archive, local, trace, &error)) << error;
    EXPECT_EQ(ReadFile(local + "/notes.txt"), "notes");
    EXPECT_EQ(ReadFile(local + "/profiles/magento/style.css"), "body{}");
    EXPECT_FALSE(FileExists(local + "/README"));
    EXPECT_FALSE(FileExists(local + "/.hidden"));
    EXPECT_FALSE(fs::exists(local + "/images"));
    EXPECT_TRUE(traces.empty());

    // A folder the local directory lacks refuses the archive before any
    // file is replaced.
    WriteZip(archive, {{"first.txt", "1"}, {"nofolder/x.txt", "x"}, {"notes.txt", "changed"}});
    EXPECT_FALSE(ExtractArchive(archive, local, trace, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(FileExists(local + "/first.txt"));
    EXPECT_EQ(ReadFile(local + "/notes.txt"), "notes");
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces[0], wxString("Can not create file '" + local + "/nofolder/x.txt"));

    // Not a zip (an error page), or no files: a failure the user is told.
    WriteFile(archive, "<html><body>502 Bad Gateway</body></html>");
    error.clear();
    EXPECT_FALSE(ExtractArchive(archive, local, trace, &error));
    EXPECT_FALSE(error.empty());
    WriteZip(archive, {});
    error.clear();
    EXPECT_FALSE(ExtractArchive(archive, local, trace, &error));
    EXPECT_FALSE(error.empty());

    // No stage folder or temporary file is left behind.
    for (const auto& item : fs::recursive_directory_iterator(local))
        EXPECT_EQ(item.path().filename().string().rfind(".corvale", 0), std::string::npos)
            << item.path();
}

TEST(UpdateArchive, DamagedEntryFailsAndLeavesTargetUntouched)
{
    TempDir root;
    const std::string local = root.path() + "/local";
    fs::create_directories(local);
    WriteFile(local + "/data.txt", "original");
    const std::string archive = root.path() + "/update.zip";
    const std::string payload(4000, 'q');
    WriteZip(archive, {{"data.txt", payload}});

    // Flip bytes of the stored, compressed data: the checksum no longer fits.
    std::string bytes = ReadFile(archive);
    const size_t at = bytes.find("data.txt") + 8 + 4;
    ASSERT_LT(at + 4, bytes.size());
    for (size_t i = at; i < at + 4; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    WriteFile(archive, bytes);

    EXPECT_FALSE(ExtractArchive(archive, local, [](const wxString&) {}));
    EXPECT_EQ(ReadFile(local + "/data.txt"), "original");
}

namespace
{
// Records what reached it, so that a test sees whether a refused answer's
// body was stored.
class RecordingSink : public StringSink
{
public:
    bool Begin(long long declared) override
    {
        began = true;
        this->declared = declared;
        return true;
    }
    bool began = false;
    long long declared = -2;
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Short limits so that stalls show within a test's patience.
constexpr HttpLimits kQuick{2000, 1, 0, 64 * 1024};

// A deadline against a hang, for the fetches the test server holds for
// half a minute or more: their own limits end them within a few seconds,
// so one that takes this long was ended by the server, not by its limits.
// A fetch the server answers at once has nothing to time.
constexpr double kPatienceSeconds = 15;
}

TEST(HttpTransport, FetchesOverHttpAndHttpsAndRefusesWhatItMust)
{
    TestServer server;
    ASSERT_TRUE(server.running());
    const std::string small = "<notifications/>\n";
    WriteFile(server.root() + "/small.xml", small);
    WriteFile(server.root() + "/empty.xml", "");
    const std::string https = server.https("/small.xml");

    struct Case
    {
        const char* name;
        std::string url;
        bool trust;          // the test authority is trusted
        HttpLimits limits;
        HttpOutcome outcome;
        std::string body;    // expected body when Ok
    };
    const HttpLimits capped{2000, 1, 0, 4096};
    const HttpLimits deadline{2000, 10, 1500, 64 * 1024};
    const HttpLimits secureOnly{2000, 1, 0, 64 * 1024, 0, 0, true};
    // The download's floor with a window of seconds instead of half a minute.
    const HttpLimits floor{2000, 10, 0, 64 * 1024, 1024, 2};
    const Case cases[] = {
        {"plain http", server.http("/small.xml"), false, kQuick, HttpOutcome::Ok, small},
        {"https, test authority trusted", https, true, kQuick, HttpOutcome::Ok, small},
        {"https, unknown authority", https, false, kQuick, HttpOutcome::Tls, ""},
        {"https, name not on the certificate",
         "https://localhost:" + https.substr(https.rfind(':') + 1), true, kQuick,
         HttpOutcome::Tls, ""},
        {"empty answer", server.http("/empty.xml"), false, kQuick, HttpOutcome::Ok, ""},
        {"redirect http to https", server.http("/_/redirect?to=" + QueryEscape(https)), true, kQuick,
         HttpOutcome::Ok, small},
        {"redirect to file://", server.http("/_/redirect?to=" + QueryEscape("file:///etc/passwd")), false,
         kQuick, HttpOutcome::RefusedRedirect, ""},
        {"redirect from https to http",
         server.https("/_/redirect?to=" + QueryEscape(server.http("/small.xml"))), true, kQuick,
         HttpOutcome::RefusedRedirect, ""},
        {"five redirects", server.http("/_/hops?n=4&to=%2Fsmall.xml"), false, kQuick,
         HttpOutcome::Ok, small},
        {"six redirects", server.http("/_/hops?n=5&to=%2Fsmall.xml"), false, kQuick,
         HttpOutcome::TooManyRedirects, ""},
        {"missing file", server.http("/missing.xml"), false, kQuick, HttpOutcome::Status, ""},
        {"server error", server.http("/_/status?code=500"), false, kQuick, HttpOutcome::Status,
         ""},
        {"302 with an HTML body and no location", server.http("/_/html302"), false, kQuick,
         HttpOutcome::Status, ""},
        {"truncated body", server.http("/_/partial?declared=5000&send=3072"), false, kQuick,
         HttpOutcome::Truncated, ""},
        {"declared 2 GiB, short body", server.http("/_/partial?declared=2147483648&send=100"),
         false, kQuick, HttpOutcome::TooLarge, ""},
        {"declared past the cap", server.http("/_/partial?declared=5000&send=5000"), false,
         capped, HttpOutcome::TooLarge, ""},
        {"undeclared body past the cap", server.http("/_/partial?send=5000"), false, capped,
         HttpOutcome::TooLarge, ""},
        {"undeclared body within the cap", server.http("/_/partial?send=4096"), false, capped,
         HttpOutcome::Ok, std::string(4096, 'x')},
        {"stalled server", server.http("/_/partial?declared=10000&send=10&hold=60"), false,
         kQuick, HttpOutcome::TimedOut, ""},
        {"trickling server against the deadline", server.http("/_/trickle?every=0.4&count=150"),
         false, deadline, HttpOutcome::TimedOut, ""},
        {"trickling below the floor", server.http("/_/trickle?every=0.2&count=200"), false,
         floor, HttpOutcome::TimedOut, ""},
        {"https only: https fetched", https, true, secureOnly, HttpOutcome::Ok, small},
        {"https only: plain http refused unasked", server.http("/refused.xml"), false,
         secureOnly, HttpOutcome::BadAddress, ""},
        {"https only: redirect to http refused unasked",
         server.https("/_/redirect?to=" + QueryEscape(server.http("/refused.xml"))), true,
         secureOnly, HttpOutcome::RefusedRedirect, ""},
        {"nothing listening", "http://127.0.0.1:9/x", false, kQuick, HttpOutcome::Network, ""},
        {"not an address", "file:///etc/passwd", false, kQuick, HttpOutcome::BadAddress, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TrustTestAuthority> trust;
        if (c.trust)
            trust = std::make_unique<TrustTestAuthority>(server.authority());
        RecordingSink sink;
        const auto start = std::chrono::steady_clock::now();
        const HttpResult result = HttpGet(c.url, c.limits, sink);
        // Only the stalled and trickling servers hold a fetch.
        if (c.outcome == HttpOutcome::TimedOut)
            EXPECT_LT(SecondsSince(start), kPatienceSeconds);
        EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(c.outcome)) << result.detail;
        if (c.outcome == HttpOutcome::Ok)
        {
            EXPECT_EQ(sink.body, c.body);
            EXPECT_EQ(result.received, static_cast<long long>(c.body.size()));
        }
        else
        {
            EXPECT_FALSE(result.detail.empty());
        }
        // A refused answer's body never reaches the sink; only cut or
        // oversize transfers of a 2xx answer may have delivered a part.
        if (c.outcome == HttpOutcome::Status || c.outcome == HttpOutcome::RefusedRedirect ||
            c.outcome == HttpOutcome::TooManyRedirects || c.outcome == HttpOutcome::Tls ||
            c.outcome == HttpOutcome::Network || c.outcome == HttpOutcome::BadAddress)
            EXPECT_FALSE(sink.began);
        if (std::string(c.name) == "declared 2 GiB, short body")
        {
            EXPECT_EQ(result.declared, 2147483648LL);
            EXPECT_FALSE(sink.began);
        }
    }
    EXPECT_EQ(server.requests().find("/refused.xml"), std::string::npos) << server.requests();
}

// The server sends a little, then goes silent for a minute; the transfer's
// own stall time would hold it for half a minute. The stop request comes
// while the server is silent (the third time it is asked after the bytes
// arrived) and ends the transfer.
TEST(HttpTransport, StopRequestEndsAStalledTransferAtOnce)
{
    TestServer server;
    ASSERT_TRUE(server.running());
    RecordingSink sink;
    int askedSinceBytes = 0;
    const auto start = std::chrono::steady_clock::now();
    const HttpLimits patient{2000, 30, 0, 1 << 20};
    const HttpResult result =
        HttpGet(server.http("/_/partial?declared=100000&send=10&hold=60"), patient, sink,
                [&] { return sink.body.size() == 10 && ++askedSinceBytes >= 3; });
    const double took = SecondsSince(start);
    EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(HttpOutcome::Cancelled));
    EXPECT_EQ(sink.body, std::string(10, 'x')); // the transfer was under way
    EXPECT_LT(took, kPatienceSeconds);
}

TEST(FeedFetch, HttpsWithinTheStartupDeadlineAndUtf8Only)
{
    TestServer server;
    ASSERT_TRUE(server.running());
    TrustTestAuthority trust(server.authority());
    WriteFile(server.root() + "/feed.xml", "<notifications>\xC3\xA9</notifications>\n");
    WriteFile(server.root() + "/latin1.xml", "<notifications>\xE9</notifications>\n");
    WriteFile(server.root() + "/huge.xml", std::string(kMaxFeedBytes + 1, ' '));

    wxString body, why;
    ASSERT_TRUE(FetchFeed(server.https("/feed.xml"), &body, kFeedLimits, &why)) << why;
    EXPECT_EQ(body, wxString::FromUTF8("<notifications>é</notifications>\n"));

    struct Case
    {
        const char* name;
        std::string url;
        bool held; // the server holds the fetch for a minute
    };
    const Case refused[] = {
        {"not UTF-8", server.https("/latin1.xml"), false},
        {"past the feed cap", server.https("/huge.xml"), false},
        {"trickling one byte every 2 s", server.https("/_/trickle?every=2&count=30"), true},
        {"stalled after a few bytes", server.https("/_/partial?declared=1000&send=5&hold=60"),
         true},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.name);
        body = "untouched";
        why.clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(FetchFeed(c.url, &body, kFeedLimits, &why));
        // The start-up never waits past the feed's deadline: the trickle
        // alone would last a minute.
        if (c.held)
            EXPECT_LT(SecondsSince(start), kPatienceSeconds);
        EXPECT_EQ(body, "untouched");
        EXPECT_FALSE(why.empty());
    }
}
