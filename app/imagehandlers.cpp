#include "app/imagehandlers.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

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
// added to *dropped, when given.
bool WalkPngChunks(const unsigned char* data, size_t size, wxString* why,
                   std::vector<std::pair<size_t, size_t>>* dropped = nullptr)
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
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // markers without a length
        if (at + 2 > size)
            return Refuse(why, broken);
        const size_t length = BigEndian16(data + at);
        if (length < 2 || at + length > size)
            return Refuse(why, broken);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                           marker != 0xC8 && marker != 0xCC;
        if (frame)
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
            while (at + 1 < size &&
                   !(data[at] == 0xFF && data[at + 1] != 0x00 &&
                     !(data[at + 1] >= 0xD0 && data[at + 1] <= 0xD7)))
                ++at;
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
        if (std::memcmp(data + 12, "IHDR", 4) != 0 || BigEndian32(data + 8) != 13)
            return Refuse(why, _("The PNG image's header is damaged."));
        *format = ImageFormat::Png;
        if (!WalkPngChunks(data, size, why))
            return false;
        const unsigned long w = BigEndian32(data + 16), h = BigEndian32(data + 20);
        *width = w > static_cast<unsigned long>(kMaxImageSide) ? kMaxImageSide + 1 : long(w);
        *height = h > static_cast<unsigned long>(kMaxImageSide) ? kMaxImageSide + 1 : long(h);
        return true;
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

bool DecodeImageBytes(const unsigned char* data, size_t size, wxImage* image, wxString* why)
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
        std::vector<std::pair<size_t, size_t>> dropped;
        WalkPngChunks(data, size, nullptr, &dropped);
        if (!dropped.empty())
        {
            kept = WithoutDroppedPngChunks(data, size, dropped);
            data = reinterpret_cast<const unsigned char*>(kept.data());
            size = kept.size();
        }
    }

    EnsureImageHandlers();
    CountDecode(static_cast<long long>(width) * height);
    wxImage decoded;
    {
        wxLogNull quiet;
        wxMemoryInputStream in(data, size);
        if (!decoded.LoadFile(in, format == ImageFormat::Png ? wxBITMAP_TYPE_PNG
                                                             : wxBITMAP_TYPE_JPEG) ||
            !decoded.IsOk())
            return Refuse(why, format == ImageFormat::Png ? _("The PNG image is damaged.")
                                                          : _("The JPEG image is damaged."));
    }
    // The decoder must have made what the header declared.
    if (decoded.GetWidth() != width || decoded.GetHeight() != height)
        return Refuse(why, _("The image's size differs from its header."));
    if (image)
        *image = decoded;
    return true;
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
        return Refuse(why, wxString::Format(_("The file is larger than %zu MB."),
                                            kMaxImageFileBytes >> 20));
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
