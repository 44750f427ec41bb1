// The notifications feed without any window: where it is fetched from, how
// the answer becomes the local copy, and which notification is shown.
#pragma once

#include <string>

#include <wx/string.h>

#include "updates/httpget.h"

class wxXmlNode;
class wxXmlDocument;

// Replaces the feed's whole address (e.g. a local server in tests).
extern const char* const kFeedUrlVariable; // "CORVALE_FEED_URL"
// The maker's feed host. Empty until the maker's host exists: with no host
// the start-up makes no request and does not wait.
extern const char* const kDefaultFeedHost;
// Path of the feed on its host.
extern const char* const kFeedPath; // "/corvale_notifications.xml"

// Feeds larger than this are refused: a runaway answer must not fill memory
// or the local copy.
constexpr size_t kMaxFeedBytes = 1024 * 1024;
// One text of the feed (a message, a title) may fill the whole feed: the
// tree is built in time linear in the size, so the feed's own cap bounds
// it.
constexpr size_t kMaxFeedTextLength = kMaxFeedBytes;
// The start-up waits for the feed a few seconds at most, whatever the
// server does: connection within 3 s, all of it within 4 s.
constexpr HttpLimits kFeedLimits{3000, 3, 4000, static_cast<long long>(kMaxFeedBytes)};

// The address in force: the variable's when set; else https on the host
// that the preference names, or on the maker's host. Empty: no feed.
wxString FeedUrl(const wxString& hostSetting);

// Fetches the feed within the limits; true with the body on a 2xx answer
// that is valid UTF-8. On failure *why, when given, says what went wrong.
bool FetchFeed(const wxString& url, wxString* body, const HttpLimits& limits = kFeedLimits,
               wxString* why = nullptr);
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
    NotAFeed,  // empty, not well-formed, or not rooted at "notifications"
};
// Parses feed text (an answer's body or the local copy) quietly, after the
// XML limits, the feed's own size cap and its text length; *why (when
// given) tells a refusal.
FeedRead ParseFeed(const std::string& bytes, wxXmlDocument& doc, wxString* why = nullptr);

// Takes a fetched answer: every 2xx answer within the size cap becomes the
// local copy, an empty one or one that is no feed included, so the maker
// withdraws a notification by emptying the feed. The answer is then read
// as the copy is; true with *doc loaded when it is a feed. *why (when
// given) tells why it was not, or that the copy could not be written (the
// answer is read all the same).
bool TakeFeedAnswer(const wxString& localCopy, const wxString& body, wxXmlDocument& doc,
                    wxString* why = nullptr);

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
