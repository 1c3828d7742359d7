/*
 * Gathers the warnings for one texture: its name is judged first, from the path alone, then the
 * image is surveyed and its size and colour are judged from the result. An image that cannot be
 * surveyed still gets its name warnings.
 */
#include "lint/texture_lint.h"

#include <optional>

#include "core/operation_failure.h"
#include "formats/image_kind.h"
#include "formats/image_survey.h"
#include "lint/lint_rules.h"
#include "platform/file_system.h"
#include "platform/path_rules.h"

namespace pixanote {

namespace {

ImageSurvey Survey(const fs::Place& image) {
    const std::string& imagePath = image.path;
    std::optional<fs::InputFile> file = fs::InputFile::Open(image).file;
    if (!file)
        return {};
    // The path picks the survey to run, not the file's contents.
    const std::optional<ImageKind> kind = ImageKindOfName(imagePath);
    if (!kind)
        return {};
    // Only the survey is guarded: a failure thrown while opening the file, or one of another type,
    // reaches the caller of LintTexture.
    try {
        return InfoOf(*kind).survey(*file);
    } catch (const OperationFailure&) {
        // A read that failed leaves the image unjudged; the check goes on.
    }
    return {};
}

}  // namespace

std::vector<LintWarning> LintTexture(const fs::Place& image) {
    std::vector<LintWarning> warnings;
    for (std::string& line : FileNameWarnings(path::FileNamePart(image.path)))
        warnings.push_back({kFileNameRule, std::move(line)});
    const ImageSurvey survey = Survey(image);
    if (!survey.measured)
        return warnings;
    for (std::string& line : DimensionWarnings(survey.width, survey.height))
        warnings.push_back({kSizeRule, std::move(line)});
    if (survey.uniform)
        warnings.push_back({kOneColourRule, UniformColourWarning(survey.width, survey.height)});
    if (survey.tooCostly)
        warnings.push_back({kOneColourRule, UnjudgedColourWarning(survey.width, survey.height)});
    return warnings;
}

}  // namespace pixanote
