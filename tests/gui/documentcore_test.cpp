// The document engine through the main window: the edit road with the
// window's gauge and status bar, messages through the prompt layer, the
// Undo and Redo tools and the profile details reader.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>
#include <sys/resource.h>

#include <wx/filename.h>
#include <wx/sstream.h>

#include "tests/support/fixture.h"
#include "tests/support/zipinspect.h"

namespace fs = std::filesystem;

namespace
{
const char* const kHeader = "div.header-container .header";

bool ToolEnabled(MyFrame* frame, int id)
{
    wxUpdateUIEvent event(id);
    if (id == ID_TOOL_UNDO)
        frame->OnUndoUpdateUI(event);
    else
        frame->OnRedoUpdateUI(event);
    return event.GetSetEnabled() && event.GetEnabled();
}

void Align(MyFrame* frame, const wxString& value)
{
    frame->SetConfigValue("header_align", value, false);
    frame->modifyXML(kHeader, "text-align", value, false, "");
    frame->xmlToStyle("", "", "");
}
}

using DocumentCoreFrameTest = FrameTest;

TEST_F(DocumentCoreFrameTest, EditRoadWritesStylesheetAndSnapshots)
{
    MakeFrame();
    const std::string css = local("/profiles/magento/css_content.css");
    ASSERT_TRUE(FileExists(css)) << "the constructor generates the stylesheet";
    EXPECT_FALSE(ToolEnabled(frame, ID_TOOL_UNDO)) << "a fresh load has nothing to go back to";

    Align(frame, "right");
    EXPECT_NE(ReadFile(css).find(std::string(kHeader) + " {"), std::string::npos);
    EXPECT_NE(ReadFile(css).find("text-align:right; "), std::string::npos);
    EXPECT_EQ(frame->m_pendingChanges, 0);
    EXPECT_EQ(frame->m_gauge->GetValue(), 100);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "");
    EXPECT_TRUE(ToolEnabled(frame, ID_TOOL_UNDO));
    EXPECT_FALSE(ToolEnabled(frame, ID_TOOL_REDO));

    // The same value again with nothing pending changes nothing at all.
    const std::string before = ReadFile(css);
    std::remove(css.c_str());
    frame->SetConfigValue("header_align", "right", false);
    EXPECT_FALSE(frame->m_regeneratePending);
    frame->xmlToStyle("", "", "");
    EXPECT_FALSE(FileExists(css));
    WriteFile(css, before);
}

TEST_F(DocumentCoreFrameTest, UndoAndRedoToolsRestoreTheState)
{
    MakeFrame();
    Align(frame, "right");
    Align(frame, "center");
    ASSERT_EQ(frame->m_appHash["header_align"], "center");

    frame->m_modified = false;
    wxCommandEvent undo(wxEVT_MENU, ID_TOOL_UNDO);
    frame->ProcessWindowEvent(undo);
    EXPECT_EQ(frame->m_appHash["header_align"], "right");
    EXPECT_TRUE(frame->m_modified) << "Undo changes what Save writes";
    EXPECT_TRUE(frame->GetTitle().EndsWith("*"));
    EXPECT_TRUE(ToolEnabled(frame, ID_TOOL_REDO));

    wxCommandEvent redo(wxEVT_MENU, ID_TOOL_REDO);
    frame->ProcessWindowEvent(redo);
    EXPECT_EQ(frame->m_appHash["header_align"], "center");
    EXPECT_FALSE(ToolEnabled(frame, ID_TOOL_REDO));
    EXPECT_NE(ReadFile(local("/profiles/magento/css_content.css")).find("text-align:center; "),
              std::string::npos);
}

// Every effective edit since the load is one step back, however fast the
// edits came, and the last step back is the loaded state itself: the same
// stylesheet, working style document and configuration values, byte for
// byte. The Undo tool is enabled only while there is a state to go back to.
TEST_F(DocumentCoreFrameTest, UndoWalksBackToTheLoadedStateOneEditAtATime)
{
    MakeFrame();
    // The loaded state: its page drawn, nothing in flight.
    ASSERT_TRUE(PumpUntil([this] {
        return PageDrawn() && !frame->m_webView->IsBusy() && frame->PreviewScriptsPending() == 0;
    }));
    const std::string cssPath = local("/profiles/magento/css_content.css");
    // The values as they are, a missing key counting as empty.
    auto values = [this] {
        std::map<wxString, wxString> kept;
        for (const auto& entry : frame->m_appHash)
            if (!entry.second.empty())
                kept[entry.first] = entry.second;
        return kept;
    };
    auto document = [this] {
        wxStringOutputStream out;
        frame->m_styleDocument.Save(out, 2);
        return std::string(out.GetString().utf8_str());
    };
    const std::string loadedCss = ReadFile(cssPath);
    const std::string loadedDocument = document();
    const auto loadedValues = values();
    EXPECT_FALSE(ToolEnabled(frame, ID_TOOL_UNDO));

    // Three edits in a row, within a second as a quick user makes them.
    const char* const aligns[] = {"right", "center", "justify"};
    std::vector<std::string> css;
    for (const char* align : aligns)
    {
        Align(frame, align);
        css.push_back(ReadFile(cssPath));
        EXPECT_TRUE(ToolEnabled(frame, ID_TOOL_UNDO)) << align;
    }

    wxCommandEvent undo(wxEVT_MENU, ID_TOOL_UNDO), redo(wxEVT_MENU, ID_TOOL_REDO);
    for (int step = 1; step >= 0; --step)
    {
        frame->ProcessWindowEvent(undo);
        EXPECT_EQ(frame->m_appHash["header_align"], aligns[step]);
        EXPECT_EQ(ReadFile(cssPath), css[step]) << "undone to " << aligns[step];
    }
    frame->ProcessWindowEvent(undo);
    EXPECT_TRUE(ReadFile(cssPath) == loadedCss) << "the first edit was not undone";
    EXPECT_TRUE(document() == loadedDocument);
    EXPECT_TRUE(values() == loadedValues);
    EXPECT_FALSE(ToolEnabled(frame, ID_TOOL_UNDO));
    EXPECT_TRUE(frame->m_modified);

    // Nothing before the loaded state.
    frame->ProcessWindowEvent(undo);
    EXPECT_TRUE(ReadFile(cssPath) == loadedCss);
    EXPECT_TRUE(document() == loadedDocument);

    for (size_t step = 0; step < css.size(); ++step)
    {
        EXPECT_TRUE(ToolEnabled(frame, ID_TOOL_REDO)) << step;
        frame->ProcessWindowEvent(redo);
        EXPECT_EQ(frame->m_appHash["header_align"], aligns[step]);
        EXPECT_EQ(ReadFile(cssPath), css[step]) << "redone to " << aligns[step];
    }
    EXPECT_FALSE(ToolEnabled(frame, ID_TOOL_REDO));
}

// The Undo and Redo tools read counts kept in memory; an update, which may
// write anywhere in the local directory, must not leave them behind the
// history folder.
TEST_F(DocumentCoreFrameTest, UndoAndRedoFollowSnapshotsAnUpdatePutIntoTheHistory)
{
    MakeFrame();
    ASSERT_FALSE(ToolEnabled(frame, ID_TOOL_UNDO));
    ASSERT_FALSE(ToolEnabled(frame, ID_TOOL_REDO));
    const std::string archive = env->home() + "/update.zip";
    ASSERT_TRUE(MakeZip(archive, {{"history/~undo-29990101000000-000000.xml", "<css/>"},
                                  {"history/~redo-29990101000001-000000.xml", "<css/>"}}));
    ASSERT_TRUE(frame->ExtractToApplication(wxString::FromUTF8(archive.c_str())));
    EXPECT_TRUE(ToolEnabled(frame, ID_TOOL_UNDO));
    EXPECT_TRUE(ToolEnabled(frame, ID_TOOL_REDO));
}

TEST_F(DocumentCoreFrameTest, CorruptedDocumentMessagesGoThroughThePromptLayer)
{
    MakeFrame();
    frame->m_styleDocument.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "broken"));
    prompter->asked.clear();
    prompter->messages = {wxOK, wxOK};
    frame->modifyXML("body|a", "color", "red", false, "");
    ASSERT_EQ(prompter->asked.size(), 2u);
    for (const auto& asked : prompter->asked)
    {
        EXPECT_EQ(asked.kind, "message");
        EXPECT_EQ(asked.text, "Your main xml file has been corrupted!");
        EXPECT_EQ(asked.caption, "Message");
    }
}

TEST_F(DocumentCoreFrameTest, ProfileDetailsBecomeConfigurationValues)
{
    MakeFrame();
    const std::string details = local("/profiles/test_details.xml");
    WriteFile(details, "<corvale><configuration><title>Shop</title>"
                       "<profile_directory>../..</profile_directory>"
                       "<demo_header>../../../etc/passwd</demo_header>"
                       "<demo_footer>html_demo/footer.html</demo_footer>"
                       "</configuration></corvale>");
    frame->m_appHash["demo_header"] = "html_demo/header/index.html";
    prompter->asked.clear();
    frame->GetXmlProfileDetails(wxString::FromUTF8(details.c_str()));
    EXPECT_TRUE(prompter->asked.empty());
    EXPECT_EQ(frame->m_appHash["profile_title"], "Shop");
    EXPECT_EQ(frame->m_appHash["profile_folder"], "magento");
    EXPECT_EQ(frame->m_appHash["demo_header"], "html_demo/header/index.html");
    EXPECT_EQ(frame->m_appHash["demo_footer"], "html_demo/footer.html");

    WriteFile(details, "<profile><configuration><title>Other</title></configuration></profile>");
    prompter->messages.push_back(wxOK);
    frame->GetXmlProfileDetails(wxString::FromUTF8(details.c_str()));
    ASSERT_EQ(prompter->asked.size(), 1u);
    EXPECT_EQ(prompter->asked[0].text, "Your main xml file has been corrupted!");
    EXPECT_EQ(frame->m_appHash["profile_title"], "Shop");
}

// A file size limit during an edit: the writes past it fail like writes to
// a full disk (the program is not killed), each is reported, the earlier
// stylesheet stays whole, the edit itself stands, and the next edit without
// the limit writes everything again.
TEST_F(DocumentCoreFrameTest, AFileSizeLimitDuringAnEditIsReportedNotFatal)
{
    MakeFrame();
    const std::string css = local("/profiles/magento/css_content.css");
    const std::string earlier = ReadFile(css);
    ASSERT_GT(earlier.size(), 1024u);

    prompter->asked.clear();
    prompter->messages.push_back(wxOK); // the undo snapshot
    prompter->messages.push_back(wxOK); // the stylesheet
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit limited = old;
    limited.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    Align(frame, "center");
    setrlimit(RLIMIT_FSIZE, &old);

    std::vector<wxString> texts;
    for (const auto& asked : prompter->asked)
        if (asked.kind == "message")
            texts.push_back(asked.text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Unable to save backup files.");
    EXPECT_TRUE(texts[1].StartsWith("Unable to write the style sheet " +
                                    wxString::FromUTF8(css.c_str()) + "\n"))
        << texts[1];
    EXPECT_NE(texts[1].Find(wxString(strerror(EFBIG))), wxNOT_FOUND) << texts[1];
    EXPECT_EQ(ReadFile(css), earlier);
    EXPECT_EQ(frame->m_appHash["header_align"], "center");
    for (const auto& entry : fs::directory_iterator(local("/profiles/magento")))
        EXPECT_FALSE(entry.path().filename().string().rfind(".corvale-", 0) == 0)
            << entry.path() << " was left behind";

    prompter->asked.clear();
    Align(frame, "right");
    EXPECT_TRUE(prompter->asked.empty());
    EXPECT_NE(ReadFile(css).find("text-align:right; "), std::string::npos);
}

// The stylesheet cannot be written (a folder stands where it goes): the user
// is told which file and why, the window stays usable, and once the
// obstacle is gone the next edit writes it.
TEST_F(DocumentCoreFrameTest, AStylesheetThatCannotBeWrittenIsReported)
{
    MakeFrame();
    const std::string css = local("/profiles/magento/css_content.css");
    std::remove(css.c_str());
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(css.c_str())));
    WriteFile(css + "/in-the-way.txt", "a folder in the way");

    prompter->asked.clear();
    prompter->messages.push_back(wxOK);
    Align(frame, "center");
    ASSERT_EQ(prompter->asked.size(), 1u);
    const wxString text = prompter->asked[0].text;
    EXPECT_EQ(prompter->asked[0].kind, "message");
    EXPECT_EQ(prompter->asked[0].caption, "Message");
    EXPECT_TRUE(text.StartsWith("Unable to write the style sheet " + wxString::FromUTF8(css.c_str()) +
                                "\n"))
        << text;
    EXPECT_GT(text.AfterFirst('\n').length(), 0u) << "no reason given";
    EXPECT_EQ(ReadFile(css + "/in-the-way.txt"), "a folder in the way");
    EXPECT_EQ(frame->m_gauge->GetValue(), 100);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "");
    EXPECT_EQ(frame->m_appHash["header_align"], "center");

    // The folder gone, the next edit writes the stylesheet.
    wxFileName::Rmdir(wxString::FromUTF8(css.c_str()), wxPATH_RMDIR_RECURSIVE);
    prompter->asked.clear();
    Align(frame, "right");
    EXPECT_TRUE(prompter->asked.empty());
    EXPECT_NE(ReadFile(css).find("text-align:right; "), std::string::npos);
}
