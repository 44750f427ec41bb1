// The notifications feed without any window: where it is fetched from, how
// the answer becomes the local copy, and which notification is shown.
#pragma once

#include <string>

#include <wx/string.h>

class wxXmlNode;
class wxXmlDocument;

// Replaces the feed's whole address (e.g. a local server in tests).
extern const char* const kFeedUrlVariable; // "CORVALE_FEED_URL"
// The maker's feed, used when the variable is unset or empty.
extern const char* const kDefaultFeedUrl;

// Feeds larger than this are refused: a runaway answer must not fill memory
// or the local copy.
constexpr size_t kMaxFeedBytes = 1024 * 1024;

struct FeedLocation
{
    bool ok = false; // a plain http address with a host
    wxString host;
    unsigned short port = 80;
    wxString path; // with its query, starting with "/"
};

// Splits an http address; anything but plain http is not ok.
FeedLocation ParseFeedUrl(const wxString& url);
// The address in force: the variable's when set, else the maker's.
wxString FeedUrl();

// Fetches the feed (bounded lookups, time-outs and size); true with the
// body on a 200 answer that is valid UTF-8 within the size limit.
bool FetchFeed(const FeedLocation& where, wxString* body, int lookupAttempts = 2,
               int retryPauseMs = 5000);
// The local copy's text for a body: trailing white space removed, one
// line feed after it.
wxString LocalCopyText(const wxString& body);
// Writes the local copy through a temporary file renamed over it, so a
// failed write leaves the old copy whole.
bool WriteLocalCopy(const wxString& path, const wxString& body);

enum class FeedRead
{
    Loaded,
    OverLimit, // too large, too deep or too wide: no tree is built
    NotAFeed,  // not well-formed, or not rooted at "notifications"
};
// Parses feed text (an answer's body or the local copy) quietly, after the
// XML limits and the feed's own size cap; *why (when given) tells a
// refusal.
FeedRead ParseFeed(const std::string& bytes, wxXmlDocument& doc, wxString* why = nullptr);

// Loads the local copy quietly; false when missing, not well-formed or not
// rooted at "notifications". A copy over a limit is deleted, so it is not
// tried again at every start.
bool LoadLocalCopy(const wxString& path, wxXmlDocument& doc);

// A version limit read with "." as the decimal point; leading blanks are
// skipped and trailing text ignored. False when no number starts it.
bool ReadVersionNumber(const wxString& text, double* value);

// The value of the last element named `name` among `first` and its
// following siblings whose value is not empty; the fallback without one.
wxString LastNonEmptyNamed(wxXmlNode* first, const wxString& name, const wxString& fallback);

struct Notification
{
    wxString type, title, version, minVersion, downloadUrl, onlineUrl, previousAccepted,
        message, demoUrl;
};

// The text of the node's first text or CDATA child; empty without one.
wxString NodeValue(const wxXmlNode* node);

// Picks the notification to show from a loaded feed: the last of the
// leading run of acceptable ones for this platform. `language` is the
// interface language's canonical name (empty: none matches). False when
// nothing is to be shown.
bool SelectNotification(const wxXmlDocument& feed, const wxString& language, double version,
                        const wxString& storedTitle, Notification* chosen);

// Only web pages are handed to the desktop; a feed must not make it open
// local files or programs.
bool IsWebAddress(const wxString& url);
