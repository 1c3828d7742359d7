// Arbitrary bytes as a JPEG for the lint's full decode: nothing may escape it, whatever the
// bytes or the disk do; a measured image has the size libjpeg's plain header reading gives, and
// one colour is never claimed for an image beyond the size the survey decodes.

#include <cstdint>
#include <string_view>

#include "formats/image_survey.h"
#include "tests/fixtures/reference_jpeg.h"
#include "tests/fuzz/failing_source.h"
#include "tests/fuzz/fuzz_targets.h"

namespace pixanote::fuzzing {

int LintJpegOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    MemorySource memory(file);
    const ImageSurvey survey = SurveyJpeg(memory);
    Require(survey.measured || !survey.uniform, "one colour only for a measured image");
    if (survey.measured) {
        unsigned width = 0, height = 0;
        Require(reference::ReadJpegSize(data, size, width, height),
                "measured only what libjpeg's plain reading reads");
        Require(survey.width == width && survey.height == height, "the frame's size");
    }
    if (survey.uniform)
        Require(uint64_t{survey.width} * survey.height <= uint64_t{8192} * 8192,
                "no image above the decoding cap is judged");
    // A disk that fails anywhere: the survey still returns (no exception crosses libjpeg).
    for (uint64_t failFrom : {uint64_t{0}, uint64_t{2}, uint64_t{4096}}) {
        FailingFrom failing(file, failFrom);
        const ImageSurvey cut = SurveyJpeg(failing);
        Require(!cut.measured || survey.measured, "a failing disk shows no more than memory");
    }
    return 0;
}

}  // namespace pixanote::fuzzing

#ifndef PIXANOTE_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return pixanote::fuzzing::LintJpegOneInput(data, size);
}
#endif
