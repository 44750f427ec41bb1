// What the loaders of the document core log as errors, for tests that write
// a small document and load it.
#pragma once

#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/string.h>

#include "tests/support/tempdir.h"

// Collects the error log for its lifetime.
struct ErrorLog : wxLog
{
    ErrorLog() : previous(wxLog::SetActiveTarget(this)) {}
    ~ErrorLog() override { wxLog::SetActiveTarget(previous); }
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Error)
            errors.push_back(text);
    }
    wxLog* previous;
    std::vector<wxString> errors;
};

// Writes xml as the file name in dir; its path.
inline wxString WriteDocumentFile(const TempDir& dir, const std::string& name,
                                  const std::string& xml)
{
    const std::string path = dir.path() + "/" + name;
    WriteFile(path, xml);
    return wxString::FromUTF8(path.c_str());
}
