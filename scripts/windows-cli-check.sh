#!/usr/bin/env bash
# Checks pixanote-cli.exe against the Linux pixanote-cli on the sample textures and a few PNGs
# made here (every colour type's alpha case, an upper-case extension, three damaged files): each
# program, copied into a folder of its own with its settings file beside it, works on its own
# copy of the tree, run by run:
#   - a scan with every sub-folder and no settings file (the default options: every kind but
#     PNG, replacing descriptors): no PNG is described; then --check on what it wrote;
#   - a scan with a settings file that never names DoPNGs: no PNG is described, and the file's
#     bytes are unchanged;
#   - -png -subfolders: the PNGs alone are described, the damaged ones refused;
#   - a single IMAGE.png, whose descriptor was removed first: written again;
#   - a scan with DoPNGs on in the settings file, then --check with it;
#   - --check --lint --format json and github: every line of the Windows program's parses (the
#     JSON against the schema in docs/) and says what the Linux program's line says.
# After each run the descriptors must be byte for byte the same, the logs and messages the same
# once the copies' own folders are taken off and "\" is read as "/", and so the exit statuses.
# Needs build/default and build/windows, and Debian's python3 with Pillow (scripts/setup.sh);
# run it inside scripts/with-wine.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

linux_cli=build/default/app/cli/pixanote-cli
windows_cli=build/windows/app/cli/pixanote-cli.exe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "windows-cli-check: $*" >&2
  exit 1
}

# The PNGs: name, then what their descriptor says of them (alpha kind, or refused).
mkdir -p "$work/tree/png"
cp -r samples/textures/. "$work/tree"
/usr/bin/python3 - "$work/tree" <<'EOF'
import struct, sys, zlib
from PIL import Image

tree = sys.argv[1]
def gradient(mode, size, value):
    image = Image.new(mode, size)
    image.putdata([value(x, y) for y in range(size[1]) for x in range(size[0])])
    return image

gradient("RGB", (16, 8), lambda x, y: (x * 16, y * 32, 99)).save(f"{tree}/opaque.png")
gradient("RGBA", (8, 8), lambda x, y: (200, x * 30, 40, 255 if x < 4 else 0)).save(
    f"{tree}/Cutout.PNG")

# Pillow writes no interlaced PNG: an RGBA one, 8 bits a channel, in Adam7's seven passes.
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
def interlaced_rgba(width, height, value):
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
              (0, 1, 1, 2)]
    raw = b""
    for x0, y0, dx, dy in passes:
        columns = range(x0, width, dx)
        if not columns:
            continue
        for y in range(y0, height, dy):
            raw += b"\0" + b"".join(bytes(value(x, y)) for x in columns)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 1)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))
with open(f"{tree}/signals/glow.png", "wb") as f:
    f.write(interlaced_rgba(9, 7, lambda x, y: (x * 20, 0, y * 30, 255 if x < 8 else 100)))
gradient("LA", (5, 5), lambda x, y: (x * 50, 128)).save(f"{tree}/png/grey-alpha.png")
gradient("I;16", (6, 4), lambda x, y: x * 9000).save(f"{tree}/png/grey16.png")
# A palette whose transparent entry the pixels use, and an unused semitransparent one.
palette = gradient("P", (4, 4), lambda x, y: (x + y) % 3)
palette.putpalette([255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9])
palette.save(f"{tree}/png/palette.png", transparency=bytes([0, 255, 255, 77]), bits=2)

with open(f"{tree}/opaque.png", "rb") as f:
    good = f.read()
# The IHDR chunk's CRC, bytes 29 to 32, changed; the file cut in its image data; text.
with open(f"{tree}/png/bad-crc.png", "wb") as f:
    f.write(good[:29] + bytes([good[29] ^ 1]) + good[30:])
with open(f"{tree}/png/cut.png", "wb") as f:
    f.write(good[: len(good) - 30])
with open(f"{tree}/png/notes.png", "wb") as f:
    f.write(b"not an image at all\n")
EOF
pngs=(opaque Cutout signals/glow png/grey-alpha png/grey16 png/palette)
damaged=(png/bad-crc png/cut png/notes)
cp -r "$work/tree" "$work/linux"
cp -r "$work/tree" "$work/windows"
windows_tree=$(winepath -w "$work/windows")

# Each program beside its own settings file (both builds keep it beside the executable).
mkdir "$work/linux-bin" "$work/windows-bin"
cp "$linux_cli" "$work/linux-bin/pixanote-cli"
cp "$windows_cli" "$work/windows-bin/pixanote-cli.exe"
settings() {
  local file
  for file in "$work/linux-bin/pixanote.ini" "$work/windows-bin/pixanote.ini"; do
    if [ $# -eq 0 ]; then
      rm -f "$file"
    else
      printf '%s\r\n' "$@" >"$file"
    fi
  done
}

# Every line with the tree as "<tree>" and "/" as the separator. Wine lists a folder in the
# host's order, where Windows would keep NTFS's and Linux sorts the same way, so the lines are
# compared as sets.
linux_lines() { sed "s|$work/linux/|<tree>/|g; s|$work/linux|<tree>|g" "$1" | sort; }
windows_lines() {
  tr -d '\r' <"$1" | TREE="$windows_tree" awk '
    {
      out = ""
      while ((at = index($0, ENVIRON["TREE"])) > 0) {
        out = out substr($0, 1, at - 1) "<tree>"
        $0 = substr($0, at + length(ENVIRON["TREE"]))
      }
      print out $0
    }' | tr '\\' '/' | sort
}

# Runs both programs with the arguments, where TREE stands for each one's copy of the tree
# (TREE/png/grey16.png too), and compares what they did.
runs=0
run_both() {
  local name=$1 arg status=0 linux_status=0 windows_status=0
  shift
  local linux_args=() windows_args=()
  for arg in "$@"; do
    if [[ "$arg" == TREE* ]]; then
      linux_args+=("$work/linux${arg#TREE}")
      windows_args+=("$windows_tree$(tr '/' '\\' <<<"${arg#TREE}")")
    else
      linux_args+=("$arg")
      windows_args+=("$arg")
    fi
  done
  "$work/linux-bin/pixanote-cli" "${linux_args[@]}" >"$work/linux.out" 2>"$work/linux.err" ||
    linux_status=$?
  wine "$work/windows-bin/pixanote-cli.exe" "${windows_args[@]}" >"$work/windows.out" \
    2>"$work/windows.err" || windows_status=$?
  linux_lines "$work/linux.out" >"$work/linux.lines"
  windows_lines "$work/windows.out" >"$work/windows.lines"
  diff -u "$work/linux.lines" "$work/windows.lines" || { echo "the logs differ" >&2; status=1; }
  diff -u <(linux_lines "$work/linux.err") <(windows_lines "$work/windows.err") ||
    { echo "the messages differ" >&2; status=1; }
  [ "$linux_status" -eq "$windows_status" ] ||
    { echo "status $linux_status on Linux, $windows_status here" >&2; status=1; }
  diff -r "$work/linux" "$work/windows" || { echo "the trees differ" >&2; status=1; }
  [ "$status" -eq 0 ] || fail "$name: the programs differ"
  [ -s "$work/linux.out" ] || fail "$name: nothing was logged"
  runs=$((runs + 1))
}
# Whether the PNGs in the Linux copy (the same as the Windows one by now) have descriptors.
no_png_described() {
  local png
  for png in "${pngs[@]}" "${damaged[@]}"; do
    [ ! -f "$work/linux/$png.texture.txt" ] || return 1
  done
}
sound_pngs_described() {
  local png
  for png in "${pngs[@]}"; do
    [ -f "$work/linux/$png.texture.txt" ] || return 1
  done
  for png in "${damaged[@]}"; do
    [ ! -f "$work/linux/$png.texture.txt" ] || return 1
  done
}

settings
run_both "the default scan" -subfolders TREE
no_png_described || fail "the default scan described a PNG"
[ -f "$work/linux/brick.texture.txt" ] || fail "the default scan described no TGA"
# The samples hold a TGA that is refused: the same finding, the same status.
run_both "--check" --check -subfolders TREE

# The settings file of someone who never turned PNG on, as it was written before the kind.
never=('[MRU]' 'lastfile=' '[Options]' 'DoBMPs=1' 'DoJPGs=1' 'DoTGAs=1' 'Overwrite=1'
  'ScanSubFolders=1' '[Position]' 'Left=200' 'Top=100')
settings "${never[@]}"
cp "$work/windows-bin/pixanote.ini" "$work/never.ini"
run_both "a scan with the settings never naming DoPNGs" TREE
no_png_described || fail "a scan with the settings never naming DoPNGs described a PNG"
cmp "$work/never.ini" "$work/linux-bin/pixanote.ini" &&
  cmp "$work/never.ini" "$work/windows-bin/pixanote.ini" ||
  fail "a run changed the settings file that never names DoPNGs"

settings
run_both "-png" -png -subfolders TREE
sound_pngs_described || fail "-png did not describe each sound PNG and refuse the others"
grep -q 'Cutout.PNG' "$work/linux.out" || fail "-png passed over the upper-case .PNG"

rm "$work/linux/png/grey16.texture.txt" "$work/windows/png/grey16.texture.txt"
run_both "a single IMAGE.png" TREE/png/grey16.png
[ -f "$work/linux/png/grey16.texture.txt" ] || fail "the single IMAGE.png was not described"
run_both "a single damaged IMAGE.png" TREE/png/cut.png

find "$work/linux" "$work/windows" -name '*.texture.txt' -delete
settings '[Options]' 'DoPNGs=1' 'ScanSubFolders=1'
cp "$work/windows-bin/pixanote.ini" "$work/on.ini"
run_both "a scan with DoPNGs on" TREE
sound_pngs_described || fail "a scan with DoPNGs on did not describe each sound PNG"
[ -f "$work/linux/brick.texture.txt" ] || fail "a scan with DoPNGs on described no TGA"
run_both "--check with DoPNGs on" --check TREE
grep -q 'cut.png' "$work/linux.out" || fail "--check with DoPNGs on did not report the cut PNG"
cmp "$work/on.ini" "$work/linux-bin/pixanote.ini" &&
  cmp "$work/on.ini" "$work/windows-bin/pixanote.ini" ||
  fail "a run changed the settings file"

# --check --format json and github, each program run from the folder that holds its copy: every
# line the Windows program writes must parse (JSON against docs/check-format.schema.json) and
# say what the Linux program's says, once each copy's folder is taken off its paths.
formats=0
for format in json github; do
  (cd "$work" && "$work/linux-bin/pixanote-cli" --check --lint --format "$format" -subfolders \
    linux >"$work/linux.$format" 2>/dev/null) || true
  (cd "$work" && wine "$work/windows-bin/pixanote-cli.exe" --check --lint --format "$format" \
    -subfolders windows >"$work/windows.$format" 2>/dev/null) || true
  /usr/bin/python3 - "$format" docs/check-format.schema.json "$work/linux.$format" \
    "$work/windows.$format" <<'EOF' || fail "--check --format $format: the programs differ"
import json, re, sys
import jsonschema

form, schema, linux, windows = sys.argv[1:]
validator = jsonschema.Draft7Validator(json.load(open(schema, encoding="utf-8")))
def lines(path):
    with open(path, "rb") as f:
        return [l.rstrip(b"\r") for l in f.read().split(b"\n") if l.strip(b"\r")]
def plain(text, root):
    text = text.replace("\\", "/")
    return text[len(root) + 1:] if text.startswith(root + "/") else text
def unescape(value):
    return (value.replace("%3A", ":").replace("%2C", ",").replace("%0D", "\r")
            .replace("%0A", "\n").replace("%25", "%"))
def read(path, root):
    seen = []
    for line in lines(path):
        text = line.decode("utf-8")
        if form == "json":
            obj = json.loads(text)
            errors = [e.message for e in validator.iter_errors(obj)]
            if errors:
                sys.exit(f"{path}: {text}: {errors}")
            for key in ("path", "image"):
                if key in obj:
                    obj[key] = plain(obj[key], root)
            seen.append(json.dumps(obj, sort_keys=True))
            continue
        m = re.match(r"^::(error|warning|notice) file=([^,]*),title=Pixanote::(.*)$", text)
        if not m:
            sys.exit(f"{path}: not a workflow command: {text}")
        descriptor, rest = unescape(m.group(3)).split(": ", 1)
        seen.append(f"{m.group(1)} {plain(unescape(m.group(2)), root)} "
                    f"{plain(descriptor, root)}: {rest}")
    return sorted(seen)
mine, theirs = read(linux, "linux"), read(windows, "windows")
if not mine or mine != theirs:
    sys.exit("\n".join(["Linux:"] + mine + ["Windows:"] + theirs))
EOF
  formats=$((formats + 1))
done

descriptors=$(find "$work/windows" -name '*.texture.txt' | wc -l)
echo "windows-cli-check: $runs runs alike, the last with $descriptors descriptors and" \
  "$(wc -l <"$work/linux.lines") findings of the check; $formats --format runs alike"
