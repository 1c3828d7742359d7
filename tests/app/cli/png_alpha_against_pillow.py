#!/usr/bin/env python3
"""PNG alpha verdicts of the real pixanote-cli against an independent decoder, Pillow.

Generates PNGs with Pillow (modes 1, L, LA, P with and without transparency at 1, 2, 4 and 8
bits, RGB with and without transparency, RGBA, I;16), random sizes and alpha values from a fixed
seed; rewrites some of them interlaced (Adam7, written here: Pillow writes no interlaced PNG) and
gives some 16-bit grey ones a tRNS chunk (Pillow writes none for that mode). Runs
`pixanote-cli -onefolder -png DIR` on them, a copy of the program in a folder of its own so that
no settings file of the build is read or written, and compares each descriptor with what
Pillow's own decoding of the same file says: no alpha, two lines; alpha whose values are all 0
or the largest, "AlphaHint=masked"; any other value, "AlphaHint=semitransparent".
Pillow writes no 16-bit image with alpha and reads one as 8 bits, so those are left to the
fixtures of tests/descriptor/png_inspection_test.cpp.

usage: png_alpha_against_pillow.py PIXANOTE_CLI
Exit status 0 all agree, 1 a descriptor differs, 77 Pillow is missing (the test is skipped).
"""

import io
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

try:
    from PIL import Image
except ImportError:
    print("Pillow is not installed (Debian's python3-pil): skipped")
    sys.exit(77)

SEED = 20261218
COUNT = 240

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]


def chunks(data):
    """The (type, data) of each chunk of a PNG."""
    at, found = 8, []
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        found.append((data[at + 4:at + 8], data[at + 8:at + 8 + length]))
        at += 12 + length
    return found


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(
        ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def samples_of(image, colour_type, depth):
    """Each pixel's samples as the PNG stores them, from Pillow's decoding."""
    data = list(image.getdata())
    if image.mode == "1":
        return [[1 if value else 0] for value in data]
    if colour_type in (0, 3):
        return [[value] for value in data]
    return [list(value) for value in data]


def pack_row(pixels, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", s) for pixel in pixels for s in pixel)
    if depth == 8:
        return bytes(s for pixel in pixels for s in pixel)
    row, bits, current = bytearray(), 0, 0
    for pixel in pixels:
        for s in pixel:
            current = current << depth | s
            bits += depth
            if bits == 8:
                row.append(current)
                bits, current = 0, 0
    if bits:
        row.append(current << (8 - bits))
    return bytes(row)


def rewritten(png, interlace, trns=None):
    """The same PNG with its image data stored again (interlaced or not, filter type 0) and
    `trns` as its tRNS chunk when given."""
    image = Image.open(io.BytesIO(png))
    image.load()
    found = chunks(png)
    ihdr = bytearray(found[0][1])
    width, height = struct.unpack(">II", bytes(ihdr[:8]))
    depth, colour_type = ihdr[8], ihdr[9]
    ihdr[12] = 1 if interlace else 0
    samples = samples_of(image, colour_type, depth)
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    stored = bytearray()
    for x0, y0, dx, dy in passes:
        columns = range(x0, width, dx)
        if not columns:
            continue
        for y in range(y0, height, dy):
            stored.append(0)
            stored += pack_row([samples[y * width + x] for x in columns], depth)
    out = bytearray(b"\x89PNG\r\n\x1a\n") + chunk(b"IHDR", bytes(ihdr))
    for kind, data in found[1:]:
        if kind in (b"IDAT", b"IEND") or (kind == b"tRNS" and trns is not None):
            continue
        out += chunk(kind, data)
    if trns is not None:
        out += chunk(b"tRNS", trns)
    out += chunk(b"IDAT", zlib.compress(bytes(stored))) + chunk(b"IEND", b"")
    return bytes(out)


def alpha_value(rng, kind):
    """An 8-bit alpha for a pixel of an image meant to be `kind`."""
    if kind == "opaque":
        return 255
    if kind == "clear":
        return 0
    if kind == "binary":
        return rng.choice((0, 255))
    return rng.choice((0, 255, 255, rng.randint(1, 254)))


def generate(rng, index):
    """One PNG's bytes and a word for what it is."""
    mode = rng.choice(["1", "L", "LA", "P", "P", "RGB", "RGB", "RGBA", "RGBA", "I;16"])
    width, height = rng.randint(1, 40), rng.randint(1, 40)
    kind = rng.choice(["opaque", "clear", "binary", "semi", "semi"])
    pixels = width * height
    save = {}
    trns16 = None
    if mode == "1":
        image = Image.new("1", (width, height))
        image.putdata([rng.choice((0, 255)) for _ in range(pixels)])
        if rng.random() < 0.6:
            save["transparency"] = rng.choice((0, 1))
    elif mode == "L":
        image = Image.new("L", (width, height))
        grey = [rng.choice((rng.randint(0, 255), 17)) for _ in range(pixels)]
        image.putdata(grey)
        if rng.random() < 0.6:
            save["transparency"] = rng.choice((17, 200))
    elif mode == "LA":
        image = Image.new("LA", (width, height))
        image.putdata([(rng.randint(0, 255), alpha_value(rng, kind)) for _ in range(pixels)])
    elif mode == "P":
        bits = rng.choice((1, 2, 4, 8))
        entries = rng.randint(1, 1 << bits)
        image = Image.new("P", (width, height))
        image.putpalette([rng.randint(0, 255) for _ in range(3 * entries)])
        used = rng.sample(range(entries), rng.randint(1, entries))
        image.putdata([rng.choice(used) for _ in range(pixels)])
        save["bits"] = bits
        if rng.random() < 0.75:
            # Entries the pixels use get this kind's alphas; the others any alpha at all, so
            # an unused semitransparent entry must not count.
            alphas = bytes(alpha_value(rng, kind) if i in used else rng.randint(0, 255)
                           for i in range(rng.randint(1, entries)))
            save["transparency"] = alphas
    elif mode == "RGB":
        image = Image.new("RGB", (width, height))
        colours = [(1, 2, 3), (200, 100, 50)]
        image.putdata([rng.choice(colours + [tuple(rng.randint(0, 255) for _ in range(3))])
                       for _ in range(pixels)])
        if rng.random() < 0.6:
            save["transparency"] = rng.choice(colours + [(9, 9, 9)])
    elif mode == "RGBA":
        image = Image.new("RGBA", (width, height))
        image.putdata([(rng.randint(0, 255), rng.randint(0, 255), rng.randint(0, 255),
                        alpha_value(rng, kind)) for _ in range(pixels)])
    else:
        image = Image.new("I;16", (width, height))
        image.putdata([rng.choice((rng.randint(0, 65535), 0x0102, 0x0201))
                       for _ in range(pixels)])
        if rng.random() < 0.6:
            trns16 = struct.pack(">H", rng.choice((0x0102, 0x0201, 7)))
    out = io.BytesIO()
    image.save(out, "PNG", **save)
    png = out.getvalue()
    interlace = rng.random() < 0.4
    if interlace or trns16 is not None:
        png = rewritten(png, interlace, trns16)
    what = f"{index}: mode {mode}, {width} x {height}{', interlaced' if interlace else ''}"
    return png, what


def reference(png):
    """What Pillow's decoding says of the file's alpha: None, "masked" or "semitransparent"."""
    image = Image.open(io.BytesIO(png))
    image.load()
    transparency = image.info.get("transparency")
    if image.mode in ("LA", "RGBA", "PA"):
        alphas = set(image.getchannel("A").getdata())
        largest = 255
    elif image.mode == "P" and transparency is not None:
        table = (transparency if isinstance(transparency, bytes) else
                 bytes(0 if i == transparency else 255 for i in range(256)))
        alphas = {table[i] if i < len(table) else 255 for i in image.getdata()}
        largest = 255
    elif transparency is not None:
        key = transparency
        if image.mode == "1":
            key = 255 if transparency else 0
        alphas = {0 if value == key else 255 for value in image.getdata()}
        largest = 255
    else:
        return None
    return "masked" if alphas <= {0, largest} else "semitransparent"


def descriptor(name, hint):
    if hint is None:
        return f"Primary={name}\r\nTile=st\r\n"
    return f"Primary={name}\r\nAlpha={name}\r\nTile=st\r\nAlphaHint={hint}\r\n"


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-2])
        return 2
    rng = random.Random(SEED)
    with tempfile.TemporaryDirectory(prefix="pixanote-pillow-") as scratch:
        program_folder = os.path.join(scratch, "program")
        images = os.path.join(scratch, "images")
        os.mkdir(program_folder)
        os.mkdir(images)
        program = os.path.join(program_folder, os.path.basename(sys.argv[1]))
        shutil.copy2(sys.argv[1], program)
        expected, kinds = {}, {}
        for index in range(COUNT):
            png, what = generate(rng, index)
            name = f"i{index:03}.png"
            with open(os.path.join(images, name), "wb") as file:
                file.write(png)
            hint = reference(png)
            expected[name] = descriptor(name, hint)
            kinds[name] = what
            key = (what.split(",")[0].split(" ", 2)[2], hint)
            kinds.setdefault(key, 0)
            kinds[key] += 1
        run = subprocess.run([program, "-onefolder", "-png", images], capture_output=True,
                             cwd=scratch, timeout=600)
        if run.returncode != 0:
            print(f"pixanote-cli ended with status {run.returncode}:\n{run.stderr.decode()}")
            return 1
        differing = 0
        for name, text in expected.items():
            path = os.path.join(images, name[:-4] + ".texture.txt")
            got = open(path, "rb").read().decode() if os.path.exists(path) else "(none)"
            if got != text:
                differing += 1
                print(f"{kinds[name]}: pixanote-cli wrote {got!r}, Pillow says {text!r}")
        print("generated:", ", ".join(f"{mode} {hint or 'no alpha'}: {count}"
                                       for (mode, hint), count in sorted(
                                           ((k, v) for k, v in kinds.items()
                                            if isinstance(k, tuple)),
                                           key=lambda item: (item[0][0], str(item[0][1])))))
        if differing:
            print(f"{differing} of {COUNT} descriptors differ from Pillow's verdict")
            return 1
        print(f"all {COUNT} descriptors agree with Pillow's verdict")
        return 0


if __name__ == "__main__":
    sys.exit(main())
