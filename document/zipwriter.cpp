#include "document/zipwriter.h"

#include <algorithm>

#include <sys/types.h>
#include <unistd.h>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stream.h>
#include <wx/zipstrm.h>

#include "document/pathrules.h"

// The stream under the toolkit's zip writer. The zip writer does not
// survive a failed write of its stream (it crashed when destroyed after
// one), so no failure ever reaches it: the first failed write, or the first
// one past the cap, is kept here, nothing more is written to the file, and
// the zip writer is told every write went through. The archive's builder
// looks at the sink after each step and gives up; the file is then removed
// with its TempFile. The file is seekable, so the zip writer fills in each
// entry's sizes in its local header as it does in memory.
class StreamedZip::Sink : public wxOutputStream
{
public:
    Sink(pathrules::TempFile& file, uint64_t maxBytes) : m_file(file), m_maxBytes(maxBytes) {}

    bool IsSeekable() const override { return true; }

    bool Failed() const { return m_failed; }
    bool PassedCap() const { return m_passedCap; }
    const wxString& Why() const { return m_why; }
    uint64_t End() const { return m_end; }
    // Nothing more reaches the file: the archive is being dropped.
    void Abandon() { m_failed = true; }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        if (!m_failed)
        {
            if (m_pos + size > m_maxBytes)
            {
                m_failed = m_passedCap = true;
                m_why = _("the archive would pass its size cap");
            }
            else if (!m_file.Write(buffer, size))
            {
                m_failed = true;
                m_why = m_file.Error();
            }
        }
        m_pos += size;
        m_end = std::max(m_end, m_pos);
        return size;
    }

    wxFileOffset OnSysSeek(wxFileOffset pos, wxSeekMode mode) override
    {
        wxFileOffset target = pos;
        if (mode == wxFromCurrent)
            target = wxFileOffset(m_pos) + pos;
        else if (mode == wxFromEnd)
            target = wxFileOffset(m_end) + pos;
        if (target < 0)
            return wxInvalidOffset;
        if (!m_failed && lseek(m_file.Fd(), off_t(target), SEEK_SET) != off_t(target))
        {
            m_failed = true;
            m_why = _("cannot find a place in the archive file");
        }
        m_pos = uint64_t(target);
        return target;
    }

    wxFileOffset OnSysTell() const override { return wxFileOffset(m_pos); }

private:
    pathrules::TempFile& m_file;
    uint64_t m_maxBytes;
    uint64_t m_pos = 0;
    uint64_t m_end = 0;
    bool m_failed = false;
    bool m_passedCap = false;
    wxString m_why;
};

struct StreamedZip::Parts
{
    std::unique_ptr<pathrules::TempFile> file;
    std::unique_ptr<Sink> sink;
    std::unique_ptr<wxZipOutputStream> zip;
    bool committed = false;

    // The zip writer goes first: its last words go to the sink, which no
    // longer passes them on.
    void Drop()
    {
        wxLogNull quiet;
        if (sink)
            sink->Abandon();
        zip.reset();
        sink.reset();
        file.reset();
    }
};

StreamedZip::StreamedZip(const wxString& target, uint64_t maxBytes, wxMBConv& nameConv)
    : m_parts(new Parts)
{
    m_parts->file.reset(new pathrules::TempFile(target));
    if (!m_parts->file->IsOpen())
    {
        m_error = m_parts->file->Error();
        m_parts->file.reset();
        return;
    }
    m_parts->sink.reset(new Sink(*m_parts->file, maxBytes));
    wxLogNull quiet;
    m_parts->zip.reset(new wxZipOutputStream(*m_parts->sink, -1, nameConv));
}

StreamedZip::~StreamedZip() { m_parts->Drop(); }

bool StreamedZip::IsOk() const
{
    return m_parts->zip && !m_parts->sink->Failed() && m_error.empty();
}

uint64_t StreamedZip::Length() const { return m_parts->sink ? m_parts->sink->End() : 0; }

bool StreamedZip::Check()
{
    if (m_parts->sink && m_parts->sink->Failed() && m_error.empty())
    {
        m_error = m_parts->sink->Why();
        m_passedCap = m_parts->sink->PassedCap();
    }
    return IsOk();
}

bool StreamedZip::BeginEntry(const wxString& name)
{
    if (!IsOk())
        return false;
    wxLogNull quiet;
    if (!m_parts->zip->PutNextEntry(name) && Check())
        m_error = wxString::Format(_("cannot begin the entry %s"), name);
    return Check();
}

bool StreamedZip::BeginFolder(const wxString& name)
{
    if (!IsOk())
        return false;
    wxLogNull quiet;
    if (!m_parts->zip->PutNextDirEntry(name) && Check())
        m_error = wxString::Format(_("cannot begin the entry %s"), name);
    return Check();
}

bool StreamedZip::Write(const void* data, size_t size)
{
    if (!IsOk())
        return false;
    wxLogNull quiet;
    if (size > 0)
        m_parts->zip->Write(data, size);
    if (!m_parts->zip->IsOk() && Check())
        m_error = _("cannot write to the archive");
    return Check();
}

bool StreamedZip::Commit(wxString* error)
{
    bool ok = IsOk();
    if (ok)
    {
        wxLogNull quiet;
        const bool closed = m_parts->zip->Close();
        ok = Check();
        if (ok && !closed)
        {
            m_error = _("cannot finish the archive");
            ok = false;
        }
    }
    if (ok)
    {
        m_parts->zip.reset();
        // A replaced archive keeps its mode, a new one gets the usual one;
        // the folder is flushed too, so the new name survives a crash.
        wxString why;
        ok = m_parts->file->Commit(&why, true);
        if (!ok)
            m_error = why;
    }
    if (!ok && m_error.empty())
        m_error = _("the archive is not open");
    if (!ok && error)
        *error = m_error;
    m_parts->Drop();
    return ok;
}
