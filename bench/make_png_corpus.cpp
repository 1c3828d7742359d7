// Writes the benchmark's PNGs: the same bytes on every run and every machine with the same zlib,
// each image drawn by a fixed-seed generator and encoded by libspng as a paint program would
// (8 bits a sample, zlib's default level, the filter chosen row by row).
//
//   pixanote_make_png_corpus small FOLDER    13 PNGs of 256 to 1024 pixels a side: for CI
//   pixanote_make_png_corpus medium FOLDER   63 PNGs of 256 to 2048 pixels a side and one of 4096
//   pixanote_make_png_corpus huge FOLDER     one 16384 x 16384 RGBA PNG, masked, compressible
//
// The corpus mixes the kinds creators save: RGB, RGBA masked (cut-outs, alpha 0 or 255), RGBA
// semitransparent (soft edges), a palette with a tRNS chunk (one transparent entry: masked) and
// grey. Every image is a gradient with noise over it, so that deflate has work to do. The folder
// must not exist yet; it gets a few nested folders, and no descriptors.
#include <spng.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/splitmix_random.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "pixanote_make_png_corpus: %s\n", what.c_str());
    std::exit(1);
}

void Check(int spngResult, const char* what) {
    if (spngResult != 0)
        Fail(std::string(what) + ": " + spng_strerror(spngResult));
}

using pixanote::bench::Random;

spng_ctx* NewEncoder() {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    if (!ctx)
        Fail("no memory for the encoder");
    return ctx;
}

// The header of an image of 8 bits a channel.
void SetHeader(spng_ctx* ctx, uint32_t width, uint32_t height, uint8_t colourType) {
    spng_ihdr ihdr{};
    ihdr.width = width;
    ihdr.height = height;
    ihdr.bit_depth = 8;
    ihdr.color_type = colourType;
    Check(spng_set_ihdr(ctx, &ihdr), "IHDR");
}

// Noise bytes from -amplitude to +amplitude, eight from each draw.
class Noise {
public:
    Noise(uint64_t seed, int amplitude)
        : random_(seed), span_(2 * amplitude + 1), amplitude_(amplitude) {}
    int Next() {
        if (left_ == 0) {
            word_ = random_.Next();
            left_ = 8;
        }
        const int byte = static_cast<int>(word_ & 0xFF);
        word_ >>= 8;
        --left_;
        return byte % span_ - amplitude_;
    }

private:
    Random random_;
    int span_;
    int amplitude_;
    uint64_t word_ = 0;
    int left_ = 0;
};

unsigned char Clamp(int value) {
    return static_cast<unsigned char>(std::clamp(value, 0, 255));
}

enum class Kind { Rgb, Masked, Semitransparent, Palette, Grey };

const char* StemOf(Kind kind) {
    switch (kind) {
        case Kind::Rgb:
            return "diffuse";
        case Kind::Masked:
            return "cutout";
        case Kind::Semitransparent:
            return "glass";
        case Kind::Palette:
            return "indexed";
        case Kind::Grey:
            return "grey";
    }
    return "image";
}

struct Image {
    std::string path;
    Kind kind;
    uint32_t width, height;
    uint64_t seed;
};

// Round shapes over the image: leaves, rivets, panes. Inside one the alpha is 255, outside 0;
// a semitransparent image fades over the last few pixels of each edge and is tinted inside.
struct Shapes {
    struct Disc {
        float x, y, radius;
    };
    std::vector<Disc> discs;

    Shapes(Random& random, uint32_t width, uint32_t height) {
        const int count = 3 + static_cast<int>(random.Below(6));
        for (int i = 0; i < count; ++i) {
            const float side = static_cast<float>(std::min(width, height));
            discs.push_back({static_cast<float>(random.Below(width)),
                             static_cast<float>(random.Below(height)),
                             side * (0.1f + 0.05f * static_cast<float>(random.Below(6)))});
        }
    }
    // How far inside the nearest edge (x, y) lies, in pixels; negative outside every disc.
    float Depth(uint32_t x, uint32_t y) const {
        float best = -1e9f;
        for (const Disc& disc : discs) {
            const float dx = static_cast<float>(x) - disc.x, dy = static_cast<float>(y) - disc.y;
            best = std::max(best, disc.radius - std::sqrt(dx * dx + dy * dy));
        }
        return best;
    }
};

// The pixels of one image, as stored (8 bits a sample), and its encoding.
std::vector<unsigned char> Encode(const Image& image) {
    Random random(image.seed);
    const uint32_t w = image.width, h = image.height;
    const int amplitude = 2 + static_cast<int>(random.Below(12));
    Noise noise(random.Next(), amplitude);
    // Each channel a gradient of its own: across, down and along the diagonal.
    int slope[4][3];
    for (auto& channel : slope)
        for (int& s : channel)
            s = static_cast<int>(random.Below(512)) - 256;
    const Shapes shapes(random, w, h);

    size_t channels = 3;
    uint8_t colourType = SPNG_COLOR_TYPE_TRUECOLOR;
    switch (image.kind) {
        case Kind::Rgb:
            break;
        case Kind::Masked:
        case Kind::Semitransparent:
            channels = 4;
            colourType = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
            break;
        case Kind::Palette:
            channels = 1;
            colourType = SPNG_COLOR_TYPE_INDEXED;
            break;
        case Kind::Grey:
            channels = 1;
            colourType = SPNG_COLOR_TYPE_GRAYSCALE;
            break;
    }
    std::vector<unsigned char> pixels(size_t{w} * h * channels);
    for (uint32_t y = 0; y < h; ++y) {
        unsigned char* row = pixels.data() + size_t{y} * w * channels;
        for (uint32_t x = 0; x < w; ++x) {
            unsigned char* pixel = row + size_t{x} * channels;
            const int across = static_cast<int>(x * 256 / w), down = static_cast<int>(y * 256 / h);
            for (size_t c = 0; c < std::min<size_t>(channels, 3); ++c)
                pixel[c] = Clamp(128 + (slope[c][0] * across + slope[c][1] * down) / 256 +
                                 slope[c][2] * ((across + down) & 63) / 256 + noise.Next());
            if (image.kind == Kind::Masked || image.kind == Kind::Semitransparent ||
                image.kind == Kind::Palette) {
                const float depth = shapes.Depth(x, y);
                if (image.kind == Kind::Semitransparent)
                    pixel[3] = depth <= 0   ? 0
                               : depth >= 4 ? Clamp(200 + across / 8)
                                            : Clamp(static_cast<int>(depth * 50));
                else if (image.kind == Kind::Masked)
                    pixel[3] = depth > 0 ? 255 : 0;
                else if (depth <= 0)
                    pixel[0] = 0;  // the transparent entry
                else
                    pixel[0] = std::max<unsigned char>(pixel[0], 1);
            }
        }
    }

    spng_ctx* ctx = NewEncoder();
    Check(spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1), "encoding to memory");
    SetHeader(ctx, w, h, colourType);
    if (image.kind == Kind::Palette) {
        // A ramp between two colours; entry 0 is the transparent one.
        spng_plte plte{};
        plte.n_entries = 256;
        const int from[3] = {static_cast<int>(random.Below(128)),
                             static_cast<int>(random.Below(128)),
                             static_cast<int>(random.Below(128))};
        for (uint32_t i = 0; i < 256; ++i) {
            plte.entries[i].red = Clamp(from[0] + static_cast<int>(i) / 2);
            plte.entries[i].green = Clamp(from[1] + static_cast<int>(i) / 3);
            plte.entries[i].blue = Clamp(from[2] + static_cast<int>(i) / 4);
        }
        Check(spng_set_plte(ctx, &plte), "PLTE");
        spng_trns trns{};
        trns.n_type3_entries = 1;
        trns.type3_alpha[0] = 0;
        Check(spng_set_trns(ctx, &trns), "tRNS");
    }
    Check(spng_encode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
          "encoding");
    size_t length = 0;
    int error = 0;
    auto* bytes = static_cast<unsigned char*>(spng_get_png_buffer(ctx, &length, &error));
    if (!bytes)
        Check(error ? error : SPNG_EINTERNAL, "the encoded PNG");
    std::vector<unsigned char> png(bytes, bytes + length);
    std::free(bytes);
    spng_ctx_free(ctx);
    return png;
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wbx");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0)
        Fail("cannot write " + path + ": " + std::strerror(errno));
}

void MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0)
        Fail("cannot create " + path + ": " + std::strerror(errno));
}

struct Profile {
    int count[5];  // by Kind
    std::vector<uint32_t> sides;
    bool oneOf4096;
};

const Profile kSmall{{3, 3, 3, 2, 2}, {256, 512, 512, 1024}, false};
const Profile kMedium{{16, 14, 14, 10, 8}, {256, 512, 512, 1024, 1024, 1024, 2048}, true};

// Encodes the images on a few threads, the largest first: each image has its own seed, so the
// bytes do not depend on which thread made them.
uint64_t WriteAll(const std::vector<Image>& images) {
    std::vector<std::vector<unsigned char>> encoded(images.size());
    std::vector<size_t> order(images.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return uint64_t{images[a].width} * images[a].height >
               uint64_t{images[b].width} * images[b].height;
    });
    std::atomic<size_t> next{0};
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (size_t k; (k = next.fetch_add(1)) < order.size();)
                encoded[order[k]] = Encode(images[order[k]]);
        });
    for (std::thread& worker : workers)
        worker.join();
    uint64_t bytes = 0;
    for (size_t i = 0; i < images.size(); ++i) {
        WriteFile(images[i].path, encoded[i]);
        bytes += encoded[i].size();
    }
    return bytes;
}

int Corpus(const Profile& profile, const std::string& root) {
    MakeFolder(root);
    const std::vector<std::string> folders = {root, root + "/Loco_1", root + "/Loco_1/textures",
                                              root + "/scenery_2", root + "/scenery_2/Trees_3"};
    for (size_t i = 1; i < folders.size(); ++i)
        MakeFolder(folders[i]);
    Random random(20261218);
    std::vector<Image> images;
    auto add = [&](Kind kind, uint32_t width, uint32_t height) {
        std::string name = std::string(StemOf(kind)) + "_" + std::to_string(images.size()) +
                           (random.Below(5) == 0 ? ".PNG" : ".png");
        images.push_back({folders[random.Below(static_cast<uint32_t>(folders.size()))] + "/" + name,
                          kind, width, height, random.Next()});
    };
    for (int kind = 0; kind < 5; ++kind)
        for (int i = 0; i < profile.count[kind]; ++i) {
            const uint32_t width =
                profile.sides[random.Below(static_cast<uint32_t>(profile.sides.size()))];
            // One in four oblong, half as high.
            add(static_cast<Kind>(kind), width, random.Below(4) == 0 ? width / 2 : width);
        }
    if (profile.oneOf4096)
        add(Kind::Semitransparent, 4096, 4096);
    const uint64_t bytes = WriteAll(images);
    uint64_t pixels = 0;
    for (const Image& image : images)
        pixels += uint64_t{image.width} * image.height;
    std::printf("%zu PNGs, %.1f MB, %.1f Mpixels\n", images.size(),
                static_cast<double>(bytes) / 1e6, static_cast<double>(pixels) / 1e6);
    return 0;
}

// 16384 x 16384 RGBA, row by row: 1 GiB of pixels that never are in memory at once. Square
// cut-outs of 256 pixels over a gradient: every alpha is 0 or 255, so a reader looking for
// partial alpha must see every row; rows change slowly, so the file stays small.
int Huge(const std::string& folder) {
    MakeFolder(folder);
    const std::string path = folder + "/huge.png";
    FILE* file = std::fopen(path.c_str(), "wbx");
    if (!file)
        Fail("cannot create " + path + ": " + std::strerror(errno));
    constexpr uint32_t kSide = 16384;
    spng_ctx* ctx = NewEncoder();
    Check(spng_set_png_file(ctx, file), "the output file");
    // Only the Up filter and the fastest level: the file is made on every run of the bench.
    Check(spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP), "filter choice");
    Check(spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 1), "compression level");
    SetHeader(ctx, kSide, kSide, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
    Check(spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG,
                            SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE),
          "starting the encoding");
    std::vector<unsigned char> row(size_t{kSide} * 4);
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            unsigned char* pixel = row.data() + size_t{x} * 4;
            pixel[0] = static_cast<unsigned char>(x + y / 16);
            pixel[1] = static_cast<unsigned char>(y / 64);
            pixel[2] = static_cast<unsigned char>(x / 64);
            pixel[3] = ((x / 256 + y / 256) & 1) ? 255 : 0;
        }
        const int result = spng_encode_row(ctx, row.data(), row.size());
        if (result != 0 && !(result == SPNG_EOI && y + 1 == kSide))
            Check(result, "encoding a row");
    }
    spng_ctx_free(ctx);
    if (std::fclose(file) != 0)
        Fail("cannot write " + path + ": " + std::strerror(errno));
    struct stat st {};
    stat(path.c_str(), &st);
    std::printf("1 PNG, 16384 x 16384 RGBA, %.1f MB\n", static_cast<double>(st.st_size) / 1e6);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "small")
        return Corpus(kSmall, args[1]);
    if (args.size() == 2 && args[0] == "medium")
        return Corpus(kMedium, args[1]);
    if (args.size() == 2 && args[0] == "huge")
        return Huge(args[1]);
    std::fprintf(stderr, "usage: pixanote_make_png_corpus small|medium|huge FOLDER\n");
    return 2;
}
