// Pictures from outside (background images found in the folders, uploads,
// images restored from theme documents, the logo) are read only here. The
// toolkit's own GIF decoder is unsafe on crafted files and is never
// registered: GIF goes through giflib. PNG and JPEG stay on the system
// libraries, but every picture's declared size is read from its header and
// refused above the caps before a pixel is decoded.
#pragma once

#include <cstddef>

#include <wx/string.h>

class wxImage;

// Largest file read as a picture.
constexpr size_t kMaxImageFileBytes = 32 * 1024 * 1024;
// Largest width or height a picture may declare.
constexpr long kMaxImageSide = 8192;
// Largest number of pixels a picture may declare (4000 x 4000).
constexpr long long kMaxImagePixels = 16000000;
// A progressive JPEG is decoded once per scan; real files have about ten.
constexpr int kMaxJpegScans = 100;

// Registers the PNG and JPEG decoders once; later calls find them in place.
void EnsureImageHandlers();

enum class ImageFormat
{
    Unknown,
    Png,
    Jpeg,
    Gif,
};

// The format told by the bytes, and the width and height the header
// declares. False when the format is none of the three or the header is
// cut short or inconsistent; *why (when given) says so.
bool ReadImageHeader(const unsigned char* data, size_t size, ImageFormat* format, long* width,
                     long* height, wxString* why = nullptr);

// Decodes a picture from memory after its header passed the caps. image
// may be null to only check that the picture decodes. On false *why (when
// given) tells the reason in a sentence.
bool DecodeImageBytes(const unsigned char* data, size_t size, wxImage* image,
                      wxString* why = nullptr);

// The same for a file.
bool ReadOutsideImage(const wxString& path, wxImage* image, wxString* why = nullptr);
