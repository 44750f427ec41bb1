"""Small GIF files written byte by byte, for the fuzz corpus and tests."""
import struct


def lzw_literals(indices, min_code_size):
    """An LZW stream that only ever sends literal codes: a clear code comes
    again before the decoder's table would widen the codes."""
    clear = 1 << min_code_size
    end = clear + 1
    width = min_code_size + 1
    room = (1 << width) - (clear + 2)  # table entries before the width grows
    codes = [clear]
    run = 0
    for index in indices:
        if run == room:
            codes.append(clear)
            run = 0
        codes.append(index)
        run += 1
    codes.append(end)
    bits = 0
    count = 0
    out = bytearray()
    for code in codes:
        bits |= code << count
        count += width
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for start in range(0, len(data), 255):
        chunk = data[start:start + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def gif(width, height, palette, indices, transparent=None, interlace=False,
        screen=None, image_size=None):
    """A one-picture GIF89a. palette: list of (r, g, b), a power of two
    long; indices: width * height palette indices, row by row in file
    order. screen/image_size override the declared sizes."""
    bits = max(1, (len(palette) - 1).bit_length())
    sw, sh = screen or (width, height)
    iw, ih = image_size or (width, height)
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", sw, sh, 0x80 | (bits - 1), 0, 0)
    for r, g, b in palette:
        out += bytes((r, g, b))
    if transparent is not None:
        out += bytes((0x21, 0xF9, 4, 1, 0, 0, transparent, 0))
    out += b"\x2c" + struct.pack("<HHHHB", 0, 0, iw, ih, 0x40 if interlace else 0)
    min_code_size = max(2, bits)
    out.append(min_code_size)
    out += sub_blocks(lzw_literals(indices, min_code_size))
    out += b"\x3b"
    return bytes(out)


def checker(width, height):
    palette = [(255, 255, 255), (200, 30, 60), (20, 90, 200), (0, 0, 0)]
    return palette, [((x // 2 + y // 2) % 3) for y in range(height) for x in range(width)]
