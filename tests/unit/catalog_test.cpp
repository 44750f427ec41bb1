// The message catalogs: every text that the program passes through the
// translation lookup has a French translation, and the catalog is well
// formed (same line feeds and format markers as its source texts).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

namespace
{
fs::path SourceRoot() { return fs::path(CORVALE_SOURCE_DATA).parent_path(); }

// Runs a shell command line; its exit status and what it printed.
int RunCommand(const std::string& command, const std::string& outputFile)
{
    const int status = std::system((command + " >'" + outputFile + "' 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The source texts that msgcmp reports as missing, read back from the
// template at the line numbers it gives.
std::string MissingTexts(const std::string& report, const std::string& pot)
{
    std::vector<std::string> potLines;
    {
        std::istringstream in(ReadFile(pot));
        std::string line;
        while (std::getline(in, line))
            potLines.push_back(line);
    }
    std::istringstream lines(report);
    std::string line, missing;
    while (std::getline(lines, line))
    {
        const size_t at = line.find(".pot:");
        if (at == std::string::npos || line.find("not defined") == std::string::npos)
            continue;
        // The line given may be any of the entry's; its text starts at the
        // msgid line before it.
        size_t number = std::strtoul(line.c_str() + at + 5, nullptr, 10);
        while (number > 1 && number <= potLines.size() && potLines[number - 1].rfind("msgid", 0) != 0)
            --number;
        for (; number >= 1 && number <= potLines.size(); ++number)
        {
            const std::string& text = potLines[number - 1];
            if (text.rfind("msgstr", 0) == 0)
                break;
            missing += text + "\n";
        }
    }
    return missing.empty() ? report : missing;
}
}

TEST(CatalogTest, FrenchTranslatesEveryProgramText)
{
    TempDir work;
    const std::string list = work.path() + "/sources.txt";
    {
        std::ofstream out(list);
        for (const char* folder : {"app", "document", "styling", "export", "updates", "platform"})
        {
            const fs::path dir = SourceRoot() / folder;
            if (!fs::exists(dir))
                continue;
            for (const auto& entry : fs::recursive_directory_iterator(dir))
            {
                const std::string ext = entry.path().extension().string();
                if (ext == ".cpp" || ext == ".h")
                    out << entry.path().string() << "\n";
            }
        }
    }
    const std::string pot = work.path() + "/program.pot";
    const std::string log = work.path() + "/log.txt";
    ASSERT_EQ(RunCommand("xgettext --from-code=UTF-8 --keyword=_ --keyword=wxTRANSLATE -f '" + list +
                      "' -o '" + pot + "'", log), 0)
        << ReadFile(log);
    ASSERT_TRUE(FileExists(pot)) << "no translated text found";

    const std::string french = (SourceRoot() / "languages" / "fr.po").string();
    EXPECT_EQ(RunCommand("msgfmt --check -o /dev/null '" + french + "'", log), 0) << ReadFile(log);
    EXPECT_EQ(RunCommand("msgcmp '" + french + "' '" + pot + "'", log), 0)
        << "texts without a French translation in languages/fr.po:\n"
        << MissingTexts(ReadFile(log), pot);
}
