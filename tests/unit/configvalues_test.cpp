// Configuration values: the change test, the settings toggle and the two
// regeneration flags.
#include "tests/unit/docengine_support.h"

using ConfigValuesTest = EngineTest;

TEST_F(ConfigValuesTest, ChangeTestTable)
{
    struct Case
    {
        const char* stored; // nullptr: key missing
        int pending;
        const char* value;
        bool force;
        const char* expectStored;
        bool expectFlags;
        int expectPending;
    };
    const Case cases[] = {
        // equal, nothing pending: nothing stored, flags lowered, count kept
        {"left", 0, "left", false, "left", false, 0},
        {"left", 0, "left", true, "left", false, 0},
        {nullptr, 0, "", false, "", false, 0},
        // a negative count is not "greater than 0"
        {"left", -3, "left", false, "left", false, -3},
        // equal while a change is pending: the toggle clears, force keeps
        {"left", 1, "left", false, "", true, 2},
        {"left", 1, "left", true, "left", true, 2},
        // a different value is stored either way
        {"left", 0, "right", false, "right", true, 1},
        {"left", 4, "right", true, "right", true, 5},
        {nullptr, 0, "x", false, "x", true, 1},
        // comparison is exact: case and blanks count
        {"Left", 0, "left", false, "left", true, 1},
        {"left ", 0, "left", false, "left", true, 1},
    };
    for (const Case& c : cases)
    {
        store.config.clear();
        if (c.stored)
            store.config["k"] = c.stored;
        store.pendingChanges = c.pending;
        store.regeneratePending = !c.expectFlags;
        store.reloadPending = !c.expectFlags;
        Core().SetConfigValue("k", c.value, c.force);
        const std::string label = std::string(c.stored ? c.stored : "(missing)") + " pending " +
                                  std::to_string(c.pending) + " <- " + c.value +
                                  (c.force ? " forced" : "");
        EXPECT_EQ(store.config["k"], c.expectStored) << label;
        EXPECT_EQ(store.regeneratePending, c.expectFlags) << label;
        EXPECT_EQ(store.reloadPending, c.expectFlags) << label;
        EXPECT_EQ(store.pendingChanges, c.expectPending) << label;
    }
}

TEST_F(ConfigValuesTest, ReadingAMissingKeyCreatesIt)
{
    DocumentCore core = Core();
    EXPECT_EQ(store.config.count("never_set"), 0u);
    EXPECT_TRUE(core.CheckConfigValue("never_set", ""));
    EXPECT_EQ(store.config.count("never_set"), 1u);
    EXPECT_FALSE(core.CheckConfigValue("other", "x"));
    EXPECT_EQ(store.config.count("other"), 1u);
}

TEST_F(ConfigValuesTest, ToggleSequenceBetweenGenerations)
{
    UseDocument("<css/>");
    DocumentCore core = Core();
    store.config["header_align"] = "left";
    store.config["main_font_weight"] = "bold";

    core.SetConfigValue("header_align", "right", false);
    EXPECT_EQ(store.config["header_align"], "right");
    EXPECT_EQ(store.pendingChanges, 1);
    // Same value again before a generation: switched off.
    core.SetConfigValue("header_align", "right", false);
    EXPECT_EQ(store.config["header_align"], "");
    EXPECT_EQ(store.pendingChanges, 2);
    // Any other key stored unchanged while a change is pending clears too.
    core.SetConfigValue("main_font_weight", "bold", false);
    EXPECT_EQ(store.config["main_font_weight"], "");
    EXPECT_EQ(store.pendingChanges, 3);

    // The generation resets the count but leaves both flags raised.
    store.historyReset = false;
    ASSERT_TRUE(core.XmlToStyle("", "", ""));
    EXPECT_EQ(store.pendingChanges, 0);
    EXPECT_TRUE(store.regeneratePending);
    EXPECT_TRUE(store.reloadPending);

    // After it, the unchanged value changes nothing and lowers both flags,
    // so the next generation does not act.
    core.SetConfigValue("main_font_weight", "", false);
    EXPECT_FALSE(store.regeneratePending);
    EXPECT_FALSE(store.reloadPending);
    EXPECT_FALSE(core.XmlToStyle("", "", ""));
}

TEST(ProfileKeys, WhichKeysSayWhereTheProgramReadsAndWrites)
{
    for (const char* key : {"profile_folder", "html_demo", "direct_copy", "export_profile",
                            "css_content", "demo_header", "demo_col-left", "demo_",
                            "list_profile_code_6200", "list_profile_html_demo_6201"})
        EXPECT_TRUE(IsProfileKey(key)) << key;
    for (const char* key : {"page_width", "header_border_radius", "profile_code", "profile_title",
                            "default_export_code", "Profile_folder", "my_demo_header", "css"})
        EXPECT_FALSE(IsProfileKey(key)) << key;
}
