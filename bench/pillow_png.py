#!/usr/bin/python3
"""Pillow's way of proving a folder's PNGs, for comparison: verify() (the chunks and their
checksums), then a fresh open and load() (every pixel decoded into memory, the whole image at
once). Walks as a scan does: names ending in .png in any letter case, sub-folders whose names do
not start with a dot. Writes nothing.

    /usr/bin/python3 bench/pillow_png.py -subfolders|-onefolder FOLDER
    /usr/bin/python3 bench/pillow_png.py --alpha FOLDER

With --alpha, prints for every PNG below FOLDER its path relative to FOLDER and what its alpha
is ("none", "masked" or "semitransparent", by Pillow's own decoding), sorted by path: the bench
compares it with the descriptors pixanote-cli wrote.
"""
import os
import sys

from PIL import Image

# The 16384 x 16384 PNG is far beyond Pillow's guard against decompression bombs.
Image.MAX_IMAGE_PIXELS = None


def pngs(folder, subfolders):
    for entry in sorted(os.scandir(folder), key=lambda e: e.name):
        if entry.is_dir(follow_symlinks=False):
            if subfolders and not entry.name.startswith("."):
                yield from pngs(entry.path, subfolders)
        elif entry.is_file() and entry.name.lower().endswith(".png"):
            yield entry.path


def prove(path):
    with Image.open(path) as image:
        image.verify()
    with Image.open(path) as image:
        image.load()


def alpha_of(path):
    with Image.open(path) as image:
        has_alpha = image.mode in ("RGBA", "LA", "PA") or "transparency" in image.info
        if not has_alpha:
            return "none"
        histogram = image.convert("RGBA").getchannel("A").histogram()
        return "semitransparent" if any(histogram[1:255]) else "masked"


def main(argv):
    if len(argv) == 3 and argv[1] == "--alpha":
        root = argv[2]
        lines = [os.path.relpath(path, root) + " " + alpha_of(path) for path in pngs(root, True)]
        print("\n".join(sorted(lines)))
        return 0
    if len(argv) != 3 or argv[1] not in ("-subfolders", "-onefolder"):
        print(__doc__, file=sys.stderr)
        return 2
    count = 0
    for path in pngs(argv[2], argv[1] == "-subfolders"):
        prove(path)
        count += 1
    print(f"{count} PNGs verified and loaded")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
