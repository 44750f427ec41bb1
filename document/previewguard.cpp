// The preview's guard: no page loads before the engine's filter keeps the
// preview off the network, no navigation leaves the local directory, and a
// web process that died is restarted on the page the ribbon shows; a
// preview that keeps dying says so in its place.
#include "app/corvale.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
// Restarts in a row of a preview whose web process keeps ending, before it
// waits for the next edit or page change (a page or a system that kills
// the engine every time would otherwise restart it for ever). A death
// counts in the row unless the web process had drawn its page and lived
// on for kPreviewWorkedMs since: one that dies at every load, or just
// after it has drawn, never shows the user a working preview.
constexpr int kMaxPreviewRestarts = 3;
}

void MyFrame::StartPreviewEngine()
{
    const wxString localDir = GetLocalDirUsed();
    PreviewEngine::Hooks hooks;
    hooks.filterReady = [this](bool ok) { OnPreviewFilterReady(ok); };
    hooks.processGone = [this] { OnPreviewProcessGone(); };
    hooks.painted = [this] {
        if (!m_previewPainted)
            m_previewPaintedSince = std::chrono::steady_clock::now();
        m_previewPainted = true;
        ++m_previewPagesDrawn;
    };
    m_previewEngine = std::make_unique<PreviewEngine>(m_webView, localDir,
                                                      localDir + "/temp/preview-filter", hooks);
    m_webView->Bind(wxEVT_WEBVIEW_NAVIGATING, &MyFrame::OnPreviewNavigating, this);

    // The notice near the top: the preview's place reaches below the
    // window's edge.
    m_previewNotice = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxTAB_TRAVERSAL | wxBORDER_NONE, "preview_stopped");
    m_previewNotice->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    wxStaticText* text = new wxStaticText(m_previewNotice, wxID_ANY, _("The preview stopped working."));
    text->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    text->SetFont(text->GetFont().Larger().Larger());
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(60);
    column->Add(text, 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT, 20);
    m_previewNotice->SetSizer(column);
    // The height the view takes, so the place keeps its size.
    m_previewNotice->SetMinSize(m_webView->GetMinSize());
    m_previewNotice->Hide();
}

void MyFrame::OnPreviewFilterReady(bool ok)
{
    if (!ok)
    {
        // Without the filter a stylesheet could reach any address: the
        // preview stays empty.
        SetStatusText(_("The preview cannot be shown."));
        return;
    }
    if (PreviewUsable() && !m_previewUrl.empty())
        ShowPreviewPage(m_previewUrl);
}

void MyFrame::OnPreviewNavigating(wxWebViewEvent& event)
{
    if (!IsPreviewAddressAllowed(event.GetURL(), GetLocalDirUsed()))
    {
        AddText("Preview navigation refused: " + event.GetURL());
        event.Veto();
        return;
    }
    event.Skip();
}

void MyFrame::ShowPreviewPage(const wxString& url)
{
    m_previewUrl = url;
    // A load asked for anew tries again with a fresh web process.
    if (m_previewStopped)
    {
        m_previewStopped = false;
        ShowPreviewNotice(false);
    }
    if (!m_previewEngine || m_previewEngine->FilterState() != PreviewEngine::Filter::Ready)
        return;
    m_webView->LoadURL(url);
    m_webView->ClearHistory();
}

bool MyFrame::PreviewWaiting() const
{
    return !m_previewEngine || m_previewEngine->FilterState() != PreviewEngine::Filter::Ready ||
           m_previewDown;
}

bool MyFrame::PreviewShowing() const
{
    // Not IsBusy(): the view stays busy after a frame inside the page
    // navigated, with the page itself on show. A web process draws its first
    // frame some time after its page has loaded (long on a busy machine),
    // and the view shows nothing until then.
    return m_webView && !PreviewWaiting() && m_previewPainted &&
           m_webView->GetCurrentURL().StartsWith("file:");
}

void MyFrame::OnPreviewProcessGone()
{
    if (!PreviewUsable())
        return;
    // A web process that showed its page for a while worked: its death
    // starts a new row.
    if (m_previewPainted && std::chrono::steady_clock::now() - m_previewPaintedSince >=
                                std::chrono::milliseconds(kPreviewWorkedMs))
        m_previewRestartsInRow = 0;
    // Scripts and edits sent to the page now go nowhere: the page comes
    // back by a load, which reads the stylesheet file as it is.
    m_previewDown = true;
    // What the view draws now comes from the next process.
    m_previewPainted = false;
    CallAfter(&MyFrame::RestartPreview);
}

void MyFrame::RestartPreview()
{
    if (!PreviewUsable() || !m_previewDown)
        return;
    if (m_previewRestartsInRow >= kMaxPreviewRestarts)
    {
        // What the dead view still shows is a picture of the past.
        m_previewStopped = true;
        m_webView->Stop();
        ShowPreviewNotice(true);
        return;
    }
    ++m_previewRestartsInRow;
    ++m_previewRestarts;
    ShowPreviewPage(DemoPageUrl());
}

bool MyFrame::RetryStoppedPreview()
{
    if (!m_previewStopped || !PreviewUsable())
        return false;
    m_previewRestartsInRow = 0;
    // The load reads the stylesheet file as it is.
    ShowPreviewPage(DemoPageUrl());
    return true;
}

void MyFrame::ShowPreviewNotice(bool show)
{
    if (!m_previewNotice || m_previewNotice->IsShown() == show)
        return;
    m_webView->Show(!show);
    m_previewNotice->Show(show);
    Layout();
}
