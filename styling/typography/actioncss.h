// One heading edit, recorded level by level while the chosen entry of the
// headings pop-up is located: the tag of the level, the property of the
// property entry and the value of the chosen entry.
#pragma once

#include <wx/object.h>
#include <wx/string.h>

class actionCss : public wxObject
{
public:
    actionCss() = default;

    virtual void SetElementId(int id) { m_elementId = id; }
    virtual void SetCssTag(wxString tag) { m_cssTag = tag; }
    virtual void SetCssAction(wxString action) { m_cssAction = action; }
    virtual void SetCssProperty(wxString property) { m_cssProperty = property; }
    virtual void SetCssOnoff(bool onoff) { m_cssOnoff = onoff; }
    virtual void SetCssAlternative(wxString alternative) { m_cssAlternative = alternative; }
    virtual void SetCssVariableName(wxString name) { m_cssVariableName = name; }
    virtual void SetCssVariableValue(wxString value) { m_cssVariableValue = value; }

    wxString GetCssVariableName() { return m_cssVariableName; }
    wxString GetCssAction() { return m_cssAction; }
    wxString GetCssTag() { return m_cssTag; }
    wxString GetCssProperty() { return m_cssProperty; }

    int m_elementId = 0;
    wxString m_cssTag;
    wxString m_cssAction;
    wxString m_cssProperty;
    bool m_cssOnoff = false;
    wxString m_cssAlternative;
    wxString m_cssVariableName;
    wxString m_cssVariableValue;
};

// Records one level of the path to a chosen heading entry, given that
// level's menu identifier and label; returns the tag when the level is a
// heading level ("H2" gives "h2"), else an empty string.
wxString RecordHeadingLevel(int id, const wxString& label, actionCss& record);
