// The preview's content filter and web process watch, spoken to the engine
// under the toolkit's web view (WebKitGTK).
#include "document/previewengine.h"

#include <cstdlib>
#include <vector>

#include <webkit2/webkit2.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/webview.h>

namespace
{
// The name the compiled filter is stored under.
const char* const kFilterName = "corvale-preview-local-only";

// The page's word that a frame of it has been drawn: posted two frames after
// its load event, so the frame drawn in between has reached the view by the
// time the word does (both come the same way, in order).
const char* const kPaintedHandler = "corvalePainted";
const char* const kPaintedScript =
    "(function(){"
    "function told(){requestAnimationFrame(function(){requestAnimationFrame(function(){"
    "window.webkit.messageHandlers.corvalePainted.postMessage('');});});}"
    "if(document.readyState==='complete')told();"
    "else window.addEventListener('load',told);})();";

// The path's components with "." and ".." resolved and empty ones dropped.
std::vector<std::string> PathComponents(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..")
        {
            if (!parts.empty())
                parts.pop_back();
        }
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size())
        {
            const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0)
            {
                out.push_back(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// A path component as the engine writes it in a file: address: the bytes
// of its UTF-8 form that a URL path escapes (controls, space, non-ASCII,
// and " # % < > ? ` { }) as %XX with capital hex digits.
std::string UrlPathEncoded(const std::string& component)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : component)
    {
        if (c <= 0x20 || c >= 0x7F || std::string("\"#%<>?`{}").find(char(c)) != std::string::npos)
        {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
        else
            out.push_back(char(c));
    }
    return out;
}

// A literal text in the engine's url-filter expressions.
std::string PatternEscaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (std::string(".*+?^$()[]{}|\\").find(c) != std::string::npos)
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

std::string Utf8Path(const wxString& path)
{
    wxString slashes = path;
    slashes.Replace("\\", "/");
    return slashes.utf8_string();
}
}

std::string LocalOnlyContentRules(const wxString& folder)
{
    // Any number of slashes between the components: the engine keeps the
    // four of "file:////abs" as they are.
    std::string pattern = "^file:/+";
    bool first = true;
    for (const std::string& part : PathComponents(Utf8Path(folder)))
    {
        if (!first)
            pattern += "/+";
        pattern += PatternEscaped(UrlPathEncoded(part));
        first = false;
    }
    pattern += "/";
    return "["
           "{\"trigger\":{\"url-filter\":\".*\"},\"action\":{\"type\":\"block\"}},"
           "{\"trigger\":{\"url-filter\":" +
           JsonString(pattern) +
           ",\"url-filter-is-case-sensitive\":true},"
           "\"action\":{\"type\":\"ignore-previous-rules\"}},"
           // Data addresses carry their content themselves: nothing is asked
           // of anyone to show them.
           "{\"trigger\":{\"url-filter\":\"^data:\"},"
           "\"action\":{\"type\":\"ignore-previous-rules\"}}"
           "]";
}

bool IsPreviewAddressAllowed(const wxString& url, const wxString& folder)
{
    if (url == "about:blank")
        return true;
    if (!url.Lower().StartsWith("file:"))
        return false;
    std::string rest = url.Mid(5).utf8_string();
    rest = rest.substr(0, rest.find_first_of("?#"));
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    size_t slashes = 0;
    while (slashes < rest.size() && rest[slashes] == '/')
        ++slashes;
    // "file://name/...": a file of another host.
    if (slashes == 2)
        return false;
    const std::string path = PercentDecoded(rest.substr(slashes));
    if (path.find('\0') != std::string::npos)
        return false;
    const std::vector<std::string> inside = PathComponents(Utf8Path(folder));
    const std::vector<std::string> asked = PathComponents(path);
    if (asked.size() <= inside.size())
        return false;
    for (size_t i = 0; i < inside.size(); ++i)
        if (asked[i] != inside[i])
            return false;
    return true;
}

struct PreviewEngine::Impl
{
    WebKitWebView* view = nullptr;
    Hooks hooks;
    Filter state = Filter::Compiling;
    gulong terminated = 0;
    gulong painted = 0;
    // A store folder made for this run when the given one could not be.
    wxString ownStore;

    void Compiled(WebKitUserContentFilter* filter)
    {
        if (filter)
        {
            webkit_user_content_manager_add_filter(webkit_web_view_get_user_content_manager(view),
                                                   filter);
            state = Filter::Ready;
        }
        else
            state = Filter::Failed;
        if (hooks.filterReady)
            hooks.filterReady(state == Filter::Ready);
    }
};

namespace
{
void OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
{
    auto* impl = static_cast<PreviewEngine::Impl*>(data);
    wxLogDebug("preview web process ended (reason %d)", int(reason));
    if (impl->hooks.processGone)
        impl->hooks.processGone();
}

std::function<bool()>& PaintedHook()
{
    static std::function<bool()> hook;
    return hook;
}

void OnPainted(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data)
{
    if (PaintedHook() && !PaintedHook()())
        return;
    auto* impl = static_cast<PreviewEngine::Impl*>(data);
    if (impl->hooks.painted)
        impl->hooks.painted();
}

// The engine answers once, from the event loop; the engine object may be
// gone by then, so the answer holds only a weak reference to it.
void OnFilterSaved(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* weak = static_cast<std::weak_ptr<PreviewEngine::Impl>*>(data);
    std::shared_ptr<PreviewEngine::Impl> impl = weak->lock();
    delete weak;
    GError* error = nullptr;
    WebKitUserContentFilter* filter = webkit_user_content_filter_store_save_finish(
        WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
    if (error)
    {
        wxLogDebug("preview filter not compiled: %s", error->message);
        g_error_free(error);
    }
    if (impl)
        impl->Compiled(filter);
    if (filter)
        webkit_user_content_filter_unref(filter);
}
}

void SetPreviewPaintedHook(std::function<bool()> hook) { PaintedHook() = std::move(hook); }

PreviewEngine::PreviewEngine(wxWebView* view, const wxString& folder, const wxString& storeDir,
                             Hooks hooks)
    : m_impl(std::make_shared<Impl>())
{
    m_impl->hooks = std::move(hooks);
    m_impl->view = WEBKIT_WEB_VIEW(view->GetNativeBackend());
    g_object_ref(m_impl->view);
    m_impl->terminated = g_signal_connect(m_impl->view, "web-process-terminated",
                                          G_CALLBACK(OnProcessTerminated), m_impl.get());
    // After a load the page's own link to the generated stylesheet holds
    // its live rules, which edits change one by one (livestyles.h). The
    // engine lets a page read and change the rules of a stylesheet from
    // another file only with this; every load stays confined to the local
    // directory by the filter below.
    webkit_settings_set_allow_file_access_from_file_urls(
        webkit_web_view_get_settings(m_impl->view), TRUE);
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(m_impl->view);
    m_impl->painted =
        g_signal_connect(content, (std::string("script-message-received::") + kPaintedHandler).c_str(),
                         G_CALLBACK(OnPainted), m_impl.get());
    webkit_user_content_manager_register_script_message_handler(content, kPaintedHandler);
    WebKitUserScript* script = webkit_user_script_new(
        kPaintedScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
        nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);

    wxString store = storeDir;
    {
        wxLogNull quiet;
        if (!wxFileName::DirExists(store) &&
            !wxFileName::Mkdir(store, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        {
            // A read-only local directory still gets a filter.
            std::string temp = (wxFileName::GetTempDir() + "/corvale-filter-XXXXXX").utf8_string();
            if (mkdtemp(temp.data()))
                store = m_impl->ownStore = wxString::FromUTF8(temp.c_str());
        }
    }

    const std::string rules = LocalOnlyContentRules(folder);
    WebKitUserContentFilterStore* filters =
        webkit_user_content_filter_store_new(store.utf8_string().c_str());
    GBytes* source = g_bytes_new(rules.data(), rules.size());
    webkit_user_content_filter_store_save(filters, kFilterName, source, nullptr, OnFilterSaved,
                                          new std::weak_ptr<Impl>(m_impl));
    g_bytes_unref(source);
    g_object_unref(filters);
}

PreviewEngine::~PreviewEngine()
{
    if (m_impl->terminated)
        g_signal_handler_disconnect(m_impl->view, m_impl->terminated);
    if (m_impl->painted)
        g_signal_handler_disconnect(webkit_web_view_get_user_content_manager(m_impl->view),
                                    m_impl->painted);
    g_object_unref(m_impl->view);
    if (!m_impl->ownStore.empty())
    {
        wxLogNull quiet;
        wxFileName::Rmdir(m_impl->ownStore, wxPATH_RMDIR_RECURSIVE);
    }
}

PreviewEngine::Filter PreviewEngine::FilterState() const
{
    return m_impl->state;
}

void PreviewEngine::TerminateProcess()
{
    webkit_web_view_terminate_web_process(m_impl->view);
}
