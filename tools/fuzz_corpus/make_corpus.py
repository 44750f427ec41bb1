#!/usr/bin/env python3
"""Writes the committed seed corpus of the fuzz targets (tests/fuzz/corpus):
small samples of the shipped data, documents in the form the program writes
them, and one reproducer for each hostile input that once crashed or froze
the editor. Run from anywhere; it rewrites the corpus folders."""
import io
import os
import shutil
import struct
import sys
import zipfile

import gifs

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DATA = os.path.join(ROOT, "data")
CORPUS = os.path.join(ROOT, "tests", "fuzz", "corpus")
SEPARATOR = b"\x1e"  # starts each entry after the first in an archive input


def shipped(rel):
    with open(os.path.join(DATA, rel), "rb") as f:
        return f.read()


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def zipped(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            # A fixed time keeps the corpus the same from run to run.
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
    return out.getvalue()


def zipped_with_link(entries, link):
    """A zip whose entry named link is a Unix symbolic link."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            if name == link:
                info.create_system = 3
                info.external_attr = 0o120777 << 16
            z.writestr(info, data)
    return out.getvalue()


def as_zip64(data):
    """The same archive whose directory is found only through a zip64 end
    record: the classic end record's counts, size and offset read all ones."""
    end = data.rfind(b"PK\x05\x06")
    count, size, offset = struct.unpack("<HII", data[end + 10:end + 20])
    record = b"PK\x06\x06" + struct.pack("<QHHIIQQQQ", 44, 45, 45, 0, 0, count, count, size, offset)
    locator = b"PK\x06\x07" + struct.pack("<IQI", 0, end, 1)
    last = data[end:end + 8] + b"\xff" * 12 + data[end + 20:]
    return data[:end] + record + locator + last


def central_renamed(data, old, new):
    """The central directory names an entry new (same length) where its
    local header says old."""
    assert len(old) == len(new)
    end = data.rfind(b"PK\x05\x06")
    directory = struct.unpack("<I", data[end + 16:end + 20])[0]
    at = data.index(old, directory)
    return data[:at] + new + data[at + len(old):]


def records(entries):
    return SEPARATOR.join(name.encode() + b"\n" + data for name, data in entries)


# ---- Pictures ---------------------------------------------------------------

def checker_gif(**kw):
    palette, indices = gifs.checker(8, 6)
    return gifs.gif(8, 6, palette, indices, **kw)


def interlaced_gif():
    palette, indices = gifs.checker(8, 6)
    rows = [indices[y * 8:(y + 1) * 8] for y in range(6)]
    order = [y for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)) for y in range(start, 6, step)]
    return gifs.gif(8, 6, palette, [p for y in order for p in rows[y]], transparent=0,
                    interlace=True)


def huge_gif():
    # Declares a 40000 x 22000 picture in 68 bytes: the toolkit's decoder
    # asked for gigabytes before reading a pixel.
    palette, indices = gifs.checker(2, 2)
    return gifs.gif(2, 2, palette, indices, screen=(40000, 22000), image_size=(40000, 22000))


def truncated_gif():
    # The picture's data stops after the code size: the toolkit's decoder
    # wrote far past a stack buffer (segfault at every start).
    return checker_gif()[:36]


def with_png_size(png, width, height):
    import zlib
    ihdr = png[12:29]
    new = b"IHDR" + struct.pack(">II", width, height) + ihdr[12:17]
    return png[:8] + struct.pack(">I", 13) + new + struct.pack(">I", zlib.crc32(new)) + png[33:]


def chunk_past_end_png():
    # The signature and header, then a text chunk that declares 2^31 - 1
    # bytes and stops there: 41 bytes. The toolkit's PNG reader skipped and
    # gathered the missing bytes for seconds, with gigabytes, at every start.
    return PNG[:33] + struct.pack(">I", 0x7FFFFFFF) + b"iTXt"


def png_chunk(kind, data):
    import zlib
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def black_png(width, height):
    # One bit a pixel, all black: a picture at the pixel cap in about 2 KB.
    import zlib
    row = b"\0" * (1 + (width + 7) // 8)
    head = struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", head) +
            png_chunk(b"IDAT", zlib.compress(row * height, 9)) + png_chunk(b"IEND", b""))


def text_chunks_png():
    # Text chunks around the picture data, two of them compressed: the
    # decoder inflated each (up to 8 MB), a thousand of them for 21 s at
    # every start. Here each inflates to 256 KB, to keep replays quick.
    import zlib
    packed = zlib.compress(b"a" * (256 * 1024), 9)
    texts = (png_chunk(b"tEXt", b"Title\0Spring") +
             png_chunk(b"zTXt", b"Comment\0\0" + packed) +
             png_chunk(b"iTXt", b"Comment\0\x01\0en\0Note\0" + packed))
    end = PNG.rindex(b"IEND") - 4
    return PNG[:33] + texts + PNG[33:end] + texts + PNG[end:]


def with_jpeg_size(jpeg, width, height):
    at = 2
    while at < len(jpeg):
        marker = jpeg[at + 1]
        length = struct.unpack(">H", jpeg[at + 2:at + 4])[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            b = bytearray(jpeg)
            b[at + 5:at + 9] = struct.pack(">HH", height, width)
            return bytes(b)
        at += 2 + length
    raise ValueError("no frame header")


def with_camera_segments(jpeg):
    """The JPEG as a camera writes it: its metadata in an application
    segment, and fill bytes, before the frame header."""
    exif = b"Exif\0\0" + bytes(range(256)) * 16
    return jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(exif) + 2) + exif + b"\xff\xff" + jpeg[2:]


def data_past_rows_png():
    # 64 x 64 grey pixels (4,160 bytes of rows) whose data inflates to
    # 16 MB: the decoder inflated it all after the last row. The real one
    # took 32 MB to 33 GB.
    import zlib
    head = struct.pack(">IIBBBBB", 64, 64, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", head) +
            png_chunk(b"IDAT", zlib.compress(b"\0" * (16 << 20), 9)) + png_chunk(b"IEND", b""))


def empty_screen_gif():
    # A logical screen of 0 x 0: the picture inside has the size.
    gif = checker_gif()
    return gif[:6] + b"\0" * 4 + gif[10:]


def fill_before_frame(jpeg):
    # Fill bytes before the first marker, more of them than the glance at a
    # header ever counted as markers.
    return jpeg[:2] + b"\xff" * 3000 + jpeg[2:]


PNG = shipped("common/backgrounds/footer/grid.png")
JPEG = shipped("common/backgrounds/header/waves.jpg")


def pictures():
    put("image", "shipped_grid.png", PNG)
    put("image", "shipped_waves.jpg", JPEG)
    put("image", "camera_waves.jpg", with_camera_segments(JPEG))
    put("image", "checker.gif", checker_gif())
    put("image", "checker_interlaced_transparent.gif", interlaced_gif())
    put("image", "repro_gif_truncated_segfault.gif", truncated_gif())
    put("image", "repro_gif_declares_gigabytes.gif", huge_gif())
    put("image", "repro_png_declares_gigabytes.png", with_png_size(PNG, 100000, 100000))
    put("image", "repro_jpeg_declares_gigabytes.jpg", with_jpeg_size(JPEG, 65000, 65000))
    put("image", "repro_png_chunk_past_end.png", chunk_past_end_png())
    put("image", "repro_png_text_chunks.png", text_chunks_png())
    put("image", "repro_png_data_past_rows.png", data_past_rows_png())
    put("image", "repro_gif_empty_screen.gif", empty_screen_gif())
    put("image", "repro_jpeg_fill_before_frame.jpg", fill_before_frame(JPEG))


# ---- XML --------------------------------------------------------------------

VERSION = (b"<version>\n  <demo_dir>html_demo</demo_dir>\n  <export_dir>direct_copy</export_dir>\n"
           b"  <export_profile>export_profile.xml</export_profile>\n"
           b"  <css_content>css_content.xml</css_content>\n</version>")


def deep(root, levels):
    return (b"<" + root + b">" + b"<a>" * levels + b"</a>" * levels + b"</" + root + b">")


def wide(root, count):
    return b"<" + root + b">" + b"<a/>" * count + b"</" + root + b">"


FEED = b"""<?xml version="1.0" encoding="UTF-8"?>
<notifications>
  <notification platform-specific="MSW" type="message"><title>Windows only</title></notification>
  <notification platform-specific="none" type="extract">
    <title>Spring themes</title>
    <version>0.09</version>
    <min_version>0.01</min_version>
    <message><![CDATA[<p>New demo pages</p>]]></message>
    <download_url>http://127.0.0.1:1/update.zip</download_url>
    <platform><download_url><OSX>http://127.0.0.1:1/osx.zip</OSX></download_url></platform>
    <translate><title><fr_FR>Th\xc3\xa8mes</fr_FR></title></translate>
  </notification>
</notifications>
"""


# A text inside the length limit that expat hands over one line at a time:
# the toolkit's loader rebuilt the text at every line, so documents of such
# texts took seconds within every size limit.
LINE_FEED_TEXT = b"x" + b"\n" * (8 * 1024 - 1)


def filled(head, piece, tail, size):
    return head + piece * ((size - len(head) - len(tail)) // len(piece)) + tail


def feeds():
    put("feed", "feed_sample.xml", FEED)
    put("feed", "repro_feed_linefeed_texts.xml",
        filled(b"<notifications>", b"<notification platform-specific=\"none\"><message>" +
               LINE_FEED_TEXT + b"</message></notification>", b"</notifications>", 1024 * 1024))
    # 149,000 nested elements in about 1 MB, under the feed's size cap: kept
    # as the local copy, its teardown overflowed the stack at every start.
    levels = 149000
    put("feed", "repro_feed_deep.xml", deep(b"notifications", levels))
    # A title of 70 KB of short lines: the loader's text handling is
    # quadratic, so a long one froze every start.
    title = b"spring\n" * 10000
    put("feed", "repro_feed_long_title.xml",
        b"<notifications><notification platform-specific=\"none\" type=\"message\"><title>" +
        title + b"</title></notification></notifications>")
    # A message of 200 KB: once over the text limit, it refused the feed;
    # now it is shown whole.
    put("feed", "repro_feed_long_message.xml",
        b"<notifications><notification platform-specific=\"none\" type=\"message\">"
        b"<title>Spring</title><message>&lt;p&gt;" + b"spring themes " * 14000 +
        b"&lt;/p&gt;</message></notification></notifications>")


def profiles():
    put("profile", "shipped_profile_details.xml", shipped("profiles/magento/profile_details.xml"))
    put("profile", "shipped_export_profile.xml", shipped("profiles/magento/export_profile.xml"))
    put("profile", "shipped_export_profile_boutique.xml",
        shipped("profiles/boutique/export_profile.xml"))
    put("profile", "repro_export_huge_screenshot.xml",
        b"<export><file_location><css_file_name>styles.css</css_file_name>"
        b"<screenshot_path>preview.png</screenshot_path>"
        b"<screenshot_width>100000</screenshot_width><screenshot_height>100000"
        b"</screenshot_height></file_location></export>")
    put("profile", "repro_export_css_name_folder.xml",
        b"<export><file_location><css_file_name>styles.css/</css_file_name>"
        b"<css_output_directory>css</css_output_directory></file_location></export>")
    put("profile", "repro_details_deep.xml", deep(b"corvale", 30000))
    put("profile", "repro_details_wide.xml", wide(b"corvale", 100000))
    put("profile", "repro_details_linefeed_texts.xml",
        filled(b"<corvale><configuration>", b"<title>" + LINE_FEED_TEXT + b"</title>",
               b"</configuration></corvale>", 1024 * 1024))
    # The export's copy folder, after the separator (see fuzz_profile.cpp):
    # a pipe held the export for ever, and a large file was read whole
    # before the package cap refused it.
    copy = (b"<export><file_copy><location type=\"directory\"><origin>direct_copy/skin"
            b"</origin><destination>skin/</destination></location></file_copy></export>")
    put("profile", "repro_copy_folder_pipe.xml", copy + SEPARATOR + records([("pipe.css|fifo", b"")]))
    put("profile", "repro_copy_folder_past_cap.xml",
        copy + SEPARATOR + records([("big.bin|sparse", b"629145600")]))
    put("profile", "repro_copy_file_past_cap.xml",
        b"<export><file_copy><location type=\"file\" replace=\"%theme_name%\"><origin>"
        b"direct_copy/skin/big.txt</origin><destination>big.txt</destination></location>"
        b"<location type=\"file\"><origin>direct_copy/skin/big.txt</origin><destination>b"
        b"</destination></location></file_copy></export>" + SEPARATOR +
        records([("big.txt|sparse", b"268435457")]))
    put("profile", "copy_folder_files.xml", copy + SEPARATOR + records([
        ("css/b.css", b"b { color: #123; }\n"), ("js/deep/c.js", b"x();\n"), ("empty.txt", b""),
        ("small.bin|sparse", b"4096"), ("inside|link", b"css/b.css")]))
    put("profile", "copy_folder_link_out.xml",
        copy + SEPARATOR + records([("css/b.css", b"b {}\n"), ("out|link", b"/etc/passwd")]))


def theme_documents():
    style = shipped("profiles/magento/css_content.xml")
    details = shipped("profiles/magento/profile_details.xml")
    written = [("css_content.xml", style), ("profile_details.xml", details), ("version.xml", VERSION),
               ("images/common/backgrounds/uploaded/checker.gif", checker_gif())]
    put("theme_document", "document_as_written.qvt", zipped(written))
    put("theme_document", "records_small.txt", records([
        ("css_content.xml", b"<css><tag><body><background-color>#FFF</background-color></body>"
                            b"</tag></css>"),
        ("version.xml", VERSION),
        ("images/common/backgrounds/header/x.png", PNG)]))
    minimal = [("version.xml", VERSION)]
    # Every kind of value the tools write, for mutations to start from.
    put("theme_document", "seed_style_values.txt", records([("version.xml", VERSION), (
        "css_content.xml",
        b"<css><tag><body alternative=\"*, *:before\"><css_entry>"
        b"<color variable_name=\"common_link_color\" variable_value=\"#1F6FB2\">#1F6FB2</color>"
        b"<background>transparent</background><font-family>'Trebuchet MS', Helvetica, "
        b"sans-serif</font-family><font-size>12px</font-size>"
        b"<background-image>url(../../common/backgrounds/patterns/dots.png)</background-image>"
        b"<background-repeat>repeat-x</background-repeat>"
        b"<background-position>left top</background-position>"
        b"<box-shadow>0 0 12px rgba(0,0,0,0.12)</box-shadow><border>1px solid #ddd</border>"
        b"<border-radius>4px 4px 0 0px</border-radius></css_entry></body></tag>"
        b"<class><header predecessors=\"div.header-container\" pseudo=\"hover\"><css_entry>"
        b"<background-image>url(\"../../common/backgrounds/header/my banner.png\")"
        b"</background-image></css_entry></header></class></css>")]))
    # Image names holding "%", "#" and "?": escaped in the url as written
    # now, and as they stand in a document written before.
    put("theme_document", "seed_image_names.txt", records([
        ("version.xml", VERSION),
        ("css_content.xml",
         b"<css><tag><body><css_entry><background-image>"
         b"url(../../common/backgrounds/uploaded/a%23b%3F50%25.png)</background-image>"
         b"</css_entry></body></tag><class><header><css_entry><background-image>"
         b"url(\"../../common/backgrounds/header/old #1?.png\")</background-image>"
         b"</css_entry></header></class></css>"),
        ("images/common/backgrounds/uploaded/a#b?50%.png", PNG),
        ("images/common/backgrounds/header/old #1?.png", PNG)]))
    # Values and selectors that closed their declaration or rule, or loaded
    # from another address, in the stylesheet and the live page.
    breakouts = [
        b"<css><tag><body><css_entry><color>red;} body{background:url(http://evil)} x{</color>"
        b"</css_entry></body></tag></css>",
        b"<css><tag><p><css_entry><font-family>Arial;} * {display:none</font-family>"
        b"<font-size>12px}&lt;/style&gt;&lt;script&gt;</font-size></css_entry></p></tag></css>",
        b"<css><tag><a predecessors=\"a{}&lt;/style&gt;&lt;script&gt;\"><css_entry>"
        b"<color>#000</color></css_entry></a></tag></css>",
        b"<css><tag><body><css_entry><background-image>url(http://evil.example/x.png)"
        b"</background-image><color variable_name=\"common_link_color\" "
        b"variable_value=\"#000;}x{\">#000</color></css_entry></body></tag></css>",
    ]
    for i, style in enumerate(breakouts):
        put("theme_document", "repro_style_value_breakout_%d.qvt" % i,
            zipped(minimal + [("css_content.xml", style)]))
    # 300,000 nesting levels deflate to a few KB: the tree copy overflowed
    # the stack.
    put("theme_document", "repro_style_deep.qvt",
        zipped(minimal + [("css_content.xml", deep(b"css", 300000))]))
    # 100,000 siblings: minutes of quadratic copying.
    put("theme_document", "repro_style_wide.qvt",
        zipped(minimal + [("css_content.xml", wide(b"css", 100000))]))
    # 1 MB of text in lines: quadratic loading.
    put("theme_document", "repro_style_long_text.qvt",
        zipped(minimal + [("css_content.xml", b"<css><tag>" + b"x\n" * 500000 + b"</tag></css>")]))
    # 4 MB of short texts of line feeds, each inside the length limit.
    put("theme_document", "repro_style_linefeed_texts.qvt",
        zipped(minimal + [("css_content.xml", filled(
            b"<css><tag><body>", b"<css_entry><color>" + LINE_FEED_TEXT + b"</color></css_entry>",
            b"</body></tag></css>", 4 * 1024 * 1024))]))
    # A restored image that crashed the thumbnail pass at every start.
    put("theme_document", "repro_restored_gif.qvt",
        zipped(minimal + [("css_content.xml", b"<css/>"),
                          ("images/common/backgrounds/uploaded/evil.gif", truncated_gif()),
                          ("images/common/backgrounds/header/big.png", huge_gif())]))
    # The same kind of picture restored into a background folder.
    put("theme_document", "repro_restored_png_chunk_past_end.qvt",
        zipped(minimal + [("css_content.xml", b"<css/>"),
                          ("images/common/backgrounds/uploaded/chunk.png", chunk_past_end_png())]))
    put("theme_document", "repro_version_deep.qvt",
        zipped([("version.xml", deep(b"version", 300000)), ("css_content.xml", b"<css/>")]))
    # A zip64 end record hid the directory from the link and name checks.
    style_only = minimal + [("css_content.xml", b"<css/>")]
    put("theme_document", "repro_zip64_link.qvt",
        as_zip64(zipped_with_link(style_only + [("extra.html", b"/etc/passwd")], "extra.html")))
    put("theme_document", "repro_zip64_two_names.qvt",
        as_zip64(central_renamed(zipped(style_only + [("extra.html", b"x")]),
                                 b"extra.html", b"other.html")))
    # Entries that replaced what the profile ships: a demo page whose script
    # the preview ran, the custom logo, a file every export copies.
    put("theme_document", "repro_demo_page.qvt",
        zipped(style_only + [("html_demo/header/index.html", b"<script>alert(1)</script>")]))
    put("theme_document", "repro_custom_logo.qvt",
        zipped(style_only + [("custom_logo.png", PNG)]))
    put("theme_document", "repro_direct_copy.qvt",
        zipped(style_only + [("direct_copy/skin/theme.css", b"body{}")]))
    # As many entries as the cap allows: seconds of syncing, one per entry.
    put("theme_document", "repro_many_entries.qvt",
        zipped(style_only + [("images/common/backgrounds/uploaded/i%d.png" % i, b"x")
                             for i in range(998)]))
    # Pictures each within the caps, together far past what one open may
    # decode: every one was decoded for its thumbnail, half a minute for a
    # hundred.
    put("theme_document", "repro_many_large_pictures.qvt",
        zipped(style_only + [("images/common/backgrounds/uploaded/l%d.png" % i,
                              black_png(4000, 4000)) for i in range(20)]))
    # A name longer than the file system allows, last: the earlier entries
    # had been moved into place before its move failed.
    put("theme_document", "repro_long_name_last.qvt",
        zipped(style_only + [("images/common/backgrounds/uploaded/new.png", PNG),
                             ("extra.html", b"x"), ("a" * 300 + ".html", b"x")]))


def uploads():
    # An input may begin with a line telling how the pick is presented:
    # "pick KIND EXTENSION [SIZE]", the file's bytes after it.
    put("upload", "picture.png", PNG)
    put("upload", "pick_link.txt", b"pick link png\n" + PNG)
    put("upload", "pick_gif.txt", b"pick file gif\n" + checker_gif())
    # A pipe with no writer held the window for good.
    put("upload", "repro_upload_fifo.txt", b"pick fifo png\n")
    # A link to /dev/zero wrote a gigabyte in two seconds and went on until
    # the disk was full.
    put("upload", "repro_upload_dev_zero_link.txt", b"pick zero png\n")
    # A sparse file of 1.5 GB was copied whole before it was refused.
    put("upload", "repro_upload_sparse_over_cap.txt", b"pick sparse png 1610612736\n" + PNG)


def version_record(demo, export_dir, export_profile, css):
    return ("<version>\n  <demo_dir><![CDATA[%s]]></demo_dir>\n"
            "  <export_dir><![CDATA[%s]]></export_dir>\n"
            "  <export_profile><![CDATA[%s]]></export_profile>\n"
            "  <css_content><![CDATA[%s]]></css_content>\n</version>"
            % (demo, export_dir, export_profile, css)).encode()


def details_naming(configuration):
    return (b"<corvale><configuration>" + configuration + b"</configuration></corvale>")


def record_names():
    """Records that name paths: pages, templates, export profiles and folders
    a document's version record or profile details point at, which must be
    ones the profile ships (the fuzz targets ship a profile "shop")."""
    style = b"<css><tag><body><css_entry><color>#123456</color></css_entry></body></tag></css>"
    # Plant a page and name it as a demo page in one document.
    put("theme_document", "records_planted_page.txt", records([
        ("css_content.xml", style), ("version.xml", VERSION),
        ("profile_details.xml", details_naming(b"<demo_header>planted.html</demo_header>")),
        ("planted.html", b"<script>alert(1)</script>")]))
    # Name an export profile the profile does not ship.
    put("theme_document", "records_unshipped_export_profile.txt", records([
        ("css_content.xml", style),
        ("version.xml", version_record("html_demo", "direct_copy", "../shop/my_export.xml",
                                       "css_content.xml"))]))
    # A demo folder of "." aimed the logo writer at the shipped demo logo.
    put("theme_document", "repro_demo_dir_dot.qvt", zipped([
        ("css_content.xml", style),
        ("version.xml", version_record(".", "direct_copy", "export_profile.xml",
                                       "css_content.xml"))]))
    # A style document named like the version record.
    put("theme_document", "records_style_name_reserved.txt", records([
        ("version.xml", version_record("html_demo", "direct_copy", "export_profile.xml",
                                       "version.xml"))]))
    # Details moving the document to a profile that is not installed.
    put("theme_document", "records_profile_elsewhere.txt", records([
        ("css_content.xml", style), ("version.xml", VERSION),
        ("profile_details.xml", details_naming(
            b"<profile_directory>other</profile_directory>"
            b"<demo_header>html_demo/header/index.html</demo_header>"))]))
    # Another shipped version, with shipped demo pages: opens.
    put("theme_document", "document_other_version.qvt", zipped([
        ("styles/dark.xml", style),
        ("profile_details.xml", details_naming(
            b"<profile_directory>shop</profile_directory>"
            b"<demo_header>html_demo/header/index.html</demo_header>"
            b"<demo_footer>html_demo/footer/index.html</demo_footer>")),
        ("version.xml", version_record("html_demo", "direct_copy_legacy",
                                       "export_profile_legacy.xml", "./styles/dark.xml"))]))
    put("profile", "details_record_names.xml",
        b"<corvale><configuration><profile_directory>shop</profile_directory>"
        b"<demo_header>html_demo/header/index.html</demo_header>"
        b"<demo_footer>html_demo/../planted.html</demo_footer></configuration><versions>"
        + b"".join(b"<version><demo_dir>" + demo + b"</demo_dir><export_dir>direct_copy"
                   b"</export_dir><export_profile>export_profile.xml</export_profile>"
                   b"<css_content>" + css + b"</css_content></version>"
                   for demo, css in [(b"html_demo", b"css_content.xml"), (b".", b"css.xml/"),
                                     (b"", b"a\\b.xml"), (b"html_demo/header", b"version.xml"),
                                     (b"./html_demo", b"./styles/dark.xml")])
        + b"</versions></corvale>")


def older_names():
    """Image names holding what would end a CSS declaration, and names that
    read as today's escapes, as the editor wrote them before names were
    escaped in their url (as they stand, each bound to its setting); and a
    version record naming a version its profile no longer ships."""
    def image(rule, key, value):
        return (b"<" + rule + b"><css_entry><background-image variable_name=\"" + key +
                b"\" variable_value=\"" + value + b"\">url(../.." + value +
                b")</background-image></css_entry></" + rule + b">")
    escaped = lambda name: name.replace(b"<", b"&lt;").replace(b">", b"&gt;")
    names = [(b"body", b"common_background_image", b"/common/backgrounds/uploaded/logo@2x.png"),
             (b"header", b"header_background_image",
              b"/common/backgrounds/header/semi;colon{1}.png"),
             (b"footer", b"footer_background_image", b"/common/backgrounds/footer/a<b>c.png"),
             (b"nav", b"menu_background_image", b"/common/backgrounds/patterns/100%25.png")]
    put("theme_document", "seed_image_names_as_they_stood.txt", records(
        [("version.xml", VERSION),
         ("css_content.xml", b"<css><tag>" + b"".join(image(rule, key, escaped(value))
                                                       for rule, key, value in names)
          + b"</tag></css>")]
        + [("images" + value.decode(), PNG) for _, _, value in names]))
    style = b"<css><tag><body><css_entry><color>#123456</color></css_entry></body></tag></css>"
    put("theme_document", "seed_record_version_gone.txt", records([
        ("css_gone.xml", style),
        ("version.xml", version_record("html_gone", "direct_copy_legacy", "export_gone.xml",
                                       "css_gone.xml"))]))


def updates():
    put("update_unpack", "update.zip", zipped([
        ("resources/icons/new.png", PNG), ("profiles/shop/readme.txt", b"notes\n")]))
    put("update_unpack", "records_escape.txt", records([
        ("../outside.txt", b"x"), ("/abs.txt", b"y"), ("profiles/ok.txt", b"z"),
        ("folder/", b"")]))
    put("update_unpack", "repro_zip64_link.zip",
        as_zip64(zipped_with_link([("resources/link.txt", b"/etc/passwd")], "resources/link.txt")))
    put("update_unpack", "repro_zip64_two_names.zip",
        as_zip64(central_renamed(zipped([("resources/notes.txt", b"x")]),
                                 b"resources/notes.txt", b"resources/other.txt")))
    put("update_unpack", "repro_long_name_last.zip", zipped([
        ("resources/notes.txt", b"new"), ("profiles/shop/fresh.txt", b"x"),
        ("resources/" + "a" * 300 + ".txt", b"x")]))


def main():
    if os.path.isdir(CORPUS):
        shutil.rmtree(CORPUS)
    pictures()
    feeds()
    profiles()
    theme_documents()
    record_names()
    older_names()
    updates()
    uploads()
    total = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(CORPUS) for f in fs)
    print("corpus: %d bytes" % total)


if __name__ == "__main__":
    sys.exit(main())
