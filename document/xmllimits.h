// Limits on XML that comes from outside (theme documents, profile files,
// the notifications feed). The toolkit's tree is recursive in depth and
// slow in the number of siblings and in the length of texts, so every such
// input is measured on its raw bytes before a tree is built from it.
#pragma once

#include <string>

#include <wx/string.h>

class wxXmlDocument;

namespace xmllimits
{
// Whole document. Style documents are about 50 KB; the feed has its own,
// smaller cap on top of this one.
constexpr size_t kMaxXmlBytes = 4 * 1024 * 1024;
// Nesting of elements. The program's documents nest four or five deep.
constexpr int kMaxXmlDepth = 100;
// Elements, text runs, comments and other nodes of the whole tree; a style
// document holds under 2,000. Loading and copying slow down with the square
// of the siblings under one element.
constexpr size_t kMaxXmlNodes = 10000;
// Attributes of one element.
constexpr size_t kMaxXmlAttributes = 256;
// One run of text between two tags, one attribute value, one comment or
// CDATA section. The loader copies a text again for every line and
// character reference in it, so the time grows with the square of this.
constexpr size_t kMaxXmlTextLength = 8 * 1024;

// True when the bytes stay inside every limit above. Only an ASCII-based
// encoding is accepted (no NUL bytes, hence no UTF-16), and no document
// type declaration, whose entities could expand past the limits. On false,
// *why (when given) tells in a sentence which limit was passed. Malformed
// XML that stays inside the limits passes: the parser then refuses it.
bool CheckXmlBytes(const char* data, size_t size, wxString* why = nullptr);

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
                       wxString* why = nullptr);

// The same for a file; files larger than kMaxXmlBytes are not read.
XmlLoad LoadLimitedXmlFile(wxXmlDocument& document, const wxString& path,
                           const wxString& encoding = "UTF-8", int flags = 0,
                           wxString* why = nullptr);

inline bool Loaded(XmlLoad result) { return result == XmlLoad::Loaded; }
} // namespace xmllimits
