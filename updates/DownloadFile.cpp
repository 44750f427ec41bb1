#include "updates/DownloadFile.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/window.h>

#include "updates/DownloadEvent.h"

namespace
{
constexpr size_t kBlockBytes = 1024;

// Writes the body to the target in blocks of 1024 bytes, as a stream's copy
// loop reads them, so that the running total after each block decides the
// progress points. The file is created with the first byte of a successful
// answer, never for a refused one, and removed again when the download
// fails.
class BlockWriter : public HttpSink
{
public:
    BlockWriter(const wxString& file, std::function<void(long long declared)> onBegin,
                std::function<void(long long total)> onBlock)
        : m_file(file), m_onBegin(std::move(onBegin)), m_onBlock(std::move(onBlock))
    {
    }

    bool Begin(long long declared) override
    {
        m_onBegin(declared);
        m_out = std::make_unique<wxFileOutputStream>(m_file);
        return m_out->IsOk();
    }

    bool Write(const char* data, size_t size) override
    {
        while (size > 0)
        {
            const size_t take = std::min(kBlockBytes - m_fill, size);
            std::memcpy(m_block + m_fill, data, take);
            m_fill += take;
            data += take;
            size -= take;
            if (m_fill == kBlockBytes && !Flush())
                return false;
        }
        return true;
    }

    // Writes the last, short block and closes the file; true when every
    // byte reached it.
    bool Finish()
    {
        if (!m_out)
            return false;
        const bool flushed = Flush();
        const bool ok = flushed && m_out->IsOk() && m_out->GetLength() == m_total;
        return m_out->Close() && ok;
    }

    // Closes and removes whatever was written.
    void Discard()
    {
        if (!m_out)
            return;
        m_out->Close();
        m_out.reset();
        wxRemoveFile(m_file);
    }

    long long total() const { return m_total; }

private:
    bool Flush()
    {
        if (m_fill == 0)
            return true;
        m_out->Write(m_block, m_fill);
        if (m_out->LastWrite() != m_fill)
            return false;
        m_total += static_cast<long long>(m_fill);
        m_fill = 0;
        m_onBlock(m_total);
        return true;
    }

    wxString m_file;
    std::function<void(long long)> m_onBegin;
    std::function<void(long long)> m_onBlock;
    std::unique_ptr<wxFileOutputStream> m_out;
    char m_block[kBlockBytes];
    size_t m_fill = 0;
    long long m_total = 0;
};
}

wxDownloadFile::wxDownloadFile(wxWindow* parent, wxString url, wxString file, bool notify,
                               long long notifyInterval)
    : wxThread(wxTHREAD_JOINABLE),
      m_parent(parent),
      m_url(url),
      m_file(file),
      m_notify(notify && notifyInterval > 0),
      m_notifyInterval(notifyInterval > 0 ? notifyInterval : 1)
{
    // The HTTP library must be ready before a worker thread uses it, and
    // its global set-up belongs on the GUI thread.
    InitHttp();
}

wxDownloadFile::~wxDownloadFile() = default;

void wxDownloadFile::OnExit() {}

wxThread::ExitCode wxDownloadFile::Entry()
{
    // Failures are reported by the event alone; log entries of this thread
    // would reach the user as stray message boxes.
    wxLogNull quiet;
    wxDownloadEvent event(wxEVT_DOWNLOAD, static_cast<int>(GetId()));
    event.SetDownLoadURL(m_url);
    event.SetDownLoadedFile(m_file);
    event.SetDownLoadStatus(DOWNLOAD_STARTED);

    auto post = [this, &event](int status) {
        event.SetDownLoadStatus(status);
        if (m_parent)
            m_parent->GetEventHandler()->AddPendingEvent(event);
    };

    BlockWriter writer(
        m_file,
        [this, &event](long long declared) {
            m_recordedSize = declared > 0 ? declared : 0;
            event.SetFileSize(m_recordedSize);
        },
        [this, &event, &post](long long total) {
            if (m_notify && total >= m_notifyInterval && total % m_notifyInterval == 0)
            {
                event.SetDownLoadedBytesCount(total);
                post(DOWNLOAD_PROGRESS);
            }
        });
    const HttpResult result = HttpGet(std::string(m_url.utf8_str()), m_limits, writer,
                                      [this] { return TestDestroy(); });

    // Refused answers, cut transfers, a stop request and short or empty
    // files all fail, and none leaves a file behind.
    const bool completed = result.ok() && writer.Finish() && writer.total() > 0 &&
                           (m_recordedSize == 0 || writer.total() == m_recordedSize);
    if (!completed)
        writer.Discard();
    post(completed ? DOWNLOAD_COMPLETED : DOWNLOAD_FAILED);
    return nullptr;
}
