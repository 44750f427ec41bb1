// The notifications step of the start-up against a feed served on 127.0.0.1:
// the notification dialog and "Mark As Read", start-up without a server or
// with a broken feed, and an update downloaded with progress and unpacked.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "platform/platform.h"
#include "tests/support/fixture.h"
#include "updates/downloaddialog.h"
#include "updates/feed.h"
#include "updates/notificationdialog.h"

namespace fs = std::filesystem;

namespace
{
// A plain HTTP server on a free port of 127.0.0.1 serving one folder, in a
// process of its own; stopped when the object goes.
class LocalServer
{
public:
    LocalServer()
    {
        const std::string script = m_dir.path() + "/serve.py";
        WriteFile(script,
                  "import functools, http.server, sys\n"
                  "root, portfile = sys.argv[1], sys.argv[2]\n"
                  "class Quiet(http.server.SimpleHTTPRequestHandler):\n"
                  "    def log_message(self, *a): pass\n"
                  "h = functools.partial(Quiet, directory=root)\n"
                  "s = http.server.ThreadingHTTPServer(('127.0.0.1', 0), h)\n"
                  "open(portfile + '.tmp', 'w').write(str(s.server_address[1]))\n"
                  "import os; os.rename(portfile + '.tmp', portfile)\n"
                  "s.serve_forever()\n");
        fs::create_directories(root());
        const std::string portFile = m_dir.path() + "/port";
        const std::string rootDir = root();
        const char* argv[] = {"python3", script.c_str(), rootDir.c_str(), portFile.c_str(),
                              nullptr};
        m_pid = wxExecute(argv, wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!FileExists(portFile) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (FileExists(portFile))
            m_port = std::stoi(ReadFile(portFile));
    }
    ~LocalServer()
    {
        if (m_pid > 0)
            wxKill(m_pid, wxSIGTERM, nullptr, wxKILL_CHILDREN);
    }
    std::string root() const { return m_dir.path() + "/www"; }
    std::string url(const std::string& file) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + file;
    }
    int port() const { return m_port; }

private:
    TempDir m_dir;
    long m_pid = 0;
    int m_port = 0;
};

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
            return StartOnDefaultProfile(dialog);
        };
        return MakeFrame();
    }
};

TEST_F(UpdatesTest, FittingNotificationIsShownAndMarkedAsRead)
{
    LocalServer server;
    ASSERT_GT(server.port(), 0);
    const std::string feed =
        Feed("platform-specific=\"MSW\" type=\"message\"", "<title>Windows only</title>") +
        "";
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<notifications>\n"
        "  <notification platform-specific=\"MSW\" type=\"message\"><title>Windows only</title>"
        "</notification>\n"
        "  <notification platform-specific=\"OSX\" type=\"message\"><title>Spring themes</title>"
        "<message>&lt;p&gt;New demo pages&lt;/p&gt;</message>"
        "<online_url>http://127.0.0.1:1/details</online_url></notification>\n"
        "</notifications>\n\n  ";
    WriteFile(server.root() + "/corvale_notifications.xml", body);
    FeedAt at(server.url("corvale_notifications.xml"));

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

TEST_F(UpdatesTest, StartupGoesOnWithoutServerOrWithBrokenFeed)
{
    struct Case
    {
        const char* name;
        bool serve;               // a server runs at all
        const char* served;       // body served, nullptr: the file is missing (404)
        const char* earlierCopy;  // local copy from an earlier start, nullptr: none
        size_t dialogs;           // notification dialogs expected
        const char* copyAfter;    // expected local copy, nullptr: unchanged
    };
    const std::string fitting =
        Feed("platform-specific=\"none\" type=\"message\"", "<title>Kept copy</title>");
    const Case cases[] = {
        {"no server, no copy", false, nullptr, nullptr, 0, nullptr},
        {"no server, earlier copy decides", false, nullptr, fitting.c_str(), 1, nullptr},
        {"broken feed replaces the copy, nothing shown", true, "<notifications><notification",
         fitting.c_str(), 0, "<notifications><notification\n"},
        {"empty answer", true, "", nullptr, 0, "\n"},
        {"error status keeps the earlier copy", true, nullptr, fitting.c_str(), 1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<LocalServer> server;
        std::unique_ptr<FeedAt> at;
        if (c.serve)
        {
            server = std::make_unique<LocalServer>();
            ASSERT_GT(server->port(), 0);
            if (c.served)
                WriteFile(server->root() + "/corvale_notifications.xml", c.served);
            at = std::make_unique<FeedAt>(server->url("corvale_notifications.xml"));
        }
        if (c.earlierCopy)
            WriteFile(local("/notifications.xml"), c.earlierCopy);
        else
            fs::remove(local("/notifications.xml"));
        notificationTitles.clear();

        const auto started = std::chrono::steady_clock::now();
        Start();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
        EXPECT_EQ(notificationTitles.size(), c.dialogs);
        EXPECT_TRUE(frame->IsShown());
        if (c.copyAfter)
            EXPECT_EQ(ReadFile(local("/notifications.xml")), c.copyAfter);
        else if (c.earlierCopy)
            EXPECT_EQ(ReadFile(local("/notifications.xml")), c.earlierCopy);
        else
            EXPECT_FALSE(FileExists(local("/notifications.xml")));

        frame->m_modified = false;
        frame->Close(true);
        frame = nullptr;
        Pump(20);
    }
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
    LocalServer server;
    ASSERT_GT(server.port(), 0);
    std::string noise(300500, '\0');
    std::mt19937 random(7);
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::string zip = MakeUpdateZip(server.root() + "/update.zip", noise);
    ASSERT_GT(zip.size(), 256000u);

    struct Case
    {
        const char* name;
        const char* file; // download address's file on the server
        bool installed;
    };
    const Case cases[] = {
        {"missing package", "missing.zip", false},
        {"archive", "update.zip", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(server.root() + "/corvale_notifications.xml",
                  Feed("platform-specific=\"OSX\" type=\"extract\"",
                       std::string("<title>Update ") + c.name + "</title><download_url>" +
                           server.url(c.file) + "</download_url>"));
        FeedAt at(server.url("corvale_notifications.xml"));
        prompter->asked.clear();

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
        Start();

        const std::string target = platform::DocumentsDir().ToStdString() + "/temp_corvale.zip";
        const wxString restart = _("Please restart the application in order for changes to take effect!");
        const wxString problem = _("There was a problem while downloading the file.");
        if (c.installed)
        {
            EXPECT_GT(gaugeAtEnd, 0) << "no progress reached the dialog";
            EXPECT_EQ(ReadFile(target), zip);
            EXPECT_EQ(ReadFile(local("/update_notes.txt")), noise);
            EXPECT_EQ(ReadFile(local("/profiles/magento/update_marker.css")), "/* updated */");
            EXPECT_FALSE(FileExists(env->localDir() + "/../outside.txt"));
            EXPECT_EQ(MessagesWith(*prompter, restart), 1);
            EXPECT_EQ(MessagesWith(*prompter, problem), 0);
            EXPECT_EQ(frame->m_gauge->GetValue(), 100);
        }
        else
        {
            EXPECT_EQ(MessagesWith(*prompter, problem), 1);
            EXPECT_EQ(MessagesWith(*prompter, restart), 0);
            EXPECT_FALSE(FileExists(local("/update_notes.txt")));
        }
        EXPECT_TRUE(frame->IsShown());

        frame->m_modified = false;
        frame->Close(true);
        frame = nullptr;
        Pump(20);
    }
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
        {"cancel before start", "http://127.0.0.1:9/x.zip", false, 0},
        {"empty address", "", true, 1},
        {"scheme other than http", "file:///etc/hostname", true, 1},
        {"refused connection", "http://127.0.0.1:9/x.zip", true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir.path() + "/temp_corvale.zip";
        auto* prompter = new ScriptedPrompter;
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
