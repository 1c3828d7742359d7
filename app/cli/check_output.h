#pragma once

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

// "text", "json" or "github", exactly; nothing for any other word.
std::optional<CheckFormat> CheckFormatOf(std::string_view word);

// `bytes` as a JSON string, quotes included. Valid UTF-8 goes in as it is, but for the control
// characters (below U+0020, U+007F, and U+0080 to U+009F), which are escaped, and " and \.
// A byte that is not part of a valid UTF-8 sequence is written as \uFFFD: JSON cannot hold it.
std::string JsonString(std::string_view bytes);

// One finding as one JSON object: {"type":"finding","finding":WORD,"path":DESCRIPTOR,
// "image":IMAGE,"detail":TEXT} with "rule":RULE after them for a warning.
std::string JsonFinding(const CheckFinding& finding);
// {"type":"summary","images":N,"missing":N,"differing":N,"refused":N,"warnings":N}
std::string JsonSummary(const CheckTally& tally);

// `path` as a workflow command shows it: relative to `currentFolder` (a full path, without a
// separator at its end) when it lies below it, else as it is.
std::string RelativeTo(std::string_view path, std::string_view currentFolder);

// One finding as a GitHub Actions workflow command: "::error" for a descriptor missing or
// differing and an image refused, "::warning" for a warning, "::notice" for a right one, with
// the image as its file and "Pixanote" as its title; the message is the finding's line with
// the descriptor's path relative to the current folder. Property values have %, CR, LF, : and
// , escaped (%25, %0D, %0A, %3A, %2C), the message %, CR and LF.
std::string GitHubCommand(const CheckFinding& finding, std::string_view currentFolder);

}  // namespace pixanote
