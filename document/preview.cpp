// The preview page model: which region the active ribbon page styles, which
// demo page shows it, the reload after an edit, the unsaved mark and the help
// overlay script.
#include "app/corvale.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/ribbon/page.h>

#include "app/language.h"
#include "document/livestyles.h"
#include "document/pageurl.h"

namespace
{
struct PageCode
{
    int id;
    const char* code;
};

const PageCode kPageCodes[] = {
    {ID_PAGE_COMMON, "common"},     {ID_PAGE_HEADER, "header"},
    {ID_PAGE_FOOTER, "footer"},     {ID_PAGE_SIDE, "side"},
    {ID_PAGE_MENU, "menu"},         {ID_PAGE_BREADCRUMBS, "breadcrumbs"},
    {ID_PAGE_COL_LEFT, "col-left"}, {ID_PAGE_COL_MAIN, "col-main"},
    {ID_PAGE_COL_RIGHT, "col-right"},
};

// Marks the answers of the scripts started by injectJs among the view's
// script results.
char kPreviewScriptTag;
}

wxString PageCodeForId(int pageId)
{
    for (const PageCode& page : kPageCodes)
        if (page.id == pageId)
            return page.code;
    return "common";
}

wxString MyFrame::GetCurrentPageCode()
{
    wxRibbonPage* page = m_ribbon ? m_ribbon->GetPage(m_ribbon->GetActivePage()) : nullptr;
    return PageCodeForId(page ? page->GetId() : wxID_ANY);
}

wxString MyFrame::DemoPageUrl()
{
    wxString folder = m_appHash["profile_folder"];
    if (folder.empty())
        folder = "magento";
    const wxString demo = m_appHash["demo_" + GetCurrentPageCode()];
    // Without a demo page the start page shows, in the interface language.
    if (demo.empty())
        return m_defaultPageUrl;
    return FileUrl(GetLocalDirUsed() + "/profiles/" + folder + "/" + demo);
}

void MyFrame::LoadHtmlPageCurrent()
{
    const int index = m_ribbon ? m_ribbon->GetActivePage() : 0;
    AddText(wxString::Format("Product page list clicked. %i", index));
    m_pageIndex = index;
    const wxString key = wxString::Format("%i", index);
    m_borderColourData.SetColour(m_pageBorderColours.Find(key));
    m_boxColourData.SetColour(m_pageBackgroundColours.Find(key));
    wxRibbonPage* page = m_ribbon ? m_ribbon->GetPage(index) : nullptr;
    AddText(wxString::Format("Page changed : %i", page ? page->GetId() : wxID_ANY));
    LoadPreview(DemoPageUrl());
}

bool MyFrame::PreviewUsable() const
{
    return m_webView && !m_closing && !IsBeingDeleted() &&
           !(wxTheApp && wxTheApp->IsScheduledForDestruction(const_cast<MyFrame*>(this)));
}

void MyFrame::LoadPreview(const wxString& url)
{
    if (!PreviewUsable())
        return;
    // A page asked for anew gets a fresh round of restarts.
    m_previewRestartsInRow = 0;
    ShowPreviewPage(url);
}

bool MyFrame::ApplyStylesInPlace()
{
    // Nothing loaded and nothing loading: the load that will show the
    // preview reads the stylesheet file as it is.
    if (PreviewWaiting() && !m_webView->IsBusy())
        return true;
    GeneratedStyles& styles = m_generatedStyles;
    switch (styles.NextUpdate(m_webView->IsBusy()))
    {
    case PreviewUpdate::None: return true;
    case PreviewUpdate::Reload: return false;
    case PreviewUpdate::InPlace: break;
    }
    // A selection would not survive the reload this update stands for.
    injectJs("window.getSelection().removeAllRanges();" +
             (styles.LiveInPage() && styles.HasRuleChanges() ? StyleChangesScript(styles)
                                                             : StyleTakeOverScript(styles)));
    styles.MarkShown(true);
    return true;
}

void MyFrame::reloadURI()
{
    if (!m_reloadPending || !PreviewUsable())
        return;
    if (RetryStoppedPreview())
        return;
    if (!ApplyStylesInPlace())
    {
        m_generatedStyles.MarkReloading();
        m_webView->ClearSelection();
        m_webView->Reload(wxWEBVIEW_RELOAD_NO_CACHE);
        m_webView->ClearHistory();
    }
    // A reload only shows the document; the changes that make it unsaved
    // raise the mark themselves (MarkUnsaved).
}

void MyFrame::MarkUnsaved()
{
    m_modified = true;
    SetTitle(m_appTitle + " - " + m_fileName + "*");
}

void MyFrame::MarkUnchanged()
{
    m_modified = false;
    SetTitle(m_appTitle + " - " + m_fileName);
}

wxString HelpLanguageName(int storedLanguage)
{
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(ToolkitLanguage(storedLanguage));
    // A system language the toolkit does not know gets the English help.
    return info ? info->CanonicalName : wxString("en_US");
}

void MyFrame::injectJs(bool show)
{
    // A page without the help functions ignores the call.
    injectJs(show ? "showHelp('" + HelpLanguageName(m_language) + "')" : wxString("hideHelp()"));
}

void MyFrame::injectJs(const wxString& script)
{
    // Never the synchronous call: it waits in a nested event loop, where a
    // window waiting for deletion is freed under the caller.
    if (!PreviewUsable())
        return;
    ++m_previewScripts;
    m_webView->RunScriptAsync(script, &kPreviewScriptTag);
}

void MyFrame::OnPreviewScriptResult(wxWebViewEvent& event)
{
    if (event.GetClientData() != &kPreviewScriptTag)
    {
        event.Skip();
        return;
    }
    // The answer itself is not needed: script errors in a demo page are
    // ignored.
    if (m_previewScripts > 0)
        --m_previewScripts;
    if (m_closing && m_previewScripts == 0)
        FinishClosing();
}

void MyFrame::OnHelpClick(wxCommandEvent& event)
{
    m_helpMode = event.IsChecked();
    injectJs(m_helpMode);
}

void MyFrame::OnLocationLoadedMain(wxWebViewEvent& event)
{
    // A page of a live web process (the engine may show about:blank while
    // it starts one).
    if (event.GetURL().StartsWith("file:"))
        m_previewDown = false;
    // The page read the stylesheet file as it is now: its link had an
    // address of this load. The link becomes the page's live rules, so the
    // first edit after a load sends the rules it changed, not the whole
    // stylesheet.
    m_generatedStyles.MarkLoaded();
    injectJs(StyleAdoptScript(m_generatedStyles));
    injectJs(m_helpMode);
}
