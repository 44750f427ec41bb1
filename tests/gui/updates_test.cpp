// The notifications step of the start-up against feeds served on 127.0.0.1
// over HTTP and HTTPS: the notification dialog and "Mark As Read", start-up
// without a feed address, a server or with a broken or stalled feed, an
// update downloaded with progress and unpacked, the download worker's
// events and the download dialog's Cancel.
#include <cctype>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "app/imagehandlers.h"
#include "document/boundedfile.h"
#include "document/preferences.h"
#include "platform/platform.h"
#include "tests/net/testserver.h"
#include "tests/support/fixture.h"
#include "tests/support/pngcraft.h"
#include "tests/support/readbytes.h"
#include "updates/DownloadFile.h"
#include "updates/downloaddialog.h"
#include "updates/feed.h"
#include "updates/notificationdialog.h"

namespace fs = std::filesystem;

namespace
{
// Points the feed at an address for the life of the object.
class FeedAt
{
public:
    explicit FeedAt(const std::string& url)
    {
        const char* old = std::getenv(kFeedUrlVariable);
        m_old = old ? old : "";
        setenv(kFeedUrlVariable, url.c_str(), 1);
    }
    ~FeedAt() { setenv(kFeedUrlVariable, m_old.c_str(), 1); }

private:
    std::string m_old;
};

std::string Feed(const std::string& attrs, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<notifications>\n"
           "  <notification " + attrs + ">" + body + "</notification>\n</notifications>\n";
}

wxString StoredNotification()
{
    wxFileConfig config("Vorn_Corvale");
    return config.Read("Notification", wxString());
}

void Click(wxWindow* window)
{
    ASSERT_NE(window, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, window->GetId());
    click.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(click);
}

wxButton* ButtonLabelled(wxWindow* dialog, const wxString& label)
{
    for (wxWindow* child : dialog->GetChildren())
        if (wxButton* button = wxDynamicCast(child, wxButton))
            if (button->GetLabel() == label)
                return button;
    return nullptr;
}

int MessagesWith(const ScriptedPrompter& prompter, const wxString& text)
{
    int count = 0;
    for (const auto& a : prompter.asked)
        if (a.kind == "message" && a.text == text && a.caption == "Message")
            ++count;
    return count;
}
}

class UpdatesTest : public FrameTest
{
protected:
    std::vector<wxString> notificationTitles; // notification dialogs shown
    std::function<int(NotificationDialog&)> onNotification;
    std::function<int(DownloadDialog&)> onDownload;
    int gaugeAtWelcome = -1; // the main window's gauge when the welcome dialog came

    MyFrame* Start()
    {
        welcome = [this](wxDialog& dialog) -> int {
            if (auto* note = dynamic_cast<NotificationDialog*>(&dialog))
            {
                notificationTitles.push_back(note->GetTitle());
                EXPECT_EQ(dialog.GetTitle(), _("Corvale - Beta 8")); // the caption
                return onNotification ? onNotification(*note) : wxID_CANCEL;
            }
            if (auto* download = dynamic_cast<DownloadDialog*>(&dialog))
            {
                if (onDownload)
                    return onDownload(*download);
                ADD_FAILURE() << "unexpected download dialog";
                return wxID_CANCEL;
            }
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* main = dynamic_cast<MyFrame*>(window))
                    gaugeAtWelcome = main->m_gauge->GetValue();
            return StartOnDefaultProfile(dialog);
        };
        return MakeFrame();
    }
};

TEST_F(UpdatesTest, FittingNotificationFromTheHostSettingOverHttpsIsShownAndMarkedAsRead)
{
    TestServer server;
    ASSERT_TRUE(server.running());
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<notifications>\n"
        "  <notification platform-specific=\"MSW\" type=\"message\"><title>Windows only</title>"
        "</notification>\n"
        "  <notification platform-specific=\"OSX\" type=\"message\"><title>Spring themes</title>"
        "<message>&lt;p&gt;New demo pages&lt;/p&gt;</message>"
        "<online_url>http://127.0.0.1:1/details</online_url></notification>\n"
        "</notifications>\n\n  ";
    WriteFile(server.root() + "/corvale_notifications.xml", body);
    // No address from the environment: the host setting names the server,
    // which is reached over HTTPS with the test authority trusted.
    FeedAt at("");
    TrustTestAuthority trust(server.authority());
    {
        wxFileConfig config("Vorn_Corvale");
        config.Write(kFeedHostKey, wxString(server.https("").substr(strlen("https://"))));
    }

    onNotification = [](NotificationDialog& dialog) -> int {
        EXPECT_EQ(dialog.GetMessage(), "<p>New demo pages</p>");
        EXPECT_NE(ButtonLabelled(&dialog, _("Check more details online")), nullptr);
        EXPECT_EQ(ButtonLabelled(&dialog, _("Install now")), nullptr);
        Click(ButtonLabelled(&dialog, _("&Mark As Read")));
        return dialog.GetReturnCode();
    };
    Start();

    ASSERT_EQ(notificationTitles.size(), 1u);
    EXPECT_EQ(notificationTitles[0], "Spring themes");
    EXPECT_EQ(StoredNotification(), "Spring themes");
    // The local copy is the answer without its trailing blanks, one line feed.
    std::string expected = body;
    expected.erase(expected.find_last_not_of(" \n") + 1);
    EXPECT_EQ(ReadFile(local("/notifications.xml")), expected + "\n");
    // The welcome dialog followed: the start-up went on.
    EXPECT_TRUE(frame->IsShown());
}

// The start goes on, whatever the feed's host does, and the local copy is
// what the answer makes it. One start a row, each in a window of its own.
struct StartupFeedCase
{
    const char* name;
    const char* feedPath; // on the test server; kClosedPort or kNoAddress
    const char* served;   // the feed file's body, nullptr: missing (404)
    bool earlierCopy;     // a local copy from an earlier start, which fits
    size_t dialogs;       // notification dialogs expected
    const char* copyAfter; // expected local copy, nullptr: unchanged
};
const char* const kClosedPort = "closed port"; // the harness's default address
const char* const kNoAddress = "no address";   // neither variable nor setting
const StartupFeedCase kStartupFeedCases[] = {
    {"no server, no copy", kClosedPort, nullptr, false, 0, nullptr},
    {"no server, earlier copy decides", kClosedPort, nullptr, true, 1, nullptr},
    {"no feed address: nothing asked, earlier copy decides", kNoAddress, nullptr, true, 1,
     nullptr},
    // Every 2xx answer becomes the local copy, as the answer's text with
    // one line feed; one that is no feed shows nothing: that is how the
    // maker withdraws a notification.
    {"broken feed becomes the copy", "/corvale_notifications.xml", "<notifications><notification",
     true, 0, "<notifications><notification\n"},
    {"empty 200 becomes the copy", "/corvale_notifications.xml", "", true, 0, "\n"},
    {"204 becomes the copy", "/_/empty?code=204", nullptr, true, 0, "\n"},
    {"another document becomes the copy", "/corvale_notifications.xml", "<html><body/></html>",
     true, 0, "<html><body/></html>\n"},
    {"empty answer without a copy", "/corvale_notifications.xml", "", false, 0, "\n"},
    // A failed fetch leaves the earlier copy byte for byte, and it decides.
    {"error status keeps the earlier copy", "/corvale_notifications.xml", nullptr, true, 1,
     nullptr},
    {"302 with an HTML body keeps the earlier copy", "/_/html302", nullptr, true, 1, nullptr},
    // The server holds the answer for a minute: a start that waited for it
    // would stand still that long.
    {"stalled feed keeps the earlier copy", "/_/partial?declared=1000&send=5&hold=60", nullptr,
     true, 1, nullptr},
};

class StartupFeedTest : public UpdatesTest,
                        public ::testing::WithParamInterface<StartupFeedCase>
{
};

TEST_P(StartupFeedTest, StartupGoesOnWithoutServerOrWithBrokenFeed)
{
    const StartupFeedCase& c = GetParam();
    const char* const kFeedFile = "/corvale_notifications.xml";
    const std::string fitting =
        Feed("platform-specific=\"none\" type=\"message\"", "<title>Kept copy</title>");
    TestServer server;
    ASSERT_TRUE(server.running());
    std::unique_ptr<FeedAt> at;
    if (c.feedPath == kNoAddress)
        at = std::make_unique<FeedAt>("");
    else if (c.feedPath != kClosedPort)
        at = std::make_unique<FeedAt>(server.http(c.feedPath));
    if (c.served)
        WriteFile(server.root() + kFeedFile, c.served);
    else
        fs::remove(server.root() + kFeedFile);
    if (c.earlierCopy)
        WriteFile(local("/notifications.xml"), fitting);
    else
        fs::remove(local("/notifications.xml"));
    notificationTitles.clear();

    // Only against a start held by the stalled feed's minute: the start's
    // own work is far below this on any machine.
    const auto started = std::chrono::steady_clock::now();
    Start();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(notificationTitles.size(), c.dialogs);
    EXPECT_TRUE(frame->IsShown());
    if (c.copyAfter)
        EXPECT_EQ(ReadFile(local("/notifications.xml")), c.copyAfter);
    else if (c.earlierCopy)
        EXPECT_EQ(ReadFile(local("/notifications.xml")), fitting);
    else
        EXPECT_FALSE(FileExists(local("/notifications.xml")));
}

INSTANTIATE_TEST_SUITE_P(EveryFeedAnswer, StartupFeedTest, ::testing::ValuesIn(kStartupFeedCases),
                         [](const ::testing::TestParamInfo<StartupFeedCase>& info) {
                             std::string id = std::to_string(info.index) + "_";
                             for (const char* ch = info.param.name; *ch; ++ch)
                                 if (std::isalnum(static_cast<unsigned char>(*ch)))
                                     id += *ch;
                             return id;
                         });

// A message far over the 8 KB that one text was once allowed is shown
// whole, and its feed is the local copy.
TEST_F(UpdatesTest, ALongMessageIsShownWhole)
{
    TestServer server;
    ASSERT_TRUE(server.running());
    const std::string text = "<p>" + Repeat("spring themes ", 20000) + "</p>";
    const std::string feed = Feed("platform-specific=\"none\" type=\"message\"",
                                  "<title>Long news</title><message><![CDATA[" + text +
                                      "]]></message>");
    WriteFile(server.root() + "/corvale_notifications.xml", feed);
    FeedAt at(server.http("/corvale_notifications.xml"));
    wxString shown;
    onNotification = [&shown](NotificationDialog& dialog) -> int {
        shown = dialog.GetMessage();
        return wxID_CANCEL;
    };
    Start();
    EXPECT_EQ(notificationTitles, std::vector<wxString>{"Long news"});
    EXPECT_EQ(shown, wxString(text));
    EXPECT_EQ(ReadFile(local("/notifications.xml")), feed);
}

// A picture of compressed text chunks in a background folder (decoded at
// every start for its thumbnail: the decoder inflated every text and kept
// it, gigabytes and seconds) and a kept notifications copy whose message
// shows /dev/ptmx (the start waited on it for ever): the start reaches the
// welcome dialog having done what a clean start does. The clean start has
// the same picture with private chunks in place of its text chunks and the
// same message without its picture, so the two differ by the hostile parts
// alone: the same pictures and pixels decoded, about the same bytes read
// (each reads the picture once), and the text chunks never handed to the
// decoder. How long each start takes is bench/start_bench.sh's figure.
TEST_F(UpdatesTest, HostilePicturesDoNotHoldUpTheStart)
{
    const std::string zText = pngcraft::CompressedText("zTXt", 7 * 1024 * 1024);
    std::string picture = pngcraft::Head(64, 40);
    for (int i = 0; i < 300; ++i)
        picture += zText;
    const std::string tail = pngcraft::BlackIdat(64, 40) + pngcraft::Chunk("IEND", "");
    picture += tail;
    // The clean picture is as large, its chunks ones the decoder passes over.
    std::string cleanPicture = pngcraft::Head(64, 40);
    const std::string filler = pngcraft::Chunk("prVt", std::string(zText.size() - 12, 'x'));
    for (int i = 0; i < 300; ++i)
        cleanPicture += filler;
    cleanPicture += tail;
    ASSERT_EQ(cleanPicture.size(), picture.size());
    const std::string hostilePicture = local("/common/backgrounds/uploaded/hostile.png");
    const std::string thumbnail = local("/temp/common_backgrounds_uploaded_hostile.png");
    const std::string copy =
        Feed("platform-specific=\"none\" type=\"message\"",
             "<title>Device</title><message>&lt;p&gt;News&lt;/p&gt;"
             "&lt;img src=\"file:///dev/ptmx\"&gt;</message>");
    const std::string cleanCopy =
        Feed("platform-specific=\"none\" type=\"message\"",
             "<title>Device</title><message>&lt;p&gt;News&lt;/p&gt;</message>");

    // What a start did up to the welcome dialog.
    struct StartWork
    {
        unsigned long long pictures = 0, pixels = 0, decodedBytes = 0;
        long long bytesRead = 0;
    };
    DecodeCount decodedAtStart;
    long long readAtStart = 0;
    StartWork work;
    size_t notifications = 0;
    welcome = [&](wxDialog& dialog) -> int {
        if (dynamic_cast<NotificationDialog*>(&dialog))
        {
            ++notifications;
            return wxID_CANCEL;
        }
        const DecodeCount decoded = DecodedSoFar();
        work.pictures = decoded.pictures - decodedAtStart.pictures;
        work.pixels = decoded.pixels - decodedAtStart.pixels;
        work.decodedBytes = decoded.bytes - decodedAtStart.bytes;
        work.bytesRead = readbytes::SoFar() - readAtStart;
        return StartOnDefaultProfile(dialog);
    };
    auto start = [&](bool hostile) {
        std::error_code ignored;
        fs::remove(thumbnail, ignored);
        WriteFile(hostilePicture, hostile ? picture : cleanPicture);
        WriteFile(local("/notifications.xml"), hostile ? copy : cleanCopy);
        notifications = 0;
        work = StartWork();
        decodedAtStart = DecodedSoFar();
        readAtStart = readbytes::SoFar();
        MakeFrame();
        EXPECT_EQ(notifications, 1u);
        EXPECT_TRUE(fs::is_regular_file(thumbnail));
        return work;
    };

    start(false); // the first start of the process sets the toolkit up
    CloseFrame();
    const StartWork clean = start(false);
    CloseFrame();
    // Every file the hostile start accepted to read from, before a byte of
    // it was read: the device is never among them.
    // (Pictures may be read on other threads than this one.)
    std::mutex acceptedLock;
    std::vector<wxString> accepted;
    SetRegularFileCheckedHook([&](const wxString& path) {
        std::lock_guard<std::mutex> hold(acceptedLock);
        accepted.push_back(path.Clone());
    });
    const StartWork hostile = start(true);
    SetRegularFileCheckedHook(nullptr);
    EXPECT_FALSE(accepted.empty()) << "the start read no file through the checked opening";
    for (const wxString& path : accepted)
        EXPECT_FALSE(path.Contains("ptmx")) << path;
    std::printf("[ measure ] start to the welcome dialog: clean %llu pictures, %llu pixels, "
                "%llu bytes decoded, %lld bytes read; hostile %llu pictures, %llu pixels, %llu "
                "bytes decoded, %lld bytes read\n",
                clean.pictures, clean.pixels, clean.decodedBytes, clean.bytesRead,
                hostile.pictures, hostile.pixels, hostile.decodedBytes, hostile.bytesRead);
    ASSERT_GT(clean.pictures, 0u) << "the clean start decoded no thumbnail";
    EXPECT_EQ(hostile.pictures, clean.pictures);
    EXPECT_EQ(hostile.pixels, clean.pixels);
    // The picture is 2 MB: a second read of it, or of its inflated texts,
    // shows; the toolkit's own reads vary by far less.
    ASSERT_GE(clean.bytesRead, 0);
    EXPECT_LT(hostile.bytesRead, clean.bytesRead + (long long)picture.size() / 2);
    // The clean picture's private chunks go to the decoder, which passes
    // over them; the text chunks, which it would inflate and keep, never do.
    EXPECT_LE(hostile.decodedBytes + (cleanPicture.size() - tail.size()) / 2,
              clean.decodedBytes);

    // The editor answers: a queued call runs without the GUI thread
    // decoding a picture first, and a page change loads its demo page.
    bool answered = false;
    const DecodeCount askedAt = DecodedSoFar();
    frame->CallAfter([&answered] { answered = true; });
    EXPECT_TRUE(PumpUntil([&answered] { return answered; }, 30000));
    EXPECT_EQ(DecodedSoFar().pictures, askedAt.pictures);
    GoToPage(1);
}

namespace
{
// An update archive: a large file of noise (so the download posts progress)
// and a file in a folder the local directory has.
std::string MakeUpdateZip(const std::string& path, const std::string& noise)
{
    wxFFileOutputStream file(path);
    wxZipOutputStream zip(file);
    zip.PutNextEntry("update_notes.txt");
    zip.Write(noise.data(), noise.size());
    zip.PutNextEntry("profiles/magento/update_marker.css");
    zip.Write("/* updated */", 13);
    zip.Close();
    file.Close();
    return ReadFile(path);
}
}

TEST_F(UpdatesTest, ExtractUpdateDownloadsWithProgressAndUnpacks)
{
    TestServer server;
    ASSERT_TRUE(server.running());
    TrustTestAuthority trust(server.authority());
    std::string noise(300500, '\0');
    std::mt19937 random(7);
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::string zip = MakeUpdateZip(server.root() + "/update.zip", noise);
    ASSERT_GT(zip.size(), 256000u);
    {
        // Downloaded whole, then refused by the unpacking: an entry that
        // leads outside the local directory.
        wxFFileOutputStream file(server.root() + "/escaping.zip");
        wxZipOutputStream out(file);
        out.PutNextEntry("update_notes.txt");
        out.Write("notes", 5);
        out.PutNextEntry("../outside.txt");
        out.Write("outside", 7);
        out.Close();
        file.Close();
    }

    enum Outcome
    {
        NotDownloaded, // "There was a problem while downloading the file."
        Refused,       // "The update could not be installed." and the reason
        Installed,     // the restart notice
    };
    struct Case
    {
        const char* name;
        std::string url; // the download address
        Outcome outcome;
    };
    // Failures first: none of them may leave a file in the local directory.
    const Case cases[] = {
        {"missing package", server.https("/missing.zip"), NotDownloaded},
        {"302 with an HTML body", server.https("/_/html302"), NotDownloaded},
        {"redirect to a local file", server.https("/_/redirect?to=" + QueryEscape("file:///etc/hostname")),
         NotDownloaded},
        {"plain http package", server.http("/update.zip"), NotDownloaded},
        {"an archive leading outside", server.https("/escaping.zip"), Refused},
        {"archive over https after a redirect",
         server.https("/_/redirect?to=" + QueryEscape(server.https("/update.zip"))), Installed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(server.root() + "/corvale_notifications.xml",
                  Feed("platform-specific=\"OSX\" type=\"extract\"",
                       std::string("<title>Update ") + c.name + "</title><download_url>" +
                           c.url + "</download_url>"));
        FeedAt at(server.http("/corvale_notifications.xml"));
        prompter->asked.clear();
        // One box either way: the restart notice or the download problem.
        prompter->messages.push_back(wxOK);

        onNotification = [](NotificationDialog& dialog) -> int {
            Click(ButtonLabelled(&dialog, _("Install now")));
            return dialog.GetReturnCode();
        };
        int gaugeAtEnd = -1;
        onDownload = [&gaugeAtEnd](DownloadDialog& dialog) -> int {
            dialog.CallAfter([&dialog] { Click(dialog.FindWindow(ID_START_DOWNLOAD)); });
            const int result = dialog.ShowModal();
            gaugeAtEnd = dialog.GetGauge()->GetValue();
            return result;
        };
        gaugeAtWelcome = -1;
        Start();

        const std::string target = platform::DocumentsDir().ToStdString() + "/temp_corvale.zip";
        const wxString restart = _("Please restart the application in order for changes to take effect!");
        const wxString problem = _("There was a problem while downloading the file.");
        const wxString refused = _("The update could not be installed.");
        int refusals = 0;
        for (const auto& asked : prompter->asked)
            if (asked.kind == "message" && asked.text.StartsWith(refused + "\n"))
            {
                ++refusals;
                EXPECT_EQ(asked.caption, "Message");
                // The reason follows, naming the entry.
                EXPECT_TRUE(asked.text.Contains("../outside.txt")) << asked.text;
            }
        EXPECT_EQ(refusals, c.outcome == Refused ? 1 : 0);
        if (c.outcome == Installed)
        {
            EXPECT_GT(gaugeAtEnd, 0) << "no progress reached the dialog";
            EXPECT_EQ(ReadFile(target), zip);
            EXPECT_EQ(ReadFile(local("/update_notes.txt")), noise);
            EXPECT_EQ(ReadFile(local("/profiles/magento/update_marker.css")), "/* updated */");
            EXPECT_FALSE(FileExists(env->localDir() + "/../outside.txt"));
            EXPECT_EQ(MessagesWith(*prompter, restart), 1);
            EXPECT_EQ(MessagesWith(*prompter, problem), 0);
        }
        else
        {
            EXPECT_EQ(MessagesWith(*prompter, problem), c.outcome == NotDownloaded ? 1 : 0);
            EXPECT_EQ(MessagesWith(*prompter, restart), 0);
            EXPECT_FALSE(FileExists(local("/update_notes.txt")));
            EXPECT_FALSE(FileExists(env->localDir() + "/../outside.txt"));
            EXPECT_EQ(FileExists(target), c.outcome == Refused);
        }
        // Unpacked or refused, the installation ended: the gauge is back.
        if (c.outcome != NotDownloaded)
            EXPECT_EQ(gaugeAtWelcome, 0) << "the gauge stayed up after the installation";
        EXPECT_TRUE(frame->IsShown());

        // The next case's window installs its own locale, which must not
        // outlive this one's: wait until this window is really gone.
        CloseFrame();
    }
}

// An upgrade: the installer is downloaded to the Documents folder and handed
// to the desktop, which asks the user again; the window closes without the
// welcome dialog and without a word of its own.
TEST_F(UpdatesTest, UpgradeHandsTheInstallerToTheDesktopAndClosesTheWindow)
{
    TestServer server;
    ASSERT_TRUE(server.running());
    TrustTestAuthority trust(server.authority());
    WriteFile(server.root() + "/setup.pkg", "an installer");
    WriteFile(server.root() + "/corvale_notifications.xml",
              Feed("platform-specific=\"OSX\" type=\"upgrade\"",
                   "<title>Corvale 1.0</title><version>1.0</version><download_url>" +
                       server.https("/setup.pkg") + "</download_url>"));
    FeedAt at(server.http("/corvale_notifications.xml"));

    // The desktop's opener, as the program finds it on the PATH: it notes
    // what it was given.
    TempDir bin;
    const std::string opened = bin.path() + "/opened.txt";
    WriteFile(bin.path() + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened + "'\n");
    fs::permissions(bin.path() + "/xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.path() + ":" + oldPath).c_str(), 1);

    int welcomes = 0, notes = 0;
    welcome = [&](wxDialog& dialog) -> int {
        if (auto* note = dynamic_cast<NotificationDialog*>(&dialog))
        {
            ++notes;
            Click(ButtonLabelled(note, _("Install now the new version")));
            return note->GetReturnCode();
        }
        if (auto* download = dynamic_cast<DownloadDialog*>(&dialog))
        {
            download->CallAfter([download] { Click(download->FindWindow(ID_START_DOWNLOAD)); });
            return download->ShowModal();
        }
        ++welcomes;
        return StartOnDefaultProfile(dialog);
    };
    EXPECT_THROW(MakeFrame(), std::runtime_error) << "the window stayed open";
    setenv("PATH", oldPath.c_str(), 1);

    EXPECT_EQ(notes, 1);
    EXPECT_EQ(welcomes, 0) << "the welcome dialog showed over a closing window";
    const std::string target = platform::DocumentsDir().ToStdString() + "/setup_corvale.pkg";
    EXPECT_EQ(ReadFile(target), "an installer");
    // The opener runs on its own; it gets the installer and nothing else.
    EXPECT_TRUE(PumpUntil([&] { return FileExists(opened); }, 10000)) << "nothing was opened";
    EXPECT_EQ(ReadFile(opened), target + "\n");
    for (const auto& asked : prompter->asked)
        EXPECT_EQ(asked.kind, "modal") << asked.text;
}

namespace
{
wxWindow* CancelButton(DownloadDialog& dialog)
{
    return ButtonLabelled(&dialog, _("&Cancel"));
}
}

TEST(DownloadDialogTest, EndsWithCancelOnFailureOrCancelAndWritesNothing)
{
    struct Case
    {
        const char* name;
        const char* url;
        bool start;       // press Start (else Cancel)
        int problemBoxes; // "There was a problem..." boxes expected
    };
    const Case cases[] = {
        {"cancel before start", "https://127.0.0.1:9/x.zip", false, 0},
        {"empty address", "", true, 1},
        {"scheme other than http", "file:///etc/hostname", true, 1},
        {"plain http", "http://127.0.0.1:9/x.zip", true, 1},
        {"refused connection", "https://127.0.0.1:9/x.zip", true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir.path() + "/temp_corvale.zip";
        auto* prompter = new ScriptedPrompter;
        prompter->messages.assign(c.problemBoxes, wxOK);
        SetPrompter(prompter);

        DownloadDialog dialog;
        dialog.SetFiles(c.url, target);
        dialog.Create(nullptr, wxID_ANY, "Corvale");
        wxWindow* start = dialog.FindWindow(ID_START_DOWNLOAD);
        ASSERT_NE(start, nullptr);
        ASSERT_NE(CancelButton(dialog), nullptr);
        EXPECT_TRUE(static_cast<wxButton*>(CancelButton(dialog))->IsThisEnabled());
        dialog.CallAfter([&dialog, &c, start] {
            Click(c.start ? start : CancelButton(dialog));
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        EXPECT_EQ(MessagesWith(*prompter, _("There was a problem while downloading the file.")),
                  c.problemBoxes);
        EXPECT_EQ(start->IsEnabled(), !c.start); // one download per dialog
        EXPECT_FALSE(FileExists(target));
        SetPrompter(nullptr);
    }
}

TEST(DownloadDialogTest, CancelDuringATricklingTransferEndsItAndLeavesNothing)
{
    TestServer server;
    ASSERT_TRUE(server.running());
    TrustTestAuthority trust(server.authority());
    TempDir dir;
    const std::string target = dir.path() + "/temp_corvale.zip";
    auto* prompter = new ScriptedPrompter;
    SetPrompter(prompter);

    DownloadDialog dialog;
    // The file arrives a byte at a time, too slow to last but never silent
    // for the stall time: the transfer would end by itself only once the
    // download's floor judges it, after half a minute. Cancel ends it with
    // nothing asked and nothing left.
    dialog.SetFiles(server.https("/_/trickle?every=0.5&count=200"), target);
    dialog.Create(nullptr, wxID_ANY, "Corvale");
    dialog.CallAfter([&dialog] { Click(dialog.FindWindow(ID_START_DOWNLOAD)); });
    const unsigned long long stopsBefore = HttpStopsSoFar();
    // Cancel comes once the transfer has begun: its part file is there. A
    // look every 20 ms; after 1000 looks that never saw it, Cancel comes
    // anyway, so that the dialog cannot hang the test.
    bool partWritten = false;
    int looks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        partWritten = FileExists(target);
        if (!partWritten && ++looks < 20000 / 20)
            return;
        timer.Stop();
        Click(CancelButton(dialog));
    });
    timer.Start(20);
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);

    EXPECT_TRUE(partWritten) << "the transfer had not begun when Cancel came";
    // The stop request ended the transfer: a Cancel that waited for it would
    // see it end by the floor instead.
    EXPECT_EQ(HttpStopsSoFar() - stopsBefore, 1u);
    EXPECT_EQ(MessagesWith(*prompter, _("There was a problem while downloading the file.")), 0);
    EXPECT_FALSE(FileExists(target));
    SetPrompter(nullptr);
}

namespace
{
struct Seen
{
    int status;
    long long bytes;
    long long size;
};

// Runs one worker to its final event with a window that records its events.
std::vector<Seen> RunWorker(const std::string& url, const std::string& target,
                            const HttpLimits& limits = kDownloadLimits)
{
    std::vector<Seen> seen;
    wxFrame receiver(nullptr, wxID_ANY, "receiver");
    receiver.Bind(wxEventTypeTag<wxDownloadEvent>(wxEVT_DOWNLOAD), [&seen](wxDownloadEvent& event) {
        seen.push_back({event.GetDownLoadStatus(), event.GetDownLoadedBytesCount(),
                        event.GetFileSize()});
    });
    auto finished = [&seen] {
        return !seen.empty() && (seen.back().status == DOWNLOAD_COMPLETED ||
                                 seen.back().status == DOWNLOAD_FAILED);
    };
    wxDownloadFile worker(&receiver, url, target, true, 1000);
    worker.SetLimits(limits);
    if (worker.Create() != wxTHREAD_NO_ERROR || worker.Run() != wxTHREAD_NO_ERROR)
    {
        ADD_FAILURE() << "the worker did not start";
        return seen;
    }
    EXPECT_TRUE(PumpUntil(finished, 30000)) << "no final event";
    worker.Wait();
    // Whatever the worker posted is queued by now: nothing may follow the
    // final event.
    wxTheApp->ProcessPendingEvents();
    return seen;
}
}

TEST(DownloadWorkerTest, ProgressPointsAndRefusedAnswers)
{
    TestServer server;
    ASSERT_TRUE(server.running());
    TrustTestAuthority trust(server.authority());
    std::mt19937 random(11);
    auto noise = [&random](size_t size) {
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        return bytes;
    };
    const std::string big = noise(300500), even = noise(5000), small = noise(100500);
    const std::string unannounced(3000, 'x'); // what /_/partial sends
    WriteFile(server.root() + "/big.bin", big);
    WriteFile(server.root() + "/even.bin", even);
    WriteFile(server.root() + "/small.bin", small);

    const int P = DOWNLOAD_PROGRESS, C = DOWNLOAD_COMPLETED, F = DOWNLOAD_FAILED;
    HttpLimits quick = kDownloadLimits;
    quick.connectTimeoutMs = 2000;
    quick.stallSeconds = 1;
    quick.maxBytes = 8192;
    // The download's floor, with a window of two seconds for the test.
    HttpLimits floor = kDownloadLimits;
    floor.floorSeconds = 2;
    struct Case
    {
        const char* name;
        std::string url;
        HttpLimits limits;
        std::vector<Seen> events;
        const std::string* content; // the file written; nullptr: none left
    };
    const Case cases[] = {
        {"300,500 bytes: progress at 128,000 and 256,000", server.https("/big.bin"),
         kDownloadLimits, {{P, 128000, 300500}, {P, 256000, 300500}, {C, 0, 0}}, &big},
        {"5,000 bytes: the last block lands on a progress point", server.https("/even.bin"),
         kDownloadLimits, {{P, 5000, 5000}, {C, 0, 0}}, &even},
        {"after a redirect", server.https("/_/redirect?to=" +
                                           QueryEscape(server.https("/small.bin"))),
         kDownloadLimits, {{C, 0, 0}}, &small},
        {"no declared length", server.https("/_/partial?send=3000"), kDownloadLimits,
         {{P, 3000, 0}, {C, 0, 0}}, &unannounced},
        {"plain http, never asked for", server.http("/small.bin?plain"), kDownloadLimits,
         {{F, 0, 0}}, nullptr},
        {"redirect down to plain http", server.https("/_/redirect?to=" +
                                                      QueryEscape(server.http("/small.bin?plain"))),
         kDownloadLimits, {{F, 0, 0}}, nullptr},
        {"302 with an HTML body", server.https("/_/html302"), kDownloadLimits, {{F, 0, 0}},
         nullptr},
        {"redirect to a local file",
         server.https("/_/redirect?to=" + QueryEscape("file:///etc/hostname")), kDownloadLimits,
         {{F, 0, 0}}, nullptr},
        {"error status", server.https("/_/status?code=503"), kDownloadLimits, {{F, 0, 0}},
         nullptr},
        {"truncated", server.https("/_/partial?declared=5000&send=3072"), kDownloadLimits,
         {{F, 0, 0}}, nullptr},
        {"declared 2 GiB, short body", server.https("/_/partial?declared=2147483648&send=3000"),
         kDownloadLimits, {{F, 0, 0}}, nullptr},
        {"undeclared body past the cap", server.https("/_/partial?send=9000"), quick,
         {{F, 0, 0}}, nullptr},
        // The server holds its connection for a minute, past RunWorker's
        // patience: a worker that waited for it never gives its final event.
        {"stalled server", server.https("/_/partial?declared=5000&send=2048&hold=60"), quick,
         {{F, 0, 0}}, nullptr},
        {"trickling below the floor", server.https("/_/trickle?every=0.2&count=200"), floor,
         {{F, 0, 0}}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir.path() + "/update.bin";
        const std::vector<Seen> seen = RunWorker(c.url, target, c.limits);
        ASSERT_EQ(seen.size(), c.events.size());
        for (size_t i = 0; i < seen.size(); ++i)
        {
            EXPECT_EQ(seen[i].status, c.events[i].status) << "event " << i;
            if (seen[i].status == P)
            {
                EXPECT_EQ(seen[i].bytes, c.events[i].bytes) << "event " << i;
                EXPECT_EQ(seen[i].size, c.events[i].size) << "event " << i;
            }
        }
        if (c.content)
            EXPECT_EQ(ReadFile(target), *c.content);
        else
            EXPECT_FALSE(FileExists(target));
    }
    EXPECT_EQ(server.requests().find("?plain"), std::string::npos) << server.requests();
}
