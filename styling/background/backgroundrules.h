// Rules of background styling that need no window: the repeat and position
// codes with their CSS texts, the names of gallery thumbnails and how they
// map back to their images, upload names, and which background image values
// the program may use at all.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxImage;

namespace background
{
// One entry of the repeat and position menus: code, menu label, CSS text.
struct CssCode
{
    int code;
    const char* label;
    const char* css;
};

// The four repeat entries (6042-6045) and the nine position entries
// (6046-6054), in menu order.
const std::vector<CssCode>& RepeatCodes();
const std::vector<CssCode>& PositionCodes();

// CSS text of a code; a code outside the table gives the first entry's text
// ("no-repeat", "left top").
wxString RepeatCss(int code);
wxString PositionCss(int code);
// Code whose CSS text is exactly css (case-sensitive, whole text); 0 when
// none is.
int RepeatCodeForCss(const wxString& css);
int PositionCodeForCss(const wxString& css);

// The six background kinds, each a folder under "common/backgrounds".
const std::vector<wxString>& Kinds();
bool IsKnownKind(const wxString& kind);

// The text after the last "." of the path's file name; empty when none.
wxString ExtensionOf(const wxString& path);

// What a thumbnail is saved as, by the image's extension (any case).
enum class ThumbFormat
{
    None,
    Jpeg,
    Png
};
ThumbFormat ThumbnailFormat(const wxString& extension);

// The thumbnail path as written for an image: the first lower-case ".gif"
// of the path's file name becomes ".jpg" when the image is a GIF (the
// thumbnail is a JPEG then). Folders of the path are never changed.
wxString WrittenThumbnailPath(const wxString& thumbnailPath, const wxString& imageExtension);

// Makes the thumbnail of the image at source: squeezed to a square of the
// size's width, its top rows of the size's height kept, saved as the image's
// thumbnail format under thumbnailPath (with the GIF rule). On a road of
// decoding (DecodeBudget) an image is judged by its header first: one whose
// header passes the checks but whose pixels no longer fit the road's
// budget is neither read whole nor decoded, and the placeholder stands in
// for its thumbnail, so the gallery still offers it. False when no thumbnail
// stands (no thumbnail format, unreadable or oversized image, failed
// save); *why (when given) then tells why, and a placeholder made earlier
// for the image is gone.
bool MakeThumbnail(const wxSize& size, const wxString& source, const wxString& thumbnailPath,
                   wxString* why = nullptr);

// The plain picture, in format, that stands for an image whose thumbnail
// a road's budget had no room for: drawn here, nothing of the image is
// decoded. It is told from every thumbnail by its bytes.
const std::string& PlaceholderThumbnail(const wxSize& size, ThumbFormat format);
// Whether the file at thumbnailPath is such a placeholder of size.
bool IsPlaceholderThumbnail(const wxSize& size, const wxString& thumbnailPath);

// The same from a picture already decoded, whose file has extension.
bool SaveThumbnail(const wxSize& size, wxImage image, const wxString& extension,
                   const wxString& thumbnailPath, wxString* why = nullptr);

// What stands as the thumbnail of the image at source, made under
// thumbnailPath (the GIF rule applied here), judged without opening the
// image: Current, a regular file no older than the image whose header
// declares a picture of exactly size; Placeholder, the placeholder, no
// older than the image; Stale otherwise (missing, older, another size).
// Nothing is decoded.
enum class ThumbnailState
{
    Stale,
    Current,
    Placeholder
};
ThumbnailState JudgeThumbnail(const wxSize& size, const wxString& source,
                              const wxString& thumbnailPath);
// What a start does for each picture of a kind folder: a Current thumbnail
// stands; so does a Placeholder once the road's budget (DecodeBudget) has
// left a picture out, without the picture being opened (a folder of photos
// costs each later start a glance at their thumbnails); otherwise the
// thumbnail is made (MakeThumbnail). False, with the reason, when no
// thumbnail stands.
bool RefreshThumbnail(const wxSize& size, const wxString& source, const wxString& thumbnailPath,
                      wxString* why = nullptr);

// Whether that thumbnail may stand as it is instead of being made again:
// Current, never a placeholder.
bool ThumbnailIsCurrent(const wxSize& size, const wxString& source,
                        const wxString& thumbnailPath);

// Uploads the picture the user picked: copies it to target and makes its
// thumbnail (as MakeThumbnail does) under thumbnailPath. The picked file
// passes the guards of every file from outside before a byte is written:
// an extension with a thumbnail format, a regular file opened without
// waiting (a pipe or a device is refused at once), a size within the
// picture cap by what the file says before a byte is read and while it is
// read, and a picture that decodes within the caps. The copy is the bytes
// so read and checked, written beside target and renamed. False, with
// nothing left at target or thumbnailPath, and the reason in *why.
bool UploadPicture(const wxSize& size, const wxString& picked, const wxString& target,
                   const wxString& thumbnailPath, wxString* why = nullptr);

// Whether the picture at path may be picked: a regular file (a link is
// followed) that opens for reading, told without waiting on a pipe or
// reading a byte. False with the reason, a sentence naming the file, in
// *why.
bool PictureCanBePicked(const wxString& path, wxString* why);

// File name of the thumbnail of an image of kind: "common_backgrounds_",
// kind, "_" and the file name, with the GIF rule applied.
wxString ThumbnailFileName(const wxString& kind, const wxString& fileName);

// Reads kind and file name back from a thumbnail path: its file name is
// "common_backgrounds_", the kind (which holds no "_") and "_", and the
// rest is the image's file name, "_" and all. A file name of another form
// gives two empty texts.
void ParseThumbnailName(const wxString& thumbnailPath, wxString* kind, wxString* fileName);

// The names tried, in order, for the image of a thumbnail whose image file
// is missing: the file name with its first "jpg" made "png", then the name
// then in force with its first "jpg" made "gif". exists tells whether a
// candidate file name exists in the kind folder.
wxString ResolveImageFileName(const wxString& fileName,
                              const std::function<bool(const wxString&)>& exists);

// The upload stamp: year, month from 0, day, hour, minute, second and the
// random number, in decimal, run together.
wxString UploadStamp(const wxDateTime& when, int random);
// Upload name: the stamp, "." and the extension as picked.
wxString UploadName(const wxString& stamp, const wxString& extension);

// Where upload names get their time and random numbers. The default is the
// local clock and a generator seeded once from the system's entropy; tests
// replace either.
struct UploadSource
{
    std::function<wxDateTime()> now;
    std::function<int()> random; // 0 to 999
};
UploadSource& Uploads();
void ResetUploadSource();

// Picks an upload name for a file with extension whose image and thumbnail
// are both free: taken(name) says whether the name is in use. The random
// number is drawn again while the name is taken; empty when no free name
// turned up within the attempts allowed.
wxString FreeUploadName(const wxString& extension,
                        const std::function<bool(const wxString&)>& taken);

// The name a picture takes in a kind folder where another file holds its
// own name: "-" and number before the extension ("IMG_0001.png" becomes
// "IMG_0001-2.png"), the stem shortened from its end while fits refuses
// the name (a name must stay short enough for the stylesheet and the file
// system). Empty when not even a stem of one character fits.
wxString NumberedImageName(const wxString& fileName, int number,
                           const std::function<bool(const wxString&)>& fits);

// The rule for a background image's file name, shared by the region boxes,
// saving, opening and the export: any name of one component that is not
// hidden (so not "." or ".."), holds no "/" or "\\" and no control
// character. Unicode, blanks, "_" and CSS punctuation are allowed: the
// stylesheet's url escapes what would end its declaration.
bool IsBackgroundFileName(const wxString& name);
// The background image value a gallery thumbnail stands for, read from the
// thumbnail's name; false when the kind is unknown or the file name breaks
// the rule above (the gallery does not list such a thumbnail, a pick
// refuses it).
bool ThumbnailImageValue(const wxString& thumbnailPath, wxString* value);

// The CSS of a background image value ("/common/backgrounds/..."), as the
// stylesheet two folders below the local directory reaches it:
// url(../..value) with the value's address (StyleUrlAddress) as always when
// the name needs nothing else, otherwise a quoted url with '"' and '\\'
// escaped, so that the name stays one CSS token.
wxString CssImageUrl(const wxString& value);
// The CSS url of any path in the same two forms.
wxString CssUrl(const wxString& address);
// The path of a value written by CssUrl, in either of its forms; false
// for any other text.
bool AddressFromCssUrl(const wxString& css, wxString* address);
// The value back from either form of CssImageUrl; false for anything else.
bool ImageValueFromCss(const wxString& css, wxString* value);
// The value of an image url as it was written before names were turned
// into addresses: the name as it stands inside the url. That is a url
// holding a raw character that today's urls escape ("#", "?", ";", "{",
// "}", "<", ">", "@") or a "%" that starts no escape; or, when the
// document binds the image's setting (bound, a background image value
// naming the file as it stands), a url that spells exactly that name
// while today's reading of it names another file ("a%23.png" written
// for the file "a%23.png", not "a#.png"). False for anything else,
// every url CssImageUrl writes now included.
bool OldImageValueFromCss(const wxString& css, wxString* value, const wxString& bound = {});

// A background image value in the form the program writes: "none", or
// "/common/backgrounds/" + a known kind + "/" + a file name that keeps
// IsBackgroundFileName. Only such values are ever put into the stylesheet,
// archived or copied; anything else counts as "none".
bool IsBackgroundValueForm(const wxString& value);
}
