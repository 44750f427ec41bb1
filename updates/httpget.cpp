/*
 * Performs bounded HTTP(S) GETs with libcurl. HttpGet checks the address with Split and
 * IsFetchableAddress and sets up one easy handle. It follows redirects itself, hop by hop,
 * checking each location and the deadline left. Each hop runs through Perform on a multi handle,
 * which polls the caller's stop function and watches for silence. Meanwhile OnBody filters the
 * answer by status, caps its size and passes bytes of a 2xx answer to the sink through the per-hop
 * Hop record. Cancellations are counted in g_stops for HttpStopsSoFar.
 */
#include "updates/httpget.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <curl/curl.h>

const char* const kTrustedCaVariable = "CORVALE_TEST_CA_FILE";

namespace
{
// Atomic, so concurrent transfers can count into it and readers can read it without a lock.
std::atomic<unsigned long long> g_stops{0};

// These deleters let unique_ptr release each libcurl handle with its own cleanup call on every
// return path.
struct UrlDeleter
{
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

struct UrlParts
{
    bool parsed = false;
    std::string scheme; // lower case
    bool hasUser = false;
    bool hasHost = false;
};

// Parses with libcurl's URL API. parsed stays false when the text is no URL, and every other field
// then keeps its default.
UrlParts Split(const std::string& url)
{
    UrlParts parts;
    std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return parts;
    parts.parsed = true;
    char* part = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_SCHEME, &part, 0) == CURLUE_OK)
    {
        parts.scheme = part;
        curl_free(part);
        // Lowered so that "HTTPS" compares equal to "https".
        for (char& c : parts.scheme)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // hasUser is set whenever libcurl reports a user part.
    if (curl_url_get(handle.get(), CURLUPART_USER, &part, 0) == CURLUE_OK)
    {
        parts.hasUser = true;
        curl_free(part);
    }
    if (curl_url_get(handle.get(), CURLUPART_HOST, &part, 0) == CURLUE_OK)
    {
        // A host that is reported but empty counts as none.
        parts.hasHost = part && *part;
        curl_free(part);
    }
    return parts;
}

// What one hop's body callback saw.
struct Hop
{
    CURL* easy;
    HttpSink* sink;
    long long maxBytes;
    bool began = false;
    bool notSuccess = false; // a body of an answer other than 2xx arrived
    bool tooLarge = false;
    bool sinkFailed = false;
    long long declared = -1;
    long long received = 0;
    long long dropped = 0; // bytes of a redirect's page
};

// A redirect's page longer than this ends the transfer.
constexpr long long kMaxDroppedBytes = 64 * 1024;

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    // user is the Hop set as CURLOPT_WRITEDATA for this hop.
    Hop& hop = *static_cast<Hop*>(user);
    const size_t bytes = size * count;
    if (bytes == 0)
        return 0;
    // Status and length are judged on the first body bytes of a hop, when the headers are
    // complete.
    if (!hop.began)
    {
        long status = 0;
        curl_easy_getinfo(hop.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 300 && status <= 399)
        {
            // A redirect's page is read past and dropped, so that the
            // library completes the answer and resolves its location.
            hop.dropped += static_cast<long long>(bytes);
            // With the 64 KiB cap, a redirect page is dropped chunk by chunk until the total
            // passes 65536 bytes, which ends the hop.
            if (hop.dropped > kMaxDroppedBytes)
            {
                hop.notSuccess = true;
                // Returning CURL_WRITEFUNC_ERROR makes libcurl abort the hop with a write error.
                // The flags set here tell HttpGet why.
                return CURL_WRITEFUNC_ERROR;
            }
            return bytes;
        }
        if (status < 200 || status > 299)
        {
            // An error's page is never the resource: stop reading it.
            hop.notSuccess = true;
            return CURL_WRITEFUNC_ERROR;
        }
        curl_off_t length = -1;
        curl_easy_getinfo(hop.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        // A length libcurl does not know reads as -1, which never exceeds the cap, so only the
        // running total below bounds such answers.
        hop.declared = length < 0 ? -1 : static_cast<long long>(length);
        if (hop.declared > hop.maxBytes)
        {
            hop.tooLarge = true;
            return CURL_WRITEFUNC_ERROR;
        }
        hop.began = true;
        // Begin is told the declared length, or -1 when none was given.
        if (!hop.sink->Begin(hop.declared))
        {
            hop.sinkFailed = true;
            return CURL_WRITEFUNC_ERROR;
        }
    }
    // The budget left is maxBytes - received, which is never negative because received only grows
    // by chunks that fit. For example, with a cap of 100 and 90 received, a chunk of 16 exceeds
    // the 10 left and ends the hop with none of it written.
    if (static_cast<unsigned long long>(bytes) >
        static_cast<unsigned long long>(hop.maxBytes - hop.received))
    {
        hop.tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    if (!hop.sink->Write(data, bytes))
    {
        hop.sinkFailed = true;
        return CURL_WRITEFUNC_ERROR;
    }
    // received counts only the bytes the sink accepted.
    hop.received += static_cast<long long>(bytes);
    return bytes;
}

HttpOutcome OutcomeOf(CURLcode code)
{
    // Codes not listed here, name lookup and connection failures among them, all count as Network.
    switch (code)
    {
    case CURLE_OK:
        return HttpOutcome::Ok;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return HttpOutcome::BadAddress;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpOutcome::TimedOut;
    case CURLE_PARTIAL_FILE:
        return HttpOutcome::Truncated;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpOutcome::TooLarge;
    case CURLE_ABORTED_BY_CALLBACK:
        return HttpOutcome::Cancelled;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return HttpOutcome::Tls;
    default:
        return HttpOutcome::Network;
    }
}

using Clock = std::chrono::steady_clock;

enum class Ending
{
    Done,      // the library finished the hop, with the code given
    Cancelled, // the stop request came
    Silent,    // nothing arrived for the stall time
};

// Runs one hop on the multi handle, asking `stop` between short polls so
// that a silent server cannot hold a cancelled transfer, and ending a hop
// on which no byte has arrived for stallSeconds.
Ending Perform(CURLM* multi, CURL* easy, const std::function<bool()>& stop, long stallSeconds,
               CURLcode* code)
{
    *code = CURLE_FAILED_INIT;
    // If the handle cannot be added, the hop reports Done with CURLE_FAILED_INIT.
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        return Ending::Done;
    Ending ending = Ending::Done;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t lastBytes = 0;
    for (bool done = false; !done;)
    {
        // The stop request is asked before each round, so cancellation waits at most about one
        // poll of kStopPollMs.
        if (stop && stop())
        {
            ending = Ending::Cancelled;
            break;
        }
        int running = 0;
        // A failing multi call ends the hop as Done, with CURLE_FAILED_INIT unless a completion
        // message already set the code.
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        int left = 0;
        // Every pending message is drained, but only this handle's completion counts.
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
        {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            {
                *code = message->data.result;
                done = true;
            }
        }
        if (done)
            break;
        curl_off_t body = 0;
        long headers = 0;
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &body);
        curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &headers);
        // Header bytes count as activity too, so a server still sending headers is not taken as
        // silent. With stallSeconds 10, a total unchanged for more than 10 s ends the hop as
        // Silent, and 0 turns the check off.
        if (body + headers != lastBytes)
        {
            lastBytes = body + headers;
            lastActivity = Clock::now();
        }
        else if (stallSeconds > 0 && Clock::now() - lastActivity > std::chrono::seconds(stallSeconds))
        {
            ending = Ending::Silent;
            break;
        }
        // Waits for socket activity or kStopPollMs, whichever comes first.
        if (curl_multi_poll(multi, nullptr, 0, kStopPollMs, nullptr) != CURLM_OK)
            break;
    }
    // The handle is removed on every way out, so the same easy handle can be added again for the
    // next hop.
    curl_multi_remove_handle(multi, easy);
    return ending;
}

// Keeps the status and byte counts already in result and changes only outcome and detail.
HttpResult Fail(HttpOutcome outcome, const std::string& detail, HttpResult result = {})
{
    result.outcome = outcome;
    result.detail = detail;
    return result;
}
}

bool IsFetchableAddress(const std::string& url)
{
    // Credentials in an address are refused: a feed must not make the
    // program send any.
    const UrlParts parts = Split(url);
    // Needs a parsed http or https address with a non-empty host and no user part.
    return parts.parsed && (parts.scheme == "http" || parts.scheme == "https") &&
           !parts.hasUser && parts.hasHost;
}

void InitHttp()
{
    // libcurl's global setup runs once per process, whichever thread calls first.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResult HttpGet(const std::string& url, const HttpLimits& limits, HttpSink& sink,
                   const std::function<bool()>& stop)
{
    InitHttp();
    // Scheme checks come before any handle is made. httpsOnly refuses plain http here as well as
    // in the protocol lists below.
    if (!IsFetchableAddress(url))
        return Fail(HttpOutcome::BadAddress, "not an http(s) address: " + url);
    if (limits.httpsOnly && Split(url).scheme != "https")
        return Fail(HttpOutcome::BadAddress, "not an https address: " + url);

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi)
        return Fail(HttpOutcome::Network, "the HTTP library could not start");
    CURL* e = easy.get();

    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, error);
    // Keeps libcurl from using signals, so that its timeouts work on worker threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A stalled name lookup must not hold the worker when it is cancelled.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    const char* protocols = limits.httpsOnly ? "https" : "http,https";
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L); // followed below, hop by hop
    // Both the peer certificate and the host name are verified, and nothing below TLS 1.2 is
    // accepted.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // The variable, when set and not empty, replaces the certificate authorities with that one
    // file.
    const char* authority = std::getenv(kTrustedCaVariable);
    if (authority && *authority)
    {
        curl_easy_setopt(e, CURLOPT_CAINFO, authority);
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Corvale");
    // Besides the silence that Perform watches for, a rate below the floor
    // (the library's own measure, averaged over a few seconds) for the
    // floor's time ends a hop: a trickle must not hold a download for hours.
    const bool floor = limits.floorBytesPerSecond > 0 && limits.floorSeconds > 0;
    // A floor of 1024 over 30 s ends a hop that averages below 1024 bytes a second for 30 s.
    // Without a floor, the limit becomes 1 byte a second for stallSeconds.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, floor ? limits.floorBytesPerSecond : 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, floor ? limits.floorSeconds : limits.stallSeconds);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);

    const Clock::time_point start = Clock::now();
    std::string current = url;
    // Once a hop was https, any later http hop is refused, so a redirect chain cannot step down.
    bool secure = false;
    HttpResult result;
    for (int hop = 0;; ++hop)
    {
        if (Split(current).scheme == "https")
            secure = true;
        else if (secure)
            return Fail(HttpOutcome::RefusedRedirect, "redirect from https to http: " + current,
                        result);

        long connectMs = limits.connectTimeoutMs;
        long totalMs = 0;
        // Each hop gets what is left of the deadline. With a deadline of 4000 ms and 1500 ms
        // spent, totalMs is 2500 and a connect limit of 3000 is cut to 2500. Without a deadline,
        // totalMs stays 0, which libcurl reads as no limit.
        if (limits.deadlineMs > 0)
        {
            const long long spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                                        Clock::now() - start)
                                        .count();
            totalMs = static_cast<long>(limits.deadlineMs - spent);
            if (totalMs <= 0)
                return Fail(HttpOutcome::TimedOut, "no answer within the deadline", result);
            if (connectMs <= 0 || connectMs > totalMs)
                connectMs = totalMs;
        }
        curl_easy_setopt(e, CURLOPT_URL, current.c_str());
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, totalMs);

        // A fresh Hop for each hop, so a redirect's dropped page never counts toward the body.
        Hop body{e, &sink, limits.maxBytes};
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
        // Cleared so that a message from an earlier hop is not reported.
        error[0] = '\0';
        CURLcode code = CURLE_OK;
        const Ending ending = Perform(multi.get(), e, stop, limits.stallSeconds, &code);
        // The status is read even when the hop failed, so every failure carries it.
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &result.status);
        result.declared = body.declared;
        result.received = body.received;

        // Stop and silence are checked first, then the callback's flags, which explain a write
        // error better than its code. An abort on a body that is not 2xx is left to the status
        // checks below.
        if (ending == Ending::Cancelled)
        {
            ++g_stops;
            return Fail(HttpOutcome::Cancelled, "cancelled", result);
        }
        if (ending == Ending::Silent)
            return Fail(HttpOutcome::TimedOut,
                        "nothing arrived for " + std::to_string(limits.stallSeconds) + " s",
                        result);
        if (body.tooLarge)
            return Fail(HttpOutcome::TooLarge,
                        "the answer exceeds " + std::to_string(limits.maxBytes) + " bytes",
                        result);
        if (body.sinkFailed)
            return Fail(HttpOutcome::SinkFailed, "the body could not be stored", result);
        if (code != CURLE_OK && !body.notSuccess)
            return Fail(OutcomeOf(code), error[0] ? error : curl_easy_strerror(code), result);

        if (result.status >= 300 && result.status <= 399)
        {
            char* next = nullptr;
            // With FOLLOWLOCATION off, libcurl still resolves the Location header against the
            // current address and offers it here; null means none was usable.
            curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &next);
            if (!next)
                return Fail(HttpOutcome::Status,
                            "redirect (" + std::to_string(result.status) +
                                ") without a usable location",
                            result);
            // hop counts from 0, so at most kMaxRedirects redirects are followed. With 5, a
            // redirect seen on the sixth hop fails.
            if (hop >= kMaxRedirects)
                return Fail(HttpOutcome::TooManyRedirects,
                            "more than " + std::to_string(kMaxRedirects) + " redirects", result);
            // The next address passes the same checks as the first one.
            if (!IsFetchableAddress(next) || (limits.httpsOnly && Split(next).scheme != "https"))
                return Fail(HttpOutcome::RefusedRedirect,
                            std::string("redirect to a refused address: ") + next, result);
            current = next;
            continue;
        }
        // 1xx answers and any other status outside 2xx and 3xx end here, including those whose
        // body OnBody cut off.
        if (result.status < 200 || result.status > 299)
            return Fail(HttpOutcome::Status, "answer " + std::to_string(result.status), result);
        result.outcome = HttpOutcome::Ok;
        return result;
    }
}

unsigned long long HttpStopsSoFar() { return g_stops.load(); }
