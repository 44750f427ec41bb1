// Outside input that once crashed or froze the editor: the XML limits on
// raw bytes, the picture reader's caps and its GIF decoder, and every
// reproducer of the fuzz corpus refused with a reason.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "app/imagehandlers.h"
#include "document/boundedfile.h"
#include "document/profiles.h"
#include "document/themedocument.h"
#include "document/zipstage.h"
#include "document/xmllimits.h"
#include "styling/background/backgroundrules.h"
#include "tests/support/allocatedbytes.h"
#include "tests/support/photocraft.h"
#include "tests/support/pngcraft.h"
#include "tests/support/shippedprofile.h"
#include "tests/support/tempdir.h"
#include "updates/feed.h"

using namespace xmllimits;

namespace
{
std::string Corpus(const std::string& rel) { return ReadFile(CORVALE_FUZZ_CORPUS "/" + rel); }

std::string Nested(size_t levels, const std::string& open = "<a>")
{
    return Repeat(open, levels) + Repeat("</a>", levels);
}

bool Check(const std::string& bytes, wxString* why = nullptr)
{
    return CheckXmlBytes(bytes.data(), bytes.size(), why);
}

const unsigned char* Bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

// How many times the bytes allocated for a text in one piece the same text
// in line-feed pieces may allocate: gathering the pieces allocates about
// the text once (a growing buffer, twice at most), a copy of the text for
// each piece allocates the square of its length.
constexpr unsigned long long kMaxFeedPiecesAllocation = 2;

// Bytes a refused theme document of these tests may allocate: its
// entries read (4 MB at most here, each read once or twice), far below the
// tree that the refusal spares (a node of a hundred bytes and more for
// each few bytes read).
constexpr unsigned long long kRefusalAllocatedBytes = 12ull << 20;

// Pictures handed to a decoder since count: a picture refused by its
// header, chunks or caps never reaches one.
unsigned long long DecodedSince(const DecodeCount& count)
{
    return DecodedSoFar().pictures - count.pictures;
}

// How long a read of a pipe or a device may take before it counts as
// waiting on it: a read that waits does so for ever.
constexpr std::chrono::seconds kPatience{30};

// Runs work on a thread of its own; false when it has not ended within the
// patience (the thread is then left to its wait, which ends with the
// process). The work owns whatever it touches.
bool EndsWithinPatience(std::function<void()> work)
{
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> done = ended->get_future();
    std::thread([ended, work = std::move(work)] {
        work();
        ended->set_value();
    }).detach();
    return done.wait_for(kPatience) == std::future_status::ready;
}
} // namespace

TEST(XmlLimits, EachLimitIsMeasuredOnTheRawBytes)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool ok;
        const char* reason; // part of the refusal
    };
    const std::string text(kMaxXmlTextLength, 'x');
    const Case cases[] = {
        {"shipped style document", ReadFile(CORVALE_SOURCE_DATA "/profiles/magento/css_content.xml"),
         true, ""},
        {"nesting at the limit", Nested(kMaxXmlDepth), true, ""},
        {"nesting one deeper", Nested(kMaxXmlDepth + 1), false, "deep"},
        // "/>" and ">" inside attribute values neither close nor end a tag.
        {"quoted '/>' is no self-closing", Nested(kMaxXmlDepth + 1, "<a q='/>' r=\">\">"), false,
         "deep"},
        {"self-closing elements add no depth", "<r>" + Repeat("<a/>", 500) + "</r>", true, ""},
        {"nodes at the limit", "<r>" + Repeat("<a/>", kMaxXmlNodes - 1) + "</r>", true, ""},
        {"one node more", "<r>" + Repeat("<a/>", kMaxXmlNodes) + "</r>", false, "nodes"},
        {"text runs count as nodes", "<r>" + Repeat("<a/>x", kMaxXmlNodes / 2) + "</r>", false,
         "nodes"},
        {"text at the limit", "<r>" + text + "</r>", true, ""},
        {"text one byte longer", "<r>" + text + "x</r>", false, "text"},
        {"long attribute value", "<r a=\"" + text + "x\"/>", false, "text"},
        {"long comment", "<r><!--" + text + "x--></r>", false, "text"},
        {"long CDATA", "<r><![CDATA[" + text + "x]]></r>", false, "text"},
        {"too many attributes", "<r" + Repeat(" a=''", kMaxXmlAttributes + 1) + "/>", false,
         "attributes"},
        {"document type", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", false,
         "document type"},
        {"UTF-16", std::string("<\0r\0/\0>\0", 8), false, "UTF-8"},
        {"too large", "<r>" + Repeat(text + "<a/>", kMaxXmlBytes / text.size()) + "</r>", false,
         "larger"},
        {"malformed within the limits", "<a><b></a>", true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxString why;
        EXPECT_EQ(Check(c.bytes, &why), c.ok) << why;
        if (!c.ok)
            EXPECT_NE(why.Find(c.reason), wxNOT_FOUND) << why;
    }
}

TEST(XmlLimits, StyleDocumentsHaveRoomForBigThemes)
{
    // Past the general node count, inside the style documents' one.
    const std::string big = "<css>" + Repeat("<a/>", kMaxXmlNodes) + "</css>";
    EXPECT_FALSE(CheckXmlBytes(big.data(), big.size(), nullptr, kGeneralXml));
    EXPECT_TRUE(CheckXmlBytes(big.data(), big.size(), nullptr, kStyleXml));
    wxString why;
    const std::string tooBig = "<css>" + Repeat("<a/>", kMaxStyleXmlNodes) + "</css>";
    EXPECT_FALSE(CheckXmlBytes(tooBig.data(), tooBig.size(), &why, kStyleXml));
    EXPECT_NE(why.Find("nodes"), wxNOT_FOUND) << why;
}

TEST(XmlLimits, LoadKeepsTheDocumentUnlessTheBytesParse)
{
    wxXmlDocument document;
    const std::string good = "<css><tag/></css>";
    ASSERT_EQ(LoadLimitedXml(document, good.data(), good.size()), XmlLoad::Loaded);
    ASSERT_EQ(document.GetRoot()->GetName(), "css");

    wxLogNull quiet;
    const std::string deep = Nested(300000);
    EXPECT_EQ(LoadLimitedXml(document, deep.data(), deep.size()), XmlLoad::OverLimit);
    const std::string broken = "<css><tag></css>";
    EXPECT_EQ(LoadLimitedXml(document, broken.data(), broken.size()), XmlLoad::Malformed);
    EXPECT_EQ(document.GetRoot()->GetName(), "css") << "a refused load changes nothing";

    TempDir dir;
    EXPECT_EQ(LoadLimitedXmlFile(document, dir.path() + "/missing.xml"), XmlLoad::Unreadable);
    WriteFile(dir.path() + "/big.xml", std::string(kMaxXmlBytes + 1, ' '));
    EXPECT_EQ(LoadLimitedXmlFile(document, dir.path() + "/big.xml"), XmlLoad::OverLimit);
}

TEST(HostileFeed, RefusedFeedsAreNeitherParsedNorKept)
{
    wxXmlDocument feed;
    wxString why;
    EXPECT_EQ(ParseFeed(Corpus("feed/repro_feed_deep.xml"), feed, &why), FeedRead::OverLimit);
    EXPECT_NE(why.Find("deep"), wxNOT_FOUND) << why;
    EXPECT_EQ(ParseFeed("<feed/>", feed), FeedRead::NotAFeed);

    // The sample parses and its one fitting notification is chosen.
    ASSERT_EQ(ParseFeed(Corpus("feed/feed_sample.xml"), feed), FeedRead::Loaded);
    Notification chosen;
    ASSERT_TRUE(SelectNotification(feed, "fr_FR", 0.08, wxString(), &chosen));
    EXPECT_EQ(chosen.title, wxString::FromUTF8("Th\xC3\xA8mes"));
    EXPECT_EQ(chosen.downloadUrl, "http://127.0.0.1:1/osx.zip");

    // A local copy over a limit is deleted, not read at every start; a
    // merely broken one (left by an older version) stays.
    TempDir dir;
    const std::string copy = dir.path() + "/notifications.xml";
    WriteFile(copy, Corpus("feed/repro_feed_deep.xml"));
    EXPECT_FALSE(LoadLocalCopy(copy, feed));
    EXPECT_FALSE(FileExists(copy));
    WriteFile(copy, "<notifications><notification");
    EXPECT_FALSE(LoadLocalCopy(copy, feed));
    EXPECT_TRUE(FileExists(copy));
}

// The feed's tree is built in linear time, so one text may fill the whole
// feed: a long title of short lines and a message of nearly the feed's
// size cap are read whole (a text over 8 KB once refused the whole feed).
// The message of line feeds reaches the tree in a million pieces: reading
// it allocates about what the same bytes in one piece do, where a tree
// that copied the text for each piece took minutes (its allocations grow
// with the square of the text). Its speed is in the benchmarks.
TEST(HostileFeed, TextsUpToTheFeedsCapAreRead)
{
    struct Case
    {
        const char* name;
        std::string feed;
        size_t titleLength, messageLength;
    };
    const std::string head =
        "<notifications><notification platform-specific=\"none\" type=\"message\">";
    const std::string tail = "</notification></notifications>";
    const std::string title = "<title>Spring</title>";
    const size_t room = kMaxFeedBytes - head.size() - tail.size() - title.size() -
                        std::string("<message></message>").size();
    // A feed whose message is length bytes of one letter, or one letter and
    // line feeds.
    auto withMessage = [&](size_t length, bool lineFeeds) {
        return head + title + "<message>" +
               (lineFeeds ? "x" + std::string(length - 1, '\n') : std::string(length, 'm')) +
               "</message>" + tail;
    };
    const Case cases[] = {
        {"a 70 KB title of short lines", Corpus("feed/repro_feed_long_title.xml"), 70000, 0},
        {"a message filling the cap", withMessage(room, false), 6, room},
        {"a message of line feeds filling the cap", withMessage(room, true), 6, room},
    };
    auto read = [](const Case& c) {
        SCOPED_TRACE(c.name);
        wxXmlDocument feed;
        wxString why;
        ASSERT_EQ(ParseFeed(c.feed, feed, &why), FeedRead::Loaded) << why;
        Notification chosen;
        ASSERT_TRUE(SelectNotification(feed, "", 0.08, wxString(), &chosen));
        EXPECT_EQ(chosen.title.length(), c.titleLength);
        EXPECT_EQ(chosen.message.length(), c.messageLength);
    };
    // A message of 64 KB first: a copy for each piece shows there within
    // seconds, where at the cap it would hold the test for minutes.
    for (const size_t length : {size_t(64 * 1024), room})
    {
        SCOPED_TRACE(length);
        const Case whole{"in one piece", withMessage(length, false), 6, length};
        const Case pieces{"in line-feed pieces", withMessage(length, true), 6, length};
        ASSERT_EQ(whole.feed.size(), pieces.feed.size());
        const unsigned long long wholeBytes = allocatedbytes::Of([&] { read(whole); });
        const unsigned long long piecesBytes = allocatedbytes::Of([&] { read(pieces); });
        std::printf("[ measure ] feed message of %zu bytes: %llu bytes allocated in pieces, "
                    "%llu whole\n",
                    length, piecesBytes, wholeBytes);
        ASSERT_LT(piecesBytes, kMaxFeedPiecesAllocation * wholeBytes);
    }
    for (const Case& c : cases)
    {
        ASSERT_LE(c.feed.size(), kMaxFeedBytes) << c.name;
        read(c);
    }
}

TEST(HostileProfiles, DeepOrWideDetailsAreUnreadable)
{
    TempDir dir;
    for (const char* name : {"repro_details_deep.xml", "repro_details_wide.xml"})
    {
        SCOPED_TRACE(name);
        const std::string path = dir.path() + "/profile_details.xml";
        WriteFile(path, Corpus(std::string("profile/") + name));
        wxXmlDocument document;
        EXPECT_EQ(LoadProfileDetails(document, path), ProfileDetailsLoad::Unreadable);
        const themedoc::ProfileMenuInfo info = themedoc::ReadProfileMenuInfo("shop", path);
        EXPECT_EQ(info.label, "shop");
        EXPECT_TRUE(info.versions.empty());
    }
}

TEST(HostileThemeDocuments, DeepWideAndLongXmlIsNoThemeDocument)
{
    for (const char* name : {"repro_style_deep.qvt", "repro_style_wide.qvt",
                             "repro_style_long_text.qvt", "repro_version_deep.qvt"})
    {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string local = dir.path() + "/local";
        WriteFile(local + "/temp/save/.keep", "");
        WriteFile(local + "/profiles/shop/.keep", "");
        const std::string path = dir.path() + "/document.qvt";
        WriteFile(path, Corpus(std::string("theme_document/") + name));
        wxXmlDocument style;
        themedoc::OpenResult opened;
        const unsigned long long allocated = allocatedbytes::Of([&] {
            opened = themedoc::OpenThemeArchive(path, themedoc::MakeThemeDirs(local, "shop"),
                                                themedoc::DefaultVersionValues(), &style);
        });
        // The entry is refused on its bytes: no tree of it is built.
        std::printf("[ measure ] %s: %llu bytes allocated\n", name, allocated);
        EXPECT_LT(allocated, kRefusalAllocatedBytes);
        // A style entry or a version record over a limit refuses the whole
        // document, with a reason.
        EXPECT_FALSE(opened.ok);
        EXPECT_FALSE(opened.error.empty());
    }
}

TEST(HostilePictures, RefusedBeforeDecodingWithAReason)
{
    struct Case
    {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"repro_gif_truncated_segfault.gif", "damaged"},
        {"repro_gif_declares_gigabytes.gif", "too large"},
        {"repro_png_declares_gigabytes.png", "too large"},
        {"repro_jpeg_declares_gigabytes.jpg", "too large"},
        {"repro_png_chunk_past_end.png", "cut short"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string bytes = Corpus(std::string("image/") + c.file);
        wxImage image;
        wxString why;
        EXPECT_FALSE(DecodeImageBytes(Bytes(bytes), bytes.size(), &image, &why));
        EXPECT_NE(why.Find(c.reason), wxNOT_FOUND) << why;
        EXPECT_FALSE(image.IsOk());
    }

    struct Other
    {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::string manyScans = Corpus("image/shipped_waves.jpg");
    manyScans.resize(manyScans.size() - 2); // the end marker goes after the scans
    manyScans += Repeat(std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x12", 11),
                        kMaxJpegScans + 1) +
                 "\xFF\xD9";
    const Other others[] = {
        {"no picture at all", "BM not a picture", "not a PNG, JPEG or GIF image"},
        {"GIF without a picture", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14),
         "no picture"},
        {"JPEG without a frame", "\xFF\xD8\xFF\xD9", "header"},
        {"JPEG of too many scans", manyScans, "scans"},
    };
    for (const Other& c : others)
    {
        SCOPED_TRACE(c.name);
        wxString why;
        EXPECT_FALSE(DecodeImageBytes(Bytes(c.bytes), c.bytes.size(), nullptr, &why));
        EXPECT_NE(why.Find(c.reason), wxNOT_FOUND) << why;
    }
}

TEST(HostilePictures, APngChunkRunningPastTheEndIsRefusedAtOnce)
{
    using pngcraft::Be32;
    // The corpus's 41 bytes, as a file: a header, then a text chunk that
    // declares 2^31 - 1 bytes and stops. The toolkit's reader spent seconds
    // and gigabytes on the bytes that are not there.
    TempDir dir;
    const std::string path = dir.path() + "/chunk.png";
    WriteFile(path, Corpus("image/repro_png_chunk_past_end.png"));
    {
        wxImage image;
        wxString why;
        const DecodeCount before = DecodedSoFar();
        EXPECT_FALSE(ReadOutsideImage(wxString::FromUTF8(path.c_str()), &image, &why));
        EXPECT_EQ(DecodedSince(before), 0u);
        EXPECT_NE(why.Find("cut short"), wxNOT_FOUND) << why;
        EXPECT_FALSE(image.IsOk());
    }

    struct Case
    {
        std::string name;
        std::string bytes;
        const char* reason;
    };
    const std::string head = pngcraft::Head(32, 32, 8, 2);
    std::vector<Case> cases;
    for (const char* type : {"IDAT", "tEXt", "iTXt", "zTXt", "iCCP", "PLTE", "abCd"})
        cases.push_back({std::string(type) + " of 2^31 - 1 bytes", head + Be32(0x7FFFFFFF) + type,
                         "cut short"});
    const std::string text = pngcraft::Chunk("tEXt", std::string("Title\0x", 7));
    const std::string complete = pngcraft::BlackPng(8, 8);
    cases.push_back({"a length over 2^31 - 1", head + Be32(0x80000000u) + "tEXt" + text, "damaged"});
    cases.push_back({"one byte short", head + text.substr(0, text.size() - 1), "cut short"});
    cases.push_back({"a chunk's frame cut", head + text.substr(0, 6), "cut short"});
    cases.push_back({"no end chunk", complete.substr(0, complete.size() - 12), "cut short"});
    cases.push_back({"a type that is no name", head + pngcraft::Chunk(std::string("t\x01Xt", 4), ""),
                     "damaged"});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxString why;
        const DecodeCount before = DecodedSoFar();
        EXPECT_FALSE(DecodeImageBytes(Bytes(c.bytes), c.bytes.size(), nullptr, &why));
        EXPECT_EQ(DecodedSince(before), 0u);
        EXPECT_NE(why.Find(c.reason), wxNOT_FOUND) << why;
    }

    // Whatever follows the end chunk is not read; the picture stands.
    const std::string trailed = complete + "trailing bytes";
    wxImage image;
    wxString why;
    EXPECT_TRUE(DecodeImageBytes(Bytes(trailed), trailed.size(), &image, &why)) << why;
    EXPECT_EQ(image.GetSize(), wxSize(8, 8));
}

// Compressed text chunks are taken out before decoding: the decoder
// inflated each (up to its own 8 MB cap), so a picture of a few hundred KB
// took seconds, at every start when it lay in a background folder. The
// decoder is now handed the same bytes with and without them, and makes
// the same pixels; a picture of nothing but the dropped chunks stays valid.
// Its speed is in the benchmarks.
TEST(HostilePictures, CompressedTextChunksAreDroppedBeforeDecoding)
{
    const uint32_t side = 1500;
    const std::string head = pngcraft::Head(side, side);
    const std::string body = pngcraft::BlackIdat(side, side) + pngcraft::Chunk("IEND", "");
    const std::string zText = pngcraft::CompressedText("zTXt", 4 * 1024 * 1024);
    const std::string iText = pngcraft::CompressedText("iTXt", 4 * 1024 * 1024);
    std::string texts = pngcraft::Chunk("tEXt", std::string("Title\0Spring", 12));
    for (int i = 0; i < 100; ++i)
        texts += zText + iText;
    const std::string plain = head + body;
    const std::string withTexts = head + texts + body;
    ASSERT_LT(withTexts.size(), 2u * 1024 * 1024);

    // The bytes handed to the decoder, and the picture it made.
    auto decode = [](const std::string& bytes, wxImage* image) {
        const DecodeCount before = DecodedSoFar();
        wxString why;
        EXPECT_TRUE(DecodeImageBytes(Bytes(bytes), bytes.size(), image, &why)) << why;
        EXPECT_EQ(DecodedSoFar().pictures - before.pictures, 1u);
        return DecodedSoFar().bytes - before.bytes;
    };
    wxImage plainImage, textImage;
    const unsigned long long plainBytes = decode(plain, &plainImage);
    const unsigned long long textBytes = decode(withTexts, &textImage);
    EXPECT_EQ(plainBytes, plain.size());
    EXPECT_EQ(textBytes, plainBytes) << "of " << withTexts.size() << " bytes with the texts";
    ASSERT_TRUE(textImage.IsOk());
    EXPECT_EQ(textImage.GetSize(), wxSize(side, side));
    EXPECT_EQ(0, memcmp(textImage.GetData(), plainImage.GetData(), size_t(side) * side * 3));

    // Dropped chunks before and after the picture data leave a valid PNG.
    const std::string small = pngcraft::Head(8, 8) + zText + pngcraft::BlackIdat(8, 8) + iText +
                              pngcraft::Chunk("IEND", "");
    EXPECT_TRUE(DecodeImageBytes(Bytes(small), small.size(), nullptr));
    // So does the corpus's reproducer of text chunks.
    const std::string corpus = Corpus("image/repro_png_text_chunks.png");
    wxImage image;
    wxString why;
    EXPECT_TRUE(DecodeImageBytes(Bytes(corpus), corpus.size(), &image, &why)) << why;
    EXPECT_TRUE(image.IsOk());
}

// The bytes a PNG's rows take before compression, found pixel by pixel:
// an interlaced picture's pixels go to seven passes by their place in each
// 8 x 8 square, and each pass has its own rows, each a filter byte and its
// pixels.
unsigned long long RawPngBytes(uint32_t width, uint32_t height, int bitsPerPixel,
                               bool interlaced)
{
    auto row = [&](unsigned long long pixels) { return 1 + (pixels * bitsPerPixel + 7) / 8; };
    if (!interlaced)
        return height * row(width);
    static const int kPassAt[8][8] = {
        {1, 6, 4, 6, 2, 6, 4, 6}, {7, 7, 7, 7, 7, 7, 7, 7}, {5, 6, 5, 6, 5, 6, 5, 6},
        {7, 7, 7, 7, 7, 7, 7, 7}, {3, 6, 4, 6, 3, 6, 4, 6}, {7, 7, 7, 7, 7, 7, 7, 7},
        {5, 6, 5, 6, 5, 6, 5, 6}, {7, 7, 7, 7, 7, 7, 7, 7}};
    unsigned long long total = 0;
    for (int pass = 1; pass <= 7; ++pass)
        for (uint32_t y = 0; y < height; ++y)
        {
            unsigned long long pixels = 0;
            for (uint32_t x = 0; x < width; ++x)
                pixels += kPassAt[y % 8][x % 8] == pass;
            if (pixels > 0)
                total += row(pixels);
        }
    return total;
}

TEST(HostilePictures, ImageDataEndsWithinTheDeclaredRows)
{
    using namespace pngcraft;
    auto png = [](const std::string& header, const std::string& idats) {
        return header + idats + Chunk("IEND", "");
    };
    auto zeros = [](unsigned long long n) { return Deflated(std::string(size_t(n), '\0')); };
    // One stream cut over several chunks, as encoders write big pictures.
    std::string split;
    {
        const std::string stream = zeros(RawPngBytes(40, 30, 24, false));
        for (size_t at = 0; at < stream.size(); at += 7)
            split += Chunk("IDAT", stream.substr(at, 7));
    }
    // 32 MB that inflate to 32 GB behind a header of 64 x 64 grey pixels.
    const std::string flood = ZerosDeflated(32000);
    struct Case
    {
        const char* what;
        uint32_t width, height;
        int depth, colour, bitsPerPixel;
        bool interlaced;
        std::string idats;
        bool decodes;
    };
    const Case cases[] = {
        {"1-bit grey", 64, 64, 1, 0, 1, false, Chunk("IDAT", zeros(64 * 9)), true},
        {"RGB, interlaced, odd sides", 13, 7, 8, 2, 24, true,
         Chunk("IDAT", zeros(RawPngBytes(13, 7, 24, true))), true},
        {"2-bit grey, interlaced, thinner than a pass", 3, 5, 2, 0, 2, true,
         Chunk("IDAT", zeros(RawPngBytes(3, 5, 2, true))), true},
        {"16-bit RGBA, interlaced", 9, 9, 16, 6, 64, true,
         Chunk("IDAT", zeros(RawPngBytes(9, 9, 64, true))), true},
        {"one stream over many chunks", 40, 30, 8, 2, 24, false, split, true},
        {"one byte past the rows", 64, 64, 1, 0, 1, false, Chunk("IDAT", zeros(64 * 9 + 1)),
         false},
        {"32 MB inflating to 32 GB", 64, 64, 8, 0, 8, false, Chunk("IDAT", flood), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string bytes =
            png(Header(c.width, c.height, c.depth, c.colour, c.interlaced), c.idats);
        ASSERT_LE(bytes.size(), kMaxImageFileBytes);
        const DecodeCount before = DecodedSoFar();
        wxImage image;
        wxString why;
        EXPECT_EQ(DecodeImageBytes(Bytes(bytes), bytes.size(), &image, &why), c.decodes) << why;
        const DecodeCount after = DecodedSoFar();
        // Never more inflated than the rows and the one byte that tells
        // the data goes on; a refused picture reaches no decoder.
        EXPECT_LE(after.inflated - before.inflated,
                  RawPngBytes(c.width, c.height, c.bitsPerPixel, c.interlaced) + 1);
        if (c.decodes)
        {
            EXPECT_EQ(image.GetSize(), wxSize(c.width, c.height));
            // The toolkit reads the signature once more to tell the format.
            EXPECT_LE(after.taken - before.taken, bytes.size() + 8);
        }
        else
        {
            EXPECT_EQ(why, "The PNG image's data runs past the rows its header declares.");
            EXPECT_EQ(after.taken - before.taken, 0u) << "compressed bytes the decoder took";
            EXPECT_EQ(after.pictures - before.pictures, 0u);
        }
    }
}

TEST(HostilePictures, GifsDecodeThroughGiflibAndNeverThroughTheToolkit)
{
    EnsureImageHandlers();
    EXPECT_EQ(wxImage::FindHandler(wxBITMAP_TYPE_GIF), nullptr);

    // Both corpus GIFs hold the same 8 x 6 checker of three colours; the
    // second is interlaced, with colour 0 (white) transparent.
    for (const char* name : {"checker.gif", "checker_interlaced_transparent.gif"})
    {
        SCOPED_TRACE(name);
        const std::string bytes = Corpus(std::string("image/") + name);
        wxImage image;
        wxString why;
        ASSERT_TRUE(DecodeImageBytes(Bytes(bytes), bytes.size(), &image, &why)) << why;
        ASSERT_EQ(image.GetSize(), wxSize(8, 6));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const int index = (x / 2 + y / 2) % 3;
                const unsigned char red[] = {255, 200, 20};
                EXPECT_EQ(image.GetRed(x, y), red[index]) << x << "," << y;
            }
        const bool transparent = std::string(name).find("transparent") != std::string::npos;
        ASSERT_EQ(image.HasAlpha(), transparent);
        if (transparent)
        {
            EXPECT_EQ(image.GetAlpha(0, 0), 0);   // index 0
            EXPECT_EQ(image.GetAlpha(2, 0), 255); // index 1
        }
    }

    // PNG and JPEG stay on the system decoders, whatever the extension.
    for (const char* name : {"shipped_grid.png", "shipped_waves.jpg"})
    {
        SCOPED_TRACE(name);
        const std::string bytes = Corpus(std::string("image/") + name);
        wxImage image;
        EXPECT_TRUE(DecodeImageBytes(Bytes(bytes), bytes.size(), &image));
        EXPECT_TRUE(image.IsOk());
    }
}

TEST(HostilePictures, NoThumbnailFromARestoredHostileImage)
{
    struct Document
    {
        const char* name;
        size_t images;
        // The one picture that reaches a decoder, and its declared pixels:
        // a GIF whose header passes, cut short in its picture data, which
        // giflib finds as it decodes. The others are refused before: one
        // past the caps, a PNG chunk past the end.
        const char* decoded;
        unsigned long long pixels;
    };
    // The thumbnails are made as the open makes them (document/opendocument.cpp).
    for (const Document& document :
         {Document{"repro_restored_gif.qvt", 2, "evil.gif", 8 * 6},
          Document{"repro_restored_png_chunk_past_end.qvt", 1, "", 0}})
    {
        SCOPED_TRACE(document.name);
        TempDir dir;
        const std::string local = dir.path() + "/local";
        for (const char* folder : {"/temp/save", "/profiles/shop", "/common/backgrounds/uploaded",
                                   "/common/backgrounds/header"})
            WriteFile(local + folder + "/.keep", "");
        ShipProfile(local + "/profiles/shop");
        const std::string path = dir.path() + "/document.qvt";
        WriteFile(path, Corpus(std::string("theme_document/") + document.name));
        wxXmlDocument style;
        const themedoc::OpenResult opened =
            themedoc::OpenThemeArchive(path, themedoc::MakeThemeDirs(local, "shop"),
                                       themedoc::DefaultVersionValues(), &style);
        EXPECT_TRUE(opened.ok);
        ASSERT_EQ(opened.images.size(), document.images);
        for (const themedoc::RestoredImage& image : opened.images)
        {
            SCOPED_TRACE(image.file.ToStdString());
            themedoc::ThumbnailPlan plan;
            ASSERT_TRUE(themedoc::ThumbnailForRestoredImage(local, image, &plan));
            wxString why;
            const DecodeCount before = DecodedSoFar();
            EXPECT_FALSE(
                background::MakeThumbnail(wxSize(64, 40), image.path, plan.thumbnail, &why));
            const bool decoded = *document.decoded && image.file.EndsWith(document.decoded);
            EXPECT_EQ(DecodedSince(before), decoded ? 1u : 0u);
            EXPECT_EQ(DecodedSoFar().pixels - before.pixels, decoded ? document.pixels : 0u);
            EXPECT_FALSE(why.empty());
            EXPECT_FALSE(FileExists(std::string(plan.shown.utf8_str())));
        }
    }
}

// Every file from outside (pictures in the background folders, a
// document's entries, the feed's copy, profile descriptions) is read
// through one capped reader: a pipe, a device or a folder put where a file
// is expected is refused at once, never waited on (a pipe with no writer,
// or /dev/ptmx, held the GUI thread for ever), and a link to a regular file
// is still read. Each read runs on a thread of its own, so one that waits
// fails the test instead of holding it.
TEST(BoundedFiles, OnlyRegularFilesAreReadAndNothingWaits)
{
    TempDir dir;
    const std::string plain = dir.path() + "/plain.xml";
    WriteFile(plain, "<a/>");
    const std::string pipe = dir.path() + "/pipe.xml";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(symlink(pipe.c_str(), (dir.path() + "/to-pipe.xml").c_str()), 0);
    ASSERT_EQ(symlink(plain.c_str(), (dir.path() + "/to-plain.xml").c_str()), 0);
    struct Case
    {
        std::string path;
        BoundedRead expected;
    };
    const Case cases[] = {
        {plain, BoundedRead::Ok},
        {dir.path() + "/to-plain.xml", BoundedRead::Ok},
        {pipe, BoundedRead::Unreadable},
        {dir.path() + "/to-pipe.xml", BoundedRead::Unreadable},
        {"/dev/ptmx", BoundedRead::Unreadable},
        {"/dev/zero", BoundedRead::Unreadable},
        {dir.path(), BoundedRead::Unreadable},
        {dir.path() + "/missing.xml", BoundedRead::Unreadable},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        auto read = std::make_shared<std::pair<BoundedRead, std::string>>();
        read->second = "left over";
        ASSERT_TRUE(EndsWithinPatience([read, path = c.path] {
            read->first = ReadBoundedFile(wxString::FromUTF8(path.c_str()), 1024, &read->second);
        })) << "the read waits";
        EXPECT_EQ(read->first, c.expected);
        EXPECT_EQ(read->second, c.expected == BoundedRead::Ok ? "<a/>" : "");
    }
    std::string bytes;
    EXPECT_EQ(ReadBoundedFile(wxString::FromUTF8(plain.c_str()), 3, &bytes), BoundedRead::TooLarge);
    EXPECT_EQ(bytes, "");

    // An archive (a document picked in Open or from the recent files, an
    // update) that is a pipe or a device is refused at once the same way.
    const zipstage::Limits limits{10, 1024, 1024};
    for (const std::string& path : {pipe, dir.path() + "/to-pipe.xml", std::string("/dev/ptmx")})
    {
        SCOPED_TRACE(path);
        const wxString stage = zipstage::MakeStageFolder(wxString::FromUTF8(dir.path().c_str()), "s-");
        auto result = std::make_shared<zipstage::Result>();
        ASSERT_TRUE(EndsWithinPatience([result, stage, path, limits] {
            *result = zipstage::StageArchive(wxString::FromUTF8(path.c_str()), stage, limits,
                                             [](const wxString&, bool) { return true; });
        })) << "the archive's read waits";
        zipstage::RemoveStageFolder(stage);
        EXPECT_FALSE(result->ok);
        EXPECT_FALSE(result->error.empty());
    }
}

// Two files hold the same bytes only when both are regular files (a link
// followed) of one size and content; a pipe is never waited on.
TEST(BoundedFiles, SameBytesOnlyBetweenRegularFilesOfOneContent)
{
    TempDir dir;
    const std::string a = dir.path() + "/a.png", b = dir.path() + "/b.png";
    const std::string big(200000, 'x');
    WriteFile(a, big);
    WriteFile(b, big);
    WriteFile(dir.path() + "/shorter.png", big.substr(1));
    WriteFile(dir.path() + "/last.png", big.substr(1) + "y");
    WriteFile(dir.path() + "/first.png", "y" + big.substr(1));
    ASSERT_EQ(symlink(b.c_str(), (dir.path() + "/to-b.png").c_str()), 0);
    ASSERT_EQ(mkfifo((dir.path() + "/pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir.path() + "/folder.png").c_str(), 0700), 0);
    const std::pair<const char*, bool> cases[] = {
        {"/b.png", true},        {"/to-b.png", true},    {"/shorter.png", false},
        {"/last.png", false},    {"/first.png", false},  {"/pipe.png", false},
        {"/folder.png", false},  {"/missing.png", false},
    };
    for (const auto& [other, same] : cases)
    {
        SCOPED_TRACE(other);
        const wxString path = wxString::FromUTF8((dir.path() + other).c_str());
        auto result = std::make_shared<std::pair<bool, bool>>();
        ASSERT_TRUE(EndsWithinPatience([result, a, path] {
            result->first = SameFileBytes(wxString::FromUTF8(a.c_str()), path);
            result->second = SameFileBytes(path, wxString::FromUTF8(a.c_str()));
        })) << "the comparison waits";
        EXPECT_EQ(result->first, same);
        EXPECT_EQ(result->second, same);
    }
}

// What a glance at a picture's first bytes tells is what the whole read
// tells: format and declared size for every form a camera, an editor or
// the toolkit writes, and a refusal where the header is broken. Past the
// header nothing is looked at.
TEST(HostilePictures, AGlanceAtTheHeaderTellsWhatTheWholeReadTells)
{
    EnsureImageHandlers();
    const wxImage picture(321, 123);
    std::string jpeg;
    {
        wxMemoryOutputStream out;
        EXPECT_TRUE(picture.SaveFile(out, wxBITMAP_TYPE_JPEG));
        jpeg.resize(out.GetSize());
        out.CopyTo(jpeg.data(), jpeg.size());
    }
    // The frame of a progressive JPEG (C2 where a baseline one has C0).
    std::string progressive = jpeg;
    const size_t frame = progressive.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    progressive[frame + 1] = '\xC2';
    // A camera's: its metadata segment of 24 KB before the frame, and fill
    // bytes before a marker.
    const std::string photo = photocraft::CameraPhoto(640, 480);
    const std::string filled = jpeg.substr(0, 2) + "\xFF\xFF\xFF" + jpeg.substr(2);
    // Fill bytes are no markers: two thousand of them are read through.
    const std::string longFill = jpeg.substr(0, 2) + std::string(2000, '\xFF') + jpeg.substr(2);
    // More than the glance reads: only a decode can tell.
    const std::string endlessFill =
        jpeg.substr(0, 2) + std::string(kMaxGlanceBytes + 1, '\xFF') + jpeg.substr(2);
    std::string manyMarkers = jpeg.substr(0, 2);
    for (int i = 0; i <= kMaxJpegMarkersBeforeFrame; ++i)
        manyMarkers += std::string("\xFF\xFE\x00\x02", 4); // empty comments
    manyMarkers += jpeg.substr(2);
    // GIFs whose logical screen is 0 x 0: their picture (8 x 6) is what
    // the decoder makes, behind a comment of many sub-blocks or too many.
    const std::string gif = Corpus("image/checker.gif");
    const std::string emptyScreen = gif.substr(0, 6) + std::string(4, '\0') + gif.substr(10);
    const size_t firstPicture = 13 + ((gif[10] & 0x80) ? 3u << ((gif[10] & 7) + 1) : 0);
    ASSERT_EQ(gif[firstPicture], '\x2C');
    auto commented = [&](int subBlocks) {
        std::string comment = "\x21\xFE";
        for (int i = 0; i < subBlocks; ++i)
            comment += std::string("\x03" "abc", 4);
        return emptyScreen.substr(0, firstPicture) + comment + '\0' + emptyScreen.substr(firstPicture);
    };
    const std::string noPicture = emptyScreen.substr(0, firstPicture) + "\x3B";
    struct Case
    {
        const char* what;
        std::string bytes;
        Glance glance;
        long width, height;
    };
    const Case cases[] = {
        {"PNG", pngcraft::BlackPng(4000, 3000), Glance::Read, 4000, 3000},
        {"PNG past the side cap", pngcraft::BlackPng(9000, 10), Glance::Read, kMaxImageSide + 1,
         10},
        {"JPEG", jpeg, Glance::Read, 321, 123},
        {"progressive JPEG's frame", progressive, Glance::Read, 321, 123},
        {"camera photo", photo, Glance::Read, 640, 480},
        {"JPEG with fill bytes", filled, Glance::Read, 321, 123},
        {"JPEG with 2000 fill bytes", longFill, Glance::Read, 321, 123},
        {"GIF", gif, Glance::Read, 8, 6},
        {"GIF of an empty screen", emptyScreen, Glance::Read, 8, 6},
        {"GIF of an empty screen and a comment", commented(100), Glance::Read, 8, 6},
        {"JPEG of endless markers", manyMarkers, Glance::Unjudged, 0, 0},
        {"JPEG of endless fill bytes", endlessFill, Glance::Unjudged, 0, 0},
        {"GIF of an empty screen and an endless comment",
         commented(kMaxGifBlocksBeforePicture + 1), Glance::Unjudged, 0, 0},
        {"PNG without its header chunk", pngcraft::kSignature + std::string(20, '\0'),
         Glance::Refused, 0, 0},
        {"JPEG cut before its frame", photo.substr(0, 2000), Glance::Refused, 0, 0},
        {"JPEG whose scan comes first", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6) + jpeg.substr(2),
         Glance::Refused, 0, 0},
        {"JPEG whose segment runs past the end", std::string("\xFF\xD8\xFF\xE1\xFF\xF0", 6) + "x",
         Glance::Refused, 0, 0},
        {"GIF of an empty screen and no picture", noPicture, Glance::Refused, 0, 0},
        {"GIF of an empty screen cut in its picture", emptyScreen.substr(0, firstPicture + 5),
         Glance::Refused, 0, 0},
        {"no picture", "hello, world", Glance::Refused, 0, 0},
        {"empty", "", Glance::Refused, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        size_t furthest = 0, read = 0;
        const ByteSource source = [&](unsigned long long offset, unsigned char* buffer,
                                      size_t wanted) -> size_t {
            if (offset >= c.bytes.size())
                return 0;
            const size_t n = std::min<size_t>(wanted, c.bytes.size() - size_t(offset));
            std::memcpy(buffer, c.bytes.data() + offset, n);
            furthest = std::max<size_t>(furthest, size_t(offset) + n);
            read += n;
            return n;
        };
        ImageFormat format;
        long width = 0, height = 0;
        wxString why;
        EXPECT_EQ(PeekImageHeader(source, c.bytes.size(), &format, &width, &height, &why),
                  c.glance)
            << why;
        EXPECT_EQ(why.empty(), c.glance != Glance::Refused) << why;
        EXPECT_LE(read, kMaxGlanceBytes + 64) << "the glance read the picture";
        // What the whole read and the decoder then make of the picture.
        ImageFormat whole;
        long wholeWidth = 0, wholeHeight = 0;
        const bool wholeRead = ReadImageHeader(Bytes(c.bytes), c.bytes.size(), &whole,
                                               &wholeWidth, &wholeHeight);
        wxImage image;
        const bool emptyScreen = wholeRead && wholeWidth == 0 && wholeHeight == 0;
        const bool decoded = (c.glance != Glance::Read || emptyScreen) &&
                             DecodeImageBytes(Bytes(c.bytes), c.bytes.size(), &image);
        switch (c.glance)
        {
        case Glance::Refused:
            EXPECT_FALSE(wholeRead && decoded) << "refused, yet the decoder reads it";
            break;
        case Glance::Unjudged:
            EXPECT_TRUE(decoded) << "only a picture the decoder reads is worth a decode";
            break;
        case Glance::Read:
            EXPECT_EQ(wxSize(width, height), wxSize(c.width, c.height));
            ASSERT_TRUE(wholeRead);
            EXPECT_EQ(format, whole);
            // An empty screen's size is its first picture's.
            if (emptyScreen)
                EXPECT_EQ(wxSize(width, height), image.GetSize());
            else
                EXPECT_EQ(wxSize(width, height), wxSize(wholeWidth, wholeHeight));
            break;
        }
    }

    // The file's own: a file past the picture cap is refused by its size.
    TempDir dir;
    const std::string large = dir.path() + "/large.jpg";
    WriteFile(large, photo);
    ASSERT_EQ(truncate(large.c_str(), off_t(kMaxImageFileBytes) + 1), 0);
    ImageFormat format;
    long width = 0, height = 0;
    wxString why;
    EXPECT_EQ(PeekImageFileHeader(wxString::FromUTF8(large.c_str()), &format, &width, &height,
                                  &why),
              Glance::Refused);
    EXPECT_EQ(why, "The file is larger than 32 MB.");
    WriteFile(large, photo);
    EXPECT_EQ(PeekImageFileHeader(wxString::FromUTF8(large.c_str()), &format, &width, &height),
              Glance::Read);
    EXPECT_EQ(wxSize(width, height), wxSize(640, 480));
}
