// Builds a wxXmlDocument tree from bytes with expat, in time linear in the
// size of the bytes. The toolkit's own loader rebuilds a text node for every
// piece that expat hands over (each line feed and each reference is one), so
// a text of many lines costs the square of its length; here the pieces of a
// text are gathered first and the node is made once. The tree is otherwise
// the toolkit's: the same nodes, names, contents, attributes, line numbers,
// version and encoding, the same dropping of text that begins white, the
// same error message.
#pragma once

#include <cstddef>

class wxXmlDocument;

namespace xmlparse
{
struct Caps
{
    size_t nodes; // nodes of the whole tree
    int depth;    // nesting of elements
};

enum class Parsed
{
    Ok,
    TooManyNodes, // past the node cap; no tree was built
    TooDeep,      // past the depth cap; no tree was built
    Malformed, // expat refused the text; its error was logged as the toolkit does
};

// Parses data into document, replacing its tree, version and file encoding
// on success only. flags: the toolkit's (wxXMLDOC_KEEP_WHITESPACE_NODES).
Parsed ParseXml(wxXmlDocument& document, const char* data, size_t size, int flags,
                const Caps& caps);
} // namespace xmlparse
