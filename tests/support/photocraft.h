// Pictures as a camera writes them: a JPEG of smooth shades under sensor
// noise (which is what makes a photo large on disk), with the application
// segment of its metadata before the frame header. Made here with the
// toolkit's JPEG encoder.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <wx/image.h>
#include <wx/mstream.h>

namespace photocraft
{
// A photo of width x height; seed varies its noise, noise is its largest
// step either way. About 0.55 bytes a pixel by default: 4000 x 3000 is
// some 6.5 MB.
inline std::string CameraPhoto(int width, int height, uint32_t seed = 1, int quality = 92,
                               int noise = 28)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    wxImage image(width, height, false);
    unsigned char* p = image.GetData();
    uint32_t state = 0x9E3779B9u ^ seed;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 3)
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int grain = int(state % uint32_t(2 * noise + 1)) - noise;
            const int shade = int(60 * std::sin(x / 90.0) * std::cos(y / 70.0));
            p[0] = static_cast<unsigned char>(std::clamp(x * 255 / width + grain, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(y * 255 / height + grain, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp(128 + shade + grain, 0, 255));
        }
    image.SetOption(wxIMAGE_OPTION_QUALITY, quality);
    wxMemoryOutputStream out;
    if (!image.SaveFile(out, wxBITMAP_TYPE_JPEG))
        return std::string();
    std::string jpeg(out.GetSize(), '\0');
    out.CopyTo(jpeg.data(), jpeg.size());
    // The camera's metadata: an "Exif" application segment of 24 KB right
    // after the start of the image, as cameras place it.
    std::string exif = "Exif";
    exif.append(2, '\0');
    exif.append(24 * 1024, '\x11');
    const size_t length = exif.size() + 2;
    const std::string segment = std::string("\xFF\xE1", 2) + char(length >> 8) +
                                char(length & 0xFF) + exif;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// The same photo made distinct: a comment segment holding tag after the
// start of the image. Its pixels stay the same.
inline std::string Tagged(const std::string& photo, const std::string& tag)
{
    const size_t length = tag.size() + 2;
    return photo.substr(0, 2) + std::string("\xFF\xFE", 2) + char(length >> 8) +
           char(length & 0xFF) + tag + photo.substr(2);
}
}
