// Theme documents in the main window: Save, Save As and Open through the
// toolbar, a save -> open round trip, saves that fail, files that are no
// theme document, New, and the New and Open pull-down menus.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/sstream.h>

#include "app/galleries.h"
#include "document/pathrules.h"
#include "export/vorndialogexport.h"
#include "tests/gui/styling_support.h"
#include "tests/support/fixture.h"
#include "tests/support/fulldisk.h"
#include "tests/support/zipinspect.h"

namespace fs = std::filesystem;

namespace
{
const char* const kHeader = "div.header-container .header";

std::string Serialised(const wxXmlDocument& document)
{
    wxStringOutputStream out;
    document.Save(out, 2);
    return std::string(out.GetString().utf8_str());
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string SerialisedFile(const std::string& path)
{
    wxXmlDocument document;
    EXPECT_TRUE(document.Load(wxString::FromUTF8(path.c_str()), "UTF-8")) << path;
    return Serialised(document);
}

wxArrayString RecentFiles()
{
    wxFileConfig config("Vorn_Corvale");
    wxArrayString files;
    for (int i = 1; i <= 9; ++i)
    {
        wxString value;
        if (!config.Read(wxString::Format("file%d", i), &value) || value.empty())
            break;
        files.Add(value);
    }
    return files;
}

void WritePng(const std::string& path, unsigned char shade)
{
    wxImage image(80, 50);
    image.SetRGB(wxRect(0, 0, 80, 50), shade, 255 - shade, 90);
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG)) << path;
}

class ThemeDocumentTest : public FrameTest
{
protected:
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }

    // The pull-down menu of a tool, filled as its arrow would have it filled.
    void Fill(int id, wxMenu* menu)
    {
        wxCommandEvent fill(wxEVT_FILL_MENU, id);
        fill.SetClientData(menu);
        frame->ProcessWindowEvent(fill);
    }

    // The declarations of the header's rule in the generated stylesheet.
    std::string HeaderRule() const
    {
        const std::string css = ReadFile(local("/profiles/magento/css_content.css"));
        const std::string opening = std::string("}") + kHeader + " {";
        const size_t at = css.find(opening);
        if (at == std::string::npos)
            return "<no header rule>";
        const size_t end = css.find("}", at + 1);
        return css.substr(at + opening.size(), end - at - opening.size());
    }

    bool SaveEnabled()
    {
        wxUpdateUIEvent event(ID_TOOL_SAVE_FILE);
        frame->OnSaveUpdateUI(event);
        return event.GetSetEnabled() && event.GetEnabled();
    }

    // An edit through the document engine, which marks the document
    // unsaved, and the preview update that shows it.
    void Align(const wxString& value)
    {
        const int before = previewShows();
        frame->SetConfigValue("header_align", value, false);
        frame->modifyXML(kHeader, "text-align", value, false, "");
        frame->xmlToStyle("", "", "");
        frame->reloadURI();
        ASSERT_TRUE(WaitForPreview(before));
    }

    void UseImage(const wxString& key, const wxString& selector, const wxString& value)
    {
        frame->SetConfigValue(key, value, false);
        frame->modifyXML(selector, "background-image",
                         value == "none" ? value : "url(../.." + value + ")", false, "");
        frame->xmlToStyle("", "", "");
    }

    // An entry of a saved document, as the archive holds it.
    static std::string SavedEntry(const wxString& document, const std::string& name)
    {
        std::vector<ZipListing> entries;
        EXPECT_TRUE(ListZip(std::string(document.utf8_str()), &entries)) << document;
        for (const ZipListing& entry : entries)
            if (entry.name == name)
                return entry.content;
        ADD_FAILURE() << name << " is not in " << document;
        return std::string();
    }

    // The document saved as "kept.qvt" after an edit, with the style and
    // version entries crafted documents are built from.
    struct Kept
    {
        wxString path;
        std::string style, version;
    };
    Kept SaveKept()
    {
        Align("center");
        const wxString kept = wxString::FromUTF8(Document("kept.qvt").c_str());
        frame->SaveAction(kept, "kept.qvt");
        return {kept, SavedEntry(kept, "css_content.xml"), SavedEntry(kept, "version.xml")};
    }

    wxString Title(const wxString& name, bool unsaved) const
    {
        return frame->m_appTitle + " - " + name + (unsaved ? "*" : "");
    }

    // Messages shown since the last clear, in order.
    std::vector<wxString> Messages() const
    {
        std::vector<wxString> texts;
        for (const auto& asked : prompter->asked)
            if (asked.kind == "message")
                texts.push_back(asked.text);
        return texts;
    }

    // The history folder: every file's name and content.
    std::map<std::string, std::string> History() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(local("/history")))
            files[entry.path().filename().string()] = ReadFile(entry.path().string());
        return files;
    }

    // Waits until the preview has done what follows a load: the page of
    // the last load drawn, and every script sent to it answered.
    void Settle(const std::string& what)
    {
        EXPECT_TRUE(PumpUntil(
            [this] {
                return PageDrawn() && !frame->m_webView->IsBusy() &&
                       frame->PreviewScriptsPending() == 0;
            },
            20000))
            << what;
    }

    TempDir documents; // where the user keeps theme documents
    std::string Document(const std::string& name) const { return documents.path() + "/" + name; }
};

// What must not change when an open or a save fails.
struct SavedState
{
    wxString name, path, title, cssContent, htmlDemo, align;
    std::string style;
    bool modified;

    static SavedState Of(MyFrame* f)
    {
        return {f->m_fileName,           f->m_filePath,        f->GetTitle(),
                f->m_appHash["css_content"], f->m_appHash["html_demo"],
                f->m_appHash["header_align"], Serialised(f->m_styleDocument), f->m_modified};
    }
    void ExpectSame(const SavedState& o, const std::string& what) const
    {
        EXPECT_EQ(name, o.name) << what;
        EXPECT_EQ(path, o.path) << what;
        EXPECT_EQ(title, o.title) << what;
        EXPECT_EQ(cssContent, o.cssContent) << what;
        EXPECT_EQ(htmlDemo, o.htmlDemo) << what;
        EXPECT_EQ(align, o.align) << what;
        EXPECT_TRUE(style == o.style) << what << ": the working style document changed";
        EXPECT_EQ(modified, o.modified) << what;
    }
};
}

TEST_F(ThemeDocumentTest, SaveThenOpenRestoresTheTheme)
{
    MakeFrame();
    WritePng(local("/common/backgrounds/uploaded/mine.png"), 40);
    WritePng(local("/common/backgrounds/header/banner.png"), 200);
    const std::string mine = ReadFile(local("/common/backgrounds/uploaded/mine.png"));
    const std::string banner = ReadFile(local("/common/backgrounds/header/banner.png"));
    UseImage("common_background_image", "body", "/common/backgrounds/uploaded/mine.png");
    UseImage("header_background_image", kHeader, "/common/backgrounds/header/banner.png");
    frame->m_appHash["footer_background_image"] = "none";
    Align("center");
    ASSERT_TRUE(frame->GetTitle().EndsWith("*"));

    // A new document: Save goes through Save As, which proposes "New".
    const std::string path = Document("theme.qvt");
    prompter->files.push_back(wxString::FromUTF8(path.c_str()));
    Command(ID_TOOL_SAVE_FILE);
    ASSERT_FALSE(prompter->asked.empty());
    const auto& dialog = prompter->asked.back();
    EXPECT_EQ(dialog.kind, "file");
    EXPECT_EQ(dialog.text, "Save File As _?");
    EXPECT_EQ(dialog.defaultFile, "New");
    EXPECT_EQ(dialog.wildcard, "Corvale (*.qvt,*.qvx)|*.qvt");
    EXPECT_EQ(dialog.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_TRUE(Messages().empty());

    EXPECT_EQ(frame->GetTitle(), Title("theme.qvt", false));
    EXPECT_EQ(frame->m_fileName, "theme.qvt");
    EXPECT_EQ(frame->m_filePath, wxString::FromUTF8(path.c_str()));
    EXPECT_FALSE(SaveEnabled());
    EXPECT_EQ(frame->m_gauge->GetValue(), 0) << "the gauge stayed up after the save";
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "");
    ASSERT_FALSE(RecentFiles().empty());
    EXPECT_EQ(RecentFiles()[0], wxString::FromUTF8(path.c_str()));

    std::vector<ZipListing> entries;
    ASSERT_TRUE(ListZip(path, &entries));
    std::vector<std::string> names;
    for (const ZipListing& entry : entries)
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"css_content.xml", "profile_details.xml",
                                               "version.xml",
                                               "images/common/backgrounds/uploaded/mine.png",
                                               "images/common/backgrounds/header/banner.png"}));
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[2].content, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                  "<version code=\"1.7.x\"> \n"
                                  "    <demo_dir><![CDATA[html_demo]]></demo_dir> \n"
                                  "    <export_dir><![CDATA[direct_copy]]></export_dir> \n"
                                  "    <export_profile><![CDATA[export_profile.xml]]>"
                                  "</export_profile> \n"
                                  "    <css_content><![CDATA[css_content.xml]]></css_content> \n"
                                  "</version>\n");
    EXPECT_EQ(entries[3].content, mine);
    EXPECT_EQ(entries[4].content, banner);
    const std::string savedStyle = Serialised(frame->m_styleDocument);

    // Start over (the document is saved: nothing is asked), and lose the
    // images, so the open must bring them back.
    Command(ID_TOOL_NEW_FILE);
    ASSERT_EQ(frame->m_appHash["header_align"], "");
    fs::remove(local("/common/backgrounds/uploaded/mine.png"));
    fs::remove(local("/common/backgrounds/header/banner.png"));
    fs::remove(local("/temp/common_backgrounds_uploaded_mine.png"));
    fs::remove(local("/temp/common_backgrounds_header_banner.png"));

    const int before = loads();
    prompter->asked.clear();
    prompter->files.push_back(wxString::FromUTF8(path.c_str()));
    Command(ID_TOOL_OPEN_FILE);
    EXPECT_TRUE(Serialised(frame->m_styleDocument) == savedStyle);
    ASSERT_FALSE(prompter->asked.empty());
    EXPECT_EQ(prompter->asked[0].text, "Choose a file to open");
    EXPECT_EQ(prompter->asked[0].wildcard, "Corvale (*.qvt,*.qvx)|*.qvt");
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(WaitForLoad(before));

    EXPECT_EQ(frame->m_fileName, "theme.qvt");
    EXPECT_EQ(frame->m_filePath, wxString::FromUTF8(path.c_str()));
    EXPECT_EQ(frame->GetTitle(), Title("theme.qvt", false));
    EXPECT_FALSE(frame->m_modified) << "an opened document is as saved";
    EXPECT_EQ(frame->m_appHash["header_align"], "center");
    EXPECT_EQ(frame->m_appHash["common_background_image"], "/common/backgrounds/uploaded/mine.png");
    EXPECT_EQ(frame->m_appHash["header_background_image"], "/common/backgrounds/header/banner.png");
    EXPECT_EQ(frame->m_appHash["css_content"], "css_content.xml");
    EXPECT_NE(HeaderRule().find("text-align:center; "), std::string::npos) << HeaderRule();
    EXPECT_EQ(ReadFile(local("/common/backgrounds/uploaded/mine.png")), mine);
    EXPECT_EQ(ReadFile(local("/common/backgrounds/header/banner.png")), banner);
    EXPECT_TRUE(FileExists(local("/temp/common_backgrounds_uploaded_mine.png")));
    EXPECT_TRUE(FileExists(local("/temp/common_backgrounds_header_banner.png")));
    EXPECT_EQ(frame->m_gauge->GetValue(), 0) << "the gauge stayed up after the open";
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "");
    // An open starts the history afresh, from the opened state.
    std::vector<std::string> snapshots;
    for (const auto& entry : fs::directory_iterator(local("/history")))
        if (entry.path().extension() == ".xml")
            snapshots.push_back(entry.path().filename().string());
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0].rfind("~undo-", 0), 0u) << snapshots[0];
    EXPECT_TRUE(SerialisedFile(local("/history/" + snapshots[0])) == savedStyle);
}

TEST_F(ThemeDocumentTest, AFailedSaveKeepsTheMarkAndTheEarlierFile)
{
    MakeFrame();
    Align("center");
    const wxString path = wxString::FromUTF8(Document("kept.qvt").c_str());
    frame->SaveAction(path, "kept.qvt");
    ASSERT_FALSE(frame->m_modified);
    const std::string good = ReadFile(Document("kept.qvt"));
    ASSERT_FALSE(good.empty());
    const wxArrayString recent = RecentFiles();

    // Incompressible, so the archive outgrows the size limit of one case.
    {
        wxImage noise(400, 400);
        unsigned seed = 7;
        unsigned char* data = noise.GetData();
        for (int i = 0; i < 400 * 400 * 3; ++i)
            data[i] = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 16);
        ASSERT_TRUE(noise.SaveFile(wxString::FromUTF8(local("/common/backgrounds/footer/noise.png").c_str()),
                                   wxBITMAP_TYPE_PNG));
    }
    WriteFile(Document("a-file"), "not a folder");

    struct Case
    {
        const char* what;
        bool saveTool;      // Save on the document's own path, else Save As
        std::string target; // Save As target
        rlim_t sizeLimit;   // 0: none
        int reason;         // the system's error the message tells
    };
    // The size limit: the program itself makes a write past it fail rather
    // than be killed for it.
    const Case cases[] = {
        {"the disk fills up", true, "", 128 * 1024, EFBIG},
        {"a folder that does not exist", false, Document("no/such/folder/t.qvt"), 0, ENOENT},
        {"a folder that is a file", false, Document("a-file/t.qvt"), 0, ENOTDIR},
    };
    for (const Case& c : cases)
    {
        Align(frame->m_appHash["header_align"] == "center" ? "right" : "center");
        UseImage("footer_background_image", "div.footer-container .footer",
                 c.sizeLimit ? "/common/backgrounds/footer/noise.png" : "none");
        frame->reloadURI();
        const SavedState before = SavedState::Of(frame);
        ASSERT_TRUE(before.title.EndsWith("*"));
        prompter->asked.clear();
        prompter->messages.push_back(wxOK);
        if (!c.saveTool)
            prompter->files.push_back(wxString::FromUTF8(c.target.c_str()));

        struct rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        if (c.sizeLimit)
        {
            struct rlimit limited = old;
            limited.rlim_cur = c.sizeLimit;
            setrlimit(RLIMIT_FSIZE, &limited);
        }
        Command(c.saveTool ? ID_TOOL_SAVE_FILE : ID_TOOL_SAVE_FILE_AS);
        setrlimit(RLIMIT_FSIZE, &old);

        const std::vector<wxString> messages = Messages();
        ASSERT_EQ(messages.size(), 1u) << c.what;
        const wxString target = c.saveTool ? path : wxString::FromUTF8(c.target.c_str());
        EXPECT_TRUE(messages[0].StartsWith("Unable to save the file " + target + ": "))
            << c.what << ": " << messages[0];
        EXPECT_NE(messages[0].Find(wxString(strerror(c.reason))), wxNOT_FOUND)
            << c.what << ": " << messages[0];
        EXPECT_EQ(prompter->asked.back().caption, "Message") << c.what;
        SavedState::Of(frame).ExpectSame(before, c.what);
        EXPECT_EQ(frame->m_gauge->GetValue(), 0) << c.what << ": the gauge stayed up";
        EXPECT_TRUE(SaveEnabled()) << c.what;
        EXPECT_EQ(ReadFile(Document("kept.qvt")), good) << c.what;
        EXPECT_EQ(RecentFiles(), recent) << c.what;
        std::set<std::string> files;
        for (const auto& entry : fs::directory_iterator(documents.path()))
            files.insert(entry.path().filename().string());
        EXPECT_EQ(files, (std::set<std::string>{"kept.qvt", "a-file"})) << c.what;
    }

    // With the obstacles gone the same document saves again.
    frame->m_appHash["footer_background_image"] = "none";
    Align("justify");
    Command(ID_TOOL_SAVE_FILE);
    EXPECT_FALSE(frame->m_modified);
    EXPECT_EQ(frame->GetTitle(), Title("kept.qvt", false));
    EXPECT_NE(ReadFile(Document("kept.qvt")), good);
}

// A save to a full disk: the editor says why, the document keeps its
// unsaved mark and its edits, the earlier file stays byte for byte, and
// nothing is left beside it.
TEST_F(ThemeDocumentTest, ASaveToAFullDiskSaysWhyAndKeepsTheEarlierFile)
{
    TinyDisk disk(Document("full"));
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    const std::string target = Document("full/kept.qvt");
    WriteFile(target, "the earlier document");
    ASSERT_TRUE(disk.Fill());
    MakeFrame();
    Align("center");
    const SavedState before = SavedState::Of(frame);
    prompter->asked.clear();
    prompter->files.push_back(wxString::FromUTF8(target.c_str()));
    prompter->messages.push_back(wxOK);
    Command(ID_TOOL_SAVE_FILE_AS);
    const std::vector<wxString> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith("Unable to save the file " +
                                       wxString::FromUTF8(target.c_str()) + ": "))
        << messages[0];
    EXPECT_NE(messages[0].Find(wxString(strerror(ENOSPC))), wxNOT_FOUND) << messages[0];
    SavedState::Of(frame).ExpectSame(before, "full disk");
    EXPECT_EQ(frame->m_appHash["header_align"], "center");
    EXPECT_EQ(ReadFile(target), "the earlier document");
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(Document("full")))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"filler", "kept.qvt"}));
}

// Saving stages nothing in the local directory: with its staging folder
// unusable (a file stands in its place) a save to a folder with room still
// writes the whole document.
TEST_F(ThemeDocumentTest, ASaveNeedsNoStagingInTheLocalDirectory)
{
    MakeFrame();
    Align("center");
    fs::remove_all(local("/temp/save"));
    WriteFile(local("/temp/save"), "a file in the way");
    const wxString path = wxString::FromUTF8(Document("staged-nowhere.qvt").c_str());
    frame->SaveAction(path, "staged-nowhere.qvt");
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(frame->m_modified);
    EXPECT_EQ(ReadFile(local("/temp/save")), "a file in the way");
    std::vector<ZipListing> entries;
    ASSERT_TRUE(ListZip(Document("staged-nowhere.qvt"), &entries));
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "css_content.xml");
    EXPECT_EQ(entries[1].name, "profile_details.xml");
    EXPECT_EQ(entries[2].name, "version.xml");
    EXPECT_NE(entries[2].content.find("<css_content><![CDATA[css_content.xml]]></css_content>"),
              std::string::npos)
        << entries[2].content;
}

// What an interrupted open, update or write left in the local directory is
// gone once the editor has started; what only looks like it stays.
TEST_F(ThemeDocumentTest, TheStartSweepsWhatInterruptedWritesLeft)
{
    const std::vector<std::string> leftovers = {
        "/temp/.open-Ab3xYz/0", "/.corvale-update-Q1w2E3/4",
        "/history/.corvale-0123456789abcdef.tmp",
        "/profiles/magento/.corvale-fedcba9876543210.tmp",
        "/common/backgrounds/uploaded/.corvale-00112233aabbccdd.tmp"};
    const std::vector<std::string> kept = {"/temp/.open-notours-at-all/keep.txt",
                                           "/temp/.opened", "/history/.corvale-.tmp",
                                           "/profiles/magento/corvale-0123456789abcdef.tmp"};
    for (const std::string& name : leftovers)
        WriteFile(local(name), "left behind");
    for (const std::string& name : kept)
        WriteFile(local(name), "not a leftover");
    // A write still going on holds its temporary file: that one is no
    // leftover, and still commits once the start has swept.
    const std::string target = local("/history/written-meanwhile.xml");
    pathrules::TempFile live(wxString::FromUTF8(target.c_str()));
    ASSERT_TRUE(live.IsOpen());
    ASSERT_TRUE(live.Write("written meanwhile", 17));
    MakeFrame();
    for (const std::string& name : leftovers)
        EXPECT_FALSE(FileExists(local(name))) << name;
    wxString error;
    EXPECT_TRUE(live.Commit(&error)) << "the live writer's file was swept: " << error;
    EXPECT_EQ(ReadFile(target), "written meanwhile");
    EXPECT_FALSE(FileExists(local("/temp/.open-Ab3xYz")));
    EXPECT_FALSE(FileExists(local("/.corvale-update-Q1w2E3")));
    for (const std::string& name : kept)
        EXPECT_EQ(ReadFile(local(name)), "not a leftover") << name;
}

TEST_F(ThemeDocumentTest, SaveAsCancelledChangesNothing)
{
    MakeFrame();
    Align("right");
    const SavedState before = SavedState::Of(frame);
    prompter->files.push_back(wxString());
    Command(ID_TOOL_SAVE_FILE_AS);
    SavedState::Of(frame).ExpectSame(before, "cancelled");
    EXPECT_TRUE(SaveEnabled());
    EXPECT_TRUE(RecentFiles().empty());
}

// A name typed without an extension is saved with ".qvt", so that the Open
// dialog's filter shows it; the dialog asked about the name as typed only,
// so a completed name that exists is replaced only when the user says so.
TEST_F(ThemeDocumentTest, SaveAsCompletesABareName)
{
    MakeFrame();
    Align("center");
    WriteFile(Document("kept.qvt"), "an earlier file");
    const wxString question = "The file kept.qvt already exists, do you want to replace it?";
    struct Case
    {
        const char* what;
        const char* typed;
        const char* written; // the file the document is saved to; empty: none
        int answer;          // to the question; 0: none asked
    };
    const Case cases[] = {
        {"a bare name", "bare", "bare.qvt", 0},
        {"an existing completed name, No", "kept", "", wxNO},
        {"an existing completed name, Yes", "kept", "kept.qvt", wxYES},
        {"a name with its own extension", "mine.theme", "mine.theme", 0},
    };
    for (const Case& c : cases)
    {
        Align(frame->m_appHash["header_align"] == "center" ? "right" : "center");
        const SavedState before = SavedState::Of(frame);
        const wxArrayString recent = RecentFiles();
        prompter->asked.clear();
        prompter->files.push_back(wxString::FromUTF8(Document(c.typed).c_str()));
        if (c.answer)
            prompter->messages.push_back(c.answer);
        Command(ID_TOOL_SAVE_FILE_AS);

        const std::vector<wxString> messages = Messages();
        if (c.answer)
        {
            ASSERT_EQ(messages.size(), 1u) << c.what;
            EXPECT_EQ(messages[0], question) << c.what;
            EXPECT_EQ(prompter->asked.back().caption, "Please confirm") << c.what;
            EXPECT_EQ(prompter->asked.back().style & wxYES_NO, wxYES_NO) << c.what;
        }
        else
            EXPECT_TRUE(messages.empty()) << c.what;
        if (std::string(c.typed) != c.written)
            EXPECT_FALSE(FileExists(Document(c.typed))) << c.what << ": written under the bare name";

        if (!*c.written)
        {
            SavedState::Of(frame).ExpectSame(before, c.what);
            EXPECT_EQ(ReadFile(Document("kept.qvt")), "an earlier file") << c.what;
            EXPECT_EQ(RecentFiles(), recent) << c.what;
            continue;
        }
        const wxString path = wxString::FromUTF8(Document(c.written).c_str());
        std::vector<ZipListing> entries;
        EXPECT_TRUE(ListZip(Document(c.written), &entries)) << c.what;
        EXPECT_EQ(frame->m_fileName, c.written) << c.what;
        EXPECT_EQ(frame->m_filePath, path) << c.what;
        EXPECT_EQ(frame->GetTitle(), Title(c.written, false)) << c.what;
        ASSERT_FALSE(RecentFiles().empty()) << c.what;
        EXPECT_EQ(RecentFiles()[0], path) << c.what;
    }
}

TEST_F(ThemeDocumentTest, FilesThatAreNoThemeDocumentLeaveTheOpenOneAlone)
{
    MakeFrame();
    const Kept saved = SaveKept();
    const wxString kept = saved.path;
    const std::string& style = saved.style;
    const std::string& version = saved.version;
    Align("right");
    const std::string outsideRoot = fs::path(env->localDir()).parent_path().string();

    // Every crafted document is refused whole, with the reason under the
    // message; nothing of it lands anywhere.
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        bool notZip;
    };
    const std::string leading = ReplaceAll(version, "html_demo]]", "../../../outside]]");
    const Case cases[] = {
        {"not a zip", {}, true},
        {"an empty zip", {}, false},
        {"no style document", {{"version.xml", version}, {"profile_details.xml", "<corvale/>"}},
         false},
        {"a style document that is no XML",
         {{"css_content.xml", "<css><tag>"}, {"keep.html", "replaced"}}, false},
        {"../x", {{"css_content.xml", style}, {"../x", "x"}, {"../../../x", "x"}}, false},
        {"/abs", {{"css_content.xml", style}, {outsideRoot + "/abs", "x"}}, false},
        {"images/../../x",
         {{"css_content.xml", style}, {"images/../../x", "x"}, {"images/../../../../x", "x"}},
         false},
        {"imagesX/y", {{"css_content.xml", style}, {"imagesX/y", "y"}}, false},
        {"the shipped details through \".\"",
         {{"css_content.xml", style}, {"profile_details.xml/.", "<corvale/>"}}, false},
        {"a version record leading out",
         {{"css_content.xml", style}, {"version.xml", leading}, {"keep.html", "replaced"}}, false},
    };
    std::vector<std::pair<std::string, ZipEntries>> zips;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const std::string path = Document("crafted" + std::to_string(i) + ".qvt");
        if (cases[i].notZip)
            WriteFile(path, "this is not a zip archive");
        else
            zips.emplace_back(path, cases[i].entries);
    }
    ASSERT_TRUE(MakeZips(zips));
    const std::string profile = local("/profiles/magento");
    const std::string details = ReadFile(profile + "/profile_details.xml");
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const std::string path = Document("crafted" + std::to_string(i) + ".qvt");
        WriteFile(profile + "/keep.html", "shipped");
        frame->m_modified = true;
        frame->reloadURI();
        Pump(50);
        const SavedState before = SavedState::Of(frame);
        prompter->asked.clear();
        prompter->messages.push_back(wxOK);
        frame->OpenFileAction(wxString::FromUTF8(path.c_str()));
        Pump(50);

        ASSERT_EQ(Messages().size(), 1u) << c.what;
        EXPECT_TRUE(Messages()[0].StartsWith("Unable to open the file\n")) << Messages()[0];
        EXPECT_GT(Messages()[0].length(), wxString("Unable to open the file\n").length());
        SavedState::Of(frame).ExpectSame(before, c.what);
        EXPECT_EQ(frame->m_gauge->GetValue(), 0) << c.what << ": the gauge stayed up";
        EXPECT_EQ(ReadFile(profile + "/keep.html"), "shipped") << c.what;
        EXPECT_EQ(ReadFile(profile + "/profile_details.xml"), details) << c.what;
        // Nothing beside the local directory, nor at its top.
        std::set<std::string> beside;
        for (const auto& entry : fs::directory_iterator(outsideRoot))
            beside.insert(entry.path().filename().string());
        EXPECT_EQ(beside, std::set<std::string>{"Resources"}) << c.what;
        EXPECT_FALSE(FileExists(local("/x"))) << c.what;
        EXPECT_FALSE(FileExists(local("/profiles/x"))) << c.what;
        EXPECT_FALSE(FileExists(local("/X/y"))) << c.what;
        EXPECT_FALSE(FileExists(Document("x"))) << c.what;
    }

    // A file that is not there is reported by name, and one of that name
    // that is no regular file (a pipe, which nobody writes, or a folder) as
    // such, at once; neither changes anything, whether asked for directly or
    // through the Open tool: the unsaved document keeps its "*".
    ASSERT_TRUE(frame->GetTitle().EndsWith("*"));
    const SavedState before = SavedState::Of(frame);
    const std::string pipe = Document("x.qvt"), folder = Document("folder.qvt");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directories(folder);
    const wxString notRegular = " cannot be read: it is not a regular file.";
    const std::pair<wxString, wxString> absent[] = {
        {kept + ".missing", "Unable to find the file " + kept + ".missing"},
        {wxString::FromUTF8(pipe.c_str()),
         "Unable to open the file\n" + wxString::FromUTF8(pipe.c_str()) + notRegular},
        {wxString::FromUTF8(folder.c_str()),
         "Unable to open the file\n" + wxString::FromUTF8(folder.c_str()) + notRegular},
    };
    for (const auto& [path, message] : absent)
        for (const bool tool : {false, true})
        {
            SCOPED_TRACE(path + (tool ? " (Open tool)" : ""));
            prompter->asked.clear();
            frame->m_gauge->SetValue(30);
            if (tool)
            {
                // The tool asks about the unsaved work first.
                prompter->messages.push_back(wxYES);
                prompter->messages.push_back(wxOK);
                prompter->files.push_back(path);
                Command(ID_TOOL_OPEN_FILE);
            }
            else
            {
                prompter->messages.push_back(wxOK);
                frame->OpenFileAction(path);
            }
            ASSERT_EQ(Messages().size(), tool ? 2u : 1u);
            EXPECT_EQ(Messages().back(), message);
            SavedState::Of(frame).ExpectSame(before, tool ? "Open tool" : "open");
            EXPECT_EQ(frame->m_gauge->GetValue(), 0);
        }
}

TEST_F(ThemeDocumentTest, AStyleValueThatLeavesItsDeclarationRefusesTheDocument)
{
    // A document whose style values or selectors would close their
    // declaration or rule is refused whole, with the rule and the value
    // named, before anything of it is written (not even its image); the
    // open document and its stylesheet stay as they were.
    MakeFrame();
    const Kept saved = SaveKept();
    const std::string& style = saved.style;
    const std::string& version = saved.version;
    Align("right");
    ASSERT_NE(style.find("<tag>"), std::string::npos);

    struct Case
    {
        const char* what;
        std::string rule;                // put first into the "tag" group
        std::vector<std::string> named;  // what the message names
    };
    const Case cases[] = {
        {"a colour",
         "<body><css_entry><color>red;} body{background:url(http://evil.example/x.png)} x{"
         "</color></css_entry></body>",
         {"body", "color", "red;} body{background:url(http://evil.example/x.png)} x{"}},
        {"a font family",
         "<p><css_entry><font-family>Arial;} * {display:none</font-family></css_entry></p>",
         {"p", "font-family", "Arial;} * {display:none"}},
        {"a font size",
         "<p><css_entry><font-size>12px}&lt;/style&gt;&lt;script&gt;</font-size></css_entry></p>",
         {"p", "font-size", "12px}</style><script>"}},
        {"a selector",
         "<a predecessors=\"a{}&lt;/style&gt;&lt;script&gt;\"><css_entry><color>#000</color>"
         "</css_entry></a>",
         {"a{}</style><script> a"}},
        {"an image from elsewhere",
         "<body><css_entry><background-image>url(http://evil.example/x.png)</background-image>"
         "</css_entry></body>",
         {"body", "background-image", "url(http://evil.example/x.png)"}},
        {"an image named as it stands, in no background folder",
         "<body><css_entry><background-image>url(../../common/backgrounds/elsewhere/a#b.png)"
         "</background-image></css_entry></body>",
         {"body", "background-image", "url(../../common/backgrounds/elsewhere/a#b.png)"}},
        {"a setting",
         "<body><css_entry><color variable_name=\"common_link_color\" "
         "variable_value=\"#000;}x{\">#000</color></css_entry></body>",
         {"body", "color", "#000;}x{"}},
    };
    std::vector<std::pair<std::string, ZipEntries>> zips;
    for (size_t i = 0; i < std::size(cases); ++i)
        zips.emplace_back(Document("values" + std::to_string(i) + ".qvt"),
                          ZipEntries{{"css_content.xml",
                                      ReplaceAll(style, "<tag>", "<tag>" + cases[i].rule)},
                                     {"version.xml", version},
                                     {"images/common/backgrounds/uploaded/fresh.png",
                                      "would be restored"}});
    ASSERT_TRUE(MakeZips(zips));
    const std::string profile = local("/profiles/magento");
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        frame->m_modified = true;
        frame->reloadURI();
        EXPECT_TRUE(PumpUntil(
            [this] { return !frame->m_webView->IsBusy() && frame->PreviewScriptsPending() == 0; },
            10000));
        Pump(50);
        const SavedState before = SavedState::Of(frame);
        const std::string stylesheet = ReadFile(profile + "/css_content.css");
        const std::string staged = ReadFile(local("/temp/save/css_content.xml"));
        prompter->asked.clear();
        prompter->messages.push_back(wxOK);
        frame->OpenFileAction(wxString::FromUTF8(zips[i].first.c_str()));
        Pump(50);

        ASSERT_EQ(Messages().size(), 1u) << c.what;
        const wxString message = Messages()[0];
        EXPECT_TRUE(message.StartsWith("Unable to open the file\n")) << message;
        for (const std::string& text : c.named)
            EXPECT_NE(message.find(wxString::FromUTF8(text.c_str())), wxString::npos)
                << c.what << ": " << message << "\nshould name: " << text;
        SavedState::Of(frame).ExpectSame(before, c.what);
        EXPECT_EQ(ReadFile(profile + "/css_content.css"), stylesheet) << c.what;
        EXPECT_EQ(ReadFile(local("/temp/save/css_content.xml")), staged) << c.what;
        EXPECT_FALSE(FileExists(local("/common/backgrounds/uploaded/fresh.png"))) << c.what;
    }
}

TEST_F(ThemeDocumentTest, NewAsksAboutUnsavedWorkAndRestartsFromTheTemplate)
{
    MakeFrame();
    Align("center");
    ASSERT_NE(HeaderRule().find("text-align:center; "), std::string::npos) << HeaderRule();

    const SavedState before = SavedState::Of(frame);
    prompter->asked.clear();
    prompter->messages.push_back(wxNO);
    Command(ID_TOOL_NEW_FILE);
    ASSERT_EQ(prompter->asked.size(), 1u);
    EXPECT_EQ(prompter->asked[0].text,
              "The file has not been saved, do you want to create a new file?");
    EXPECT_EQ(prompter->asked[0].caption, "Please confirm");
    EXPECT_EQ(prompter->asked[0].style & wxYES_NO, wxYES_NO);
    SavedState::Of(frame).ExpectSame(before, "answered No");

    frame->m_filePath = "/somewhere/old.qvt";
    prompter->messages.push_back(wxYES);
    Command(ID_TOOL_NEW_FILE);
    EXPECT_EQ(frame->m_fileName, "New");
    EXPECT_TRUE(frame->m_filePath.empty());
    EXPECT_EQ(frame->GetTitle(), Title("New", false));
    EXPECT_FALSE(frame->m_modified) << "the template as it ships is no unsaved work";
    EXPECT_EQ(frame->m_appHash["css_content"], "css_content.xml");
    EXPECT_EQ(Serialised(frame->m_styleDocument),
              SerialisedFile(local("/profiles/magento/css_content.xml")));
    EXPECT_EQ(frame->m_appHash["header_align"], "");
    EXPECT_EQ(HeaderRule().find("text-align:center"), std::string::npos) << HeaderRule();

    // Saved work is thrown away without a question.
    frame->m_modified = false;
    prompter->asked.clear();
    Command(ID_TOOL_NEW_FILE);
    EXPECT_TRUE(prompter->asked.empty());
}

TEST_F(ThemeDocumentTest, NewMenuListsEveryProfileVersionAndStartsOnTheChosenOne)
{
    // Profiles of our own beside the shipped ones: one without versions
    // but with a title, one without readable details, one with an empty
    // title, and one whose versions lack a name (the first has a code, the
    // second an empty name and no code).
    WriteFile(local("/profiles/plain/profile_details.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<corvale><configuration>"
              "<title>Plain Profile</title></configuration></corvale>\n");
    fs::create_directories(local("/profiles/zeta"));
    WriteFile(local("/profiles/untitled/profile_details.xml"),
              "<corvale><configuration><title></title></configuration></corvale>\n");
    WriteFile(local("/profiles/nameless/profile_details.xml"),
              "<corvale><versions><version><code>nameless-code</code>"
              "<css_content>first.xml</css_content></version>"
              "<version><name></name><css_content>second.xml</css_content></version>"
              "</versions></corvale>\n");
    MakeFrame();

    wxMenu menu;
    Fill(ID_TOOL_NEW_FILE, &menu);
    std::vector<wxString> labels;
    std::map<wxString, int> ids;
    for (wxMenuItem* item : menu.GetMenuItems())
    {
        labels.push_back(item->GetItemLabelText());
        ids[item->GetItemLabelText()] = item->GetId();
        EXPECT_GT(item->GetId(), ID_PROFILE_MENU_BASE);
        EXPECT_EQ(item->GetHelp(), item->GetItemLabelText());
    }
    EXPECT_GT(frame->m_pendingChanges, 0) << "recording the entries counts as changes";
    auto at = [&labels](const wxString& label) {
        return std::find(labels.begin(), labels.end(), label) - labels.begin();
    };
    // Versions in document order, one after another; folders without
    // versions once, under their title or their name.
    const wxString magento[] = {"Magento 1.9 - Harbour", "Magento 1.9 - Terracotta",
                                "Magento 1.6 to 1.8 - Harbour"};
    ASSERT_LT(size_t(at(magento[0])), labels.size());
    EXPECT_EQ(at(magento[1]), at(magento[0]) + 1);
    EXPECT_EQ(at(magento[2]), at(magento[0]) + 2);
    EXPECT_LT(size_t(at("Plain Profile")), labels.size());
    EXPECT_LT(size_t(at("zeta")), labels.size());
    EXPECT_LT(size_t(at("untitled")), labels.size());
    // Labelled as the welcome dialog labels them: the code, else the number.
    ASSERT_LT(size_t(at("nameless-code")), labels.size());
    EXPECT_EQ(at("2"), at("nameless-code") + 1);
    EXPECT_EQ(frame->m_appHash["list_profile_css_content_" +
                               wxString::Format("%i", ids["nameless-code"])],
              "first.xml");
    EXPECT_EQ(frame->m_appHash["list_profile_css_content_" + wxString::Format("%i", ids["2"])],
              "second.xml");
    std::set<int> distinct;
    for (const auto& [label, id] : ids)
        distinct.insert(id);
    EXPECT_EQ(distinct.size(), labels.size()) << "one identifier per entry";

    const wxString terracotta = wxString::Format("%i", ids[magento[1]]);
    EXPECT_EQ(frame->m_appHash["list_profile_code_" + terracotta], "magento");
    EXPECT_EQ(frame->m_appHash["list_profile_css_content_" + terracotta],
              "css_content_terracotta.xml");
    const wxString plain = wxString::Format("%i", ids["Plain Profile"]);
    EXPECT_EQ(frame->m_appHash["list_profile_code_" + plain], "plain");
    EXPECT_EQ(frame->m_appHash["list_profile_export_profile_" + plain], "export_profile.xml");

    // The menu is built once: a second fill adds nothing.
    Fill(ID_TOOL_NEW_FILE, &menu);
    EXPECT_EQ(menu.GetMenuItemCount(), labels.size());

    // Choosing with unsaved work asks first; No changes nothing.
    Align("center");
    const SavedState before = SavedState::Of(frame);
    prompter->messages.push_back(wxNO);
    Choose(&menu, ids[magento[1]]);
    SavedState::Of(frame).ExpectSame(before, "answered No");

    int loaded = loads();
    prompter->messages.push_back(wxYES);
    Choose(&menu, ids[magento[1]]);
    EXPECT_EQ(Serialised(frame->m_styleDocument),
              SerialisedFile(local("/profiles/magento/css_content_terracotta.xml")));
    EXPECT_TRUE(WaitForLoad(loaded));
    EXPECT_EQ(frame->m_appHash["profile_folder"], "magento");
    EXPECT_EQ(frame->m_appHash["css_content"], "css_content_terracotta.xml");
    EXPECT_EQ(frame->m_appHash["export_profile"], "export_profile.xml");
    EXPECT_EQ(frame->GetTitle(), Title("New", false));
    EXPECT_FALSE(frame->m_modified) << "a fresh theme is no unsaved work";
    EXPECT_TRUE(frame->m_filePath.empty());
    EXPECT_EQ(frame->m_webView->GetCurrentURL(), frame->DemoPageUrl());

    // Another profile's version switches the profile folder.
    const auto other = std::find_if(labels.begin(), labels.end(), [](const wxString& label) {
        return label.StartsWith("Boutique");
    });
    if (other != labels.end())
    {
        frame->m_modified = false;
        loaded = loads();
        Choose(&menu, ids[*other]);
        EXPECT_TRUE(WaitForLoad(loaded));
        EXPECT_EQ(frame->m_appHash["profile_folder"], "boutique");
        EXPECT_FALSE(frame->m_modified);
    }

    // A profile without a style document switches its values and keeps the
    // working style document as it was.
    const std::string kept = Serialised(frame->m_styleDocument);
    frame->m_modified = false;
    Choose(&menu, ids["Plain Profile"]);
    EXPECT_EQ(frame->m_appHash["profile_folder"], "plain");
    EXPECT_EQ(frame->m_appHash["css_content"], "css_content.xml");
    EXPECT_EQ(frame->m_appHash["html_demo"], "html_demo");
    EXPECT_TRUE(Serialised(frame->m_styleDocument) == kept);
    EXPECT_EQ(frame->m_fileName, "New");
}

TEST_F(ThemeDocumentTest, OpenMenuListsRecentFilesWithWholePathsAndOpensTheChosenOne)
{
    MakeFrame();
    Align("center");
    const std::string folder = Document("R&D themes");
    fs::create_directories(folder);
    const wxString ampersand = wxString::FromUTF8((folder + "/Spring & Summer.qvt").c_str());
    frame->SaveAction(ampersand, "Spring & Summer.qvt");
    ASSERT_TRUE(FileExists(folder + "/Spring & Summer.qvt"));
    frame->SaveAction(wxString::FromUTF8(Document("other.qvt").c_str()), "other.qvt");

    // Ten recent files recorded: the menu shows the nine newest.
    for (int i = 9; i >= 1; --i)
        frame->SaveFileHistory(wxString::FromUTF8(Document("old" + std::to_string(i) + ".qvt").c_str()));
    frame->SaveFileHistory(ampersand);
    ASSERT_EQ(RecentFiles().size(), 9u);

    wxMenu menu;
    Fill(ID_TOOL_OPEN_FILE, &menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 9u);
    const wxArrayString recent = RecentFiles();
    for (size_t i = 0; i < 9; ++i)
    {
        wxMenuItem* item = menu.FindItem(wxID_FILE1 + int(i));
        ASSERT_NE(item, nullptr) << i;
        wxString path = recent[i];
        path.Replace("&", "&&");
        EXPECT_EQ(item->GetItemLabel(), wxString::Format("&%d ", int(i) + 1) + path) << i;
    }
    Fill(ID_TOOL_OPEN_FILE, &menu);
    EXPECT_EQ(menu.GetMenuItemCount(), 9u);

    const int before = loads();
    frame->m_fileName = "before";
    Choose(&menu, wxID_FILE1);
    EXPECT_TRUE(WaitForLoad(before));
    EXPECT_EQ(frame->m_filePath, ampersand);
    EXPECT_EQ(frame->m_fileName, "Spring & Summer.qvt");

    // A recent file that is gone is reported, and the list keeps it; the
    // unsaved document keeps its "*".
    Align("right");
    ASSERT_TRUE(frame->GetTitle().EndsWith("*"));
    const wxString title = frame->GetTitle();
    prompter->asked.clear();
    prompter->messages.push_back(wxYES); // replace the unsaved work
    prompter->messages.push_back(wxOK);
    Choose(&menu, wxID_FILE1 + 1);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], "Unable to find the file " + recent[1]);
    EXPECT_EQ(RecentFiles().size(), 9u);
    EXPECT_EQ(frame->GetTitle(), title);
}

// Profile details that arrived from outside (an update, an older open) may
// name folders anywhere: the New menu refuses such a version before the
// custom logo's reset could copy logos around outside the local directory.
// Names that stay inside in another spelling, or nested, are taken.
TEST_F(ThemeDocumentTest, NewMenuRefusesVersionsWhoseFoldersLeadOutside)
{
    const std::string outsideRoot = fs::path(env->localDir()).parent_path().string();
    fs::create_directories(outsideRoot + "/outside/page");
    WriteFile(outsideRoot + "/outside/logo.png", "outside logo");
    WriteFile(outsideRoot + "/outside/page/logo.png", "outside page logo");
    fs::create_directories(local("/profiles/rogue"));
    fs::create_directory_symlink(outsideRoot + "/outside", local("/profiles/rogue/linked"));
    const std::string style = ReadFile(local("/profiles/magento/css_content.xml"));
    WriteFile(local("/profiles/rogue/css_content.xml"), style);
    WriteFile(local("/profiles/rogue/styles/nested.xml"),
              ReplaceAll(style, "<css>", "<css><!-- nested -->"));
    auto version = [](const std::string& name, const std::string& demo,
                      const std::string& css = "css_content.xml") {
        return "<version><name>" + name + "</name><demo_dir>" + demo +
               "</demo_dir><export_dir>direct_copy</export_dir>"
               "<export_profile>export_profile.xml</export_profile>"
               "<css_content>" + css + "</css_content></version>";
    };
    WriteFile(local("/profiles/rogue/profile_details.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<corvale><configuration>"
              "<title>Rogue</title></configuration><versions>" +
                  version("Rogue up", "../../../outside") + version("Rogue link", "linked") +
                  version("Rogue dot", "./html_demo") +
                  version("Rogue nested", "html_demo", "./styles/nested.xml") +
                  "</versions></corvale>\n");
    MakeFrame();

    wxMenu menu;
    Fill(ID_TOOL_NEW_FILE, &menu);
    struct Case
    {
        const char* label;
        bool refused;
        const char* css; // the template the theme starts from
    };
    const Case cases[] = {
        {"Rogue up", true, ""},
        {"Rogue link", true, ""},
        {"Rogue dot", false, "/profiles/rogue/css_content.xml"},
        {"Rogue nested", false, "/profiles/rogue/styles/nested.xml"},
    };
    for (const Case& c : cases)
    {
        const int id = menu.FindItem(c.label);
        ASSERT_NE(id, wxNOT_FOUND) << c.label;
        frame->m_modified = false;
        const SavedState before = SavedState::Of(frame);
        const wxString folder = frame->m_appHash["profile_folder"];
        prompter->asked.clear();
        if (c.refused)
            prompter->messages.push_back(wxOK);
        Choose(&menu, id);
        Pump(50);
        EXPECT_EQ(ReadFile(outsideRoot + "/outside/logo.png"), "outside logo") << c.label;
        EXPECT_EQ(ReadFile(outsideRoot + "/outside/page/logo.png"), "outside page logo")
            << c.label;
        if (!c.refused)
        {
            EXPECT_TRUE(Messages().empty()) << c.label << ": " << Messages()[0];
            EXPECT_EQ(frame->m_appHash["profile_folder"], "rogue") << c.label;
            EXPECT_EQ(Serialised(frame->m_styleDocument), SerialisedFile(local(c.css)))
                << c.label;
            continue;
        }
        ASSERT_EQ(Messages().size(), 1u) << c.label;
        EXPECT_TRUE(Messages()[0].StartsWith("This profile version cannot be used: "))
            << Messages()[0];
        SavedState::Of(frame).ExpectSame(before, c.label);
        EXPECT_EQ(frame->m_appHash["profile_folder"], folder) << c.label;
    }
}

// Open replaces the document: with unsaved work it asks first, on both of its
// roads, as New does. No leaves everything as it was; a document without
// unsaved changes is replaced without a question.
TEST_F(ThemeDocumentTest, OpenAsksBeforeReplacingUnsavedWork)
{
    MakeFrame();
    Align("center");
    const wxString path = wxString::FromUTF8(Document("theme.qvt").c_str());
    frame->SaveAction(path, "theme.qvt");
    ASSERT_FALSE(frame->m_modified);
    wxMenu menu;
    Fill(ID_TOOL_OPEN_FILE, &menu);
    ASSERT_NE(menu.FindItem(wxID_FILE1), nullptr);

    struct Road
    {
        const char* what;
        bool tool; // the Open tool, else the first recent file
    };
    for (const Road& road : {Road{"the Open tool", true}, Road{"a recent file", false}})
    {
        SCOPED_TRACE(road.what);
        auto open = [&] {
            prompter->asked.clear();
            if (road.tool)
            {
                prompter->files.push_back(path);
                Command(ID_TOOL_OPEN_FILE);
            }
            else
                Choose(&menu, wxID_FILE1);
        };
        Align(frame->m_appHash["header_align"] == "right" ? "left" : "right");
        ASSERT_TRUE(frame->m_modified);
        Settle("edited");
        const SavedState before = SavedState::Of(frame);
        const std::map<std::string, std::string> history = History();
        const wxString url = frame->m_webView->GetCurrentURL();
        const int shows = previewShows();

        prompter->messages.push_back(wxNO);
        open();
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], "The file has not been saved, do you want to open another file?");
        EXPECT_EQ(prompter->asked.back().caption, "Please confirm");
        EXPECT_EQ(prompter->asked.back().style, wxYES_NO | wxICON_QUESTION);
        Pump(300);
        SavedState::Of(frame).ExpectSame(before, "answered No");
        EXPECT_TRUE(History() == history) << "the undo history changed";
        EXPECT_EQ(frame->m_webView->GetCurrentURL(), url);
        EXPECT_EQ(previewShows(), shows) << "the preview changed";

        int loaded = loads();
        prompter->messages.push_back(wxYES);
        open();
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_TRUE(WaitForLoad(loaded));
        EXPECT_EQ(frame->m_appHash["header_align"], "center");
        EXPECT_EQ(frame->GetTitle(), Title("theme.qvt", false));

        // Just opened, it is replaced without a question.
        Settle("opened");
        loaded = loads();
        open();
        EXPECT_TRUE(Messages().empty()) << Messages()[0];
        EXPECT_TRUE(WaitForLoad(loaded));
        Settle("opened again");
    }
}

// The unsaved mark follows the changes of what Save writes and nothing else:
// after the start on a profile, Save, Open, New and a profile version the
// title has no "*" and Open, New and Close ask nothing; reloads, page changes
// and the help tool leave the mark alone; an edit raises it.
TEST_F(ThemeDocumentTest, OnlyChangesMarkTheDocumentUnsaved)
{
    MakeFrame();
    auto unmarked = [this](const std::string& what) {
        Settle(what);
        EXPECT_FALSE(frame->m_modified) << what;
        EXPECT_EQ(frame->GetTitle().Freq('*'), 0) << what << ": " << frame->GetTitle();
        EXPECT_FALSE(SaveEnabled()) << what;
    };
    auto edit = [this](const wxString& value) {
        Align(value);
        EXPECT_TRUE(frame->m_modified) << value;
        EXPECT_EQ(frame->GetTitle().Freq('*'), 1) << frame->GetTitle();
    };
    unmarked("the start on a profile");

    int before = loads();
    frame->m_reloadPending = true;
    frame->m_generatedStyles.RequestReload(); // a reload, not the styles in place
    frame->reloadURI();
    ASSERT_TRUE(WaitForLoad(before));
    GoToPage(1);
    GoToPage(0);
    wxCommandEvent help(wxEVT_MENU, ID_TOOL_HELP);
    help.SetInt(1);
    frame->ProcessWindowEvent(help);
    help.SetInt(0);
    frame->ProcessWindowEvent(help);
    unmarked("a reload, page changes and the help tool");

    edit("center");
    const wxString path = wxString::FromUTF8(Document("marks.qvt").c_str());
    prompter->files.push_back(path);
    Command(ID_TOOL_SAVE_FILE);
    unmarked("Save");

    edit("right");
    before = loads();
    prompter->messages.push_back(wxYES);
    prompter->files.push_back(path);
    Command(ID_TOOL_OPEN_FILE);
    ASSERT_TRUE(WaitForLoad(before));
    unmarked("Open");

    edit("left");
    before = loads();
    prompter->messages.push_back(wxYES);
    Command(ID_TOOL_NEW_FILE);
    ASSERT_TRUE(WaitForLoad(before));
    unmarked("New");

    wxMenu menu;
    Fill(ID_TOOL_NEW_FILE, &menu);
    const int harbour = menu.FindItem("Magento 1.9 - Harbour");
    ASSERT_NE(harbour, wxNOT_FOUND);
    edit("justify");
    before = loads();
    prompter->messages.push_back(wxYES);
    Choose(&menu, harbour);
    ASSERT_TRUE(WaitForLoad(before));
    unmarked("a profile version");

    // Nothing is unsaved, so nothing is asked (an unexpected question fails
    // the test).
    prompter->asked.clear();
    before = loads();
    prompter->files.push_back(path);
    Command(ID_TOOL_OPEN_FILE);
    ASSERT_TRUE(WaitForLoad(before));
    unmarked("Open without a question");
    before = loads();
    Command(ID_TOOL_NEW_FILE);
    ASSERT_TRUE(WaitForLoad(before));
    unmarked("New without a question");
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
    EXPECT_TRUE(frame->Close(false));
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
    MyFrame* closing = frame;
    frame = nullptr;
    EXPECT_TRUE(WaitUntilDeleted(closing));
}

// An export writes the document as it is: after an edit and a save it leaves
// the title without "*" and the undo history as it was, so one Undo takes
// the edit back.
TEST_F(ThemeDocumentTest, AnExportAddsNoUndoStepAndNoMark)
{
    MakeFrame();
    Settle("the start");
    const wxString loaded = frame->m_appHash["header_align"];
    const std::string loadedCss = Stylesheet();
    Align(loaded == "right" ? "left" : "right");
    prompter->files.push_back(wxString::FromUTF8(Document("exported.qvt").c_str()));
    Command(ID_TOOL_SAVE_FILE);
    ASSERT_FALSE(frame->m_modified);
    Settle("saved");
    const std::map<std::string, std::string> history = History();

    prompter->modal = [](wxDialog&) { return wxID_OK; }; // the profile's export defaults
    const std::string package = Document("package.zip");
    prompter->files.push_back(wxString::FromUTF8(package.c_str()));
    prompter->asked.clear();
    Command(ID_TOOL_EXPORT);
    ASSERT_TRUE(fs::exists(package)) << "nothing was exported";
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
    EXPECT_FALSE(frame->m_modified);
    EXPECT_EQ(frame->GetTitle().Freq('*'), 0) << frame->GetTitle();
    EXPECT_TRUE(History() == history) << "the export changed the undo history";

    // Export settings typed anew are kept in the document's profile details,
    // so they change what Save writes: the mark says so.
    prompter->modal = [](wxDialog& dialog) {
        if (auto* settings = dynamic_cast<VornDialogConfiguration*>(&dialog))
            settings->SetAuthor(settings->GetAuthor() + " and a partner");
        return wxID_OK;
    };
    const std::string second = Document("second.zip");
    prompter->files.push_back(wxString::FromUTF8(second.c_str()));
    Command(ID_TOOL_EXPORT);
    ASSERT_TRUE(fs::exists(second)) << "nothing was exported";
    EXPECT_TRUE(frame->m_modified);
    EXPECT_EQ(frame->GetTitle().Freq('*'), 1) << frame->GetTitle();
    EXPECT_TRUE(History() == history) << "the export changed the undo history";

    Command(ID_TOOL_UNDO);
    EXPECT_EQ(frame->m_appHash["header_align"], loaded) << "one Undo did not undo the edit";
    EXPECT_TRUE(Stylesheet() == loadedCss) << HeaderRule();
}

// A tool that rewrites its rules whatever was there before, applied again
// with the value in force, changes nothing Save writes: no "*" on a saved
// document and no Undo step (an Undo would change nothing). Another value
// is one step and raises the mark.
TEST_F(ThemeDocumentTest, AToolAppliedAgainWithTheSameValueIsNoChange)
{
    struct Forced
    {
        const char* what;
        int page; // the ribbon page the tool is used on
        int id;
        bool toolBar; // a ribbon tool bar's tool, else a button bar's button
        bool colour;  // asks for a colour, else a number
        long first, second; // a number, or a colour as 0xRRGGBB
    };
    const Forced tools[] = {
        {"page width", 0, ID_CONTENT_WIDTH, false, false, 1000, 1200},
        {"top margin", 0, ID_CONTENT_TOP, false, false, 12, 30},
        {"header height", 1, ID_CONTENT_HEIGHT, false, false, 120, 150},
        {"page background colour", 0, ID_BACKGROUND_COLOR, false, true, 0x336699, 0x993366},
        {"header font colour", 1, ID_FONT_COLOR, true, true, 0x204060, 0x604020},
    };
    MakeFrame();
    Settle("the start");
    auto undoSteps = [this] {
        int steps = 0;
        for (const auto& entry : fs::directory_iterator(local("/history")))
            steps += entry.path().filename().string().rfind("~undo-", 0) == 0;
        return steps;
    };
    for (const Forced& tool : tools)
    {
        SCOPED_TRACE(tool.what);
        GoToPage(tool.page);
        auto use = [&](long value) {
            if (tool.colour)
                prompter->colours.push_back(
                    wxColour((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF));
            else
                prompter->numbers.push_back(value);
            if (tool.toolBar)
            {
                wxRibbonToolBarEvent event(wxEVT_RIBBONTOOLBAR_CLICKED, tool.id);
                event.SetEventObject(frame->m_ribbon);
                frame->m_ribbon->ProcessWindowEvent(event);
            }
            else
            {
                wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_CLICKED, tool.id);
                event.SetEventObject(frame->m_ribbon);
                frame->m_ribbon->ProcessWindowEvent(event);
            }
        };
        use(tool.first);
        if (frame->m_filePath.empty()) // saved once, Save asks no more
            prompter->files.push_back(wxString::FromUTF8(Document("forced.qvt").c_str()));
        Command(ID_TOOL_SAVE_FILE);
        ASSERT_FALSE(frame->m_modified);
        const int steps = undoSteps();
        const std::string css = Stylesheet();

        use(tool.first);
        EXPECT_FALSE(frame->m_modified) << "the same value again";
        EXPECT_EQ(frame->GetTitle().Freq('*'), 0) << frame->GetTitle();
        EXPECT_EQ(undoSteps(), steps) << "the same value again";
        EXPECT_TRUE(Stylesheet() == css);

        use(tool.second);
        EXPECT_TRUE(frame->m_modified) << "another value";
        EXPECT_EQ(frame->GetTitle().Freq('*'), 1) << frame->GetTitle();
        EXPECT_EQ(undoSteps(), steps + 1) << "another value";

        // One Undo is the way back to the value saved.
        Command(ID_TOOL_UNDO);
        EXPECT_TRUE(Stylesheet() == css) << "one Undo did not go back";
        Settle(tool.what);
    }
}

// A document's records name only what the profile ships: a page planted in
// the profile folder (by this document or an earlier one) is never shown
// as a demo page, a planted export profile never drives an export, and a
// demo folder of "." never aims the custom logo at the demo folder's own
// logo. Each such document is refused whole with its reason; the profile
// folder stays byte for byte as it was. A document as saved still opens
// and puts the custom logo on the demo pages only.
TEST_F(ThemeDocumentTest, RecordsNameOnlyWhatTheProfileShips)
{
    MakeFrame();
    const Kept saved = SaveKept();
    const wxString kept = saved.path;
    const std::string& style = saved.style;
    const std::string& version = saved.version;
    const std::string details = SavedEntry(kept, "profile_details.xml");
    const std::string profile = local("/profiles/magento");
    WriteFile(profile + "/custom_logo.png", "custom logo");
    WriteFile(profile + "/planted.html", "<script>document.title='planted'</script>");
    WriteFile(profile + "/planted_export.xml", "<export/>");
    auto snapshot = [&profile] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(profile))
            if (entry.is_regular_file() && entry.path().extension() != ".css")
                files[entry.path().string()] = ReadFile(entry.path().string());
        return files;
    };
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        const char* reason; // a piece of the message
    };
    const std::string header = "html_demo/header/index.html";
    const Case cases[] = {
        {"a demo folder of \".\"",
         {{"css_content.xml", style}, {"version.xml", ReplaceAll(version, "html_demo]]", ".]]")}},
         "demo_dir"},
        {"a planted page named as a demo page",
         {{"css_content.xml", style},
          {"profile_details.xml", ReplaceAll(details, header, "planted.html")},
          {"version.xml", version}},
         "demo_header"},
        {"a page planted and named by one document",
         {{"css_content.xml", style},
          {"profile_details.xml", ReplaceAll(details, header, "mine.html")},
          {"version.xml", version},
          {"mine.html", "<script>document.title='mine'</script>"}},
         "mine.html"},
        {"a planted export profile named by the version record",
         {{"css_content.xml", style},
          {"version.xml", ReplaceAll(version, "export_profile.xml]]", "planted_export.xml]]")}},
         "export_profile"},
    };
    std::vector<std::pair<std::string, ZipEntries>> zips;
    for (size_t i = 0; i < std::size(cases); ++i)
        zips.emplace_back(Document("records" + std::to_string(i) + ".qvt"), cases[i].entries);
    ASSERT_TRUE(MakeZips(zips));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const auto before = snapshot();
        const wxString page = frame->DemoPageUrl();
        const SavedState state = SavedState::Of(frame);
        prompter->asked.clear();
        prompter->messages.push_back(wxOK);
        frame->OpenFileAction(wxString::FromUTF8(zips[i].first.c_str()));
        ASSERT_EQ(Messages().size(), 1u) << c.what;
        EXPECT_TRUE(Messages()[0].StartsWith("Unable to open the file\n")) << Messages()[0];
        EXPECT_NE(Messages()[0].Find(c.reason), wxNOT_FOUND) << c.what << ": " << Messages()[0];
        SavedState::Of(frame).ExpectSame(state, c.what);
        EXPECT_EQ(frame->m_appHash["export_profile"], "export_profile.xml") << c.what;
        EXPECT_EQ(frame->DemoPageUrl(), page) << c.what;
        EXPECT_TRUE(snapshot() == before) << c.what << ": the profile folder changed";
    }

    // The document as saved opens; the custom logo goes over the page
    // logos, never over the demo folder's own.
    const std::string original = ReadFile(profile + "/html_demo/logo.png");
    prompter->asked.clear();
    frame->OpenFileAction(kept);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(frame->m_filePath, kept);
    EXPECT_EQ(ReadFile(profile + "/html_demo/header/logo.png"), "custom logo");
    EXPECT_EQ(ReadFile(profile + "/html_demo/logo.png"), original);
}

// A document made with a profile version that an update has since taken
// away: each name of its record that the profile folder no longer holds
// takes its default, the names still shipped are kept, and the document
// opens with everything it holds.
TEST_F(ThemeDocumentTest, ARecordOfAVersionNoLongerShippedOpensOnTheDefaults)
{
    MakeFrame();
    const Kept saved = SaveKept();
    const std::string css = Stylesheet();
    std::string record = ReplaceAll(saved.version, "html_demo]]", "html_demo_autumn]]");
    record = ReplaceAll(record, "direct_copy]]", "direct_copy_legacy]]");
    record = ReplaceAll(record, "export_profile.xml]]", "export_profile_autumn.xml]]");
    record = ReplaceAll(record, "css_content.xml]]", "css_content_autumn.xml]]");
    const std::string path = Document("autumn.qvt");
    ASSERT_TRUE(MakeZip(path, {{"css_content_autumn.xml", saved.style},
                               {"profile_details.xml", SavedEntry(saved.path, "profile_details.xml")},
                               {"version.xml", record}}));
    Align("left");
    frame->m_modified = false;
    prompter->asked.clear();
    frame->OpenFileAction(wxString::FromUTF8(path.c_str()));
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    EXPECT_EQ(frame->m_filePath, wxString::FromUTF8(path.c_str()));
    EXPECT_EQ(frame->m_appHash["html_demo"], "html_demo");
    EXPECT_EQ(frame->m_appHash["direct_copy"], "direct_copy_legacy");
    EXPECT_EQ(frame->m_appHash["export_profile"], "export_profile.xml");
    EXPECT_EQ(frame->m_appHash["css_content"], "css_content.xml");
    EXPECT_EQ(frame->m_appHash["header_align"], "center");
    EXPECT_EQ(Stylesheet(), css);
    EXPECT_FALSE(FileExists(local("/profiles/magento/css_content_autumn.xml")));

    // Saved again, it names what it was opened on.
    const wxString again = wxString::FromUTF8(Document("again.qvt").c_str());
    frame->SaveAction(again, "again.qvt");
    const std::string version = SavedEntry(again, "version.xml");
    EXPECT_NE(version.find("<demo_dir><![CDATA[html_demo]]>"), std::string::npos) << version;
    EXPECT_NE(version.find("<css_content><![CDATA[css_content.xml]]>"), std::string::npos)
        << version;
}

namespace
{
// A picture of colour as a gallery shows it: the box its pixels fill and
// how many there are. A JPEG thumbnail is off the colour by a few steps.
struct ShownPicture
{
    wxRect box;
    size_t pixels = 0;
};

ShownPicture PictureOnScreen(const wxImage& screen, const wxColour& colour)
{
    auto near = [](int a, int b) { return std::abs(a - b) <= 12; };
    ShownPicture shown;
    for (int y = 0; y < screen.GetHeight(); ++y)
        for (int x = 0; x < screen.GetWidth(); ++x)
            if (near(screen.GetRed(x, y), colour.Red()) &&
                near(screen.GetGreen(x, y), colour.Green()) &&
                near(screen.GetBlue(x, y), colour.Blue()))
            {
                shown.box = shown.pixels ? shown.box.Union(wxRect(x, y, 1, 1)) : wxRect(x, y, 1, 1);
                ++shown.pixels;
            }
    return shown;
}

// Pixels of colour in the ring of width around box: where the gallery
// draws the frame of its selected item.
size_t RingPixels(const wxImage& screen, const wxRect& box, int width, const wxColour& colour)
{
    const wxRect outer = wxRect(box).Inflate(width).Intersect(
        wxRect(0, 0, screen.GetWidth(), screen.GetHeight()));
    size_t count = 0;
    for (int y = outer.GetTop(); y <= outer.GetBottom(); ++y)
        for (int x = outer.GetLeft(); x <= outer.GetRight(); ++x)
            count += !box.Contains(x, y) && screen.GetRed(x, y) == colour.Red() &&
                     screen.GetGreen(x, y) == colour.Green() &&
                     screen.GetBlue(x, y) == colour.Blue();
    return count;
}
} // namespace

// A document whose Header and Footer use "photo_4-2.jpg", then one whose
// Header and Footer use "photo_4.jpg" of the same bytes: the second open
// writes its picture beside the first, and the Header gallery shows it at
// once, selected. An item appended to a gallery is placed only when the
// gallery is laid out again: an open that left it so listed a picture
// that was neither drawn nor reached by scrolling until the next start.
TEST_F(ThemeDocumentTest, ThePictureAnOpenWritesIsShownSelectedInItsGallery)
{
    // The two documents, made in the window, then the window started
    // again on a local directory without their pictures.
    MakeFrame();
    wxImage photo(120, 80);
    const wxColour colour(200, 30, 160);
    photo.SetRGB(wxRect(0, 0, 120, 80), colour.Red(), colour.Green(), colour.Blue());
    const std::string header = local("/common/backgrounds/header/");
    const std::string footer = local("/common/backgrounds/footer/");
    auto makeDocument = [&](const std::string& name, const std::string& file) {
        for (const std::string& folder : {header, footer})
            ASSERT_TRUE(photo.SaveFile(wxString::FromUTF8((folder + file).c_str()),
                                       wxBITMAP_TYPE_JPEG));
        UseImage("header_background_image", kHeader, "/common/backgrounds/header/" + file);
        UseImage("footer_background_image", "div.footer-container .footer",
                 "/common/backgrounds/footer/" + file);
        frame->SaveAction(wxString::FromUTF8(Document(name).c_str()),
                          wxString::FromUTF8(name.c_str()));
        ASSERT_FALSE(frame->m_modified) << name << " was not saved";
    };
    makeDocument("first.qvt", "photo_4-2.jpg");
    makeDocument("second.qvt", "photo_4.jpg");
    const std::string bytes = ReadFile(header + "photo_4.jpg");
    ASSERT_EQ(ReadFile(header + "photo_4-2.jpg"), bytes);
    CloseFrame();
    for (const std::string& folder : {header, footer})
        for (const char* file : {"photo_4-2.jpg", "photo_4.jpg"})
            fs::remove(folder + file);
    MakeFrame();

    auto gallery = [this] {
        return wxDynamicCast(frame->m_headerImagePanel->FindWindow(ID_GALLERY_HEADER),
                             wxRibbonGallery);
    };
    auto itemOf = [&](const std::string& file) -> wxRibbonGalleryItem* {
        const wxString path =
            wxString::FromUTF8(local("/temp/common_backgrounds_header_" + file).c_str());
        for (unsigned i = 1; i < gallery()->GetCount(); ++i)
            if (frame->GetImageUrl(gallery(), gallery()->GetItem(i)) == path)
                return gallery()->GetItem(i);
        return nullptr;
    };
    const wxColour frameColour =
        frame->m_ribbon->GetArtProvider()->GetColour(wxRIBBON_ART_GALLERY_ITEM_BORDER_COLOUR);
    // The picture shows whole in the Header gallery, framed as its
    // selected item.
    auto expectShownSelected = [&](const std::string& file) {
        ASSERT_NE(itemOf(file), nullptr) << file << " is not listed";
        EXPECT_TRUE(PumpUntil([&] { return gallery()->GetSelection() == itemOf(file); }, 10000))
            << file << " is not the selected item";
        const wxImage screen = GalleryOnScreen(frame, gallery());
        const ShownPicture shown = PictureOnScreen(screen, colour);
        EXPECT_EQ(shown.pixels, size_t(kGalleryImageSize.x * kGalleryImageSize.y))
            << file << ": its picture is not on screen";
        EXPECT_EQ(shown.box.GetSize(), kGalleryImageSize) << file;
        EXPECT_GE(RingPixels(screen, shown.box, 6, frameColour),
                  size_t(kGalleryImageSize.x + kGalleryImageSize.y))
            << file << ": no selection frame around it";
    };

    // The first open, from the page the window starts on; the user then
    // turns to the Header page.
    frame->OpenFileAction(wxString::FromUTF8(Document("first.qvt").c_str()));
    GoToPage(1); // the Header page
    EXPECT_EQ(ReadFile(header + "photo_4-2.jpg"), bytes);
    expectShownSelected("photo_4-2.jpg");

    // The second open, on the Header page: its picture is written under its
    // own name, beside the first of the same bytes, and shown selected.
    frame->OpenFileAction(wxString::FromUTF8(Document("second.qvt").c_str()));
    EXPECT_EQ(frame->m_appHash["header_background_image"],
              "/common/backgrounds/header/photo_4.jpg");
    EXPECT_EQ(ReadFile(header + "photo_4.jpg"), bytes);
    expectShownSelected("photo_4.jpg");

    // The next start lists both.
    CloseFrame();
    MakeFrame();
    EXPECT_NE(itemOf("photo_4-2.jpg"), nullptr);
    EXPECT_NE(itemOf("photo_4.jpg"), nullptr);
}
