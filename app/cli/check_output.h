#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "descriptor/descriptor_check.h"

namespace pixanote {

// How --check writes its findings.
enum class CheckFormat {
    Text,  // "<descriptor path>: <finding>" lines (FindingLine)
    Json,  // JSON Lines: an object a finding, then a summary object (docs/check-format.schema.json)
    GitHub,  // GitHub Actions workflow commands, ::error and ::warning
};

// The word "--format" takes for each format, in the usage's order.
struct CheckFormatName {
    std::string_view word;
    CheckFormat format;
};
inline constexpr std::array<CheckFormatName, 3> kCheckFormats{{
    {.word = "text", .format = CheckFormat::Text},
    {.word = "json", .format = CheckFormat::Json},
    {.word = "github", .format = CheckFormat::GitHub},
}};

// "text", "json" or "github", exactly; nothing for any other word.
std::optional<CheckFormat> CheckFormatOf(std::string_view word);

// Writes the check's output in one format, a line at a time: each finding as the check meets
// it, then, once every image is checked, the end with the tally.
class CheckPrinter {
public:
    // Takes one line, without its line break.
    using Lines = std::function<void(std::string_view line)>;

    virtual ~CheckPrinter() = default;
    virtual void Finding(const CheckFinding& finding) = 0;
    virtual void End(const CheckTally& tally) = 0;
};

// The one place a format picks its printer, which writes to `lines`. currentFolder is the
// folder GitHub's paths are shown relative to (see GitHubCommand).
//   Text    each finding's FindingLine; nothing at the end
//   Json    each finding's JsonFinding; the JsonSummary at the end
//   GitHub  each finding's GitHubCommand; nothing at the end
std::unique_ptr<CheckPrinter> MakeCheckPrinter(CheckFormat format, CheckPrinter::Lines lines,
                                               std::string currentFolder);

// One finding as one JSON object: {"type":"finding","finding":WORD,"path":DESCRIPTOR,
// "image":IMAGE,"detail":TEXT} with "rule":RULE after them for a warning.
std::string JsonFinding(const CheckFinding& finding);
// {"type":"summary","images":N,"missing":N,"differing":N,"refused":N,"warnings":N}
std::string JsonSummary(const CheckTally& tally);

// One finding as a GitHub Actions workflow command: "::error" for a descriptor missing or
// differing and an image refused, "::warning" for a warning, "::notice" for a right one, with
// the image as its file and "Pixanote" as its title; the message is the finding's line with
// the descriptor's path relative to the current folder (path::RelativeTo). Property values have
// %, CR, LF, : and , escaped (%25, %0D, %0A, %3A, %2C), the message %, CR and LF.
std::string GitHubCommand(const CheckFinding& finding, std::string_view currentFolder);

}  // namespace pixanote
