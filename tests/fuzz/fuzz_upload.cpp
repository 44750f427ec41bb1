// The background upload: a file the user picked, copied into a kind folder
// with its thumbnail. An input may start with a line that says how the
// pick is presented, "pick KIND EXTENSION [SIZE]":
//   file    the rest of the input as a file
//   link    a link to such a file
//   fifo    a named pipe with no writer
//   zero    a link to /dev/zero
//   sparse  such a file grown, without writing, to SIZE bytes
// Any other input is a file of its own bytes. Whatever the pick, the
// upload ends at once, and either leaves the copy (the very bytes, within
// the picture cap) and its thumbnail, or nothing at all in the folders.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <wx/gdicmn.h>

#include "app/imagehandlers.h"
#include "styling/background/backgroundrules.h"
#include "tests/fuzz/fuzz_support.h"

namespace fs = std::filesystem;

namespace
{
struct Pick
{
    std::string kind = "file";
    std::string extension = "png";
    unsigned long long size = 0;
    std::string content;
};

Pick ReadPick(const uint8_t* data, size_t size)
{
    Pick pick;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t line = input.find('\n');
    if (input.rfind("pick ", 0) != 0 || line == std::string::npos)
    {
        // The extension only chooses the thumbnail's format.
        pick.extension = size > 0 && (data[size - 1] & 1) ? "png" : "gif";
        pick.content = input;
        return pick;
    }
    std::istringstream words(input.substr(5, line - 5));
    words >> pick.kind >> pick.extension >> pick.size;
    // A name of one component: the picked file stays in the scratch folder.
    if (pick.extension.find('/') != std::string::npos || pick.extension.size() > 8)
        pick.extension = "png";
    // Sparse files stay below what a test machine's folder takes in names.
    pick.size = std::min<unsigned long long>(pick.size, 1ull << 40);
    pick.content = input.substr(line + 1);
    return pick;
}

std::string Listing(const std::string& folder)
{
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder))
        names += entry.path().filename().string() + "\n";
    return names;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    fuzz::Reset({"pick", "uploaded", "temp"});
    const std::string root = fuzz::ScratchDir();
    const Pick pick = ReadPick(data, size);

    const std::string file = root + "/pick/file." + pick.extension;
    const std::string picked = root + "/pick/picked." + pick.extension;
    fuzz::WriteBytes(file, reinterpret_cast<const uint8_t*>(pick.content.data()),
                     pick.content.size());
    if (pick.kind == "link")
        symlink(file.c_str(), picked.c_str());
    else if (pick.kind == "fifo")
        mkfifo(picked.c_str(), 0600);
    else if (pick.kind == "zero")
        symlink("/dev/zero", picked.c_str());
    else
    {
        fs::rename(file, picked);
        if (pick.kind == "sparse" && pick.size > pick.content.size())
            truncate(picked.c_str(), static_cast<off_t>(pick.size));
    }

    const std::string name = "2024479342." + pick.extension;
    const std::string target = root + "/uploaded/" + name;
    const std::string thumbnail = root + "/temp/common_backgrounds_uploaded_" + name;
    const bool uploaded = background::UploadPicture(
        wxSize(64, 40), wxString::FromUTF8(picked.c_str()), wxString::FromUTF8(target.c_str()),
        wxString::FromUTF8(thumbnail.c_str()));

    const std::string copies = Listing(root + "/uploaded");
    const std::string thumbnails = Listing(root + "/temp");
    if (!uploaded)
    {
        // A refused pick leaves nothing behind, not even a temporary file.
        if (!copies.empty() || !thumbnails.empty())
            std::abort();
        return 0;
    }
    // Only a regular file's bytes, within the cap, and all of them.
    struct stat copy;
    if (copies != name + "\n" || thumbnails.empty() || pick.kind == "fifo" ||
        pick.kind == "zero" || stat(target.c_str(), &copy) != 0 ||
        static_cast<unsigned long long>(copy.st_size) > kMaxImageFileBytes ||
        ReadAll(target) != ReadAll(pick.kind == "link" ? file : picked))
        std::abort();
    return 0;
}
