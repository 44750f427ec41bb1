// The download worker: fetches one address into one file on its own thread
// and reports progress, completion and failure to its parent window by
// events. It touches nothing else of the program.
#pragma once

#include <wx/string.h>
#include <wx/thread.h>

#include "updates/httpget.h"

class wxWindow;

// The largest update accepted, whether its length is declared or not.
constexpr long long kMaxDownloadBytes = 512LL * 1024 * 1024;
// The slowest download accepted: below this many bytes a second, on
// average over kDownloadFloorSeconds, it has stalled and fails.
constexpr long kDownloadFloorBytesPerSecond = 1024;
constexpr long kDownloadFloorSeconds = 30;
// Over https only; connection within 10 s; a transfer silent for 10 s or
// below the floor ends, as does any download still running after an hour.
constexpr HttpLimits kDownloadLimits{10000, 10, 60L * 60 * 1000, kMaxDownloadBytes,
                                     kDownloadFloorBytesPerSecond, kDownloadFloorSeconds, true};

class wxDownloadFile : public wxThread
{
public:
    wxDownloadFile(wxWindow* parent, wxString url, wxString file, bool notify,
                   long long notifyInterval);
    ~wxDownloadFile() override;

    // Other limits than kDownloadLimits (tests: a shorter floor window, a
    // plain server); before Run only.
    void SetLimits(const HttpLimits& limits) { m_limits = limits; }

    ExitCode Entry() override;
    void OnExit() override;

private:
    wxWindow* m_parent;
    wxString m_url;
    wxString m_file;
    long long m_recordedSize = 0;
    bool m_notify;
    long long m_notifyInterval;
    HttpLimits m_limits = kDownloadLimits;
};
