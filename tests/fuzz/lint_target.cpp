/*
 * Surveys the bytes from memory, checks the result against the format's own reading, then holds
 * one survey per failing offset to it.
 */
#include "tests/fuzz/lint_target.h"

#include "core/operation_failure.h"
#include "tests/fuzz/failing_source.h"
#include "tests/fuzz/fuzz_targets.h"

namespace pixanote::fuzzing {

int LintOneInput(const uint8_t* data, size_t size, const LintTarget& target) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    MemorySource memory(file);
    // Outside any try, so whatever the survey raises from memory leaves this function.
    const ImageSurvey survey = target.survey(memory);
    Require(survey.measured || !survey.uniform, "one colour only for a measured image");
    target.checkAgainstReference(file, survey);

    for (const uint64_t failFrom : target.failFrom) {
        FailingFrom failing(file, failFrom);
        try {
            Require(target.showsNoMore(target.survey(failing), survey), target.noMore);
        } catch (const OperationFailure&) {
            // With null here, as for TGA, an escaped failure is accepted and the next offset runs.
            if (target.failureStaysInside)
                Require(false, target.failureStaysInside);
        }
    }
    return 0;
}

}  // namespace pixanote::fuzzing
