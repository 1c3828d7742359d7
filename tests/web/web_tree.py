"""The trees the browser edition's checks scan: the sample textures and images made here."""

import os
import shutil
import struct

from PIL import Image

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samples",
                       "textures")


def _write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def _save(image, path, **options):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path, **options)


def _rgba(width, height, alpha):
    image = Image.new("RGBA", (width, height))
    image.putdata([((x * 37) % 256, (y * 53) % 256, (x + y) % 256, alpha(x, y))
                   for y in range(height) for x in range(width)])
    return image


def _tga(width, height, bits, pixels, image_type=2, descriptor=None):
    if descriptor is None:
        descriptor = 8 if bits == 32 else 0
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, image_type, 0, 0, 0, 0, 0, width, height, bits,
                         descriptor)
    return header + pixels


def make(folder):
    """The main tree: every kind, refusals, odd names, descriptors already there."""
    shutil.copytree(SAMPLES, folder)
    join = lambda *parts: os.path.join(folder, *parts)  # noqa: E731

    # PNGs: each alpha verdict, a palette with tRNS, grey, and damaged files.
    _save(_rgba(16, 16, lambda x, y: 255), join("png", "opaque.png"))
    _save(_rgba(16, 16, lambda x, y: 0 if x < 8 else 255), join("png", "masked.png"))
    _save(_rgba(16, 16, lambda x, y: (x * 16) % 256), join("png", "semitransparent.png"))
    _save(_rgba(8, 8, lambda x, y: 0), join("png", "all-clear.png"))
    _save(Image.new("L", (32, 32), 90), join("png", "grey-one-colour.png"))
    palette = Image.new("P", (8, 8))
    palette.putpalette([0, 0, 0, 255, 0, 0] + [0] * 762)
    palette.putdata([(x + y) % 2 for y in range(8) for x in range(8)])
    _save(palette, join("png", "palette-trns.png"), transparency=0)
    with open(join("png", "opaque.png"), "rb") as source:
        good = source.read()
    _write(join("png", "cut-short.png"), good[: len(good) // 2])
    damaged = bytearray(good)
    damaged[40] ^= 0xFF
    _write(join("png", "damaged.png"), bytes(damaged))
    _write(join("png", "not-a-png.png"), b"GIF89a" + bytes(64))

    # TGAs: 24 and 32 bits, alpha all zero, run-length encoded (refused), cut short.
    _write(join("tga", "rgb24.tga"), _tga(4, 4, 24, bytes(range(48))))
    _write(join("tga", "alpha-zero.tga"), _tga(4, 4, 32, bytes([9, 9, 9, 0]) * 16))
    _write(join("tga", "masked.tga"), _tga(2, 2, 32, bytes([1, 2, 3, 0, 1, 2, 3, 255] * 2)))
    _write(join("tga", "rle.tga"), _tga(2, 2, 24, bytes([0x83, 1, 2, 3]), image_type=10))
    _write(join("tga", "cut.tga"), _tga(64, 64, 32, bytes(100)))
    _write(join("tga", "empty.tga"), b"")

    # JPEGs and BMPs: a progressive JPEG, a text file named .jpg, a size Trainz warns about.
    _save(_rgba(24, 40, lambda x, y: 255).convert("RGB"), join("jpg", "progressive.jpg"),
          progressive=True, quality=80)
    _save(_rgba(16, 16, lambda x, y: 255).convert("RGB"), join("jpg", "plain.JPG"))
    _write(join("jpg", "not-a-jpeg.jpg"), b"this is no JPEG\n")
    _save(_rgba(3, 5, lambda x, y: 255).convert("RGB"), join("bmp", "odd size.bmp"))

    # Names with odd characters, written as they stand.
    small = _rgba(4, 4, lambda x, y: 255).convert("RGB")
    for name in ("é gravier.bmp", 'quote".bmp', "tab\tname.bmp", "line\nbreak.bmp",
                 "%20 #?&.bmp", "trailing space .bmp", ".hidden.bmp", "UPPER.BMP", "x.Bmp",
                 "日本語.bmp", "a.b.c.bmp"):
        _save(small, join("names", name), format="BMP")
    _write(join("names", ".hidden", "inside.tga"), _tga(2, 2, 24, bytes(12)))

    # Descriptors already there: stale ones, which only Overwrite replaces.
    _save(small, join("stale", "wall.bmp"), format="BMP")
    _write(join("stale", "wall.texture.txt"), b"Primary=old.bmp\r\nTile=st\r\n")
    # As long as the right one, one letter off: a rewrite that only compared sizes would miss it.
    _save(small, join("stale", "gate.bmp"), format="BMP")
    _write(join("stale", "gate.texture.txt"), b"Primary=gate.bmp\r\nTile=su\r\n")
    _write(join("stale", "roof.tga"), _tga(2, 2, 24, bytes(12)))
    _write(join("stale", "roof.texture.txt"), b"")

    # A folder named like an image, deep folders, an empty folder.
    _save(small, join("decoy.tga", "inner.bmp"), format="BMP")
    _save(small, join("deep", "a", "b", "c", "d", "e", "leaf.bmp"), format="BMP")
    os.makedirs(join("empty"))


def make_blocked(folder):
    """A tree whose second descriptor cannot be written: a folder stands in its place."""
    small = _rgba(4, 4, lambda x, y: 255).convert("RGB")
    _save(small, os.path.join(folder, "a.bmp"), format="BMP")
    _save(small, os.path.join(folder, "b.bmp"), format="BMP")
    _write(os.path.join(folder, "b.texture.txt", "inside.txt"), b"a folder's file\n")
    _save(small, os.path.join(folder, "c.bmp"), format="BMP")


def make_huge_tga(folder):
    """A 16384 x 16384 32-bit TGA: 1 GiB of pixels, sparse on disk. Returns its first bytes
    (all that is not zero) and its size."""
    head = _tga(16384, 16384, 32, b"")
    size = len(head) + 16384 * 16384 * 4
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "big.tga"), "wb") as out:
        out.write(head)
        out.truncate(size)
    return head, size
