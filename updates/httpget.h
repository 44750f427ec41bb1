// Fetching one http(s) address with libcurl, without any window: the peer's
// certificate and host name verified, redirects followed by hand (http(s)
// only, at most kMaxRedirects, never from https down to http), https only
// when asked, connect, stall, speed floor and overall time-outs, a cap on
// the body, 2xx answers only. The
// body of a redirect or of an error never reaches the sink.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Names a certificate file trusted in place of the system's authorities.
// Only tests set it, for their local HTTPS server.
extern const char* const kTrustedCaVariable; // "CORVALE_TEST_CA_FILE"

constexpr int kMaxRedirects = 5;
// How often a transfer looks at its stop request: a cancelled download ends
// within about this time even when the server has gone silent.
constexpr long kStopPollMs = 50;

struct HttpLimits
{
    long connectTimeoutMs; // name lookup and connection, for each hop
    long stallSeconds;     // no byte for this long ends it
    long deadlineMs;       // the whole exchange, redirects included; 0: none
    long long maxBytes;    // the body, declared or received
    // The slowest transfer accepted: fewer bytes a second than this, on
    // average over floorSeconds, is a stall. 0: one byte a second over
    // stallSeconds.
    long floorBytesPerSecond = 0;
    long floorSeconds = 0;
    // Plain http is refused, at the start and at every redirect, before
    // any request: what is fetched must not be swapped on the way.
    bool httpsOnly = false;
};

enum class HttpOutcome
{
    Ok,
    BadAddress,       // not an http(s) address with a host
    RefusedRedirect,  // to another scheme, or from https to http
    TooManyRedirects,
    Network,          // no lookup, no connection, a broken exchange
    Tls,              // the certificate or the host name did not verify
    Status,           // an answer other than 2xx
    TooLarge,         // past the cap, declared or received
    Truncated,        // shorter than declared
    TimedOut,
    Cancelled,
    SinkFailed,       // the sink refused the data (a write error)
};

struct HttpResult
{
    HttpOutcome outcome = HttpOutcome::Network;
    long status = 0;         // the last answer's status; 0 without one
    long long declared = -1; // the final answer's declared length; -1: none
    long long received = 0;  // body bytes handed to the sink
    std::string detail;      // what went wrong, for a diagnostic line
    bool ok() const { return outcome == HttpOutcome::Ok; }
};

// Receives the body of the final 2xx answer. Begin comes once, before the
// first byte (never for an empty body), with the declared length (-1: none);
// Write with each piece. Returning false from either ends the transfer.
class HttpSink
{
public:
    virtual ~HttpSink() = default;
    virtual bool Begin(long long declared) = 0;
    virtual bool Write(const char* data, size_t size) = 0;
};

// Keeps the whole body in memory (the caller's cap bounds it).
class StringSink : public HttpSink
{
public:
    bool Begin(long long) override { return true; }
    bool Write(const char* data, size_t size) override
    {
        body.append(data, size);
        return true;
    }
    std::string body;
};

// An http or https address with a host and without a user name.
bool IsFetchableAddress(const std::string& url);

// Readies libcurl; the main thread calls it before any worker fetches.
// Repeated calls do nothing.
void InitHttp();

// Fetches url into sink. `stop`, when given, is asked every kStopPollMs and
// ends the transfer (Cancelled) when it returns true.
HttpResult HttpGet(const std::string& url, const HttpLimits& limits, HttpSink& sink,
                   const std::function<bool()>& stop = {});

// Transfers of this process that a stop request ended so far: a Cancel
// that ended its transfer, rather than waiting for the transfer to end by
// itself, shows here.
unsigned long long HttpStopsSoFar();

