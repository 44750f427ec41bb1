// The working style document: loading and saving, selector paths and the one
// edit primitive through which every style change reaches it.
#include "document/styledocument.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "document/documentcore.h"
#include "document/pathrules.h"
#include "document/stylememory.h"
#include "document/stylevalues.h"
#include "document/xmllimits.h"

bool LoadXmlDocument(wxXmlDocument& document, const wxString& path,
                     const xmllimits::SizeLimits& limits)
{
    // Load into a scratch document and take its tree over only on success,
    // so a broken or missing file never disturbs the document in use. A
    // missing file only skips its step; one that does not parse is reported
    // by the toolkit's XML reader in the error log, one past a limit by us.
    if (!wxFileExists(path))
        return false;
    wxString why;
    const xmllimits::XmlLoad loaded =
        xmllimits::LoadLimitedXmlFile(document, path, "UTF-8", 0, &why, limits);
    if (loaded == xmllimits::XmlLoad::OverLimit)
        wxLogError("%s: %s", path, why);
    return xmllimits::Loaded(loaded);
}

bool LoadStyleDocument(wxXmlDocument& document, const wxString& path)
{
    // Whatever the document comes from (a profile, an update, a snapshot),
    // its rules reach the stylesheet only when every value keeps its form.
    wxXmlDocument loaded;
    if (!LoadXmlDocument(loaded, path, xmllimits::kStyleXml))
        return false;
    const wxString why = stylevalues::RefuseStyleValues(loaded);
    if (!why.empty())
    {
        wxLogError("%s: %s", path, why);
        return false;
    }
    TakeOverXmlDocument(document, loaded);
    return true;
}

void TakeOverXmlDocument(wxXmlDocument& target, wxXmlDocument& source)
{
    target.SetDocumentNode(source.DetachDocumentNode());
    target.SetVersion(source.GetVersion());
    target.SetFileEncoding(source.GetFileEncoding());
}

void AppendUtf8(std::string& out, const wxString& text)
{
    // Names and values are nearly always plain ASCII: copy those straight.
    const size_t length = text.length();
    const size_t start = out.size();
    out.resize(start + length);
    char* ascii = &out[0] + start;
    size_t i = 0;
    for (wxString::const_iterator c = text.begin(); c != text.end(); ++c, ++i)
    {
        const wxUint32 code = (*c).GetValue();
        if (code >= 0x80)
        {
            out.resize(start + i);
            for (; c != text.end(); ++c)
            {
                const wxUint32 u = (*c).GetValue();
                if (u < 0x80)
                    out.push_back(char(u));
                else if (u < 0x800)
                {
                    out.push_back(char(0xC0 | (u >> 6)));
                    out.push_back(char(0x80 | (u & 0x3F)));
                }
                else if (u < 0x10000)
                {
                    out.push_back(char(0xE0 | (u >> 12)));
                    out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
                    out.push_back(char(0x80 | (u & 0x3F)));
                }
                else
                {
                    out.push_back(char(0xF0 | (u >> 18)));
                    out.push_back(char(0x80 | ((u >> 12) & 0x3F)));
                    out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
                    out.push_back(char(0x80 | (u & 0x3F)));
                }
            }
            return;
        }
        ascii[i] = char(code);
    }
}

bool WriteFileBytes(const wxString& path, const std::string& bytes, wxString* error,
                    pathrules::Durability durability)
{
    // A new file beside the old one, renamed over it: a full disk or a
    // failed write leaves the old content whole, never a mix of both.
    return pathrules::WriteFileAtomically(path, bytes, error, durability);
}

namespace
{
// Appends text escaped as the toolkit's XML writer escapes it.
void AppendEscaped(std::string& out, const wxString& text, bool attribute)
{
    size_t plain = 0; // start of the run not yet appended
    const size_t length = text.length();
    for (size_t i = 0; i < length; ++i)
    {
        const char* escape = nullptr;
        switch (text[i].GetValue())
        {
        case '<': escape = "&lt;"; break;
        case '>': escape = "&gt;"; break;
        case '&': escape = "&amp;"; break;
        case '\r': escape = "&#xD;"; break;
        case '"': escape = attribute ? "&quot;" : nullptr; break;
        case '\t': escape = attribute ? "&#x9;" : nullptr; break;
        case '\n': escape = attribute ? "&#xA;" : nullptr; break;
        default: break;
        }
        if (!escape)
            continue;
        AppendUtf8(out, text.substr(plain, i - plain));
        out.append(escape);
        plain = i + 1;
    }
    if (plain == 0)
        AppendUtf8(out, text);
    else
        AppendUtf8(out, text.substr(plain));
}

void AppendIndent(std::string& out, int indent)
{
    out.push_back('\n');
    out.append(size_t(indent), ' ');
}

bool AppendNode(std::string& out, const wxXmlNode* node, int indent, int step);

// An element with its attributes; child(out, node, indent) writes each child.
template <typename Child>
bool AppendElement(std::string& out, const wxXmlNode* node, int indent, int step, Child child)
{
    out.push_back('<');
    AppendUtf8(out, node->GetName());
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
    {
        out.push_back(' ');
        AppendUtf8(out, a->GetName());
        out.append("=\"");
        AppendEscaped(out, a->GetValue(), true);
        out.push_back('"');
    }
    const wxXmlNode* c = node->GetChildren();
    if (!c)
    {
        out.append("/>");
        return true;
    }
    out.push_back('>');
    const wxXmlNode* previous = nullptr;
    for (; c; c = c->GetNext())
    {
        if (c->GetType() != wxXML_TEXT_NODE)
            AppendIndent(out, indent + step);
        if (!child(out, c, indent + step))
            return false;
        previous = c;
    }
    if (previous && previous->GetType() != wxXML_TEXT_NODE)
        AppendIndent(out, indent);
    out.append("</");
    AppendUtf8(out, node->GetName());
    out.push_back('>');
    return true;
}

bool AppendNode(std::string& out, const wxXmlNode* node, int indent, int step)
{
    switch (node->GetType())
    {
    case wxXML_ELEMENT_NODE:
        return AppendElement(out, node, indent, step,
                             [step](std::string& o, const wxXmlNode* c, int i) {
                                 return AppendNode(o, c, i, step);
                             });
    case wxXML_TEXT_NODE:
        if (node->GetNoConversion())
            return false;
        AppendEscaped(out, node->GetContent(), false);
        return true;
    case wxXML_CDATA_SECTION_NODE:
        out.append("<![CDATA[");
        AppendUtf8(out, node->GetContent());
        out.append("]]>");
        return true;
    case wxXML_COMMENT_NODE:
        out.append("<!--");
        AppendUtf8(out, node->GetContent());
        out.append("-->");
        return true;
    case wxXML_PI_NODE:
        out.append("<?");
        AppendUtf8(out, node->GetName());
        out.push_back(' ');
        AppendUtf8(out, node->GetContent());
        out.append("?>");
        return true;
    default:
        return false;
    }
}

// The document as the toolkit's writer gives it for a UTF-8 file, without
// its conversion of every piece through the system's character set library
// (the snapshot of every edit is written this way). False for anything it
// does not cover; the toolkit's writer then does it. With memory, the
// selector elements of the style groups come from what it kept.
bool SerializeUtf8(const wxXmlDocument& document, std::string& out, StyleMemory* memory)
{
    if (!document.IsOk() || document.GetFileEncoding().CmpNoCase(wxS("UTF-8")) != 0 ||
        !document.GetDoctype().GetRootName().empty())
        return false;
    out.append("<?xml version=\"");
    AppendUtf8(out, document.GetVersion());
    out.append("\" encoding=\"");
    AppendUtf8(out, document.GetFileEncoding());
    out.append("\"?>\n");
    if (memory && HasStyleRoot(document))
        memory->BeginWalk(document);
    else
        memory = nullptr;
    const int step = 2;
    size_t rank = 0;
    wxString prefix;
    // A selector element, from memory unless it changed.
    auto selectorNode = [&](std::string& o, const wxXmlNode* node, int indent) {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            return AppendNode(o, node, indent, step);
        StyleMemory::Rule& rule = memory->RuleAt(rank++, node);
        if (!rule.xmlFresh)
        {
            rule.xml.clear();
            if (!AppendNode(rule.xml, node, indent, step))
                return false;
            rule.xmlFresh = true;
        }
        o.append(rule.xml);
        return true;
    };
    auto groupNode = [&](std::string& o, const wxXmlNode* node, int indent) {
        if (!StyleGroupPrefix(node, prefix))
            return AppendNode(o, node, indent, step);
        return AppendElement(o, node, indent, step, selectorNode);
    };
    for (const wxXmlNode* node = document.GetDocumentNode()->GetChildren(); node;
         node = node->GetNext())
    {
        const bool written = memory && node == document.GetRoot()
                                 ? AppendElement(out, node, 0, step, groupNode)
                                 : AppendNode(out, node, 0, step);
        if (!written)
            return false;
        out.push_back('\n');
    }
    if (memory)
        memory->EndWalk(rank);
    return true;
}
}

bool SaveXmlDocument(const wxXmlDocument& document, const wxString& path, StyleMemory* memory,
                     pathrules::Durability durability)
{
    // One buffer per thread, kept between calls: a snapshot is written after
    // every edit, and a fresh large buffer each time costs more than the
    // writing itself.
    thread_local std::string bytes;
    if (!XmlDocumentBytes(document, &bytes, memory))
        return false;
    wxLogNull quiet; // callers report failures in their own words
    return WriteFileBytes(path, bytes, nullptr, durability);
}

bool XmlDocumentBytes(const wxXmlDocument& document, std::string* bytes, StyleMemory* memory)
{
    bytes->clear();
    if (SerializeUtf8(document, *bytes, memory))
        return true;
    bytes->clear();
    wxLogNull quiet;
    wxMemoryOutputStream stream;
    if (!document.Save(stream, 2))
        return false;
    bytes->resize(stream.GetLength());
    if (!bytes->empty())
        stream.CopyTo(&(*bytes)[0], bytes->size());
    return true;
}

namespace
{
// Names compared and looked up for every element of a walk, made once.
const wxString kPredecessors(wxS("predecessors"));
const wxString kPseudo(wxS("pseudo"));
const wxString kVariableName(wxS("variable_name"));
const wxString kVariableValue(wxS("variable_value"));
const wxString kCssEntry(wxS("css_entry"));
}

bool HasStyleRoot(const wxXmlDocument& document)
{
    const wxXmlNode* root = document.GetRoot();
    return root && root->GetName() == wxS("css");
}

bool StyleGroupPrefix(const wxXmlNode* group, wxString& prefix)
{
    if (group->GetType() != wxXML_ELEMENT_NODE)
        return false;
    const wxString& name = group->GetName();
    if (name == wxS("tag"))
        prefix.clear();
    else if (name == wxS("class"))
        prefix = wxS(".");
    else if (name == wxS("ids"))
        prefix = wxS("#");
    else
        return false;
    return true;
}

bool IsStyleEntry(const wxXmlNode* node)
{
    return node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == kCssEntry;
}

wxString StyleSelectorPath(const wxString& groupPrefix, const wxXmlNode* selector)
{
    wxString path;
    const wxString predecessors = selector->GetAttribute(kPredecessors);
    if (!predecessors.empty())
        path << predecessors << wxS(' ');
    path << groupPrefix << selector->GetName();
    const wxString pseudo = selector->GetAttribute(kPseudo);
    if (!pseudo.empty())
        path << wxS(':') << pseudo;
    return path;
}

std::vector<wxString> SplitSelectorPaths(const wxString& selectors)
{
    std::vector<wxString> tokens;
    size_t start = 0;
    while (start < selectors.length())
    {
        const size_t bar = selectors.find('|', start);
        if (bar == wxString::npos)
        {
            tokens.push_back(selectors.substr(start));
            break;
        }
        tokens.push_back(selectors.substr(start, bar - start));
        start = bar + 1;
    }
    return tokens;
}

wxString ElementText(const wxXmlNode* element)
{
    return element->GetNodeContent();
}

void SetElementText(wxXmlNode* element, const wxString& text)
{
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
        {
            child->SetContent(text);
            return;
        }
    }
    element->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxEmptyString, text));
}

namespace
{
// A bound property keeps exactly its two variable attributes, the value one
// refreshed from the configuration values.
void RebindVariable(wxXmlNode* property, const wxString& name, const wxString& value)
{
    wxXmlAttribute* first = property->GetAttributes();
    if (first && first->GetName() == kVariableName && first->GetNext() &&
        first->GetNext()->GetName() == kVariableValue && !first->GetNext()->GetNext())
    {
        first->GetNext()->SetValue(value);
        return;
    }
    // Rebuild the attribute list from scratch; the toolkit has no call that
    // clears it, so remove each one by name.
    while (wxXmlAttribute* attribute = property->GetAttributes())
    {
        const wxString attributeName = attribute->GetName();
        if (!property->DeleteAttribute(attributeName))
            break;
    }
    property->AddAttribute(kVariableName, name);
    property->AddAttribute(kVariableValue, value);
}
}

int ModifyStyleDocument(wxXmlDocument& document, MyFrame::AppHash& config,
                        const wxString& selectors, const wxString& property,
                        const wxString& value, bool toggle, const wxString& alternative,
                        StyleMemory* memory)
{
    int corrupted = 0;
    wxString current = value;
    wxString prefix;
    for (const wxString& token : SplitSelectorPaths(selectors))
    {
        if (!HasStyleRoot(document))
        {
            ++corrupted;
            continue;
        }
        if (token.empty())
            continue;
        // Every element the token names, in document order: from the
        // memory's index when there is one, else by a walk over them all.
        std::vector<StyleMemory::Place> walked;
        auto walk = [&]() {
            ForEachStyleSelector(document, [&](wxXmlNode* group, size_t index, size_t rank,
                                               const wxString& groupPrefix, wxXmlNode* selector) {
                // Cheap rejection before building the whole path: the token
                // must at least contain the element's name.
                if (token.find(selector->GetName()) != wxString::npos &&
                    StyleSelectorPath(groupPrefix, selector) == token)
                    walked.push_back(StyleMemory::Place{group, index, rank});
            });
            return &walked;
        };
        const std::vector<StyleMemory::Place>* places =
            memory ? &memory->PlacesOf(document, token) : walk();
        // The elements are found first and changed afterwards; a change
        // never moves an element.
        std::vector<wxXmlNode*> selectors;
        auto resolve = [&]() {
            selectors.clear();
            for (const StyleMemory::Place& place : *places)
            {
                wxXmlNode* selector = place.group->GetChildren();
                for (size_t n = 0; selector && n < place.index; ++n)
                    selector = selector->GetNext();
                if (!selector || selector->GetType() != wxXML_ELEMENT_NODE ||
                    !StyleGroupPrefix(place.group, prefix) ||
                    StyleSelectorPath(prefix, selector) != token)
                    return false;
                selectors.push_back(selector);
            }
            return true;
        };
        if (!resolve() && memory)
        {
            // The index no longer fits the tree (a walk always does): walk
            // for this token, and let the index be made anew.
            memory->DropIndex();
            places = walk();
            resolve();
        }
        for (size_t i = 0; i < selectors.size(); ++i)
        {
            wxXmlNode* selector = selectors[i];
            const StyleMemory::Place& place = (*places)[i];
            for (wxXmlNode* entry = selector->GetChildren(); entry; entry = entry->GetNext())
            {
                if (entry->GetType() != wxXML_ELEMENT_NODE || entry->GetName() != kCssEntry)
                    continue;
                for (wxXmlNode* element = entry->GetChildren(); element;
                     element = element->GetNext())
                {
                    if (element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != property)
                        continue;
                    if (toggle && ElementText(element) == current)
                        current = alternative;
                    // A value out of form (from a setting a document
                    // restored) is not written: the document stays one that
                    // loads again, from a save or a snapshot.
                    if (!stylevalues::IsAcceptedValue(property, current))
                        continue;
                    if (memory)
                        memory->BeforeChange(document, place.group, place.index, place.rank,
                                             selector);
                    const wxString variable = element->GetAttribute(kVariableName);
                    if (!variable.empty())
                        RebindVariable(element, variable, config[variable]);
                    SetElementText(element, current);
                }
            }
        }
    }
    return corrupted;
}

void DocumentCore::ModifyXml(const wxString& selectors, const wxString& property,
                             const wxString& value, bool toggle, const wxString& alternative)
{
    const int corrupted =
        ModifyStyleDocument(m_state.styleDocument, m_state.config, selectors, property, value,
                            toggle, alternative, &m_state.styleMemory);
    for (int i = 0; i < corrupted; ++i)
        m_ui.Message(_("Your main xml file has been corrupted!"));
}

void MyFrame::modifyXML(wxString selectors, wxString property, wxString value, bool toggle,
                        wxString alternative)
{
    FrameDocumentUi ui(*this);
    DocumentCore(FrameDocumentState(*this), GetLocalDirUsed(), ui)
        .ModifyXml(selectors, property, value, toggle, alternative);
}
