// The main window as built: frame, status bar and gauge, the first page of
// the preview, the title, the preferences it writes, closing it and the
// keyboard shortcuts.
#include <cstdio>

#include <wx/fileconf.h>
#include <wx/statusbr.h>

#include "tests/support/fixture.h"

using ShellTest = FrameTest;

TEST_F(ShellTest, WindowLayoutAndGaugeFollowTheStatusBar)
{
    MakeFrame();
    EXPECT_EQ(frame->GetMinSize(), wxSize(1024, 768));
    // The frame is set to 800x600, below its minimum. Once pending events have run, it must be at
    // least 1024x768 in both directions.
    frame->SetSize(800, 600); // below the minimum
    Pump(100);
    EXPECT_GE(frame->GetSize().x, 1024);
    EXPECT_GE(frame->GetSize().y, 768);

    wxStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetFieldsCount(), 2);
    // A width of -1 makes field 0 stretch over whatever the fixed 200-pixel field 1 leaves free.
    EXPECT_EQ(bar->GetStatusWidth(0), -1);
    EXPECT_EQ(bar->GetStatusWidth(1), 200);
    EXPECT_EQ(frame->m_gauge->GetRange(), 100);
    EXPECT_EQ(frame->m_gauge->GetParent(), bar);

    // Both sizes are above the minimum, so each SetSize really changes the bar. After each one,
    // the gauge has to be moved onto field 1 again.
    for (const wxSize size : {wxSize(1200, 900), wxSize(1100, 800)})
    {
        frame->SetSize(size);
        wxRect field;
        // The gauge moves only while events are handled, so the position is polled while pumping.
        // A single check straight after SetSize would not see the move.
        ASSERT_TRUE(PumpUntil([&] {
            bar->GetFieldRect(1, field);
            return frame->m_gauge->GetPosition() == field.GetPosition();
        }, 10000)) << "gauge not on the second field after resize to " << size.x;
    }
}

TEST_F(ShellTest, StateAfterConstruction)
{
    // The window's title as the welcome dialog finds it; the start on the
    // profile leaves a fresh theme, which is no unsaved work.
    wxString titleAtWelcome;
    welcome = [&](wxDialog& dialog) {
        if (wxTopLevelWindow* window = wxDynamicCast(dialog.GetParent(), wxTopLevelWindow))
            titleAtWelcome = window->GetTitle();
        return StartOnDefaultProfile(dialog);
    };
    MakeFrame();
    EXPECT_EQ(titleAtWelcome, "Corvale - Beta 8 - New");
    EXPECT_EQ(frame->GetTitle(), "Corvale - Beta 8 - New");
    EXPECT_EQ(frame->m_appTitle, "Corvale - Beta 8");
    EXPECT_DOUBLE_EQ(frame->m_version, 0.08);
    EXPECT_FALSE(frame->m_modified);
    EXPECT_TRUE(frame->m_filePath.empty());
    EXPECT_EQ(frame->m_pageIndex, 0);
    // Every per-page setting has ten slots. The loop below checks slots 0 to 9 in the vectors by
    // index and in the colour maps by string key.
    EXPECT_EQ(frame->m_pageRepeatIds.size(), 10u);
    EXPECT_EQ(frame->m_pagePositionIds.size(), 10u);
    EXPECT_EQ(frame->m_pageBorderWidths.size(), 10u);
    EXPECT_EQ(frame->m_pageBorderRadii.size(), 10u);
    for (int i = 0; i < 10; ++i)
    {
        // Formatting i gives the keys "0" through "9", which is how the colour maps are looked up.
        const wxString key = wxString::Format("%i", i);
        EXPECT_EQ(frame->m_pageBorderColours.Find(key), *wxBLACK) << key;
        EXPECT_EQ(frame->m_pageBackgroundColours.Find(key), *wxWHITE) << key;
        EXPECT_EQ(frame->m_pageRepeatIds[i], ID_TILE_REPEAT_NO);
        EXPECT_EQ(frame->m_pagePositionIds[i], ID_BACKGROUND_LEFT_TOP);
    }
    EXPECT_EQ(frame->m_defaultPageUrl,
              "file:///" + wxString(env->localDir()) + "/profiles/default_page.html");
    EXPECT_EQ(frame->m_appHash["page_width"], "1000");

    // The preview shows the active page's demo page.
    EXPECT_EQ(frame->m_webView->GetCurrentURL(), frame->DemoPageUrl());

    // A first start writes the language preference.
    wxFileConfig config("Vorn_Corvale");
    wxString language;
    // Read returns false when the key is absent, so this fails if the first start wrote no
    // language preference.
    EXPECT_TRUE(config.Read("Language", &language));
    EXPECT_EQ(language, "0");
}

TEST_F(ShellTest, UnknownStoredLanguageCountsAsSystemDefault)
{
    // The three values cover an unlisted number, a non-number and a large number. Each must end up
    // as language 0.
    for (const char* stored : {"1", "garbage", "99999"})
    {
        {
            // The config lives in its own block so that its destructor writes the file before the
            // frame reads it.
            wxFileConfig config("Vorn_Corvale");
            config.Write("Language", stored);
        }
        MakeFrame();
        EXPECT_EQ(frame->m_language, 0) << stored;
        // TearDown then SetUp gives each stored value a fresh fixture and frame.
        TearDown();
        SetUp();
    }
}

TEST_F(ShellTest, ClosingWithUnsavedChangesAsks)
{
    MakeFrame();
    frame->SetConfigValue("header_align", "center", false);
    frame->modifyXML("div.header-container .header", "text-align", "center", false, "");
    frame->xmlToStyle("", "", "");
    ASSERT_TRUE(frame->m_modified) << "an edit is unsaved work";
    // The answer is queued before Close because the question is asked during Close.
    prompter->messages.push_back(wxNO);
    prompter->asked.clear();
    // With Close(false) the handler may veto. The No answer vetoes, so Close returns false and the
    // window stays shown.
    EXPECT_FALSE(frame->Close(false));
    Pump(50);
    ASSERT_EQ(prompter->asked.size(), 1u);
    EXPECT_EQ(prompter->asked[0].text, "The file has not been saved, do you want to quit the application?");
    EXPECT_EQ(prompter->asked[0].caption, "Please confirm");
    EXPECT_EQ(prompter->asked[0].style, wxYES_NO | wxICON_QUESTION);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(frame->IsClosing());

    prompter->messages.push_back(wxYES);
    EXPECT_TRUE(frame->Close(false));
    EXPECT_TRUE(frame->IsClosing());
    EXPECT_FALSE(frame->IsShown());
    // Top-level windows are destroyed only after pending events run. So the pointer is kept, the
    // fixture's one is cleared, and the deletion is awaited.
    MyFrame* closing = frame;
    frame = nullptr;
    EXPECT_TRUE(WaitUntilDeleted(closing));
}

TEST_F(ShellTest, ClosingWithNothingUnsavedDoesNotAsk)
{
    MakeFrame(); // a fresh theme: nothing unsaved
    prompter->asked.clear();
    // Because m_modified is false, Close goes through without any question.
    EXPECT_TRUE(frame->Close(false));
    EXPECT_TRUE(prompter->asked.empty());
    MyFrame* closing = frame;
    frame = nullptr;
    EXPECT_TRUE(WaitUntilDeleted(closing));
}

// The shortcuts act on exactly the command modifier (Ctrl here) and save on
// key code 83 only; every other combination is passed on untouched.
TEST_F(ShellTest, KeyboardShortcutsNeedExactlyTheCommandModifier)
{
    MakeFrame();
    // The file is removed before each case, so FileExists reflects that case alone.
    const std::string saved = env->home() + "/keys.qvt";
    struct Case
    {
        const char* name;
        int key, modifiers;
        bool consumed;
        bool dialog;  // the save-as dialog is asked (and answered with `answer`)
        bool written; // saved without a dialog
        const char* answer;
    };
    const int ctrl = wxMOD_CONTROL;
    // The order matters. The first case saves to keys.qvt and sets m_filePath, so the second saves
    // without a dialog. Ctrl+Shift+S asks even with a path; its empty answer writes nothing.
    const Case cases[] = {
        {"Ctrl+S, never saved", 83, ctrl, true, true, false, "keys"},
        {"Ctrl+S, saved before", 83, ctrl, true, false, true, nullptr},
        {"Ctrl+Shift+S with a path", 83, ctrl | wxMOD_SHIFT, true, true, false, ""},
        {"Ctrl+s (115)", 115, ctrl, false, false, false, nullptr},
        {"Ctrl+Alt+S", 83, ctrl | wxMOD_ALT, false, false, false, nullptr},
        {"Ctrl+Meta+S", 83, ctrl | wxMOD_META, false, false, false, nullptr},
        {"Ctrl+Shift+Alt+S", 83, ctrl | wxMOD_SHIFT | wxMOD_ALT, false, false, false, nullptr},
        {"Alt+S", 83, wxMOD_ALT, false, false, false, nullptr},
        {"Shift+S", 83, wxMOD_SHIFT, false, false, false, nullptr},
        {"S", 83, 0, false, false, false, nullptr},
        {"Ctrl+Shift+Z", 90, ctrl | wxMOD_SHIFT, false, false, false, nullptr},
        {"Ctrl+Alt+Z", 90, ctrl | wxMOD_ALT, false, false, false, nullptr},
        {"Ctrl+Alt+Y", 89, ctrl | wxMOD_ALT, false, false, false, nullptr},
        {"Ctrl+Z", 90, ctrl, true, false, false, nullptr},
        {"Ctrl+z", 122, ctrl, true, false, false, nullptr},
        {"Ctrl+Y", 89, ctrl, true, false, false, nullptr},
        {"Ctrl+y", 121, ctrl, true, false, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::remove(saved.c_str());
        // Each case starts as unsaved work with a starred title, so a save must visibly clear
        // both.
        frame->m_modified = true;
        frame->SetTitle(frame->m_appTitle + " - " + frame->m_fileName + "*");
        if (c.answer)
            prompter->files.push_back(*c.answer ? wxString(saved) : wxString());
        const size_t asked = prompter->asked.size();

        // The key is sent as wxEVT_CHAR_HOOK with each modifier flag copied from the case's bit
        // mask.
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = c.key;
        key.SetControlDown(c.modifiers & wxMOD_CONTROL);
        key.SetShiftDown(c.modifiers & wxMOD_SHIFT);
        key.SetAltDown(c.modifiers & wxMOD_ALT);
        key.SetMetaDown(c.modifiers & wxMOD_META);
        key.SetEventObject(frame);
        frame->ProcessWindowEvent(key);

        // The frame consumes a key by not skipping the event. A skipped event means it was passed
        // on.
        EXPECT_EQ(!key.GetSkipped(), c.consumed);
        // A dialog counts only if exactly one new question was asked and it was a file question.
        const bool dialog = prompter->asked.size() == asked + 1 && prompter->asked.back().kind == "file";
        EXPECT_EQ(dialog, c.dialog);
        if (!c.dialog)
            EXPECT_EQ(prompter->asked.size(), asked);
        // The file exists when it was saved directly or the dialog got a non-empty answer. For
        // example, "never saved" answers "keys", so it is written.
        EXPECT_EQ(FileExists(saved), c.written || (c.answer && *c.answer));
        if (c.written || (c.answer && *c.answer))
        {
            EXPECT_EQ(frame->m_filePath, saved);
            EXPECT_EQ(frame->GetTitle(), frame->m_appTitle + " - keys.qvt");
            EXPECT_FALSE(frame->m_modified);
        }
        else
            EXPECT_TRUE(frame->m_modified);
    }
}
