// Profiles: base themes in folders under "profiles" of the local directory,
// each described by its profile details document "profile_details.xml"
// (root "corvale"; "configuration" with the profile's settings, "versions"
// with one "version" per variant).
#pragma once

#include <utility>
#include <vector>

#include <wx/string.h>
#include <wx/xml/xml.h>

// The rule for names from outside (see pathrules): one component.
bool IsPlainName(const wxString& name);
// A relative path that, read as text, stays inside the folder it is joined
// to ("./html_demo/x.html" and "a/../b.html" do; "../x" and "/x" do not).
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

// Why a profile version's four names cannot be used with the profile folder
// profileDir: each must resolve, links followed, inside that folder, and
// only a name that leads outside is refused (an empty folder name is the
// folder itself; the style document must name something below it). Empty
// when all four may be used.
wxString RefuseVersionNames(const wxString& profileDir, const wxString& demoDir,
                            const wxString& exportDir, const wxString& exportProfile,
                            const wxString& cssContent);

// The same for a version of the profile folder `folder` below profilesDir
// (the "profiles" folder; an empty folder stands for profilesDir itself),
// whose own name must be a plain name.
wxString RefuseProfileVersion(const wxString& profilesDir, const wxString& folder,
                              const wxString& demoDir, const wxString& exportDir,
                              const wxString& exportProfile, const wxString& cssContent);

// The label of a profile version in the welcome dialog's pop-up and the New
// menu: its name, else its code, else its position counted from 1 (index
// counts from 0). The toolkit refuses a menu entry without text.
wxString ProfileVersionLabel(const wxString& name, const wxString& code, size_t index);

// The "version" elements of "versions", in document order, as written.
std::vector<ProfileVersion> ProfileVersions(const wxXmlDocument& document);
