// Files of bytes that do not compress, for tests whose archives must be as
// large as what they hold.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes bytes (rounded up to a whole piece of 1 MB) of a fixed
// pseudo-random sequence at path, a piece at a time; false when the file
// cannot be written.
inline bool WriteNoiseFile(const std::string& path, size_t bytes, uint64_t seed = 1)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    uint64_t state = 0x9E3779B97F4A7C15ull ^ seed;
    std::vector<uint64_t> piece(1 << 17);
    bool ok = true;
    for (size_t written = 0; ok && written < bytes; written += piece.size() * 8)
    {
        for (uint64_t& word : piece)
        {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        ok = std::fwrite(piece.data(), 8, piece.size(), file) == piece.size();
    }
    return std::fclose(file) == 0 && ok;
}
