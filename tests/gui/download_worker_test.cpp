// The download worker against a scripted HTTP server on 127.0.0.1: its
// progress points, the announced size, and the outcome of whole, short and
// empty bodies, with and without a declared length.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/frame.h>

#include "tests/support/fixture.h"
#include "updates/DownloadEvent.h"
#include "updates/DownloadFile.h"

namespace
{
// Answers each request with the reply set last: a status line and headers,
// then a body, then it closes the connection.
class ScriptedHttpServer
{
public:
    ScriptedHttpServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(m_listener, 4) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~ScriptedHttpServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            close(m_listener);
    }
    int port() const { return m_port; }
    void Reply(const std::string& head, const std::string& body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reply = head + "\r\n" + body;
    }

private:
    void Serve()
    {
        while (!m_stop)
        {
            pollfd waiting{m_listener, POLLIN, 0};
            if (poll(&waiting, 1, 50) <= 0)
                continue;
            const int client = accept(m_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos)
            {
                const ssize_t got = recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, size_t(got));
            }
            std::string reply;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                reply = m_reply;
            }
            for (size_t sent = 0; sent < reply.size();)
            {
                const ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += size_t(n);
            }
            // End the body, then wait for the client to hang up, so that
            // nothing it sent late turns the close into a reset.
            shutdown(client, SHUT_WR);
            pollfd open{client, POLLIN, 0};
            while (poll(&open, 1, 5000) > 0 && recv(client, buffer, sizeof buffer, 0) > 0)
            {
            }
            close(client);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::string m_reply;
    std::thread m_thread;
};

std::string Body(size_t size)
{
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i)
        body[i] = char(i % 251);
    return body;
}

struct Seen
{
    int status;
    long long bytes, size;
    bool operator==(const Seen& o) const { return status == o.status && bytes == o.bytes && size == o.size; }
};

std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << "{" << s.status << ", " << s.bytes << ", " << s.size << "}";
}
}

// With the download dialog's interval of 1000, full blocks of 1024 bytes meet
// a multiple of it every 128,000 bytes, and at the end when the size is one.
TEST(DownloadWorker, ProgressPointsAndOutcomes)
{
    ScriptedHttpServer server;
    ASSERT_GT(server.port(), 0);
    TempDir dir;
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "downloads");
    std::vector<Seen> seen;
    // The byte count means something in progress events only.
    parent->Bind(wxEventTypeTag<wxDownloadEvent>(wxEVT_DOWNLOAD), [&seen](wxDownloadEvent& event) {
        const int status = event.GetDownLoadStatus();
        seen.push_back({status, status == DOWNLOAD_PROGRESS ? event.GetDownLoadedBytesCount() : -1,
                        event.GetFileSize()});
    });

    const std::string ok = "HTTP/1.0 200 OK\r\nContent-Type: application/zip\r\n";
    auto declared = [&ok](size_t length) { return ok + "Content-Length: " + std::to_string(length) + "\r\n"; };
    struct Case
    {
        const char* name;
        std::string head;
        size_t sent;
        std::vector<Seen> events;
    };
    const int P = DOWNLOAD_PROGRESS, C = DOWNLOAD_COMPLETED, F = DOWNLOAD_FAILED;
    const Case cases[] = {
        {"300,500 bytes declared", declared(300500), 300500,
         {{P, 128000, 300500}, {P, 256000, 300500}, {C, -1, 300500}}},
        {"100,500 bytes declared", declared(100500), 100500, {{C, -1, 100500}}},
        {"exactly 5,000 bytes", declared(5000), 5000, {{P, 5000, 5000}, {C, -1, 5000}}},
        {"300,500 bytes, no length", ok, 300500,
         {{P, 128000, 0}, {P, 256000, 0}, {C, -1, 0}}},
        {"5,000 declared, 3,072 sent", declared(5000), 3072, {{F, -1, 5000}}},
        {"empty body declared", declared(0), 0, {{F, -1, 0}}},
        {"empty body, no length", ok, 0, {{F, -1, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string body = Body(c.sent);
        server.Reply(c.head, body);
        const std::string file = dir.path() + "/update.zip";
        seen.clear();
        wxDownloadFile* worker = new wxDownloadFile(
            parent, wxString::Format("http://127.0.0.1:%d/update.zip", server.port()), file, true, 1000);
        // This server speaks plain HTTP; the rule that downloads go over
        // https is tested against the HTTPS test server (updates_test).
        HttpLimits plain = kDownloadLimits;
        plain.httpsOnly = false;
        worker->SetLimits(plain);
        ASSERT_EQ(worker->Create(), wxTHREAD_NO_ERROR);
        ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
        const bool ended = PumpUntil(
            [&] { return !seen.empty() && (seen.back().status == C || seen.back().status == F); }, 20000);
        worker->Wait();
        delete worker;
        // The worker has ended, so whatever it posted is queued: nothing may
        // follow the final event.
        wxTheApp->ProcessPendingEvents();
        ASSERT_TRUE(ended);
        EXPECT_EQ(seen, c.events);
        // What arrived is in the file; a failure leaves no file behind.
        if (c.events.back().status == C)
            EXPECT_EQ(ReadFile(file), body);
        else
            EXPECT_FALSE(wxFileExists(file)) << "a failed download left its file";
    }
    parent->Destroy();
    Pump(20);
}
