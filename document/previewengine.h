// The web engine under the preview, where the toolkit's web view offers too
// little: a content filter that lets the preview load nothing but the files
// of the local directory (no page, stylesheet or script of a theme can reach
// the network or other files), notice of a web process that died, and
// notice of a loaded page drawn. The rest of the program speaks to the
// preview through wxWebView only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/string.h>

class wxWebView;

// The engine's content rules (its JSON rule-list format) that block every
// load except files under folder (an absolute path) and data: addresses.
std::string LocalOnlyContentRules(const wxString& folder);

// Whether the preview may show the page at url: about:blank, or a file:
// address of a file under folder (compared component by component after
// "." and ".." are resolved, so "/local-evil" or "/local/../x" is outside).
bool IsPreviewAddressAllowed(const wxString& url, const wxString& folder);

// Tests only: called each time a page says it has been drawn; false holds
// that word back, as from a web process that has not drawn yet. None by
// default; null removes it.
void SetPreviewPaintedHook(std::function<bool()> hook);

class PreviewEngine
{
public:
    struct Hooks
    {
        // The filter is in place (true), or could not be put in place
        // (false): then no page may ever load.
        std::function<void(bool)> filterReady;
        // The web process has ended (a crash, out of memory or
        // TerminateProcess): the page is gone until the next load.
        std::function<void()> processGone;
        // A page has been drawn, two frames after its load ended: the view
        // shows it (a new web process draws nothing before its first page).
        std::function<void()> painted;
    };

    // Starts compiling the filter for folder; hooks.filterReady is called
    // from the event loop once it is done. Until then the view must load
    // nothing. storeDir: where the engine keeps the compiled filter.
    PreviewEngine(wxWebView* view, const wxString& folder, const wxString& storeDir, Hooks hooks);
    ~PreviewEngine();
    PreviewEngine(const PreviewEngine&) = delete;
    PreviewEngine& operator=(const PreviewEngine&) = delete;

    enum class Filter
    {
        Compiling,
        Ready,
        Failed
    };
    Filter FilterState() const;

    // Ends the web process the way a crash does (for checks of the restart).
    void TerminateProcess();

    struct Impl; // the engine's objects, shared with its pending answers

private:
    std::shared_ptr<Impl> m_impl;
};
