// Crafts PNG files byte for byte: chunks with their CRC, and a complete,
// valid picture of any size in a few tens of KB (one bit a pixel, all
// black, so its data deflates about a thousand to one). Decoding such a
// picture of 16384 x 16384 takes gigabytes; writing it takes none.
#pragma once

#include <cstdint>
#include <string>

#include <wx/mstream.h>
#include <wx/zstream.h>
#include <zlib.h>

namespace pngcraft
{
inline const std::string kSignature("\x89PNG\r\n\x1A\n", 8);

inline std::string Be32(uint32_t v)
{
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

inline uint32_t Crc32(const std::string& bytes)
{
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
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

// piece, times times over, as a zlib stream (a PNG's compressed data).
inline std::string Deflated(const std::string& piece, size_t times = 1)
{
    wxMemoryOutputStream packed;
    {
        wxZlibOutputStream zlib(packed, 9, wxZLIB_ZLIB);
        for (size_t i = 0; i < times; ++i)
            zlib.Write(piece.data(), piece.size());
        zlib.Close();
    }
    std::string data(packed.GetLength(), '\0');
    packed.CopyTo(&data[0], data.size());
    return data;
}

// The picture data of a grey picture of one bit a pixel, all black.
inline std::string BlackIdat(uint32_t width, uint32_t height)
{
    const std::string row(1 + (width + 7) / 8, '\0'); // filter byte, then pixels
    return Chunk("IDAT", Deflated(row, height));
}

// A complete grey picture of one bit a pixel, all black.
inline std::string BlackPng(uint32_t width, uint32_t height)
{
    return Head(width, height) + BlackIdat(width, height) + Chunk("IEND", "");
}

// A complete picture of one colour: one bit a pixel through a palette of
// that colour alone, as small on disk as the black one.
inline std::string SolidPng(uint32_t width, uint32_t height, unsigned char red,
                            unsigned char green, unsigned char blue)
{
    return Head(width, height, 1, 3) +
           Chunk("PLTE", std::string{char(red), char(green), char(blue)}) +
           BlackIdat(width, height) + Chunk("IEND", "");
}

// A compressed text chunk whose text inflates to `inflated` bytes: zTXt,
// or iTXt with its compression flag set.
inline std::string CompressedText(const std::string& type, size_t inflated)
{
    const std::string packed = Deflated(std::string(1024, 'a'), inflated / 1024);
    if (type == "iTXt") // keyword, flag, method, language, translated keyword
        return Chunk(type, std::string("Comment\0\x01\0\0\0", 12) + packed);
    return Chunk(type, std::string("Comment\0\0", 9) + packed); // keyword, method
}
// A header chunk as Head's, with every field given (interlace 1: Adam7).
inline std::string Header(uint32_t width, uint32_t height, int depth, int colour, int interlace)
{
    return kSignature + Chunk("IHDR", Be32(width) + Be32(height) +
                                          std::string{char(depth), char(colour), 0, 0,
                                                      char(interlace)});
}

// A zlib stream of `megabytes` MiB of zero bytes, made without deflating
// them: after a flush, deflate writes the same bytes for each further MiB
// of zeros, so one such piece is repeated and the checksum is the zeros'.
// About a thousand to one: 32 MB of it inflate to 32 GB.
inline std::string ZerosDeflated(size_t megabytes)
{
    const std::string zeros(1 << 20, '\0');
    z_stream stream{};
    deflateInit(&stream, 9);
    auto run = [&](const std::string& in, int flush) {
        std::string out(deflateBound(&stream, in.size()) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        stream.avail_in = uInt(in.size());
        stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
        stream.avail_out = uInt(out.size());
        deflate(&stream, flush);
        out.resize(out.size() - stream.avail_out);
        return out;
    };
    const std::string first = run(zeros, Z_SYNC_FLUSH);
    const std::string piece = run(zeros, Z_SYNC_FLUSH);
    const std::string end = run(std::string(), Z_FINISH);
    deflateEnd(&stream);
    std::string data = first;
    data.reserve(first.size() + piece.size() * megabytes + end.size());
    for (size_t i = 1; i < megabytes; ++i)
        data += piece;
    // The Adler-32 of n zeros: its sum of bytes stays 1, its sum of sums is n.
    const unsigned long long n = static_cast<unsigned long long>(megabytes) << 20;
    return data + end.substr(0, end.size() - 4) + Be32(uint32_t(((n % 65521) << 16) | 1));
}
} // namespace pngcraft
