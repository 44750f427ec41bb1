// Reads and writes zip archives with an independent tool (Python's zipfile,
// run as a separate process), so archive tests neither trust the toolkit's
// reader to judge its writer nor depend on it to craft hostile archives.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

struct ZipListing
{
    std::string name;
    int compressType = -1; // 8: deflate, 0: stored
    bool isDir = false;
    std::string content;
};

namespace zipinspect
{
inline std::string Hex(const std::string& s)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char ch : s)
    {
        out += digits[ch >> 4];
        out += digits[ch & 15];
    }
    return out;
}

inline std::string FromHex(const std::string& hex)
{
    // Tens of megabytes pass here in the tests of large archives.
    const auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(nibble(hex[i]) << 4 | nibble(hex[i + 1]));
    return out;
}

// Runs a Python script with one argument; its exit status, its output in *out.
inline int RunPython(const std::string& script, const std::string& argument, std::string* out)
{
    char name[] = "/tmp/corvale-zip-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return -1;
    close(fd);
    {
        std::ofstream file(name);
        file << script;
    }
    const std::string command = std::string("python3 ") + name + " '" + argument + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        unlink(name);
        return -1;
    }
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        if (out)
            out->append(buffer, n);
    const int status = pclose(pipe);
    unlink(name);
    return status;
}
}

// The archive's entries in stored order, each checked against its CRC;
// false when Python cannot read the archive.
inline bool ListZip(const std::string& path, std::vector<ZipListing>* entries)
{
    entries->clear();
    const std::string script =
        "import sys,zipfile,binascii\n"
        "z=zipfile.ZipFile(sys.argv[1])\n"
        "if z.testzip() is not None: sys.exit(3)\n"
        "for i in z.infolist():\n"
        "  print(binascii.hexlify(i.filename.encode()).decode(), i.compress_type,"
        " int(i.is_dir()), binascii.hexlify(z.read(i)).decode())\n";
    std::string output;
    if (zipinspect::RunPython(script, path, &output) != 0)
        return false;
    size_t at = 0;
    while (at < output.size())
    {
        size_t end = output.find('\n', at);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(at, end - at);
        at = end + 1;
        if (line.empty())
            continue;
        ZipListing entry;
        const size_t a = line.find(' ');
        const size_t b = line.find(' ', a + 1);
        const size_t c = line.find(' ', b + 1);
        entry.name = zipinspect::FromHex(line.substr(0, a));
        entry.compressType = std::stoi(line.substr(a + 1, b - a - 1));
        entry.isDir = line.substr(b + 1, c - b - 1) == "1";
        entry.content =
            c == std::string::npos ? std::string() : zipinspect::FromHex(line.substr(c + 1));
        entries->push_back(entry);
    }
    return true;
}

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// Writes archives of the given (name, content) entries, in one run of the
// tool, with the names exactly as given (Python keeps "../x" and "/abs");
// no entries: an empty zip.
inline bool MakeZips(const std::vector<std::pair<std::string, ZipEntries>>& archives)
{
    std::string script = "import sys,zipfile,binascii\n";
    for (const auto& [path, entries] : archives)
    {
        script += "z=zipfile.ZipFile(binascii.unhexlify('" + zipinspect::Hex(path) +
                  "').decode(),'w',zipfile.ZIP_DEFLATED)\n";
        for (const auto& [name, content] : entries)
            script += "i=zipfile.ZipInfo(binascii.unhexlify('" + zipinspect::Hex(name) +
                      "').decode())\ni.compress_type=zipfile.ZIP_DEFLATED\n"
                      "z.writestr(i,binascii.unhexlify('" + zipinspect::Hex(content) + "'))\n";
        script += "z.close()\n";
    }
    return zipinspect::RunPython(script, "", nullptr) == 0;
}

inline bool MakeZip(const std::string& path, const ZipEntries& entries)
{
    return MakeZips({{path, entries}});
}
