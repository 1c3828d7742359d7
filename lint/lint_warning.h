#pragma once

#include <string>
#include <string_view>

namespace pixanote {

// One line of the lint: the words of the warning (without "warning: ") and the rule it breaks,
// a short name a pipeline can filter on: "file-name", "size", "one-colour".
struct LintWarning {
    std::string_view rule;
    std::string text;

    bool operator==(const LintWarning&) const = default;
};

inline constexpr std::string_view kFileNameRule = "file-name";
inline constexpr std::string_view kSizeRule = "size";
inline constexpr std::string_view kOneColourRule = "one-colour";

}  // namespace pixanote
