#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "descriptor/descriptor_outlet.h"
#include "lint/lint_warning.h"

namespace pixanote {

// What one check found, counted over the images handed to it.
struct CheckTally {
    uint64_t images = 0;     // described or refused
    uint64_t missing = 0;    // no descriptor file
    uint64_t differing = 0;  // other bytes, or a folder or unreadable file in its place
    uint64_t refused = 0;    // images that cannot be described (a refused TGA, ...)
    uint64_t warnings = 0;   // 32-bit TGAs whose alpha bytes are all 0, and the lint's lines

    // True when a run would change or refuse something.
    bool AnyFault() const { return missing + differing + refused > 0; }
};

// "12 images checked: 1 descriptor missing, 2 differing, 1 refused, 0 warnings"
std::string TallyLine(const CheckTally& tally);
// "1 image checked", "12 images checked": how far a check has come.
std::string ImagesChecked(uint64_t images);

// One thing a check found about one image.
struct CheckFinding {
    enum class Kind { Missing, Differs, Refused, Warning, Ok };

    Kind kind = Kind::Ok;
    std::string_view descriptorPath = {};
    std::string_view imagePath = {};
    std::string_view detail = {};  // what differs, the refusal, the warning's words, or empty
    std::string_view rule = {};    // a warning's rule (see LintWarning), or empty
};

// "missing", "differs", "refused", "warning", "ok".
std::string_view FindingWord(CheckFinding::Kind kind);

// The finding's words: "<descriptor path>: <word>[: <detail>]", line breaks and all.
std::string FindingText(const CheckFinding& finding);
// The same as the check's one line (AsOneLine).
std::string FindingLine(const CheckFinding& finding);

// The rule of the warning about a masked image whose every alpha value is 0.
inline constexpr std::string_view kAlphaAllZeroRule = "alpha-all-zero";

// Compares each composed descriptor with the file at its path, whatever Overwrite says, and
// reports every finding, in the order the images come; as lines (FindingLine) they read:
//   "<descriptor path>: missing"
//   "<descriptor path>: differs: <what differs, see DescribeDifference>"
//   "<descriptor path>: refused: <the log's message for the image>"
//   "<descriptor path>: warning: every alpha byte is 0: described as masked, the game shows it
//    fully transparent"   (after the line about the descriptor itself, if any)
//   "<descriptor path>: warning: <what the lint found>"   (one line each, with a lint, after
//    the lines above; none for a refused image)
//   "<descriptor path>: ok"   (only with reportRight)
// Each line is one line: a CR or LF inside it is shown as "?". Nothing is ever written; a
// descriptor path that is a folder or cannot be read is reported as differing.
class DescriptorCheck final : public DescriptorOutlet {
public:
    using Report = std::function<void(const CheckFinding& finding)>;
    // The lint of a described image, by its path: one warning per element.
    using Lint = std::function<std::vector<LintWarning>(const fs::Place& image)>;

    DescriptorCheck(Report report, bool reportRight, Lint lint = nullptr)
        : report_(std::move(report)), reportRight_(reportRight), lint_(std::move(lint)) {}

    void Take(const ConversionOptions& options, const ComposedDescriptor& descriptor) override;
    void Refuse(const fs::Place& image, const std::string& descriptorPath,
                std::string_view message) override;
    bool WantsAlphaAllZero() const override { return true; }
    bool ReadsExistingDescriptors(const ConversionOptions&) const override { return true; }

    const CheckTally& tally() const { return tally_; }
    // Called with the tally after each image, once its findings are reported.
    using Progress = std::function<void(const CheckTally& tally)>;
    void SetProgress(Progress progress) { progress_ = std::move(progress); }

private:
    void Found(CheckFinding::Kind kind, const std::string& descriptorPath,
               const std::string& imagePath, std::string_view detail = {},
               std::string_view rule = {});

    Report report_;
    bool reportRight_;
    Lint lint_;
    CheckTally tally_;
    Progress progress_;
};

}  // namespace pixanote
