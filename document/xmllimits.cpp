/*
 * Measures raw XML bytes against byte, node, text, attribute and depth limits before any tree
 * exists, then builds the tree with the program's own parser. LoadLimitedXmlFile reads the file
 * under the byte cap and passes the bytes to LoadLimitedXml. That function runs CheckXmlBytes
 * first, then xmlparse::ParseXml with the same node cap and the fixed depth cap, so bytes the scan
 * refuses never reach the parser. The caller's document changes only after a successful parse, and
 * each failure fills the optional reason through Refuse and returns a status.
 */
#include "document/xmllimits.h"

#include <cstring>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include "document/boundedfile.h"
#include "document/xmlparse.h"

namespace xmllimits
{
namespace
{
// Stores the reason only when the caller gave a place for it and yields false, so the scan can
// refuse in one return statement; the loaders ignore that false and return their own status.
bool Refuse(wxString* why, const wxString& text)
{
    if (why)
        *why = text;
    return false;
}

// The length test comes first, so memcmp never runs when fewer bytes than the prefix remain, for
// example a lone "<!" in the last two bytes.
bool StartsWith(const char* at, const char* end, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    return static_cast<size_t>(end - at) >= length && std::memcmp(at, prefix, length) == 0;
}

// The first occurrence of the terminator at or after from, or end.
const char* Find(const char* from, const char* end, const char* terminator)
{
    const size_t length = std::strlen(terminator);
    for (const char* at = from; static_cast<size_t>(end - at) >= length; ++at)
    {
        // memchr jumps to the next possible first byte, and the loop's ++at moves past a mismatch.
        // Finding "-->" in "a--b-->": the candidates at 1 and 2 fail, memchr from 3 lands on 4,
        // and that match is returned.
        at = static_cast<const char*>(std::memchr(at, terminator[0], end - at));
        if (!at || static_cast<size_t>(end - at) < length)
            return end;
        if (std::memcmp(at, terminator, length) == 0)
            return at;
    }
    return end;
}

wxString TextTooLong(size_t limit)
{
    return wxString::Format(_("The XML document holds a text longer than %zu bytes."), limit);
}
} // namespace

bool CheckXmlBytes(const char* data, size_t size, wxString* why, const SizeLimits& limits)
{
    if (size > limits.bytes)
        return Refuse(why, wxString::Format(_("The XML document is larger than %zu bytes."),
                                            limits.bytes));
    // A NUL byte marks UTF-16 or UTF-32 text, so the scan refuses it at once. The size test keeps
    // memchr off the data pointer when there are no bytes.
    if (size > 0 && std::memchr(data, '\0', size))
        return Refuse(why, _("The XML document is not in UTF-8 or another ASCII-based encoding."));

    // The scan follows the parser's view of the bytes as long as they are
    // well-formed; past the first error the parser stops, so what the scan
    // then counts only errs on the safe side.
    const char* at = data;
    const char* const end = data + size;
    int depth = 0;
    size_t nodes = 0;
    // Increments before comparing: with a cap of 10000, node 10000 passes and node 10001 is
    // refused.
    auto countNode = [&]() { return ++nodes <= limits.nodes; };
    const wxString tooMany =
        wxString::Format(_("The XML document holds more than %zu nodes."), limits.nodes);

    while (at < end)
    {
        // A run up to the next '<' or to the end counts as one node, even when it is white space
        // the parser later drops, so the count can only run high.
        if (*at != '<')
        {
            const char* next = static_cast<const char*>(std::memchr(at, '<', end - at));
            if (!next)
                next = end;
            if (static_cast<size_t>(next - at) > limits.text)
                return Refuse(why, TextTooLong(limits.text));
            if (!countNode())
                return Refuse(why, tooMany);
            at = next;
            continue;
        }
        // Comments, CDATA sections and processing instructions: one node
        // each, bounded like a text.
        const char* open = nullptr;
        const char* close = nullptr;
        if (StartsWith(at, end, "<!--"))
            open = "<!--", close = "-->";
        else if (StartsWith(at, end, "<![CDATA["))
            open = "<![CDATA[", close = "]]>";
        else if (StartsWith(at, end, "<?"))
            open = "<?", close = "?>";
        if (open)
        {
            const char* body = at + std::strlen(open);
            const char* stop = Find(body, end, close);
            if (static_cast<size_t>(stop - body) > limits.text)
                return Refuse(why, TextTooLong(limits.text));
            if (!countNode())
                return Refuse(why, tooMany);
            // An unterminated comment, CDATA section or instruction takes the rest of the bytes,
            // and its length was measured up to end.
            at = stop == end ? end : stop + std::strlen(close);
            continue;
        }
        // Comments and CDATA were matched above, so any other "<!", such as a document type
        // declaration, is refused here.
        if (StartsWith(at, end, "<!"))
            return Refuse(why, _("The XML document holds a document type declaration, "
                                 "which is not accepted."));
        if (StartsWith(at, end, "</"))
        {
            // An end tag adds no node; it only lowers the depth, and the scan resumes after its
            // '>'.
            const char* stop = static_cast<const char*>(std::memchr(at, '>', end - at));
            --depth;
            at = stop ? stop + 1 : end;
            continue;
        }

        // A start tag: its attribute values may hold '>' inside quotes.
        if (!countNode())
            return Refuse(why, tooMany);
        size_t attributes = 0;
        const char* p = at + 1;
        bool selfClosing = false;
        while (p < end && *p != '>')
        {
            // A quoted value is skipped whole, so in <a b="x>y"> the tag ends at the last '>'.
            if (*p == '"' || *p == '\'')
            {
                const char* quote = static_cast<const char*>(std::memchr(p + 1, *p, end - p - 1));
                if (!quote)
                    quote = end;
                if (static_cast<size_t>(quote - p - 1) > limits.text)
                    return Refuse(why, TextTooLong(limits.text));
                if (++attributes > kMaxXmlAttributes)
                    return Refuse(why, wxString::Format(
                                           _("An element of the XML document has more than "
                                             "%zu attributes."),
                                           kMaxXmlAttributes));
                p = quote == end ? end : quote + 1;
                continue;
            }
            ++p;
        }
        // p[-1] is at least at+1, so it stays inside the data. A self-closing tag like <br/> gets
        // no end tag, so it must not raise the depth.
        if (p < end && p[-1] == '/')
            selfClosing = true;
        if (!selfClosing && ++depth > kMaxXmlDepth)
            return Refuse(why, wxString::Format(
                                   _("The XML document nests elements more than %d deep."),
                                   kMaxXmlDepth));
        at = p < end ? p + 1 : end;
    }
    return true;
}

XmlLoad LoadLimitedXml(wxXmlDocument& document, const char* data, size_t size,
                       const wxString& encoding, int flags, wxString* why,
                       const SizeLimits& limits)
{
    // The byte scan runs before the parser so that refused input never builds a tree.
    if (!CheckXmlBytes(data, size, why, limits))
        return XmlLoad::OverLimit;
    // The tree is built by the program's own loader, linear in the size;
    // the encoding argument is the toolkit's, which a Unicode build ignores.
    wxXmlDocument loaded;
    // Parsing into a local document leaves the caller's tree untouched on every failure.
    switch (xmlparse::ParseXml(loaded, data, size, flags,
                               {limits.nodes, kMaxXmlDepth}))
    {
    case xmlparse::Parsed::Ok:
        break;
    case xmlparse::Parsed::TooManyNodes:
        Refuse(why, wxString::Format(_("The XML document holds more than %zu nodes."),
                                     limits.nodes));
        return XmlLoad::OverLimit;
    case xmlparse::Parsed::TooDeep:
        Refuse(why, wxString::Format(_("The XML document nests elements more than %d deep."),
                                     kMaxXmlDepth));
        return XmlLoad::OverLimit;
    case xmlparse::Parsed::Malformed:
        Refuse(why, _("The file is not well-formed XML."));
        return XmlLoad::Malformed;
    }
    // Moves the parsed root over and copies the version and encoding that were read from the XML
    // declaration.
    document.SetDocumentNode(loaded.DetachDocumentNode());
    document.SetVersion(loaded.GetVersion());
    document.SetFileEncoding(loaded.GetFileEncoding());
    return XmlLoad::Loaded;
}

XmlLoad LoadLimitedXmlFile(wxXmlDocument& document, const wxString& path,
                           const wxString& encoding, int flags, wxString* why,
                           const SizeLimits& limits)
{
    std::string bytes;
    // The read stops at the byte cap, and an over-size file gets the same message the scan would
    // give.
    switch (ReadBoundedFile(path, limits.bytes, &bytes))
    {
    case BoundedRead::Unreadable:
        Refuse(why, _("The file cannot be read."));
        return XmlLoad::Unreadable;
    case BoundedRead::TooLarge:
        Refuse(why, wxString::Format(_("The XML document is larger than %zu bytes."),
                                     limits.bytes));
        return XmlLoad::OverLimit;
    case BoundedRead::Ok:
        break;
    }
    return LoadLimitedXml(document, bytes.data(), bytes.size(), encoding, flags, why, limits);
}
} // namespace xmllimits
