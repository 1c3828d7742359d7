// Arbitrary bytes as a TGA for the lint: the survey must agree with the inspection on which
// images it reads, with the header on their size, and with a pixel-by-pixel comparison on one
// colour; a disk failure after the header may only raise the failure.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/operation_failure.h"
#include "formats/image_survey.h"
#include "formats/tga_inspection.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/lint_target.h"

namespace pixanote::fuzzing {
namespace {

void CheckAgainstReference(std::string_view file, const ImageSurvey& survey) {
    bool passed = false;
    try {
        MemorySource memory(file);
        passed = InspectTga(memory, "f.tga").passed;
    } catch (const OperationFailure&) {
        // A colour map cut short; the survey may still measure an image without pixels.
    }
    auto byte = [&file](uint64_t at) { return static_cast<unsigned>(uint8_t(file[at])); };
    auto word = [&byte](uint64_t at) { return byte(at) + 256 * byte(at + 1); };
    if (passed)
        Require(survey.measured, "every image the inspection passes is measured");
    if (!survey.measured)
        return;
    Require(file.size() >= 18 && survey.width == word(12) && survey.height == word(14),
            "the header's size");
    const uint64_t pixels = uint64_t{survey.width} * survey.height;
    Require(passed || pixels == 0, "measured only what the inspection passes, or no pixels");

    // One colour, the slow way: every pixel's bytes against the first pixel's.
    const uint64_t pixelBytes = byte(16) / 8;
    const uint64_t start = 18 + byte(0) + uint64_t{word(5)} * ((byte(7) + 7) / 8);
    const char* data = file.data();
    bool uniform = pixels > 0;
    for (uint64_t pixel = 1; uniform && pixel < pixels; ++pixel)
        uniform = std::memcmp(data + start, data + start + pixel * pixelBytes, pixelBytes) == 0;
    Require(survey.uniform == uniform, "one colour exactly when every pixel is the first's");
}

// A disk failing after the header: the survey may raise the failure, or judge no colour unless
// the image has no pixels.
bool ShowsNoMore(const ImageSurvey& cut, const ImageSurvey& memory) {
    return !memory.measured || !cut.uniform || uint64_t{memory.width} * memory.height == 0;
}

const LintTarget kLintTga{
    SurveyTga, CheckAgainstReference, {18}, ShowsNoMore, "no pixels read, no colour judged",
    nullptr};

}  // namespace

int LintTgaOneInput(const uint8_t* data, size_t size) {
    return LintOneInput(data, size, kLintTga);
}

}  // namespace pixanote::fuzzing
