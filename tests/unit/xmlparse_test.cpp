// The program's XML loader: the same tree as the toolkit's loader on the
// shipped files, the fuzz corpora, hand-made edge cases and generated
// documents; and texts of many line feeds loading in linear time through
// each reader of outside XML.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include "document/profiles.h"
#include "document/styledocument.h"
#include "document/xmllimits.h"
#include "document/xmlparse.h"
#include "tests/support/allocatedbytes.h"
#include "tests/support/tempdir.h"
#include "updates/feed.h"

namespace fs = std::filesystem;

namespace
{
// Collects what is logged while it lives.
class LogCapture : public wxLog
{
public:
    LogCapture() : m_old(wxLog::SetActiveTarget(this)) {}
    ~LogCapture() override { wxLog::SetActiveTarget(m_old); }
    std::string text;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& message) override
    {
        text += message.utf8_str();
        text += "\n";
    }

private:
    wxLog* m_old;
};

std::string Describe(const wxXmlNode* node)
{
    std::ostringstream out;
    // Long contents differ at their start: white space dropped or kept.
    const wxString content = node->GetContent();
    out << "type " << node->GetType() << " name '" << node->GetName() << "' content of "
        << content.length() << " '" << content.Left(40) << "' line " << node->GetLineNumber();
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
        out << " @" << a->GetName() << "='" << a->GetValue() << "'";
    return out.str();
}

// The first difference between two trees, empty when they are the same.
std::string Difference(const wxXmlNode* a, const wxXmlNode* b, const std::string& path = "/")
{
    if (!a || !b)
        return a == b ? std::string() : path + ": one tree ends early";
    const std::string da = Describe(a), db = Describe(b);
    if (da != db)
        return path + ": toolkit [" + da + "] ours [" + db + "]";
    if (a->GetContent() != b->GetContent())
        return path + ": contents differ past their start [" + da + "]";
    const wxXmlNode* ca = a->GetChildren();
    const wxXmlNode* cb = b->GetChildren();
    for (int i = 0; ca || cb; ++i, ca = ca->GetNext(), cb = cb->GetNext())
    {
        if (!ca || !cb)
            return path + ": child counts differ at " + std::to_string(i);
        const std::string d = Difference(ca, cb, path + std::to_string(i) + "/");
        if (!d.empty())
            return d;
    }
    return std::string();
}

// Loads the bytes with both loaders and tells how the results differ,
// including what each logged.
std::string Compare(const std::string& bytes, int flags)
{
    wxXmlDocument toolkit, ours;
    bool toolkitOk, oursOk;
    std::string toolkitLog, oursLog;
    {
        LogCapture log;
        wxMemoryInputStream in(bytes.data(), bytes.size());
        toolkitOk = toolkit.Load(in, "UTF-8", flags);
        wxLog::FlushActive();
        toolkitLog = log.text;
    }
    {
        LogCapture log;
        oursOk = xmlparse::ParseXml(ours, bytes.data(), bytes.size(), flags,
                                    {1u << 30, 1 << 30}) == xmlparse::Parsed::Ok;
        wxLog::FlushActive();
        oursLog = log.text;
    }
    if (toolkitOk != oursOk)
        return std::string("toolkit ") + (toolkitOk ? "loads" : "refuses") + ", ours " +
               (oursOk ? "loads" : "refuses") + "; logs: [" + toolkitLog + "] [" + oursLog + "]";
    if (toolkitLog != oursLog)
        return "logs differ: [" + toolkitLog + "] [" + oursLog + "]";
    if (!toolkitOk)
        return std::string();
    if (toolkit.GetVersion() != ours.GetVersion() ||
        toolkit.GetFileEncoding() != ours.GetFileEncoding())
        return "declaration read differently: " + toolkit.GetVersion().ToStdString() + " " +
               toolkit.GetFileEncoding().ToStdString() + " / " + ours.GetVersion().ToStdString() +
               " " + ours.GetFileEncoding().ToStdString();
    return Difference(toolkit.GetDocumentNode(), ours.GetDocumentNode());
}

void ExpectSameTree(const std::string& bytes, const std::string& name)
{
    // Reproducers past a limit never reach a loader (and would overflow
    // the toolkit's recursive tree).
    if (!xmllimits::CheckXmlBytes(bytes.data(), bytes.size(), nullptr, xmllimits::kStyleXml))
        return;
    for (const int flags : {0, int(wxXMLDOC_KEEP_WHITESPACE_NODES)})
    {
        const std::string difference = Compare(bytes, flags);
        EXPECT_TRUE(difference.empty()) << name << " (flags " << flags << "): " << difference;
    }
}

// The XML entries of a zip file.
std::vector<std::pair<std::string, std::string>> XmlEntries(const std::string& zipBytes)
{
    std::vector<std::pair<std::string, std::string>> entries;
    wxMemoryInputStream file(zipBytes.data(), zipBytes.size());
    wxZipInputStream zip(file);
    wxLogNull quiet;
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()})
    {
        std::string content;
        char buffer[4096];
        while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
            content.append(buffer, zip.LastRead());
        if (content.find('<') != std::string::npos)
            entries.emplace_back(entry->GetName().ToStdString(), content);
    }
    return entries;
}
} // namespace

TEST(XmlParse, SameTreeAsTheToolkitOnShippedAndCorpusFiles)
{
    size_t files = 0;
    const fs::path data(CORVALE_SOURCE_DATA);
    for (const auto& entry : fs::recursive_directory_iterator(data / "profiles"))
        if (entry.path().extension() == ".xml")
            ExpectSameTree(ReadFile(entry.path().string()), entry.path().string()), ++files;
    EXPECT_GE(files, 10u) << "the shipped profiles were not found";
    const fs::path corpus(CORVALE_FUZZ_CORPUS);
    for (const char* target : {"feed", "profile", "theme_document"})
        for (const auto& entry : fs::directory_iterator(corpus / target))
        {
            // Reproducers are hostile sizes; the toolkit's loader takes
            // seconds on some, and the time tests below cover them.
            if (entry.path().filename().string().rfind("repro_", 0) == 0)
                continue;
            const std::string bytes = ReadFile(entry.path().string());
            if (entry.path().extension() == ".qvt")
                for (const auto& [name, content] : XmlEntries(bytes))
                    ExpectSameTree(content, entry.path().string() + ":" + name), ++files;
            else if (entry.path().extension() == ".xml")
                ExpectSameTree(bytes, entry.path().string()), ++files;
        }
    EXPECT_GE(files, 15u);
}

TEST(XmlParse, SameTreeAsTheToolkitOnEdgeCases)
{
    // Where expat would split a text if handed 1024 bytes at a time, as the
    // toolkit hands them: white space before such a split starts no text.
    auto at1024 = [](const std::string& head, const std::string& tail) {
        std::string doc = "<r><a>" + head;
        doc += std::string(1030 - doc.size(), ' ');
        return doc + tail + "</a></r>";
    };
    // A tag longer than a read, then white space across the next split.
    auto longTag = [](const std::string& tail) {
        std::string doc = "<r><a";
        for (int i = 0; doc.size() < 3000; ++i)
            doc += " k" + std::to_string(i) + "=\"> v\"";
        doc += ">";
        doc += std::string(3080 - doc.size(), ' ');
        return doc + tail + "</a></r>";
    };
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"declaration, attributes, CDATA, comment, instruction",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a=\"1\" b='&lt;&#65;' c=\"x\ny\tz\">\n"
         "  text &amp; more\n  <![CDATA[ <raw> \n ]]>\n  <!-- note -->\n<?pi some data?>\n</r>\n"},
        {"white space between elements", "<r>\n   \n  <a/>  \t\n<b> </b>\r\n</r>"},
        {"a text that begins with line feeds and blanks", "<r>\n\n   hello\n world  </r>"},
        {"a text that begins with a reference", "<r>\n &amp; x\n</r>"},
        {"a reference to a line feed first", "<r>&#10;  y</r>"},
        {"empty and white CDATA", "<r><![CDATA[]]><![CDATA[ \n ]]></r>"},
        {"text, CDATA, text", "<r>a\n<![CDATA[b\nc]]>\n  d</r>"},
        {"UTF-8 names and texts", "<r \xC3\xA9=\"\xC3\xBC\">\xE6\x97\xA5\xE6\x9C\xAC\n\xF0\x9D\x84\x9E</r>"},
        // ASCII strings are widened apart from the converter: a character
        // past ASCII anywhere in a string, after a long ASCII run or at
        // either end, in every kind of string the tree holds.
        {"UTF-8 late, early and alone in every kind of string", [] {
             const std::string run(200, 'x');
             const std::string e = "\xC3\xA9", yen = "\xE5\x86\x86", clef = "\xF0\x9D\x84\x9E";
             return "<?" + run + e + " " + run + clef + "?><r" + run + yen + " a" + run + e +
                    "=\"" + run + clef + "\" " + e + "b='" + yen + "' c=\"" + e + "\">" + run +
                    e + "<" + e + "/><s" + yen + ">" + clef + "</s" + yen + "><![CDATA[" + run +
                    yen + "]]><!--" + run + clef + "--><t>" + std::string(5000, 'q') + e +
                    "</t><u>\x7F\t" + run + "</u></r>";
         }()},
        {"ISO-8859-1", "<?xml version='1.0' encoding='ISO-8859-1'?><r a='\xE9'>caf\xE9</r>"},
        {"a table built by the toolkit (windows-1252)",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x80 \xE9</r>"},
        {"declaration in single quotes, lower case", "<?xml version='1.0' encoding='utf-8'?><r/>"},
        {"carriage returns", "<r>a\r\nb\rc</r>"},
        {"a text of line feeds across splits", "<r>x" + std::string(3000, '\n') + "y</r>"},
        {"comment and instruction before the root", "<!-- c --><?p d?>\n<r/>\n<!-- after -->"},
        {"many attributes in order", "<r " + [] {
             std::string attrs;
             for (int i = 0; i < 200; ++i)
                 attrs += " a" + std::to_string(i) + "='" + std::to_string(i * 7) + "'";
             return attrs;
         }() + "/>"},
        {"blanks across a split", at1024("", "word")},
        {"line feed, blanks across a split", at1024("\n", "word")},
        {"several splits in one text", "<r>" + std::string(3000, ' ') + "x</r>"},
        {"a multi-byte character on a split", at1024("", "") .substr(0, 1023) + "\xC3\xA9 x</a></r>"},
        {"a bracket before a split", at1024("", "").substr(0, 1023) + "]x</a></r>"},
        {"two brackets before a split", at1024("", "").substr(0, 1022) + "]]x</a></r>"},
        {"a reference across a split", at1024("", "").substr(0, 1021) + "&amp; x</a></r>"},
        {"white space after a long tag", longTag("word")},
        {"a long end tag", "<r><a>x</a" + std::string(5000, ' ') + ">" + std::string(200, ' ') + "y</r>"},
        {"exactly 2048 bytes", "<r>" + std::string(2048 - 7, 'x') + "</r>"},
        {"not closed", "<r><a></r>"},
        {"nothing", ""},
        {"unknown entity", "<r>&unknown;</r>"},
        {"text only", "just text"},
        {"two roots", "<r></r><r2/>"},
        {"an error after a split", std::string(1500, ' ') + "<r>\n\n<a></b></r>"},
        {"an unclosed quote in a long tag", "<r><a b='" + std::string(3000, 'q') + "></a></r>"},
    };
    for (const Case& c : cases)
        ExpectSameTree(c.bytes, c.name);
}

TEST(XmlParse, SameTreeAsTheToolkitOnGeneratedDocuments)
{
    // Pieces that expat treats apart, mixed at random so that splits of
    // the toolkit's reads land everywhere among them.
    const std::vector<std::string> pieces = {
        " ", "  ", "\t", "\n", "\r\n", "x", "word ", "\xC3\xA9", "\xE2\x82\xAC", "]", "]]",
        "&amp;", "&#10;", "&#x20;", "<![CDATA[ q\n ]]>", "<!-- c -->", "<?p d?>",
        "<b k='v  w'/>", "<c a=\"1\" b='>'>t</c>",
        // Long white space before a word right after markup: where a split
        // falls in it decides what the text keeps.
        "<d>" + std::string(90, ' ') + "w</d>", "<e/>\n" + std::string(90, '\t') + "w"};
    std::mt19937 random(1024);
    for (int round = 0; round < 300; ++round)
    {
        std::string doc = "<r>";
        int open = 0;
        const size_t length = 1000 + random() % 4000;
        while (doc.size() < length)
        {
            const unsigned pick = random() % (pieces.size() + 3);
            if (pick == pieces.size())
                doc += "<a>", ++open;
            else if (pick == pieces.size() + 1 && open > 0)
                doc += "</a>", --open;
            else if (pick == pieces.size() + 2)
                doc += "<t" + std::string(random() % 2500, ' ') + ">", ++open;
            else if (pick < pieces.size())
                doc += pieces[pick];
        }
        while (open-- > 0)
            doc += "</a>";
        doc += "</r>";
        // A closing tag of the long form closes as </t>; fix the names so
        // the document is well-formed.
        std::string fixed;
        std::vector<char> stack;
        for (size_t i = 0; i < doc.size(); ++i)
        {
            if (doc.compare(i, 2, "<t") == 0)
                stack.push_back('t');
            else if (doc.compare(i, 3, "<a>") == 0)
                stack.push_back('a');
            else if (doc.compare(i, 4, "</a>") == 0 && !stack.empty())
            {
                fixed += std::string("</") + stack.back() + ">";
                stack.pop_back();
                i += 3;
                continue;
            }
            fixed += doc[i];
        }
        ExpectSameTree(fixed, "generated document " + std::to_string(round));
        if (HasFailure())
            break;
    }
}

TEST(XmlParse, CapsStopTheParseAndLeaveTheDocument)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        xmlparse::Parsed result;
    };
    const xmlparse::Caps caps{6, 3};
    const Case cases[] = {
        {"within both caps", "<r><a><b>t</b></a><!--c--></r>", xmlparse::Parsed::Ok},
        {"one node too many", "<r><a/><b/><?p?><!--c-->t<![CDATA[x]]></r>",
         xmlparse::Parsed::TooManyNodes},
        {"an empty element one level too deep", "<r><a><b><c/></b></a></r>",
         xmlparse::Parsed::TooDeep},
        {"too deep, then broken", "<r><a><b><c><d></r>", xmlparse::Parsed::TooDeep},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxXmlDocument document;
        document.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "kept"));
        EXPECT_EQ(xmlparse::ParseXml(document, c.bytes.data(), c.bytes.size(), 0, caps),
                  c.result);
        EXPECT_EQ(document.GetRoot()->GetName(), c.result == xmlparse::Parsed::Ok ? "r" : "kept");
    }
}

namespace
{
// A text that expat hands over in kMaxXmlTextLength pieces: one letter,
// then line feeds to the length limit; and the same length in one piece.
std::string LineFeedText()
{
    return "x" + std::string(xmllimits::kMaxXmlTextLength - 1, '\n');
}
std::string OnePieceText()
{
    return "x" + std::string(xmllimits::kMaxXmlTextLength - 1, 'y');
}

// How many times the bytes allocated for texts in one piece the same texts
// in line-feed pieces may allocate: gathering the pieces allocates about
// each text once (a growing buffer, twice at most), a copy of the text for
// each piece allocates the square of its length (a thousand times as much
// for a text of 8 KB).
constexpr unsigned long long kMaxPiecesAllocation = 2;
} // namespace

// Each reader of outside XML, on a document at its size limit whose texts
// are all of the longest length: texts in thousands of line-feed pieces
// load with about the allocations of the same bytes in one piece, where a
// text assembly that copies the text for each piece allocates (and copies)
// the square of each text. The files are written beforehand. The smallest
// document goes first, so that a copy for each piece fails within seconds.
// The loads' speed is in the benchmarks.
TEST(XmlParse, LineFeedTextsLoadInLinearTime)
{
    TempDir dir;
    struct Reader
    {
        const char* what;
        std::function<std::string(const std::string& text)> document;
        // Loads a document from the named file, or from the bytes when the
        // reader takes no file.
        std::function<bool(const std::string& documentOrPath)> load;
        const char* fileName; // empty: the reader takes the bytes
    };
    const auto styleDocument = [](const std::string& text) {
        const std::string entry = "<css_entry><color>" + text + "</color></css_entry>";
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<css><tag><body>" +
               Repeat(entry, (xmllimits::kMaxStyleXmlBytes - 200) / entry.size()) +
               "</body></tag></css>";
    };
    const Reader readers[] = {
        {"feed",
         [](const std::string& text) {
             const std::string note = "<notification platform-specific=\"none\"><message>" +
                                      text + "</message></notification>";
             return "<notifications>" + Repeat(note, (kMaxFeedBytes - 100) / note.size()) +
                    "</notifications>";
         },
         [](const std::string& doc) {
             wxXmlDocument feed;
             return ParseFeed(doc, feed) == FeedRead::Loaded;
         },
         ""},
        {"style document",
         styleDocument,
         [](const std::string& path) {
             wxXmlDocument style;
             return LoadXmlDocument(style, path, xmllimits::kStyleXml);
         },
         "css_content.xml"},
        // The style loader parses as fast, then refuses the line feeds as
        // values: its verdict is the refusal.
        {"style document, its values refused",
         styleDocument,
         [](const std::string& path) {
             wxXmlDocument style;
             wxLogNull quiet;
             return !LoadStyleDocument(style, path);
         },
         "css_content.xml"},
        {"profile details",
         [](const std::string& text) {
             const std::string field = "<title>" + text + "</title>";
             return "<corvale><configuration><code>shop</code>" +
                    Repeat(field, (xmllimits::kMaxXmlBytes - 200) / field.size()) +
                    "</configuration></corvale>";
         },
         [](const std::string& path) {
             wxXmlDocument details;
             return LoadProfileDetails(details, path) == ProfileDetailsLoad::Loaded;
         },
         "profile_details.xml"},
    };
    for (const Reader& reader : readers)
    {
        std::string pieces = reader.document(LineFeedText());
        std::string whole = reader.document(OnePieceText());
        ASSERT_EQ(pieces.size(), whole.size());
        const size_t size = pieces.size();
        if (*reader.fileName)
        {
            for (std::string* doc : {&pieces, &whole})
            {
                const std::string path = dir.path() + (doc == &pieces ? "/pieces/" : "/whole/") +
                                         reader.fileName;
                WriteFile(path, *doc);
                *doc = path;
            }
        }
        bool loaded = false;
        const unsigned long long wholeBytes =
            allocatedbytes::Of([&] { loaded = reader.load(whole); });
        EXPECT_TRUE(loaded) << reader.what << " in one piece";
        const unsigned long long piecesBytes =
            allocatedbytes::Of([&] { loaded = reader.load(pieces); });
        EXPECT_TRUE(loaded) << reader.what << " in line-feed pieces";
        std::printf("[ measure ] %s of %zu bytes: %llu bytes allocated in pieces, %llu whole\n",
                    reader.what, size, piecesBytes, wholeBytes);
        ASSERT_LT(piecesBytes, kMaxPiecesAllocation * wholeBytes) << reader.what;
    }
}
