// pixanote-cli --check --lint as a real process (on Windows too), copied into a folder of its
// own so that the settings beside it are the test's. Each image's descriptor is written first by
// a normal run, so the check's only lines are the lint's. Every check also makes sure that
// nothing in the image folder or beside the program changed.

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fixtures/bmp_builder.h"
#include "tests/fixtures/jpeg_writer.h"
#include "tests/fixtures/png_builder.h"
#include "tests/fixtures/tga_builder.h"
#include "tests/support/folder_listing.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::BmpOptions;
using fixtures::FilesIn;
using fixtures::MakeBmp;
using fixtures::MakeJpeg;
using fixtures::PngBuilder;
using fixtures::ProgramRun;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::TgaBuilder;
using fixtures::WriteBytes;

#ifdef _WIN32
constexpr const char* kProgramName = "pixanote-cli.exe";
#else
constexpr const char* kProgramName = "pixanote-cli";
#endif

const std::string kTooLong =
    "the long side is more than 8 times the short one, which Trainz refuses";
const std::string kOneColourError =
    "all one colour: Trainz refuses a texture of one colour above 64 pixels (trainz-build "
    "above 3.5); make it 8 x 8 or give it detail";
const std::string kOneColourWarning = "all one colour: Trainz warns about a texture without detail";
const std::string kNotJudged =
    "could not judge whether the image is all one colour: decoding it would take far longer than "
    "its size needs (repeated scans or padding in the JPEG)";
const std::string kCharacters =
    ": Trainz takes only ASCII letters, digits, space and - & , + ' . _ $ ( ) ~ in file names";

// A 24-bit TGA of this size whose last pixel differs from the others.
std::string VariedTga(uint16_t width, uint16_t height) {
    std::string pixels(size_t{width} * height * 3, '\x40');
    pixels.back() = '\x41';
    return TgaBuilder().Size(width, height).Pixels(pixels).Bytes();
}

// An 8-bit BMP of one colour whose palette holds only the two entries it counts in its header,
// as Pillow writes a short palette, where the depth allows 256.
std::string ShortPaletteBmp(uint32_t width, uint32_t height) {
    const std::string full =
        fixtures::MakeBmpOfKind({.bitsPerPixel = 8}, width, height,
                                std::string(fixtures::BmpRowBytes(width, 8) * height, '\0'));
    constexpr size_t kHeaders = 14 + 40, kEntries = 2;
    std::string bytes = full.substr(0, kHeaders + 4 * kEntries) + full.substr(kHeaders + 4 * 256);
    auto put = [&bytes](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    put(2, static_cast<uint32_t>(bytes.size()));  // the file's size
    put(10, kHeaders + 4 * kEntries);             // where the pixels start
    put(14 + 32, kEntries);                       // the palette entries used
    return bytes;
}

// What --check --lint shows of one image whose descriptor is right: a line for each of its
// warnings, and the tally.
void ExpectWarnings(const ProgramRun& run, const std::string& descriptor,
                    const std::vector<std::string>& warnings) {
    std::string expected;
    for (const std::string& warning : warnings)
        expected += descriptor + ": warning: " + warning + "\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "1 image checked: 0 descriptors missing, 0 differing, 0 refused, " +
                           std::to_string(warnings.size()) +
                           (warnings.size() == 1 ? " warning\n" : " warnings\n"));
}

class CliLintTest : public ::testing::Test {
protected:
    CliLintTest() {
        WriteBytes(program / kProgramName, ReadBytes(PIXANOTE_CLI_PATH));
#ifndef _WIN32
        chmod((program / kProgramName).c_str(), 0755);
#endif
    }

    ProgramRun Program(const std::vector<std::string>& params) {
        return fixtures::RunProgramForLines(program / kProgramName, params, streams.path());
    }

    // The check: the same run, and nothing in `folder` or beside the program changed.
    ProgramRun Check(const std::vector<std::string>& params, const std::string& folder) {
        const auto imagesBefore = FilesIn(folder);
        const auto programBefore = FilesIn(program.path());
        ProgramRun run = Program(params);
        EXPECT_EQ(FilesIn(folder), imagesBefore) << "the check changed the images";
        EXPECT_EQ(FilesIn(program.path()), programBefore) << "the check changed settings";
        return run;
    }

    TempFolder program;
    TempFolder streams;
};

// Each rule, with an image that breaks it and one that keeps it (no line expected).
TEST_F(CliLintTest, EachRuleWarnsOfTheImageThatBreaksIt) {
    const struct Case {
        const char* name;
        std::string file;
        std::string bytes;
        std::vector<std::string> warnings;  // each after "<descriptor path>: warning: "
    } cases[] = {
        {.name = "300 x 200 BMP",
         .file = "wall.bmp",
         .bytes = MakeBmp(300, 200),
         .warnings = {"300 x 200 pixels: neither side is a power of two (2, 4, ... 1024, 2048)"}},
        {.name = "256 x 128 BMP", .file = "wall.bmp", .bytes = MakeBmp(256, 128), .warnings = {}},
        {.name = "4096 x 512 TGA",
         .file = "wall.tga",
         .bytes = VariedTga(4096, 512),
         .warnings = {"4096 x 512 pixels: larger than the 2048 x 2048 Trainz takes"}},
        {.name = "2048 x 256 TGA",
         .file = "wall.tga",
         .bytes = VariedTga(2048, 256),
         .warnings = {}},
        {.name = "1024 x 64 JPEG",
         .file = "wall.jpg",
         .bytes = MakeJpeg(1024, 64),
         .warnings = {"1024 x 64 pixels: " + kTooLong}},
        {.name = "1024 x 128 JPEG",
         .file = "wall.jpg",
         .bytes = MakeJpeg(1024, 128),
         .warnings = {}},
        {.name = "one-colour BMP above 64 pixels",
         .file = "wall.bmp",
         .bytes = MakeBmp(16, 8, {.oneColour = 0x336699}),
         .warnings = {"16 x 8 pixels, " + kOneColourError}},
        {.name = "one-colour 8-bit BMP with a short palette",
         .file = "wall.bmp",
         .bytes = ShortPaletteBmp(16, 8),
         .warnings = {"16 x 8 pixels, " + kOneColourError}},
        {.name = "one-colour BMP of 64 pixels",
         .file = "wall.bmp",
         .bytes = MakeBmp(8, 8, {.oneColour = 0x336699}),
         .warnings = {"8 x 8 pixels, " + kOneColourWarning}},
        {.name = "one-colour JPEG above 64 pixels",
         .file = "wall.jpg",
         .bytes = MakeJpeg(32, 32, {.oneColour = 0x336699}),
         .warnings = {"32 x 32 pixels, " + kOneColourError}},
        {.name = "one-colour JPEG of 16 pixels",
         .file = "wall.jpg",
         .bytes = MakeJpeg(4, 4, {.oneColour = 0x336699}),
         .warnings = {"4 x 4 pixels, " + kOneColourWarning}},
        {.name = "one-colour TGA above 64 pixels",
         .file = "wall.tga",
         .bytes = TgaBuilder().Size(16, 16).Bytes(),
         .warnings = {"16 x 16 pixels, " + kOneColourError}},
        {.name = "one-colour 32-bit TGA of 4 pixels",
         .file = "wall.tga",
         .bytes = TgaBuilder().Size(2, 2).Depth(32).Bytes(),
         .warnings = {"2 x 2 pixels, " + kOneColourWarning}},
        {.name = "32-bit TGA, one alpha byte differs",
         .file = "wall.tga",
         .bytes = TgaBuilder().Size(16, 16).Depth(32).SetAlpha(200, 0).Bytes(),
         .warnings = {}},
        {.name = "JPEG photograph", .file = "wall.jpg", .bytes = MakeJpeg(64, 32), .warnings = {}},
        // Each copy of a scan is one more pass of the decoding over the image: a few are judged,
        // thousands (a few bytes each) would hold the check for long.
        {.name = "one-colour JPEG with its last scan repeated 8 times",
         .file = "wall.jpg",
         .bytes = MakeJpeg(1024, 1024, {.oneColour = 0x336699, .repeatedScans = 8}),
         .warnings = {"1024 x 1024 pixels, " + kOneColourError}},
        {.name = "one-colour JPEG with its last scan repeated 3000 times",
         .file = "wall.jpg",
         .bytes = MakeJpeg(1024, 1024, {.oneColour = 0x336699, .repeatedScans = 3000}),
         .warnings = {"1024 x 1024 pixels: " + kNotJudged}},
        {.name = "a non-ASCII letter",
         .file = "caf\xC3\xA9.bmp",
         .bytes = MakeBmp(8, 16),
         .warnings = {"\"caf\xC3\xA9.bmp\" holds \"\xC3\xA9\"" + kCharacters}},
        {.name = "a leading dot",
         .file = ".wall.bmp",
         .bytes = MakeBmp(8, 16),
         .warnings = {"\".wall.bmp\" starts with a dot: Trainz refuses file names that start with "
                      "a space, a "
                      "dot or ~"}},
        {.name = "a space before the extension",
         .file = "wall .bmp",
         .bytes = MakeBmp(8, 16),
         .warnings = {}},
        {.name = "every character Trainz takes",
         .file = "Wall_(1) & co's,+$~-.bmp",
         .bytes = MakeBmp(8, 16),
         .warnings = {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteBytes(folder / c.file, c.bytes);
        ASSERT_EQ(Program({folder.path()}).status, 0);
        const std::string descriptor =
            folder / c.file.substr(0, c.file.size() - 4) + ".texture.txt";
        ASSERT_NE(ReadBytes(descriptor), "");

        ProgramRun run = Check({"--check", "--lint", folder.path()}, folder.path());
        EXPECT_EQ(run.status, 0);  // warnings alone, without --strict
        ExpectWarnings(run, descriptor, c.warnings);
    }
}

// PNGs, with the kind on (-png): the size rules and the one-colour rules, every colour type
// taken as its colours (a palette's entries, alpha included).
TEST_F(CliLintTest, PngsGetTheSizeAndOneColourRules) {
    const struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> warnings;  // each after "<descriptor path>: warning: "
    } cases[] = {
        {.name = "300 x 200",
         .bytes = PngBuilder().Size(300, 200).Pixel(0, 0, {0, 0, 0}).Bytes(),
         .warnings = {"300 x 200 pixels: neither side is a power of two (2, 4, ... 1024, 2048)"}},
        {.name = "4096 x 512, interlaced",
         .bytes = PngBuilder().Size(4096, 512).Format(0, 1).Interlaced().Pixel(7, 7, {0}).Bytes(),
         .warnings = {"4096 x 512 pixels: larger than the 2048 x 2048 Trainz takes"}},
        {.name = "1024 x 64",
         .bytes = PngBuilder().Size(1024, 64).Format(6, 8).Pixel(5, 5, {0, 0, 0, 0}).Bytes(),
         .warnings = {"1024 x 64 pixels: " + kTooLong}},
        {.name = "one colour above 64 pixels",
         .bytes = PngBuilder().Size(16, 16).Format(6, 16).Fill({1, 2, 3, 4}).Bytes(),
         .warnings = {"16 x 16 pixels, " + kOneColourError}},
        {.name = "one colour of 64 pixels, two palette entries alike",
         .bytes = PngBuilder()
                      .Size(8, 8)
                      .Format(3, 1)
                      .Palette({0x336699, 0x336699})
                      .Pixel(1, 1, {1})
                      .Bytes(),
         .warnings = {"8 x 8 pixels, " + kOneColourWarning}},
        {.name = "two palette entries alike but for their alpha",
         .bytes = PngBuilder()
                      .Size(16, 16)
                      .Format(3, 1)
                      .Palette({0x336699, 0x336699})
                      .Trns(std::string("\xFF\x00", 2))
                      .Pixel(1, 1, {1})
                      .Bytes(),
         .warnings = {}},
        {.name = "256 x 128, a pixel of the last pass differs",
         .bytes = PngBuilder().Size(256, 128).Interlaced().Pixel(3, 1, {0, 0, 0}).Bytes(),
         .warnings = {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteBytes(folder / "wall.png", c.bytes);
        ASSERT_EQ(Program({"-png", "-onefolder", folder.path()}).status, 0);
        const std::string descriptor = folder / "wall.texture.txt";
        ASSERT_NE(ReadBytes(descriptor), "");

        ProgramRun run =
            Check({"--check", "--lint", "-png", "-onefolder", folder.path()}, folder.path());
        EXPECT_EQ(run.status, 0);
        ExpectWarnings(run, descriptor, c.warnings);
        // The kind off (no settings here turn it on): the PNG is not looked at.
        run = Check({"--check", "--lint", folder.path()}, folder.path());
        EXPECT_EQ(run.out, "");
    }
}

// The lint's lines follow the check's own for the same image, in the walk's order; --strict
// makes warnings count, in any order of the options; without --lint nothing of it shows; an
// image the check refuses gets no lint line.
TEST_F(CliLintTest, OptionsInAnyOrderAndStatuses) {
    TempFolder folder;
    WriteBytes(folder / "a.bmp", MakeBmp(300, 200));
    WriteBytes(folder / "b.tga", TgaBuilder().Type(10).Size(300, 200).Bytes());  // refused
    WriteBytes(folder / "c.jpg", MakeJpeg(64, 64));
    ASSERT_EQ(Program({folder.path()}).status, 0);
    WriteBytes(folder / "c.texture.txt", "Primary=other.jpg\r\nTile=st\r\n");

    const std::string a = folder / "a.texture.txt", b = folder / "b.texture.txt",
                      c = folder / "c.texture.txt";
    const std::string findings =
        a + ": warning: 300 x 200 pixels: neither side is a power of two (2, 4, ... 1024, 2048)\n" +
        b + ": refused: Compressed TGAs not supported \"b.tga\".\n" + c +
        ": differs: Primary=c.jpg expected, file says other.jpg\n";
    const std::string summary =
        "3 images checked: 0 descriptors missing, 1 differing, 1 refused, 1 warning\n";
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {"--lint"}, {"--lint", "--strict"}, {"--strict", "--verbose", "--lint"}}) {
        std::vector<std::string> params = {"--check"};
        params.insert(params.end(), options.begin(), options.end());
        params.push_back(folder.path());
        SCOPED_TRACE(params[1]);
        ProgramRun run = Check(params, folder.path());
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.out, options.size() == 3 ? a + ": ok\n" + findings : findings);
        EXPECT_EQ(run.err, summary);
    }

    // Warnings alone: status 3 only with --strict.
    WriteBytes(folder / "b.tga", VariedTga(16, 16));
    ASSERT_EQ(Program({folder / "b.tga"}).status, 0);
    WriteBytes(folder / "c.texture.txt", "Primary=c.jpg\r\nTile=st\r\n");
    const std::string warningsOnly =
        "3 images checked: 0 descriptors missing, 0 differing, 0 refused, 1 warning\n";
    ProgramRun run = Check({"--check", "--lint", folder.path()}, folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, warningsOnly);
    run = Check({"--check", "--strict", "--lint", folder.path()}, folder.path());
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, warningsOnly);
    run = Check({"--check", "--strict", folder.path()}, folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "3 images checked: 0 descriptors missing, 0 differing, 0 refused, 0 warnings\n");
    // Not an option after the form's first word: a folder of that name.
    run = Check({"--check", folder.path(), "--lint"}, folder.path());
    EXPECT_EQ(run.status, 2);
}

// A JPEG the lint cannot judge in reasonable time (its scans repeated thousands of times, a few
// bytes each) gets its line, a warning as the others are, and the check goes on with the next
// image.
TEST_F(CliLintTest, AJpegTooCostlyToJudgeIsSaidSoAndTheCheckGoesOn) {
    TempFolder folder;
    WriteBytes(folder / "a.jpg",
               MakeJpeg(1024, 1024, {.oneColour = 0x808080, .repeatedScans = 3000}));
    WriteBytes(folder / "b.bmp", MakeBmp(16, 8, {.oneColour = 0x336699}));
    ASSERT_EQ(Program({folder.path()}).status, 0);
    const std::string lines =
        folder / "a.texture.txt" + ": warning: 1024 x 1024 pixels: " + kNotJudged + "\n" +
        folder / "b.texture.txt" + ": warning: 16 x 8 pixels, " + kOneColourError + "\n";
    const std::string summary =
        "2 images checked: 0 descriptors missing, 0 differing, 0 refused, 2 warnings\n";
    ProgramRun run = Check({"--check", "--lint", folder.path()}, folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, lines);
    EXPECT_EQ(run.err, summary);
    run = Check({"--check", "--lint", "--strict", folder.path()}, folder.path());
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, lines);
    EXPECT_EQ(run.err, summary);
}

// A tree in which every image keeps every rule: no line at all, status 0 even with --strict.
TEST_F(CliLintTest, ATreeThatKeepsEveryRuleGivesNoWarning) {
    TempFolder folder;
    fixtures::MakeFolder(folder / "sub");
    WriteBytes(folder / "brick wall.bmp", MakeBmp(512, 64));
    WriteBytes(folder / "sub/roof-2.tga",
               TgaBuilder().Size(64, 64).Depth(32).SetAlpha(5, 0).Bytes());
    WriteBytes(folder / "sub/Door (old).jpg", MakeJpeg(128, 256));
    ASSERT_EQ(Program({"-subfolders", folder.path()}).status, 0);

    ProgramRun run =
        Check({"--check", "--lint", "--strict", "-subfolders", folder.path()}, folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "3 images checked: 0 descriptors missing, 0 differing, 0 refused, 0 warnings\n");
}

}  // namespace
}  // namespace pixanote
