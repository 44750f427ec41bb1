// The profile details document and how it becomes configuration values.
// Profile details also arrive inside theme documents from anywhere, so every
// folder and file name taken from them is checked before it is used.
#include "document/profiles.h"

#include <algorithm>

#include <sys/stat.h>

#include <wx/intl.h>

#include "app/corvale.h"
#include "app/prompts.h"
#include "document/pathrules.h"
#include "document/styledocument.h"
#include "document/themedocument.h"

// Reads a profile details document, turns it into configuration values and version records, and
// decides whether names taken from such a document may be used with a profile folder.
// LoadProfileDetails checks the root before ProfileConfigurationValues or ProfileVersions walk the
// "configuration" and "versions" sections, and MyFrame::GetXmlProfileDetails feeds the values to
// the configuration. RefuseProfileVersion and RefuseVersionNames only demand that each name stays
// inside the profile folder. ReadShippedProfile collects what a profile's own details declare, so
// that RefuseUnshippedVersion and RefuseUnshippedDemoPage can also demand a listed name of an
// existing folder or file. Each refusal is a reason text; empty means the name may be used.
bool IsPlainName(const wxString& name) { return pathrules::IsSafeFileName(name); }

bool IsInsideRelativePath(const wxString& path)
{
    // An empty path counts as outside, whatever RefuseClimbingName says of it.
    return !path.empty() && pathrules::RefuseClimbingName(path).empty();
}

ProfileDetailsLoad LoadProfileDetails(wxXmlDocument& document, const wxString& path)
{
    if (!LoadXmlDocument(document, path))
        return ProfileDetailsLoad::Unreadable;
    const wxXmlNode* root = document.GetRoot();
    // A document without any root also counts as WrongRoot.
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

// Maps each element under "configuration" to its configuration key. Elements not listed are
// dropped. Most keep their own name, but "code" becomes "profile_code", "title" becomes
// "profile_title" and "profile_directory" becomes "profile_folder".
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

// A linear search with an exact, case-sensitive match. It returns nullptr for an unknown element,
// which the caller skips.
const char* KeyOf(const wxString& element)
{
    for (const ConfigurationElement& entry : kConfiguration)
        if (element == entry.element)
            return entry.key;
    return nullptr;
}

// Returns empty when no child of that name exists, so a missing element and an empty one look
// alike to the caller.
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
    // Every "configuration" section is read in turn, so the result may hold one key more than
    // once, in document order.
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
            // An empty demo_ text skips the path check and is kept as it is.
            if (child->GetName().StartsWith("demo_") && !text.empty() &&
                !IsInsideRelativePath(text))
                continue;
            // Each value that passed its checks is kept under its configuration key, not its
            // element name.
            values.emplace_back(key, text);
        }
    }
    return values;
}

wxString RefuseProfileVersion(const wxString& profilesDir, const wxString& folder,
                              const wxString& demoDir, const wxString& exportDir,
                              const wxString& exportProfile, const wxString& cssContent)
{
    // A folder such as "a/b" is refused here. An empty folder checks the four names against
    // profilesDir itself.
    if (!folder.empty() && !IsPlainName(folder))
        return _("the profile folder's name is refused");
    return RefuseVersionNames(folder.empty() ? profilesDir : profilesDir + "/" + folder, demoDir,
                              exportDir, exportProfile, cssContent);
}

wxString RefuseVersionNames(const wxString& profileDir, const wxString& demoDir,
                            const wxString& exportDir, const wxString& exportProfile,
                            const wxString& cssContent)
{
    // Pointers to the arguments let the loop tell cssContent apart by address, even when two names
    // hold the same text.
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
        // The style document's name must also be one a document can be
        // saved and opened again under.
        wxString why = name == &cssContent ? RefuseStyleDocumentName(*name) : wxString();
        if (why.empty())
            why = pathrules::RefuseNameLeadingOutside(profileDir, *name);
        // The first refused name ends the check, for example: demo_dir "../x": followed by the
        // reason.
        if (!why.empty())
            return wxString::Format("%s \"%s\": %s", element, *name, why);
    }
    return wxString();
}

wxString RefuseStyleDocumentName(const wxString& name)
{
    wxString why = pathrules::RefuseClimbingName(name);
    if (!why.empty())
        return why;
    const std::vector<wxString> parts = pathrules::SplitSlash(name);
    // last is the final part as SplitSlash gives it, so a name whose last part is empty, "." or
    // ".." is refused even when NormalisedRelativeName would still leave a name.
    const wxString last = parts.back();
    const wxString plain = pathrules::NormalisedRelativeName(name);
    if (plain.empty() || last.empty() || last == "." || last == "..")
        return _("it names no file");
    why = pathrules::RefuseRelativeName(plain);
    if (!why.empty())
        return why;
    // The archive's other two text entries, and staged files of their names.
    for (const char* reserved : {"version.xml", "profile_details.xml"})
        if (plain == reserved || plain.StartsWith(wxString(reserved) + "/"))
            return wxString::Format(_("it is the name of the entry \"%s\""), reserved);
    return wxString();
}

namespace
{
// Keeps the order in which values are first seen, and drops later duplicates.
void AddUnique(std::vector<wxString>& list, const wxString& value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

bool Listed(const std::vector<wxString>& list, const wxString& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Why name, joined to profileDir, is no shipped folder (folder) or file.
wxString RefuseUnshippedName(const wxString& profileDir, const wxString& name, bool folder)
{
    // The text check comes first, so stat never runs on a name that leads outside. Because stat
    // follows links, a link to a folder counts as a folder.
    const wxString why = pathrules::RefuseNameLeadingOutside(profileDir, name);
    if (!why.empty())
        return why;
    struct stat st;
    const std::string path = pathrules::FsName(profileDir + "/" + name);
    // A failed stat and a wrong file type give the same reason.
    if (stat(path.c_str(), &st) != 0 || (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)))
        return folder ? _("no such folder ships with the profile")
                      : _("no such file ships with the profile");
    return wxString();
}
}

ShippedProfile ReadShippedProfile(const wxString& profileDir)
{
    ShippedProfile shipped;
    wxXmlDocument details;
    if (LoadProfileDetails(details, profileDir + "/profile_details.xml") ==
        ProfileDetailsLoad::Loaded)
    {
        // All four names of every version are collected, empty ones too. An empty name can
        // therefore be listed, and then it matches an empty name later.
        for (const ProfileVersion& version : ProfileVersions(details))
        {
            AddUnique(shipped.demoDirs, version.demoDir);
            AddUnique(shipped.exportDirs, version.exportDir);
            AddUnique(shipped.exportProfiles, version.exportProfile);
            AddUnique(shipped.cssContents, version.cssContent);
        }
        // Demo pages come from the checked configuration values, so a page that would lead outside
        // never counts as shipped.
        for (const auto& [key, value] : ProfileConfigurationValues(details))
            if (key.StartsWith("demo_") && !value.empty())
                AddUnique(shipped.demoPages, value);
    }
    // Every declared version adds to all four lists. An empty demoDirs therefore means the details
    // declared no version or could not be loaded; demoPages stays as it was read.
    if (shipped.demoDirs.empty())
    {
        const themedoc::VersionValues defaults = themedoc::DefaultVersionValues();
        shipped.demoDirs.push_back(defaults.htmlDemo);
        shipped.exportDirs.push_back(defaults.directCopy);
        shipped.exportProfiles.push_back(defaults.exportProfile);
        shipped.cssContents.push_back(defaults.cssContent);
    }
    return shipped;
}

wxString RefuseUnshippedVersion(const ShippedProfile& shipped, const wxString& profileDir,
                                const wxString& demoDir, const wxString& exportDir,
                                const wxString& exportProfile, const wxString& cssContent)
{
    struct Name
    {
        const char* element;
        const wxString& name;
        const std::vector<wxString>& declared;
        bool folder;
        bool style;
    };
    const Name names[] = {
        {"demo_dir", demoDir, shipped.demoDirs, true, false},
        {"export_dir", exportDir, shipped.exportDirs, true, false},
        {"export_profile", exportProfile, shipped.exportProfiles, false, false},
        {"css_content", cssContent, shipped.cssContents, false, true},
    };
    for (const Name& n : names)
    {
        wxString why;
        // Listed compares exact text, so "./html_demo" does not match "html_demo". The style
        // name's own rule runs only once the name is listed, and any reason found stops the check
        // before stat.
        if (!Listed(n.declared, n.name))
            why = _("the profile ships no version of that name");
        else if (n.style)
            why = RefuseStyleDocumentName(n.name);
        if (why.empty())
            why = RefuseUnshippedName(profileDir, n.name, n.folder);
        if (!why.empty())
            return wxString::Format("%s \"%s\": %s", n.element, n.name, why);
    }
    return wxString();
}

wxString RefuseUnshippedDemoPage(const ShippedProfile& shipped, const wxString& profileDir,
                                 const wxString& page)
{
    // The page must match a shipped page exactly, and must then be a regular file inside the
    // profile folder.
    if (!Listed(shipped.demoPages, page))
        return _("the profile ships no such page");
    return RefuseUnshippedName(profileDir, page, false);
}

wxString ProfileVersionLabel(const wxString& name, const wxString& code, size_t index)
{
    if (!name.empty())
        return name;
    if (!code.empty())
        return code;
    // Example: with no name and no code, index 0 gives "1".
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
    // Unreadable returns quietly and leaves m_profileDocument as it was. WrongRoot tells the user
    // and sets no value, although the document has been replaced.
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
