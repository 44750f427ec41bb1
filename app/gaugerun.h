// The status bar's gauge during one open, save or update installation.
#pragma once

#include <wx/gauge.h>

// Starts the gauge at 0 and brings it back to 0 when the scope ends, by
// whatever road the work ends (done, refused, failed, returned early), so
// it never stays part full after the work.
class GaugeRun
{
public:
    explicit GaugeRun(wxGauge* gauge) : m_gauge(gauge) { Reset(); }
    ~GaugeRun() { Reset(); }
    GaugeRun(const GaugeRun&) = delete;
    GaugeRun& operator=(const GaugeRun&) = delete;

private:
    void Reset()
    {
        if (m_gauge)
            m_gauge->SetValue(0);
    }
    wxGauge* m_gauge;
};
