// Profiles: base themes in folders under "profiles" of the local directory,
// each described by its profile details document "profile_details.xml"
// (root "corvale"; "configuration" with the profile's settings, "versions"
// with one "version" per variant).
#pragma once

#include <utility>
#include <vector>

#include <wx/string.h>
#include <wx/xml/xml.h>

// A name that stays inside the folder it is joined to: not empty, not "."
// or "..", no path separator.
bool IsPlainName(const wxString& name);
// A relative path that stays inside the folder it is joined to: not empty,
// not absolute, no ".." component, no backslash.
bool IsInsideRelativePath(const wxString& path);

enum class ProfileDetailsLoad
{
    Loaded,     // document replaced, root "corvale"
    Unreadable, // missing or not well-formed: document unchanged
    WrongRoot,  // document replaced, but its root is not "corvale"
};

// Loads path (UTF-8) into document.
ProfileDetailsLoad LoadProfileDetails(wxXmlDocument& document, const wxString& path);

// The configuration values that the document's "configuration" children
// give, as (key, text) in document order: the known elements only, and
// none whose folder or file name would lead outside its folder.
std::vector<std::pair<wxString, wxString>> ProfileConfigurationValues(
    const wxXmlDocument& document);

struct ProfileVersion
{
    wxString code;
    wxString name;
    wxString demoDir;       // becomes "html_demo"
    wxString exportDir;     // becomes "direct_copy"
    wxString exportProfile; // becomes "export_profile"
    wxString cssContent;    // becomes "css_content"
};

// The "version" elements of "versions", in document order, as written.
std::vector<ProfileVersion> ProfileVersions(const wxXmlDocument& document);
