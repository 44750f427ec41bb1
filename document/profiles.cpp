// The profile details document and how it becomes configuration values.
// Profile details also arrive inside theme documents from anywhere, so every
// folder and file name taken from them is checked before it is used.
#include "document/profiles.h"

#include <wx/intl.h>

#include "app/corvale.h"
#include "app/prompts.h"
#include "document/pathrules.h"
#include "document/styledocument.h"

bool IsPlainName(const wxString& name) { return pathrules::IsSafeFileName(name); }

bool IsInsideRelativePath(const wxString& path)
{
    return !path.empty() && pathrules::RefuseClimbingName(path).empty();
}

ProfileDetailsLoad LoadProfileDetails(wxXmlDocument& document, const wxString& path)
{
    if (!LoadXmlDocument(document, path))
        return ProfileDetailsLoad::Unreadable;
    const wxXmlNode* root = document.GetRoot();
    if (!root || root->GetName() != "corvale")
        return ProfileDetailsLoad::WrongRoot;
    return ProfileDetailsLoad::Loaded;
}

namespace
{
struct ConfigurationElement
{
    const char* element;
    const char* key;
};

const ConfigurationElement kConfiguration[] = {
    {"code", "profile_code"},
    {"title", "profile_title"},
    {"profile_directory", "profile_folder"},
    {"default_export_code", "default_export_code"},
    {"default_export_author", "default_export_author"},
    {"default_export_version", "default_export_version"},
    {"demo_common", "demo_common"},
    {"demo_header", "demo_header"},
    {"demo_footer", "demo_footer"},
    {"demo_side", "demo_side"},
    {"demo_menu", "demo_menu"},
    {"demo_breadcrumbs", "demo_breadcrumbs"},
    {"demo_col-left", "demo_col-left"},
    {"demo_col-main", "demo_col-main"},
    {"demo_col-right", "demo_col-right"},
};

const char* KeyOf(const wxString& element)
{
    for (const ConfigurationElement& entry : kConfiguration)
        if (element == entry.element)
            return entry.key;
    return nullptr;
}

wxString ChildText(const wxXmlNode* parent, const char* name)
{
    // The later of two elements of one name wins, as everywhere in the
    // profile details.
    wxString text;
    for (const wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name)
            text = ElementText(child);
    return text;
}
}

std::vector<std::pair<wxString, wxString>> ProfileConfigurationValues(
    const wxXmlDocument& document)
{
    std::vector<std::pair<wxString, wxString>> values;
    const wxXmlNode* root = document.GetRoot();
    if (!root || root->GetName() != "corvale")
        return values;
    for (const wxXmlNode* section = root->GetChildren(); section; section = section->GetNext())
    {
        if (section->GetType() != wxXML_ELEMENT_NODE || section->GetName() != "configuration")
            continue;
        for (const wxXmlNode* child = section->GetChildren(); child; child = child->GetNext())
        {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            const char* key = KeyOf(child->GetName());
            if (!key)
                continue;
            const wxString text = ElementText(child);
            // The profile folder lies directly below "profiles"; a demo page
            // lies inside the profile folder.
            if (child->GetName() == "profile_directory" && !IsPlainName(text))
                continue;
            if (child->GetName().StartsWith("demo_") && !text.empty() &&
                !IsInsideRelativePath(text))
                continue;
            values.emplace_back(key, text);
        }
    }
    return values;
}

wxString RefuseProfileVersion(const wxString& profilesDir, const wxString& folder,
                              const wxString& demoDir, const wxString& exportDir,
                              const wxString& exportProfile, const wxString& cssContent)
{
    if (!folder.empty() && !IsPlainName(folder))
        return _("the profile folder's name is refused");
    return RefuseVersionNames(folder.empty() ? profilesDir : profilesDir + "/" + folder, demoDir,
                              exportDir, exportProfile, cssContent);
}

wxString RefuseVersionNames(const wxString& profileDir, const wxString& demoDir,
                            const wxString& exportDir, const wxString& exportProfile,
                            const wxString& cssContent)
{
    const std::pair<const char*, const wxString*> names[] = {
        {"demo_dir", &demoDir},
        {"export_dir", &exportDir},
        {"export_profile", &exportProfile},
        {"css_content", &cssContent},
    };
    for (const auto& [element, name] : names)
    {
        // An empty folder name is the profile folder itself; the style
        // document always names a file of its own. Otherwise only a name
        // that leads outside the profile folder is refused: "./html_demo"
        // and "sub/css.xml" stay inside.
        if (name->empty() && name != &cssContent)
            continue;
        wxString why = pathrules::RefuseNameLeadingOutside(profileDir, *name);
        if (why.empty() && name == &cssContent && pathrules::NormalisedRelativeName(*name).empty())
            why = _("it names the profile folder itself");
        if (!why.empty())
            return wxString::Format("%s \"%s\": %s", element, *name, why);
    }
    return wxString();
}

wxString ProfileVersionLabel(const wxString& name, const wxString& code, size_t index)
{
    if (!name.empty())
        return name;
    if (!code.empty())
        return code;
    return wxString::Format("%zu", index + 1);
}

std::vector<ProfileVersion> ProfileVersions(const wxXmlDocument& document)
{
    std::vector<ProfileVersion> versions;
    const wxXmlNode* root = document.GetRoot();
    if (!root || root->GetName() != "corvale")
        return versions;
    for (const wxXmlNode* section = root->GetChildren(); section; section = section->GetNext())
    {
        if (section->GetType() != wxXML_ELEMENT_NODE || section->GetName() != "versions")
            continue;
        for (const wxXmlNode* child = section->GetChildren(); child; child = child->GetNext())
        {
            if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "version")
                continue;
            ProfileVersion version;
            version.code = ChildText(child, "code");
            version.name = ChildText(child, "name");
            version.demoDir = ChildText(child, "demo_dir");
            version.exportDir = ChildText(child, "export_dir");
            version.exportProfile = ChildText(child, "export_profile");
            version.cssContent = ChildText(child, "css_content");
            versions.push_back(version);
        }
    }
    return versions;
}

void MyFrame::GetXmlProfileDetails(wxString path)
{
    switch (LoadProfileDetails(m_profileDocument, path))
    {
    case ProfileDetailsLoad::Unreadable:
        return;
    case ProfileDetailsLoad::WrongRoot:
        ShowMessage(_("Your main xml file has been corrupted!"), this);
        return;
    case ProfileDetailsLoad::Loaded:
        break;
    }
    for (const auto& [key, text] : ProfileConfigurationValues(m_profileDocument))
        SetConfigValue(key, text, true);
}
