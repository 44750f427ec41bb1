// Every picture the program decodes is read here: background images found
// in the folders, uploads, images restored from theme documents, the logo,
// the profiles' logos, the icons and splash screens of the local directory
// (which an update or a theme document may have replaced), and the
// pictures of a notification message (app/cappedhtml.h). The
// toolkit's own GIF decoder is unsafe on crafted files and is never
// registered: GIF goes through giflib. PNG and JPEG stay on the system
// libraries, but every picture's declared size is read from its header and
// refused above the caps before a pixel is decoded, and a PNG's chunks and
// a JPEG's markers are walked first: each must end within the file. A
// PNG's text chunks are taken out before it is decoded.
#pragma once

#include <cstddef>

#include <wx/string.h>

class wxBitmap;
class wxImage;

// Largest file read as a picture.
constexpr size_t kMaxImageFileBytes = 32 * 1024 * 1024;
// Largest width or height a picture may declare.
constexpr long kMaxImageSide = 8192;
// Largest number of pixels a picture may declare (4000 x 4000).
constexpr long long kMaxImagePixels = 16000000;
// A progressive JPEG is decoded once per scan; real files have about ten.
constexpr int kMaxJpegScans = 100;
// Largest length a PNG chunk may declare: the format's own bound, 2^31 - 1.
constexpr unsigned long kMaxPngChunkLength = 0x7FFFFFFF;
// Ancillary PNG chunks that are taken out before decoding, however many a
// file holds: the texts (tEXt, and zTXt and iTXt, which the decoder would
// inflate) and the compressed colour profile (iCCP). The picture is decoded
// without them.
constexpr const char* kDroppedPngChunks[] = {"tEXt", "zTXt", "iTXt", "iCCP"};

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
// cut short or inconsistent, or a PNG chunk or JPEG segment runs past the
// end of the bytes; *why (when given) says so.
bool ReadImageHeader(const unsigned char* data, size_t size, ImageFormat* format, long* width,
                     long* height, wxString* why = nullptr);

// Decodes a picture from memory after its header passed the caps. image
// may be null to only check that the picture decodes. On false *why (when
// given) tells the reason in a sentence.
bool DecodeImageBytes(const unsigned char* data, size_t size, wxImage* image,
                      wxString* why = nullptr);

// The same for a file.
bool ReadOutsideImage(const wxString& path, wxImage* image, wxString* why = nullptr);

// A picture to show as it is (an icon, a logo, the splash screen), read
// through ReadOutsideImage. A missing or refused file gives an empty bitmap
// (not IsOk()) and no message, as the toolkit's own loading did.
wxBitmap ReadOutsideBitmap(const wxString& path);
