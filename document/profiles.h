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

// The one rule for the working style document's name, on every road that
// takes one: a profile version chosen, a document saved, a document opened.
// A document archives the name in its plain spelling beside
// "profile_details.xml" and "version.xml", and the open finds it there by
// that spelling; so the name stays inside its folder, names a file (no
// trailing "/", "." or ".."), keeps the rule for entry names once plain (no
// backslash, no control character) and is neither of those two entries nor
// lies below one. Empty when the name may be used, otherwise why not.
wxString RefuseStyleDocumentName(const wxString& name);

// What a profile ships, as the details document in its own folder declares
// it. No theme document writes into a profile folder, and a profile's own
// details are never written at all, so these names are the profile's own
// (or an update's). A profile whose details declare no version (or cannot
// be read) ships what the New menu gives such a profile: the four default
// names.
struct ShippedProfile
{
    std::vector<wxString> demoDirs;       // the versions' demo_dir
    std::vector<wxString> exportDirs;     // export_dir
    std::vector<wxString> exportProfiles; // export_profile
    std::vector<wxString> cssContents;    // css_content
    std::vector<wxString> demoPages;      // the "demo_" pages of its configuration
};
ShippedProfile ReadShippedProfile(const wxString& profileDir);

// Why a version record's four names cannot be used with the profile at
// profileDir: each must be one the profile ships (as spelt there) and name,
// links followed, an existing folder (demo, direct-copy) or file (export
// profile, style template) inside the profile folder. Empty when all four
// may be used.
wxString RefuseUnshippedVersion(const ShippedProfile& shipped, const wxString& profileDir,
                                const wxString& demoDir, const wxString& exportDir,
                                const wxString& exportProfile, const wxString& cssContent);

// Why a demo page that a document's profile details name cannot be shown:
// it must be a page the profile ships and name, links followed, an existing
// file inside the profile folder. Empty when it may be shown.
wxString RefuseUnshippedDemoPage(const ShippedProfile& shipped, const wxString& profileDir,
                                 const wxString& page);

// The label of a profile version in the welcome dialog's pop-up and the New
// menu: its name, else its code, else its position counted from 1 (index
// counts from 0). The toolkit refuses a menu entry without text.
wxString ProfileVersionLabel(const wxString& name, const wxString& code, size_t index);

// The "version" elements of "versions", in document order, as written.
std::vector<ProfileVersion> ProfileVersions(const wxXmlDocument& document);
