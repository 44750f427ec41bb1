// The main window as built: frame, status bar and gauge, the first page of
// the preview, the title, the preferences it writes and closing it.
#include <wx/fileconf.h>
#include <wx/statusbr.h>

#include "tests/support/fixture.h"

using ShellTest = FrameTest;

TEST_F(ShellTest, WindowLayoutAndGaugeFollowTheStatusBar)
{
    MakeFrame();
    EXPECT_EQ(frame->GetMinSize(), wxSize(1024, 768));
    frame->SetSize(800, 600); // below the minimum
    Pump(100);
    EXPECT_GE(frame->GetSize().x, 1024);
    EXPECT_GE(frame->GetSize().y, 768);

    wxStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetFieldsCount(), 2);
    EXPECT_EQ(bar->GetStatusWidth(0), -1);
    EXPECT_EQ(bar->GetStatusWidth(1), 200);
    EXPECT_EQ(frame->m_gauge->GetRange(), 100);
    EXPECT_EQ(frame->m_gauge->GetParent(), bar);

    for (const wxSize size : {wxSize(1200, 900), wxSize(1100, 800)})
    {
        frame->SetSize(size);
        wxRect field;
        ASSERT_TRUE(PumpUntil([&] {
            bar->GetFieldRect(1, field);
            return frame->m_gauge->GetPosition() == field.GetPosition();
        }, 3000)) << "gauge not on the second field after resize to " << size.x;
    }
}

TEST_F(ShellTest, StateAfterConstruction)
{
    MakeFrame();
    // The start on a profile may already have reloaded the preview once.
    const wxString title = frame->GetTitle();
    EXPECT_TRUE(title == frame->m_appTitle + " - " + frame->m_fileName ||
                title == frame->m_appTitle + " - " + frame->m_fileName + "*")
        << title;
    EXPECT_EQ(frame->m_appTitle, "Corvale - Beta 8");
    EXPECT_DOUBLE_EQ(frame->m_version, 0.08);
    EXPECT_TRUE(frame->m_modified);
    EXPECT_TRUE(frame->m_filePath.empty());
    EXPECT_EQ(frame->m_pageIndex, 0);
    EXPECT_EQ(frame->m_pageRepeatIds.size(), 10u);
    EXPECT_EQ(frame->m_pagePositionIds.size(), 10u);
    EXPECT_EQ(frame->m_pageBorderWidths.size(), 10u);
    EXPECT_EQ(frame->m_pageBorderRadii.size(), 10u);
    for (int i = 0; i < 10; ++i)
    {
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
    EXPECT_TRUE(config.Read("Language", &language));
    EXPECT_EQ(language, "0");
}

TEST_F(ShellTest, UnknownStoredLanguageCountsAsSystemDefault)
{
    for (const char* stored : {"1", "garbage", "99999"})
    {
        {
            wxFileConfig config("Vorn_Corvale");
            config.Write("Language", stored);
        }
        MakeFrame();
        EXPECT_EQ(frame->m_language, 0) << stored;
        TearDown();
        SetUp();
    }
}

TEST_F(ShellTest, ClosingWithUnsavedChangesAsks)
{
    MakeFrame();
    prompter->messages.push_back(wxNO);
    prompter->asked.clear();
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
    MyFrame* closing = frame;
    frame = nullptr;
    EXPECT_TRUE(WaitUntilDeleted(closing));
}

TEST_F(ShellTest, ClosingWithNothingUnsavedDoesNotAsk)
{
    MakeFrame();
    frame->m_modified = false;
    prompter->asked.clear();
    EXPECT_TRUE(frame->Close(false));
    EXPECT_TRUE(prompter->asked.empty());
    MyFrame* closing = frame;
    frame = nullptr;
    EXPECT_TRUE(WaitUntilDeleted(closing));
}
