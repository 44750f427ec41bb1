#include "app/imagehandlers.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "document/boundedfile.h"

bool FileIdentity::operator<(const FileIdentity& other) const
{
    return std::tie(device, inode, size, modified, changed) <
           std::tie(other.device, other.inode, other.size, other.modified, other.changed);
}

bool IdentifyDescriptor(int fd, FileIdentity* identity)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        return false;
    identity->device = info.st_dev;
    identity->inode = info.st_ino;
    identity->size = static_cast<unsigned long long>(info.st_size);
    identity->modified = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
    identity->changed = info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec;
    return true;
}

namespace
{
thread_local DecodeBudget* t_budget = nullptr;
std::atomic<unsigned long long> g_decodedPictures{0};
std::atomic<unsigned long long> g_decodedPixels{0};
std::atomic<unsigned long long> g_decodedBytes{0};
std::atomic<unsigned long long> g_producedPixels{0};
std::atomic<unsigned long long> g_inflatedBytes{0};
std::atomic<unsigned long long> g_takenBytes{0};

void CountDecode(long long pixels)
{
    ++g_decodedPictures;
    g_decodedPixels += static_cast<unsigned long long>(pixels);
}
}

DecodeBudget::DecodeBudget(long long pixels) : m_left(pixels), m_outer(t_budget)
{
    t_budget = this;
}

DecodeBudget::~DecodeBudget() { t_budget = m_outer; }

DecodeBudget* DecodeBudget::Current() { return t_budget; }

bool DecodeBudget::Take(long long pixels)
{
    if (!Fits(pixels))
    {
        ++m_refusals;
        return false;
    }
    m_left -= pixels;
    return true;
}

DecodeCount DecodedSoFar()
{
    DecodeCount count;
    count.pictures = g_decodedPictures.load();
    count.pixels = g_decodedPixels.load();
    count.bytes = g_decodedBytes.load();
    count.produced = g_producedPixels.load();
    count.inflated = g_inflatedBytes.load();
    count.taken = g_takenBytes.load();
    return count;
}

void EnsureImageHandlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
}

namespace
{
bool Refuse(wxString* why, const wxString& text)
{
    if (why)
        *why = text;
    return false;
}

wxString TooLargeText()
{
    return wxString::Format(_("The file is larger than %zu MB."), kMaxImageFileBytes >> 20);
}

unsigned BigEndian16(const unsigned char* p) { return (p[0] << 8) | p[1]; }
unsigned long BigEndian32(const unsigned char* p)
{
    return (static_cast<unsigned long>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Chunks the decoder would inflate and keep for nothing: the texts (libpng
// inflates each compressed one up to its own 8 MB cap, a thousand of them
// for about 20 s) and the colour profile, which the program never applies.
bool IsDroppedPngChunk(const unsigned char* type)
{
    for (const char* dropped : kDroppedPngChunks)
        if (std::memcmp(type, dropped, 4) == 0)
            return true;
    return false;
}

// Walks the PNG's chunks from the signature to the end chunk: each one's
// declared length must lie within the bytes, so the decoder never skips or
// gathers data that is not there (it did so for a time, and memory, that
// grew with the declared length). The spans of the chunks to drop are
// added to *dropped, and those of the image data chunks' data (IDAT, in
// order) to *imageData, when given.
bool WalkPngChunks(const unsigned char* data, size_t size, wxString* why,
                   std::vector<std::pair<size_t, size_t>>* dropped = nullptr,
                   std::vector<std::pair<size_t, size_t>>* imageData = nullptr)
{
    const wxString cutShort = _("The PNG image is cut short: a chunk runs past the end of the "
                                "file.");
    const size_t kFrame = 12; // length, type and CRC around a chunk's data
    size_t at = sizeof kPngSignature;
    for (;;)
    {
        if (size - at < kFrame)
            return Refuse(why, cutShort);
        const unsigned long length = BigEndian32(data + at);
        const unsigned char* type = data + at + 4;
        if (length > kMaxPngChunkLength ||
            !std::all_of(type, type + 4, IsAsciiLetter))
            return Refuse(why, _("The PNG image is damaged."));
        if (length > size - at - kFrame)
            return Refuse(why, cutShort);
        if (dropped && IsDroppedPngChunk(type))
            dropped->emplace_back(at, kFrame + length);
        if (imageData && std::memcmp(type, "IDAT", 4) == 0)
            imageData->emplace_back(at + 8, length);
        at += kFrame + length;
        if (std::memcmp(type, "IEND", 4) == 0)
            return true;
    }
}

// The PNG without the chunks to drop: what the decoder is given. The file
// stays a valid PNG, since every one of them is ancillary.
std::string WithoutDroppedPngChunks(const unsigned char* data, size_t size,
                                    const std::vector<std::pair<size_t, size_t>>& dropped)
{
    std::string kept;
    kept.reserve(size);
    size_t from = 0;
    for (const auto& [at, length] : dropped)
    {
        kept.append(reinterpret_cast<const char*>(data) + from, at - from);
        from = at + length;
    }
    kept.append(reinterpret_cast<const char*>(data) + from, size - from);
    return kept;
}

// A start-of-frame marker, which carries the picture's size: C0 to CF but
// the tables (C4, CC) and the reserved C8.
bool IsJpegFrameMarker(unsigned char marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
           marker != 0xCC;
}

// Markers that carry no length.
bool IsJpegStandaloneMarker(unsigned char marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

// A PNG's width and height from its first 24 bytes (signature, the header
// chunk's length and type, then the two), beyond the side cap told as one
// more than it.
bool ReadPngSize(const unsigned char* data, long* width, long* height, wxString* why)
{
    if (std::memcmp(data + 12, "IHDR", 4) != 0 || BigEndian32(data + 8) != 13)
        return Refuse(why, _("The PNG image's header is damaged."));
    const unsigned long w = BigEndian32(data + 16), h = BigEndian32(data + 20);
    *width = w > static_cast<unsigned long>(kMaxImageSide) ? kMaxImageSide + 1 : long(w);
    *height = h > static_cast<unsigned long>(kMaxImageSide) ? kMaxImageSide + 1 : long(h);
    return true;
}

// Walks the JPEG's markers up to the end of the image: the frame header
// gives the size; the scans are counted, since each is a pass over the
// whole picture.
bool ReadJpegHeader(const unsigned char* data, size_t size, long* width, long* height,
                    wxString* why)
{
    const wxString broken = _("The JPEG image's header is damaged.");
    size_t at = 2;
    bool haveFrame = false;
    int scans = 0;
    while (at + 1 < size)
    {
        if (data[at] != 0xFF)
            return Refuse(why, broken);
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) // fill byte
        {
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0xD9) // end of image
            break;
        if (IsJpegStandaloneMarker(marker))
            continue;
        if (at + 2 > size)
            return Refuse(why, broken);
        const size_t length = BigEndian16(data + at);
        if (length < 2 || at + length > size)
            return Refuse(why, broken);
        if (IsJpegFrameMarker(marker))
        {
            if (length < 8 || haveFrame)
                return Refuse(why, broken);
            *height = BigEndian16(data + at + 3);
            *width = BigEndian16(data + at + 5);
            haveFrame = true;
        }
        at += length;
        if (marker == 0xDA) // a scan: its coded data runs to the next marker
        {
            if (!haveFrame)
                return Refuse(why, broken);
            if (++scans > kMaxJpegScans)
                return Refuse(why, wxString::Format(
                                       _("The JPEG image holds more than %d scans."),
                                       kMaxJpegScans));
            // The next 0xFF that is neither a stuffed byte nor a restart
            // marker; a photo's megabytes are searched, not stepped.
            while (at + 1 < size)
            {
                const void* found = std::memchr(data + at, 0xFF, size - 1 - at);
                if (!found)
                {
                    at = size - 1;
                    break;
                }
                at = size_t(static_cast<const unsigned char*>(found) - data);
                const unsigned char next = data[at + 1];
                if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7))
                    break;
                ++at;
            }
        }
    }
    if (!haveFrame)
        return Refuse(why, broken);
    return true;
}

struct GifSource
{
    const unsigned char* data;
    size_t size;
    size_t at;
};

int ReadGifBytes(GifFileType* gif, GifByteType* buffer, int wanted)
{
    auto* source = static_cast<GifSource*>(gif->UserData);
    const size_t left = source->size - source->at;
    const size_t n = wanted < 0 ? 0 : std::min(static_cast<size_t>(wanted), left);
    std::memcpy(buffer, source->data + source->at, n);
    source->at += n;
    return static_cast<int>(n);
}

struct GifCloser
{
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// The pixels of a picture about to be decoded, taken from the road's
// budget when one is in force.
bool TakeFromBudget(long width, long height, wxString* why)
{
    DecodeBudget* budget = DecodeBudget::Current();
    if (!budget || budget->Take(static_cast<long long>(width) * height))
        return true;
    return Refuse(why, _("Too many pixels to decode at once: this picture is left out."));
}

bool WithinCaps(long width, long height, wxString* why)
{
    if (width <= 0 || height <= 0)
        return Refuse(why, _("The image declares no pixels."));
    if (width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<long long>(width) * height > kMaxImagePixels)
        return Refuse(why, wxString::Format(
                               _("The image is too large (%ld x %ld pixels; at most %ld pixels "
                                 "a side and %lld pixels in all)."),
                               width, height, kMaxImageSide, kMaxImagePixels));
    return true;
}

// The first picture of a GIF file, through giflib; a transparent colour
// becomes transparent pixels.
bool DecodeGif(const unsigned char* data, size_t size, wxImage* image, wxString* why)
{
    const wxString broken = _("The GIF image is damaged.");
    GifSource source{data, size, 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, ReadGifBytes, &error));
    if (!gif)
        return Refuse(why, broken);
    int transparent = -1;
    for (;;)
    {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            return Refuse(why, broken);
        if (type == TERMINATE_RECORD_TYPE)
            return Refuse(why, _("The GIF image holds no picture."));
        if (type == EXTENSION_RECORD_TYPE)
        {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return Refuse(why, broken);
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                transparent = (block[1] & 1) ? block[4] : -1;
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    return Refuse(why, broken);
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            return Refuse(why, broken);
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return Refuse(why, broken);
        break;
    }

    const GifImageDesc& desc = gif->Image;
    if (!WithinCaps(desc.Width, desc.Height, why) ||
        !TakeFromBudget(desc.Width, desc.Height, why))
        return false;
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!colours || !colours->Colors || colours->ColorCount <= 0)
        return Refuse(why, _("The GIF image has no color table."));

    const int width = desc.Width;
    const int height = desc.Height;
    CountDecode(static_cast<long long>(width) * height);
    g_decodedBytes += size;
    std::vector<GifPixelType> indices(static_cast<size_t>(width) * height);
    auto readRow = [&](int row) {
        return DGifGetLine(gif.get(), &indices[static_cast<size_t>(row) * width], width) !=
               GIF_ERROR;
    };
    if (desc.Interlace)
    {
        static const int kStart[] = {0, 4, 2, 1};
        static const int kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = kStart[pass]; row < height; row += kStep[pass])
                if (!readRow(row))
                    return Refuse(why, broken);
    }
    else
    {
        for (int row = 0; row < height; ++row)
            if (!readRow(row))
                return Refuse(why, broken);
    }
    g_producedPixels += static_cast<unsigned long long>(width) * height;
    if (!image)
        return true;

    image->Create(width, height, false);
    unsigned char* rgb = image->GetData();
    unsigned char* alpha = nullptr;
    if (transparent >= 0)
    {
        image->SetAlpha();
        alpha = image->GetAlpha();
    }
    for (size_t i = 0; i < indices.size(); ++i)
    {
        const int index = indices[i];
        const GifColorType colour =
            index < colours->ColorCount ? colours->Colors[index] : GifColorType{0, 0, 0};
        rgb[3 * i] = colour.Red;
        rgb[3 * i + 1] = colour.Green;
        rgb[3 * i + 2] = colour.Blue;
        if (alpha)
            alpha[i] = index == transparent ? 0 : 255;
    }
    return true;
}
} // namespace

bool ReadImageHeader(const unsigned char* data, size_t size, ImageFormat* format, long* width,
                     long* height, wxString* why)
{
    *format = ImageFormat::Unknown;
    if (size >= 24 && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0)
    {
        if (!ReadPngSize(data, width, height, why))
            return false;
        *format = ImageFormat::Png;
        return WalkPngChunks(data, size, why);
    }
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    {
        *format = ImageFormat::Jpeg;
        return ReadJpegHeader(data, size, width, height, why);
    }
    if (size >= 10 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
    {
        *format = ImageFormat::Gif;
        // The logical screen; every picture inside is checked again.
        *width = data[6] | (data[7] << 8);
        *height = data[8] | (data[9] << 8);
        return true;
    }
    return Refuse(why, _("The file is not a PNG, JPEG or GIF image."));
}

namespace
{
// The bytes of a glance, read through a small window so that a run of fill
// bytes or of short blocks costs one read per window, not one per byte;
// every byte read counts against kMaxGlanceBytes.
class GlanceReader
{
public:
    GlanceReader(const ByteSource& read, unsigned long long size) : m_read(read), m_size(size) {}

    enum class Got
    {
        Ok,
        Short, // the picture ends first
        Spent, // the glance has read all it may
    };

    unsigned long long Size() const { return m_size; }

    Got Bytes(unsigned long long at, unsigned char* out, size_t count)
    {
        if (at > m_size || count > m_size - at)
            return Got::Short;
        for (size_t i = 0; i < count; ++i)
        {
            const unsigned long long offset = at + i;
            if (offset < m_start || offset >= m_start + m_have)
            {
                if (m_spent + sizeof m_window > kMaxGlanceBytes)
                    return Got::Spent;
                m_start = offset;
                m_have = m_read(offset, m_window, sizeof m_window);
                m_spent += sizeof m_window;
                if (m_have == 0)
                    return Got::Short;
            }
            out[i] = m_window[offset - m_start];
        }
        return Got::Ok;
    }

private:
    const ByteSource& m_read;
    unsigned long long m_size;
    unsigned char m_window[32];
    unsigned long long m_start = 0;
    size_t m_have = 0;
    size_t m_spent = 0;
};

Glance Refusal(wxString* why, const wxString& text)
{
    Refuse(why, text);
    return Glance::Refused;
}

// What a glance that could not read what it needed concludes.
Glance GlanceFails(GlanceReader::Got got, wxString* why, const wxString& broken)
{
    return got == GlanceReader::Got::Spent ? Glance::Unjudged : Refusal(why, broken);
}

// A JPEG's markers, as ReadJpegHeader walks them, up to the frame.
Glance PeekJpegSize(GlanceReader& bytes, long* width, long* height, wxString* why)
{
    const wxString broken = _("The JPEG image's header is damaged.");
    using Got = GlanceReader::Got;
    unsigned long long at = 2;
    for (int markers = 0;; ++markers)
    {
        if (markers > kMaxJpegMarkersBeforeFrame)
            return Glance::Unjudged;
        unsigned char pair[2];
        Got got = bytes.Bytes(at, pair, 2);
        if (got != Got::Ok)
            return GlanceFails(got, why, broken);
        if (pair[0] != 0xFF)
            return Refusal(why, broken);
        // Fill bytes, as many as there are, before the marker itself.
        while (pair[1] == 0xFF)
        {
            ++at;
            if ((got = bytes.Bytes(at + 1, pair + 1, 1)) != Got::Ok)
                return GlanceFails(got, why, broken);
        }
        const unsigned char marker = pair[1];
        at += 2;
        // The image ends, or its first scan begins, before any frame.
        if (marker == 0xD9 || marker == 0xDA)
            return Refusal(why, broken);
        if (IsJpegStandaloneMarker(marker))
            continue;
        unsigned char field[7];
        if ((got = bytes.Bytes(at, field, 2)) != Got::Ok)
            return GlanceFails(got, why, broken);
        const unsigned length = BigEndian16(field);
        if (length < 2 || at + length > bytes.Size())
            return Refusal(why, broken);
        if (IsJpegFrameMarker(marker))
        {
            if (length < 8)
                return Refusal(why, broken);
            if ((got = bytes.Bytes(at, field, 7)) != Got::Ok)
                return GlanceFails(got, why, broken);
            *height = BigEndian16(field + 3);
            *width = BigEndian16(field + 5);
            return Glance::Read;
        }
        at += length;
    }
}

// A GIF whose logical screen is empty: the size of its first picture, which
// is what DecodeGif decodes, found past the colour table and the extension
// blocks before it.
Glance PeekGifPictureSize(GlanceReader& bytes, unsigned char screenFlags, long* width,
                          long* height, wxString* why)
{
    const wxString broken = _("The GIF image is damaged.");
    using Got = GlanceReader::Got;
    unsigned long long at = 13; // signature and logical screen
    if (screenFlags & 0x80)
        at += 3ULL << ((screenFlags & 7) + 1); // the global colour table
    for (int blocks = 0;; ++blocks)
    {
        if (blocks > kMaxGifBlocksBeforePicture)
            return Glance::Unjudged;
        unsigned char field[9];
        Got got = bytes.Bytes(at, field, 1);
        if (got != Got::Ok)
            return GlanceFails(got, why, broken);
        if (field[0] == 0x2C) // a picture: left, top, width, height
        {
            if ((got = bytes.Bytes(at + 1, field, 9)) != Got::Ok)
                return GlanceFails(got, why, broken);
            *width = field[4] | (field[5] << 8);
            *height = field[6] | (field[7] << 8);
            return Glance::Read;
        }
        if (field[0] == 0x3B) // the end, before any picture
            return Refusal(why, _("The GIF image holds no picture."));
        if (field[0] != 0x21)
            return Refusal(why, broken);
        // An extension: its label, then data sub-blocks up to an empty one.
        at += 2;
        for (;;)
        {
            if ((got = bytes.Bytes(at, field, 1)) != Got::Ok)
                return GlanceFails(got, why, broken);
            at += 1 + field[0];
            if (field[0] == 0)
                break;
            if (++blocks > kMaxGifBlocksBeforePicture)
                return Glance::Unjudged;
        }
    }
}
} // namespace

Glance PeekImageHeader(const ByteSource& read, unsigned long long size, ImageFormat* format,
                       long* width, long* height, wxString* why)
{
    *format = ImageFormat::Unknown;
    unsigned char head[24] = {};
    const size_t got = read(0, head, sizeof head);
    if (got >= 24 && std::memcmp(head, kPngSignature, sizeof kPngSignature) == 0)
    {
        *format = ImageFormat::Png;
        return ReadPngSize(head, width, height, why) ? Glance::Read : Glance::Refused;
    }
    GlanceReader bytes(read, size);
    if (got >= 10 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0))
    {
        *format = ImageFormat::Gif;
        *width = head[6] | (head[7] << 8);
        *height = head[8] | (head[9] << 8);
        if (*width != 0 || *height != 0)
            return Glance::Read;
        return PeekGifPictureSize(bytes, head[10], width, height, why);
    }
    if (got < 3 || head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF)
        return Refusal(why, _("The file is not a PNG, JPEG or GIF image."));
    *format = ImageFormat::Jpeg;
    return PeekJpegSize(bytes, width, height, why);
}

Glance PeekImageFileHeader(const wxString& path, ImageFormat* format, long* width, long* height,
                           wxString* why)
{
    *format = ImageFormat::Unknown;
    unsigned long long size = 0;
    const int fd = OpenRegularFile(path, true, &size);
    if (fd < 0)
        return Refusal(why, _("The file cannot be read."));
    Glance glance = Glance::Refused;
    if (size > kMaxImageFileBytes)
        Refuse(why, TooLargeText());
    else
        glance = PeekImageHeader(
            [fd](unsigned long long offset, unsigned char* buffer, size_t wanted) {
                return size_t(std::max(0LL, ReadAtMost(fd, offset, buffer, wanted)));
            },
            size, format, width, height, why);
    close(fd);
    return glance;
}

namespace
{
// libjpeg reports a fatal error by jumping back out of its call.
struct JpegFailure
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

// Warnings (data cut short, for one) are not fatal; nothing is printed.
void JpegQuiet(j_common_ptr, int) {}

struct JpegRun
{
    jpeg_decompress_struct info;
    JpegFailure failure;
    bool created = false;
    bool colourless = false; // CMYK or YCCK, which libjpeg does not turn into RGB
    unsigned char* pixels = nullptr; // malloc'ed, as wxImage takes it
};

// One decode with libjpeg, reduced by 1/denominator. Nothing with a
// destructor lives in this frame, which an error leaves by a jump; all
// that it makes is kept in *run.
bool RunJpeg(JpegRun* run, const unsigned char* data, size_t size, long width, long height,
             int denominator)
{
    run->info.err = jpeg_std_error(&run->failure.manager);
    run->failure.manager.error_exit = JpegErrorExit;
    run->failure.manager.emit_message = JpegQuiet;
    if (setjmp(run->failure.jump))
        return false;
    jpeg_create_decompress(&run->info);
    run->created = true;
    jpeg_mem_src(&run->info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&run->info, TRUE);
    if (long(run->info.image_width) != width || long(run->info.image_height) != height)
        return false;
    if (run->info.jpeg_color_space == JCS_CMYK || run->info.jpeg_color_space == JCS_YCCK)
    {
        run->colourless = true;
        return false;
    }
    run->info.out_color_space = JCS_RGB;
    run->info.scale_num = 1;
    run->info.scale_denom = static_cast<unsigned>(denominator);
    jpeg_start_decompress(&run->info);
    const size_t stride = size_t(run->info.output_width) * 3;
    run->pixels = static_cast<unsigned char*>(std::malloc(stride * run->info.output_height));
    if (!run->pixels)
        return false;
    while (run->info.output_scanline < run->info.output_height)
    {
        JSAMPROW row = run->pixels + stride * run->info.output_scanline;
        jpeg_read_scanlines(&run->info, &row, 1);
    }
    jpeg_finish_decompress(&run->info);
    g_producedPixels +=
        static_cast<unsigned long long>(run->info.output_width) * run->info.output_height;
    return true;
}

// The bytes a PNG's image data inflates to when it holds exactly the rows
// its header declares: each row a filter byte and its pixels, and an
// interlaced picture's seven passes each its own rows. Zero for a bit depth
// and colour type the format does not have.
unsigned long long PngRowBytes(const unsigned char* data)
{
    const unsigned long long width = BigEndian32(data + 16), height = BigEndian32(data + 20);
    const unsigned depth = data[24], colour = data[25];
    unsigned channels = 0;
    switch (colour)
    {
    case 0: channels = (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16); break;
    case 2: channels = (depth == 8 || depth == 16) ? 3 : 0; break;
    case 3: channels = (depth == 1 || depth == 2 || depth == 4 || depth == 8); break;
    case 4: channels = (depth == 8 || depth == 16) ? 2 : 0; break;
    case 6: channels = (depth == 8 || depth == 16) ? 4 : 0; break;
    }
    if (channels == 0)
        return 0;
    auto rows = [&](unsigned long long w, unsigned long long h) {
        return w == 0 || h == 0 ? 0 : h * (1 + (w * channels * depth + 7) / 8);
    };
    if (data[28] == 0)
        return rows(width, height);
    // Adam7: each pass's first column and row, and its steps.
    static const unsigned kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    unsigned long long total = 0;
    for (const auto& pass : kPass)
        total += rows(width > pass[0] ? (width - pass[0] + pass[2] - 1) / pass[2] : 0,
                      height > pass[1] ? (height - pass[1] + pass[3] - 1) / pass[3] : 0);
    return total;
}

// Inflates the PNG's image data (the spans of its IDAT chunks' data, which
// WalkPngChunks found) into a scratch window, up to one byte past the rows
// its header declares: data that goes on past them is refused, since the
// decoder would inflate all of it after the last row. The work is bounded
// by the declared rows and the file's size, whatever the data inflates to.
// A stream that ends early or is damaged is left for the decoder to judge.
bool PngDataWithinRows(const unsigned char* data,
                       const std::vector<std::pair<size_t, size_t>>& imageData, wxString* why)
{
    const unsigned long long rows = PngRowBytes(data);
    if (rows == 0)
        return Refuse(why, _("The PNG image's header is damaged."));
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return Refuse(why, _("The PNG image cannot be decoded: out of memory."));
    unsigned char window[64 * 1024];
    unsigned long long inflated = 0;
    int status = Z_OK;
    for (const auto& [at, length] : imageData)
    {
        stream.next_in = const_cast<unsigned char*>(data + at);
        stream.avail_in = static_cast<uInt>(length);
        while (status == Z_OK && inflated <= rows && stream.avail_in > 0)
        {
            // Never more room than one byte past the rows.
            stream.next_out = window;
            stream.avail_out =
                static_cast<uInt>(std::min<unsigned long long>(rows + 1 - inflated, sizeof window));
            const uInt offered = stream.avail_out;
            status = inflate(&stream, Z_NO_FLUSH);
            inflated += offered - stream.avail_out;
            if (status == Z_BUF_ERROR) // no progress: the chunk's data is used up
                status = Z_OK;
        }
    }
    inflateEnd(&stream);
    g_inflatedBytes += inflated;
    if (inflated > rows)
        return Refuse(why, _("The PNG image's data runs past the rows its header declares."));
    return true;
}

// What the toolkit's decoder is handed, counting the bytes it reads.
class CountedInput : public wxMemoryInputStream
{
public:
    using wxMemoryInputStream::wxMemoryInputStream;

protected:
    size_t OnSysRead(void* buffer, size_t size) override
    {
        const size_t read = wxMemoryInputStream::OnSysRead(buffer, size);
        g_takenBytes += read;
        return read;
    }
};

enum class Reduced
{
    Decoded,
    Refused,
    NotReduced // a colour space libjpeg leaves to the toolkit
};

// A JPEG decoded with libjpeg at the smallest of its scales (1/2, 1/4, 1/8)
// that keeps both sides at least least's: for a picture shown small, the
// decoder skips most of the work.
Reduced DecodeJpegReduced(const unsigned char* data, size_t size, long width, long height,
                          const wxSize& least, wxImage* image, wxString* why)
{
    int denominator = 1;
    while (denominator < 8 && width / (2 * denominator) >= least.GetWidth() &&
           height / (2 * denominator) >= least.GetHeight())
        denominator *= 2;
    JpegRun run{};
    const bool ok = RunJpeg(&run, data, size, width, height, denominator);
    Reduced result = Reduced::Decoded;
    if (!ok)
    {
        std::free(run.pixels);
        result = run.colourless ? Reduced::NotReduced : Reduced::Refused;
        if (result == Reduced::Refused)
            Refuse(why, _("The JPEG image is damaged."));
    }
    else if (image)
        image->SetData(run.pixels, int(run.info.output_width), int(run.info.output_height));
    else
        std::free(run.pixels);
    if (run.created)
        jpeg_destroy_decompress(&run.info);
    return result;
}

bool DecodeImage(const unsigned char* data, size_t size, const wxSize& least, wxImage* image,
                 wxString* why)
{
    ImageFormat format;
    long width = 0, height = 0;
    if (!ReadImageHeader(data, size, &format, &width, &height, why))
        return false;
    // A GIF's screen may be empty; only its picture counts.
    if (format != ImageFormat::Gif || width != 0 || height != 0)
        if (!WithinCaps(width, height, why))
            return false;
    if (format == ImageFormat::Gif)
        return DecodeGif(data, size, image, why);
    if (!TakeFromBudget(width, height, why))
        return false;

    // The chunks to drop never reach the decoder.
    std::string kept;
    if (format == ImageFormat::Png)
    {
        std::vector<std::pair<size_t, size_t>> dropped, imageData;
        WalkPngChunks(data, size, nullptr, &dropped, &imageData);
        if (!PngDataWithinRows(data, imageData, why))
            return false;
        if (!dropped.empty())
        {
            kept = WithoutDroppedPngChunks(data, size, dropped);
            data = reinterpret_cast<const unsigned char*>(kept.data());
            size = kept.size();
        }
    }

    EnsureImageHandlers();
    CountDecode(static_cast<long long>(width) * height);
    g_decodedBytes += size;
    if (format == ImageFormat::Jpeg && least.GetWidth() > 0 && least.GetHeight() > 0)
    {
        const Reduced reduced = DecodeJpegReduced(data, size, width, height, least, image, why);
        if (reduced != Reduced::NotReduced)
            return reduced == Reduced::Decoded;
    }
    wxImage decoded;
    {
        wxLogNull quiet;
        CountedInput in(data, size);
        if (!decoded.LoadFile(in, format == ImageFormat::Png ? wxBITMAP_TYPE_PNG
                                                             : wxBITMAP_TYPE_JPEG) ||
            !decoded.IsOk())
            return Refuse(why, format == ImageFormat::Png ? _("The PNG image is damaged.")
                                                          : _("The JPEG image is damaged."));
    }
    g_producedPixels += static_cast<unsigned long long>(decoded.GetWidth()) * decoded.GetHeight();
    // The decoder must have made what the header declared.
    if (decoded.GetWidth() != width || decoded.GetHeight() != height)
        return Refuse(why, _("The image's size differs from its header."));
    if (image)
        *image = decoded;
    return true;
}
} // namespace

bool DecodeImageBytes(const unsigned char* data, size_t size, wxImage* image, wxString* why)
{
    return DecodeImage(data, size, wxSize(), image, why);
}

bool WithinImageCaps(long width, long height, wxString* why)
{
    return WithinCaps(width, height, why);
}

bool ReadImageFile(const wxString& path, std::string* bytes, FileIdentity* identity,
                   wxString* why)
{
    bytes->clear();
    unsigned long long size = 0;
    const int fd = OpenRegularFile(path, true, &size);
    if (fd < 0)
        return Refuse(why, _("The file cannot be read."));
    BoundedRead read = ReadBoundedDescriptor(fd, size, kMaxImageFileBytes, bytes);
    // Taken after the read: what was read is what the file then was.
    if (identity && read == BoundedRead::Ok && !IdentifyDescriptor(fd, identity))
        read = BoundedRead::Unreadable;
    close(fd);
    switch (read)
    {
    case BoundedRead::Unreadable:
        return Refuse(why, _("The file cannot be read."));
    case BoundedRead::TooLarge:
        return Refuse(why, TooLargeText());
    case BoundedRead::Ok:
        break;
    }
    return true;
}

bool ReadOutsideImage(const wxString& path, wxImage* image, wxString* why)
{
    std::string bytes;
    if (!ReadImageFile(path, &bytes, nullptr, why))
        return false;
    return DecodeImageBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                            image, why);
}

bool ReadOutsideImageReduced(const wxString& path, const wxSize& least, wxImage* image,
                             wxString* why)
{
    std::string bytes;
    if (!ReadImageFile(path, &bytes, nullptr, why))
        return false;
    return DecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), least,
                       image, why);
}

bool ReadOutsideImageOfSize(const wxString& path, const wxSize& size, wxImage* image)
{
    std::string bytes;
    if (!ReadImageFile(path, &bytes, nullptr))
        return false;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    ImageFormat format;
    long width = 0, height = 0;
    if (!ReadImageHeader(data, bytes.size(), &format, &width, &height) ||
        width != size.GetWidth() || height != size.GetHeight())
        return false;
    // Bounded by its size alone: it takes nothing from the road's budget.
    DecodeBudget own(static_cast<long long>(width) * height);
    return DecodeImageBytes(data, bytes.size(), image);
}

wxBitmap ReadOutsideBitmap(const wxString& path)
{
    wxImage image;
    if (!ReadOutsideImage(path, &image))
        return wxBitmap();
    return wxBitmap(image);
}
