// Arbitrary bytes as a TGA for the lint: the survey must agree with the inspection on which
// images it reads, with the header on their size, and with a pixel-by-pixel comparison on one
// colour; a disk failure after the header may only raise the failure.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/operation_failure.h"
#include "formats/image_survey.h"
#include "formats/tga_inspection.h"
#include "tests/fuzz/failing_source.h"
#include "tests/fuzz/fuzz_targets.h"

namespace pixanote::fuzzing {

int LintTgaOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    MemorySource memory(file);
    const ImageSurvey survey = SurveyTga(memory);
    Require(survey.measured || !survey.uniform, "one colour only for a measured image");

    bool passed = false;
    try {
        passed = InspectTga(memory, "f.tga").passed;
    } catch (const OperationFailure&) {
        // A colour map cut short; the survey may still measure an image without pixels.
    }
    auto byte = [&file](uint64_t at) { return static_cast<unsigned>(uint8_t(file[at])); };
    auto word = [&byte](uint64_t at) { return byte(at) + 256 * byte(at + 1); };
    if (passed)
        Require(survey.measured, "every image the inspection passes is measured");
    if (!survey.measured)
        return 0;
    Require(size >= 18 && survey.width == word(12) && survey.height == word(14),
            "the header's size");
    const uint64_t pixels = uint64_t{survey.width} * survey.height;
    Require(passed || pixels == 0, "measured only what the inspection passes, or no pixels");

    // One colour, the slow way: every pixel's bytes against the first pixel's.
    const uint64_t pixelBytes = byte(16) / 8;
    const uint64_t start = 18 + byte(0) + uint64_t{word(5)} * ((byte(7) + 7) / 8);
    bool uniform = pixels > 0;
    for (uint64_t pixel = 1; uniform && pixel < pixels; ++pixel)
        uniform = std::memcmp(data + start, data + start + pixel * pixelBytes, pixelBytes) == 0;
    Require(survey.uniform == uniform, "one colour exactly when every pixel is the first's");

    FailingFrom failing(file, 18);
    try {
        const ImageSurvey afterHeader = SurveyTga(failing);
        Require(!afterHeader.uniform || pixels == 0, "no pixels read, no colour judged");
    } catch (const OperationFailure&) {
    }
    return 0;
}

}  // namespace pixanote::fuzzing

#ifndef PIXANOTE_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return pixanote::fuzzing::LintTgaOneInput(data, size);
}
#endif
