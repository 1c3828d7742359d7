// The lint's surveys over bytes in memory: what each accepts, measures and decodes, and what it
// leaves unjudged. The rules' words are tested in lint_rules_test.cpp, the whole through the
// program in tests/app/cli/cli_lint_test.cpp.

#include "formats/image_survey.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/operation_failure.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/fixtures/jpeg_writer.h"
#include "tests/fixtures/png_builder.h"
#include "tests/fixtures/tga_builder.h"

namespace pixanote {
namespace {

using fixtures::BmpKind;
using fixtures::BmpRowBytes;
using fixtures::MakeBmp;
using fixtures::MakeBmpOfKind;
using fixtures::MakeJpeg;
using fixtures::PngBuilder;
using fixtures::TgaBuilder;

enum Format { Tga, Jpeg, Bmp, Png };

ImageSurvey SurveyOf(Format format, const std::string& bytes) {
    MemorySource source(bytes);
    switch (format) {
        case Tga:
            return SurveyTga(source);
        case Jpeg:
            return SurveyJpeg(source);
        case Bmp:
            return SurveyBmp(source);
        case Png:
            return SurveyPng(source);
    }
    return {};
}

// Pixel bytes that differ from the first pixel only at the very end.
std::string LastPixelDiffers(size_t bytes) {
    std::string pixels(bytes, '\x40');
    pixels.back() = '\x41';
    return pixels;
}

// The JPEG up to the end of its scan header (3 components: 14 bytes from the marker on).
std::string WithoutScanData(const std::string& jpeg) {
    return jpeg.substr(0, jpeg.find("\xFF\xDA") + 14);
}

TEST(ImageSurvey, MeasuresAndJudgesEachFormat) {
    const struct {
        const char* name;
        Format format;
        std::string bytes;
        bool measured;
        uint32_t width, height;
        bool uniform;
    } cases[] = {
        {"TGA, 24-bit, one colour", Tga, TgaBuilder().Size(16, 8).Bytes(), true, 16, 8, true},
        {"TGA, 24-bit, last pixel differs", Tga,
         TgaBuilder().Size(16, 8).Pixels(LastPixelDiffers(16 * 8 * 3)).Bytes(), true, 16, 8, false},
        {"TGA, 32-bit, only an alpha byte differs", Tga,
         TgaBuilder().Size(4, 4).Depth(32).SetAlpha(15, 0).Bytes(), true, 4, 4, false},
        {"TGA, 16-bit, one colour", Tga, TgaBuilder().Size(3, 3).Depth(16).Bytes(), true, 3, 3,
         true},
        {"TGA, colour-mapped, one index", Tga,
         TgaBuilder().Type(1).ColourMap(1, 256, 24).Size(4, 4).Depth(8).Bytes(), true, 4, 4, true},
        {"TGA, no pixels", Tga, TgaBuilder().Size(0, 5).Bytes(), true, 0, 5, false},
        {"TGA, run-length: not read", Tga, TgaBuilder().Type(10).Size(4, 4).Bytes(), false, 0, 0,
         false},
        {"TGA, one byte short: not read", Tga, TgaBuilder().Size(4, 4).DropLast(1).Bytes(), false,
         0, 0, false},
        {"JPEG, one colour", Jpeg, MakeJpeg(32, 16, {.oneColour = 0x336699}), true, 32, 16, true},
        {"JPEG, a photograph", Jpeg, MakeJpeg(32, 16), true, 32, 16, false},
        {"JPEG, progressive, one colour", Jpeg,
         MakeJpeg(40, 24, {.oneColour = 0x336699, .progressive = true}), true, 40, 24, true},
        {"JPEG, progressive, a photograph", Jpeg, MakeJpeg(40, 24, {.progressive = true}), true, 40,
         24, false},
        {"JPEG, no scan data: measured, not judged", Jpeg,
         WithoutScanData(MakeJpeg(256, 256, {.oneColour = 0x808080})), true, 256, 256, false},
        {"JPEG, not a JPEG", Jpeg, "not a JPEG", false, 0, 0, false},
        {"BMP, one colour", Bmp, MakeBmp(5, 3, {.oneColour = 0x336699}), true, 5, 3, true},
        {"BMP, varied", Bmp, MakeBmp(300, 200), true, 300, 200, false},
        {"BMP, top down", Bmp, MakeBmp(8, 4, {.oneColour = 0x10, .topDown = true}), true, 8, 4,
         true},
        {"BMP, rows missing: measured, not decoded", Bmp,
         MakeBmp(16, 16, {.oneColour = 0x10}).substr(0, 54 + 48 * 15), true, 16, 16, false},
        {"BMP, 70000 x 1, wider than stb_image decodes: measured, not decoded", Bmp,
         MakeBmp(70000, 1, {.oneColour = 0x10}), true, 70000, 1, false},
        {"BMP, header only, 60000 x 60000: measured, nothing allocated", Bmp,
         MakeBmp(60000, 60000, {.headerOnly = true}), true, 60000, 60000, false},
        {"BMP, not a BMP", Bmp, "BX" + std::string(60, '\0'), false, 0, 0, false},
        {"PNG, one colour", Png, PngBuilder().Size(40, 24).Fill({1, 2, 3}).Bytes(), true, 40, 24,
         true},
        {"PNG, last pixel differs", Png,
         PngBuilder().Size(40, 24).Pixel(39, 23, {255, 255, 254}).Bytes(), true, 40, 24, false},
        {"PNG, interlaced, one colour", Png,
         PngBuilder().Size(13, 11).Format(6, 8).Interlaced().Fill({9, 8, 7, 6}).Bytes(), true, 13,
         11, true},
        {"PNG, interlaced, one row high, one colour", Png,
         PngBuilder().Size(17, 1).Interlaced().Bytes(), true, 17, 1, true},
        {"PNG, interlaced, a pixel of the last pass differs", Png,
         PngBuilder().Size(13, 11).Interlaced().Pixel(6, 9, {0, 0, 0}).Bytes(), true, 13, 11,
         false},
        {"PNG, interlaced, a pixel of the second pass differs", Png,
         PngBuilder().Size(13, 11).Interlaced().Pixel(4, 8, {0, 0, 0}).Bytes(), true, 13, 11,
         false},
        {"PNG, 16-bit, only a low byte differs", Png,
         PngBuilder().Size(4, 4).Format(2, 16).Pixel(3, 0, {65535, 65534, 65535}).Bytes(), true, 4,
         4, false},
        {"PNG, RGBA, only an alpha differs", Png,
         PngBuilder().Size(4, 4).Format(6, 8).Pixel(0, 3, {255, 255, 255, 0}).Bytes(), true, 4, 4,
         false},
        {"PNG, 1-bit grey, one colour", Png, PngBuilder().Size(17, 3).Format(0, 1).Bytes(), true,
         17, 3, true},
        {"PNG, two palette indices of one colour", Png,
         PngBuilder()
             .Size(8, 8)
             .Format(3, 2)
             .Palette({0x336699, 0x336699})
             .Pixel(7, 7, {1})
             .Bytes(),
         true, 8, 8, true},
        {"PNG, palette, tRNS makes one index differ", Png,
         PngBuilder()
             .Size(8, 8)
             .Format(3, 2)
             .Palette({0x336699, 0x336699})
             .Trns("\xFF\x80")
             .Pixel(7, 7, {1})
             .Bytes(),
         true, 8, 8, false},
        {"PNG, cut short: measured, not judged", Png,
         PngBuilder().Size(64, 32).DropLast(30).Bytes(), true, 64, 32, false},
        {"PNG, 60000 x 60000, no image data: measured, not judged", Png,
         PngBuilder().Size(60000, 60000).Format(0, 1).IdatStream("").Bytes(), true, 60000, 60000,
         false},
        {"PNG, colour type 5: not read", Png, PngBuilder().Size(4, 4).Format(5, 8).Bytes(), false,
         0, 0, false},
        {"PNG, not a PNG", Png, "GIF89a" + std::string(60, '\0'), false, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageSurvey survey = SurveyOf(c.format, c.bytes);
        EXPECT_EQ(survey.measured, c.measured);
        EXPECT_EQ(survey.width, c.width);
        EXPECT_EQ(survey.height, c.height);
        EXPECT_EQ(survey.uniform, c.uniform);
    }
}

// Stored rows of one pixel's bytes repeated, each padded with bytes that belong to no pixel; at
// 8 bits or fewer, of one byte repeated (padding included).
std::string RowsOf(const std::string& pixel, uint16_t bits, uint32_t width, uint32_t height) {
    const uint64_t rowBytes = BmpRowBytes(width, bits);
    std::string row;
    if (bits <= 8) {
        row.assign(rowBytes, pixel[0]);
    } else {
        for (uint32_t x = 0; x < width; ++x)
            row += pixel;
        row.resize(rowBytes, '\xEE');
    }
    std::string rows;
    rows.reserve(rowBytes * height);
    for (uint32_t y = 0; y < height; ++y)
        rows += row;
    return rows;
}

// The stored rows are read a chunk at a time, the first chunk small and each after it larger:
// every kind must be read, and a second colour must be found in any chunk. The images have 100
// rows of 255 pixels (padded rows at every depth), which take several chunks.
TEST(ImageSurvey, BmpOfEveryKindIsJudgedInEveryChunk) {
    constexpr uint32_t kWidth = 255, kHeight = 100;
    const uint32_t k565[4] = {0xF800, 0x07E0, 0x001F, 0};
    const uint32_t kArgb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const struct {
        const char* name;
        BmpKind kind;
        std::string pixel;  // one pixel's bytes; at 8 bits or fewer, a byte of indices
    } kinds[] = {
        {"1-bit", {.bitsPerPixel = 1}, "\xFF"},
        {"4-bit", {.bitsPerPixel = 4}, "\x55"},
        {"8-bit", {.bitsPerPixel = 8}, "\x5A"},
        {"8-bit, 56-byte header", {.infoBytes = 56, .bitsPerPixel = 8}, "\x5A"},
        {"16-bit, 5-5-5", {.bitsPerPixel = 16}, "\x34\x12"},
        {"16-bit, bit fields 5-6-5",
         {.bitsPerPixel = 16, .compression = 3, .masks = {k565[0], k565[1], k565[2], 0}},
         "\x34\x12"},
        {"24-bit", {}, "\x10\x20\x30"},
        {"24-bit, top down", {.topDown = true}, "\x10\x20\x30"},
        {"24-bit, 12-byte header", {.infoBytes = 12}, "\x10\x20\x30"},
        // stb_image counts a 12-byte header's palette from 12 bytes further on.
        {"8-bit, 12-byte header", {.infoBytes = 12, .bitsPerPixel = 8, .gapBytes = 12}, "\x5A"},
        {"32-bit", {.bitsPerPixel = 32}, std::string("\x10\x20\x30\x40", 4)},
        {"32-bit, 124-byte header, top down",
         {.infoBytes = 124, .bitsPerPixel = 32, .topDown = true},
         std::string("\x10\x20\x30\x40", 4)},
        {"32-bit, 108-byte header, bit fields with alpha",
         {.infoBytes = 108,
          .bitsPerPixel = 32,
          .compression = 3,
          .masks = {kArgb[0], kArgb[1], kArgb[2], kArgb[3]}},
         std::string("\x10\x20\x30\x40", 4)},
    };
    constexpr uint64_t kLastRow = kHeight - 1, kMiddleRow = kHeight / 2;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const std::string rows = RowsOf(k.pixel, k.kind.bitsPerPixel, kWidth, kHeight);
        const uint64_t rowBytes = BmpRowBytes(kWidth, k.kind.bitsPerPixel);
        const ImageSurvey uniform = SurveyOf(Bmp, MakeBmpOfKind(k.kind, kWidth, kHeight, rows));
        EXPECT_TRUE(uniform.measured);
        EXPECT_EQ(uniform.width, kWidth);
        EXPECT_EQ(uniform.height, kHeight);
        EXPECT_TRUE(uniform.uniform);
        // The first pixel of a stored row (the top bits of its first byte) takes another
        // colour: another palette index, or other blue bits.
        for (const uint64_t row : {uint64_t{0}, uint64_t{1}, kMiddleRow, kLastRow}) {
            SCOPED_TRACE("stored row " + std::to_string(row) + " differs");
            std::string varied = rows;
            varied[row * rowBytes] = static_cast<char>(varied[row * rowBytes] ^ 0x81);
            EXPECT_FALSE(SurveyOf(Bmp, MakeBmpOfKind(k.kind, kWidth, kHeight, varied)).uniform);
        }
        // Every row alike, each with a first pixel of another colour: vertical stripes.
        std::string stripes = rows;
        for (uint64_t at = 0; at < stripes.size(); at += rowBytes)
            stripes[at] = static_cast<char>(stripes[at] ^ 0x81);
        EXPECT_FALSE(SurveyOf(Bmp, MakeBmpOfKind(k.kind, kWidth, kHeight, stripes)).uniform);
    }
}

// stb_image turns the alpha bytes of a plain 32-bit image to 255 when every one it decoded is 0.
// Read a chunk at a time, rows of alpha 0 must still differ from rows of alpha 255, wherever the
// chunks begin and end: every count of rows of alpha 0 is tried, first or last.
TEST(ImageSurvey, BmpAlphaOfZeroIsJudgedOverTheWholeImage) {
    constexpr uint32_t kWidth = 16, kHeight = 300;
    const std::string rowOpaque = RowsOf(std::string("\x10\x20\x30\xFF", 4), 32, kWidth, 1);
    const std::string rowClear = RowsOf(std::string("\x10\x20\x30\x00", 4), 32, kWidth, 1);
    for (const uint32_t infoBytes : {40u, 124u}) {
        const BmpKind kind{.infoBytes = infoBytes, .bitsPerPixel = 32};
        for (const bool clearFirst : {true, false}) {
            for (uint32_t clearRows = 0; clearRows <= kHeight; ++clearRows) {
                SCOPED_TRACE(std::to_string(clearRows) + " rows of alpha 0 " +
                             (clearFirst ? "first" : "last") + ", a header of " +
                             std::to_string(infoBytes));
                std::string pixels;
                for (uint32_t y = 0; y < kHeight; ++y) {
                    const bool clear = clearFirst ? y < clearRows : y >= kHeight - clearRows;
                    pixels += clear ? rowClear : rowOpaque;
                }
                const bool oneAlpha = clearRows == 0 || clearRows == kHeight;
                EXPECT_EQ(SurveyOf(Bmp, MakeBmpOfKind(kind, kWidth, kHeight, pixels)).uniform,
                          oneAlpha);
            }
        }
    }
}

// The 4-byte field at `at` of a BMP, set to `value`.
void PutU32(std::string& bmp, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        bmp[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// A BMP of MakeBmpOfKind with `count` bytes more (or fewer, when negative) before its pixels,
// from `at` on, its pixel offset and file size told so.
std::string Resized(std::string bmp, size_t at, long count) {
    if (count < 0)
        bmp.erase(at, static_cast<size_t>(-count));
    else
        bmp.insert(at, static_cast<size_t>(count), '\0');
    const auto pixelsAt = static_cast<uint32_t>(static_cast<long>(bmp[10] & 0xFF) +
                                                (static_cast<long>(bmp[11] & 0xFF) << 8) + count);
    PutU32(bmp, 10, pixelsAt);
    PutU32(bmp, 2, static_cast<uint32_t>(bmp.size()));
    return bmp;
}

// An image of palette indices after a 40-byte header, its palette cut to `entries`.
std::string WithPaletteOf(uint32_t entries, uint16_t bits, uint32_t width, uint32_t height,
                          const std::string& pixels) {
    const std::string bmp = MakeBmpOfKind({.bitsPerPixel = bits}, width, height, pixels);
    return Resized(bmp, 54 + 4 * entries, -4 * ((1L << bits) - entries));
}

// Stored rows of 16-bit or 32-bit pixels, all `pixel` but the one at `odd` (counted over the
// stored pixels, padding excluded), which is `other`.
std::string MaskedRows(uint16_t bits, uint32_t width, uint32_t height, uint32_t pixel, uint32_t odd,
                       uint32_t other) {
    const uint64_t rowBytes = BmpRowBytes(width, bits);
    std::string rows(rowBytes * height, '\0');
    for (uint32_t i = 0; i < width * height; ++i) {
        const uint32_t value = i == odd ? other : pixel;
        for (uint32_t b = 0; b < bits / 8u; ++b)
            rows[i / width * rowBytes + i % width * (bits / 8) + b] =
                static_cast<char>(value >> (8 * b) & 0xFF);
    }
    return rows;
}

// "One colour" is judged on the colours the palette and the masks give, as a whole decoding
// would give them: indices of entries alike are one colour, bits that no mask takes make no
// difference, padding is never read as pixels, and an index past a short palette is left
// unjudged (a decoder would read an entry it never set).
TEST(ImageSurvey, BmpColoursAreThoseOfThePaletteAndTheMasks) {
    constexpr uint32_t kNone = 0xFFFFFFFF;  // every pixel alike
    // 8-bit indices 0x5A and 0x5B in turn; the entry of 0x5B made the one of 0x5A.
    std::string twoIndices(BmpRowBytes(16, 8) * 4, '\x5A');
    for (size_t at = 1; at < twoIndices.size(); at += 2)
        twoIndices[at] = '\x5B';
    std::string alike = MakeBmpOfKind({.bitsPerPixel = 8}, 16, 4, twoIndices);
    alike.replace(54 + 4 * 0x5B, 3, alike, 54 + 4 * 0x5A, 3);
    alike[54 + 4 * 0x5B + 3] = '\x77';  // the entry's fourth byte is no colour
    // 4-bit index 2 in 7 pixels a row: each row's fourth byte holds the last pixel and 4 bits
    // of padding, here index 15, past the palette.
    std::string fourBit(BmpRowBytes(7, 4) * 3, '\x22');
    for (size_t at = 3; at < fourBit.size(); at += 4)
        fourBit[at] = '\x2F';
    std::string fourBitPastPalette = fourBit;
    fourBitPastPalette[1] = '\x2F';
    // 1-bit index 0 in 3 pixels a row, the padding bits set.
    std::string oneBit(BmpRowBytes(3, 1) * 2, '\xFF');
    for (size_t at = 0; at < oneBit.size(); at += 4)
        oneBit[at] = '\x1F';
    std::string oneBitPastPalette = oneBit;
    oneBitPastPalette[4] = '\x9F';
    // A 12-byte header with all 256 entries and no more: stb_image counts 252 of them.
    const BmpKind core8{.infoBytes = 12, .bitsPerPixel = 8};
    const uint32_t k565[4] = {0xF800, 0x07E0, 0x001F, 0};
    const uint32_t kRgb[4] = {0xFF0000, 0xFF00, 0xFF, 0};
    const struct {
        const char* name;
        std::string bytes;
        bool uniform;
    } cases[] = {
        {"8-bit, two indices of one colour", alike, true},
        {"8-bit, two indices of two colours", MakeBmpOfKind({.bitsPerPixel = 8}, 16, 4, twoIndices),
         false},
        {"8-bit, a palette of 0x5B entries, index 0x5A",
         WithPaletteOf(0x5B, 8, 16, 4, RowsOf("\x5A", 8, 16, 4)), true},
        {"8-bit, a palette of 0x5B entries, index 0x5B as well",
         WithPaletteOf(0x5B, 8, 16, 4, twoIndices), false},
        {"8-bit, a palette of 0x5A entries, index 0x5A",
         WithPaletteOf(0x5A, 8, 16, 4, RowsOf("\x5A", 8, 16, 4)), false},
        {"4-bit, a palette of 3 entries, padding past it", WithPaletteOf(3, 4, 7, 3, fourBit),
         true},
        {"4-bit, a palette of 3 entries, a pixel past it",
         WithPaletteOf(3, 4, 7, 3, fourBitPastPalette), false},
        {"1-bit, a palette of 1 entry, padding past it", WithPaletteOf(1, 1, 3, 2, oneBit), true},
        {"1-bit, a palette of 1 entry, a pixel past it",
         WithPaletteOf(1, 1, 3, 2, oneBitPastPalette), false},
        {"8-bit, 12-byte header, index 0xFB of 252 counted",
         MakeBmpOfKind(core8, 16, 4, RowsOf("\xFB", 8, 16, 4)), true},
        {"8-bit, 12-byte header, index 0xFC of 252 counted",
         MakeBmpOfKind(core8, 16, 4, RowsOf("\xFC", 8, 16, 4)), false},
        {"16-bit 5-5-5, the unused top bit differs",
         MakeBmpOfKind({.bitsPerPixel = 16}, 9, 5, MaskedRows(16, 9, 5, 0x1234, 30, 0x9234)), true},
        {"16-bit 5-5-5, blue differs",
         MakeBmpOfKind({.bitsPerPixel = 16}, 9, 5, MaskedRows(16, 9, 5, 0x1234, 30, 0x1235)),
         false},
        {"16-bit 5-6-5, green's lowest bit differs",
         MakeBmpOfKind({.bitsPerPixel = 16, .compression = 3, .masks = {k565[0], k565[1], k565[2]}},
                       9, 5, MaskedRows(16, 9, 5, 0x1234, 44, 0x1254)),
         false},
        {"32-bit, bit fields without alpha, the byte no mask takes differs",
         MakeBmpOfKind({.bitsPerPixel = 32, .compression = 3, .masks = {kRgb[0], kRgb[1], kRgb[2]}},
                       5, 5, MaskedRows(32, 5, 5, 0x00123456, 24, 0xFF123456)),
         true},
        {"32-bit, bit fields with alpha, alpha differs",
         MakeBmpOfKind({.infoBytes = 108,
                        .bitsPerPixel = 32,
                        .compression = 3,
                        .masks = {kRgb[0], kRgb[1], kRgb[2], 0xFF000000}},
                       5, 5, MaskedRows(32, 5, 5, 0x00123456, 24, 0xFF123456)),
         false},
        {"24-bit, a photograph's noise", MakeBmp(9, 5), false},
        {"32-bit, one colour",
         MakeBmpOfKind({.bitsPerPixel = 32}, 5, 5, MaskedRows(32, 5, 5, 0x80123456, kNone, 0)),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageSurvey survey = SurveyOf(Bmp, c.bytes);
        EXPECT_TRUE(survey.measured);
        EXPECT_EQ(survey.uniform, c.uniform);
    }
}

// Images of one colour that stb_image refuses to decode: measured, never called one colour.
TEST(ImageSurvey, BmpThatStbImageRefusesIsNeverOneColour) {
    const struct {
        const char* name;
        BmpKind kind;
        uint32_t height = 4;
        size_t patchAt = 0;  // a byte set to `patch`, where not 0
        char patch = 0;
    } cases[] = {
        {"a 64-byte info header", {.infoBytes = 64}},
        {"2 planes", {}, 4, 26, 2},
        {"2 bits per pixel", {.bitsPerPixel = 2}},
        {"bit fields on 24-bit pixels", {.compression = 3}},
        {"bit fields on 8-bit pixels", {.bitsPerPixel = 8, .compression = 3}},
        {"JPEG inside", {.compression = 4}},
        {"16-bit pixels after a 12-byte header", {.infoBytes = 12, .bitsPerPixel = 16}},
        {"4 bytes between the headers and 24-bit pixels", {.gapBytes = 4}},
        {"a palette of 257 entries", {.bitsPerPixel = 8, .gapBytes = 4}},
        {"no red mask", {.bitsPerPixel = 16, .compression = 3, .masks = {0, 0x3E0, 0x1F}}},
        {"a mask of 9 bits",
         {.bitsPerPixel = 32, .compression = 3, .masks = {0xFF800000, 0xFF00, 0xFF}}},
        {"three masks alike after a 40-byte header",
         {.bitsPerPixel = 16, .compression = 3, .masks = {0x1F, 0x1F, 0x1F}}},
        {"65,537 rows, more than stb_image decodes", {}, 65537},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t bits = c.kind.bitsPerPixel;
        std::string bmp =
            MakeBmpOfKind(c.kind, 3, c.height, std::string(BmpRowBytes(3, bits) * c.height, '\0'));
        if (c.patchAt != 0)
            bmp[c.patchAt] = c.patch;
        const ImageSurvey survey = SurveyOf(Bmp, bmp);
        EXPECT_TRUE(survey.measured);
        EXPECT_EQ(survey.height, c.height);
        EXPECT_FALSE(survey.uniform);
    }
    // The same image, of one colour, without the fault.
    EXPECT_TRUE(SurveyOf(Bmp, MakeBmpOfKind({}, 3, 4, std::string(12 * 4, '\0'))).uniform);
}

// Masks whose bits are not one run each are no colour channel the survey reads itself:
// stb_image decodes such an image whole, so only up to kLargestSurveyMemory at 4 bytes a pixel.
TEST(ImageSurvey, BmpWithScatteredMaskBitsIsDecodedWholeUpToTheCap) {
    const BmpKind scattered{.bitsPerPixel = 16, .compression = 3, .masks = {0x7C00, 0x3E0, 0x15}};
    EXPECT_TRUE(
        SurveyOf(Bmp, MakeBmpOfKind(scattered, 9, 5, MaskedRows(16, 9, 5, 0x1234, 0, 0x1234)))
            .uniform);
    EXPECT_FALSE(
        SurveyOf(Bmp, MakeBmpOfKind(scattered, 9, 5, MaskedRows(16, 9, 5, 0x1234, 44, 0x1634)))
            .uniform);
    constexpr uint32_t kWidth = 2048, kHeight = kLargestSurveyMemory / 4 / kWidth + 1;
    const ImageSurvey large =
        SurveyOf(Bmp, MakeBmpOfKind(scattered, kWidth, kHeight,
                                    std::string(BmpRowBytes(kWidth, 16) * kHeight, '\x10')));
    EXPECT_TRUE(large.measured);
    EXPECT_FALSE(large.uniform);
}

// Counts what a survey pulls out of a memory source.
class CountingSource final : public ByteSource {
public:
    explicit CountingSource(std::string_view bytes) : inner_(bytes) {}
    uint64_t Size() const override { return inner_.Size(); }
    size_t ReadAt(uint64_t offset, void* buffer, size_t size) override {
        const size_t got = inner_.ReadAt(offset, buffer, size);
        bytesRead += got;
        return got;
    }
    uint64_t bytesRead = 0;

private:
    MemorySource inner_;
};

// The offset of the first marker after the first scan's data.
size_t FirstScanEnd(const std::string& jpeg) {
    for (size_t at = jpeg.find("\xFF\xDA") + 2; at + 1 < jpeg.size(); ++at) {
        const auto next = static_cast<unsigned char>(jpeg[at + 1]);
        const bool restart = next >= 0xD0 && next <= 0xD7;
        if (jpeg[at] == '\xFF' && next != 0 && next != 0xFF && !restart)
            return at;
    }
    ADD_FAILURE() << "no marker after the first scan";
    return jpeg.size();
}

// A progressive JPEG is decoded whole before its first row: padding between its scans (bytes
// that belong to no marker, which libjpeg reads one by one) must not keep the decoding
// reading. Read to a bound set by its blocks, it is measured and not judged.
TEST(ImageSurvey, PaddingBetweenScansIsReadOnlyToABound) {
    std::string jpeg = MakeJpeg(16, 16, {.oneColour = 0x808080, .progressive = true});
    jpeg.insert(FirstScanEnd(jpeg), std::string(64 << 20, '\0'));
    CountingSource source(jpeg);
    const ImageSurvey survey = SurveyJpeg(source);
    EXPECT_TRUE(survey.measured);
    EXPECT_EQ(survey.width, 16u);
    EXPECT_FALSE(survey.uniform);
    EXPECT_TRUE(survey.tooCostly);
    EXPECT_LT(source.bytesRead, 2u << 20);
}

// A progressive JPEG may repeat a scan (the same coefficients in full precision again), which
// libjpeg takes without a warning: each copy, a few bytes in an image of one colour, is one
// more pass over the blocks. A few such passes are judged as any other image is; past the
// bound the image is measured and too costly to judge, and the copies after it are not read.
TEST(ImageSurvey, RepeatedScansAreDecodedOnlyToABound) {
    const struct {
        const char* name;
        int repeats;
        bool uniform;
        bool tooCostly;
    } cases[] = {
        {"8 copies of the last scan", 8, true, false},
        {"3000 copies", 3000, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string jpeg =
            MakeJpeg(512, 512, {.oneColour = 0x808080, .repeatedScans = c.repeats});
        CountingSource source(jpeg);
        const ImageSurvey survey = SurveyJpeg(source);
        EXPECT_TRUE(survey.measured);
        EXPECT_EQ(survey.width, 512u);
        EXPECT_EQ(survey.uniform, c.uniform);
        EXPECT_EQ(survey.tooCostly, c.tooCostly);
        if (c.tooCostly) {
            EXPECT_LT(source.bytesRead, jpeg.size() / 4);
        }
    }
}

// A tall image whose only other colour is its last stored row's last pixel, and the same of one
// colour: its chunks grow to the largest, and the last one is read to its end.
TEST(ImageSurvey, TallBmpIsJudgedToItsLastRow) {
    constexpr uint32_t kWidth = 64, kHeight = 20000;
    std::string pixels = RowsOf("\x10\x20\x30", 24, kWidth, kHeight);
    EXPECT_TRUE(SurveyOf(Bmp, MakeBmpOfKind({}, kWidth, kHeight, pixels)).uniform);
    pixels[pixels.size() - 1] = '\x31';  // red of the last pixel, rows being 192 bytes
    EXPECT_FALSE(SurveyOf(Bmp, MakeBmpOfKind({}, kWidth, kHeight, pixels)).uniform);
}

// The decoded image is never held whole, so a BMP of any size is judged: one of 2048 x 2048
// pixels of 4 bytes (16 MiB, above what a whole decoding was once allowed) is read to its end
// and found uniform; one whose first stored row varies is judged from its first rows.
TEST(ImageSurvey, LargeBmpIsJudgedAndStopsAtItsSecondColour) {
    {
        const std::string bytes =
            MakeBmpOfKind({.bitsPerPixel = 32}, 2048, 2048,
                          RowsOf(std::string("\x10\x20\x30\x40", 4), 32, 2048, 2048));
        CountingSource source(bytes);
        const ImageSurvey survey = SurveyBmp(source);
        EXPECT_TRUE(survey.uniform);
        EXPECT_GE(source.bytesRead, bytes.size());
    }
    {
        std::string pixels = RowsOf("\x10\x20\x30", 24, 2048, 2048);
        pixels[3 * 1000] = '\x11';
        const std::string bytes = MakeBmpOfKind({}, 2048, 2048, pixels);
        CountingSource source(bytes);
        const ImageSurvey survey = SurveyBmp(source);
        EXPECT_TRUE(survey.measured);
        EXPECT_FALSE(survey.uniform);
        EXPECT_LT(source.bytesRead, bytes.size() / 100);
    }
}

// A source whose reads from `from` on fail (throw), or find nothing, as a file that shrank
// after it was measured.
class BrokenSource final : public ByteSource {
public:
    BrokenSource(std::string_view bytes, uint64_t from, bool throws)
        : inner_(bytes), from_(from), throws_(throws) {}
    uint64_t Size() const override { return inner_.Size(); }
    size_t ReadAt(uint64_t offset, void* buffer, size_t size) override {
        if (offset + size > from_ && throws_)
            throw OperationFailure("Input/output error");
        if (offset >= from_)
            return 0;
        return inner_.ReadAt(offset, buffer, std::min<uint64_t>(size, from_ - offset));
    }

private:
    MemorySource inner_;
    uint64_t from_;
    bool throws_;
};

// A read of the pixels that fails, or finds the file shorter than measured, leaves the image
// measured and unjudged (stb_image would make black pixels of what is missing), and raises
// nothing.
TEST(ImageSurvey, BmpReadFailureLeavesItUnjudged) {
    const std::string black = MakeBmp(64, 300, {.oneColour = 0});
    for (const bool throws : {true, false}) {
        for (const uint64_t from : {uint64_t{54}, uint64_t{54 + 192 * 150}, black.size() - 1}) {
            SCOPED_TRACE((throws ? "failing from " : "cut at ") + std::to_string(from));
            BrokenSource source(black, from, throws);
            ImageSurvey survey;
            EXPECT_NO_THROW(survey = SurveyBmp(source));
            EXPECT_TRUE(survey.measured);
            EXPECT_FALSE(survey.uniform);
        }
    }
    EXPECT_TRUE(SurveyOf(Bmp, black).uniform);
}

// A BMP whose rows are run-length encoded: measured from its header; stb_image does not decode
// that kind, so it is never called one colour.
TEST(ImageSurvey, RunLengthBmpIsMeasuredOnly) {
    std::string bytes = MakeBmp(8, 8, {.oneColour = 0x10});
    bytes[30] = 1;  // compression: 8-bit run-length
    const ImageSurvey survey = SurveyOf(Bmp, bytes);
    EXPECT_TRUE(survey.measured);
    EXPECT_FALSE(survey.uniform);
}

}  // namespace
}  // namespace pixanote
