// The local HTTP and HTTPS servers of the update tests (http_test_server.py)
// in a process of their own on 127.0.0.1, stopped when the object goes and
// in any case after a bounded lifetime.
#pragma once

#include <string>

#include "tests/support/tempdir.h"

class TestServer
{
public:
    explicit TestServer(int lifetimeSeconds = 240);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool running() const { return m_plainPort > 0 && m_tlsPort > 0; }
    // Folder whose files are served.
    std::string root() const { return m_state + "/www"; }
    // The test authority that signed the HTTPS server's certificate.
    std::string authority() const { return m_state + "/ca.pem"; }
    // "http://127.0.0.1:PORT" + path, and the same on the HTTPS port.
    std::string http(const std::string& path) const;
    std::string https(const std::string& path) const;
    int plainPort() const { return m_plainPort; }
    // The paths asked for so far, one a line, in order.
    std::string requests() const;

private:
    TempDir m_dir;
    std::string m_state;
    int m_pid = 0;
    int m_plainPort = 0;
    int m_tlsPort = 0;
};

// Escapes a text for a query value, e.g. the target of /_/redirect?to=.
std::string QueryEscape(const std::string& text);

// Trusts the test authority for HTTPS for the life of the object; without
// it the server's certificate is refused like any unknown one.
class TrustTestAuthority
{
public:
    explicit TrustTestAuthority(const std::string& caFile);
    ~TrustTestAuthority();

private:
    std::string m_old;
    bool m_had = false;
};
