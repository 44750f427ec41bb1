// The preview's guard: no page loads before the engine's filter keeps the
// preview off the network, no navigation leaves the local directory, and a
// web process that died is restarted on the page the ribbon shows.
#include "app/corvale.h"

#include <wx/intl.h>
#include <wx/log.h>

namespace
{
// Restarts of a preview whose web process keeps ending, before it waits for
// the user to load a page again (a page that kills the engine every time
// would otherwise restart it for ever).
constexpr int kMaxPreviewRestarts = 3;
}

void MyFrame::StartPreviewEngine()
{
    const wxString localDir = GetLocalDirUsed();
    PreviewEngine::Hooks hooks;
    hooks.filterReady = [this](bool ok) { OnPreviewFilterReady(ok); };
    hooks.processGone = [this] { OnPreviewProcessGone(); };
    m_previewEngine = std::make_unique<PreviewEngine>(m_webView, localDir,
                                                      localDir + "/temp/preview-filter", hooks);
    m_webView->Bind(wxEVT_WEBVIEW_NAVIGATING, &MyFrame::OnPreviewNavigating, this);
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
    // navigated, with the page itself on show.
    return m_webView && !PreviewWaiting() && m_webView->GetCurrentURL().StartsWith("file:");
}

void MyFrame::OnPreviewProcessGone()
{
    if (!PreviewUsable())
        return;
    // Scripts and edits sent to the page now go nowhere: the page comes
    // back by a load, which reads the stylesheet file as it is.
    m_previewDown = true;
    CallAfter(&MyFrame::RestartPreview);
}

void MyFrame::RestartPreview()
{
    if (!PreviewUsable() || !m_previewDown)
        return;
    if (m_previewRestartsInRow >= kMaxPreviewRestarts)
    {
        SetStatusText(_("The preview stopped working."));
        return;
    }
    ++m_previewRestartsInRow;
    ++m_previewRestarts;
    ShowPreviewPage(DemoPageUrl());
}
