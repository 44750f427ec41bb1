// Crafts PNG files byte for byte: chunks with their CRC, and a complete,
// valid picture of any size in a few tens of KB (one bit a pixel, all
// black, so its data deflates about a thousand to one). Decoding such a
// picture of 16384 x 16384 takes gigabytes; writing it takes none.
#pragma once

#include <cstdint>
#include <string>

#include <wx/mstream.h>
#include <wx/zstream.h>

namespace pngcraft
{
inline const std::string kSignature("\x89PNG\r\n\x1A\n", 8);

inline std::string Be32(uint32_t v)
{
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

inline uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
    {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A whole chunk: length, type, data and CRC.
inline std::string Chunk(const std::string& type, const std::string& data)
{
    return Be32(uint32_t(data.size())) + type + data + Be32(Crc32(type + data));
}

// The signature and a header chunk declaring width x height (bit depth
// and colour type as given).
inline std::string Head(uint32_t width, uint32_t height, int depth = 1, int colour = 0)
{
    return kSignature +
           Chunk("IHDR", Be32(width) + Be32(height) + std::string{char(depth), char(colour), 0, 0, 0});
}

// A complete grey picture of one bit a pixel, all black.
inline std::string BlackPng(uint32_t width, uint32_t height)
{
    wxMemoryOutputStream packed;
    {
        wxZlibOutputStream zlib(packed, 9, wxZLIB_ZLIB);
        const std::string row(1 + (width + 7) / 8, '\0'); // filter byte, then pixels
        for (uint32_t y = 0; y < height; ++y)
            zlib.Write(row.data(), row.size());
        zlib.Close();
    }
    std::string data(packed.GetLength(), '\0');
    packed.CopyTo(&data[0], data.size());
    return Head(width, height) + Chunk("IDAT", data) + Chunk("IEND", "");
}
} // namespace pngcraft
