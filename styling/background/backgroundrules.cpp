#include "styling/background/backgroundrules.h"
#include "app/imagehandlers.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/translation.h>

#include "app/identifiers.h"
#include "document/boundedfile.h"
#include "document/pageurl.h"
#include "document/pathrules.h"

namespace background
{
const std::vector<CssCode>& RepeatCodes()
{
    static const std::vector<CssCode> table = {
        {ID_TILE_REPEAT_NO, wxTRANSLATE("No Repeat"), "no-repeat"},
        {ID_TILE_REPEAT, wxTRANSLATE("Repeat"), "repeat"},
        {ID_TILE_REPEAT_X, wxTRANSLATE("Repeat-x"), "repeat-x"},
        {ID_TILE_REPEAT_Y, wxTRANSLATE("Repeat-y"), "repeat-y"},
    };
    return table;
}

const std::vector<CssCode>& PositionCodes()
{
    static const std::vector<CssCode> table = {
        {ID_BACKGROUND_LEFT_TOP, wxTRANSLATE("Left Top"), "left top"},
        {ID_BACKGROUND_LEFT_CENTER, wxTRANSLATE("Left Center"), "left center"},
        {ID_BACKGROUND_LEFT_BOTTOM, wxTRANSLATE("Left Bottom"), "left bottom"},
        {ID_BACKGROUND_RIGHT_TOP, wxTRANSLATE("Right Top"), "right top"},
        {ID_BACKGROUND_RIGHT_CENTER, wxTRANSLATE("Right Center"), "right center"},
        {ID_BACKGROUND_RIGHT_BOTTOM, wxTRANSLATE("Right Bottom"), "right bottom"},
        {ID_BACKGROUND_CENTER_TOP, wxTRANSLATE("Center Top"), "center top"},
        {ID_BACKGROUND_CENTER_CENTER, wxTRANSLATE("Center Center"), "center center"},
        {ID_BACKGROUND_CENTER_BOTTOM, wxTRANSLATE("Center Bottom"), "center bottom"},
    };
    return table;
}

namespace
{
wxString CssOf(const std::vector<CssCode>& table, int code)
{
    for (const CssCode& entry : table)
        if (entry.code == code)
            return entry.css;
    return table.front().css;
}

int CodeOf(const std::vector<CssCode>& table, const wxString& css)
{
    if (css.empty())
        return 0;
    for (const CssCode& entry : table)
        if (css == entry.css)
            return entry.code;
    return 0;
}
}

wxString RepeatCss(int code) { return CssOf(RepeatCodes(), code); }
wxString PositionCss(int code) { return CssOf(PositionCodes(), code); }
int RepeatCodeForCss(const wxString& css) { return CodeOf(RepeatCodes(), css); }
int PositionCodeForCss(const wxString& css) { return CodeOf(PositionCodes(), css); }

const std::vector<wxString>& Kinds()
{
    static const std::vector<wxString> kinds = {"patterns", "uploaded", "header",
                                                "footer",   "menu",     "breadcrumb"};
    return kinds;
}

bool IsKnownKind(const wxString& kind)
{
    for (const wxString& known : Kinds())
        if (kind == known)
            return true;
    return false;
}

ThumbFormat ThumbnailFormat(const wxString& extension)
{
    const wxString ext = extension.Lower();
    if (ext == "jpg" || ext == "jpeg" || ext == "gif")
        return ThumbFormat::Jpeg;
    if (ext == "png")
        return ThumbFormat::Png;
    return ThumbFormat::None;
}

wxString WrittenThumbnailPath(const wxString& thumbnailPath, const wxString& imageExtension)
{
    if (imageExtension.Lower() != "gif")
        return thumbnailPath;
    // Only the file name: a folder of the local directory's path may well
    // hold ".gif" and must stay as it is.
    const size_t slash = thumbnailPath.find_last_of("/\\");
    const size_t nameStart = slash == wxString::npos ? 0 : slash + 1;
    wxString name = thumbnailPath.Mid(nameStart);
    name.Replace(".gif", ".jpg", false);
    return thumbnailPath.Left(nameStart) + name;
}

wxString ExtensionOf(const wxString& path)
{
    const wxString name = path.AfterLast('/');
    const size_t dot = name.find_last_of('.');
    return dot == wxString::npos ? wxString() : name.Mid(dot + 1);
}

namespace
{
bool ThumbnailType(const wxString& extension, wxBitmapType* type, wxString* why)
{
    switch (ThumbnailFormat(extension))
    {
    case ThumbFormat::Jpeg:
        *type = wxBITMAP_TYPE_JPEG;
        return true;
    case ThumbFormat::Png:
        *type = wxBITMAP_TYPE_PNG;
        return true;
    default:
        if (why)
            *why = _("Only JPEG, PNG and GIF images can be used.");
        return false;
    }
}

bool ModifiedTime(const wxString& path, struct stat* info)
{
    return stat(pathrules::FsName(path).c_str(), info) == 0;
}
}

bool SaveThumbnail(const wxSize& size, wxImage image, const wxString& extension,
                   const wxString& thumbnailPath, wxString* why)
{
    wxBitmapType saveAs;
    if (!ThumbnailType(extension, &saveAs, why))
        return false;
    // Squeezed to a square first, then the top rows are kept.
    const int side = std::max(size.GetWidth(), size.GetHeight());
    image.Rescale(side, side, wxIMAGE_QUALITY_HIGH);
    const wxImage thumb = image.GetSubImage(wxRect(0, 0, size.GetWidth(), size.GetHeight()));
    if (thumb.SaveFile(WrittenThumbnailPath(thumbnailPath, extension), saveAs))
        return true;
    if (why)
        *why = _("The thumbnail could not be written.");
    return false;
}

namespace
{
// The placeholder's picture: a light tile with a framed landscape in grey,
// the sign of a picture not yet shown.
wxImage DrawPlaceholder(const wxSize& size)
{
    const int w = size.GetWidth(), h = size.GetHeight();
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), 236, 236, 236);
    auto box = [&image](int x0, int y0, int x1, int y1, unsigned char grey) {
        for (int x = x0; x <= x1; ++x)
            for (int y : {y0, y1})
                image.SetRGB(x, y, grey, grey, grey);
        for (int y = y0; y <= y1; ++y)
            for (int x : {x0, x1})
                image.SetRGB(x, y, grey, grey, grey);
    };
    box(0, 0, w - 1, h - 1, 200);
    const int fw = w * 3 / 8, fh = h * 9 / 20;
    const int fx = (w - fw) / 2, fy = (h - fh) / 2;
    box(fx, fy, fx + fw - 1, fy + fh - 1, 150);
    // A hill from the frame's bottom, and a sun at its upper right.
    const int base = fy + fh - 2, peak = fx + fw / 3, height = fh * 2 / 3;
    for (int x = fx + 1; x < fx + fw - 1; ++x)
    {
        const int rise = height - std::abs(x - peak) * height / (fw / 2);
        for (int y = base; y > base - rise && y > fy; --y)
            image.SetRGB(x, y, 170, 170, 170);
    }
    const int sx = fx + fw * 3 / 4, sy = fy + fh / 3, r = std::max(1, fh / 8);
    for (int x = sx - r; x <= sx + r; ++x)
        for (int y = sy - r; y <= sy + r; ++y)
            if ((x - sx) * (x - sx) + (y - sy) * (y - sy) <= r * r)
                image.SetRGB(x, y, 170, 170, 170);
    return image;
}

bool WritePlaceholder(const wxSize& size, const wxString& extension, const wxString& written,
                      wxString* why)
{
    const std::string& bytes = PlaceholderThumbnail(size, ThumbnailFormat(extension));
    std::string present;
    // Already there: nothing to write at every start.
    if (ReadImageFile(written, &present, nullptr) && present == bytes)
        return true;
    wxString error;
    if (!bytes.empty() && pathrules::WriteFileAtomically(written, bytes, &error,
                                                         pathrules::Durability::Scratch))
        return true;
    if (why)
        *why = _("The thumbnail could not be written.");
    return false;
}
}

const std::string& PlaceholderThumbnail(const wxSize& size, ThumbFormat format)
{
    // Drawn and encoded once a run: the same bytes every time, which is how
    // a placeholder is told from a thumbnail.
    static std::map<std::tuple<int, int, int>, std::string> made;
    std::string& bytes = made[{size.GetWidth(), size.GetHeight(), int(format)}];
    if (bytes.empty() && format != ThumbFormat::None)
    {
        EnsureImageHandlers();
        wxMemoryOutputStream out;
        if (DrawPlaceholder(size).SaveFile(out, format == ThumbFormat::Png ? wxBITMAP_TYPE_PNG
                                                                           : wxBITMAP_TYPE_JPEG))
        {
            bytes.resize(out.GetSize());
            out.CopyTo(bytes.data(), bytes.size());
        }
    }
    return bytes;
}

bool IsPlaceholderThumbnail(const wxSize& size, const wxString& thumbnailPath)
{
    std::string bytes;
    if (!ReadImageFile(thumbnailPath, &bytes, nullptr))
        return false;
    for (ThumbFormat format : {ThumbFormat::Png, ThumbFormat::Jpeg})
        if (bytes == PlaceholderThumbnail(size, format))
            return true;
    return false;
}

bool MakeThumbnail(const wxSize& size, const wxString& source, const wxString& thumbnailPath,
                   wxString* why)
{
    const wxString extension = ExtensionOf(source);
    wxBitmapType saveAs;
    if (!ThumbnailType(extension, &saveAs, why))
        return false;
    const wxString written = WrittenThumbnailPath(thumbnailPath, extension);
    // A placeholder stood for a picture that turned out unreadable: the
    // gallery must not offer it any more.
    auto refuse = [&] {
        if (IsPlaceholderThumbnail(size, written))
        {
            wxLogNull quiet;
            wxRemoveFile(written);
        }
        return false;
    };
    DecodeBudget* road = DecodeBudget::Current();
    // On a road, the picture is judged by its header first: one that no
    // longer fits the budget gets its placeholder without being read
    // whole, so a folder of camera photos costs a few kilobytes a photo.
    if (road)
    {
        ImageFormat format;
        long width = 0, height = 0;
        const Glance glance = PeekImageFileHeader(source, &format, &width, &height, why);
        if (glance == Glance::Refused)
            return refuse();
        if (glance == Glance::Unjudged)
        {
            // Only a decode can tell; once the budget is spent, this one
            // waits for its pick as the others do.
            if (road->Refusals() > 0 || road->Left() <= 0)
                return WritePlaceholder(size, extension, written, why);
        }
        else
        {
            if (!WithinImageCaps(width, height, why))
                return refuse();
            const long long pixels = static_cast<long long>(width) * height;
            // Past the budget: the road counts the picture it leaves out.
            if (!road->Fits(pixels) && !road->Take(pixels))
                return WritePlaceholder(size, extension, written, why);
        }
    }
    const int refused = road ? road->Refusals() : 0;
    // Decoded by its content, which need not match its extension; a large
    // JPEG reduced, to no less than four times the thumbnail's side, which
    // the squeeze then averages down.
    const int side = std::max(size.GetWidth(), size.GetHeight());
    wxImage image;
    if (ReadOutsideImageReduced(source, wxSize(4 * side, 4 * side), &image, why))
        return SaveThumbnail(size, image, extension, thumbnailPath, why);
    if (road && road->Refusals() > refused)
        return WritePlaceholder(size, extension, written, why);
    return refuse();
}

ThumbnailState JudgeThumbnail(const wxSize& size, const wxString& source,
                              const wxString& thumbnailPath)
{
    const wxString extension = ExtensionOf(source);
    if (ThumbnailFormat(extension) == ThumbFormat::None)
        return ThumbnailState::Stale;
    const wxString written = WrittenThumbnailPath(thumbnailPath, extension);
    struct stat image, thumb;
    if (!ModifiedTime(source, &image) || !ModifiedTime(written, &thumb) ||
        !S_ISREG(thumb.st_mode))
        return ThumbnailState::Stale;
    if (thumb.st_mtim.tv_sec < image.st_mtim.tv_sec ||
        (thumb.st_mtim.tv_sec == image.st_mtim.tv_sec &&
         thumb.st_mtim.tv_nsec < image.st_mtim.tv_nsec))
        return ThumbnailState::Stale;
    std::string bytes;
    if (!ReadImageFile(written, &bytes, nullptr))
        return ThumbnailState::Stale;
    if (bytes == PlaceholderThumbnail(size, ThumbnailFormat(extension)))
        return ThumbnailState::Placeholder;
    ImageFormat format;
    long width = 0, height = 0;
    return ReadImageHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                           &format, &width, &height) &&
                   width == size.GetWidth() && height == size.GetHeight()
               ? ThumbnailState::Current
               : ThumbnailState::Stale;
}

bool RefreshThumbnail(const wxSize& size, const wxString& source, const wxString& thumbnailPath,
                      wxString* why)
{
    const ThumbnailState state = JudgeThumbnail(size, source, thumbnailPath);
    const DecodeBudget* road = DecodeBudget::Current();
    if (state == ThumbnailState::Current ||
        (state == ThumbnailState::Placeholder && road && road->Refusals() > 0))
        return true;
    return MakeThumbnail(size, source, thumbnailPath, why);
}

bool ThumbnailIsCurrent(const wxSize& size, const wxString& source,
                        const wxString& thumbnailPath)
{
    return JudgeThumbnail(size, source, thumbnailPath) == ThumbnailState::Current;
}

bool PictureCanBePicked(const wxString& path, wxString* why)
{
    const int fd = OpenRegularFile(path);
    if (fd >= 0)
    {
        close(fd);
        return true;
    }
    const wxString name = wxFileName(path).GetFullName();
    struct stat info;
    if (!ModifiedTime(path, &info))
        *why = wxString::Format(_("the picture %s is no longer in its folder."), name);
    else if (!S_ISREG(info.st_mode))
        *why = wxString::Format(
            _("a folder, a pipe or a device stands where the picture %s was."), name);
    else
        *why = wxString::Format(_("the picture %s cannot be read."), name);
    return false;
}

bool UploadPicture(const wxSize& size, const wxString& picked, const wxString& target,
                   const wxString& thumbnailPath, wxString* why)
{
    const wxString extension = ExtensionOf(picked);
    wxBitmapType saveAs;
    if (!ThumbnailType(extension, &saveAs, why))
        return false;
    std::string bytes;
    if (!ReadImageFile(picked, &bytes, nullptr, why))
    {
        // Said plainly: the dialog lets a user pick a pipe or a device.
        struct stat info;
        if (why && ModifiedTime(picked, &info) && !S_ISREG(info.st_mode))
            *why = _("Only a regular file can be uploaded; a pipe, a device or a folder "
                     "cannot.");
        return false;
    }
    wxImage image;
    if (!DecodeImageBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                          &image, why))
        return false;
    wxString error;
    if (!pathrules::WriteFileAtomically(target, bytes, &error))
    {
        if (why)
            *why = _("The picture could not be copied: ") + error;
        return false;
    }
    // A picture without its thumbnail must not stay in the folder, to be
    // tried again at every start.
    if (!SaveThumbnail(size, image, extension, thumbnailPath, why))
    {
        // Both names were free: whatever the failed save left is ours.
        wxLogNull quiet;
        wxRemoveFile(target);
        const wxString written = WrittenThumbnailPath(thumbnailPath, extension);
        if (wxFileExists(written))
            wxRemoveFile(written);
        return false;
    }
    return true;
}

wxString ThumbnailFileName(const wxString& kind, const wxString& fileName)
{
    return WrittenThumbnailPath("common_backgrounds_" + kind + "_" + fileName,
                                ExtensionOf(fileName));
}

void ParseThumbnailName(const wxString& thumbnailPath, wxString* kind, wxString* fileName)
{
    // No kind holds "_": the first one after the prefix ends the kind, and
    // the file name keeps any it has.
    wxString rest, k, f;
    if (thumbnailPath.AfterLast('/').StartsWith("common_backgrounds_", &rest) &&
        rest.find('_') != wxString::npos)
    {
        k = rest.BeforeFirst('_');
        f = rest.AfterFirst('_');
    }
    if (kind)
        *kind = k;
    if (fileName)
        *fileName = f;
}

wxString ResolveImageFileName(const wxString& fileName,
                              const std::function<bool(const wxString&)>& exists)
{
    if (exists(fileName))
        return fileName;
    wxString result = fileName;
    wxString second = fileName;
    second.Replace("jpg", "png", false);
    if (exists(second))
        result = second;
    wxString third = result;
    third.Replace("jpg", "gif", false);
    if (exists(third))
        result = third;
    return result;
}

wxString UploadStamp(const wxDateTime& when, int random)
{
    const wxDateTime::Tm tm = when.GetTm(wxDateTime::Local);
    return wxString::Format("%d%d%d%d%d%d%d", tm.year, static_cast<int>(tm.mon), tm.mday, tm.hour,
                            tm.min, tm.sec, random);
}

wxString UploadName(const wxString& stamp, const wxString& extension)
{
    return stamp + "." + extension;
}

namespace
{
UploadSource DefaultUploadSource()
{
    UploadSource source;
    source.now = [] { return wxDateTime::Now(); };
    source.random = []
    {
        static std::mt19937 generator{std::random_device{}()};
        return static_cast<int>(generator() % 1000);
    };
    return source;
}
}

UploadSource& Uploads()
{
    static UploadSource source = DefaultUploadSource();
    return source;
}

void ResetUploadSource() { Uploads() = DefaultUploadSource(); }

wxString FreeUploadName(const wxString& extension,
                        const std::function<bool(const wxString&)>& taken)
{
    const wxDateTime now = Uploads().now();
    // A thousand random numbers per second: plenty of draws to find one
    // that is free, and a bound so that a full second cannot loop forever.
    for (int attempt = 0; attempt < 4000; ++attempt)
    {
        const wxString name = UploadName(UploadStamp(now, Uploads().random()), extension);
        if (!taken(name))
            return name;
    }
    return wxString();
}

wxString NumberedImageName(const wxString& fileName, int number,
                           const std::function<bool(const wxString&)>& fits)
{
    const int dot = fileName.Find('.', true);
    wxString stem = dot > 0 ? fileName.Left(size_t(dot)) : fileName;
    const wxString rest =
        wxString::Format("-%d", number) + (dot > 0 ? fileName.Mid(size_t(dot)) : wxString());
    for (; !stem.empty(); stem.RemoveLast())
        if (fits(stem + rest))
            return stem + rest;
    return wxString();
}

bool IsBackgroundFileName(const wxString& name)
{
    // Hidden names (and "." and "..") are never listed; "/" and "\\" would
    // leave the kind folder.
    if (name.empty() || name[0] == '.' || pathrules::HasControlCharacter(name))
        return false;
    for (wxUniChar c : name)
        if (c == '/' || c == '\\')
            return false;
    return true;
}

bool ThumbnailImageValue(const wxString& thumbnailPath, wxString* value)
{
    wxString kind, fileName;
    ParseThumbnailName(thumbnailPath, &kind, &fileName);
    if (!IsKnownKind(kind) || !IsBackgroundFileName(fileName))
        return false;
    if (value)
        *value = "/common/backgrounds/" + kind + "/" + fileName;
    return true;
}

namespace
{
// Characters that end an unquoted CSS url or would need an escape there.
bool NeedsQuotes(const wxString& text)
{
    for (wxUniChar c : text)
        if (c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '(' || c == ')' ||
            c == '\\' || c.GetValue() < 0x20 || c.GetValue() == 0x7f)
            return true;
    return false;
}

const char kImagePrefix[] = "../..";

// The url text as CSS holds it: as it stands when it needs nothing,
// otherwise a quoted string with '"' and '\\' escaped.
wxString QuoteUrl(const wxString& text)
{
    if (!NeedsQuotes(text))
        return "url(" + text + ")";
    wxString quoted;
    for (wxUniChar c : text)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return "url(\"" + quoted + "\")";
}

// The url text back from either form QuoteUrl writes; false for any other.
bool UnquoteUrl(const wxString& css, wxString* text)
{
    wxString inner;
    if (!css.StartsWith("url(", &inner) || !inner.EndsWith(")"))
        return false;
    inner.RemoveLast();
    if (!(inner.length() >= 2 && inner.StartsWith("\"") && inner.EndsWith("\"")))
    {
        if (inner.empty() || NeedsQuotes(inner))
            return false;
        *text = inner;
        return true;
    }
    // The quoted form escapes exactly the quote and the backslash.
    wxString decoded;
    const size_t end = inner.length() - 1;
    for (size_t i = 1; i < end; ++i)
    {
        wxUniChar c = inner[i];
        if (c == '"')
            return false;
        if (c == '\\')
        {
            if (i + 1 >= end || (inner[i + 1] != '"' && inner[i + 1] != '\\'))
                return false;
            c = inner[++i];
        }
        decoded += c;
    }
    if (!NeedsQuotes(decoded))
        return false; // QuoteUrl writes such a text unquoted
    *text = decoded;
    return true;
}
}

wxString CssUrl(const wxString& address)
{
    // Ordinary names keep the form the stylesheet has always had; a name
    // with a blank or a quote becomes a quoted string, escaped where needed.
    // What would end the declaration is escaped in the address itself.
    return QuoteUrl(StyleUrlAddress(address));
}

wxString CssImageUrl(const wxString& value) { return CssUrl(kImagePrefix + value); }

bool AddressFromCssUrl(const wxString& css, wxString* address)
{
    wxString text;
    return UnquoteUrl(css, &text) && PathFromUrlAddress(text, address);
}

bool ImageValueFromCss(const wxString& css, wxString* value)
{
    wxString address;
    return AddressFromCssUrl(css, &address) && address.StartsWith(kImagePrefix, value);
}

bool OldImageValueFromCss(const wxString& css, wxString* value, const wxString& bound)
{
    // Names were once written into the url as they stand. Such a url holds
    // a character that today's urls only hold escaped ("#", "?", ";", ...)
    // or a "%" that starts no escape, so it cannot be read as one of
    // today's; or it reads as one of today's, but the setting it was made
    // from names the file as the url spells it, and another one than
    // today's reading does.
    wxString text, decoded, image;
    if (!UnquoteUrl(css, &text) || !text.StartsWith(kImagePrefix, &image) || image == "none" ||
        !IsBackgroundValueForm(image))
        return false;
    if (PathFromUrlAddress(text, &decoded) &&
        (bound.empty() || image != bound || decoded == kImagePrefix + bound))
        return false;
    *value = image;
    return true;
}

bool IsBackgroundValueForm(const wxString& value)
{
    if (value == "none")
        return true;
    wxString rest;
    if (!value.StartsWith("/common/backgrounds/", &rest))
        return false;
    const wxString kind = rest.BeforeFirst('/');
    if (kind == rest || !IsKnownKind(kind))
        return false;
    return IsBackgroundFileName(rest.AfterFirst('/'));
}
}
