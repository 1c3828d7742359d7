// Arbitrary bytes as a JPEG for the lint's full decode: nothing may escape it, whatever the
// bytes or the disk do; a measured image has the size libjpeg's plain header reading gives, and
// one colour is never claimed for an image beyond the size the survey decodes.

#include <cstdint>
#include <string_view>

#include "formats/image_survey.h"
#include "tests/fixtures/reference_jpeg.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/lint_target.h"

namespace pixanote::fuzzing {
namespace {

void CheckAgainstReference(std::string_view file, const ImageSurvey& survey) {
    if (survey.measured) {
        unsigned width = 0, height = 0;
        Require(reference::ReadJpegSize(reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                                        width, height),
                "measured only what libjpeg's plain reading reads");
        Require(survey.width == width && survey.height == height, "the frame's size");
    }
    if (survey.uniform)
        Require(uint64_t{survey.width} * survey.height <= uint64_t{8192} * 8192,
                "no image above the decoding cap is judged");
}

bool ShowsNoMore(const ImageSurvey& cut, const ImageSurvey& memory) {
    return !cut.measured || memory.measured;
}

// A disk that fails anywhere: the survey still returns (no exception crosses libjpeg).
const LintTarget kLintJpeg{SurveyJpeg,
                           CheckAgainstReference,
                           {0, 2, 4096},
                           ShowsNoMore,
                           "a failing disk shows no more than memory",
                           "a failing disk's failure stays inside the survey"};

}  // namespace

int LintJpegOneInput(const uint8_t* data, size_t size) {
    return LintOneInput(data, size, kLintJpeg);
}

}  // namespace pixanote::fuzzing
