// Undo and redo snapshots: names, ordering, the limit, the wipe after a load
// and the states that Undo and Redo bring back.
#include <filesystem>

#include <wx/filename.h>

#include "tests/unit/docengine_support.h"

namespace
{
wxString Stamp(int second)
{
    return wxString::Format("200001010000%02d", second);
}

std::string StateDocument(const std::string& width)
{
    return R"(<css><tag><body><css_entry><width variable_name="page_width" variable_value=")" +
           width + "\">" + width + "px</width></css_entry></body></tag></css>";
}
}

class SnapshotTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        history = wxString::FromUTF8((local + "/history/").c_str());
    }

    // One effective edit of the page width at the given second: the edit
    // road's store, document change and generation.
    bool Edit(const std::string& width, int second)
    {
        DocumentCore core = Core();
        core.SetClock([second] {
            wxDateTime when(1, wxDateTime::Jan, 2000, 0, 0, second);
            return when;
        });
        core.SetConfigValue("page_width", wxString::FromUTF8(width.c_str()), false);
        core.ModifyXml("body", "width", wxString::FromUTF8((width + "px").c_str()), false, "");
        return core.XmlToStyle("", "", "");
    }

    wxArrayString Names(const char* prefix) const
    {
        wxArrayString names;
        for (const wxString& path : SnapshotFolder(history).List(prefix))
            names.Add(wxFileName(path).GetFullName());
        return names;
    }

    std::string Width() { return std::string(store.config["page_width"].utf8_str()); }

    // Undo or Redo and the generation that follows them.
    bool Step(bool undo)
    {
        DocumentCore core = Core();
        if (!(undo ? core.Undo() : core.Redo()))
            return false;
        EXPECT_TRUE(core.XmlToStyle("", "", ""));
        return true;
    }

    wxString history;
};

TEST_F(SnapshotTest, FirstGenerationAfterALoadWipesTheHistory)
{
    WriteFile(local + "/history/~undo-20000101000001.xml", "<css/>");
    WriteFile(local + "/history/~redo-20000101000002.xml", "<css/>");
    WriteFile(local + "/history/notes.xml", "<x/>");
    WriteFile(local + "/history/keep.txt", "not xml");
    UseDocument(StateDocument("1000"));
    ASSERT_TRUE(store.historyReset);
    ASSERT_TRUE(Core().XmlToStyle("", "", ""));
    EXPECT_FALSE(store.historyReset);
    EXPECT_TRUE(Names(kUndoPrefix).empty());
    EXPECT_TRUE(Names(kRedoPrefix).empty());
    EXPECT_FALSE(FileExists(local + "/history/notes.xml"));
    EXPECT_TRUE(FileExists(local + "/history/keep.txt"));
    EXPECT_EQ(Stylesheet(), "body {width:1000px;  }\n");
}

TEST_F(SnapshotTest, EachEditWritesOneNamedSnapshot)
{
    UseDocument(StateDocument("1000"));
    ASSERT_TRUE(Core().XmlToStyle("", "", ""));
    Edit("900", 5);
    EXPECT_EQ(Names(kUndoPrefix), wxArrayString(1, "~undo-" + Stamp(5) + ".xml"));
    // The snapshot holds the document indented by two.
    EXPECT_EQ(ReadFile(local + "/history/~undo-" + std::string(Stamp(5).utf8_str()) + ".xml"),
              SavedText(store.styleDocument));
    EXPECT_NE(SavedText(store.styleDocument).find("\n  <tag>"), std::string::npos);

    // A second edit within the same second replaces it.
    Edit("800", 5);
    EXPECT_EQ(Names(kUndoPrefix).size(), 1u);
    EXPECT_NE(ReadFile(local + "/history/~undo-" + std::string(Stamp(5).utf8_str()) + ".xml")
                  .find("800px"),
              std::string::npos);

    // An edit that changes nothing writes nothing.
    EXPECT_FALSE(Edit("800", 6));
    EXPECT_EQ(Names(kUndoPrefix).size(), 1u);
}

TEST_F(SnapshotTest, LimitKeepsAtMostFiftyOneUndoSnapshots)
{
    for (int i = 0; i < 51; ++i)
        WriteFile(local + "/history/~undo-1999010100" + (i < 10 ? "000" : "00") +
                      std::to_string(i) + ".xml",
                  "<css/>");
    store.historyReset = false;
    UseDocument(StateDocument("1000"));
    Edit("900", 1);
    const wxArrayString names = Names(kUndoPrefix);
    ASSERT_EQ(names.size(), 51u);
    EXPECT_EQ(names.front(), "~undo-19990101000001.xml") << "the oldest went first";
    EXPECT_EQ(names.back(), "~undo-" + Stamp(1) + ".xml");

    // With exactly fifty before the write, nothing is deleted.
    SnapshotFolder(history).DeleteAll("~undo-1999");
    for (int i = 0; i < 49; ++i)
        WriteFile(local + "/history/~undo-1999010100" + (i < 10 ? "000" : "00") +
                      std::to_string(i) + ".xml",
                  "<css/>");
    ASSERT_EQ(Names(kUndoPrefix).size(), 50u);
    Edit("800", 2);
    EXPECT_EQ(Names(kUndoPrefix).size(), 51u);
}

TEST_F(SnapshotTest, UndoAndRedoWalkTheStatesInOrder)
{
    UseDocument(StateDocument("1000"));
    ASSERT_TRUE(Core().XmlToStyle("", "", ""));
    Edit("900", 1);
    Edit("800", 2);
    Edit("700", 3);
    ASSERT_EQ(Width(), "700");

    ASSERT_TRUE(Step(true));
    EXPECT_EQ(Width(), "800") << "variables bring the setting back";
    EXPECT_EQ(Stylesheet(), "body {width:800px;  }\n");
    EXPECT_EQ(Names(kUndoPrefix).size(), 2u);
    EXPECT_EQ(Names(kRedoPrefix), wxArrayString(1, "~redo-" + Stamp(3) + ".xml"));
    EXPECT_FALSE(store.undoInProgress) << "the generation's snapshot step lowered it";
    EXPECT_FALSE(store.historyReset);

    ASSERT_TRUE(Step(true));
    EXPECT_EQ(Width(), "900");
    EXPECT_EQ(Names(kRedoPrefix).size(), 2u);

    // Redo brings back the oldest redo snapshot first.
    ASSERT_TRUE(Step(false));
    EXPECT_EQ(Width(), "800");
    EXPECT_EQ(Names(kUndoPrefix).size(), 2u);
    EXPECT_EQ(Names(kUndoPrefix).back(), "~undo-" + Stamp(2) + ".xml");
    EXPECT_EQ(Names(kRedoPrefix), wxArrayString(1, "~redo-" + Stamp(3) + ".xml"));
    EXPECT_FALSE(store.redoInProgress);

    // A new edit after Undo makes Redo impossible.
    Edit("650", 4);
    EXPECT_TRUE(Names(kRedoPrefix).empty());
    EXPECT_FALSE(Step(false));
    EXPECT_EQ(Width(), "650");
}

TEST_F(SnapshotTest, UndoWithOneSnapshotKeepsTheDocument)
{
    UseDocument(StateDocument("1000"));
    ASSERT_TRUE(Core().XmlToStyle("", "", ""));
    Edit("900", 1);
    ASSERT_TRUE(Step(true));
    EXPECT_EQ(Width(), "900");
    EXPECT_TRUE(Names(kUndoPrefix).empty());
    EXPECT_EQ(Names(kRedoPrefix), wxArrayString(1, "~redo-" + Stamp(1) + ".xml"));
}

TEST_F(SnapshotTest, NothingToUndoRaisesNothing)
{
    UseDocument(StateDocument("1000"));
    store.historyReset = false;
    store.regeneratePending = false;
    store.reloadPending = false;
    store.fontControlsResync = false;
    DocumentCore core = Core();
    EXPECT_FALSE(core.Undo());
    EXPECT_FALSE(core.Redo());
    EXPECT_FALSE(store.undoInProgress || store.redoInProgress || store.historyReset ||
                 store.regeneratePending || store.reloadPending || store.fontControlsResync);
}

TEST_F(SnapshotTest, UndoRaisesTheLoadFlags)
{
    WriteFile(local + "/history/~undo-" + std::string(Stamp(1).utf8_str()) + ".xml",
              StateDocument("900"));
    WriteFile(local + "/history/~undo-" + std::string(Stamp(2).utf8_str()) + ".xml",
              StateDocument("800"));
    UseDocument(StateDocument("800"));
    store.historyReset = false;
    store.regeneratePending = false;
    store.reloadPending = false;
    store.fontControlsResync = false;
    ASSERT_TRUE(Core().Undo());
    EXPECT_TRUE(store.undoInProgress && store.historyReset && store.regeneratePending &&
                store.reloadPending && store.fontControlsResync);
}

TEST_F(SnapshotTest, UnreadableSnapshotEndsUndoAfterItsRename)
{
    WriteFile(local + "/history/~undo-" + std::string(Stamp(1).utf8_str()) + ".xml", "<css><tag>");
    WriteFile(local + "/history/~undo-" + std::string(Stamp(2).utf8_str()) + ".xml",
              StateDocument("800"));
    UseDocument(StateDocument("800"));
    store.historyReset = false;
    EXPECT_FALSE(Core().Undo());
    EXPECT_FALSE(store.undoInProgress);
    EXPECT_NE(SavedText(store.styleDocument).find("800px"), std::string::npos);
    EXPECT_EQ(Names(kRedoPrefix), wxArrayString(1, "~redo-" + Stamp(2) + ".xml"));
}

TEST_F(SnapshotTest, UnwritableHistoryIsReportedAndTheStylesheetStillWritten)
{
    std::filesystem::remove_all(local + "/history");
    UseDocument(StateDocument("1000"));
    store.historyReset = false;
    store.pendingChanges = 1;
    ASSERT_TRUE(Core().XmlToStyle("", "", ""));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Unable to save backup files.");
    EXPECT_EQ(Stylesheet(), "body {width:1000px;  }\n");
}

TEST(SnapshotNames, SwapKeepsFolderAndStamp)
{
    TempDir dir;
    const std::string from = dir.path() + "/~undo-20240102030405.xml";
    WriteFile(from, "a");
    WriteFile(dir.path() + "/~redo-20240102030405.xml", "replaced");
    const wxString to =
        SnapshotFolder::Swap(wxString::FromUTF8(from.c_str()), kUndoPrefix, kRedoPrefix);
    EXPECT_EQ(to, wxString::FromUTF8((dir.path() + "/~redo-20240102030405.xml").c_str()));
    EXPECT_EQ(ReadFile(dir.path() + "/~redo-20240102030405.xml"), "a");
    EXPECT_FALSE(FileExists(from));

    const SnapshotFolder folder(wxString::FromUTF8((dir.path() + "/").c_str()));
    EXPECT_TRUE(folder.Any(kRedoPrefix));
    EXPECT_FALSE(folder.Any(kUndoPrefix));
    EXPECT_EQ(folder.SnapshotPath(kUndoPrefix, wxDateTime(9, wxDateTime::Feb, 2031, 7, 8, 9)),
              wxString::FromUTF8((dir.path() + "/~undo-20310209070809.xml").c_str()));
}

TEST_F(SnapshotTest, SnapshotsOfABigThemeAreReadBack)
{
    // Far more nodes than the small outside files may hold; a theme of a
    // thousand selectors and more must still undo from its files.
    std::string xml = "<css><tag><body><css_entry><width variable_name=\"page_width\" "
                      "variable_value=\"1000\">1000px</width></css_entry></body></tag><class>";
    for (int i = 0; i < 3000; ++i)
        xml += "<rule-" + std::to_string(i) +
               "><css_entry><color>#123</color><margin>0</margin></css_entry></rule-" +
               std::to_string(i) + ">";
    UseDocument(xml + "</class></css>");
    ASSERT_TRUE(Core().XmlToStyle("", "", ""));
    Edit("900", 1);
    Edit("800", 2);
    store.styleMemory.Forget(); // the state comes from its file
    ASSERT_TRUE(Step(true));
    EXPECT_EQ(Width(), "900");
    EXPECT_NE(Stylesheet().find(".rule-2999 {color:#123; margin:0;  }"), std::string::npos);
}
