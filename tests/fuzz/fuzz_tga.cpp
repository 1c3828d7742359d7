// Arbitrary bytes as a TGA file: the inspection must pass, refuse or raise the one input/output
// failure a memory source can cause, and agree with a plain, byte-by-byte reading of the format
// on which of them, on the message, on the alpha kind and on whether every alpha byte is 0.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/byte_source.h"
#include "core/operation_failure.h"
#include "formats/alpha_scan.h"
#include "formats/tga_inspection.h"
#include "tests/fuzz/failing_source.h"
#include "tests/fuzz/fuzz_targets.h"

namespace pixanote::fuzzing {
namespace {

constexpr std::string_view kName = "f.tga";

enum class Outcome { Pass, Refuse, Raise };

struct Expected {
    Outcome outcome = Outcome::Refuse;
    AlphaKind alphaKind = AlphaKind::None;
    bool is16Bit = false;
    std::string message;       // the refusal, or what() of the raised failure
    bool readsPixels = false;  // a 32-bit image with pixels: its alpha must be looked at
    bool alphaAllZero = false;
};

Expected Refused(std::string message) {
    return {Outcome::Refuse, AlphaKind::None, false, std::move(message), false};
}

// The format read the slow way: every field by index, every count in 64 bits, every alpha byte
// looked at one by one.
Expected Reference(std::string_view file) {
    const std::string quoted = "\"" + std::string(kName) + "\"";
    if (file.size() < 18)
        return Refused("File not found : " + quoted);
    auto byte = [&file](uint64_t at) { return static_cast<unsigned>(uint8_t(file[at])); };
    auto word = [&byte](uint64_t at) { return byte(at) + 256 * byte(at + 1); };

    const unsigned type = byte(2), mapType = byte(1), depth = byte(16);
    if (type == 10)
        return Refused("Compressed TGAs not supported " + quoted + ".");
    if (type != 1 && type != 2)
        return Refused("Couldn't load " + quoted +
                       ". Only 256 colour, 24 bit and 32bit TGA supported.");
    if (mapType != 0 && mapType != 1)
        return Refused("Couldn't load " + quoted + ". Colormapped TGA files not supported.");
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return Refused("Couldn't load " + quoted + ". Only 24 and 32 bit TGA files supported.");
    // Our choices where the format leaves room: colour-mapped images only with one-byte
    // indices, no pixel data beyond 2^31 - 1 bytes, colour-map entries in whole bytes.
    if (type == 1 && depth != 8)
        return Refused("Couldn't load " + quoted +
                       ". Only 256 colour, 24 bit and 32bit TGA supported.");
    const uint64_t pixels = uint64_t{word(12)} * word(14);
    const uint64_t pixelBytes = pixels * (depth / 8);
    if (pixelBytes > 2147483647)
        return Refused("Couldn't load " + quoted + ". Image too large.");

    const uint64_t mapStart = 18 + byte(0);
    const uint64_t entryBytes = (byte(7) + 7) / 8;
    const uint64_t pixelStart = mapStart + word(5) * entryBytes;
    // A part that starts beyond the end holds nothing; a part of 0 bytes is always complete.
    auto present = [&file](uint64_t from) { return file.size() > from ? file.size() - from : 0; };
    if (type == 1) {
        if (present(mapStart) < pixelStart - mapStart)
            return {Outcome::Raise, AlphaKind::None, false, "Read beyond end of file", false};
        if (present(pixelStart) < pixelBytes)
            return Refused("Couldn't read image data in " + quoted + ".");
        return {Outcome::Pass, AlphaKind::None, false, "", false};
    }
    if (present(pixelStart) < pixelBytes)
        return Refused("Couldn't read file " + quoted + ".");
    if (depth != 32)
        return {Outcome::Pass, AlphaKind::None, depth == 16, "", false};
    AlphaKind kind = AlphaKind::Masked;
    bool allZero = true;
    for (uint64_t pixel = 0; pixel < pixels; ++pixel) {
        unsigned alpha = byte(pixelStart + pixel * 4 + 3);
        if (alpha != 0 && alpha != 255)
            kind = AlphaKind::Semitransparent;
        allZero = allZero && alpha == 0;
    }
    return {Outcome::Pass, kind, false, "", pixels > 0, pixels > 0 && allZero};
}

Expected Inspect(ByteSource& source, bool tellAllZeroAlpha = true) {
    try {
        ImageVerdict verdict = InspectTga(source, kName, tellAllZeroAlpha);
        if (!verdict.passed)
            return Refused(verdict.refusal);
        Require(verdict.refusal.empty(), "a pass carries no message");
        return {Outcome::Pass, verdict.alphaKind, verdict.is16Bit, "", false, verdict.alphaAllZero};
    } catch (const OperationFailure& failure) {
        return {Outcome::Raise, AlphaKind::None, false, failure.what(), false};
    }
}

void RequireSame(const Expected& got, const Expected& want) {
    Require(got.outcome == want.outcome, "pass, refusal or failure as the format says");
    Require(got.message == want.message, "the message the format's rule gives");
    Require(got.alphaKind == want.alphaKind, "the alpha kind of a plain re-computation");
    Require(got.is16Bit == want.is16Bit, "a 16-bit notice exactly for a passed 16-bit image");
    Require(got.alphaAllZero == want.alphaAllZero, "all alpha 0 exactly for such an image");
}

// Both alpha scans on their own, each against a plain pass over the alpha bytes, at every length
// and alignment the input gives.
void CheckAlphaScans(std::string_view bytes) {
    bool partial = false, nonZero = false;
    for (size_t i = 3; i < bytes.size(); i += 4) {
        auto alpha = static_cast<uint8_t>(bytes[i]);
        partial = partial || (alpha != 0 && alpha != 255);
        nonZero = nonZero || alpha != 0;
    }
    const auto* pixels = reinterpret_cast<const unsigned char*>(bytes.data());
    Require(HasPartialAlpha(pixels, bytes.size()) == partial, "HasPartialAlpha sees every alpha");
    Require(HasNonZeroAlpha(pixels, bytes.size()) == nonZero, "HasNonZeroAlpha sees every alpha");
}

}  // namespace

int TgaOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const Expected want = Reference(file);

    MemorySource memory(file);
    RequireSame(Inspect(memory), want);
    // Not asked, the inspection says false and is otherwise the same.
    Expected unasked = want;
    unasked.alphaAllZero = false;
    RequireSame(Inspect(memory, /*tellAllZeroAlpha=*/false), unasked);

    // A disk that fails once the header is read: only an image whose pixels must be looked at
    // meets the failure, and then it ends the command with the system's reason.
    FailingFrom failing(file, 18);
    const Expected afterHeader = want.readsPixels ? Expected{Outcome::Raise, AlphaKind::None, false,
                                                             "Input/output error", false}
                                                  : want;
    RequireSame(Inspect(failing), afterHeader);

    // A disk that fails at once: the header cannot be read, which counts as a missing file.
    FailingFrom dead(file, 0);
    RequireSame(Inspect(dead), Refused("File not found : \"" + std::string(kName) + "\""));

    CheckAlphaScans(file);
    return 0;
}

}  // namespace pixanote::fuzzing
