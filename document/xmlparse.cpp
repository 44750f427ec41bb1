#include "document/xmlparse.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <expat.h>

#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/translation.h>
#include <wx/xml/xml.h>

namespace xmlparse
{
namespace
{
// The toolkit's loader hands expat the bytes in reads of this size; the
// places where expat splits a text follow from it, and with them which
// white space at the start of a text is dropped. The same reads give the
// same tree.
constexpr size_t kReadBytes = 1024;

// Expat hands over UTF-8. Names, attributes and texts of a style document
// are nearly always ASCII, which is widened byte by byte here: the toolkit's
// converter passes over every string twice and costs a third of a load.
// Anything else goes to that converter, so the strings are the same.
wxString ToString(const char* s, size_t length = wxString::npos)
{
    if (length == wxString::npos)
        length = std::strlen(s);
    wchar_t shortBuffer[128];
    std::unique_ptr<wchar_t[]> longBuffer;
    wchar_t* wide = shortBuffer;
    if (length > sizeof shortBuffer / sizeof shortBuffer[0])
    {
        longBuffer.reset(new wchar_t[length]);
        wide = longBuffer.get();
    }
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(s[i]);
        if (byte >= 0x80)
            return wxString(s, wxConvUTF8, length);
        wide[i] = static_cast<wchar_t>(byte);
    }
    return wxString(wide, length);
}

// The toolkit's test: only these four count as white space.
bool WhiteOnly(const char* s, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (s[i] != ' ' && s[i] != '\t' && s[i] != '\n' && s[i] != '\r')
            return false;
    return true;
}

struct Context
{
    XML_Parser parser = nullptr;
    Caps caps{};
    bool keepWhite = false;
    bool overCap = false;
    bool tooDeep = false;
    wxXmlNode* node = nullptr;      // the element being filled
    wxXmlNode* lastChild = nullptr; // its last child so far
    size_t nodes = 0;
    int depth = 0;
    wxString encoding = "UTF-8"; // without a declaration
    wxString version;

    // The text or CDATA section being gathered: made into a node once,
    // when the next event ends it.
    bool gathering = false;
    wxXmlNodeType textType = wxXML_TEXT_NODE;
    int textLine = 0;
    std::string text;

    bool Count()
    {
        if (++nodes <= caps.nodes)
            return true;
        overCap = true;
        XML_StopParser(parser, XML_FALSE);
        return false;
    }

    void Append(wxXmlNode* child)
    {
        node->InsertChildAfter(child, lastChild);
        lastChild = child;
    }

    void Flush()
    {
        if (!gathering)
            return;
        gathering = false;
        // Wide names: a narrow literal goes through the C library's converter
        // at every node.
        Append(new wxXmlNode(textType, textType == wxXML_TEXT_NODE ? L"text" : L"cdata",
                             ToString(text.data(), text.size()), textLine));
        text.clear();
    }

    int Line() const { return static_cast<int>(XML_GetCurrentLineNumber(parser)); }
};

// The parse's context, or null once a cap stopped it: expat may still
// finish the token at which it stopped, and that token builds nothing.
Context* Live(void* user)
{
    Context* c = static_cast<Context*>(user);
    return c->overCap ? nullptr : c;
}

void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** attributes)
{
    Context* c = Live(user);
    if (!c)
        return;
    c->Flush();
    if (!c->Count())
        return;
    if (++c->depth > c->caps.depth)
    {
        c->overCap = c->tooDeep = true;
        XML_StopParser(c->parser, XML_FALSE);
        return;
    }
    wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, ToString(name), wxString(), c->Line());
    // Linked in order directly: adding one by one walks the list each time.
    wxXmlAttribute* last = nullptr;
    for (const XML_Char** a = attributes; *a; a += 2)
    {
        wxXmlAttribute* attribute = new wxXmlAttribute(ToString(a[0]), ToString(a[1]));
        if (last)
            last->SetNext(attribute);
        else
            element->SetAttributes(attribute);
        last = attribute;
    }
    c->Append(element);
    c->node = element;
    c->lastChild = nullptr;
}

void XMLCALL OnEnd(void* user, const XML_Char*)
{
    Context* c = Live(user);
    if (!c)
        return;
    c->Flush();
    --c->depth;
    c->lastChild = c->node;
    c->node = c->node->GetParent();
}

void XMLCALL OnText(void* user, const XML_Char* s, int length)
{
    Context* c = Live(user);
    if (!c)
        return;
    if (!c->gathering)
    {
        // As the toolkit does, a piece that is white space only and starts
        // no text yet is dropped; a text begins with the first other piece.
        if (!c->keepWhite && WhiteOnly(s, static_cast<size_t>(length)))
            return;
        if (!c->Count())
            return;
        c->gathering = true;
        c->textType = wxXML_TEXT_NODE;
        c->textLine = c->Line();
    }
    c->text.append(s, static_cast<size_t>(length));
}

void XMLCALL OnCdataStart(void* user)
{
    Context* c = Live(user);
    if (!c)
        return;
    c->Flush();
    if (!c->Count())
        return;
    c->gathering = true;
    c->textType = wxXML_CDATA_SECTION_NODE;
    c->textLine = c->Line();
}

void XMLCALL OnCdataEnd(void* user)
{
    if (Context* c = Live(user))
        c->Flush();
}

void XMLCALL OnComment(void* user, const XML_Char* data)
{
    Context* c = Live(user);
    if (!c)
        return;
    c->Flush();
    if (c->Count())
        c->Append(new wxXmlNode(wxXML_COMMENT_NODE, L"comment", ToString(data), c->Line()));
}

void XMLCALL OnInstruction(void* user, const XML_Char* target, const XML_Char* data)
{
    Context* c = Live(user);
    if (!c)
        return;
    c->Flush();
    if (c->Count())
        c->Append(new wxXmlNode(wxXML_PI_NODE, ToString(target), ToString(data), c->Line()));
}

// Sees the XML declaration; version and encoding are read from it the way
// the toolkit reads them.
void XMLCALL OnDefault(void* user, const XML_Char* s, int length)
{
    if (length <= 6 || std::memcmp(s, "<?xml ", 6) != 0)
        return;
    Context* c = Live(user);
    if (!c)
        return;
    const wxString declaration = ToString(s, static_cast<size_t>(length));
    int at = declaration.Find("encoding=");
    if (at != wxNOT_FOUND)
        c->encoding = declaration.Mid(at + 10).BeforeFirst(declaration[static_cast<size_t>(at) + 9]);
    at = declaration.Find("version=");
    if (at != wxNOT_FOUND)
        c->version = declaration.Mid(at + 9).BeforeFirst(declaration[static_cast<size_t>(at) + 8]);
}

// Encodings expat does not know are single-byte tables built by the
// toolkit's converter, as its loader builds them; a byte the converter
// cannot read is refused.
int XMLCALL OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    wxCSConv conv{wxString(name)};
    char bytes[2] = {0, 0};
    wchar_t wide[10];
    info->map[0] = 0;
    for (int i = 1; i < 256; ++i)
    {
        bytes[0] = static_cast<char>(i);
        info->map[i] = conv.MB2WC(wide, bytes, 2) == wxCONV_FAILED ? -1 : static_cast<int>(wide[0]);
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return 1;
}

// Ends of the reads to hand to expat: every multiple of kReadBytes, as the
// toolkit reads, except those that fall inside a start or end tag. Expat
// reports nothing of a tag before its end, so leaving those out changes no
// event; handing a long tag over in small reads would make expat scan it
// again from its start at every read.
std::vector<size_t> ReadEnds(const char* data, size_t size)
{
    std::vector<size_t> ends;
    size_t next = kReadBytes;
    auto skipTo = [&](size_t stop) { // no read ends in (from, stop]
        while (next <= stop)
            next += kReadBytes;
    };
    size_t at = 0;
    while (at < size)
    {
        const char* open = static_cast<const char*>(std::memchr(data + at, '<', size - at));
        if (!open)
            break;
        const size_t start = static_cast<size_t>(open - data);
        while (next <= start && next <= size)
        {
            ends.push_back(next);
            next += kReadBytes;
        }
        auto startsWith = [&](const char* prefix) {
            const size_t n = std::strlen(prefix);
            return size - start >= n && std::memcmp(data + start, prefix, n) == 0;
        };
        auto past = [&](const char* terminator) {
            const size_t n = std::strlen(terminator);
            for (size_t p = start + 1; p + n <= size; ++p)
            {
                const void* hit = std::memchr(data + p, terminator[0], size - p);
                if (!hit)
                    return size;
                p = static_cast<size_t>(static_cast<const char*>(hit) - data);
                if (p + n <= size && std::memcmp(data + p, terminator, n) == 0)
                    return p + n;
            }
            return size;
        };
        // Comments, CDATA sections and instructions are short (the byte
        // check bounds them) and CDATA is text: their reads stay.
        if (startsWith("<!--"))
        {
            at = past("-->");
            continue;
        }
        if (startsWith("<![CDATA["))
        {
            at = past("]]>");
            continue;
        }
        if (startsWith("<?"))
        {
            at = past("?>");
            continue;
        }
        size_t p = start + 1;
        while (p < size && data[p] != '>')
        {
            if (data[p] == '"' || data[p] == '\'')
            {
                const void* quote = std::memchr(data + p + 1, data[p], size - p - 1);
                p = quote ? static_cast<size_t>(static_cast<const char*>(quote) - data) + 1 : size;
                continue;
            }
            ++p;
        }
        skipTo(p); // up to the '>' itself: a read may end right after it
        at = p < size ? p + 1 : size;
    }
    while (next <= size)
    {
        ends.push_back(next);
        next += kReadBytes;
    }
    return ends;
}

struct ParserDeleter
{
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

// Frees a tree that never reached a document.
struct NodeDeleter
{
    void operator()(wxXmlNode* node) const { delete node; }
};
} // namespace

Parsed ParseXml(wxXmlDocument& document, const char* data, size_t size, int flags,
                const Caps& caps)
{
    std::unique_ptr<XML_ParserStruct, ParserDeleter> owner(XML_ParserCreate(nullptr));
    std::unique_ptr<wxXmlNode, NodeDeleter> root(new wxXmlNode(wxXML_DOCUMENT_NODE, wxString()));
    Context c;
    c.parser = owner.get();
    c.caps = caps;
    c.keepWhite = (flags & wxXMLDOC_KEEP_WHITESPACE_NODES) != 0;
    c.node = root.get();

    XML_Parser parser = owner.get();
    XML_SetUserData(parser, &c);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    XML_SetCdataSectionHandler(parser, OnCdataStart, OnCdataEnd);
    XML_SetCommentHandler(parser, OnComment);
    XML_SetProcessingInstructionHandler(parser, OnInstruction);
    // As in the toolkit's loader, a default handler is set: besides the
    // declaration it receives references to entities of a document type,
    // which are not expanded.
    XML_SetDefaultHandler(parser, OnDefault);
    XML_SetUnknownEncodingHandler(parser, OnUnknownEncoding, nullptr);

    size_t from = 0;
    bool ok = true;
    auto feed = [&](size_t to, bool last) {
        if (XML_Parse(parser, data + from, static_cast<int>(to - from), last ? 1 : 0) ==
            XML_STATUS_OK)
        {
            from = to;
            return true;
        }
        if (c.overCap)
            return false;
        const wxString error(XML_ErrorString(XML_GetErrorCode(parser)), *wxConvCurrent);
        // The toolkit's own message, from its own catalog.
        wxLogError(wxGetTranslation("XML parsing error: '%s' at line %d"), error,
                   static_cast<int>(XML_GetCurrentLineNumber(parser)));
        return false;
    };
    for (const size_t end : ReadEnds(data, size))
        if (!(ok = feed(end, false)))
            break;
    if (ok)
        ok = feed(size, true);
    if (c.overCap)
        return c.tooDeep ? Parsed::TooDeep : Parsed::TooManyNodes;
    if (!ok)
        return Parsed::Malformed;
    c.Flush();

    if (!c.version.empty())
        document.SetVersion(c.version);
    if (!c.encoding.empty())
        document.SetFileEncoding(c.encoding);
    document.SetDocumentNode(root.release());
    return Parsed::Ok;
}
} // namespace xmlparse
