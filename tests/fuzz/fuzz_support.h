// Shared pieces of the fuzz targets: the toolkit set up once, a scratch
// folder per process, and archives built from the input so that a mutated
// input still reaches the code behind the zip reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fuzz
{
// Registers the picture decoders and silences the toolkit's log (once).
void Init();

// A folder of this process, emptied and made again by Reset.
const std::string& ScratchDir();
void Reset(const std::vector<std::string>& subfolders);

void WriteBytes(const std::string& path, const uint8_t* data, size_t size);

// The byte that starts every entry after the first in an input that
// describes an archive: the entry's name runs to the first line feed, its
// content to the next separator.
constexpr char kEntrySeparator = '\x1e';

using Entries = std::vector<std::pair<std::string, std::string>>;
Entries SplitEntries(const uint8_t* data, size_t size);

// Writes the archive an input stands for at path: the bytes themselves when
// they already are a zip file, else a zip of SplitEntries. The zip flag
// tells which.
void WriteArchiveInput(const std::string& path, const uint8_t* data, size_t size,
                       bool* wasZip = nullptr);
} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
