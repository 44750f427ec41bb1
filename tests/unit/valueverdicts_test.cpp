// The kept verdicts of the value checks answer as the full check does, for
// every value and setting of the shipped profiles and of the style entries
// in the theme document corpus (hostile ones among them), asked first and
// asked again, and still once the memory is full and starts over.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include "document/styledocument.h"
#include "document/stylevalues.h"
#include "document/xmllimits.h"
#include "tests/support/tempdir.h"

using stylevalues::IsAcceptedValue;
using stylevalues::IsAcceptedVariableValue;
using stylevalues::ValueVerdicts;

namespace
{
using Value = std::pair<wxString, wxString>; // property, value

// The values and the bound settings of one style document's text; a text
// that is no style document gives none.
void Collect(const std::string& xml, std::vector<Value>& values, std::vector<Value>& bound)
{
    wxLogNull quiet;
    wxXmlDocument document;
    if (!xmllimits::Loaded(xmllimits::LoadLimitedXml(document, xml.data(), xml.size(), "UTF-8",
                                                     0, nullptr, xmllimits::kStyleXml)))
        return;
    ForEachStyleSelector(document, [&](wxXmlNode*, size_t, size_t, const wxString&,
                                       wxXmlNode* selector) {
        ForEachStyleProperty(selector, [&](wxXmlNode* property) {
            values.push_back({property->GetName(), ElementText(property)});
            wxString setting;
            if (property->GetAttribute("variable_value", &setting))
                bound.push_back({property->GetName(), setting});
        });
    });
}

// The shipped profiles' style documents, and the XML entries of the theme
// document corpus: the zipped documents and the entry lists (a name line
// and its content, entries separated by 0x1E).
std::vector<std::string> StyleTexts()
{
    std::vector<std::string> texts;
    wxArrayString files;
    wxDir::GetAllFiles(wxString::FromUTF8(CORVALE_SOURCE_DATA) + "/profiles", &files,
                       "css_content*.xml", wxDIR_FILES | wxDIR_DIRS);
    for (const wxString& file : files)
        texts.push_back(ReadFile(file.utf8_string()));
    wxArrayString corpus;
    wxDir::GetAllFiles(wxString::FromUTF8(CORVALE_FUZZ_CORPUS) + "/theme_document", &corpus);
    for (const wxString& file : corpus)
    {
        const std::string bytes = ReadFile(file.utf8_string());
        if (file.EndsWith(".txt"))
        {
            size_t start = 0;
            while (start <= bytes.size())
            {
                const size_t end = std::min(bytes.find('\x1e', start), bytes.size());
                const std::string entry = bytes.substr(start, end - start);
                const size_t line = entry.find('\n');
                if (line != std::string::npos)
                    texts.push_back(entry.substr(line + 1));
                start = end + 1;
            }
            continue;
        }
        wxLogNull quiet;
        wxMemoryInputStream in(bytes.data(), bytes.size());
        wxZipInputStream zip(in);
        for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry;
             entry.reset(zip.GetNextEntry()))
        {
            if (!entry->GetInternalName().EndsWith(".xml") || entry->GetSize() > (4 << 20))
                continue;
            std::string content(size_t(std::max<wxFileOffset>(entry->GetSize(), 0)), '\0');
            if (!content.empty() && zip.Read(&content[0], content.size()).LastRead() == content.size())
                texts.push_back(content);
        }
    }
    return texts;
}
}

TEST(ValueVerdicts, KeptVerdictsAreTheFullChecksOverProfilesAndCorpus)
{
    std::vector<Value> values, bound;
    for (const std::string& text : StyleTexts())
        Collect(text, values, bound);
    ASSERT_GT(values.size(), 2000u);
    ASSERT_GT(bound.size(), 100u);
    // Forms the corpus leaves out: empty, long, and the other properties'.
    for (const Value& v : std::vector<Value>{{"color", ""},
                                             {"margin", wxString('1', 600)},
                                             {"Color", "red"},
                                             {"width", "12"},
                                             {"background-image", "/common/backgrounds/x/y.png"}})
    {
        values.push_back(v);
        bound.push_back(v);
    }
    // Every value is also asked as a setting, and the other way round; and
    // every distinct one for each kind of property, whose verdicts differ.
    std::vector<Value> settings = bound;
    settings.insert(settings.end(), values.begin(), values.end());
    values.insert(values.end(), bound.begin(), bound.end());
    std::vector<wxString> texts;
    for (const Value& v : values)
        texts.push_back(v.second);
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    for (const char* property : {"color", "background-color", "font-family", "font-size",
                                 "margin", "background-image", "box-shadow", "border",
                                 "background-repeat", "background-position", "text-align"})
        for (const wxString& text : texts)
        {
            values.push_back({property, text});
            settings.push_back({property, text});
        }

    ValueVerdicts verdicts;
    size_t refused = 0, refusedSettings = 0;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "asked first" : "asked again");
        for (const Value& v : values)
        {
            const bool full = IsAcceptedValue(v.first, v.second);
            refused += full ? 0 : 1;
            EXPECT_EQ(verdicts.Value(v.first, v.second), full) << v.first << ": " << v.second;
        }
        for (const Value& v : settings)
        {
            const bool full = IsAcceptedVariableValue(v.first, v.second);
            refusedSettings += full ? 0 : 1;
            EXPECT_EQ(verdicts.VariableValue(v.first, v.second), full)
                << "setting " << v.first << ": " << v.second;
        }
    }
    // Both verdicts were kept and given again.
    EXPECT_GT(refused, 0u);
    EXPECT_GT(refusedSettings, 0u);
    EXPECT_LT(refused, values.size());
    EXPECT_GT(verdicts.Remembered(), 0u);
}

TEST(ValueVerdicts, AFullMemoryStartsOverAndStillJudgesAlike)
{
    ValueVerdicts verdicts;
    const size_t cap = ValueVerdicts::kMaxRememberedCharacters;
    // Font lists of 400 characters and more, every third closing its
    // declaration: twice as many characters as the memory keeps.
    size_t asked = 0, characters = 0, mostKept = 0;
    for (int i = 0; characters < 2 * cap; ++i)
    {
        wxString list = wxString::Format("Font%d", i);
        while (list.length() < 400)
            list += ", Helvetica";
        if (i % 3 == 0)
            list += ";}";
        ASSERT_EQ(verdicts.Value("font-family", list), IsAcceptedValue("font-family", list)) << i;
        ++asked;
        characters += list.length();
        mostKept = std::max(mostKept, verdicts.Remembered());
    }
    EXPECT_LE(mostKept * 400, cap) << "the memory kept more than its characters allow";
    EXPECT_GT(verdicts.Remembered(), 0u);
    EXPECT_LT(verdicts.Remembered(), asked);
    verdicts.Clear();
    EXPECT_EQ(verdicts.Remembered(), 0u);
}
