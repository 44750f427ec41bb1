/*
 * Runs the test server script as a child process in its own process group, then waits for it to
 * write its plain and TLS ports into the state folder. The destructor kills that group and reaps
 * the child. http, https and requests read what the server set up in the same state folder.
 */
#include "tests/net/testserver.h"

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "updates/httpget.h"

TestServer::TestServer(int lifetimeSeconds) : m_state(m_dir.path())
{
    std::filesystem::create_directories(root());
    // Everything the child needs is made before the fork: between fork and
    // exec a process with threads may only make async-signal-safe calls.
    const std::string lifetime = std::to_string(lifetimeSeconds);
    const std::string www = root();
    const pid_t pid = fork();
    if (pid == 0)
    {
        // Making the child lead a new group lets the destructor's kill of the negated pid reach
        // whatever the script starts as well.
        setpgid(0, 0);
        // Debian's own interpreter first: a version manager's shim on PATH
        // can take many seconds to start on a busy machine.
        execl("/usr/bin/python3", "python3", CORVALE_TEST_SERVER, www.c_str(), m_state.c_str(),
              lifetime.c_str(), static_cast<char*>(nullptr));
        execlp("python3", "python3", CORVALE_TEST_SERVER, www.c_str(), m_state.c_str(),
               lifetime.c_str(), static_cast<char*>(nullptr));
        // This runs only when both execs fail. _exit skips the atexit handlers and the stdio
        // buffers copied from the parent, and 127 is the shell's code for a command not found.
        _exit(127);
    }
    if (pid < 0)
        return;
    m_pid = pid;
    const std::string ports = m_state + "/ports";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!FileExists(ports) && std::chrono::steady_clock::now() < end)
    {
        // A child that has already exited (for instance with 127) is reaped here. Clearing m_pid
        // keeps the destructor from signalling a pid that may have been reused.
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
        {
            m_pid = 0; // it died before listening
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // If the ports file never appeared, the read fails and both ports stay 0, so running() reports
    // false.
    std::ifstream in(ports);
    in >> m_plainPort >> m_tlsPort;
}

TestServer::~TestServer()
{
    if (m_pid <= 0)
        return;
    kill(-m_pid, SIGKILL);
    // The child is also signalled directly, since it may not have made its group yet when the
    // destructor runs.
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

std::string TestServer::http(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_plainPort) + path;
}

std::string TestServer::https(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(m_tlsPort) + path;
}

std::string TestServer::requests() const
{
    std::ifstream in(m_state + "/requests");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string QueryEscape(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const unsigned char c : text)
    {
        // Unreserved characters pass through and any other byte becomes %XX in upper-case hex. For
        // example, a space gives %20 and '/' gives %2F.
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            escaped += static_cast<char>(c);
        else
            escaped += {'%', hex[c >> 4], hex[c & 15]};
    }
    return escaped;
}

TrustTestAuthority::TrustTestAuthority(const std::string& caFile)
{
    // m_had tells an unset variable from one set to an empty value, so the destructor restores the
    // exact prior state.
    if (const char* old = std::getenv(kTrustedCaVariable))
    {
        m_had = true;
        m_old = old;
    }
    setenv(kTrustedCaVariable, caFile.c_str(), 1);
}

TrustTestAuthority::~TrustTestAuthority()
{
    if (m_had)
        setenv(kTrustedCaVariable, m_old.c_str(), 1);
    else
        unsetenv(kTrustedCaVariable);
}
