// Limits on XML that comes from outside (theme documents, profile files,
// the notifications feed). The toolkit's tree is recursive in depth and its
// copy slow in the number of siblings, so every such input is measured on
// its raw bytes before a tree is built from it; the tree is then built by
// the program's own loader (xmlparse.h), linear in the size.
#pragma once

#include <string>

#include <wx/string.h>

class wxXmlDocument;

namespace xmllimits
{
// Whole document, for the small XML files from outside (version records,
// profile details, export profiles); the feed has its own, smaller cap on
// top of this one. Style documents have limits of their own below.
constexpr size_t kMaxXmlBytes = 4 * 1024 * 1024;
// Nesting of elements. The program's documents nest four or five deep.
constexpr int kMaxXmlDepth = 100;
// Elements, text runs, comments and other nodes of the whole tree.
constexpr size_t kMaxXmlNodes = 10000;
// Attributes of one element.
constexpr size_t kMaxXmlAttributes = 256;
// One run of text between two tags, one attribute value, one comment or
// CDATA section, unless a kind of document sets its own.
constexpr size_t kMaxXmlTextLength = 8 * 1024;

// Size, node count and text length of one document; the other limits are
// the same for every kind.
struct SizeLimits
{
    size_t bytes;
    size_t nodes;
    size_t text = kMaxXmlTextLength;
};
constexpr SizeLimits kGeneralXml{kMaxXmlBytes, kMaxXmlNodes};
// Style documents (profile stylesheets, theme documents' style entries,
// undo snapshots): the shipped ones hold about 50 KB and 2,000 nodes, a big
// theme of 10,000 selectors about 3 MB and 170,000 nodes, which must open,
// edit and undo. Loading is linear in both; memory is about 300 bytes a
// node.
constexpr size_t kMaxStyleXmlBytes = 32 * 1024 * 1024;
constexpr size_t kMaxStyleXmlNodes = 1000000;
constexpr SizeLimits kStyleXml{kMaxStyleXmlBytes, kMaxStyleXmlNodes};

// True when the bytes stay inside every limit above. Only an ASCII-based
// encoding is accepted (no NUL bytes, hence no UTF-16), and no document
// type declaration, whose entities could expand past the limits. On false,
// *why (when given) tells in a sentence which limit was passed. Malformed
// XML that stays inside the limits passes: the parser then refuses it.
bool CheckXmlBytes(const char* data, size_t size, wxString* why = nullptr,
                   const SizeLimits& limits = kGeneralXml);

enum class XmlLoad
{
    Loaded,
    Unreadable, // the file could not be read
    OverLimit,  // a limit was passed; no tree was built
    Malformed,  // the parser refused the text
};

// Checks, then parses the bytes into document (replacing its tree only on
// success); *why (when given) tells what went wrong. The parser logs its
// own error, as a plain load does; callers that want quiet wrap the call in
// wxLogNull.
XmlLoad LoadLimitedXml(wxXmlDocument& document, const char* data, size_t size,
                       const wxString& encoding = "UTF-8", int flags = 0,
                       wxString* why = nullptr, const SizeLimits& limits = kGeneralXml);

// The same for a file; files larger than the byte limit are not read.
XmlLoad LoadLimitedXmlFile(wxXmlDocument& document, const wxString& path,
                           const wxString& encoding = "UTF-8", int flags = 0,
                           wxString* why = nullptr, const SizeLimits& limits = kGeneralXml);

inline bool Loaded(XmlLoad result) { return result == XmlLoad::Loaded; }
} // namespace xmllimits
