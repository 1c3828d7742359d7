#include "formats/jpeg_check.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/byte_source.h"
#include "core/operation_failure.h"
#include "descriptor/load_tga_texture.h"
#include "formats/jpeg_decompressor.h"
#include "tests/fixtures/jpeg_writer.h"
#include "tests/support/fake_ui.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::FakeUserInterface;
using fixtures::MakeFolder;
using fixtures::MakeJpeg;
using fixtures::TempFolder;
using fixtures::WriteBytes;

// Counts what the check pulls out of a memory source.
class CountingSource final : public ByteSource {
public:
    explicit CountingSource(std::string_view bytes) : inner_(bytes) {}
    uint64_t Size() const override { return inner_.Size(); }
    size_t ReadAt(uint64_t offset, void* buffer, size_t size) override {
        size_t got = inner_.ReadAt(offset, buffer, size);
        bytesRead += got;
        return got;
    }
    uint64_t bytesRead = 0;

private:
    MemorySource inner_;
};

// A source whose every read fails, as a disk error would.
class FailingSource final : public ByteSource {
public:
    uint64_t Size() const override { return 1000; }
    size_t ReadAt(uint64_t, void*, size_t) override {
        throw OperationFailure("Input/output error");
    }
};

// The offset just past the first scan's marker segment: everything the header check needs.
size_t HeaderEnd(const std::string& jpeg) {
    size_t at = 2;  // after SOI
    while (at + 4 <= jpeg.size()) {
        auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        size_t length = static_cast<unsigned char>(jpeg[at + 2]) * 256u +
                        static_cast<unsigned char>(jpeg[at + 3]);
        at += 2 + length;
        if (marker == 0xDA)
            return at;
    }
    ADD_FAILURE() << "no SOS marker";
    return jpeg.size();
}

// The JPEG with an APP1 segment of `payload` zero bytes right after SOI.
std::string WithAppSegment(const std::string& jpeg, size_t payload) {
    size_t length = payload + 2;
    std::string segment = "\xFF\xE1";
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    segment.append(payload, '\0');
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

bool Accepts(const std::string& bytes) {
    MemorySource source(bytes);
    return JpegHeaderAccepted(source);
}

TEST(TestJPG, RejectsOnly240By180AndLogsWhatItAccepts) {
    struct Case {
        int width;
        int height;
        bool accepted;
    };
    TempFolder dir;
    for (const Case& c : std::vector<Case>{{.width = 240, .height = 180, .accepted = false},
                                           {.width = 180, .height = 240, .accepted = true},
                                           {.width = 240, .height = 181, .accepted = true},
                                           {.width = 241, .height = 180, .accepted = true}}) {
        std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(name);
        std::string path = dir / (name + ".jpg");
        WriteBytes(path, MakeJpeg(c.width, c.height));
        FakeUserInterface ui;
        EXPECT_EQ(TestJPG(ui, path), c.accepted);
        EXPECT_EQ(ui.log, c.accepted ? std::vector<std::string>{path} : std::vector<std::string>{});
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST(TestJPG, AcceptsAnEmptyFileAndLogsItsPath) {
    TempFolder dir;
    std::string path = dir / "empty.jpg";
    WriteBytes(path, "");
    FakeUserInterface ui;
    EXPECT_TRUE(TestJPG(ui, path));
    EXPECT_EQ(ui.log, std::vector<std::string>{path});
}

#ifndef _WIN32
TEST(TestJPG, RejectsSilentlyWhatCannotBeOpened) {
    TempFolder dir;
    MakeFolder(dir / "folder.jpg");
    ASSERT_EQ(mkfifo((dir / "fifo.jpg").c_str(), 0644), 0);  // must not block
    for (const char* name : {"missing.jpg", "folder.jpg", "fifo.jpg"}) {
        SCOPED_TRACE(name);
        FakeUserInterface ui;
        EXPECT_FALSE(TestJPG(ui, dir / name));
        EXPECT_TRUE(ui.log.empty());
        EXPECT_TRUE(ui.messages.empty() && ui.failures.empty());
    }
}
#endif  // _WIN32

TEST(JpegHeaderAccepted, RejectsBytesThatHoldNoCompleteHeader) {
    std::string jpeg = MakeJpeg(64, 48);
    size_t headerEnd = HeaderEnd(jpeg);
    ASSERT_GT(headerEnd, 200u);
    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const Case& c : std::vector<Case>{
             {.name = "text", .bytes = "this is not a JPEG at all"},
             {.name = "PNG signature", .bytes = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},
             {.name = "TGA header",
             .bytes = std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x01\0\x01\0\x18\0", 18)},
             {.name = "SOI only", .bytes = "\xFF\xD8"},
             {.name = "SOI then EOI", .bytes = "\xFF\xD8\xFF\xD9"},
             // The scan header of three components is 14 bytes: keep its marker, lose the rest.
             {.name = "cut right after the scan marker", .bytes = jpeg.substr(0, headerEnd - 12)},
             {.name = "cut inside the tables", .bytes = jpeg.substr(0, 200)},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Accepts(c.bytes));
    }
}

TEST(JpegHeaderAccepted, AcceptsAnIntactHeaderWhateverFollowsIt) {
    std::string jpeg = MakeJpeg(64, 48);
    std::string withGarbage = jpeg;  // libjpeg warns about bytes before a marker, and goes on
    withGarbage.insert(2, "junk");
    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const Case& c : std::vector<Case>{
             {.name = "whole file", .bytes = jpeg},
             {.name = "cut right after the scan header", .bytes = jpeg.substr(0, HeaderEnd(jpeg))},
             {.name = "cut inside the image data", .bytes = jpeg.substr(0, HeaderEnd(jpeg) + 10)},
             {.name = "extraneous bytes before a marker", .bytes = withGarbage},
             {.name = "marker segment across the first chunk's end",
             .bytes = WithAppSegment(jpeg, 4090)},
         }) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(Accepts(c.bytes));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // warnings are not printed
    }
}

TEST(JpegHeaderAccepted, ReadsOnlyTheHeaderOfALargeFile) {
    std::string big = MakeJpeg(4000, 3000, {.quality = 95});
    ASSERT_GT(big.size(), 4'000'000u);
    CountingSource source(big);
    EXPECT_TRUE(JpegHeaderAccepted(source));
    EXPECT_LE(source.bytesRead, 8192u);
}

TEST(JpegHeaderAccepted, SkipsALargeMarkerSegmentWithoutReadingIt) {
    std::string jpeg = WithAppSegment(MakeJpeg(240, 180), 60000);
    CountingSource source(jpeg);
    EXPECT_FALSE(JpegHeaderAccepted(source));  // the size behind the segment was found
    EXPECT_LE(source.bytesRead, 3 * 4096u);
}

// A JPEG start marker, then zeros to the end of a file of a terabyte, as a sparse file or an
// archive that keeps sparse files can hold at no cost.
class ZerosAfterStartMarker final : public ByteSource {
public:
    uint64_t Size() const override { return uint64_t{1} << 40; }
    size_t ReadAt(uint64_t offset, void* buffer, size_t size) override {
        std::memset(buffer, 0, size);
        for (uint64_t at = offset; at < 2 && at < offset + size; ++at)
            static_cast<unsigned char*>(buffer)[at - offset] = at == 0 ? 0xFF : 0xD8;
        bytesRead += size;
        return size;
    }
    uint64_t bytesRead = 0;
};

TEST(JpegHeaderAccepted, ReadsBytesThatBelongToNoMarkerOnlyUpToTheCap) {
    ZerosAfterStartMarker padding;
    EXPECT_FALSE(JpegHeaderAccepted(padding));
    EXPECT_LE(padding.bytesRead, kMostHeaderBytesRead + 4096);

    // Up to the cap such bytes are passed over, fill bytes (0xFF) as well; segments skipped
    // unread do not count, however many.
    const std::string jpeg = MakeJpeg(64, 48);
    const auto after = [&](size_t count, char byte) {
        return jpeg.substr(0, 2) + std::string(count, byte) + jpeg.substr(2);
    };
    const size_t below = kMostHeaderBytesRead - 8192;
    EXPECT_TRUE(Accepts(after(below, '\0')));
    EXPECT_TRUE(Accepts(after(below, '\xFF')));
    EXPECT_FALSE(Accepts(after(kMostHeaderBytesRead, '\0')));
    EXPECT_FALSE(Accepts(after(kMostHeaderBytesRead, '\xFF')));
    EXPECT_TRUE(Accepts(MakeJpeg(64, 48, {.paddingBytes = 3 * kMostHeaderBytesRead})));
}

TEST(JpegHeaderAccepted, TreatsAFailedReadAsARejection) {
    FailingSource source;
    EXPECT_FALSE(JpegHeaderAccepted(source));
}

// The JPG's inspection is the header check as a verdict: what it accepts passes with no alpha,
// asked for an all-zero alpha or not, and what it rejects is refused.
TEST(InspectJpeg, PassesWithNoAlphaWhatTheHeaderCheckAccepts) {
    struct Case {
        const char* name;
        std::string bytes;
        bool passed;
    };
    const Case cases[] = {
        {.name = "64x48", .bytes = MakeJpeg(64, 48), .passed = true},
        {.name = "empty", .bytes = "", .passed = true},
        {.name = "240x180", .bytes = MakeJpeg(240, 180), .passed = false},
        {.name = "no JPEG", .bytes = "not a JPEG at all", .passed = false},
    };
    for (const Case& c : cases) {
        for (const bool asked : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (asked ? ", alpha asked" : ""));
            MemorySource source(c.bytes);
            const ImageVerdict verdict = InspectJpeg(source, "x.jpg", asked);
            EXPECT_EQ(verdict.passed, c.passed);
            EXPECT_EQ(verdict.refusal.empty(), c.passed);
            EXPECT_EQ(verdict.alphaKind, AlphaKind::None);
            EXPECT_FALSE(verdict.alphaAllZero || verdict.is16Bit);
        }
    }
}

}  // namespace
}  // namespace pixanote
