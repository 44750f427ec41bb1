// A zip archive written straight into a temporary file beside its target
// while it is built (a save, an export), and renamed over the target only
// when it is whole: memory holds one piece of an entry at a time, never the
// archive, and a failed write still leaves the old file and nothing beside
// it.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/string.h>

class wxMBConv;

class StreamedZip
{
public:
    // Makes the temporary file beside target at once, so a target that
    // cannot be written fails before any work. Entry names are stored in
    // nameConv's encoding; maxBytes caps the archive file itself.
    StreamedZip(const wxString& target, uint64_t maxBytes, wxMBConv& nameConv);
    // An archive that was not committed is dropped with its file.
    ~StreamedZip();
    StreamedZip(const StreamedZip&) = delete;
    StreamedZip& operator=(const StreamedZip&) = delete;

    // True while the file was made and no write has failed.
    bool IsOk() const;
    // Why the archive failed (the system's word for a failed write).
    const wxString& Error() const { return m_error; }
    // Whether the failure was a write that would have passed maxBytes.
    bool PassedCap() const { return m_passedCap; }
    // Bytes of the archive written so far.
    uint64_t Length() const;

    bool BeginEntry(const wxString& name);
    bool BeginFolder(const wxString& name);
    // Adds bytes to the entry begun last.
    bool Write(const void* data, size_t size);
    // Ends the archive, flushes it and its folder, and renames it over the
    // target. False (with the reason in *error) when anything failed.
    bool Commit(wxString* error);

private:
    class Sink;
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    wxString m_error;
    bool m_passedCap = false;

    bool Check();
};
