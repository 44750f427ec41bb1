// Crafts hostile zip archives: names stored byte for byte (a leading "/",
// a NUL, bytes that are no UTF-8), link entries, entries that expand far
// beyond their stored size, and archives of very many entries. The
// toolkit's writer makes a valid archive under placeholder names of the
// same length, which are then replaced in the local and central headers.
#pragma once

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

struct CraftEntry
{
    std::string name;         // stored bytes, exactly
    std::string content;      // the entry's bytes
    uint64_t zeros = 0;       // zero bytes appended to content (deflated: a bomb)
    bool link = false;        // a Unix symbolic link whose target is content
    bool dir = false;         // a folder entry (name should end in "/")
    bool smallSize = false;   // the headers claim 1000 bytes, whatever it holds
    std::string centralName;  // when set, the central directory's name (same length)
};

namespace zipcraft
{
// The whole file at path.
inline bool ReadBytes(const std::string& path, std::string* bytes)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes->append(buffer, n);
    fclose(f);
    return true;
}

// Writes bytes as the whole file at path.
inline bool WriteBytes(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

// The whole archive at path and where its end record starts.
inline bool ReadArchive(const std::string& path, std::string* bytes, size_t* end)
{
    if (!ReadBytes(path, bytes))
        return false;
    *end = bytes->rfind(std::string("PK\x05\x06", 4));
    return *end != std::string::npos;
}

inline uint32_t Le32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
inline uint16_t Le16(const std::string& b, size_t at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
}

// Writes the archive; false when it could not be made.
inline bool CraftZip(const std::string& path, const std::vector<CraftEntry>& entries)
{
    {
        wxFFileOutputStream file(path);
        if (!file.IsOk())
            return false;
        wxZipOutputStream zip(file, 9);
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const CraftEntry& e = entries[i];
            // A placeholder of the same length, told apart by its index.
            // Folder names end in "/", which the writer would add anyway.
            const size_t body = e.dir && !e.name.empty() ? e.name.size() - 1 : e.name.size();
            std::string placeholder(body, 'Q');
            const std::string tag = std::to_string(i);
            if (placeholder.size() >= tag.size() + 1)
                placeholder.replace(placeholder.size() - tag.size(), tag.size(), tag);
            if (e.dir)
                placeholder += "/";
            wxZipEntry* entry = new wxZipEntry(placeholder);
            if (e.link)
            {
                entry->SetSystemMadeBy(wxZIP_SYSTEM_UNIX);
                entry->SetExternalAttributes(uint32_t(S_IFLNK | 0777) << 16);
            }
            if (e.dir)
                entry->SetIsDir();
            if (!zip.PutNextEntry(entry))
                return false;
            if (!e.content.empty())
                zip.Write(e.content.data(), e.content.size());
            const std::string chunk(1 << 20, '\0');
            for (uint64_t left = e.zeros; left > 0;)
            {
                const size_t n = left < chunk.size() ? size_t(left) : chunk.size();
                zip.Write(chunk.data(), n);
                left -= n;
            }
        }
        if (!zip.Close() || !file.Close())
            return false;
    }
    // Put the real names in: walk the central directory from the end record.
    std::string bytes;
    size_t end;
    if (!zipcraft::ReadArchive(path, &bytes, &end))
        return false;
    size_t at = zipcraft::Le32(bytes, end + 16);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (bytes.compare(at, 4, std::string("PK\x01\x02", 4)) != 0)
            return false;
        const size_t nameLength = zipcraft::Le16(bytes, at + 28);
        const size_t extra = zipcraft::Le16(bytes, at + 30);
        const size_t comment = zipcraft::Le16(bytes, at + 32);
        const size_t local = zipcraft::Le32(bytes, at + 42);
        if (nameLength != entries[i].name.size())
            return false;
        const std::string& central =
            entries[i].centralName.empty() ? entries[i].name : entries[i].centralName;
        if (central.size() != nameLength)
            return false;
        bytes.replace(at + 46, nameLength, central);
        bytes.replace(local + 30, nameLength, entries[i].name);
        if (entries[i].smallSize)
        {
            const std::string claimed("\xe8\x03\0\0", 4);
            bytes.replace(at + 24, 4, claimed);
            bytes.replace(local + 22, 4, claimed);
        }
        at += 46 + nameLength + extra + comment;
    }
    return zipcraft::WriteBytes(path, bytes);
}

// Turns the archive at path into a zip64 one: a zip64 end record and its
// locator go before the end record, whose counts, size and offset then
// read 0xFFFF / 0xFFFFFFFF, so a reader finds the directory only through
// the zip64 record. ordinaryEnd keeps the end record's own fields, which
// still describe the directory: only the locator tells it is zip64.
inline bool MakeZip64(const std::string& path, bool ordinaryEnd = false)
{
    std::string bytes;
    size_t end;
    if (!zipcraft::ReadArchive(path, &bytes, &end))
        return false;
    auto le = [](uint64_t value, int width) {
        std::string out;
        for (int i = 0; i < width; ++i)
            out += char((value >> (8 * i)) & 0xff);
        return out;
    };
    const uint64_t count = zipcraft::Le16(bytes, end + 10);
    const uint64_t size = zipcraft::Le32(bytes, end + 12);
    const uint64_t offset = zipcraft::Le32(bytes, end + 16);
    std::string record = std::string("PK\x06\x06", 4) + le(44, 8) + le(45, 2) + le(45, 2) +
                         le(0, 4) + le(0, 4) + le(count, 8) + le(count, 8) + le(size, 8) +
                         le(offset, 8);
    std::string locator = std::string("PK\x06\x07", 4) + le(0, 4) + le(end, 8) + le(1, 4);
    std::string last = bytes.substr(end);
    if (!ordinaryEnd)
    {
        last.replace(8, 4, "\xff\xff\xff\xff");
        last.replace(12, 8, "\xff\xff\xff\xff\xff\xff\xff\xff");
    }
    bytes = bytes.substr(0, end) + record + locator + last;
    return zipcraft::WriteBytes(path, bytes);
}
