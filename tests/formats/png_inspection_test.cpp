// The PNG inspection over fixtures written in code: every colour type at every depth, with and
// without tRNS, interlaced and not, each case's verdict; the damaged files and their refusals;
// and a few through a scan, for the descriptors' bytes.

#include "formats/png_inspection.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/operation_failure.h"
#include "formats/app_state.h"
#include "scan/find_images.h"
#include "tests/fixtures/png_builder.h"
#include "tests/fuzz/failing_source.h"
#include "tests/support/fake_ui.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::FakeUserInterface;
using fixtures::PngBuilder;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::WriteBytes;
using Place = PngBuilder::Place;

// What InspectPng must say of one file.
struct Expected {
    bool passed = true;
    AlphaKind alphaKind = AlphaKind::None;
    bool allZero = false;      // every alpha 0: PassClear when asked
    std::string refusal = {};  // after "Couldn't load \"x.png\". "
};

const Expected kNone{};
const Expected kMasked{.alphaKind = AlphaKind::Masked};
const Expected kSemi{.alphaKind = AlphaKind::Semitransparent};
const Expected kClear{.alphaKind = AlphaKind::Masked, .allZero = true};
Expected Refused(std::string message) {
    return {.passed = false, .refusal = std::move(message)};
}
const std::string kNotPng = "Not a PNG image.";
const std::string kCutShort = "The PNG is cut short.";
const std::string kDamagedChunk = "A PNG chunk is damaged.";
const std::string kBadHeader = "Invalid PNG header.";
const std::string kTooLarge = "Image too large.";
const std::string kDamagedData = "The PNG image data is damaged.";

struct Case {
    std::string name;
    std::string bytes;
    Expected expected;
};

// Runs each case through InspectPng, asked whether every alpha is 0 and not asked.
void ExpectVerdicts(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool asked : {false, true}) {
            SCOPED_TRACE(asked ? "all-zero alpha asked" : "not asked");
            MemorySource source(c.bytes);
            const ImageVerdict verdict = InspectPng(source, "x.png", asked);
            EXPECT_EQ(verdict.passed, c.expected.passed);
            EXPECT_EQ(verdict.refusal,
                      c.expected.passed ? "" : "Couldn't load \"x.png\". " + c.expected.refusal);
            EXPECT_EQ(verdict.alphaKind, c.expected.alphaKind);
            EXPECT_EQ(verdict.alphaAllZero, asked && c.expected.allZero);
            EXPECT_FALSE(verdict.is16Bit);
        }
    }
}

// The depths the format allows for each colour type.
struct Format {
    uint8_t colourType;
    std::vector<uint8_t> depths;
};
const std::vector<Format> kFormats = {
    {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}},
};

std::string FormatName(uint8_t colourType, uint8_t depth, bool interlaced) {
    return "colour type " + std::to_string(colourType) + ", " + std::to_string(depth) + " bits" +
           (interlaced ? ", interlaced" : "");
}

// Every colour type at every depth, interlaced and not, at a size whose Adam7 passes all hold
// pixels and at sizes that leave some of them empty (one row high, the last pass is the sixth):
// plain; with tRNS; with an alpha between 0 and the largest in one pixel, in one pass or
// another.
TEST(InspectPng, JudgesEveryColourTypeAndDepth) {
    std::vector<Case> cases;
    for (const Format& format : kFormats) {
        for (const uint8_t depth : format.depths) {
            for (const bool interlaced : {false, true}) {
                for (const auto& [width, height] : {std::pair{13u, 11u}, std::pair{3u, 2u},
                                                    std::pair{17u, 1u}, std::pair{1u, 2u}}) {
                    const std::string name = FormatName(format.colourType, depth, interlaced) +
                                             ", " + std::to_string(width) + " x " +
                                             std::to_string(height);
                    const uint16_t largest = static_cast<uint16_t>((1u << depth) - 1);
                    const PngBuilder plain = PngBuilder()
                                                 .Size(width, height)
                                                 .Format(format.colourType, depth)
                                                 .Interlaced(interlaced);
                    const bool alphaType = format.colourType == 4 || format.colourType == 6;
                    cases.push_back({name, plain.Bytes(), alphaType ? kMasked : kNone});
                    switch (format.colourType) {
                        case 0:
                            // Transparent: 0, which no pixel has; then the largest, every one.
                            cases.push_back({name + ", tRNS of a colour no pixel has",
                                             PngBuilder(plain).TransparentColour({0}).Bytes(),
                                             kMasked});
                            cases.push_back({name + ", tRNS of every pixel's colour",
                                             PngBuilder(plain).TransparentColour({largest}).Bytes(),
                                             kClear});
                            cases.push_back({name + ", tRNS of one pixel's colour",
                                             PngBuilder(plain)
                                                 .TransparentColour({0})
                                                 .Pixel(width - 1, height - 1, {0})
                                                 .Bytes(),
                                             kMasked});
                            if (depth == 16) {
                                // Both bytes of the value count, in their order.
                                cases.push_back({name + ", tRNS 0x0102, every pixel 0x0102",
                                                 PngBuilder(plain)
                                                     .TransparentColour({0x0102})
                                                     .Fill({0x0102})
                                                     .Bytes(),
                                                 kClear});
                                cases.push_back({name + ", tRNS 0x0102, every pixel 0x0201",
                                                 PngBuilder(plain)
                                                     .TransparentColour({0x0102})
                                                     .Fill({0x0201})
                                                     .Bytes(),
                                                 kMasked});
                            }
                            break;
                        case 2:
                            cases.push_back({name + ", tRNS of every pixel's colour",
                                             PngBuilder(plain)
                                                 .TransparentColour({largest, largest, largest})
                                                 .Bytes(),
                                             kClear});
                            // Only a pixel of all three samples counts.
                            cases.push_back({name + ", tRNS of one pixel's colour",
                                             PngBuilder(plain)
                                                 .TransparentColour({largest, 1, largest})
                                                 .Pixel(1, 1, {largest, 1, largest})
                                                 .Pixel(2, 1, {largest, 1, 1})
                                                 .Bytes(),
                                             kMasked});
                            break;
                        case 3: {
                            // Entry 0 opaque, entry 1 clear, every entry from 2 on half clear:
                            // only the entries the pixels use count.
                            std::string alphas = "\xFF";
                            alphas += '\0';
                            alphas.append((1u << depth) - 2, '\x80');
                            cases.push_back({name + ", tRNS, unused entries semitransparent",
                                             PngBuilder(plain)
                                                 .Trns(alphas)
                                                 .Pixel(width - 1, height - 1, {1})
                                                 .Bytes(),
                                             kMasked});
                            cases.push_back({name + ", tRNS, every pixel clear",
                                             PngBuilder(plain).Trns(alphas).Fill({1}).Bytes(),
                                             kClear});
                            if (depth > 1)
                                cases.push_back({name + ", tRNS, one pixel semitransparent",
                                                 PngBuilder(plain)
                                                     .Trns(alphas)
                                                     .Pixel(width - 1, height - 1, {2})
                                                     .Bytes(),
                                                 kSemi});
                            // Entries past tRNS are opaque.
                            cases.push_back(
                                {name + ", tRNS shorter than the palette",
                                 PngBuilder(plain).Trns(std::string(1, '\x80')).Fill({1}).Bytes(),
                                 kMasked});
                            break;
                        }
                        case 4:
                        case 6: {
                            const size_t alpha = format.colourType == 4 ? 1 : 3;
                            cases.push_back(
                                {name + ", every alpha 0",
                                 PngBuilder(plain)
                                     .Fill(alpha == 1 ? std::initializer_list<uint16_t>{9, 0}
                                                      : std::initializer_list<uint16_t>{9, 9, 9, 0})
                                     .Bytes(),
                                 kClear});
                            const std::vector<uint16_t> between =
                                depth == 8 ? std::vector<uint16_t>{1, 128, 254}
                                           : std::vector<uint16_t>{1, 0x00FF, 0xFF00, 65534};
                            // The first pixel, the one after it in pass 2, one in pass 4,
                            // one in pass 7 and the last.
                            const std::vector<std::pair<uint32_t, uint32_t>> places = {
                                {0, 0}, {4, 0}, {2, 4}, {5, 3}, {width - 1, height - 1}};
                            for (const uint16_t value : between) {
                                for (const auto& [x, y] : places) {
                                    if (x >= width || y >= height)
                                        continue;
                                    PngBuilder semi(plain);
                                    // Alpha 0 in the first pixel; grey + alpha takes the
                                    // first two samples given.
                                    semi.Pixel(0, 0, {largest, 0, 0, 0});
                                    if (alpha == 1)
                                        semi.Pixel(x, y, {7, value});
                                    else
                                        semi.Pixel(x, y, {7, 7, 7, value});
                                    cases.push_back({name + ", alpha " + std::to_string(value) +
                                                         " at " + std::to_string(x) + ", " +
                                                         std::to_string(y),
                                                     semi.Bytes(), kSemi});
                                }
                            }
                            // 0 and the largest only: masked.
                            cases.push_back(
                                {name + ", alpha 0 and the largest",
                                 alpha == 1
                                     ? PngBuilder(plain).Pixel(width - 1, 0, {3, 0}).Bytes()
                                     : PngBuilder(plain).Pixel(width - 1, 0, {3, 3, 3, 0}).Bytes(),
                                 kMasked});
                            break;
                        }
                        default:
                            break;
                    }
                }
            }
        }
    }
    ExpectVerdicts(cases);
}

// Rows stored with each filter type decode to the same pixels: an alpha between in a row after
// a filtered one, or in the filtered row itself, is still seen.
TEST(InspectPng, ReadsRowsOfEveryFilterType) {
    std::vector<Case> cases;
    for (const uint8_t filter : {uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{4}}) {
        for (const bool interlaced : {false, true}) {
            const std::string name =
                "filter type " + std::to_string(filter) + (interlaced ? ", interlaced" : "");
            PngBuilder image = PngBuilder()
                                   .Size(9, 9)
                                   .Format(6, 8)
                                   .Interlaced(interlaced)
                                   .Fill({200, 100, 50, 255})
                                   .Pixel(3, 3, {1, 2, 3, 0});
            for (size_t row = 0; row < 12; ++row)
                image.RowFilter(row, row % 2 ? filter : uint8_t{0});
            cases.push_back({name, image.Bytes(), kMasked});
            cases.push_back({name + ", an alpha between",
                             PngBuilder(image).Pixel(8, 8, {1, 2, 3, 77}).Bytes(), kSemi});
            cases.push_back({name + ", 16 bits",
                             PngBuilder(image).Format(6, 16).Pixel(8, 7, {1, 2, 3, 300}).Bytes(),
                             kSemi});
        }
    }
    // A filter type the format does not have.
    cases.push_back(
        {"filter type 5", PngBuilder().Size(4, 4).RowFilter(2, 5).Bytes(), Refused(kDamagedData)});
    ExpectVerdicts(cases);
}

// An animated PNG is judged by its default image alone: here opaque, with frames after it whose
// every alpha is 128.
TEST(InspectPng, JudgesAnAnimatedPngByItsDefaultImage) {
    ExpectVerdicts({
        {"RGBA, frames semitransparent",
         PngBuilder().Size(8, 8).Format(6, 8).AnimatedFrames(2, {1, 2, 3, 128}).Bytes(), kMasked},
        {"RGB with tRNS, frames of the transparent colour",
         PngBuilder().Size(8, 8).TransparentColour({0, 0, 0}).AnimatedFrames(1, {0, 0, 0}).Bytes(),
         kMasked},
    });
}

// Every way a file can be damaged, with the refusal it gets.
TEST(InspectPng, RefusesDamagedFilesNamingWhatIsWrong) {
    const PngBuilder good = PngBuilder().Size(16, 16).Format(6, 8).Pixel(3, 3, {1, 2, 3, 128});
    const std::string goodBytes = good.Bytes();
    const size_t idatEnd = goodBytes.size() - 12;  // IEND is the last 12 bytes
    auto withIhdr = [&good](size_t at, char value) {
        std::string ihdr = good.Ihdr();
        ihdr[at] = value;
        return PngBuilder(good).IhdrData(ihdr).Bytes();
    };
    std::string garbage(64, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>(i * 37 + 11);
    const std::string rows = good.StoredRows();
    ExpectVerdicts({
        {"the good file", goodBytes, kSemi},
        {"empty", "", Refused(kNotPng)},
        {"a GIF", "GIF89a" + std::string(40, '\0'), Refused(kNotPng)},
        {"a TGA", std::string(18, '\0') + std::string(48, '\x80'), Refused(kNotPng)},
        {"seven bytes of the signature", goodBytes.substr(0, 7), Refused(kNotPng)},
        {"the signature with a line feed for its CR LF", "\x89PNG\n\x1a\n" + goodBytes.substr(8),
         Refused(kNotPng)},
        {"the signature alone", goodBytes.substr(0, 8), Refused(kCutShort)},
        {"cut inside IHDR", goodBytes.substr(0, 20), Refused(kCutShort)},
        {"cut after IHDR", goodBytes.substr(0, 33), Refused(kCutShort)},
        {"cut inside IDAT", goodBytes.substr(0, 33 + 20), Refused(kCutShort)},
        {"cut before IDAT's CRC", goodBytes.substr(0, idatEnd - 4), Refused(kCutShort)},
        // The file is read to IEND: the last IDAT's CRC is checked, and a file that ends
        // after the image data but before IEND is cut short. IEND's own CRC is not needed.
        {"cut inside IEND's CRC", goodBytes.substr(0, goodBytes.size() - 1), kSemi},
        {"no IEND", PngBuilder(good).NoIend().Bytes(), Refused(kCutShort)},
        {"bytes after IEND", goodBytes + "trailing bytes", kSemi},
        {"IDAT in chunks of 7 bytes, cut in the third",
         PngBuilder(good).IdatChunkBytes(7).TruncateTo(33 + 19 * 2 + 10).Bytes(),
         Refused(kCutShort)},
        {"IDAT in chunks of 7 bytes", PngBuilder(good).IdatChunkBytes(7).Bytes(), kSemi},
        {"IDAT holds the first rows only",
         PngBuilder(good).IdatStream(fixtures::ZlibStream(rows.substr(0, rows.size() / 2))).Bytes(),
         Refused(kCutShort)},
        {"IDAT empty", PngBuilder(good).IdatStream("").Bytes(), Refused(kCutShort)},
        {"IDAT does not inflate", PngBuilder(good).IdatStream(garbage).Bytes(),
         Refused(kDamagedData)},
        {"IDAT with a zlib header and no deflate stream after it",
         PngBuilder(good).IdatStream("\x78\x9c" + garbage).Bytes(), Refused(kDamagedData)},
        {"bad CRC on IHDR", PngBuilder(good).BadCrc("IHDR").Bytes(), Refused(kDamagedChunk)},
        {"bad CRC on IDAT", PngBuilder(good).BadCrc("IDAT").Bytes(), Refused(kDamagedChunk)},
        {"bad CRC on the first of several IDATs",
         PngBuilder(good).IdatChunkBytes(20).BadCrc("IDAT").Bytes(), Refused(kDamagedChunk)},
        {"bad CRC on IEND", PngBuilder(good).BadCrc("IEND").Bytes(), Refused(kDamagedChunk)},
        {"bad CRC on PLTE", PngBuilder().Size(4, 4).Format(3, 8).BadCrc("PLTE").Bytes(),
         Refused(kDamagedChunk)},
        // An ancillary chunk that is damaged is left out: the image is read without it.
        {"bad CRC on tEXt",
         PngBuilder(good)
             .Chunk(Place::BeforeIdat, "tEXt", std::string("Title\0x", 7))
             .BadCrc("tEXt")
             .Bytes(),
         kSemi},
        {"bad CRC on tRNS: read without alpha",
         PngBuilder().Size(4, 4).Format(3, 8).Trns("\x80").BadCrc("tRNS").Bytes(), kNone},
        {"an unknown critical chunk",
         PngBuilder(good).Chunk(Place::BeforeIdat, "CRIT", "data").Bytes(), Refused(kDamagedChunk)},
        {"an unknown critical chunk after IDAT",
         PngBuilder(good).Chunk(Place::AfterIdat, "CRIT", "data").Bytes(), Refused(kDamagedChunk)},
        {"an unknown ancillary chunk",
         PngBuilder(good).Chunk(Place::BeforeIdat, "crIt", "data").Bytes(), kSemi},
        {"a chunk longer than the format allows",
         goodBytes.substr(0, 33) + "\x80\0\0\0tEXt" + goodBytes.substr(33), Refused(kDamagedChunk)},
        {"IHDR of 12 bytes", PngBuilder(good).IhdrData(good.Ihdr().substr(0, 12)).Bytes(),
         Refused(kBadHeader)},
        {"PLTE before IHDR",
         std::string(fixtures::kPngSignature) + fixtures::PngChunk("PLTE", "\0\0\0") +
             goodBytes.substr(8),
         Refused(kBadHeader)},
        {"width 0", PngBuilder(good).Size(0, 16).Bytes(), Refused(kBadHeader)},
        {"height 0", PngBuilder(good).Size(16, 0).Bytes(), Refused(kBadHeader)},
        {"width 2^31", withIhdr(0, '\x80'), Refused(kBadHeader)},
        {"depth 3", PngBuilder(good).Format(6, 3).Bytes(), Refused(kBadHeader)},
        {"depth 0", PngBuilder(good).Format(0, 0).Bytes(), Refused(kBadHeader)},
        {"depth 32", PngBuilder(good).Format(2, 32).Bytes(), Refused(kBadHeader)},
        {"colour type 5", PngBuilder(good).Format(5, 8).Bytes(), Refused(kBadHeader)},
        {"colour type 1", PngBuilder(good).Format(1, 8).Bytes(), Refused(kBadHeader)},
        {"colour type 7", PngBuilder(good).Format(7, 8).Bytes(), Refused(kBadHeader)},
        {"RGB of 4 bits", PngBuilder(good).Format(2, 4).Bytes(), Refused(kBadHeader)},
        {"palette of 16 bits", PngBuilder(good).Format(3, 16).Bytes(), Refused(kBadHeader)},
        {"grey + alpha of 1 bit", PngBuilder(good).Format(4, 1).Bytes(), Refused(kBadHeader)},
        {"compression method 1", withIhdr(10, 1), Refused(kBadHeader)},
        {"filter method 1", withIhdr(11, 1), Refused(kBadHeader)},
        {"interlace method 2", withIhdr(12, 2), Refused(kBadHeader)},
        {"width 65536, beyond what we read", PngBuilder().Size(65536, 1).Format(0, 1).Bytes(),
         Refused(kTooLarge)},
        {"height 65536", PngBuilder().Size(1, 65536).Format(0, 1).Bytes(), Refused(kTooLarge)},
        // Ancillary chunks beyond the memory we give them are left out.
        {"an ancillary chunk beyond what we hold",
         PngBuilder(good)
             .Chunk(Place::BeforeIdat, "zTXt", std::string(9 * 1024 * 1024, 'x'))
             .Bytes(),
         kSemi},
        {"a palette image without PLTE", PngBuilder().Size(4, 4).Format(3, 8).NoPalette().Bytes(),
         Refused(kDamagedChunk)},
        {"a palette of 257 entries",
         PngBuilder().Size(4, 4).Format(3, 8).Palette(std::vector<uint32_t>(257, 0)).Bytes(),
         Refused(kDamagedChunk)},
        // A tRNS that does not fit the image is left out, as a damaged ancillary chunk is.
        {"tRNS longer than the palette",
         PngBuilder().Size(4, 4).Format(3, 2).Trns(std::string(5, '\x80')).Fill({1}).Bytes(),
         kNone},
        {"tRNS on grey + alpha",
         PngBuilder().Size(4, 4).Format(4, 8).TransparentColour({0}).Bytes(), kMasked},
        {"tRNS of the wrong size for RGB", PngBuilder().Size(4, 4).TransparentColour({255}).Bytes(),
         kNone},
        {"tRNS after IDAT",
         PngBuilder().Size(4, 4).Chunk(Place::AfterIdat, "tRNS", std::string(6, '\xFF')).Bytes(),
         kNone},
        {"IDAT holding more rows than the image",
         PngBuilder()
             .Size(4, 4)
             .IdatStream(fixtures::ZlibStream(PngBuilder().Size(4, 8).StoredRows()))
             .Bytes(),
         kNone},
        // libspng decodes an index past the palette as a colour of its own: the pixels are all
        // there, and nothing of them is judged but their alpha.
        {"a palette index past the palette",
         PngBuilder().Size(4, 4).Format(3, 4).Palette({1, 2}).Fill({5}).Bytes(), kNone},
    });
}

// A full-size 16-bit RGBA row of the widest image read: the one row buffer is 512 KiB.
TEST(InspectPng, ReadsTheWidestImage) {
    ExpectVerdicts({
        {"65535 x 2, 16-bit RGBA",
         PngBuilder().Size(65535, 2).Format(6, 16).Pixel(65534, 1, {0, 0, 0, 1}).Bytes(), kSemi},
        {"65535 x 1, 1-bit grey", PngBuilder().Size(65535, 1).Format(0, 1).Bytes(), kNone},
    });
}

// Memory whose reads fail, as a disk error would, once they reach byte `from`.
class FailingBeyond final : public ByteSource {
public:
    FailingBeyond(std::string_view bytes, uint64_t from) : memory_(bytes), from_(from) {}
    uint64_t Size() const override { return memory_.Size(); }
    size_t ReadAt(uint64_t offset, void* buffer, size_t size) override {
        if (offset + size > from_)
            throw OperationFailure("Input/output error");
        return memory_.ReadAt(offset, buffer, size);
    }

private:
    MemorySource memory_;
    uint64_t from_;
};

// A read that fails in the source ends the inspection with the source's failure, wherever it
// meets it: the signature, IHDR, a chunk before the image data, the image data, its CRC.
TEST(InspectPng, RaisesTheSourcesReadFailure) {
    const std::string bytes =
        PngBuilder()
            .Size(64, 64)
            .Format(6, 8)
            .Chunk(Place::BeforeIdat, "tEXt", std::string("Comment\0a comment", 17))
            .Bytes();
    for (const uint64_t from : {uint64_t{0}, uint64_t{8}, uint64_t{33}, uint64_t{40},
                                uint64_t{bytes.size() / 2}, uint64_t{bytes.size() - 13}}) {
        SCOPED_TRACE("reads fail from " + std::to_string(from));
        FailingBeyond source(bytes, from);
        try {
            InspectPng(source, "x.png");
            ADD_FAILURE() << "no failure raised";
        } catch (const OperationFailure& failure) {
            EXPECT_STREQ(failure.what(), "Input/output error");
        }
    }
    // The fuzzers' source fails only the reads that start at or after its offset: IEND, past
    // the last row, is read too.
    fuzzing::FailingFrom atIend(bytes, bytes.size() - 12);
    EXPECT_THROW(InspectPng(atIend, "x.png"), OperationFailure);
    fuzzing::FailingFrom pastIend(bytes, bytes.size());
    EXPECT_TRUE(InspectPng(pastIend, "x.png").passed);
}

// Through a scan with the kind on: the descriptors' bytes, and a refused PNG's log line.
TEST(InspectPng, AScanDescribesPngsByTheirVerdict) {
    TempFolder dir;
    WriteBytes(dir / "plain.png", PngBuilder().Size(8, 8).Bytes());
    WriteBytes(dir / "grey.PNG", PngBuilder().Size(8, 8).Format(0, 4).Interlaced().Bytes());
    WriteBytes(dir / "masked.png", PngBuilder()
                                       .Size(8, 8)
                                       .Format(3, 4)
                                       .Trns(std::string("\xFF\x00\x80", 3))
                                       .Fill({1})
                                       .Bytes());
    WriteBytes(dir / "semi.png",
               PngBuilder().Size(8, 8).Format(4, 16).Pixel(7, 7, {0, 0x8000}).Bytes());
    WriteBytes(dir / "cut.png", PngBuilder().Size(8, 8).DropLast(20).Bytes());
    AppState state;
    state.conversionOptions.Do(ImageKind::Png) = true;
    state.conversionOptions.ScanSubFolders = false;
    state.readingJobs = 1;
    FakeUserInterface ui;
    FindImages(state, ui, dir.folderString());

    EXPECT_EQ(ReadBytes(dir / "plain.texture.txt"), "Primary=plain.png\r\nTile=st\r\n");
    EXPECT_EQ(ReadBytes(dir / "grey.texture.txt"), "Primary=grey.PNG\r\nTile=st\r\n");
    EXPECT_EQ(ReadBytes(dir / "masked.texture.txt"),
              "Primary=masked.png\r\nAlpha=masked.png\r\nTile=st\r\nAlphaHint=masked\r\n");
    EXPECT_EQ(ReadBytes(dir / "semi.texture.txt"),
              "Primary=semi.png\r\nAlpha=semi.png\r\nTile=st\r\nAlphaHint=semitransparent\r\n");
    EXPECT_EQ(ReadBytes(dir / "cut.texture.txt"), "");
    bool refusalLogged = false;
    for (const std::string& line : ui.log)
        refusalLogged = refusalLogged || line == "Couldn't load \"cut.png\". The PNG is cut short.";
    EXPECT_TRUE(refusalLogged);

    // The kind off: none is read, none described.
    TempFolder off;
    WriteBytes(off / "plain.png", PngBuilder().Size(8, 8).Bytes());
    WriteBytes(off / "a.bmp", "BM");
    state.conversionOptions.Do(ImageKind::Png) = false;
    FakeUserInterface quiet;
    FindImages(state, quiet, off.folderString());
    EXPECT_EQ(ReadBytes(off / "plain.texture.txt"), "");
    EXPECT_EQ(quiet.log, std::vector<std::string>{off / "a.bmp"});
}

}  // namespace
}  // namespace pixanote
