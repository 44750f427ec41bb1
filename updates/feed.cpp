/*
 * Handles the notifications feed without any window. FeedUrl picks the address, and FetchFeed
 * fetches it through HttpGet into a string. TakeFeedAnswer writes the answer as the local copy and
 * parses the same text with ParseFeed. LoadLocalCopy parses a copy read back from disk under the
 * same cap. SelectNotification walks a loaded tree, reading each notification with
 * ReadNotification and judging it with Acceptable and ReadVersionNumber. IsWebAddress tells
 * whether an address is a web page.
 */
#include "updates/feed.h"

#include "document/boundedfile.h"
#include "document/xmllimits.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>

#include <string>

const char* const kFeedUrlVariable = "CORVALE_FEED_URL";
const char* const kDefaultFeedHost = "";
const char* const kFeedPath = "/corvale_notifications.xml";

wxString FeedUrl(const wxString& hostSetting)
{
    wxString url;
    // The variable, when set and not empty, replaces the whole address, and the host preference is
    // then not looked at.
    if (wxGetEnv(kFeedUrlVariable, &url) && !url.empty())
        return url;
    wxString host = hostSetting;
    // Blanks around the preference are trimmed, so a preference made only of spaces counts as
    // unset.
    host.Trim(true).Trim(false);
    if (host.empty())
        host = kDefaultFeedHost;
    // With no host at all the address is empty, which means there is no feed.
    if (host.empty())
        return wxString();
    return "https://" + host + kFeedPath;
}

bool FetchFeed(const wxString& url, wxString* body, const HttpLimits& limits, wxString* why)
{
    StringSink sink;
    const HttpResult result = HttpGet(std::string(url.utf8_str()), limits, sink);
    if (!result.ok())
    {
        if (why)
            *why = wxString::FromUTF8(result.detail.c_str());
        return false;
    }
    const wxString text = wxString::FromUTF8(sink.body.data(), sink.body.size());
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8. An empty body is still
    // accepted and gives an empty text.
    if (text.empty() && !sink.body.empty())
    {
        if (why)
            *why = "the feed is not UTF-8";
        return false;
    }
    *body = text;
    return true;
}

wxString LocalCopyText(const wxString& body)
{
    wxString text = body;
    text.Trim(true);
    return text + "\n";
}

bool WriteLocalCopy(const wxString& path, const wxString& body)
{
    // The text goes to path + ".part" first and is renamed over the path only once the stream has
    // closed without error.
    const wxString temp = path + ".part";
    const wxString text = LocalCopyText(body); // outlives the converted bytes
    const wxScopedCharBuffer utf8 = text.utf8_str();
    {
        // The stream lives in this block, so it is closed before the rename.
        wxFileOutputStream out(temp);
        if (!out.IsOk())
            return false;
        out.Write(utf8.data(), utf8.length());
        if (!out.IsOk() || !out.Close())
        {
            wxRemoveFile(temp);
            return false;
        }
    }
    // The rename overwrites an existing copy. On failure the partial file is removed and the old
    // copy stays.
    if (!wxRenameFile(temp, path, true))
    {
        wxRemoveFile(temp);
        return false;
    }
    return true;
}

FeedRead ParseFeed(const std::string& bytes, wxXmlDocument& doc, wxString* why)
{
    // The local copy holds one line feed more than the answer.
    if (bytes.size() > kMaxFeedBytes + 1)
    {
        // For example, an answer of kMaxFeedBytes bytes gains one line feed in its copy, making
        // kMaxFeedBytes + 1, and passes; one byte longer is refused.
        if (why)
            *why = wxString::Format("the feed is larger than %zu bytes", kMaxFeedBytes);
        return FeedRead::OverLimit;
    }
    wxLogNull quiet; // a broken feed is no news for the user
    const xmllimits::SizeLimits limits{xmllimits::kMaxXmlBytes, xmllimits::kMaxXmlNodes,
                                       kMaxFeedTextLength};
    // Only Loaded goes on. Every load result other than OverLimit counts as not a feed.
    switch (xmllimits::LoadLimitedXml(doc, bytes.data(), bytes.size(), "UTF-8", 0, why, limits))
    {
    case xmllimits::XmlLoad::Loaded:
        break;
    case xmllimits::XmlLoad::OverLimit:
        return FeedRead::OverLimit;
    default:
        return FeedRead::NotAFeed;
    }
    // A well-formed document with another root stays loaded in doc but is still reported as no
    // feed.
    if (doc.GetRoot() && doc.GetRoot()->GetName() == "notifications")
        return FeedRead::Loaded;
    if (why)
        *why = "the root element is not \"notifications\"";
    return FeedRead::NotAFeed;
}

bool TakeFeedAnswer(const wxString& localCopy, const wxString& body, wxXmlDocument& doc,
                    wxString* why)
{
    const bool written = WriteLocalCopy(localCopy, body);
    wxString reason;
    // The answer is parsed from LocalCopyText, the same text the copy holds, so a later
    // LoadLocalCopy reads what this call read.
    const FeedRead read = ParseFeed(std::string(LocalCopyText(body).utf8_str()), doc, &reason);
    // A copy over a limit would only be deleted at the next start.
    if (read == FeedRead::OverLimit && written)
        wxRemoveFile(localCopy);
    // When the write failed, the reason starts with that failure, and the parse reason, if any,
    // follows after "; ".
    if (why)
    {
        *why = read == FeedRead::Loaded ? wxString() : reason;
        if (!written)
            *why = "the notifications copy '" + localCopy + "' could not be written" +
                   (why->empty() ? wxString() : "; " + *why);
    }
    return read == FeedRead::Loaded;
}

bool LoadLocalCopy(const wxString& path, wxXmlDocument& doc)
{
    // A missing copy gives false without touching anything.
    if (!wxFileName::FileExists(path))
        return false;
    std::string bytes;
    FeedRead read = FeedRead::OverLimit;
    // Reading stops one byte over the cap. TooLarge leaves read at OverLimit, so an oversized copy
    // is deleted below, just as one the parser refuses for a limit is. Unreadable returns before
    // the delete, and a copy that is merely no feed is kept.
    switch (ReadBoundedFile(path, kMaxFeedBytes + 1, &bytes))
    {
    case BoundedRead::Unreadable:
        return false;
    case BoundedRead::TooLarge:
        break;
    case BoundedRead::Ok:
        read = ParseFeed(bytes, doc);
        break;
    }
    if (read == FeedRead::OverLimit)
        wxRemoveFile(path);
    return read == FeedRead::Loaded;
}

bool ReadVersionNumber(const wxString& text, double* value)
{
    // For example, "  3.25beta" skips two blanks, takes "3.25" and ignores "beta", giving 3.25.
    // "-" and "v3" have no digit where the number should start and give false.
    size_t i = 0;
    while (i < text.length() && wxIsspace(text[i]))
        ++i;
    const size_t start = i;
    if (i < text.length() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < text.length() && wxIsdigit(text[i]))
        ++i, ++digits;
    if (i < text.length() && text[i] == '.')
    {
        ++i;
        while (i < text.length() && wxIsdigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    // Only the scanned span is converted, with "." as the decimal point whatever the user's
    // locale.
    return text.Mid(start, i - start).ToCDouble(value);
}

wxString NodeValue(const wxXmlNode* node)
{
    // A null node has no children and gives an empty string.
    for (const wxXmlNode* child = node ? node->GetChildren() : nullptr; child;
         child = child->GetNext())
    {
        // Only the first text or CDATA child counts; element children are passed over.
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            return child->GetContent();
    }
    return wxString();
}

wxString LastNonEmptyNamed(wxXmlNode* first, const wxString& name, const wxString& fallback)
{
    wxString result = fallback;
    // An empty name matches nothing, so an empty language keeps the fallback.
    if (name.empty())
        return result;
    for (wxXmlNode* node = first; node; node = node->GetNext())
    {
        if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != name)
            continue;
        const wxString value = NodeValue(node);
        // A later non-empty match overrides an earlier one, and an empty element never clears a
        // value.
        if (!value.empty())
            result = value;
    }
    return result;
}

namespace
{
// Fills *n from one notification element. Plain children set fields directly. "platform" children
// override addresses with their last non-empty "OSX" value, and "translate" children override
// texts with their last non-empty value for language. Children apply in document order, so a plain
// element after an override replaces it.
void ReadNotification(wxXmlNode* node, const wxString& language, Notification* n)
{
    *n = Notification();
    // A missing type attribute leaves type empty.
    n->type = node->GetAttribute("type", wxString());
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString name = child->GetName();
        if (name == "title")
            n->title = NodeValue(child);
        else if (name == "version")
            n->version = NodeValue(child);
        else if (name == "min_version")
            n->minVersion = NodeValue(child);
        else if (name == "download_url")
            n->downloadUrl = NodeValue(child);
        else if (name == "online_url")
            n->onlineUrl = NodeValue(child);
        else if (name == "previous_accepted")
            n->previousAccepted = NodeValue(child);
        else if (name == "message")
            n->message = NodeValue(child);
        else if (name == "demo_url")
            n->demoUrl = NodeValue(child);
        else if (name == "platform")
        {
            for (wxXmlNode* part = child->GetChildren(); part; part = part->GetNext())
            {
                if (part->GetType() != wxXML_ELEMENT_NODE)
                    continue;
                wxString* field = part->GetName() == "download_url" ? &n->downloadUrl
                                  : part->GetName() == "demo_url"   ? &n->demoUrl
                                  : part->GetName() == "online_url" ? &n->onlineUrl
                                                                    : nullptr;
                if (field)
                    *field = LastNonEmptyNamed(part->GetChildren(), "OSX", *field);
            }
        }
        else if (name == "translate")
        {
            for (wxXmlNode* part = child->GetChildren(); part; part = part->GetNext())
            {
                if (part->GetType() != wxXML_ELEMENT_NODE)
                    continue;
                const wxString partName = part->GetName();
                wxString* field = partName == "demo_url"       ? &n->demoUrl
                                  : partName == "message"      ? &n->message
                                  : partName == "online_url"   ? &n->onlineUrl
                                  : partName == "download_url" ? &n->downloadUrl
                                  : partName == "title"        ? &n->title
                                                               : nullptr;
                if (field)
                    *field = LastNonEmptyNamed(part->GetChildren(), language, *field);
            }
        }
    }
}

// An empty limit admits; a limit that is no number cannot be judged and
// does not admit.
bool Acceptable(const Notification& n, double version, const wxString& storedTitle)
{
    // With version 2.4, a version of "2.5" admits (2.5 > 2.4) and "2.4" does not. A min_version of
    // "2.0" admits (2.0 <= 2.4) and "3.0" does not. A title equal to storedTitle is never admitted
    // again.
    double limit = 0;
    if (!n.version.empty() && !(ReadVersionNumber(n.version, &limit) && limit > version))
        return false;
    if (!n.minVersion.empty() && !(ReadVersionNumber(n.minVersion, &limit) && limit <= version))
        return false;
    return n.title != storedTitle;
}
}

bool SelectNotification(const wxXmlDocument& feed, const wxString& language, double version,
                        const wxString& storedTitle, Notification* chosen)
{
    // Without a "notifications" root nothing is chosen.
    const wxXmlNode* root = feed.GetRoot();
    if (!root || root->GetName() != "notifications")
        return false;
    Notification candidate;
    bool stopped = false;
    for (wxXmlNode* node = root->GetChildren(); node; node = node->GetNext())
    {
        if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != "notification")
            continue;
        // Only notifications marked "none" or "OSX" take part. A missing attribute reads as empty
        // and is skipped like any other platform.
        const wxString platform = node->GetAttribute("platform-specific", wxString());
        if (platform != "none" && platform != "OSX")
            continue;
        Notification n;
        ReadNotification(node, language, &n);
        // Once one notification fails, stopped stays set and no later one is taken. For example,
        // acceptable A and B, refused C and acceptable D choose B.
        if (Acceptable(n, version, storedTitle) && !stopped)
            candidate = n;
        else
            stopped = true;
    }
    // A chosen notification without a title counts as nothing to show.
    if (candidate.title.empty())
        return false;
    candidate.minVersion.clear(); // the candidate does not carry it
    *chosen = candidate;
    return true;
}

bool IsWebAddress(const wxString& url)
{
    const wxString lower = url.Lower();
    return (lower.StartsWith("http://") || lower.StartsWith("https://")) && url.length() > 8 &&
           url.find_first_of(wxString("\r\n")) == wxString::npos;
}
