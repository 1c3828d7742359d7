/*
 * Turns the findings of a check into lines of plain text, JSON or GitHub workflow commands.
 * MakeCheckPrinter picks the printer for a format; the printer builds one line per finding and
 * passes it to the callback it was given, so nothing here touches a stream. RunCheck calls Finding
 * while the check goes on and End once, after a run that succeeded. Only JSON writes anything at
 * the end.
 */
#include "app/cli/check_output.h"

#include <utility>

#include "core/json_string.h"
#include "platform/path_rules.h"

namespace pixanote {

namespace {

// GitHub's workflow commands: % and line breaks always, : and , in property values too.
std::string GitHubEscaped(std::string_view text, bool property) {
    // One pass over the source, so the percent signs that the escapes bring in are not escaped
    // again: as a property, "a:5%" becomes "a%3A5%25". The reserved size is a lower bound, since
    // an escape turns one byte into three.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '%':
                out += "%25";
                break;
            case '\r':
                out += "%0D";
                break;
            case '\n':
                out += "%0A";
                break;
            // Colons and commas delimit the properties of a command, so they are escaped there; in
            // the message they are plain text.
            case ':':
                out += property ? "%3A" : ":";
                break;
            case ',':
                out += property ? "%2C" : ",";
                break;
            default:
                out += c;
        }
    }
    return out;
}

class TextPrinter final : public CheckPrinter {
public:
    explicit TextPrinter(Lines lines) : lines_(std::move(lines)) {}
    void Finding(const CheckFinding& finding) override { lines_(FindingLine(finding)); }
    // The tally goes to standard error alone, in every format.
    void End(const CheckTally&) override {}

private:
    Lines lines_;
};

class JsonPrinter final : public CheckPrinter {
public:
    explicit JsonPrinter(Lines lines) : lines_(std::move(lines)) {}
    void Finding(const CheckFinding& finding) override { lines_(JsonFinding(finding)); }
    // A reader of the stream learns from the summary that the check ran to its end.
    void End(const CheckTally& tally) override { lines_(JsonSummary(tally)); }

private:
    Lines lines_;
};

class GitHubPrinter final : public CheckPrinter {
public:
    GitHubPrinter(Lines lines, std::string currentFolder)
        : lines_(std::move(lines)), currentFolder_(std::move(currentFolder)) {}
    void Finding(const CheckFinding& finding) override {
        lines_(GitHubCommand(finding, currentFolder_));
    }
    // The runner sums the annotations up itself.
    void End(const CheckTally&) override {}

private:
    Lines lines_;
    // Owned, because GitHubCommand gets only a view of it for each finding.
    std::string currentFolder_;
};

}  // namespace

std::optional<CheckFormat> CheckFormatOf(std::string_view word) {
    for (const CheckFormatName& name : kCheckFormats)
        if (name.word == word)
            return name.format;
    return std::nullopt;
}

std::unique_ptr<CheckPrinter> MakeCheckPrinter(CheckFormat format, CheckPrinter::Lines lines,
                                               std::string currentFolder) {
    switch (format) {
        case CheckFormat::Text:
            return std::make_unique<TextPrinter>(std::move(lines));
        case CheckFormat::Json:
            return std::make_unique<JsonPrinter>(std::move(lines));
        case CheckFormat::GitHub:
            return std::make_unique<GitHubPrinter>(std::move(lines), std::move(currentFolder));
    }
    // Reached only by a value outside the enumerators. RunCheck calls through the pointer without
    // testing it, so a new format needs its case above.
    return nullptr;
}

std::string JsonFinding(const CheckFinding& finding) {
    // The values are joined without quotes here, so JsonString has to supply them along with the
    // escapes.
    std::string out = "{\"type\":\"finding\",\"finding\":";
    out += JsonString(FindingWord(finding.kind));
    out += ",\"path\":";
    out += JsonString(finding.descriptorPath);
    out += ",\"image\":";
    out += JsonString(finding.imagePath);
    out += ",\"detail\":";
    out += JsonString(finding.detail);
    if (finding.kind == CheckFinding::Kind::Warning) {
        out += ",\"rule\":";
        out += JsonString(finding.rule);
    }
    out += '}';
    return out;
}

std::string JsonSummary(const CheckTally& tally) {
    return "{\"type\":\"summary\",\"images\":" + std::to_string(tally.images) +
           ",\"missing\":" + std::to_string(tally.missing) +
           ",\"differing\":" + std::to_string(tally.differing) +
           ",\"refused\":" + std::to_string(tally.refused) +
           ",\"warnings\":" + std::to_string(tally.warnings) + "}";
}

std::string GitHubCommand(const CheckFinding& finding, std::string_view currentFolder) {
    // Faults keep this start value. The switch has no default, so a compiler can point out a kind
    // added later without a case.
    std::string_view command = "::error";
    switch (finding.kind) {
        case CheckFinding::Kind::Missing:
        case CheckFinding::Kind::Differs:
        case CheckFinding::Kind::Refused:
            break;
        case CheckFinding::Kind::Warning:
            command = "::warning";
            break;
        case CheckFinding::Kind::Ok:
            command = "::notice";
            break;
    }
    const std::string descriptor = path::RelativeTo(finding.descriptorPath, currentFolder);
    // A copy, because FindingText takes the path from the finding, and the caller's finding must
    // keep its full path.
    CheckFinding shown = finding;
    shown.descriptorPath = descriptor;
    std::string out(command);
    out += " file=";
    // An image "a,b.bmp" in the current folder gives "file=a%2Cb.bmp"; a bare comma would end the
    // property early.
    out += GitHubEscaped(path::RelativeTo(finding.imagePath, currentFolder), true);
    out += ",title=Pixanote::";
    // The finding's words, line breaks and all: the escapes carry them.
    out += GitHubEscaped(FindingText(shown), false);
    return out;
}

}  // namespace pixanote
