// What the engine keeps between edits (each selector's rule and written
// form, the steps between snapshots) must give exactly what the engine gives
// from the document and the snapshot files alone: the same stylesheet, the
// same snapshot bytes, the same states and settings after undo and redo.
#include <filesystem>
#include <random>

#include <wx/filename.h>

#include "tests/unit/docengine_support.h"

namespace
{
// Three groups, comments, a selector path named twice, a bound variable per
// rule, a select whose rounded corners add the closing block, pseudo-classes,
// predecessors and an alternative selector.
const char* const kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<css>
  <!-- shop page -->
  <tag>
    <body><css_entry><width variable_name="page_width" variable_value="1000">1000px</width><color>#222</color></css_entry></body>
    <a pseudo="hover"><css_entry><color variable_name="link_colour" variable_value="#00F">#00F</color></css_entry></a>
    <select><css_entry><border-radius variable_name="select_round" variable_value="0px">0px</border-radius></css_entry></select>
  </tag>
  <class>
    <header predecessors="div.page" alternative="div.top"><css_entry><background-color variable_name="header_bg" variable_value="#FFF">#FFF</background-color></css_entry><css_entry><text-align>left</text-align></css_entry></header>
    <box><css_entry><color>#333</color></css_entry></box>
    <!-- the same path again, as profiles sometimes have it -->
    <box><css_entry><color>#444</color><margin>0</margin></css_entry></box>
  </class>
  <ids>
    <footer><css_entry><background-color variable_name="footer_bg" variable_value="#EEE">#EEE</background-color></css_entry></footer>
  </ids>
</css>
)";

struct Step
{
    enum Kind
    {
        Edit,
        Undo,
        Redo,
        Load, // the document is replaced, as opening a theme document does
        Remove, // a snapshot file is removed behind the engine's back
    } kind;
    const char* selectors = "";
    const char* property = "";
    const char* value = "";
    const char* key = ""; // the setting the edit changes first, if any
    int second = 0;       // when the edit's snapshot is taken
    bool toggle = false;
};

// One engine on a local directory of its own.
struct Engine
{
    explicit Engine(const std::string& root) : local(root + "/Resources")
    {
        for (const char* sub : {"/history", "/profiles/magento"})
            WriteFile(local + sub + "/.keep", "");
        store.config["profile_folder"] = "magento";
        Load(kDocument);
    }

    DocumentCore Core(int second = 0)
    {
        DocumentCore core(store.State(), local, ui);
        // Walks run past a minute: the seconds count on from midnight.
        core.SetClock([second] {
            return wxDateTime(1, wxDateTime::Jan, 2000) + wxTimeSpan::Seconds(second);
        });
        return core;
    }

    void Load(const std::string& xml)
    {
        wxStringInputStream in(wxString::FromUTF8(xml.c_str()));
        ASSERT_TRUE(store.styleDocument.Load(in, "UTF-8"));
        store.historyReset = true;
        store.regeneratePending = true;
        Core().XmlToStyle("", "", "");
    }

    // What the step returned: whether undo or redo did something.
    bool Run(const Step& step, bool forgetFirst)
    {
        if (forgetFirst)
            store.styleMemory.Forget(); // every state then comes from its file
        switch (step.kind)
        {
        case Step::Edit:
        {
            DocumentCore core = Core(step.second);
            if (*step.key)
                core.SetConfigValue(step.key, wxString::FromUTF8(step.value), false);
            else
                store.pendingChanges = 1, store.regeneratePending = true;
            core.ModifyXml(step.selectors, step.property, wxString::FromUTF8(step.value),
                           step.toggle, "none");
            return core.XmlToStyle("", "", "");
        }
        case Step::Undo:
        case Step::Redo:
        {
            DocumentCore core = Core();
            if (!(step.kind == Step::Undo ? core.Undo() : core.Redo()))
                return false;
            return core.XmlToStyle("", "", "");
        }
        case Step::Load:
        {
            std::string other = kDocument;
            other.replace(other.find("#333"), 4, "#999");
            Load(other);
            return true;
        }
        case Step::Remove:
        {
            // step.second picks the file, counted in name order.
            const std::vector<std::string> names = History();
            if (names.empty())
                return false;
            std::filesystem::remove(local + "/history/" + names[step.second % names.size()]);
            return true;
        }
        }
        return false;
    }

    std::vector<std::string> History() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(local + "/history"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string Setting(const char* key) { return std::string(store.config[key].utf8_str()); }

    std::string local;
    DocumentStore store;
    RecordingUi ui;
};

using S = Step;

// Snapshots of the widths 900, 800 and 700 at the seconds 1, 2 and 3.
void ThreeWidths(Engine& engine)
{
    int second = 0;
    for (const char* width : {"900px", "800px", "700px"})
        engine.Run({S::Edit, "body", "width", width, "", ++second}, false);
}
} // namespace

TEST(StyleMemory, EveryStepMatchesTheEngineThatReadsItsFiles)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const Step widen{S::Edit, "body", "width", "900px", "", 1};
    const Step hover{S::Edit, "a:hover", "color", "#F00", "link_colour", 2};
    const Step header{S::Edit, "div.page .header", "background-color", "#123", "header_bg", 3};
    const Step boxes{S::Edit, ".box", "color", "#555", "", 4}; // both elements of the path
    const Step round{S::Edit, "select", "border-radius", "4px", "select_round", 5};
    const Step several{S::Edit, "#footer|body|.box", "background-color", "#ABC", "footer_bg", 6};
    const Step toggled{S::Edit, ".box|.box", "margin", "0", "", 7, true};
    const Step sameSecond{S::Edit, "#footer", "background-color", "#0F0", "footer_bg", 7};
    // A setting left as it was skips the generation, yet the document
    // changed: undo drops that change, as reading the snapshot does.
    const Step quiet{S::Edit, ".box", "color", "#00F", "link_colour", 8};
    const Step undo{S::Undo}, redo{S::Redo}, load{S::Load};
    const Case cases[] = {
        {"undo and redo through every state",
         {widen, hover, header, boxes, round, undo, undo, undo, redo, redo, undo, redo, redo}},
        {"undo down to the only snapshot and back",
         {widen, hover, undo, undo, undo, redo, redo, redo}},
        {"an edit after undo ends the redo list", {widen, hover, header, undo, undo, boxes, undo,
                                                   redo, redo}},
        {"several selectors, a toggle and two snapshots of one second",
         {several, toggled, sameSecond, undo, undo, redo, toggled, undo, redo}},
        {"a replaced document", {widen, hover, load, boxes, undo, undo, redo, header, undo}},
        {"the closing block comes and goes", {round, undo, redo, undo}},
        {"a change without a snapshot", {widen, header, quiet, undo, redo, quiet, undo, undo}},
    };
    Case limit{"past the undo limit", {}};
    for (int second = 1; second <= int(kUndoLimit) + 3; ++second)
        limit.steps.push_back(second % 2 ? Step{S::Edit, "body", "width", "900px", "", second}
                                         : Step{S::Edit, ".box", "color", "#555", "", second});
    for (int i = 0; i < 4; ++i)
        limit.steps.push_back(undo);
    limit.steps.push_back(redo);
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back(limit);
    for (const Case& c : all)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Engine kept(dir.path() + "/kept"), files(dir.path() + "/files");
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            SCOPED_TRACE("step " + std::to_string(i));
            const bool did = kept.Run(c.steps[i], false);
            ASSERT_EQ(did, files.Run(c.steps[i], true));
            EXPECT_EQ(SavedText(kept.store.styleDocument), SavedText(files.store.styleDocument));
            EXPECT_EQ(ReadFile(kept.local + "/profiles/magento/css_content.css"),
                      ReadFile(files.local + "/profiles/magento/css_content.css"));
            ASSERT_EQ(kept.History(), files.History());
            for (const std::string& name : kept.History())
                EXPECT_EQ(ReadFile(kept.local + "/history/" + name),
                          ReadFile(files.local + "/history/" + name))
                    << name;
            for (const char* key : {"page_width", "link_colour", "select_round", "header_bg",
                                    "footer_bg"})
                EXPECT_EQ(kept.Setting(key), files.Setting(key)) << key;
        }
    }
}

TEST(StyleMemory, ARandomWalkOfEditsUndosAndRedosMatchesTheFileEngine)
{
    // Seeded, so a failure repeats: edits of random selectors at seconds
    // that sometimes repeat, undo and redo runs, now and then a new
    // document, or a snapshot file removed behind the engine's back and an
    // edit right after.
    const Step edits[] = {
        {S::Edit, "body", "width", "900px", "page_width", 0},
        {S::Edit, "a:hover", "color", "#F00", "link_colour", 0},
        {S::Edit, ".box", "color", "#555", "", 0},
        {S::Edit, ".box|.box", "margin", "0", "", 0, true},
        {S::Edit, "select", "border-radius", "6px", "select_round", 0},
        {S::Edit, "#footer|div.page .header", "background-color", "#0A0", "footer_bg", 0},
        {S::Edit, "div.page .header", "text-align", "right", "", 0},
    };
    std::mt19937 random(20261214);
    TempDir dir;
    Engine kept(dir.path() + "/kept"), files(dir.path() + "/files");
    int second = 0;
    bool editNext = false;
    for (int i = 0; i < 300; ++i)
    {
        const unsigned pick = editNext ? 0 : random() % 100;
        editNext = false;
        Step step{S::Undo};
        if (pick < 45)
        {
            step = edits[random() % (sizeof edits / sizeof edits[0])];
            second += random() % 3 == 0 ? 0 : 1; // a third share a second
            step.second = second;
        }
        else if (pick < 72)
            step = Step{S::Undo};
        else if (pick < 94)
            step = Step{S::Redo};
        else if (pick < 98)
        {
            step = Step{S::Remove};
            step.second = int(random() % 64);
            editNext = true;
        }
        else
            step = Step{S::Load};
        SCOPED_TRACE("step " + std::to_string(i) + " kind " + std::to_string(int(step.kind)));
        ASSERT_EQ(kept.Run(step, false), files.Run(step, true));
        ASSERT_EQ(SavedText(kept.store.styleDocument), SavedText(files.store.styleDocument));
        ASSERT_EQ(ReadFile(kept.local + "/profiles/magento/css_content.css"),
                  ReadFile(files.local + "/profiles/magento/css_content.css"));
        ASSERT_EQ(kept.History(), files.History());
        for (const char* key : {"page_width", "link_colour", "select_round", "footer_bg"})
            ASSERT_EQ(kept.Setting(key), files.Setting(key)) << key;
    }
}

TEST(StyleMemory, SnapshotsAndStylesheetAreThoseOfAFreshGeneration)
{
    // After a run of edits and undos, what the memory wrote equals what a
    // new engine writes from the same document.
    TempDir dir;
    Engine kept(dir.path() + "/kept");
    const Step steps[] = {{S::Edit, "body", "width", "900px", "", 1},
                          {S::Edit, ".box", "color", "#555", "", 2},
                          {S::Undo},
                          {S::Edit, "select", "border-radius", "4px", "select_round", 3}};
    for (const Step& step : steps)
        kept.Run(step, false);

    const std::string saved = SavedText(kept.store.styleDocument);
    Engine fresh(dir.path() + "/fresh");
    fresh.Load(saved);
    EXPECT_EQ(ReadFile(kept.local + "/profiles/magento/css_content.css"),
              ReadFile(fresh.local + "/profiles/magento/css_content.css"));
    const std::vector<std::string> history = kept.History();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(ReadFile(kept.local + "/history/" + history.back()), saved)
        << "the newest snapshot is the document as the toolkit writes it";
}

TEST(StyleMemory, UndoAndRedoReadNoSnapshotWhileTheMemoryHoldsTheStates)
{
    TempDir dir;
    Engine engine(dir.path());
    ThreeWidths(engine);
    // Spoil the files the file road would read: the memory does not need
    // them.
    const std::string history = engine.local + "/history/";
    WriteFile(history + "~undo-20000101000002-000000.xml", "<css><tag>");
    ASSERT_TRUE(engine.Run({S::Undo}, false));
    EXPECT_NE(SavedText(engine.store.styleDocument).find("800px"), std::string::npos);
    WriteFile(history + "~redo-20000101000003-000000.xml", "<css><tag>");
    ASSERT_TRUE(engine.Run({S::Redo}, false));
    EXPECT_NE(SavedText(engine.store.styleDocument).find("700px"), std::string::npos);
    EXPECT_EQ(engine.store.styleMemory.CurrentSnapshot(),
              wxString::FromUTF8((history + "~undo-20000101000003-000000.xml").c_str()));
}

TEST(StyleMemory, FilesChangedBehindItsBackAreReadInstead)
{
    TempDir dir;
    Engine engine(dir.path());
    ThreeWidths(engine);
    // The newest snapshot is gone: undo takes the one before the newest
    // left, from its file, as the engine without memory does.
    std::filesystem::remove(engine.local + "/history/~undo-20000101000003-000000.xml");
    ASSERT_TRUE(engine.Run({S::Undo}, false));
    const std::string text = SavedText(engine.store.styleDocument);
    EXPECT_NE(text.find("900px"), std::string::npos) << text;
    EXPECT_EQ(engine.store.styleMemory.StepsKept(), 0u);
}

TEST(StyleMemory, EditsThroughTheIndexMatchAWalk)
{
    // The index of selector paths finds what a walk over the document finds,
    // in the same order (a toggle depends on it), also for a path named
    // twice and for a tree that changed under the index.
    struct Case
    {
        const char* selectors;
        const char* property;
        const char* value;
        bool toggle;
    };
    const Case cases[] = {
        {".box", "color", "#777", false},
        {".box|.box", "margin", "0", true},
        {"div.page .header|#footer", "background-color", "#321", false},
        {"a:hover|a|missing|", "color", "#F0F", false},
        {"body", "color", "#222", true},
    };
    wxXmlDocument indexed, walked;
    {
        wxStringInputStream a(kDocument), b(kDocument);
        ASSERT_TRUE(indexed.Load(a, "UTF-8") && walked.Load(b, "UTF-8"));
    }
    StyleMemory memory;
    MyFrame::AppHash config;
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.selectors);
            ModifyStyleDocument(indexed, config, c.selectors, c.property, c.value, c.toggle,
                                "none", &memory);
            ModifyStyleDocument(walked, config, c.selectors, c.property, c.value, c.toggle,
                                "none", nullptr);
            EXPECT_EQ(SavedText(indexed), SavedText(walked));
        }

    // An element moved behind the memory's back: the edit still lands where
    // the walk puts it.
    wxXmlNode* group = indexed.GetRoot()->GetChildren()->GetNext()->GetNext(); // class
    wxXmlNode* first = group->GetChildren();
    group->RemoveChild(first);
    group->AddChild(first);
    group = walked.GetRoot()->GetChildren()->GetNext()->GetNext();
    first = group->GetChildren();
    group->RemoveChild(first);
    group->AddChild(first);
    ModifyStyleDocument(indexed, config, ".box|div.page .header", "color", "#ABCDEF", false, "",
                        &memory);
    ModifyStyleDocument(walked, config, ".box|div.page .header", "color", "#ABCDEF", false, "",
                        nullptr);
    EXPECT_EQ(SavedText(indexed), SavedText(walked));
}
