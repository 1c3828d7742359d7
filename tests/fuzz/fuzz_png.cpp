// Arbitrary bytes as a PNG file, for the inspection and the lint's survey alike: neither may
// raise anything from memory, and a failing disk raises only its own failure. Each must agree
// with what a plain reading of the file shows cheaply: a PNG that passes has the signature, a
// valid IHDR first, every critical chunk's CRC right and an IEND; its alpha kind fits its colour
// type and chunks; the survey measures exactly the IHDR's size, and calls one colour only an
// image the inspection passes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/byte_source.h"
#include "core/operation_failure.h"
#include "formats/image_survey.h"
#include "formats/png_inspection.h"
#include "tests/fuzz/failing_source.h"
#include "tests/fuzz/fuzz_targets.h"

namespace pixanote::fuzzing {
namespace {

constexpr std::string_view kName = "f.png";
constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};

// The CRC of PNG chunks (the one zlib computes), bit by bit.
uint32_t Crc(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFF;
}

// The file read plainly: its IHDR, and what its chunks are, up to IEND.
struct Plain {
    bool ihdrValid = false;
    uint32_t width = 0, height = 0;
    unsigned colourType = 0;
    bool criticalCrcsRight = true;  // of every critical chunk before IEND
    bool reachesIend = false;       // IEND's length and type lie in the file
    bool hasTrns = false;           // a chunk of that type stands before IEND
};

Plain ReadPlainly(std::string_view file) {
    Plain plain;
    auto u32 = [&file](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<uint8_t>(file[at + i]);
        return value;
    };
    if (file.size() < 33 || file.substr(0, 8) != kSignature || u32(8) != 13 ||
        file.substr(12, 4) != "IHDR")
        return plain;
    plain.width = u32(16);
    plain.height = u32(20);
    const unsigned depth = static_cast<uint8_t>(file[24]);
    plain.colourType = static_cast<uint8_t>(file[25]);
    const bool depthFits = [&] {
        switch (plain.colourType) {
            case 0:
                return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
            case 3:
                return depth == 1 || depth == 2 || depth == 4 || depth == 8;
            case 2:
            case 4:
            case 6:
                return depth == 8 || depth == 16;
            default:
                return false;
        }
    }();
    plain.ihdrValid = plain.width >= 1 && plain.width <= 65535 && plain.height >= 1 &&
                      plain.height <= 65535 && depthFits && file[26] == 0 && file[27] == 0 &&
                      (file[28] == 0 || file[28] == 1);
    for (uint64_t at = 8; at + 8 <= file.size();) {
        const uint64_t length = u32(static_cast<size_t>(at));
        const std::string_view type = file.substr(static_cast<size_t>(at) + 4, 4);
        if (type == "IEND") {
            plain.reachesIend = true;
            break;
        }
        plain.hasTrns = plain.hasTrns || type == "tRNS";
        const uint64_t end = at + 12 + length;
        if (end > file.size())
            break;
        const bool critical = (static_cast<uint8_t>(type[0]) & 0x20) == 0;
        if (critical &&
            Crc(file.substr(static_cast<size_t>(at) + 4, static_cast<size_t>(length) + 4)) !=
                u32(static_cast<size_t>(end) - 4))
            plain.criticalCrcsRight = false;
        at = end;
    }
    return plain;
}

bool IsOneOfTheRefusals(const std::string& refusal) {
    static const std::array<std::string_view, 6> kWhat = {
        "Not a PNG image.",    "The PNG is cut short.", "A PNG chunk is damaged.",
        "Invalid PNG header.", "Image too large.",      "The PNG image data is damaged."};
    const std::string prefix = "Couldn't load \"" + std::string(kName) + "\". ";
    if (refusal.rfind(prefix, 0) != 0)
        return false;
    for (std::string_view what : kWhat)
        if (refusal.substr(prefix.size()) == what)
            return true;
    return false;
}

ImageVerdict InspectFromMemory(std::string_view file, bool tellAllZeroAlpha) {
    MemorySource memory(file);
    try {
        return InspectPng(memory, kName, tellAllZeroAlpha);
    } catch (...) {
        Require(false, "nothing raised from memory");
    }
    return {};
}

bool SameVerdict(const ImageVerdict& a, const ImageVerdict& b) {
    return a.passed == b.passed && a.alphaKind == b.alphaKind && a.refusal == b.refusal &&
           a.alphaAllZero == b.alphaAllZero && a.is16Bit == b.is16Bit;
}

}  // namespace

int PngOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const Plain plain = ReadPlainly(file);

    const ImageVerdict verdict = InspectFromMemory(file, true);
    Require(!verdict.is16Bit, "no 16-bit notice for a PNG");
    if (verdict.passed) {
        Require(verdict.refusal.empty(), "a pass carries no message");
        Require(plain.ihdrValid, "a PNG that passes has a valid IHDR first");
        Require(plain.criticalCrcsRight, "a PNG that passes has right CRCs on its critical chunks");
        Require(plain.reachesIend, "a PNG that passes is read to its IEND");
        const bool alphaType = plain.colourType == 4 || plain.colourType == 6;
        if (alphaType)
            Require(verdict.alphaKind != AlphaKind::None, "alpha for a colour type that has it");
        else if (!plain.hasTrns)
            Require(verdict.alphaKind == AlphaKind::None, "no alpha without alpha or tRNS");
        Require(!verdict.alphaAllZero || verdict.alphaKind == AlphaKind::Masked,
                "all alpha 0 only for a masked image");
    } else {
        Require(IsOneOfTheRefusals(verdict.refusal), "a refusal in the PNG refusals' words");
    }
    ImageVerdict unasked = verdict;
    unasked.alphaAllZero = false;
    Require(SameVerdict(InspectFromMemory(file, false), unasked),
            "not asked, the same verdict without all alpha 0");

    MemorySource memory(file);
    ImageSurvey survey;
    try {
        survey = SurveyPng(memory);
    } catch (...) {
        Require(false, "nothing raised from memory by the survey");
    }
    if (verdict.passed)
        Require(survey.measured, "a PNG that passes is measured");
    if (survey.measured)
        Require(plain.ihdrValid && survey.width == plain.width && survey.height == plain.height,
                "the survey measures the IHDR's size");
    Require(!survey.uniform || verdict.passed, "one colour only for a PNG that passes");

    // A disk that fails from some byte on: the failure itself, or the verdict memory gives
    // when no read reaches that far.
    for (const uint64_t from : {uint64_t{8}, uint64_t{33}, uint64_t{size / 2}}) {
        FailingFrom failing(file, from);
        try {
            Require(SameVerdict(InspectPng(failing, kName, true), verdict),
                    "a failing disk that is not met changes nothing");
        } catch (const OperationFailure& failure) {
            Require(std::string_view(failure.what()) == "Input/output error",
                    "the disk's own failure");
        }
        FailingFrom failingSurvey(file, from);
        try {
            const ImageSurvey partial = SurveyPng(failingSurvey);
            Require(!partial.uniform || survey.uniform, "a failing disk shows no more than memory");
        } catch (const OperationFailure& failure) {
            Require(std::string_view(failure.what()) == "Input/output error",
                    "the disk's own failure, from the survey");
        }
    }
    return 0;
}

}  // namespace pixanote::fuzzing
