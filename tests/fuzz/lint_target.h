#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/byte_source.h"
#include "formats/image_survey.h"

namespace pixanote::fuzzing {

// What a lint target holds one format's survey to, beyond what every survey must keep (one
// colour only for a measured image): a reading of the bytes of its own, and how the survey
// behaves on a disk that fails part way.
struct LintTarget {
    ImageSurvey (*survey)(ByteSource& source);
    // The survey of the bytes from memory, against the format's own reading of them.
    void (*checkAgainstReference)(std::string_view file, const ImageSurvey& survey);
    // The survey again on a disk that fails every read from each of these offsets on.
    std::vector<uint64_t> failFrom;
    // What the survey on such a disk, `cut`, may show beside the one from memory, and the
    // property that says so.
    bool (*showsNoMore)(const ImageSurvey& cut, const ImageSurvey& memory);
    const char* noMore;
    // The property broken when the failure escapes the survey; none when it may.
    const char* failureStaysInside;
};

// The body of every lint target: arbitrary bytes surveyed as the target's format.
int LintOneInput(const uint8_t* data, size_t size, const LintTarget& target);

}  // namespace pixanote::fuzzing
