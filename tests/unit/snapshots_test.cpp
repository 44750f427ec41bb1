// Undo and redo snapshots: names, ordering, the limit, the wipe after a load
// and the states that Undo and Redo bring back.
#include <filesystem>
#include <functional>
#include <initializer_list>

#include <wx/filename.h>

#include "tests/unit/docengine_support.h"

namespace
{
wxString Stamp(int second)
{
    return wxString::Format("200001010000%02d", second);
}

// The file name of the snapshot number sequence taken at that second.
wxString Name(const char* prefix, int second, int sequence = 0)
{
    return prefix + Stamp(second) + wxString::Format("-%06d.xml", sequence);
}

wxArrayString Listed(std::initializer_list<wxString> names)
{
    wxArrayString listed;
    for (const wxString& name : names)
        listed.Add(name);
    return listed;
}

std::function<wxDateTime()> At(int second)
{
    return [second] { return wxDateTime(1, wxDateTime::Jan, 2000, 0, 0, second); };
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
        core.SetClock(At(second));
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

    // The generation that follows a load of the document, at that second.
    bool Loaded(const std::string& xml, int second = 0)
    {
        UseDocument(xml);
        store.historyReset = true;
        DocumentCore core = Core();
        core.SetClock(At(second));
        return core.XmlToStyle("", "", "");
    }

    std::string Snapshot(const wxString& name) const
    {
        return ReadFile(local + "/history/" + std::string(name.utf8_str()));
    }

    // An undo snapshot of the given sequence number, as an earlier edit left it.
    void PutUndoSnapshot(int sequence, const std::string& xml)
    {
        WriteFile(local + "/history/" + std::string(Name(kUndoPrefix, sequence).utf8_str()), xml);
    }

    // The flags a load or a step raises, all lowered: a document at rest.
    void LowerLoadFlags()
    {
        store.historyReset = false;
        store.regeneratePending = false;
        store.reloadPending = false;
        store.fontControlsResync = false;
    }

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

TEST_F(SnapshotTest, FirstGenerationAfterALoadStartsTheHistoryFromTheLoadedState)
{
    WriteFile(local + "/history/~undo-20000101000001-000000.xml", "<css/>");
    WriteFile(local + "/history/~redo-20000101000002-000000.xml", "<css/>");
    WriteFile(local + "/history/notes.xml", "<x/>");
    WriteFile(local + "/history/keep.txt", "not xml");
    ASSERT_TRUE(store.historyReset);
    ASSERT_TRUE(Loaded(StateDocument("1000"), 7));
    EXPECT_FALSE(store.historyReset);
    // The old history is gone; the loaded state is the one snapshot, the
    // state Undo comes back to.
    EXPECT_EQ(Names(kUndoPrefix), wxArrayString(1, Name(kUndoPrefix, 7)));
    EXPECT_EQ(Snapshot(Name(kUndoPrefix, 7)), SavedText(store.styleDocument));
    EXPECT_TRUE(Names(kRedoPrefix).empty());
    EXPECT_FALSE(FileExists(local + "/history/notes.xml"));
    EXPECT_TRUE(FileExists(local + "/history/keep.txt"));
    EXPECT_EQ(Stylesheet(), "body {width:1000px;  }\n");
}

TEST_F(SnapshotTest, EachEditWritesOneNamedSnapshot)
{
    ASSERT_TRUE(Loaded(StateDocument("1000")));
    Edit("900", 5);
    EXPECT_EQ(Names(kUndoPrefix), Listed({Name(kUndoPrefix, 0), Name(kUndoPrefix, 5)}));
    // The snapshot holds the document indented by two.
    EXPECT_EQ(Snapshot(Name(kUndoPrefix, 5)), SavedText(store.styleDocument));
    EXPECT_NE(SavedText(store.styleDocument).find("\n  <tag>"), std::string::npos);

    // A second edit within the same second is a step of its own, named
    // after the first.
    Edit("800", 5);
    EXPECT_EQ(Names(kUndoPrefix), Listed({Name(kUndoPrefix, 0), Name(kUndoPrefix, 5),
                                                 Name(kUndoPrefix, 5, 1)}));
    EXPECT_NE(Snapshot(Name(kUndoPrefix, 5)).find("900px"), std::string::npos);
    EXPECT_NE(Snapshot(Name(kUndoPrefix, 5, 1)).find("800px"), std::string::npos);

    // An edit that changes nothing writes nothing.
    EXPECT_FALSE(Edit("800", 6));
    EXPECT_EQ(Names(kUndoPrefix).size(), 3u);
}

TEST_F(SnapshotTest, LimitKeepsAtMostFiftyOneUndoSnapshots)
{
    auto old = [this](int i) {
        WriteFile(local + "/history/~undo-1999010100" + (i < 10 ? "000" : "00") +
                      std::to_string(i) + "-000000.xml",
                  "<css/>");
    };
    for (int i = 0; i < 51; ++i)
        old(i);
    store.historyReset = false;
    UseDocument(StateDocument("1000"));
    Edit("900", 1);
    const wxArrayString names = Names(kUndoPrefix);
    ASSERT_EQ(names.size(), 51u);
    EXPECT_EQ(names.front(), "~undo-19990101000001-000000.xml") << "the oldest went first";
    EXPECT_EQ(names.back(), Name(kUndoPrefix, 1));

    // With exactly fifty before the write, nothing is deleted.
    SnapshotFolder(history).DeleteAll("~undo-1999");
    for (int i = 0; i < 49; ++i)
        old(i);
    ASSERT_EQ(Names(kUndoPrefix).size(), 50u);
    Edit("800", 2);
    EXPECT_EQ(Names(kUndoPrefix).size(), 51u);
}

TEST_F(SnapshotTest, UndoAndRedoWalkTheStatesInOrder)
{
    ASSERT_TRUE(Loaded(StateDocument("1000")));
    const std::string loadedCss = Stylesheet();
    const std::string loadedXml = SavedText(store.styleDocument);
    Edit("900", 1);
    Edit("800", 2);
    Edit("700", 2); // within the same second: a step of its own
    ASSERT_EQ(Width(), "700");

    ASSERT_TRUE(Step(true));
    EXPECT_EQ(Width(), "800") << "variables bring the setting back";
    EXPECT_EQ(Stylesheet(), "body {width:800px;  }\n");
    EXPECT_EQ(Names(kUndoPrefix).size(), 3u);
    EXPECT_EQ(Names(kRedoPrefix), wxArrayString(1, Name(kRedoPrefix, 2, 1)));
    EXPECT_FALSE(store.undoInProgress) << "the generation's snapshot step lowered it";
    EXPECT_FALSE(store.historyReset);

    ASSERT_TRUE(Step(true));
    EXPECT_EQ(Width(), "900");
    EXPECT_EQ(Names(kRedoPrefix).size(), 2u);

    // The last step back is the loaded state, byte for byte; there is
    // nothing before it.
    ASSERT_TRUE(Step(true));
    EXPECT_EQ(Width(), "1000");
    EXPECT_EQ(Stylesheet(), loadedCss);
    EXPECT_TRUE(SavedText(store.styleDocument) == loadedXml);
    EXPECT_EQ(Names(kUndoPrefix), wxArrayString(1, Name(kUndoPrefix, 0)));
    EXPECT_FALSE(Step(true));
    EXPECT_EQ(Width(), "1000");
    EXPECT_EQ(Names(kRedoPrefix).size(), 3u);

    // Redo brings back the oldest redo snapshot first, one at a time.
    ASSERT_TRUE(Step(false));
    EXPECT_EQ(Width(), "900");
    ASSERT_TRUE(Step(false));
    EXPECT_EQ(Width(), "800");
    EXPECT_EQ(Names(kUndoPrefix).size(), 3u);
    EXPECT_EQ(Names(kUndoPrefix).back(), Name(kUndoPrefix, 2));
    EXPECT_EQ(Names(kRedoPrefix), wxArrayString(1, Name(kRedoPrefix, 2, 1)));
    EXPECT_FALSE(store.redoInProgress);

    // A new edit after Undo makes Redo impossible, and is named after the
    // state it follows.
    Edit("650", 2);
    EXPECT_TRUE(Names(kRedoPrefix).empty());
    EXPECT_EQ(Names(kUndoPrefix).back(), Name(kUndoPrefix, 2, 1));
    EXPECT_FALSE(Step(false));
    EXPECT_EQ(Width(), "650");
    ASSERT_TRUE(Step(true));
    EXPECT_EQ(Width(), "800");
}

// A generation that leaves the document as the newest snapshot holds it (a
// tool that rewrites its rules applied with the value in force, an export)
// is no step: no snapshot, the redo list kept, and no step reported. The
// next Undo and Redo each still change the state.
TEST_F(SnapshotTest, AGenerationOfTheNewestStateAddsNoStep)
{
    ASSERT_TRUE(Loaded(StateDocument("1000")));
    Edit("900", 1);
    Edit("800", 2);
    ASSERT_TRUE(Step(true));
    ASSERT_EQ(Width(), "900");
    const wxArrayString undo = Names(kUndoPrefix), redo = Names(kRedoPrefix);
    ASSERT_EQ(redo.size(), 1u);
    const std::string css = Stylesheet();
    const std::string exported = local + "/temp/theme.css";

    struct Case
    {
        const char* what;
        bool exports;
    };
    for (const Case& c : {Case{"the value in force forced again", false},
                          Case{"an export", true}})
    {
        DocumentCore core = Core();
        core.SetClock(At(3));
        store.regeneratePending = true; // as the tools that always rewrite do
        core.ModifyXml("body", "width", "900px", false, "");
        bool stepped = true;
        ASSERT_TRUE(core.XmlToStyle(c.exports ? wxString::FromUTF8(exported.c_str()) : "", "",
                                    "", &stepped))
            << c.what;
        EXPECT_FALSE(stepped) << c.what;
        EXPECT_EQ(Names(kUndoPrefix), undo) << c.what;
        EXPECT_EQ(Names(kRedoPrefix), redo) << c.what;
        EXPECT_EQ(Stylesheet(), css) << c.what;
    }
    EXPECT_EQ(ReadFile(exported), css);

    ASSERT_TRUE(Step(false));
    EXPECT_EQ(Width(), "800");
    ASSERT_TRUE(Step(true));
    EXPECT_EQ(Width(), "900");
    EXPECT_EQ(Stylesheet(), css);

    // Another value forced is one step, and ends the redo list.
    DocumentCore core = Core();
    core.SetClock(At(4));
    store.config["page_width"] = "850";
    store.regeneratePending = true;
    core.ModifyXml("body", "width", "850px", false, "");
    bool stepped = false;
    ASSERT_TRUE(core.XmlToStyle("", "", "", &stepped));
    EXPECT_TRUE(stepped);
    EXPECT_EQ(Names(kUndoPrefix).size(), undo.size() + 1);
    EXPECT_TRUE(Names(kRedoPrefix).empty());
    ASSERT_TRUE(Step(true));
    EXPECT_EQ(Width(), "900");
}

TEST_F(SnapshotTest, UndoOfTheFirstEditGoesBackToTheLoadedState)
{
    ASSERT_TRUE(Loaded(StateDocument("1000")));
    const std::string loadedCss = Stylesheet();
    Edit("900", 1);
    ASSERT_TRUE(Step(true));
    EXPECT_EQ(Width(), "1000");
    EXPECT_EQ(Stylesheet(), loadedCss);
    EXPECT_EQ(Names(kUndoPrefix), wxArrayString(1, Name(kUndoPrefix, 0)));
    EXPECT_EQ(Names(kRedoPrefix), wxArrayString(1, Name(kRedoPrefix, 1)));
    // From the files alone, as after the memory let go.
    ASSERT_TRUE(Step(false));
    EXPECT_EQ(Width(), "900");
    store.styleMemory.Forget();
    ASSERT_TRUE(Step(true));
    EXPECT_EQ(Width(), "1000");
    EXPECT_EQ(Stylesheet(), loadedCss);
}

TEST_F(SnapshotTest, NothingToUndoRaisesNothing)
{
    // No snapshot, or only the current state's: nowhere to go back to.
    for (const bool current : {false, true})
    {
        if (current)
            PutUndoSnapshot(1, StateDocument("1000"));
        UseDocument(StateDocument("1000"));
        LowerLoadFlags();
        DocumentCore core = Core();
        EXPECT_FALSE(core.Undo()) << current;
        EXPECT_FALSE(core.Redo()) << current;
        EXPECT_FALSE(store.undoInProgress || store.redoInProgress || store.historyReset ||
                     store.regeneratePending || store.reloadPending || store.fontControlsResync)
            << current;
        EXPECT_EQ(Names(kUndoPrefix).size(), current ? 1u : 0u);
        EXPECT_TRUE(Names(kRedoPrefix).empty());
    }
}

TEST_F(SnapshotTest, UndoRaisesTheLoadFlags)
{
    PutUndoSnapshot(1, StateDocument("900"));
    PutUndoSnapshot(2, StateDocument("800"));
    UseDocument(StateDocument("800"));
    LowerLoadFlags();
    ASSERT_TRUE(Core().Undo());
    EXPECT_TRUE(store.undoInProgress && store.historyReset && store.regeneratePending &&
                store.reloadPending && store.fontControlsResync);
}

TEST_F(SnapshotTest, UnreadableSnapshotEndsUndoAfterItsRename)
{
    PutUndoSnapshot(1, "<css><tag>");
    PutUndoSnapshot(2, StateDocument("800"));
    UseDocument(StateDocument("800"));
    store.historyReset = false;
    EXPECT_FALSE(Core().Undo());
    EXPECT_FALSE(store.undoInProgress);
    EXPECT_NE(SavedText(store.styleDocument).find("800px"), std::string::npos);
    EXPECT_EQ(Names(kRedoPrefix), wxArrayString(1, Name(kRedoPrefix, 2)));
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
    const std::string from = dir.path() + "/~undo-20240102030405-000003.xml";
    WriteFile(from, "a");
    WriteFile(dir.path() + "/~redo-20240102030405-000003.xml", "replaced");
    const wxString to =
        SnapshotFolder::Swap(wxString::FromUTF8(from.c_str()), kUndoPrefix, kRedoPrefix);
    EXPECT_EQ(to, wxString::FromUTF8((dir.path() + "/~redo-20240102030405-000003.xml").c_str()));
    EXPECT_EQ(ReadFile(dir.path() + "/~redo-20240102030405-000003.xml"), "a");
    EXPECT_FALSE(FileExists(from));

    const SnapshotFolder folder(wxString::FromUTF8((dir.path() + "/").c_str()));
    EXPECT_TRUE(folder.Any(kRedoPrefix));
    EXPECT_FALSE(folder.AtLeast(kRedoPrefix, 2));
    EXPECT_FALSE(folder.Any(kUndoPrefix));
}

// However fast snapshots come, and wherever the clock stands, a new name
// sorts after the newest one, so the name order stays the time order.
TEST(SnapshotNames, NewNamesSortAfterTheNewest)
{
    const wxString folder = "/h/";
    const wxDateTime when(9, wxDateTime::Feb, 2031, 7, 8, 9);
    struct Case
    {
        const char* what;
        const char* newest; // file name in folder, "" for none
        const char* expected;
    };
    const Case cases[] = {
        {"the first", "", "~undo-20310209070809-000000.xml"},
        {"an earlier second", "~undo-20310209070808-000041.xml", "~undo-20310209070809-000000.xml"},
        {"the same second", "~undo-20310209070809-000000.xml", "~undo-20310209070809-000001.xml"},
        {"the same second, ninth", "~undo-20310209070809-000009.xml",
         "~undo-20310209070809-000010.xml"},
        {"a clock set back", "~undo-20310209070910-000002.xml", "~undo-20310209070910-000003.xml"},
    };
    const SnapshotFolder history(folder);
    for (const Case& c : cases)
    {
        const wxString newest = *c.newest ? folder + c.newest : wxString();
        const wxString name = history.SnapshotPath(kUndoPrefix, when, newest);
        EXPECT_EQ(name, folder + c.expected) << c.what;
        if (!newest.empty())
            EXPECT_GT(name, newest) << c.what;
    }

    // A burst of edits within one second: listed in the order taken.
    TempDir dir;
    const SnapshotFolder real(wxString::FromUTF8((dir.path() + "/").c_str()));
    std::vector<wxString> taken;
    for (int i = 0; i < 25; ++i)
    {
        taken.push_back(real.SnapshotPath(kUndoPrefix, when, taken.empty() ? wxString() : taken.back()));
        WriteFile(std::string(taken.back().utf8_str()), std::to_string(i));
    }
    const wxArrayString listed = real.List(kUndoPrefix);
    EXPECT_EQ(std::vector<wxString>(listed.begin(), listed.end()), taken);
    EXPECT_TRUE(real.AtLeast(kUndoPrefix, 25));
    EXPECT_FALSE(real.AtLeast(kUndoPrefix, 26));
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
    ASSERT_TRUE(Loaded(xml + "</class></css>"));
    Edit("900", 1);
    Edit("800", 2);
    store.styleMemory.Forget(); // the state comes from its file
    ASSERT_TRUE(Step(true));
    EXPECT_EQ(Width(), "900");
    EXPECT_NE(Stylesheet().find(".rule-2999 {color:#123; margin:0;  }"), std::string::npos);
}

// The Undo and Redo tools read the counts the engine keeps instead of the
// folder: after every change of the history they must be the folder's own,
// also where a step fails half-way.
TEST_F(SnapshotTest, KeptCountsAreTheFoldersAfterEveryChangeOfTheHistory)
{
    WriteFile(local + "/history/~undo-19990101000001-000000.xml", "<css/>");
    WriteFile(local + "/history/~redo-19990101000002-000000.xml", "<css/>");
    struct Change
    {
        const char* what;
        std::function<void()> act;
    };
    const Change changes[] = {
        {"the first generation after a load", [&] { ASSERT_TRUE(Loaded(StateDocument("1000"))); }},
        {"an edit", [&] { ASSERT_TRUE(Edit("900", 1)); }},
        {"the newest state generated again",
         [&] {
             store.regeneratePending = true;
             ASSERT_TRUE(Core().XmlToStyle("", "", ""));
         }},
        {"an edit within the same second", [&] { ASSERT_TRUE(Edit("800", 1)); }},
        {"undo", [&] { ASSERT_TRUE(Step(true)); }},
        {"undo to the loaded state", [&] { ASSERT_TRUE(Step(true)); }},
        {"undo with nothing before", [&] { ASSERT_FALSE(Step(true)); }},
        {"redo", [&] { ASSERT_TRUE(Step(false)); }},
        {"an edit drops the redo list", [&] { ASSERT_TRUE(Edit("700", 2)); }},
        {"edits past the limit",
         [&] {
             for (int i = 0; i < int(kUndoLimit) + 5; ++i)
                 ASSERT_TRUE(Edit(std::to_string(100 + i), 3 + i));
         }},
        {"an unreadable snapshot ends undo after its rename",
         [&] {
             const wxArrayString undo = SnapshotFolder(history).List(kUndoPrefix);
             WriteFile(std::string(undo[undo.size() - 2].utf8_str()), "<css><tag>");
             store.styleMemory.Forget(); // the step is read from the file
             ASSERT_FALSE(Core().Undo());
         }},
        {"a fresh load", [&] { ASSERT_TRUE(Loaded(StateDocument("600"), 59)); }},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        change.act();
        ASSERT_TRUE(store.snapshotCounts.known);
        EXPECT_EQ(store.snapshotCounts.undo, SnapshotFolder(history).List(kUndoPrefix).size());
        EXPECT_EQ(store.snapshotCounts.redo, SnapshotFolder(history).List(kRedoPrefix).size());
    }
}
