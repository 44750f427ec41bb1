// The profiles and background images that ship in data/. The editor never
// creates a style rule or a property: a rule that a ribbon control addresses
// and the shipped working style document lacks is a control that does
// nothing. These checks read the shipped files in place, without changing
// them.
#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include "tests/support/tempdir.h"
#include "app/imagehandlers.h"

namespace {

// Every path the tests read is built from the CORVALE_SOURCE_DATA macro, decoded as UTF-8.
const wxString kData = wxString::FromUTF8(CORVALE_SOURCE_DATA);
const wxString kProfiles = kData + "/profiles";

// These are the nine page codes. Each profile must have a "demo_<code>" configuration entry for
// every one of them, and the demo page test has expectations keyed by each.
const char* const kPageCodes[] = {"common",      "header",   "footer",   "side",     "menu",
                                  "breadcrumbs", "col-left", "col-main", "col-right"};

// Puts each line after a newline and two spaces, so a failure message lists one problem per
// indented line. An empty vector gives an empty string, which leaves a passing EXPECT's message
// blank.
std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += "\n  " + line;
    return text;
}

// Converts to UTF-8 for gtest messages and for the std::regex searches.
std::string Str(const wxString& text)
{
    return text.utf8_string();
}

// Returns the content of the first text or CDATA child only. For "<a>x<b/>y</a>" that is "x", and
// an element with no text child gives an empty string.
wxString ElementText(const wxXmlNode* element)
{
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            return child->GetContent();
    return wxString();
}

// Returns the first direct element child with that name, or nullptr when there is none.
const wxXmlNode* Child(const wxXmlNode* parent, const wxString& name)
{
    for (const wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name)
            return child;
    return nullptr;
}

bool Load(wxXmlDocument& document, const wxString& path)
{
    // wxLogNull silences wx error logging for this scope, so a missing or malformed file just
    // makes Load return false.
    wxLogNull quiet;
    // The existence check runs first, so Load is not called on a missing path. A document that
    // parses without a root element also counts as a failure, which lets callers use GetRoot()
    // without a null check.
    return wxFileName::FileExists(path) && document.Load(path, "UTF-8") && document.GetRoot();
}

// ---- The working style document, indexed by selector path ----

struct Property
{
    // The property's written value, as the first text child of its element.
    wxString text;
    // True when the element carries a variable_name attribute, meaning its value is bound to a
    // stored setting.
    bool bound = false;
    wxString variableName;
    wxString variableValue;
};

// Keeps every occurrence of a property instead of the last one, so a property written twice in one
// rule can be detected. Structural problems are collected in formatErrors and do not stop the
// read.
struct StyleIndex
{
    // selector path -> property name -> every occurrence, in document order
    std::map<wxString, std::map<wxString, std::vector<Property>>> rules;
    std::vector<std::string> formatErrors;
};

// The path by which an edit addresses a selector element: predecessors and a
// blank, the group's prefix, the name, ":" and the pseudo-class.
wxString SelectorPath(const wxString& prefix, const wxXmlNode* selector)
{
    // For example, an element "header" in the class group with predecessors "div.header-container"
    // gives "div.header-container .header". The tag "a" with predecessors "div.col-left" and
    // pseudo "hover" gives "div.col-left a:hover".
    wxString path;
    const wxString predecessors = selector->GetAttribute("predecessors");
    if (!predecessors.empty())
        path << predecessors << " ";
    path << prefix << selector->GetName();
    const wxString pseudo = selector->GetAttribute("pseudo");
    if (!pseudo.empty())
        path << ":" << pseudo;
    return path;
}

// Returns false only when the file cannot be loaded or its root is not "css". Any other oddity is
// recorded in formatErrors and the result is still true.
bool ReadStyleDocument(const wxString& file, StyleIndex& index)
{
    wxXmlDocument document;
    if (!Load(document, file) || document.GetRoot()->GetName() != "css")
        return false;
    // Only the groups tag, class and ids are known. They add no prefix, "." and "#" to the
    // selector name, respectively.
    const std::map<wxString, wxString> prefixes = {{"tag", ""}, {"class", "."}, {"ids", "#"}};
    for (const wxXmlNode* group = document.GetRoot()->GetChildren(); group; group = group->GetNext()) {
        if (group->GetType() != wxXML_ELEMENT_NODE)
            continue;
        auto prefix = prefixes.find(group->GetName());
        if (prefix == prefixes.end()) {
            index.formatErrors.push_back("unknown group " + Str(group->GetName()));
            continue;
        }
        for (const wxXmlNode* selector = group->GetChildren(); selector; selector = selector->GetNext()) {
            if (selector->GetType() != wxXML_ELEMENT_NODE)
                continue;
            const wxString path = SelectorPath(prefix->second, selector);
            // The count is taken before operator[], which would otherwise create the entry. A
            // duplicate rule is reported, and its properties are merged into the same entry, so
            // their occurrence counts grow as well.
            if (index.rules.count(path))
                index.formatErrors.push_back("two rules for " + Str(path));
            auto& rule = index.rules[path];
            for (const wxXmlNode* entry = selector->GetChildren(); entry; entry = entry->GetNext()) {
                // Any child of a selector that is not a css_entry element, such as a comment, is
                // reported and skipped.
                if (entry->GetType() != wxXML_ELEMENT_NODE || entry->GetName() != "css_entry") {
                    index.formatErrors.push_back(Str(path) + " holds something else than css_entry");
                    continue;
                }
                for (const wxXmlNode* prop = entry->GetChildren(); prop; prop = prop->GetNext()) {
                    if (prop->GetType() != wxXML_ELEMENT_NODE)
                        continue;
                    Property property;
                    property.text = ElementText(prop);
                    // GetAttribute with an out-parameter reports whether the attribute exists and
                    // fills the value only then.
                    property.bound = prop->GetAttribute("variable_name", &property.variableName);
                    // A bound property without variable_value is reported, but it is still stored,
                    // with an empty variableValue.
                    if (property.bound && !prop->GetAttribute("variable_value", &property.variableValue))
                        index.formatErrors.push_back(Str(path + " " + prop->GetName()) +
                                                     " names a variable without its value");
                    // Occurrences accumulate across every css_entry of the selector and keep
                    // document order.
                    rule[prop->GetName()].push_back(property);
                }
            }
        }
    }
    return true;
}

// ---- What the ribbon controls address ----

struct Pair
{
    // One selector path and one property that a ribbon control writes.
    wxString path;
    wxString property;
};

// The text selectors of each page, as the "Text Format" tools use them.
const std::vector<std::pair<wxString, std::vector<wxString>>>& TextSelectors()
{
    // Built once on first use. The first path of each page is the one LinkPath uses. "common" has
    // three text selectors, one for the body and two for the main column of the two-column
    // layouts.
    static const std::vector<std::pair<wxString, std::vector<wxString>>> table = {
        {"common", {"body", "div.col2-right-layout .col-main", "div.col2-left-layout .col-main"}},
        {"header", {"div.header-container .header"}},
        {"footer", {"div.footer-container .footer"}},
        {"side", {".block"}},
        {"menu", {".nav-container"}},
        {"breadcrumbs", {"div.main .breadcrumbs"}},
        {"col-left", {"div.col-left"}},
        {"col-main", {"div.col-main"}},
        {"col-right", {"div.col-right"}},
    };
    return table;
}

// The link rule of a page for a state: the tag alone on the whole page, the
// region's text selector, a blank and the tag elsewhere.
wxString LinkPath(const wxString& code, const wxString& state)
{
    // For example, ("header", "hover") gives "div.header-container .header a:hover", and
    // ("common", "link") gives just "a:link". An unknown code gives an empty path, which then
    // fails as a missing rule.
    const wxString tag = "a:" + state;
    for (const auto& [page, paths] : TextSelectors())
        if (page == code)
            return code == "common" ? tag : paths.front() + " " + tag;
    return wxString();
}

const char* const kLinkStates[] = {"link", "hover", "visited"};

// Pairs may repeat, for example "div.block .block-title" background-image from both the box list
// and the bindings. Each pair is checked on its own, so a repeat costs only a second lookup.
std::vector<Pair> AddressedPairs()
{
    std::vector<Pair> pairs;
    // Appends one Pair per listed property, all with the same path.
    auto add = [&pairs](const wxString& path, std::initializer_list<const char*> properties) {
        for (const char* property : properties)
            pairs.push_back({path, property});
    };

    // The region box writer, on every region box.
    for (const char* box : {"div.header-container .header", "div.footer-container .footer",
                            "div.nav-container #nav", ".breadcrumbs", ".col-left", ".col-main",
                            ".col-right", ".block", "div.block .block-title",
                            "div.block .block-content"})
        add(box, {"border-style", "border-width", "border-color", "background-color", "border-radius",
                  "box-shadow", "background-repeat", "background-position", "background-image"});
    // Added on top of the nine box properties that the title and content already received above.
    add("div.block .block-title", {"border-bottom"});
    add("div.block .block-content", {"border-top"});
    // Column paddings of the box writer, and what Remove clears in the columns.
    add("div.col-left .container-box", {"padding-top", "padding-left", "background-image"});
    add("div.col-right .container-box", {"padding-top", "padding-right", "background-image"});
    add("div.col-main .container-box", {"background-image"});
    for (const char* closure : {"div.col-left .box-closure", "div.col-main .box-closure",
                                "div.col-right .box-closure"})
        add(closure, {"background-image"});
    // Both the menu list and its container carry a background colour, besides the
    // "div.nav-container #nav" box.
    add("#nav", {"background-color"});
    add(".nav-container", {"background-color"});

    // The whole page's background: colour, image, repeat and position.
    add("body", {"background", "background-image", "background-repeat", "background-position"});

    // Page dimensions, heights and the logo's offsets.
    add("div.wrapper .page", {"width", "margin-top"});
    // The main column's width appears under three paths, for the plain and the three-column
    // layouts.
    add("div.wrapper .col-main", {"width"});
    add("div.wrapper .col3-layout .col-main", {"width"});
    add("div.wrapper .col3-layout .col-wrapper", {"width"});
    add("div.header-container .header", {"height"});
    add("div.footer-container .footer", {"height"});
    add("div.header .logo", {"padding-top", "padding-left"});

    // Text format tools and link states of every page.
    for (const auto& [code, paths] : TextSelectors()) {
        for (const wxString& path : paths)
            add(path, {"font-family", "font-size", "text-align", "font-style", "font-weight",
                       "text-decoration", "color"});
        for (const char* state : kLinkStates)
            add(LinkPath(code, state), {"color", "text-decoration", "font-style", "font-weight"});
    }

    // Form fields and buttons.
    for (const char* field : {"input", "select", "textarea"})
        add(field, {"color", "border-color", "background", "border-width", "border-radius",
                    "text-decoration", "font-style", "font-weight", "font-family", "font-size"});
    // "div .button" contains a blank, so it matches a button class inside any div. It is also the
    // exact key the style document must use.
    add("div .button", {"color", "border-color", "background", "border-width", "border-radius", "height",
                        "line-height", "text-decoration", "font-style", "font-weight", "box-shadow",
                        "font-family", "font-size"});

    // Headings.
    for (int level = 1; level <= 6; ++level)
        add(wxString::Format("h%d", level),
            {"color", "font-family", "font-size", "text-decoration", "font-style", "font-weight"});
    return pairs;
}

// How an edit writes a stored setting into its property.
enum class Form
{
    Same,          // the text is the value
    Px,            // the value followed by "px" (empty stays empty)
    Image,         // "none", or "url(../.." + value + ")"
    TopRadius,     // r + "px " + r + "px 0 0px"
    BottomRadius,  // "0 0 " + r + "px " + r + "px"
};

// The selector path and property that a stored setting is written into, the setting's key, and how
// its value becomes the property text.
struct Binding
{
    wxString path;
    wxString property;
    wxString key;
    Form form;
};

// The region settings that must travel with the document: each property the
// editor writes from a stored setting is bound to that setting's key.
std::vector<Binding> RegionBindings()
{
    std::vector<Binding> bindings;
    const std::pair<const char*, const char*> boxes[] = {
        {"header", "div.header-container .header"}, {"footer", "div.footer-container .footer"},
        {"menu", "div.nav-container #nav"},         {"breadcrumbs", ".breadcrumbs"},
        {"col-left", ".col-left"},                  {"col-main", ".col-main"},
        {"col-right", ".col-right"}};
    // Each of the seven boxes binds six properties. ".block" is absent here and is bound under the
    // "side" keys further down.
    for (const auto& [code, path] : boxes) {
        const wxString p = code;
        bindings.push_back({path, "border-width", p + "_border_width", Form::Px});
        bindings.push_back({path, "border-radius", p + "_border_radius", Form::Px});
        bindings.push_back({path, "border-color", p + "_border_color", Form::Same});
        bindings.push_back({path, "background-color", p + "_background_color", Form::Same});
        bindings.push_back({path, "box-shadow", p + "_box_shadow", Form::Same});
        bindings.push_back({path, "background-image", p + "_background_image", Form::Image});
    }
    // Repeat and position are stored for the pages that choose or restore them.
    for (const auto& [code, path] : {std::pair<const char*, const char*>{"header", boxes[0].second},
                                     {"footer", boxes[1].second}, {"menu", boxes[2].second},
                                     {"common", "body"}}) {
        const wxString p = code;
        bindings.push_back({path, "background-repeat", p + "_background_repeat", Form::Same});
        bindings.push_back({path, "background-position", p + "_background_position", Form::Same});
    }
    bindings.push_back({"body", "background-image", "common_background_image", Form::Image});
    bindings.push_back({"div.header-container .header", "height", "header_height", Form::Px});
    bindings.push_back({"div.footer-container .footer", "height", "footer_height", Form::Px});
    bindings.push_back({"div.wrapper .page", "width", "page_width", Form::Px});

    const wxString title = "div.block .block-title", content = "div.block .block-content";
    // The side box's title and content share one border width key and one border colour key.
    for (const wxString& part : {title, content}) {
        bindings.push_back({part, "border-width", "side_border_width", Form::Px});
        bindings.push_back({part, "border-color", "side_border_color", Form::Same});
    }
    // One stored radius feeds three texts: a value of "5" gives "5px 5px 0 0px" on the title, "0 0
    // 5px 5px" on the content and "5px" on ".block". This only works because every binding of one
    // key carries one value.
    bindings.push_back({title, "border-radius", "side_border_radius", Form::TopRadius});
    bindings.push_back({content, "border-radius", "side_border_radius", Form::BottomRadius});
    bindings.push_back({".block", "border-radius", "side_border_radius", Form::Px});
    bindings.push_back({".block", "box-shadow", "side_box_shadow", Form::Same});
    bindings.push_back({title, "background-color", "side_header_background_color", Form::Same});
    bindings.push_back({title, "background-image", "side_header_background_image", Form::Image});
    bindings.push_back({content, "background-color", "side_content_background_color", Form::Same});
    bindings.push_back({content, "background-image", "side_content_background_image", Form::Image});

    for (const auto& [code, paths] : TextSelectors()) {
        for (const wxString& path : paths) {
            // These keys mix hyphens and underscores: "common_font-family" and "common_font-size"
            // against "common_align" and "common_font_italic". "common" has three paths, so each
            // of its keys is bound three times.
            bindings.push_back({path, "font-family", code + "_font-family", Form::Same});
            bindings.push_back({path, "font-size", code + "_font-size", Form::Same});
            bindings.push_back({path, "text-align", code + "_align", Form::Same});
            bindings.push_back({path, "font-style", code + "_font_italic", Form::Same});
            bindings.push_back({path, "font-weight", code + "_font_weight", Form::Same});
            bindings.push_back({path, "text-decoration", code + "_font_underline", Form::Same});
        }
        for (const char* state : kLinkStates) {
            // For example, footer and visited give the path "div.footer-container .footer
            // a:visited" and keys such as "footer_visited_color".
            const wxString path = LinkPath(code, state), key = code + "_" + state;
            bindings.push_back({path, "color", key + "_color", Form::Same});
            bindings.push_back({path, "text-decoration", key + "_text_decoration", Form::Same});
            bindings.push_back({path, "font-style", key + "_font_style", Form::Same});
            bindings.push_back({path, "font-weight", key + "_font_weight", Form::Same});
        }
    }

    // Binds the ten field properties to "<key>_<property>". Unlike the text selectors, font-size
    // here is written in the Px form.
    auto forms = [&bindings](const wxString& path, const wxString& key) {
        bindings.push_back({path, "color", key + "_color", Form::Same});
        bindings.push_back({path, "border-color", key + "_border_color", Form::Same});
        bindings.push_back({path, "background", key + "_background", Form::Same});
        bindings.push_back({path, "border-width", key + "_border_width", Form::Px});
        bindings.push_back({path, "border-radius", key + "_border_radius", Form::Px});
        bindings.push_back({path, "text-decoration", key + "_text_decoration", Form::Same});
        bindings.push_back({path, "font-style", key + "_font_style", Form::Same});
        bindings.push_back({path, "font-weight", key + "_font_weight", Form::Same});
        bindings.push_back({path, "font-family", key + "_font_family", Form::Same});
        bindings.push_back({path, "font-size", key + "_font_size", Form::Px});
    };
    for (const char* field : {"input", "select", "textarea"})
        forms(field, wxString("common_") + field);
    forms("div .button", "common_button");
    bindings.push_back({"div .button", "height", "common_button_height", Form::Px});
    bindings.push_back({"div .button", "line-height", "common_button_line_height", Form::Px});
    bindings.push_back({"div .button", "box-shadow", "common_button_shadow", Form::Same});
    return bindings;
}

// Rebuilds the property text that a Form gives a stored value, for comparison with the document.
// Px turns "12" into "12px" and leaves "" empty. Image turns "" or "none" into "none" and
// "/img/a.png" into "url(../../img/a.png)". TopRadius turns "4" into "4px 4px 0 0px".
wxString Written(Form form, const wxString& value)
{
    switch (form) {
    case Form::Same:
        return value;
    case Form::Px:
        return value.empty() ? wxString() : value + "px";
    case Form::Image:
        return value.empty() || value == "none" ? wxString("none") : "url(../.." + value + ")";
    case Form::TopRadius:
        return value + "px " + value + "px 0 0px";
    case Form::BottomRadius:
        return "0 0 " + value + "px " + value + "px";
    }
    // Reached only for a value outside the listed enumerators.
    return wxString();
}

// Keys that say where the program reads and writes; a theme's variables never
// name them.
bool IsProfileKey(const wxString& key)
{
    // Besides these five names, any key starting with "demo_" or "list_profile_" counts, so
    // "demo_header" and "list_profile_3" both return true.
    static const std::set<wxString> fixed = {"profile_folder", "html_demo", "direct_copy",
                                             "export_profile", "css_content"};
    return fixed.count(key) || key.StartsWith("demo_") || key.StartsWith("list_profile_");
}

// ---- The shipped profiles ----

struct Version
{
    // Maps each child element's name to its text. A repeated element keeps the last text.
    std::map<wxString, wxString> fields;  // code, name, demo_dir, export_dir, export_profile, css_content
};

struct Profile
{
    wxString folder;  // the profile folder's name
    wxString dir;     // its path
    // Stays false when profile_details.xml is missing, malformed or rootless. In that case only
    // folder and dir are set.
    bool loaded = false;
    wxString rootName;
    // The configuration children map their names to text, and a repeated name keeps the last text.
    std::map<wxString, wxString> configuration;
    std::vector<Version> versions;
};

// Returns the names of the subfolders of profiles, sorted so that test order and failure messages
// do not depend on the directory listing. If the folder cannot be opened, the list is empty.
std::vector<wxString> ProfileFolders()
{
    std::vector<wxString> folders;
    wxDir dir(kProfiles);
    wxString name;
    for (bool found = dir.IsOpened() && dir.GetFirst(&name, "*", wxDIR_DIRS); found; found = dir.GetNext(&name))
        folders.push_back(name);
    std::sort(folders.begin(), folders.end());
    return folders;
}

// Reads every configuration child as a setting and every version element under versions as a
// Version. Other top-level parts and other children of versions are ignored.
Profile ReadProfile(const wxString& folder)
{
    Profile profile;
    profile.folder = folder;
    profile.dir = kProfiles + "/" + folder;
    wxXmlDocument document;
    if (!Load(document, profile.dir + "/profile_details.xml"))
        return profile;
    profile.loaded = true;
    profile.rootName = document.GetRoot()->GetName();
    for (const wxXmlNode* part = document.GetRoot()->GetChildren(); part; part = part->GetNext()) {
        if (part->GetType() != wxXML_ELEMENT_NODE)
            continue;
        for (const wxXmlNode* child = part->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            if (part->GetName() == "configuration") {
                profile.configuration[child->GetName()] = ElementText(child);
            } else if (part->GetName() == "versions" && child->GetName() == "version") {
                Version version;
                for (const wxXmlNode* field = child->GetChildren(); field; field = field->GetNext())
                    if (field->GetType() == wxXML_ELEMENT_NODE)
                        version.fields[field->GetName()] = ElementText(field);
                profile.versions.push_back(version);
            }
        }
    }
    return profile;
}

// Reads the profiles from disk again on every call. Each test therefore sees the files as they
// are, with nothing cached between tests.
std::vector<Profile> ShippedProfiles()
{
    std::vector<Profile> profiles;
    for (const wxString& folder : ProfileFolders())
        profiles.push_back(ReadProfile(folder));
    return profiles;
}

// Every working style document that some version of some profile names.
std::set<wxString> StyleDocuments()
{
    // at() throws std::out_of_range for a version without css_content. The set collapses versions
    // that share one style document into a single file.
    std::set<wxString> files;
    for (const Profile& profile : ShippedProfiles())
        for (const Version& version : profile.versions)
            files.insert(profile.dir + "/" + version.fields.at("css_content"));
    return files;
}

// For example, "css_content.xml" passes, while "", ".", "..", "../x", "sub/x" and "sub\\x" fail. A
// plain name cannot leave the folder it is joined to.
bool IsPlainName(const wxString& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == wxString::npos &&
           name.find('\\') == wxString::npos;
}

std::string ReadText(const wxString& path)
{
    return ReadFile(Str(path));
}

// Makes the relative path absolute against base, then folds "." and "..". For example, base
// "/d/magento" with "html_demo/../css_content.css" gives "/d/magento/css_content.css". Paths are
// compared only after both sides pass through this function, so spellings like "a/./b" and "a/b"
// match.
wxString Resolve(const wxString& base, const wxString& relative)
{
    wxFileName name(relative);
    name.MakeAbsolute(base);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

void AddImageHandlers()
{
    EnsureImageHandlers();
}

// Through the program's one picture reader, as the program reads it.
bool LoadsAsImage(const wxString& path, wxSize* size = nullptr)
{
    AddImageHandlers();
    wxImage image;
    if (!ReadOutsideImage(path, &image))
        return false;
    if (size)
        *size = image.GetSize();
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------

TEST(ShippedProfiles, TheDefaultProfileAndASecondOneShip)
{
    const auto folders = ProfileFolders();
    // At least two profiles must ship, and one of them must be "magento".
    EXPECT_GE(folders.size(), 2u);
    EXPECT_NE(std::find(folders.begin(), folders.end(), "magento"), folders.end());
    // The program starts on the default names before any profile is chosen.
    for (const char* file : {"profile_details.xml", "css_content.xml", "export_profile.xml", "logo_profile.png"})
        EXPECT_TRUE(wxFileName::FileExists(kProfiles + "/magento/" + file)) << file;
    for (const char* dir : {"html_demo", "direct_copy"})
        EXPECT_TRUE(wxFileName::DirExists(kProfiles + "/magento/" + dir)) << dir;
}

TEST(ShippedProfiles, ProfileDetailsDescribeConfigurationAndVersions)
{
    for (const Profile& profile : ShippedProfiles()) {
        SCOPED_TRACE(Str(profile.folder));
        // An ASSERT inside the loop ends the whole test, so an unreadable profile also skips the
        // profiles after it.
        ASSERT_TRUE(profile.loaded);
        EXPECT_EQ(profile.rootName, "corvale");
        for (const char* key : {"code", "title", "default_export_code", "default_export_author",
                                "default_export_version"})
            EXPECT_FALSE(profile.configuration.count(key) == 0 || profile.configuration.at(key).empty()) << key;
        for (const char* code : kPageCodes)
            EXPECT_TRUE(profile.configuration.count(wxString("demo_") + code)) << code;
        // profile_directory is optional. When it is present, it must name the profile's own
        // folder.
        if (profile.configuration.count("profile_directory"))
            EXPECT_EQ(profile.configuration.at("profile_directory"), profile.folder);
        EXPECT_TRUE(LoadsAsImage(profile.dir + "/logo_profile.png"));

        // Several versions, so that the version choices have something to offer.
        EXPECT_GE(profile.versions.size(), 2u);
        std::set<wxString> names;
        for (const Version& version : profile.versions) {
            for (const char* field : {"code", "name", "demo_dir", "export_dir", "export_profile", "css_content"})
                ASSERT_TRUE(version.fields.count(field) && !version.fields.at(field).empty()) << field;
            names.insert(version.fields.at("name"));
            // Folder and file names stay inside the profile folder.
            for (const char* field : {"demo_dir", "export_dir", "export_profile", "css_content"})
                EXPECT_TRUE(IsPlainName(version.fields.at(field))) << Str(version.fields.at(field));
            EXPECT_TRUE(wxFileName::DirExists(profile.dir + "/" + version.fields.at("demo_dir")));
            EXPECT_TRUE(wxFileName::DirExists(profile.dir + "/" + version.fields.at("export_dir")));
            EXPECT_TRUE(wxFileName::FileExists(profile.dir + "/" + version.fields.at("export_profile")));
            EXPECT_TRUE(wxFileName::FileExists(profile.dir + "/" + version.fields.at("css_content")));
        }
        // The set is smaller than the version list when two versions share a name.
        EXPECT_EQ(names.size(), profile.versions.size()) << "versions share a label";
    }
}

TEST(ShippedStyleDocuments, EveryRuleAControlEditsExists)
{
    const auto pairs = AddressedPairs();
    const auto files = StyleDocuments();
    // The style document names are deduplicated, so at least two different files must ship.
    ASSERT_GE(files.size(), 2u);
    for (const wxString& file : files) {
        SCOPED_TRACE(Str(file));
        StyleIndex index;
        // Each file is read on its own index, so a duplicate rule in one document does not affect
        // another.
        ASSERT_TRUE(ReadStyleDocument(file, index)) << "not a working style document";
        EXPECT_TRUE(index.formatErrors.empty()) << Join(index.formatErrors);
        std::vector<std::string> missing;
        for (const Pair& pair : pairs) {
            auto rule = index.rules.find(pair.path);
            // The checks run in order: the rule must exist, then the property, then it must occur
            // exactly once. Only the first failing check is reported for each pair.
            if (rule == index.rules.end())
                missing.push_back("rule \"" + Str(pair.path) + "\"");
            else if (!rule->second.count(pair.property))
                missing.push_back("\"" + Str(pair.path) + "\" " + Str(pair.property));
            // An edit changes every occurrence in the rule, and a toggle
            // switches to its alternative after the first one.
            else if (rule->second.at(pair.property).size() != 1)
                missing.push_back("\"" + Str(pair.path) + "\" " + Str(pair.property) + " occurs twice");
        }
        EXPECT_TRUE(missing.empty()) << Join(missing);
    }
}

TEST(ShippedStyleDocuments, RegionSettingsAreBoundToTheirKeys)
{
    const auto bindings = RegionBindings();
    for (const wxString& file : StyleDocuments()) {
        SCOPED_TRACE(Str(file));
        StyleIndex index;
        ASSERT_TRUE(ReadStyleDocument(file, index));
        std::vector<std::string> wrong;
        for (const Binding& binding : bindings) {
            const std::string where = "\"" + Str(binding.path) + "\" " + Str(binding.property);
            auto rule = index.rules.find(binding.path);
            if (rule == index.rules.end() || !rule->second.count(binding.property)) {
                wrong.push_back(where + ": missing");
                continue;
            }
            // Every occurrence must be bound to the expected key, and rebuilding its stored value
            // must reproduce its text. For example, "header_height" with value "120" in the Px
            // form requires the text "120px".
            for (const Property& property : rule->second.at(binding.property)) {
                if (!property.bound || property.variableName != binding.key)
                    wrong.push_back(where + ": not bound to " + Str(binding.key));
                else if (Written(binding.form, property.variableValue) != property.text)
                    wrong.push_back(where + ": value \"" + Str(property.variableValue) +
                                    "\" does not give the text \"" + Str(property.text) + "\"");
            }
        }
        EXPECT_TRUE(wrong.empty()) << Join(wrong);
    }
}

TEST(ShippedStyleDocuments, VariablesAgreeAndLeaveProfileKeysAlone)
{
    for (const wxString& file : StyleDocuments()) {
        SCOPED_TRACE(Str(file));
        StyleIndex index;
        ASSERT_TRUE(ReadStyleDocument(file, index));
        // A generation keeps the last value of a key bound more than once, so
        // all of its bindings must carry the same value.
        std::map<wxString, std::set<wxString>> values;
        std::vector<std::string> wrong;
        for (const auto& [path, properties] : index.rules)
            for (const auto& [name, occurrences] : properties)
                for (const Property& property : occurrences)
                    if (property.bound) {
                        // All stored values of a key are gathered across every rule, so two
                        // bindings of one key with different values end up as two entries.
                        values[property.variableName].insert(property.variableValue);
                        // An empty variable name is rejected, and so is a name that clashes with
                        // the program's own profile keys, such as "demo_header" or "css_content".
                        if (property.variableName.empty() || IsProfileKey(property.variableName))
                            wrong.push_back(Str(path + " " + name) + " binds \"" +
                                            Str(property.variableName) + "\"");
                    }
        for (const auto& [key, distinct] : values)
            if (distinct.size() != 1)
                wrong.push_back(Str(key) + " is bound with different values");
        EXPECT_TRUE(wrong.empty()) << Join(wrong);
        // This counts distinct keys, not occurrences. It fails for a document that parses but
        // holds few or no bindings.
        EXPECT_GT(values.size(), 100u);
    }
}

TEST(ShippedDemoPages, EveryPageLinksTheStylesheetAndDefinesTheHelpScript)
{
    // Class and identifier names the page must carry besides the frame every
    // page has: its own column, and for the main column a three-column page,
    // where no whole-page column rule hides the column's own text settings.
    const std::map<wxString, std::vector<std::string>> own = {
        {"common", {"col2-right-layout", "col-right"}},
        {"header", {"col3-layout"}},
        {"footer", {"col-left"}},
        {"side", {"col-left", "col-right"}},
        {"menu", {"col-left"}},
        {"breadcrumbs", {"col-right"}},
        {"col-left", {"col2-left-layout", "col-left"}},
        {"col-main", {"col3-layout", "col-wrapper"}},
        {"col-right", {"col2-right-layout", "col-right"}},
    };
    const std::vector<std::string> frame = {
        "wrapper", "page", "header-container", "header", "logo", "nav-container", "nav", "main",
        "breadcrumbs", "col-main", "container-box", "box-closure", "block", "block-title",
        "block-content", "footer-container", "footer", "button"};
    // The first regex captures each class or id value. The second captures the href of a link tag
    // whose rel="stylesheet" comes before its href. The third captures every src or href. The last
    // two find the showHelp function with exactly one parameter and the hideHelp function with
    // none.
    const std::regex attribute(R"#((?:class|id)="([^"]*)")#");
    const std::regex stylesheet(R"#(<link[^>]*rel="stylesheet"[^>]*href="([^"]*)")#");
    const std::regex reference(R"#((?:src|href)="([^"]*)")#");
    const std::regex showHelp(R"(function\s+showHelp\s*\(\s*\w+\s*\))");
    const std::regex hideHelp(R"(function\s+hideHelp\s*\(\s*\))");

    for (const Profile& profile : ShippedProfiles()) {
        // Every demo page of a profile must link this one file at the profile's root.
        const wxString generated = Resolve(profile.dir, "css_content.css");
        for (const char* code : kPageCodes) {
            SCOPED_TRACE(Str(profile.folder) + " " + code);
            // The count check avoids at() throwing. A missing entry becomes an empty path and
            // fails the next ASSERT.
            const wxString relative = profile.configuration.count(wxString("demo_") + code)
                                          ? profile.configuration.at(wxString("demo_") + code)
                                          : wxString();
            ASSERT_FALSE(relative.empty());
            const wxString file = Resolve(profile.dir, relative);
            ASSERT_TRUE(wxFileName::FileExists(file)) << Str(file);
            const wxString folder = wxFileName(file).GetPath();
            const std::string html = ReadText(file);

            std::smatch match;
            ASSERT_TRUE(std::regex_search(html, match, stylesheet));
            // Only the first stylesheet link is checked. For a page in html_demo,
            // "../css_content.css" resolves to the profile's css_content.css.
            EXPECT_EQ(Resolve(folder, wxString::FromUTF8(match[1].str())), generated);
            EXPECT_TRUE(std::regex_search(html, showHelp));
            EXPECT_TRUE(std::regex_search(html, hideHelp));

            // Self-contained: every picture and link is a file of the profile.
            std::vector<std::string> broken;
            for (auto it = std::sregex_iterator(html.begin(), html.end(), reference);
                 it != std::sregex_iterator(); ++it) {
                const std::string target = (*it)[1];
                // An empty target or a link within the page, such as "#top", is skipped.
                if (target.empty() || target[0] == '#')
                    continue;
                if (target.find("//") != std::string::npos || target.find(':') != std::string::npos)
                    broken.push_back(target + " leaves the local files");
                else if (Resolve(folder, wxString::FromUTF8(target)) != generated &&
                         !wxFileName::FileExists(Resolve(folder, wxString::FromUTF8(target))))
                    broken.push_back(target + " is missing");
            }
            EXPECT_TRUE(broken.empty()) << Join(broken);

            // The page's logo is the "logo.png" beside it, which the logo
            // functions replace.
            EXPECT_NE(html.find("src=\"logo.png\""), std::string::npos);
            EXPECT_TRUE(LoadsAsImage(folder + "/logo.png"));

            std::set<std::string> tokens;
            for (auto it = std::sregex_iterator(html.begin(), html.end(), attribute);
                 it != std::sregex_iterator(); ++it) {
                // A class value is split at whitespace, so class="col-main col3-layout" adds two
                // tokens. Ids and classes share one set.
                std::istringstream words((*it)[1].str());
                for (std::string word; words >> word;)
                    tokens.insert(word);
            }
            std::vector<std::string> absent;
            std::vector<std::string> wanted = frame;
            // Every code in kPageCodes has an entry in own, so at() does not throw here.
            wanted.insert(wanted.end(), own.at(code).begin(), own.at(code).end());
            for (const auto& token : wanted)
                if (!tokens.count(token))
                    absent.push_back(token);
            // Headings are styled from every page, form fields from the
            // whole page's.
            std::vector<std::string> tags = {"<h1", "<h2", "<h3", "<h4", "<h5", "<h6", "<a "};
            if (std::string(code) == "common")
                tags.insert(tags.end(), {"<input", "<select", "<textarea"});
            for (const auto& tag : tags)
                if (html.find(tag) == std::string::npos)
                    absent.push_back(tag);
            EXPECT_TRUE(absent.empty()) << Join(absent);
        }
    }
}

TEST(ShippedDemoPages, EachDemoFolderHasItsOwnLogo)
{
    for (const Profile& profile : ShippedProfiles())
        for (const Version& version : profile.versions) {
            // Each version's demo folder must have its own readable logo, not only the folders the
            // pages of the configuration point to.
            const wxString demo = profile.dir + "/" + version.fields.at("demo_dir");
            EXPECT_TRUE(LoadsAsImage(demo + "/logo.png")) << Str(demo);
        }
}

TEST(ShippedExportProfiles, CopyOnlyWhatTheProfileHolds)
{
    for (const Profile& profile : ShippedProfiles())
        for (const Version& version : profile.versions) {
            const wxString file = profile.dir + "/" + version.fields.at("export_profile");
            SCOPED_TRACE(Str(file));
            wxXmlDocument document;
            ASSERT_TRUE(Load(document, file));
            ASSERT_EQ(document.GetRoot()->GetName(), "export");
            const wxString directCopy = version.fields.at("export_dir") + "/";
            // stylesheets counts file_location steps and must end at exactly one. copies counts
            // the locations of every file_copy step together.
            int stylesheets = 0, copies = 0;
            for (const wxXmlNode* step = document.GetRoot()->GetChildren(); step; step = step->GetNext()) {
                if (step->GetName() == "file_location") {
                    ++stylesheets;
                    for (const char* value : {"css_file_name", "css_output_directory", "css_image_directory",
                                              "css_image_relative"}) {
                        // Each of the four stylesheet settings must be present and non-empty. The
                        // output file name must also be a plain name.
                        const wxXmlNode* child = Child(step, value);
                        EXPECT_TRUE(child && !ElementText(child).empty()) << value;
                    }
                    const wxXmlNode* name = Child(step, "css_file_name");
                    if (name)
                        EXPECT_TRUE(IsPlainName(ElementText(name)));
                }
                // Steps other than file_location and file_copy are ignored.
                if (step->GetName() != "file_copy")
                    continue;
                for (const wxXmlNode* location = step->GetChildren(); location; location = location->GetNext()) {
                    // Every child of a file_copy step is taken as a location and must hold both an
                    // origin and a destination.
                    const wxXmlNode* origin = Child(location, "origin");
                    const wxXmlNode* destination = Child(location, "destination");
                    ASSERT_TRUE(origin && destination);
                    const wxString from = ElementText(origin);
                    // Entry names are made relative to the version's
                    // direct-copy folder, so every copy comes from there.
                    EXPECT_TRUE(from.StartsWith(directCopy)) << Str(from);
                    // With export_dir "direct_copy", an origin such as "direct_copy/skin" passes.
                    // "direct_copy/../x" fails this check even though it starts with the prefix.
                    EXPECT_EQ(from.find(".."), wxString::npos);
                    const wxString type = location->GetAttribute("type");
                    // The origin is checked on disk relative to the profile folder, by type. Any
                    // type other than file or directory is a failure.
                    if (type == "file")
                        EXPECT_TRUE(wxFileName::FileExists(profile.dir + "/" + from)) << Str(from);
                    else if (type == "directory")
                        EXPECT_TRUE(wxFileName::DirExists(profile.dir + "/" + from)) << Str(from);
                    else
                        ADD_FAILURE() << "location of type \"" << Str(type) << "\"";
                    EXPECT_EQ(ElementText(destination).find(".."), wxString::npos);
                    ++copies;
                }
            }
            EXPECT_EQ(stylesheets, 1);
            EXPECT_GT(copies, 0);
        }
}

TEST(ShippedPictures, EveryOnePassesThePictureReader)
{
    // Icons, logos, the splash screen and the backgrounds are all read
    // through the capped reader: none that ships may be refused there.
    wxArrayString files;
    // Collects every file under data recursively. The extension check is case-insensitive, so
    // "LOGO.PNG" counts as a picture.
    wxDir::GetAllFiles(kData, &files);
    int pictures = 0;
    for (const wxString& file : files) {
        const wxString ext = wxFileName(file).GetExt().Lower();
        if (ext != "png" && ext != "jpg" && ext != "jpeg" && ext != "gif")
            continue;
        ++pictures;
        wxString why;
        wxImage image;
        // The reader fills why when it refuses a file, and that reason is printed with the path.
        EXPECT_TRUE(ReadOutsideImage(file, &image, &why)) << Str(file) << ": " << Str(why);
    }
    // This guards against a wrong data path, where no pictures are found and the loop passes
    // vacuously.
    EXPECT_GT(pictures, 50);
}

// The installation notes packed with an export name the folders to copy;
// each of them must be a folder the export profile packs.
TEST(ShippedExportProfiles, TheNotesNameOnlyFoldersThePackageHolds)
{
    for (const Profile& profile : ShippedProfiles())
        for (const Version& version : profile.versions) {
            const wxString notes = profile.dir + "/" + version.fields.at("export_dir") + "/README.txt";
            // The notes are optional. A version without README.txt in its export folder is
            // skipped.
            if (!wxFileName::FileExists(notes))
                continue;
            SCOPED_TRACE(Str(notes));
            std::ifstream in(notes.fn_str());
            std::stringstream text;
            text << in.rdbuf();
            std::string flat = text.str();
            // Newlines become blanks so the sentence can be found even when it is wrapped across
            // lines.
            std::replace(flat.begin(), flat.end(), '\n', ' ');
            std::smatch sentence;
            // The capture runs from "Copy the folder " or "Copy the folders " up to " of this
            // package" and may not contain a period. For example, "Copy the folders app/ and skin/
            // of this package" captures "app/ and skin/".
            ASSERT_TRUE(std::regex_search(flat, sentence, std::regex("Copy the folders? ([^.]*) of this package")));
            std::set<std::string> named;
            const std::string list = sentence[1];
            // Only names followed by a slash count, so the words "and" or "the" in the list are
            // ignored.
            const std::regex folder("([A-Za-z0-9_-]+)/");
            for (auto it = std::sregex_iterator(list.begin(), list.end(), folder); it != std::sregex_iterator(); ++it)
                named.insert((*it)[1]);
            ASSERT_FALSE(named.empty());

            wxXmlDocument document;
            ASSERT_TRUE(Load(document, profile.dir + "/" + version.fields.at("export_profile")));
            std::set<std::string> packed;
            // The packed top-level folders are taken from the destination of each directory copy
            // and from each css_output_directory.
            for (const wxXmlNode* step = document.GetRoot()->GetChildren(); step; step = step->GetNext())
                for (const wxXmlNode* child = step->GetChildren(); child; child = child->GetNext()) {
                    wxString path;
                    if (step->GetName() == "file_copy" && child->GetAttribute("type") == "directory")
                        path = ElementText(Child(child, "destination"));
                    else if (child->GetName() == "css_output_directory")
                        path = ElementText(child);
                    // Only the part before the first slash is kept, so "skin/frontend/x" adds
                    // "skin". A destination without a slash adds nothing.
                    if (path.Contains("/"))
                        packed.insert(Str(path.BeforeFirst('/')));
                }
            for (const std::string& name : named)
                EXPECT_EQ(packed.count(name), 1u) << "the notes name " << name << "/, which is not packed";
        }
}

TEST(ShippedBackgrounds, GalleryImagesAndTheNoImagePicture)
{
    const wxString backgrounds = kData + "/common/backgrounds";
    // Each gallery folder is listed without subfolders and must hold at least three files. Every
    // file needs a picture extension, no "_" in its name, and must pass the picture reader.
    for (const char* kind : {"patterns", "header", "footer"}) {
        SCOPED_TRACE(kind);
        wxDir dir(backgrounds + "/" + kind);
        ASSERT_TRUE(dir.IsOpened());
        int count = 0;
        wxString name;
        for (bool found = dir.GetFirst(&name, "*", wxDIR_FILES); found; found = dir.GetNext(&name)) {
            ++count;
            // Thumbnail names are split at "_" to find the image again.
            EXPECT_EQ(name.find('_'), wxString::npos) << Str(name);
            const wxString ext = wxFileName(name).GetExt().Lower();
            EXPECT_TRUE(ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "gif") << Str(name);
            EXPECT_TRUE(LoadsAsImage(dir.GetNameWithSep() + name)) << Str(name);
        }
        EXPECT_GE(count, 3);
    }
    wxSize size;
    // The picture shown when no image is chosen must load and measure exactly 64 by 40 pixels.
    ASSERT_TRUE(LoadsAsImage(backgrounds + "/shared/no-image-theme-builder.jpg", &size));
    EXPECT_EQ(size, wxSize(64, 40));
}
