// Writes a deterministic corpus of textures for the benchmark: the same bytes on every run and
// every machine, chosen by a fixed-seed generator.
//
//   pixanote_make_corpus small FOLDER        88 images, 14 MB: for CI
//   pixanote_make_corpus medium FOLDER       812 images, 1.6 GB: the timed corpus
//   pixanote_make_corpus bmps COUNT FOLDER   COUNT small BMPs in one folder
//   pixanote_make_corpus uniform-bmps small|medium FOLDER
//                                            as many BMPs as that corpus holds, of the same
//                                            sizes, each of one colour, in one folder
//   pixanote_make_corpus huge-tga FOLDER     one 16384 x 16384 32-bit TGA (a sparse file)
//
// The folder must not exist yet. The corpus holds no descriptors: every one a scan leaves
// behind was written by the scan.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench/splitmix_random.h"
#include "tests/fixtures/jpeg_writer.h"
#include "tests/fixtures/tga_builder.h"

namespace {

using pixanote::fixtures::MakeJpeg;
using pixanote::fixtures::TgaBuilder;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "pixanote_make_corpus: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

using pixanote::bench::Random;

void MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0)
        Fail("cannot create " + path);
}

void WriteFile(const std::string& path, std::string_view bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail("cannot create " + path);
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written <= 0)
            Fail("cannot write " + path);
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    if (close(fd) != 0)
        Fail("cannot close " + path);
}

void PutU16(std::string& bytes, size_t offset, unsigned value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Fills bytes with noise, eight at a time.
void FillNoise(Random& random, char* out, size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word = random.Next();
        std::memcpy(out + i, &word, 8);
    }
    for (; i < count; ++i)
        out[i] = static_cast<char>(random.Next());
}

// What the alpha bytes of a 32-bit image hold.
enum class Alpha {
    Opaque,        // all 255: masked
    Cutout,        // 0 and 255 in blocks: masked
    Clear,         // all 0: masked
    PartialEarly,  // one byte from 1 to 254 within the first 1% of the pixels
    PartialLate,   // one byte from 1 to 254 within the last 1% of the pixels
    Gradient,      // soft edges all over: partial from the first row on
};

// A side in pixels, from our own tables, as the header's 16-bit field.
uint16_t Side(int pixels) {
    assert(pixels >= 0 && pixels <= 0xFFFF && "a TGA side is 16 bits");
    return static_cast<uint16_t>(pixels);
}

// A whole TGA file with the header `tga` declares: colour map and pixels of noise, alpha bytes
// as `alpha` says in a 32-bit image, and optionally the TGA 2.0 footer. cutBytes removes that
// many bytes from the end of the pixel data.
std::string MakeTga(Random& random, TgaBuilder tga, Alpha alpha, size_t cutBytes = 0,
                    bool footer = false) {
    const size_t mapBytes = tga.ColourMapBytes();
    const size_t pixelCount = size_t{tga.Width()} * tga.Height();
    // Whole bytes per pixel rounded down: a 15-bit image carries one byte a pixel, so its data
    // ends halfway through what its header declares.
    const size_t pixelBytes = pixelCount * (tga.BitsPerPixel() / 8u);
    std::string noise(mapBytes + pixelBytes, '\0');
    FillNoise(random, noise.data(), noise.size());
    std::string pixelData = noise.substr(mapBytes);
    unsigned char* pixels = reinterpret_cast<unsigned char*>(pixelData.data());

    if (tga.BitsPerPixel() == 32) {
        const size_t width = tga.Width();
        for (size_t p = 0; p < pixelCount; ++p) {
            unsigned char& a = pixels[p * 4 + 3];
            switch (alpha) {
                case Alpha::Cutout:
                    a = (((p % width) / 32 + (p / width) / 32) & 1) ? 255 : 0;
                    break;
                case Alpha::Clear:
                    a = 0;
                    break;
                case Alpha::Gradient:
                    a = static_cast<unsigned char>((p % width) * 255 / width);
                    break;
                default:
                    a = 255;
            }
        }
        if (pixelCount > 0 && (alpha == Alpha::PartialEarly || alpha == Alpha::PartialLate)) {
            size_t window = pixelCount / 100 + 1;
            size_t where = random.Below(static_cast<uint32_t>(window));
            if (alpha == Alpha::PartialLate)
                where = pixelCount - 1 - where;
            pixels[where * 4 + 3] = static_cast<unsigned char>(1 + random.Below(254));
        }
    }
    pixelData.resize(pixelBytes - std::min(cutBytes, pixelBytes));
    noise.resize(mapBytes);
    tga.ColourMapEntries(std::move(noise)).Pixels(std::move(pixelData));
    if (footer)
        tga.Trailer(std::string(8, '\0') + "TRUEVISION-XFILE." + std::string(1, '\0'));
    return tga.Bytes();
}

// What a BMP's pixels hold.
enum class BmpPixels {
    Noise,
    Gradient,   // colours that change along each row and from row to row
    OneColour,  // 0x5A throughout: the lint must decode every pixel to say so
};

// A 24-bit BMP of the given size. A run never reads its pixels; `--check --lint` decodes them
// until a second colour turns up.
std::string MakeBmp(Random& random, int width, int height, BmpPixels pixels) {
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(height);
    std::string bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutU32(bytes, 2, 54 + dataBytes);
    PutU32(bytes, 10, 54);
    PutU32(bytes, 14, 40);
    PutU32(bytes, 18, static_cast<uint32_t>(width));
    PutU32(bytes, 22, static_cast<uint32_t>(height));
    PutU16(bytes, 26, 1);
    PutU16(bytes, 28, 24);
    PutU32(bytes, 34, dataBytes);
    bytes.resize(54 + dataBytes, '\x5A');
    if (pixels == BmpPixels::Noise)
        FillNoise(random, bytes.data() + 54, dataBytes);
    if (pixels == BmpPixels::Gradient) {
        for (int y = 0; y < height; ++y) {
            char* row = bytes.data() + 54 + size_t{rowBytes} * static_cast<size_t>(y);
            for (int x = 0; x < width; ++x) {
                row[3 * x] = static_cast<char>(x * 255 / width);  // blue, green, red
                row[3 * x + 1] = static_cast<char>(y * 255 / height);
                row[3 * x + 2] = static_cast<char>((x + y) / 4);
            }
        }
    }
    return bytes;
}

// How many files of each kind a corpus holds, and the sizes the generator draws from.
struct Profile {
    int folders;
    int tga32[6];  // by Alpha: opaque, cutout, clear, partial early, partial late, gradient
    int tga24, tga16, tga8Mapped, tga8Grey, tgaWithMap;
    int tgaShort, tgaRle, tgaUnsupported;
    int bmp;
    int jpg, jpgThumb, jpgPadded, jpgBroken, jpgEmpty;
    int otherFiles;
    std::vector<int> sides32;  // square and oblong sides of 32-bit images, in pixels
    std::vector<int> sides;    // sides of the other TGAs
    std::vector<int> jpgSides;
};

// 812 images, 1.6 GB, mostly in 32-bit TGAs: the mix of a large route's assets.
const Profile kMedium{
    .folders = 60,
    .tga32 = {36, 36, 4, 70, 42, 8},
    .tga24 = 124,
    .tga16 = 14,
    .tga8Mapped = 14,
    .tga8Grey = 6,
    .tgaWithMap = 4,
    .tgaShort = 10,
    .tgaRle = 10,
    .tgaUnsupported = 6,
    .bmp = 246,
    .jpg = 140,
    .jpgThumb = 18,
    .jpgPadded = 10,
    .jpgBroken = 12,
    .jpgEmpty = 2,
    .otherFiles = 40,
    .sides32 = {512, 512, 1024, 1024, 1024, 1024, 2048, 2048},
    .sides = {256, 512, 512, 1024, 1024, 2048},
    .jpgSides = {256, 512, 640, 800, 1024},
};

// The same mix at a ninth of the files and a hundredth of the bytes.
const Profile kSmall{
    .folders = 12,
    .tga32 = {4, 4, 1, 7, 4, 1},
    .tga24 = 12,
    .tga16 = 2,
    .tga8Mapped = 2,
    .tga8Grey = 1,
    .tgaWithMap = 1,
    .tgaShort = 2,
    .tgaRle = 2,
    .tgaUnsupported = 2,
    .bmp = 22,
    .jpg = 12,
    .jpgThumb = 3,
    .jpgPadded = 2,
    .jpgBroken = 3,
    .jpgEmpty = 1,
    .otherFiles = 6,
    .sides32 = {128, 256, 256, 512},
    .sides = {64, 128, 256, 512},
    .jpgSides = {128, 256, 320},
};

// Builds a nested folder tree below root and returns every folder in it, root first.
std::vector<std::string> MakeFolders(Random& random, const std::string& root, int count) {
    static const std::vector<std::string> kWords = {
        "Loco",    "wagon", "Station",   "platform", "textures",  "LOD1",   "bridge",   "signal",
        "scenery", "Trees", "buildings", "track",    "Kuid 3210", "assets", "Old_Yard", "shed"};
    std::vector<std::string> folders = {root};
    std::vector<int> depth = {0};
    for (int i = 0; i < count; ++i) {
        size_t parent;
        do {
            parent = random.Below(static_cast<uint32_t>(folders.size()));
        } while (depth[parent] >= 4);
        std::string path = folders[parent] + "/" + random.Pick(kWords) + "_" + std::to_string(i);
        MakeFolder(path);
        folders.push_back(path);
        depth.push_back(depth[parent] + 1);
    }
    // Hidden folders are not entered by a scan; what they hold is never seen.
    for (size_t i = 0; i < folders.size(); i += 7) {
        std::string hidden = folders[i] + "/.backup";
        MakeFolder(hidden);
        WriteFile(hidden + "/old.tga", TgaBuilder().Header());
    }
    return folders;
}

class CorpusWriter {
public:
    CorpusWriter(const std::string& root, const Profile& profile)
        : random_(20170106), profile_(profile) {
        MakeFolder(root);
        folders_ = MakeFolders(random_, root, profile.folders);
    }

    void WriteAll() {
        const Profile& p = profile_;
        for (int kind = 0; kind < 6; ++kind)
            for (int i = 0; i < p.tga32[kind]; ++i)
                Tga32(static_cast<Alpha>(kind));
        for (int i = 0; i < p.tga24; ++i)
            TrueColour(24, random_.Pick(p.sides), random_.Pick(p.sides));
        for (int i = 0; i < p.tga16; ++i)
            TrueColour(16, random_.Pick(p.sides), random_.Pick(p.sides));
        for (int i = 0; i < p.tga8Grey; ++i)
            TrueColour(8, random_.Pick(p.sides), random_.Pick(p.sides));
        for (int i = 0; i < p.tga8Mapped; ++i) {
            // 256 entries of 24 or 32 bits before the indices.
            const int width = random_.Pick(p.sides), height = random_.Pick(p.sides);
            TgaBuilder tga = TgaBuilder()
                                 .Type(1)
                                 .ColourMap(1, 256, i % 2 ? 32 : 24)
                                 .Size(Side(width), Side(height))
                                 .Depth(8)
                                 .ImageDescriptor(0x20);
            Put("palette", ".tga", MakeTga(random_, tga, Alpha::Opaque));
        }
        for (int i = 0; i < p.tgaWithMap; ++i) {
            // A true-colour image that still declares a colour map: the pixels follow it.
            const int width = random_.Pick(p.sides), height = random_.Pick(p.sides);
            TgaBuilder tga = TgaBuilder()
                                 .ColourMap(1, 256, 24)
                                 .Size(Side(width), Side(height))
                                 .Depth(32)
                                 .ImageDescriptor(8);
            Put("mapped", ".tga", MakeTga(random_, tga, Alpha::PartialLate));
        }
        for (int i = 0; i < p.tgaShort; ++i) {
            // Pixel data cut short by one byte or by half; one file ends inside its header.
            uint8_t depth = i % 2 ? 32 : 24;
            TgaBuilder tga = Shape(depth, random_.Pick(p.sides), random_.Pick(p.sides));
            size_t cut = i % 3 == 0 ? tga.PixelBytes() / 2 : 1;
            std::string file = MakeTga(random_, tga, Alpha::Opaque, cut);
            if (i == 0)
                file.resize(10);
            Put("cut", ".tga", file);
        }
        for (int i = 0; i < p.tgaRle; ++i) {
            TgaBuilder tga = Shape(i % 2 ? 32 : 24, 512, 512);
            Put("rle", ".tga", tga.Type(10).Pixels(std::string(40000, '\x81')).Bytes());
        }
        for (int i = 0; i < p.tgaUnsupported; ++i) {
            // Greyscale type 3, a 15-bit image, and a colour-map type of 2.
            TgaBuilder tga = Shape(i % 3 == 1 ? 15 : 8, 256, 256);
            if (i % 3 == 0)
                tga.Type(3);
            if (i % 3 == 2)
                tga.ColourMap(2, 0, 0);
            Put("odd", ".tga", MakeTga(random_, tga, Alpha::Opaque));
        }
        for (int i = 0; i < p.bmp; ++i) {
            // Noise and gradients, as real textures and the other images here. Their pixels
            // come from a generator of their own: the rest of the corpus draws what it drew.
            const int width = random_.Pick(p.sides) / 4, height = random_.Pick(p.sides) / 4;
            Put("brick", random_.Below(5) == 0 ? ".BMP" : ".bmp",
                MakeBmp(bmpNoise_, width, height,
                        i % 2 == 0 ? BmpPixels::Noise : BmpPixels::Gradient));
        }
        for (int i = 0; i < p.jpg; ++i) {
            // Near misses of the thumbnail size are described like any other photograph.
            int width = random_.Pick(p.jpgSides), height = random_.Pick(p.jpgSides);
            if (i % 20 == 0)
                width = 241, height = 180;
            if (i % 20 == 1)
                width = 180, height = 240;
            Put("photo", random_.Below(4) == 0 ? ".JPG" : ".jpg",
                MakeJpeg(width, height, {.seed = random_.Next()}));
        }
        for (int i = 0; i < p.jpgThumb; ++i)
            Put("thumb", ".jpg", MakeJpeg(240, 180, {.seed = random_.Next()}));
        for (int i = 0; i < p.jpgPadded; ++i) {
            // 64 to 256 KiB of metadata before the frame header.
            size_t padding = (64 + random_.Below(193)) * size_t{1024};
            Put("exif", ".jpg",
                MakeJpeg(random_.Pick(p.jpgSides), 512,
                         {.seed = random_.Next(), .paddingBytes = padding}));
        }
        for (int i = 0; i < p.jpgBroken; ++i) {
            std::string file;
            switch (i % 4) {
                case 0:  // a PNG given a JPG name
                    file = "\x89PNG\r\n\x1a\n";
                    file.resize(3000, '\x11');
                    break;
                case 1:  // noise
                    file.resize(20000);
                    FillNoise(random_, file.data(), file.size());
                    break;
                case 2:  // a JPEG cut inside its header: no frame, so no size
                    file = MakeJpeg(640, 480, {.seed = random_.Next()}).substr(0, 120);
                    break;
                default:  // a JPEG cut after its header: the size is there, and that is enough
                    file = MakeJpeg(640, 480, {.seed = random_.Next()});
                    file.resize(file.size() / 3);
            }
            Put("broken", ".jpg", file);
        }
        for (int i = 0; i < p.jpgEmpty; ++i)
            Put("empty", ".jpg", "");
        for (int i = 0; i < p.otherFiles; ++i) {
            static const std::vector<std::string> kExtensions = {".txt", ".png",  ".jpeg",
                                                                 ".dds", ".tgax", ""};
            Put("notes", random_.Pick(kExtensions), std::string(100 + random_.Below(5000), 'n'));
        }
        // A hidden image inside a visited folder is handed on like any other.
        WriteFile(folders_[0] + "/.hidden.tga", MakeTga(random_, Shape(32, 64, 64), Alpha::Cutout));
    }

    size_t files() const { return files_; }
    uint64_t bytes() const { return bytes_; }

private:
    // An uncompressed true-colour header, stored top down or bottom up, sometimes with an ID.
    TgaBuilder Shape(uint8_t depth, int width, int height) {
        TgaBuilder tga = TgaBuilder().Depth(depth).Size(Side(width), Side(height));
        tga.ImageDescriptor(
            static_cast<uint8_t>((random_.Below(2) ? 0x20 : 0) | (depth == 32 ? 8 : 0)));
        if (random_.Below(8) == 0)
            tga.Id("made by the corpus generator");
        return tga;
    }

    void Tga32(Alpha alpha) {
        int width = random_.Pick(profile_.sides32);
        int height = random_.Below(3) == 0 ? random_.Pick(profile_.sides32) : width;
        Put(alpha <= Alpha::Clear ? "masked" : "glass", random_.Below(6) == 0 ? ".TGA" : ".tga",
            MakeTga(random_, Shape(32, width, height), alpha, 0, random_.Below(4) == 0));
    }

    void TrueColour(uint8_t depth, int width, int height) {
        Put("colour" + std::to_string(depth), ".tga",
            MakeTga(random_, Shape(depth, width, height), Alpha::Opaque, 0, random_.Below(4) == 0));
    }

    // Writes one file under a folder drawn at random, with a name unique in the corpus.
    void Put(const std::string& stem, const std::string& extension, std::string_view bytes) {
        std::string name = stem + "_" + std::to_string(files_);
        if (files_ % 11 == 0)
            name = "Tex " + name;
        WriteFile(random_.Pick(folders_) + "/" + name + extension, bytes);
        ++files_;
        bytes_ += bytes.size();
    }

    Random random_;
    Random bmpNoise_{20170107};
    const Profile& profile_;
    std::vector<std::string> folders_;
    size_t files_ = 0;
    uint64_t bytes_ = 0;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: pixanote_make_corpus small|medium FOLDER\n"
                 "       pixanote_make_corpus bmps COUNT FOLDER\n"
                 "       pixanote_make_corpus uniform-bmps small|medium FOLDER\n"
                 "       pixanote_make_corpus huge-tga FOLDER\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && (args[0] == "small" || args[0] == "medium")) {
        CorpusWriter writer(args[1], args[0] == "small" ? kSmall : kMedium);
        writer.WriteAll();
        std::printf("%zu files, %.1f MB\n", writer.files(),
                    static_cast<double>(writer.bytes()) / 1e6);
        return 0;
    }
    if (args.size() == 3 && args[0] == "bmps") {
        long count = std::strtol(args[1].c_str(), nullptr, 10);
        if (count <= 0)
            return Usage();
        MakeFolder(args[2]);
        Random random(20170106);
        const std::string bmp = MakeBmp(random, 8, 8, BmpPixels::OneColour);
        for (long i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/tile_%06ld.bmp", i);
            WriteFile(args[2] + name, bmp);
        }
        std::printf("%ld files\n", count);
        return 0;
    }
    if (args.size() == 3 && args[0] == "uniform-bmps" &&
        (args[1] == "small" || args[1] == "medium")) {
        const Profile& profile = args[1] == "small" ? kSmall : kMedium;
        MakeFolder(args[2]);
        Random random(20170106);
        uint64_t bytes = 0;
        for (int i = 0; i < profile.bmp; ++i) {
            const int width = random.Pick(profile.sides) / 4;
            const int height = random.Pick(profile.sides) / 4;
            const std::string bmp = MakeBmp(random, width, height, BmpPixels::OneColour);
            WriteFile(args[2] + "/flat_" + std::to_string(i) + ".bmp", bmp);
            bytes += bmp.size();
        }
        std::printf("%d files, %.1f MB\n", profile.bmp, static_cast<double>(bytes) / 1e6);
        return 0;
    }
    if (args.size() == 2 && args[0] == "huge-tga") {
        // 16384 x 16384 pixels of 4 bytes: 1 GiB of pixel data, all in one hole of the file,
        // which reads as zeros: every alpha byte is 0, so the whole of it must be read.
        MakeFolder(args[1]);
        std::string path = args[1] + "/huge.tga";
        WriteFile(path, TgaBuilder().Size(16384, 16384).Depth(32).Header());
        if (truncate(path.c_str(), 18 + (off_t{1} << 30)) != 0)
            Fail("cannot extend " + path);
        std::printf("1 file, 1073.7 MB (sparse)\n");
        return 0;
    }
    return Usage();
}
