// The main window's construction, its window events and the two services
// every subsystem calls from the start (local directory, trace sink).
#include "app/corvale.h"
#include "document/startpage.h"

#include <csignal>

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "app/imagehandlers.h"
#include "app/language.h"
#include "app/prompts.h"
#include "document/pageurl.h"
#include "document/styledocument.h"
#include "document/preferences.h"
#include "document/zipstage.h"
#include "platform/platform.h"

wxDEFINE_EVENT(wxEVT_FILL_MENU, wxCommandEvent);

namespace
{
// How long a closing window waits for the preview's scripts to answer.
constexpr int kCloseScriptWaitMs = 3000;

// The write past the limit fails with EFBIG once this returns.
void OnFileSizeLimit(int)
{
}
}

MyFrame::MyFrame()
    : wxFrame(nullptr, wxID_ANY, _("Corvale"), wxDefaultPosition, wxSize(1024, 768),
              wxDEFAULT_FRAME_STYLE, "frame")
{
    SetMinSize(wxSize(1024, 768));

    // A file size limit makes a write fail with EFBIG, reported like a full
    // disk, instead of killing the program with unsaved edits. Caught, not
    // ignored: an ignored signal stays ignored in every program started from
    // here (the web engine's processes among them), a caught one does not.
    struct sigaction fileTooLarge = {};
    fileTooLarge.sa_handler = OnFileSizeLimit;
    sigemptyset(&fileTooLarge.sa_mask);
    fileTooLarge.sa_flags = SA_RESTART;
    sigaction(SIGXFSZ, &fileTooLarge, nullptr);

    wxStatusBar* statusBar = CreateStatusBar(2, wxSTB_DEFAULT_STYLE, 0, "status_line");
    const int widths[2] = {-1, 200};
    statusBar->SetStatusWidths(2, widths);
    wxRect field;
    statusBar->GetFieldRect(1, field);
    m_gauge = new wxGauge(statusBar, wxID_ANY, 100, field.GetPosition(), field.GetSize(),
                          wxGA_HORIZONTAL, wxDefaultValidator, "gauge");
    statusBar->Connect(wxEVT_SIZE, wxSizeEventHandler(MyFrame::OnStatusBarSize), nullptr, this);

    m_language = OfferedLanguage(ReadLanguagePreference());

    m_appHash["profile_folder"] = "magento";
    m_appHash["html_demo"] = "html_demo";
    m_appHash["direct_copy"] = "direct_copy";
    m_appHash["export_profile"] = "export_profile.xml";
    m_appHash["css_content"] = "css_content.xml";

    {
        // The stored number is the program's own; the toolkit's list has
        // been renumbered, so map it before it reaches the locale.
        const int language = ToolkitLanguage(m_language);
        bool ok = false;
        {
            wxLogNull quiet;
            ok = m_locale.Init(language, 0);
        }
        if (!ok)
            wxLogWarning(_("This language is not supported by the system."));
        wxLocale::AddCatalogLookupPathPrefix(GetLocalDirUsed() + "/languages");
        wxLocale::AddCatalogLookupPathPrefix("languages");
        m_locale.AddCatalog("internat");

        // The start page speaks the interface language; the shipped page
        // is never rewritten for it, and stays when the translated one
        // cannot be written.
        wxString lang = ok ? m_locale.GetCanonicalName().BeforeFirst('_') : wxString();
        if (lang.length() < 2 || lang == "C")
            lang = "en";
        wxString error;
        m_defaultPageUrl = FileUrl(StartPagePath(GetLocalDirUsed(), lang, &error));
        if (!error.empty())
            wxLogDebug("start page not written: %s", error);
    }

    m_useBundleResources = true;
    m_checkNotifications = true;
    m_helpMode = false;
    m_pendingChanges = 0;

    DeleteCustomLogo();
    // What an interrupted open, update or write left in the local directory.
    zipstage::SweepLocalLeftovers(GetLocalDirUsed());

    m_historyReset = true;
    m_fontControlsResync = true;
    m_reloadPending = true;
    m_regeneratePending = true;
    m_undoInProgress = false;
    m_redoInProgress = false;

    {
        // Thumbnails only for the kinds a gallery shows, within one budget
        // of decoding for the whole start: an update may have put any
        // number of pictures into the background folders.
        DecodeBudget start;
        for (const char* kind : {"patterns", "uploaded", "header", "footer"})
            GetBackgroundFiles(kind);
    }

    m_appTitle = _("Corvale - Beta 8");
    m_version = 0.08;
    m_fileName = _("New");
    m_filePath = wxEmptyString;
    m_modified = true;
    SetTitle(m_appTitle + " - " + m_fileName);

    BuildToolBar();

    m_appHash["page_width"] = "1000";
    m_appHash["main_align"] = "left";
    m_appHash["main_font_italic"] = "";
    m_appHash["main_font_weight"] = "";
    m_appHash["main_font_underline"] = "";

    m_marginTop = "0";
    m_logoTop = "0";
    m_logoLeft = "0";

    m_borderColourData.SetColour(*wxBLACK);
    m_boxColourData.SetColour(*wxWHITE);
    m_boxTitleColourData.SetColour(*wxWHITE);
    m_pageIndex = 0;

    m_pagePositionIds.assign(10, ID_BACKGROUND_LEFT_TOP);
    m_pageRepeatIds.assign(10, ID_TILE_REPEAT_NO);
    m_pageBorderWidths.assign(10, 0);
    m_pageBorderRadii.assign(10, 0);
    for (int i = 0; i < 10; ++i)
    {
        m_pageBorderColours.AddColour(wxString::Format("%i", i), *wxBLACK);
        m_pageBackgroundColours.AddColour(wxString::Format("%i", i), *wxWHITE);
    }

    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);

    {
        const wxString icons = GetLocalDirUsed() + "/resources/icons/";
        // A missing or refused icon leaves an empty image.
        auto load = [&icons](wxBitmap& bitmap, const char* file) {
            bitmap = ReadOutsideBitmap(icons + file);
        };
        load(m_iconBold, "bold.png");
        load(m_iconItalic, "italic.png");
        load(m_iconUnderline, "underline.png");
        load(m_iconAlignLeft, "align_left.png");
        load(m_iconAlignRight, "align_right.png");
        load(m_iconAlignCenter, "align_center.png");
        load(m_iconAlignJustify, "align_justify.png");
        load(m_iconFontColor, "font_color.png");
        load(m_iconHeadings, "headings.png");
        load(m_iconColours, "colours.png");
        load(m_iconEmpty, "empty.png");
        load(m_iconMenuFontSize, "menu_font_size.png");
        load(m_iconMenuFontFamily, "menu_font_family.png");
        load(m_iconHeaderBackgroundColor, "header_background_color.png");
        load(m_iconBorderWidth, "border_width.png");
        load(m_iconLeft, "left.png");
        load(m_iconTop, "top.png");
        load(m_iconHeight, "height.png");
        load(m_iconWidth, "width.png");
        load(m_iconFontUnderline, "font_underline.png");
        load(m_iconFontItalic, "font_italic.png");
        load(m_iconFontBold, "font_bold.png");
        load(m_iconUrl, "url.png");
        load(m_iconContentWidth, "content_width.png");
        load(m_iconSelectionPanel, "selection_panel.png");
        load(m_iconRibbon, "ribbon.png");
        load(m_iconEye, "eye.png");
        load(m_iconCircleSmall, "circle_small.png");
        load(m_imageColor, "color.png");
        load(m_imageFolderOpen, "folder_open.png");
        load(m_imageAlign, "align.png");
        load(m_imageHeight, "height.png");
        load(m_imageTiles, "tiles.png");
        load(m_imageShadows, "shadows.png");
    }

    BuildRibbon();

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_ribbon, 0, wxEXPAND, 0);

    // The view starts without a page: nothing loads before the filter that
    // keeps the preview off the network is in place (LoadPreview waits).
    m_webView = wxWebView::New(this, ID_PREVIEW_WEBVIEW, wxString(), wxPoint(0, 0),
                               wxSize(wxDefaultCoord, 2000), wxWebViewBackendDefault, wxBORDER_NONE,
                               "wxWebView");
    StartPreviewEngine();
    m_webView->Bind(wxEVT_WEBVIEW_SCRIPT_RESULT, &MyFrame::OnPreviewScriptResult, this);
    // Every page load reads the generated stylesheet afresh.
    m_webView->AddUserScript(FreshStylesheetUserScript());
    m_closeWait.SetOwner(this);
    Bind(wxEVT_TIMER, &MyFrame::OnCloseWait, this, m_closeWait.GetId());

    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 0, 0);
    // The preview's place: the web view, or the notice of a preview that
    // stopped (a dead web process draws nothing).
    wxBoxSizer* previewArea = new wxBoxSizer(wxVERTICAL);
    previewArea->Add(m_webView, 1, wxEXPAND);
    previewArea->Add(m_previewNotice, 1, wxEXPAND);
    grid->Add(previewArea, 0, wxALL | wxEXPAND, 2);
    grid->AddGrowableCol(0);
    sizer->Add(grid, 100, wxEXPAND);
    SetSizer(sizer);

    {
        const wxString stylePath = GetLocalDirUsed() + "/profiles/" + m_appHash["profile_folder"] +
                                   "/" + m_appHash["css_content"];
        wxLogNull quiet; // a missing or broken document only skips the generation
        if (wxFileExists(stylePath) && LoadStyleDocument(m_styleDocument, stylePath))
            xmlToStyle("", "", "");
    }

    LoadPreview(m_defaultPageUrl);

    Centre(wxBOTH);

    // Start-up dialogue: notifications check and the welcome dialog.
    OpenTopDialog();

    LoadPreview(DemoPageUrl());
}

MyFrame::~MyFrame()
{
    m_closeWait.Stop();
    // Its answers and signals stop before the view goes.
    m_previewEngine.reset();
    // The kept typography pop-ups belong to the window.
    delete m_headingsMenu;
    delete m_formFieldsMenu;
    delete m_formButtonsMenu;
}

wxString MyFrame::GetLocalDirUsed()
{
    return platform::LocalDirectory();
}

void MyFrame::AddText(wxString text)
{
    // Trace lines for a debug log that is switched off.
    (void)text;
}

void MyFrame::OnStatusBarSize(wxSizeEvent& event)
{
    (void)event;
    wxRect field;
    if (GetStatusBar() && GetStatusBar()->GetFieldRect(1, field))
        m_gauge->Move(field.GetPosition());
}

void MyFrame::OnSize(wxSizeEvent& event)
{
    wxTopLevelWindowBase::OnSize(event);
}

void MyFrame::OnClose(wxCloseEvent& event)
{
    if (m_closing)
        return;
    if (event.CanVeto() && m_modified)
    {
        const int answer =
            Prompts().Message(_("The file has not been saved, do you want to quit the application?"),
                              _("Please confirm"), wxYES_NO | wxICON_QUESTION, nullptr);
        if (answer != wxYES)
        {
            event.Veto();
            return;
        }
    }
    // The web view keeps a plain pointer to itself in every pending script,
    // so it must outlive their answers: hide now, destroy once they are in.
    m_closing = true;
    Hide();
    if (m_webView)
        m_webView->Stop();
    if (m_previewScripts == 0)
        FinishClosing();
    else
        m_closeWait.StartOnce(kCloseScriptWaitMs);
}

bool MyFrame::Show(bool show)
{
    if (show && m_closing)
        return false;
    return wxFrame::Show(show);
}

void MyFrame::FinishClosing()
{
    if (m_previewScripts == 0)
    {
        m_closeWait.Stop();
        Destroy();
        return;
    }
    // The wait ran out with scripts unanswered. Freeing the view now would
    // let their answers write into freed memory, so the hidden window stays
    // and goes when they arrive. Closing the main window ends the program,
    // so its main loop stops: the view is freed after the loop, when no
    // answer can be delivered any more.
    if (wxTheApp)
        wxTheApp->ExitMainLoop();
}

void MyFrame::OnCloseWait(wxTimerEvent& event)
{
    (void)event;
    FinishClosing();
}

void MyFrame::OnKeyUp(wxKeyEvent& event)
{
    AddText(wxString::Format("KEY CODE: %i", event.GetKeyCode()));
    const int id = event.GetId();
    const int modifiers = event.GetModifiers();
    const int key = event.GetKeyCode();
    const bool cmd = modifiers == wxMOD_CMD;

    if (id == wxID_SAVEAS || (modifiers == (wxMOD_CMD | wxMOD_SHIFT) && key == 83))
    {
        AddText("SAVE AS");
        SaveFileAsAction();
    }
    else if (id == wxID_SAVE || (cmd && key == 83))
    {
        AddText("SAVE");
        wxCommandEvent save(wxEVT_MENU, ID_TOOL_SAVE_FILE);
        ToolSaveFile(save);
    }
    else if (id == wxID_UNDO || (cmd && (key == 90 || key == 122)))
    {
        AddText("UNDO");
        Undo();
    }
    else if (id == wxID_REDO || (cmd && (key == 89 || key == 121)))
    {
        AddText("REDO");
        Redo();
    }
    else
        event.Skip();
}
