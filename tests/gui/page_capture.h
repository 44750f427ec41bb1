// Reading what a web view shows: the computed styles of every element of its
// page, asked without a nested loop of the view's own, and a second view that
// loads the preview's page afresh, past every cache, for comparison.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/webview.h>

#include "tests/gui/styling_support.h"
#include "tests/support/fixture.h"

// The computed styles that the tools can reach, one line per element, after
// a first line that says whether the page holds the live style element.
inline const char* CaptureScript()
{
    return "(function(){var P=['color','background-color','background-image','background-repeat',"
           "'background-position','border-top-width','border-top-style','border-top-color',"
           "'border-right-color','border-bottom-color','border-left-color','border-top-left-radius',"
           "'border-bottom-right-radius','box-shadow','font-family','font-size','font-weight',"
           "'font-style','text-decoration-line','text-align','width','height','margin-top',"
           "'margin-left','padding-top','top','left','display','line-height'];"
           "var out=[document.getElementById('corvale-live-styles')?'live':'linked'];"
           "var els=document.querySelectorAll('body, body *');"
           "for(var i=0;i<els.length;i++){var e=els[i],cs=getComputedStyle(e),r=[];"
           "for(var j=0;j<P.length;j++)r.push(P[j]+'='+cs.getPropertyValue(P[j]));"
           "out.push(i+' '+e.tagName+(e.id?'#'+e.id:'')+' '+r.join(' '));}"
           "return out.join('\\n');})()";
}

// Runs a script in a web view; the answer arrives as an event while the
// test pumps.
class ScriptAnswers
{
public:
    explicit ScriptAnswers(wxWebView* view) : m_view(view)
    {
        m_view->Bind(wxEVT_WEBVIEW_SCRIPT_RESULT, &ScriptAnswers::OnResult, this);
    }
    ~ScriptAnswers() { m_view->Unbind(wxEVT_WEBVIEW_SCRIPT_RESULT, &ScriptAnswers::OnResult, this); }

    std::string Ask(const wxString& script)
    {
        m_done = false;
        m_view->RunScriptAsync(script, &m_token);
        EXPECT_TRUE(PumpUntil([this] { return m_done; }, 20000)) << "no answer from the page";
        EXPECT_FALSE(m_error) << m_answer;
        return m_answer;
    }

private:
    void OnResult(wxWebViewEvent& event)
    {
        if (event.GetClientData() != &m_token)
        {
            event.Skip();
            return;
        }
        m_done = true;
        m_error = event.IsError();
        m_answer = event.GetString().utf8_string();
    }

    wxWebView* m_view;
    int m_token = 0;
    bool m_done = false, m_error = false;
    std::string m_answer;
};

// The first line where two captures differ, for a failure message.
inline std::string FirstDifference(const std::string& a, const std::string& b)
{
    size_t start = 0;
    while (start < a.size() && start < b.size())
    {
        const size_t endA = a.find('\n', start), endB = b.find('\n', start);
        const std::string lineA = a.substr(start, endA - start);
        const std::string lineB = b.substr(start, endB - start);
        if (lineA != lineB)
            return "preview: " + lineA + "\nfresh:   " + lineB;
        if (endA == std::string::npos || endB == std::string::npos)
            break;
        start = endA + 1;
    }
    return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// The styles of a capture without its first line.
inline std::string CapturedStyles(const std::string& capture)
{
    return capture.substr(capture.find('\n') + 1);
}

// A second web view, of the preview's size, in a window of its own.
class ReferenceView
{
public:
    explicit ReferenceView(const wxSize& size)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "reference");
        m_view = wxWebView::New(m_frame, wxID_ANY);
        m_view->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& event) {
            if (event.GetURL().StartsWith("file:"))
                ++m_loads;
            event.Skip();
        });
        m_frame->SetClientSize(size);
        m_view->SetSize(size);
        m_frame->Show();
        m_answers = std::make_unique<ScriptAnswers>(m_view);
    }
    ~ReferenceView()
    {
        m_answers.reset();
        m_frame->Destroy();
    }

    // Loads url and then reloads it past the cache, so every file the page
    // links is read as it is on disk now.
    bool LoadFresh(const wxString& url)
    {
        int before = m_loads;
        if (m_view->GetCurrentURL() != url)
        {
            m_view->LoadURL(url);
            if (!PumpUntil([&] { return m_loads > before; }, 20000))
                return false;
            before = m_loads;
        }
        m_view->Reload(wxWEBVIEW_RELOAD_NO_CACHE);
        return PumpUntil([&] { return m_loads > before; }, 20000);
    }

    std::string Ask(const wxString& script) { return m_answers->Ask(script); }
    wxWebView* view() const { return m_view; }

private:
    wxFrame* m_frame = nullptr;
    wxWebView* m_view = nullptr;
    int m_loads = 0;
    std::unique_ptr<ScriptAnswers> m_answers;
};

// A frame whose preview is compared with a fresh load of its page.
class PreviewCompareTest : public StylingTest
{
protected:
    void TearDown() override
    {
        m_reference.reset();
        StylingTest::TearDown();
    }

    // A tool of the "Text Format" panel, answered with colour when it asks
    // for one; waits until the preview shows the edit.
    void Tool(int id, const wxColour& colour = wxNullColour)
    {
        if (colour.IsOk())
            prompter->colours.push_back(colour);
        const std::string before = Stylesheet();
        const int shows = previewShows();
        wxRibbonToolBarEvent event(wxEVT_RIBBONTOOLBAR_CLICKED, id);
        event.SetEventObject(frame->m_ribbon);
        frame->m_ribbon->ProcessWindowEvent(event);
        ASSERT_NE(Stylesheet(), before) << "tool " << id << " changed nothing";
        ASSERT_TRUE(WaitForPreview(shows)) << "tool " << id << " never showed";
    }

    // The preview against a fresh load of its page.
    void ExpectShowsTheFile(const std::string& label)
    {
        if (!m_reference)
            m_reference = std::make_unique<ReferenceView>(frame->m_webView->GetSize());
        ScriptAnswers preview(frame->m_webView);
        const std::string shown = preview.Ask(CaptureScript());
        ASSERT_TRUE(m_reference->LoadFresh(frame->m_webView->GetCurrentURL())) << label;
        const std::string fresh = m_reference->Ask(CaptureScript());
        EXPECT_TRUE(CapturedStyles(shown) == CapturedStyles(fresh))
            << label << "\n" << FirstDifference(CapturedStyles(shown), CapturedStyles(fresh));
    }

    std::unique_ptr<ReferenceView> m_reference;
};
