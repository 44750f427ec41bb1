// Every picture the program decodes is read here: background images found
// in the folders, uploads, images restored from theme documents, the logo,
// the profiles' logos, the icons and splash screens of the local directory
// (which an update or a theme document may have replaced), and the
// pictures of a notification message (app/cappedhtml.h). The
// toolkit's own GIF decoder is unsafe on crafted files and is never
// registered: GIF goes through giflib. PNG and JPEG stay on the system
// libraries (a JPEG shown small is decoded reduced, by libjpeg directly),
// but every picture's declared size is read from its header and refused
// above the caps before a pixel is decoded, and a PNG's chunks and a
// JPEG's markers are walked first: each must end within the file. A PNG's
// text chunks are taken out before it is decoded, and its image data must
// end within the rows its header declares: a few megabytes of it may
// inflate to tens of gigabytes, which the decoder would inflate in full.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>

#include <wx/gdicmn.h>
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

// The pixels one road from outside may decode as a whole: one open of a
// theme document, one export, the thumbnails of one start (which is where
// the pictures an update installed are first decoded). Every picture keeps
// the caps above, yet a document of a hundred pictures within them held
// the editor for half a minute. A theme uses three background images (the
// whole page, the header and the footer): all three at the pixel cap fit.
constexpr long long kMaxRoadPixels = 3 * kMaxImagePixels;

// What a file was when it was read: a file found later with the same
// identity holds the same bytes.
struct FileIdentity
{
    unsigned long long device = 0, inode = 0, size = 0;
    long long modified = 0, changed = 0; // nanoseconds since the epoch
    bool operator<(const FileIdentity& other) const;
};

// The identity of the file open at fd; false when it cannot be told.
bool IdentifyDescriptor(int fd, FileIdentity* identity);

// The decoding work of one road. While one lives, every picture decoded on
// its thread (by DecodeImageBytes and the readers built on it) first takes
// the pixels its header declares from it; a picture that no longer fits is
// refused without being decoded. Budgets nest: the inner one is in force
// until it ends. A road also keeps the files whose picture it has judged,
// so that no picture is decoded twice on one road.
class DecodeBudget
{
public:
    explicit DecodeBudget(long long pixels = kMaxRoadPixels);
    ~DecodeBudget();
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    // The budget in force on this thread; null when there is none.
    static DecodeBudget* Current();

    long long Left() const { return m_left; }
    bool Fits(long long pixels) const { return pixels <= m_left; }
    // Takes pixels when they fit what is left; false (and nothing taken)
    // otherwise.
    bool Take(long long pixels);
    // How many pictures Take has refused: a caller tells by it that a
    // picture was left out for the budget alone, not for what it is.
    int Refusals() const { return m_refusals; }

    void Accept(const FileIdentity& file) { m_accepted.insert(file); }
    bool Accepted(const FileIdentity& file) const { return m_accepted.count(file) != 0; }

private:
    long long m_left;
    int m_refusals = 0;
    DecodeBudget* m_outer;
    std::set<FileIdentity> m_accepted;
};

// Pictures and pixels this process has decoded so far, on every road and
// none: what the tests of the budget count.
struct DecodeCount
{
    unsigned long long pictures = 0;
    unsigned long long pixels = 0;
    unsigned long long bytes = 0; // handed to the decoders: what a dropped chunk never is
    // What the decoders made: fewer than pixels when a JPEG was decoded
    // reduced, which a full decode followed by a shrink would not be.
    unsigned long long produced = 0;
    // A PNG's image data inflated to hold it to its declared rows, and the
    // bytes the toolkit's decoders then read of what they were handed.
    unsigned long long inflated = 0;
    unsigned long long taken = 0;
};
DecodeCount DecodedSoFar();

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

// Whether a width and height lie within the caps on one picture.
bool WithinImageCaps(long width, long height, wxString* why = nullptr);

// Reads up to wanted bytes at offset into buffer; the count read, fewer at
// the end of the data.
using ByteSource =
    std::function<size_t(unsigned long long offset, unsigned char* buffer, size_t wanted)>;

// Markers a JPEG may hold before its frame header (application data,
// tables, comments): a camera's photo holds about a dozen.
constexpr int kMaxJpegMarkersBeforeFrame = 1000;
// Extension blocks a GIF may hold before its first picture, and data
// sub-blocks in all of them: an animation's loop count and a comment take
// a few.
constexpr int kMaxGifBlocksBeforePicture = 1000;
// Bytes a glance at a header reads, in all: fill bytes, block lengths.
constexpr size_t kMaxGlanceBytes = 64 * 1024;

enum class Glance
{
    Read,     // the format and the declared size are known
    Refused,  // the header is none of the three formats', or damaged
    Unjudged, // the glance reached a bound of its own before the size: only a
              // decode can tell, which is what ReadImageHeader walks
};

// The format and the declared size told from a picture's first bytes alone:
// a PNG's header chunk, a JPEG's markers up to its frame header (each one's
// data is skipped, not read), a GIF's logical screen, or its first
// picture's size when the screen is empty (each extension's data skipped).
// size is how many bytes the picture has. Nothing past the header is read
// or checked, so the picture may still turn out damaged when it is
// decoded. What it refuses, ReadImageHeader refuses too; *why (when given)
// says why.
Glance PeekImageHeader(const ByteSource& read, unsigned long long size, ImageFormat* format,
                       long* width, long* height, wxString* why = nullptr);

// The same for the file at path, opened as ReadImageFile opens it: a file
// larger than the cap is refused by the size it tells.
Glance PeekImageFileHeader(const wxString& path, ImageFormat* format, long* width, long* height,
                           wxString* why = nullptr);

// Decodes a picture from memory after its header passed the caps (and the
// budget in force, when there is one). image may be null to only check
// that the picture decodes. On false *why (when given) tells the reason in
// a sentence.
bool DecodeImageBytes(const unsigned char* data, size_t size, wxImage* image,
                      wxString* why = nullptr);

// The same for a file.
bool ReadOutsideImage(const wxString& path, wxImage* image, wxString* why = nullptr);

// The same for a picture that is only shown small: a JPEG may be decoded
// at a half, a quarter or an eighth of its size, as long as both its sides
// stay at least least's (the decoder then skips most of its work). The
// checks, the budget's share and the count are the whole picture's.
bool ReadOutsideImageReduced(const wxString& path, const wxSize& least, wxImage* image,
                             wxString* why = nullptr);

// The same for a picture that must declare exactly size (a gallery
// thumbnail): any other size is refused before it is decoded, so the
// picture needs no share of the road's budget.
bool ReadOutsideImageOfSize(const wxString& path, const wxSize& size, wxImage* image);

// Reads a picture file from outside whole, as ReadOutsideImage does (a
// regular file opened without waiting, refused by its size above the cap
// before a byte is read, and read capped), without decoding it. *identity
// is the file read, as the descriptor read from tells it.
bool ReadImageFile(const wxString& path, std::string* bytes, FileIdentity* identity,
                   wxString* why = nullptr);

// A picture to show as it is (an icon, a logo, the splash screen), read
// through ReadOutsideImage. A missing or refused file gives an empty bitmap
// (not IsOk()) and no message, as the toolkit's own loading did.
wxBitmap ReadOutsideBitmap(const wxString& path);
