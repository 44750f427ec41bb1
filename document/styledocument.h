// The working style document: a theme's CSS rules as XML (root "css";
// groups "tag", "class", "ids"; one element per selector; "css_entry"
// elements holding one element per property).
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>
#include <wx/xml/xml.h>

#include "app/corvale.h"
#include "document/pathrules.h"
#include "document/xmllimits.h"

class StyleMemory;

// Appends text to out encoded as UTF-8.
void AppendUtf8(std::string& out, const wxString& text);

// Loads path as UTF-8 with the default flags, inside the given size limits.
// A failed load leaves document exactly as it was. A missing file is passed
// over quietly; a file that does not parse is reported by the toolkit's XML
// reader in its error log, one past a limit by us.
bool LoadXmlDocument(wxXmlDocument& document, const wxString& path,
                     const xmllimits::SizeLimits& limits = xmllimits::kGeneralXml);
// The same for a style document (a profile's, a snapshot), whose limits are
// wider. A document holding a selector, property or value out of form
// (stylevalues.h) is refused whole and reported in the error log.
bool LoadStyleDocument(wxXmlDocument& document, const wxString& path);

// Moves source's tree, version and encoding into target, leaving source
// empty: the toolkit's copy is quadratic in the children of an element.
void TakeOverXmlDocument(wxXmlDocument& target, wxXmlDocument& source);

// The bytes SaveXmlDocument writes, in memory; false when the document
// cannot be written out.
bool XmlDocumentBytes(const wxXmlDocument& document, std::string* bytes,
                      StyleMemory* memory = nullptr);

// Saves with the indent step 2; false on failure, nothing logged. With
// memory, the selector elements that did not change since its last walk are
// written from what it kept (the bytes are the same).
bool SaveXmlDocument(const wxXmlDocument& document, const wxString& path,
                     StyleMemory* memory = nullptr,
                     pathrules::Durability durability = pathrules::Durability::Flushed);
// Writes bytes as the whole content of path through a temporary file renamed
// over it; false on failure (the old file stays whole), with the reason in
// *error when given. Nothing is logged.
bool WriteFileBytes(const wxString& path, const std::string& bytes, wxString* error = nullptr,
                    pathrules::Durability durability = pathrules::Durability::Flushed);

// True when the document's root element is named "css".
bool HasStyleRoot(const wxXmlDocument& document);

// The prefix of a group element ("" for "tag", "." for "class", "#" for
// "ids"); false for any other element.
bool StyleGroupPrefix(const wxXmlNode* group, wxString& prefix);

// The selector path of a selector element below a group with that prefix:
// predecessors and a blank, the prefix, the name, ":" and the pseudo-class.
wxString StyleSelectorPath(const wxString& groupPrefix, const wxXmlNode* selector);

// Calls visit(group, index, rank, prefix, selector) for every selector
// element of the style groups, in document order: index counts the group's
// children, rank the selector elements of all groups. Every walk that keeps
// something by rank counts this way.
template <typename Visit>
void ForEachStyleSelector(const wxXmlDocument& document, Visit visit)
{
    if (!HasStyleRoot(document))
        return;
    size_t rank = 0;
    wxString prefix;
    for (wxXmlNode* group = document.GetRoot()->GetChildren(); group; group = group->GetNext())
    {
        if (!StyleGroupPrefix(group, prefix))
            continue;
        size_t index = 0;
        for (wxXmlNode* selector = group->GetChildren(); selector;
             selector = selector->GetNext(), ++index)
            if (selector->GetType() == wxXML_ELEMENT_NODE)
                visit(group, index, rank++, prefix, selector);
    }
}

// True for a selector's child that holds its property elements
// ("css_entry").
bool IsStyleEntry(const wxXmlNode* node);

// Calls visit(property) for every property element of a selector element:
// the element children of its "css_entry" children, in document order.
// Every reader of a selector's properties walks them this way; the value
// check may also rewrite a property it visits.
template <typename Visit>
void ForEachStyleProperty(const wxXmlNode* selector, Visit visit)
{
    for (const wxXmlNode* entry = selector->GetChildren(); entry; entry = entry->GetNext())
    {
        if (!IsStyleEntry(entry))
            continue;
        for (wxXmlNode* property = entry->GetChildren(); property;
             property = property->GetNext())
            if (property->GetType() == wxXML_ELEMENT_NODE)
                visit(property);
    }
}

// The "|"-separated tokens of an edit's selectors: every "|" separates, a
// trailing one adds no token, blanks are kept.
std::vector<wxString> SplitSelectorPaths(const wxString& selectors);

// The text of an element: its first text (or CDATA) child, else "".
wxString ElementText(const wxXmlNode* element);
// Sets the first text child, adding one when there is none.
void SetElementText(wxXmlNode* element, const wxString& text);

// Sets property to value in every rule named by one of the selector paths;
// with toggle, a property already holding value switches the value to
// alternative for the rest of the call. A bound property (variable_name)
// gets variable_value from config. Creates nothing, and writes no value out
// of form for the property (stylevalues.h). Returns the number of
// tokens that found the document without its "css" root (each of which the
// caller reports). memory, when given, hears of every selector element
// before it changes.
int ModifyStyleDocument(wxXmlDocument& document, MyFrame::AppHash& config,
                        const wxString& selectors, const wxString& property,
                        const wxString& value, bool toggle, const wxString& alternative,
                        StyleMemory* memory = nullptr);
