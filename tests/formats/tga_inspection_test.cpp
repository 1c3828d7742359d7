/*
 * Drives LoadTGATexture over TGA files written to temporary folders, and InspectTga straight over
 * bytes in memory. Three outcomes are told apart: an image that passes with the kind of its alpha,
 * a refusal returned in the verdict with its message, and a failure thrown out of the call.
 * LoadTGATexture puts the path in the user interface's log, while a refusal's text stays in the
 * verdict. The source in memory counts the bytes asked for, to show how little is read, and can
 * fail on demand. The tests share no state; those that need POSIX calls are left out on Windows.
 */
#include "formats/tga_inspection.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/operation_failure.h"
#include "descriptor/load_tga_texture.h"
#include "tests/fixtures/tga_builder.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_ui.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::FailureOf;
using fixtures::FakeUserInterface;
using fixtures::MakeFolder;
using fixtures::OpenDescriptorCount;
using fixtures::TempFolder;
using fixtures::TgaBuilder;
using fixtures::WriteBytes;

#ifndef _WIN32
std::string Quote(const std::string& name) {
    return "\"" + name + "\"";
}
#endif  // _WIN32

#ifndef _WIN32
TEST(LoadTGATexture, RefusesWithTheMessageOfTheFirstRuleBroken) {
    // The length is given because the text holds zero bytes, at the first of which a plain C
    // string would end. The 18 bytes fill a whole TGA header, so the file is not refused as too
    // short: its third byte, the image type, is 'N' (78). Its second byte, the colour-map type, is
    // 'P' (80) and just as wrong, but the image type is judged first.
    const std::string pngStart("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0", 18);
    struct Case {
        const char* name;
        // A function rather than the bytes, because some cases are no regular file: one leaves the
        // path empty, one makes a folder there and one a FIFO.
        std::function<void(const std::string& path)> make;
        std::string expected;  // with <n> standing for the quoted file name
    };
    // The inner lambda holds its own copy of the content, since it runs in the loop below, long
    // after the parameter is gone.
    auto bytes = [](std::string content) {
        return [content](const std::string& path) { WriteBytes(path, content); };
    };
    const std::string unsupported =
        "Couldn't load <n>. Only 256 colour, 24 bit and 32bit TGA supported.";
    // Where a file ends decides its message. At 17 bytes the 18-byte header is incomplete, which
    // counts as not found; short pixels and short 8-bit indices have a message each. The two
    // images that are too large consist of a header alone, so their size must be judged before the
    // absence of pixels: 65535 x 65535 x 4 bytes is almost 16 GiB, and 65535 x 32769 indices are
    // 2,147,516,415 bytes, just above 2^31.
    const std::vector<Case> cases = {
        {.name = "missing", .make = [](const std::string&) {}, .expected = "File not found : <n>"},
        {.name = "17 bytes",
         .make = bytes(TgaBuilder().Size(1, 1).Bytes().substr(0, 17)),
         .expected = "File not found : <n>"},
        {.name = "folder",
         .make = [](const std::string& path) { MakeFolder(path); },
         .expected = "File not found : <n>"},
        {.name = "FIFO",
         .make = [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
         .expected = "File not found : <n>"},
        {.name = "type 3",
         .make = bytes(TgaBuilder().Type(3).Depth(8).Bytes()),
         .expected = unsupported},
        {.name = "type 9",
         .make = bytes(TgaBuilder().Type(9).Depth(8).Bytes()),
         .expected = unsupported},
        {.name = "type 10",
         .make = bytes(TgaBuilder().Type(10).Bytes()),
         .expected = "Compressed TGAs not supported <n>."},
        {.name = "type 11",
         .make = bytes(TgaBuilder().Type(11).Depth(8).Bytes()),
         .expected = unsupported},
        {.name = "type 0", .make = bytes(TgaBuilder().Type(0).Bytes()), .expected = unsupported},
        {.name = "PNG header", .make = bytes(pngStart), .expected = unsupported},
        {.name = "colour-map type 2",
         .make = bytes(TgaBuilder().ColourMap(2, 0, 0).Bytes()),
         .expected = "Couldn't load <n>. Colormapped TGA files not supported."},
        {.name = "depth 15",
         .make = bytes(TgaBuilder().Depth(15).Bytes()),
         .expected = "Couldn't load <n>. Only 24 and 32 bit TGA files supported."},
        {.name = "depth 0",
         .make = bytes(TgaBuilder().Depth(0).Bytes()),
         .expected = "Couldn't load <n>. Only 24 and 32 bit TGA files supported."},
        // Several faults: the image type is judged first, then the colour-map type.
        {.name = "type 10 and depth 15",
         .make = bytes(TgaBuilder().Type(10).Depth(15).Bytes()),
         .expected = "Compressed TGAs not supported <n>."},
        {.name = "colour-map type 2 and depth 15",
         .make = bytes(TgaBuilder().ColourMap(2, 0, 0).Depth(15).Bytes()),
         .expected = "Couldn't load <n>. Colormapped TGA files not supported."},
        {.name = "colour-mapped with 24-bit indices",
         .make = bytes(TgaBuilder().Type(1).ColourMap(1, 256, 24).Size(2, 2).Depth(24).Bytes()),
         .expected = unsupported},
        {.name = "colour-mapped with 16-bit indices",
         .make = bytes(TgaBuilder().Type(1).ColourMap(1, 256, 24).Size(2, 2).Depth(16).Bytes()),
         .expected = unsupported},
        {.name = "24-bit one byte short",
         .make = bytes(TgaBuilder().Size(3, 2).DropLast(1).Bytes()),
         .expected = "Couldn't read file <n>."},
        {.name = "24-bit short after a colour map",
         .make = bytes(TgaBuilder().ColourMap(1, 256, 24).Size(3, 2).DropLast(1).Bytes()),
         .expected = "Couldn't read file <n>."},
        {.name = "32-bit one byte short",
         .make = bytes(TgaBuilder().Size(3, 2).Depth(32).DropLast(1).Bytes()),
         .expected = "Couldn't read file <n>."},
        {.name = "16-bit one byte short",
         .make = bytes(TgaBuilder().Size(3, 2).Depth(16).DropLast(1).Bytes()),
         .expected = "Couldn't read file <n>."},
        {.name = "8-bit indices one byte short",
         .make = bytes(
             TgaBuilder().Type(1).ColourMap(1, 256, 24).Size(5, 5).Depth(8).DropLast(1).Bytes()),
         .expected = "Couldn't read image data in <n>."},
        {.name = "8-bit indices missing after a whole colour map",
         .make = bytes(
             TgaBuilder().Type(1).ColourMap(1, 2, 32).Size(1, 1).Depth(8).DropLast(1).Bytes()),
         .expected = "Couldn't read image data in <n>."},
        {.name = "too large",
         .make = bytes(TgaBuilder().Size(65535, 65535).Depth(32).Header()),
         .expected = "Couldn't load <n>. Image too large."},
        {.name = "8-bit indices too large",
         .make = bytes(TgaBuilder().Type(1).Size(65535, 32769).Depth(8).Header()),
         .expected = "Couldn't load <n>. Image too large."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case: a FIFO, folder or file left at the path by the case before
        // would spoil the next, above all the one that needs nothing there.
        TempFolder dir;
        const std::string path = dir / "Image.TGA";
        c.make(path);
        std::string expected = c.expected;
        // The refusal names the file without its folder and in the case it was given. Each
        // expected text must hold <n>: without it, find returns npos and replace throws.
        expected.replace(expected.find("<n>"), 3, Quote("Image.TGA"));
        FakeUserInterface ui;
        // Counted before the call and compared after it, so that a path through the refusals that
        // leaves the file open is noticed.
        const int openBefore = OpenDescriptorCount();

        const ImageVerdict verdict = LoadTGATexture(ui, path);
        EXPECT_FALSE(verdict.passed);
        EXPECT_EQ(verdict.refusal, expected);
        EXPECT_EQ(verdict.alphaKind, AlphaKind::None);
        // The path is the whole log: a refusal is handed back in the verdict, not logged by
        // LoadTGATexture itself.
        EXPECT_EQ(ui.log, std::vector<std::string>{path});
        EXPECT_EQ(ui.beeps, 0);
        EXPECT_EQ(OpenDescriptorCount(), openBefore);
    }
}
#endif  // _WIN32

#ifndef _WIN32
// Only 32-bit images have their alpha judged. They are Masked as long as every alpha is 0 or 255,
// even if all are 255 or there are no pixels at all; a single value from 1 to 254 makes them
// Semitransparent. The other depths here give None.
TEST(LoadTGATexture, PassesUsableImagesAndClassifiesTheirAlpha) {
    constexpr uint16_t kSide = 300;  // 300 x 300 x 4 bytes span two reading chunks
    // 300 x 300 x 4 is 360,000 bytes. Were the chunk to grow beyond that, the image would fit in
    // one read and the cases about the second chunk would no longer test it, so the build stops
    // instead.
    static_assert(size_t{kSide} * kSide * 4 > kTgaChunkBytes);
    const size_t lastPixel = size_t{kSide} * kSide - 1;
    // A pixel takes 4 bytes, so this is the index of the first one read by the second chunk. With
    // chunks of 256 KiB it is 65,536, well before the last pixel, 89,999.
    const size_t firstPixelOfSecondChunk = kTgaChunkBytes / 4;
    struct Case {
        const char* name;
        std::string bytes;
        AlphaKind expected;
    };
    // Default pixels are opaque, so a case changes just the alphas it is about. An image of zero
    // width or height has no pixel bytes to be short of: the one of zero height is cut at byte 20,
    // two bytes into its six-byte ID, and still passes. In the image descriptor 0x28, the low four
    // bits give 8 attribute bits and 0x20 puts the first row at the top; neither changes the
    // verdict.
    const std::vector<Case> cases = {
        {.name = "24-bit", .bytes = TgaBuilder().Size(3, 2).Bytes(), .expected = AlphaKind::None},
        {.name = "8-bit true colour",
         .bytes = TgaBuilder().Size(3, 2).Depth(8).Bytes(),
         .expected = AlphaKind::None},
        {.name = "8-bit indices, colour map of 32-bit entries from index 5",
         .bytes = TgaBuilder().Type(1).ColourMap(1, 256, 32, 5).Size(4, 3).Depth(8).Bytes(),
         .expected = AlphaKind::None},
        {.name = "8-bit indices without a colour map",
         .bytes = TgaBuilder().Type(1).Size(2, 2).Depth(8).Bytes(),
         .expected = AlphaKind::None},
        {.name = "32-bit fully opaque",
         .bytes = TgaBuilder().Size(3, 2).Depth(32).Bytes(),
         .expected = AlphaKind::Masked},
        {.name = "32-bit fully transparent",
         .bytes = TgaBuilder().Size(3, 2).Depth(32).FillAlpha(0).Bytes(),
         .expected = AlphaKind::Masked},
        {.name = "32-bit 0 and 255",
         .bytes = TgaBuilder().Size(3, 2).Depth(32).SetAlpha(4, 0).Bytes(),
         .expected = AlphaKind::Masked},
        {.name = "32-bit zero width",
         .bytes = TgaBuilder().Size(0, 7).Depth(32).Bytes(),
         .expected = AlphaKind::Masked},
        {.name = "32-bit zero height ending inside its ID",
         .bytes = TgaBuilder().Size(7, 0).Depth(32).Id("abcdef").TruncateTo(20).Bytes(),
         .expected = AlphaKind::Masked},
        {.name = "32-bit with one alpha of 128",
         .bytes = TgaBuilder().Size(3, 2).Depth(32).SetAlpha(2, 128).Bytes(),
         .expected = AlphaKind::Semitransparent},
        {.name = "32-bit with one alpha of 1",
         .bytes = TgaBuilder().Size(3, 1).Depth(32).SetAlpha(0, 1).Bytes(),
         .expected = AlphaKind::Semitransparent},
        {.name = "32-bit with one alpha of 254",
         .bytes = TgaBuilder().Size(3, 1).Depth(32).SetAlpha(1, 254).Bytes(),
         .expected = AlphaKind::Semitransparent},
        {.name = "32-bit, 128 in the last pixel after a full chunk",
         .bytes = TgaBuilder().Size(kSide, kSide).Depth(32).SetAlpha(lastPixel, 128).Bytes(),
         .expected = AlphaKind::Semitransparent},
        {.name = "32-bit, 128 in the first pixel of the second chunk",
         .bytes = TgaBuilder()
                      .Size(kSide, kSide)
                      .Depth(32)
                      .SetAlpha(firstPixelOfSecondChunk, 128)
                      .Bytes(),
         .expected = AlphaKind::Semitransparent},
        {.name = "32-bit larger than a chunk, all opaque",
         .bytes = TgaBuilder().Size(kSide, kSide).Depth(32).Bytes(),
         .expected = AlphaKind::Masked},
        // The colour map (768 bytes of 0x80) lies between the ID and the pixels: read from any
        // other place, the pixels would show alpha 0x80 or come out short.
        {.name = "32-bit after a colour map of 256 x 24 bits",
         .bytes = TgaBuilder().ColourMap(1, 256, 24).Id("id").Size(2, 1).Depth(32).Bytes(),
         .expected = AlphaKind::Masked},
        // Three 15-bit entries take two bytes each; five bytes would put the third colour byte
        // (0x80) in the alpha place.
        {.name = "32-bit after a colour map of 15-bit entries",
         .bytes = TgaBuilder()
                      .ColourMap(1, 3, 15)
                      .Size(1, 1)
                      .Depth(32)
                      .Pixels("\x80\x80\x80\xff")
                      .Bytes(),
         .expected = AlphaKind::Masked},
        {.name = "32-bit with trailing bytes",
         .bytes = TgaBuilder().Size(2, 1).Depth(32).Trailer("\x80\x80\x80\x80").Bytes(),
         .expected = AlphaKind::Masked},
        {.name = "24-bit with trailing bytes",
         .bytes = TgaBuilder().Size(2, 1).Trailer(std::string(500, 'x')).Bytes(),
         .expected = AlphaKind::None},
        {.name = "24-bit zero width ending after its ID",
         .bytes = TgaBuilder().Size(0, 9).Id("xyz").Bytes(),
         .expected = AlphaKind::None},
        {.name = "orientation and attribute bits",
         .bytes = TgaBuilder().Size(2, 1).Depth(32).ImageDescriptor(0x28).Bytes(),
         .expected = AlphaKind::Masked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string path = dir / "tex.tga";
        WriteBytes(path, c.bytes);
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);  // read-only files are read like any other
        FakeUserInterface ui;
        const int openBefore = OpenDescriptorCount();

        const ImageVerdict verdict = LoadTGATexture(ui, path);
        EXPECT_TRUE(verdict.passed);
        EXPECT_EQ(verdict.alphaKind, c.expected);
        EXPECT_EQ(verdict.refusal, "");
        // An image that passes leaves the same single line as a refused one; only the 16-bit
        // notice adds more.
        EXPECT_EQ(ui.log, std::vector<std::string>{path});
        EXPECT_EQ(ui.beeps, 0);
        EXPECT_EQ(OpenDescriptorCount(), openBefore);
    }
}
#endif  // _WIN32

#ifndef _WIN32
// A file we may not read is refused as not found, as a missing one is: one line, and the scan
// goes on (only the system's own failures, such as no descriptor left, end the command).
TEST(LoadTGATexture, AFileWeMayNotReadIsRefusedAsNotFound) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    TempFolder dir;
    const std::string path = dir / "locked.tga";
    WriteBytes(path, TgaBuilder().Size(2, 2).Bytes());
    // The mode changes after the bytes are written, as WriteBytes could not open the file once it
    // is 0. The image itself is a good one, so nothing but the permission can cause the refusal.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    FakeUserInterface ui;
    const ImageVerdict verdict = LoadTGATexture(ui, path);
    EXPECT_FALSE(verdict.passed);
    EXPECT_EQ(verdict.refusal, "File not found : \"locked.tga\"");
    EXPECT_EQ(ui.log, std::vector<std::string>{path});
}
#endif  // _WIN32

// A 16-bit image passes, unlike one of 15 bits, but is flagged in the verdict and announced to the
// user.
TEST(LoadTGATexture, AnnouncesA16BitImageWithThreeLinesAndOneBeep) {
    TempFolder dir;
    const std::string path = dir / "old.tga";
    WriteBytes(path, TgaBuilder().Size(3, 2).Depth(16).Bytes());
    FakeUserInterface ui;

    const ImageVerdict verdict = LoadTGATexture(ui, path);
    EXPECT_TRUE(verdict.passed);
    EXPECT_TRUE(verdict.is16Bit);
    EXPECT_EQ(verdict.alphaKind, AlphaKind::None);
    // The whole log is compared, so the order counts: the path as for any image, then an empty
    // line and the two lines of the notice.
    EXPECT_EQ(ui.log, (std::vector<std::string>{
                          path, "", " *** 16 bit colour TGA auto-converted to 24 bit ***",
                          " *** Save file if possible to make 24 bit version ***"}));
    EXPECT_EQ(ui.beeps, 1);
}

// A file that ends before its colour map does is not refused: the read throws, and no verdict
// comes back. Compare the indices cut off after a whole map, which are refused in the verdict. The
// first file stops at 767 of the map's 256 x 3 = 768 bytes, the second after two of the ID's eight
// bytes, before the map begins.
TEST(LoadTGATexture, AColourMapCutShortEndsTheCommand) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"ends inside the colour map", TgaBuilder()
                                           .Type(1)
                                           .ColourMap(1, 256, 24)
                                           .Size(2, 2)
                                           .Depth(8)
                                           .TruncateTo(18 + 767)
                                           .Bytes()},
        {"ends inside the image ID", TgaBuilder()
                                         .Type(1)
                                         .ColourMap(1, 2, 24)
                                         .Id("identity")
                                         .Size(1, 1)
                                         .Depth(8)
                                         .TruncateTo(20)
                                         .Bytes()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TempFolder dir;
        const std::string path = dir / "map.tga";
        WriteBytes(path, bytes);
        FakeUserInterface ui;
        const int openBefore = OpenDescriptorCount();

        EXPECT_EQ(FailureOf([&] { LoadTGATexture(ui, path); }), "Read beyond end of file");
        // The path is logged before the colour map is read, so the log tells which file ended the
        // command.
        EXPECT_EQ(ui.log, std::vector<std::string>{path});
        // The exception must close the file on its way out.
        EXPECT_EQ(OpenDescriptorCount(), openBefore);
    }
}

// The refused image comes first, so that a refusal or a failed state kept between calls would show
// in the verdict of the good one. Its single alpha of 9 lies between 0 and 255, hence
// Semitransparent.
TEST(LoadTGATexture, EachImageGetsAVerdictOfItsOwn) {
    TempFolder dir;
    WriteBytes(dir / "bad.tga", TgaBuilder().Type(10).Bytes());
    WriteBytes(dir / "good.tga", TgaBuilder().Size(1, 1).Depth(32).SetAlpha(0, 9).Bytes());
    FakeUserInterface ui;

    const ImageVerdict bad = LoadTGATexture(ui, dir / "bad.tga");
    const ImageVerdict good = LoadTGATexture(ui, dir / "good.tga");
    EXPECT_FALSE(bad.passed);
    EXPECT_EQ(bad.refusal, "Compressed TGAs not supported \"bad.tga\".");
    EXPECT_TRUE(good.passed);
    EXPECT_EQ(good.alphaKind, AlphaKind::Semitransparent);
    EXPECT_EQ(good.refusal, "");
    EXPECT_EQ(ui.log, (std::vector<std::string>{dir / "bad.tga", dir / "good.tga"}));
}

// Memory that counts what is read from it and can fail every read from some offset on.
class CountingSource final : public ByteSource {
public:
    // By default no read can fail, since no end of a read exceeds UINT64_MAX.
    explicit CountingSource(std::string bytes, uint64_t failFrom = UINT64_MAX)
        : bytes_(std::move(bytes)), memory_(bytes_), failFrom_(failFrom) {}
    uint64_t Size() const override { return memory_.Size(); }
    size_t ReadAt(uint64_t offset, void* buffer, size_t size) override {
        // A read fails if it ends past failFrom_, even if it starts before it. With 18, the
        // header's read of bytes 0 to 17 ends at 18 and succeeds, and any longer one fails.
        if (offset + size > failFrom_)
            throw OperationFailure("Input/output error");
        // Counts the bytes asked for, not those returned, so a request reaching past the end would
        // show as a larger total. A read that fails adds nothing.
        bytesRead += size;
        return memory_.ReadAt(offset, buffer, size);
    }
    uint64_t bytesRead = 0;

private:
    // Must stay declared before memory_: members are initialised in this order, and memory_ is
    // built from this string, the constructor's parameter having been moved from by then.
    std::string bytes_;
    MemorySource memory_;
    uint64_t failFrom_;
};

// Images without alpha to judge cost the 18 header bytes alone; even a colour map that is there in
// full is not read. For 32 bits the pixels are read chunk by chunk and reading stops after the
// chunk in which a partial alpha turns up, as nothing later can change the verdict. A masked image
// has to be read to its end: 18 + 1,048,576 bytes.
TEST(InspectTga, ReadsOnlyTheHeaderUnlessAlphaMustBeClassified) {
    const uint16_t side = 512;  // 1 MiB of 32-bit pixels, four chunks
    struct Case {
        const char* name;
        std::string bytes;
        uint64_t expectedRead;
    } cases[] = {
        {.name = "24-bit", .bytes = TgaBuilder().Size(side, side).Bytes(), .expectedRead = 18},
        {.name = "8-bit indices",
         .bytes = TgaBuilder().Type(1).ColourMap(1, 256, 24).Size(side, side).Depth(8).Bytes(),
         .expectedRead = 18},
        {.name = "32-bit, partial alpha in the first pixel",
         .bytes = TgaBuilder().Size(side, side).Depth(32).SetAlpha(0, 7).Bytes(),
         .expectedRead = 18 + kTgaChunkBytes},
        {.name = "32-bit, masked",
         .bytes = TgaBuilder().Size(side, side).Depth(32).Bytes(),
         .expectedRead = 18 + size_t{side} * side * 4},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A source for each case, so that its count starts at 0.
        CountingSource source(c.bytes);
        EXPECT_TRUE(InspectTga(source, "x.tga").passed);
        EXPECT_EQ(source.bytesRead, c.expectedRead);
    }
}

TEST(InspectTga, AFailedHeaderReadIsNotFoundWhileALaterOneEndsTheCommand) {
    // Failing from 0 stops the very first read, the header's. InspectTga turns that failure into a
    // refusal.
    CountingSource header(TgaBuilder().Size(1, 1).Depth(32).Bytes(), 0);
    ImageVerdict verdict = InspectTga(header, "a.tga");
    EXPECT_FALSE(verdict.passed);
    EXPECT_EQ(verdict.refusal, "File not found : \"a.tga\"");

    // Failing from 18 lets the header through and stops the read of the one pixel, bytes 18 to 21.
    // This failure is passed on to the caller.
    CountingSource pixels(TgaBuilder().Size(1, 1).Depth(32).Bytes(), 18);
    EXPECT_THROW(InspectTga(pixels, "a.tga"), OperationFailure);
}

// A masked image whose alpha bytes are all 0 is drawn fully transparent: the check warns of it.
TEST(LoadTGATexture, TellsAMaskedImageWhoseAlphaBytesAreAll0) {
    constexpr uint16_t kSide = 300;  // two reading chunks; the last pixel lies past every block
    const size_t lastPixel = size_t{kSide} * kSide - 1;
    // Here `expected` is the flag when asked for: true takes a 32-bit image with at least one
    // pixel and every alpha 0. A single 1 or 255 anywhere, even in the last pixel, makes it false.
    struct Case {
        const char* name;
        std::string bytes;
        bool expected;
    } cases[] = {
        {.name = "one pixel of alpha 0",
         .bytes = TgaBuilder().Size(1, 1).Depth(32).FillAlpha(0).Bytes(),
         .expected = true},
        {.name = "two chunks of alpha 0",
         .bytes = TgaBuilder().Size(kSide, kSide).Depth(32).FillAlpha(0).Bytes(),
         .expected = true},
        {.name = "one 255 in the first block",
         .bytes = TgaBuilder().Size(kSide, kSide).Depth(32).FillAlpha(0).SetAlpha(100, 255).Bytes(),
         .expected = false},
        {.name = "one 255 in the last pixel of the second chunk",
         .bytes = TgaBuilder()
                      .Size(kSide, kSide)
                      .Depth(32)
                      .FillAlpha(0)
                      .SetAlpha(lastPixel, 255)
                      .Bytes(),
         .expected = false},
        {.name = "fully opaque",
         .bytes = TgaBuilder().Size(3, 2).Depth(32).Bytes(),
         .expected = false},
        {.name = "semitransparent",
         .bytes = TgaBuilder().Size(3, 2).Depth(32).FillAlpha(0).SetAlpha(1, 1).Bytes(),
         .expected = false},
        {.name = "no pixels",
         .bytes = TgaBuilder().Size(0, 3).Depth(32).Bytes(),
         .expected = false},
        {.name = "24-bit", .bytes = TgaBuilder().Size(3, 2).Bytes(), .expected = false},
    };
    TempFolder dir;
    FakeUserInterface ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "tex.tga", c.bytes);
        const ImageVerdict asked = LoadTGATexture(ui, dir / "tex.tga", /*tellAllZeroAlpha=*/true);
        // Asserted first, because a refused image has the flag false too and would seem to satisfy
        // the cases that expect false.
        ASSERT_TRUE(asked.passed);
        EXPECT_EQ(asked.alphaAllZero, c.expected);
        // Not asked, not tested.
        const ImageVerdict unasked = LoadTGATexture(ui, dir / "tex.tga");
        ASSERT_TRUE(unasked.passed);
        EXPECT_FALSE(unasked.alphaAllZero);
    }
    // Nothing was written under this name: a refusal leaves the flag false even when it is asked
    // for.
    const ImageVerdict none = LoadTGATexture(ui, dir / "none.tga", /*tellAllZeroAlpha=*/true);
    EXPECT_FALSE(none.passed);
    EXPECT_FALSE(none.alphaAllZero);
}

#ifndef _WIN32
// Memory use must not grow with the image. 8192 x 8192 x 4 bytes are 256 MiB, and since every
// alpha is 0 no partial one ends the reading early: all of it passes through the chunk buffer.
TEST(LoadTGATexture, Inspects256MiBOfPixelsInLittleMemory) {
    TempFolder dir;
    const std::string path = dir / "huge.tga";
    const TgaBuilder huge = TgaBuilder().Size(8192, 8192).Depth(32);
    WriteBytes(path, huge.Header());
    // A sparse file: 256 MiB of zero pixels (all transparent) that take no disk space.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(huge.PixelOffset() + huge.PixelBytes())),
              0);

    // The image is inspected in a child process so that wait4 can report the peak of that process;
    // the test program's own peak would include whatever earlier tests had held.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FakeUserInterface ui;
        const ImageVerdict verdict = LoadTGATexture(ui, path);
        bool masked = verdict.passed && verdict.alphaKind == AlphaKind::Masked;
        // The child reports through its exit status, as a failed expectation in it would not reach
        // the parent. _exit ends it on the spot: returning would run dir's destructor and the
        // remaining tests in the child as well, and exit would flush output buffers copied from
        // the parent a second time.
        _exit(masked ? 0 : 1);
    }
    int status = 0;
    struct rusage usage {};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    // The exit status has a meaning only if the child ended by itself; one killed by a signal
    // stops the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Linux gives ru_maxrss in KiB, so the limit is 32 MiB, an eighth of the pixels: holding the
    // whole image in memory would exceed it by far.
    EXPECT_LT(usage.ru_maxrss, 32 * 1024) << "peak resident size in KiB";
}
#endif  // _WIN32

}  // namespace
}  // namespace pixanote
