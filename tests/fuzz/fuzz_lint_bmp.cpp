// Arbitrary bytes as a BMP for the lint: the size it measures must be the info header's, read
// the plain way; one colour must be what stb_image itself decodes from memory, the whole image
// at once, although the lint reads the stored rows itself, a chunk at a time, through the
// palette or the masks; a disk failure after the header ends the reading without an exception,
// and shows no more than memory does.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "formats/image_survey.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/lint_target.h"

// A second build of stb_image, private to this file: the reference decoding from memory.
#include "formats/stb_image_bmp.h"

namespace pixanote::fuzzing {

namespace {

// The reference decodes an image whole, so only images of at most this many decoded bytes
// (at 4 bytes a pixel) are held against it.
constexpr uint64_t kLargestReferenceBytes = 16 * 1024 * 1024;

// stb_image's whole decoding from memory: whether it decoded the image, and whether all its
// pixels have one colour.
struct Reference {
    bool decoded = false;
    bool uniform = false;
};

Reference DecodeWhole(const uint8_t* data, size_t size, uint64_t width, uint64_t height) {
    int x = 0, y = 0, components = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &x, &y, &components, 0);
    if (!pixels)
        return {};
    // An image without pixels has no colour, as the lint has it.
    Reference reference{true, x > 0 && y > 0 && static_cast<uint64_t>(x) == width &&
                                  static_cast<uint64_t>(y) == height};
    const size_t pixelBytes = static_cast<size_t>(components);
    const size_t total = size_t(x) * size_t(y) * pixelBytes;
    for (size_t at = pixelBytes; reference.uniform && at < total; at += pixelBytes)
        reference.uniform = std::memcmp(pixels, pixels + at, pixelBytes) == 0;
    stbi_image_free(pixels);
    return reference;
}

void CheckAgainstReference(std::string_view file, const ImageSurvey& survey) {
    const auto* data = reinterpret_cast<const uint8_t*>(file.data());
    const size_t size = file.size();
    auto byte = [&file](uint64_t at) {
        return at < file.size() ? static_cast<uint32_t>(uint8_t(file[at])) : 0;
    };
    auto u16 = [&byte](uint64_t at) { return byte(at) | byte(at + 1) << 8; };
    auto u32 = [&u16](uint64_t at) { return u16(at) | u16(at + 2) << 16; };
    bool measured = false;
    uint64_t width = 0, height = 0;
    if (size >= 26 && file[0] == 'B' && file[1] == 'M') {
        if (u32(14) == 12) {
            measured = true;
            width = u16(18);
            height = u16(20);
        } else if (u32(14) >= 16 && size >= 30) {
            const int64_t w = static_cast<int32_t>(u32(18)), h = static_cast<int32_t>(u32(22));
            measured = w > 0 && h != INT32_MIN;
            width = static_cast<uint64_t>(w);
            height = static_cast<uint64_t>(h < 0 ? -h : h);
        }
    }
    Require(survey.measured == measured, "measured exactly when the info header gives a size");
    if (measured)
        Require(survey.width == width && survey.height == height, "the info header's size");

    if (measured && width * height * 4 <= kLargestReferenceBytes) {
        // What the lint leaves unjudged on purpose, though stb_image decodes it: rows missing
        // from the file (it would make them black), an index without an entry in the palette
        // (it would take colours from a table it never filled), and a compression other than
        // none (0) or bit fields (3) (it takes a negative one for none). It counts the palette
        // from the end of the info header, or 24 bytes after the file header for a 12-byte
        // one, up to where the pixels start.
        const uint64_t infoBytes = u32(14);
        const uint32_t bits = infoBytes == 12 ? u16(24) : u16(28);
        const uint32_t compression = infoBytes == 12 ? 0 : u32(30);
        const uint64_t pixelsAt = u32(10);
        const uint64_t rowBytes = (width * bits + 31) / 32 * 4;
        const bool rowsInFile = pixelsAt <= size && size - pixelsAt >= rowBytes * height;
        bool everyIndexHasEntry = true;
        if (rowsInFile && (bits == 1 || bits == 4 || bits == 8)) {
            const uint64_t countedFrom = 14 + std::max<uint64_t>(infoBytes, 24);
            const uint64_t entryBytes = infoBytes == 12 ? 3 : 4;
            const uint64_t entries =
                pixelsAt >= countedFrom ? (pixelsAt - countedFrom) / entryBytes : 0;
            // Each row's pixels, the first in the top bits of the row's first byte.
            for (uint64_t y = 0; y < height && everyIndexHasEntry; ++y) {
                for (uint64_t x = 0; x < width && everyIndexHasEntry; ++x) {
                    const uint64_t bit = (pixelsAt + y * rowBytes) * 8 + x * bits;
                    const uint32_t index =
                        byte(bit / 8) >> (8 - bits - bit % 8) & ((1u << bits) - 1);
                    everyIndexHasEntry = index < entries;
                }
            }
        }
        const bool judged =
            rowsInFile && everyIndexHasEntry && (compression == 0 || compression == 3);
        // Decoding a large image made of missing rows takes long, and shows nothing.
        if (survey.uniform || judged) {
            const Reference reference = DecodeWhole(data, size, width, height);
            if (survey.uniform)
                Require(reference.decoded && reference.uniform,
                        "one colour only when stb_image's whole decoding gives one colour");
            if (reference.decoded && judged)
                Require(survey.uniform == reference.uniform,
                        "one colour exactly when stb_image's whole decoding gives one colour");
        }
    }
}

bool ShowsNoMore(const ImageSurvey& cut, const ImageSurvey& memory) {
    return !cut.uniform || memory.uniform;
}

// Reads that start past the header fail; a small file may come whole in the first.
const LintTarget kLintBmp{SurveyBmp,
                          CheckAgainstReference,
                          {34},
                          ShowsNoMore,
                          "a failing disk shows no more than memory",
                          "a failure after the header stays inside the survey"};

}  // namespace

int LintBmpOneInput(const uint8_t* data, size_t size) {
    return LintOneInput(data, size, kLintBmp);
}

}  // namespace pixanote::fuzzing
