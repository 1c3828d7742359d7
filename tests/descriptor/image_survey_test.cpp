// The lint's surveys over bytes in memory: what each accepts, measures and decodes, and what it
// leaves unjudged. The rules' words are tested in lint_rules_test.cpp, the whole through the
// program in tests/app/cli_lint_test.cpp.

#include "descriptor/image_survey.h"

#include <gtest/gtest.h>

#include "tests/fixtures/bmp_builder.h"
#include "tests/fixtures/jpeg_writer.h"
#include "tests/fixtures/tga_builder.h"

namespace pixanote {
namespace {

using fixtures::MakeBmp;
using fixtures::MakeJpeg;
using fixtures::TgaBuilder;

enum Format { Tga, Jpeg, Bmp };

ImageSurvey SurveyOf(Format format, const std::string& bytes) {
    MemorySource source(bytes);
    switch (format) {
        case Tga:
            return SurveyTga(source);
        case Jpeg:
            return SurveyJpeg(source);
        case Bmp:
            return SurveyBmp(source);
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
        {"BMP, header only, 60000 x 60000: measured, nothing allocated", Bmp,
         MakeBmp(60000, 60000, {.headerOnly = true}), true, 60000, 60000, false},
        {"BMP, not a BMP", Bmp, "BX" + std::string(60, '\0'), false, 0, 0, false},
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
    EXPECT_LT(source.bytesRead, 2u << 20);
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
