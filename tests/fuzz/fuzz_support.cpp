/*
 * Shared helpers for the fuzz targets: one-time setup, a scratch folder for each process, and ways
 * to turn fuzz bytes into files. ScratchDir is the root that every target writes under, and Reset
 * wipes it before a run lays out its folders. SplitEntries decodes the name-line-then-content
 * entry format, which WriteArchiveInput also uses to build zip archives.
 */
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "app/imagehandlers.h"

namespace fs = std::filesystem;

namespace fuzz
{
void Init()
{
    // The body runs once per process; later calls return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    // No application object: the code under test needs none, as in the
    // headless tests.
    wxLog::EnableLogging(false);
    EnsureImageHandlers();
}

const std::string& ScratchDir()
{
    // Named by process id so that parallel fuzzing processes do not share a folder; it is made on
    // the first call and the same path is returned afterwards.
    static const std::string dir = [] {
        const std::string path =
            (fs::temp_directory_path() / ("corvale-fuzz-" + std::to_string(getpid()))).string();
        fs::create_directories(path);
        return path;
    }();
    return dir;
}

void Reset(const std::vector<std::string>& subfolders)
{
    std::error_code ignored;
    // Removes the whole folder, ignoring errors, then recreates each subfolder with its parents;
    // the last call makes the root exist even when the list is empty.
    fs::remove_all(ScratchDir(), ignored);
    for (const std::string& folder : subfolders)
        fs::create_directories(ScratchDir() + "/" + folder);
    fs::create_directories(ScratchDir());
}

void WriteBytes(const std::string& path, const uint8_t* data, size_t size)
{
    // Truncates any file already there; a size of zero leaves an empty file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

Entries SplitEntries(const uint8_t* data, size_t size)
{
    Entries entries;
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    // Using <= lets the piece after the last separator count even when it is empty: empty input
    // gives one entry with an empty name, and a trailing separator adds an empty entry. Content is
    // everything after the first newline of a record.
    while (start <= text.size())
    {
        size_t end = text.find(kEntrySeparator, start);
        if (end == std::string::npos)
            end = text.size();
        const std::string record = text.substr(start, end - start);
        const size_t line = record.find('\n');
        if (line == std::string::npos)
            entries.emplace_back(record, std::string());
        else
            entries.emplace_back(record.substr(0, line), record.substr(line + 1));
        start = end + 1;
    }
    return entries;
}

void WriteArchiveInput(const std::string& path, const uint8_t* data, size_t size, bool* wasZip)
{
    // Bytes that start with a zip local header are written as they are. Anything else is read as
    // entries and packed into a new archive: empty names are dropped, names ending in / become
    // folders, and an entry the stream refuses is skipped.
    const bool zip = size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0;
    if (wasZip)
        *wasZip = zip;
    if (zip)
    {
        WriteBytes(path, data, size);
        return;
    }
    wxFFileOutputStream file(wxString::FromUTF8(path.c_str()));
    wxZipOutputStream out(file);
    for (const auto& entry : SplitEntries(data, size))
    {
        const wxString name = wxString::FromUTF8(entry.first.data(), entry.first.size());
        if (name.empty())
            continue;
        if (name.EndsWith("/"))
        {
            out.PutNextDirEntry(name);
            continue;
        }
        if (!out.PutNextEntry(name))
            continue;
        out.Write(entry.second.data(), entry.second.size());
    }
    out.Close();
    file.Close();
}
} // namespace fuzz
