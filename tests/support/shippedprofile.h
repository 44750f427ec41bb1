// A profile folder as a profile ships it, for tests that open documents:
// details declaring the versions (and demo pages), and each version's demo
// and direct-copy folders, export profile and style template on disk.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/tempdir.h"

struct ShippedVersion
{
    std::string demoDir = "html_demo";
    std::string exportDir = "direct_copy";
    std::string exportProfile = "export_profile.xml";
    std::string cssContent = "css_content.xml";
};

// Writes profileDir/profile_details.xml declaring versions and the demo
// pages in pages (each an existing file afterwards), and makes every
// folder and file the versions name. Files that exist are left as they are.
inline void ShipProfile(const std::string& profileDir,
                        const std::vector<ShippedVersion>& versions = {ShippedVersion{}},
                        const std::vector<std::string>& pages = {})
{
    namespace fs = std::filesystem;
    std::string details = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<corvale><configuration>"
                          "<title>Shipped</title>";
    const char* const regions[] = {"demo_common", "demo_header", "demo_footer"};
    for (size_t i = 0; i < pages.size() && i < 3; ++i)
    {
        details += std::string("<") + regions[i] + ">" + pages[i] + "</" + regions[i] + ">";
        if (!FileExists(profileDir + "/" + pages[i]))
            WriteFile(profileDir + "/" + pages[i], "<html>shipped page</html>");
    }
    details += "</configuration><versions>";
    for (const ShippedVersion& v : versions)
    {
        details += "<version><name>" + v.cssContent + "</name><demo_dir>" + v.demoDir +
                   "</demo_dir><export_dir>" + v.exportDir + "</export_dir><export_profile>" +
                   v.exportProfile + "</export_profile><css_content>" + v.cssContent +
                   "</css_content></version>";
        fs::create_directories(profileDir + "/" + v.demoDir);
        fs::create_directories(profileDir + "/" + v.exportDir);
        if (!FileExists(profileDir + "/" + v.exportProfile))
            WriteFile(profileDir + "/" + v.exportProfile, "<export/>");
        if (!FileExists(profileDir + "/" + v.cssContent))
            WriteFile(profileDir + "/" + v.cssContent, "<css/>");
    }
    details += "</versions></corvale>\n";
    WriteFile(profileDir + "/profile_details.xml", details);
}
