#include "app/cli/check_output.h"

#include <cstdio>

#include "core/utf8.h"

namespace pixanote {

namespace {

void AppendEscapedCodePoint(std::string& out, unsigned codePoint) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", codePoint);
    out += escaped;
}

// GitHub's workflow commands: % and line breaks always, : and , in property values too.
std::string GitHubEscaped(std::string_view text, bool property) {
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

bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

}  // namespace

std::optional<CheckFormat> CheckFormatOf(std::string_view word) {
    if (word == "text")
        return CheckFormat::Text;
    if (word == "json")
        return CheckFormat::Json;
    if (word == "github")
        return CheckFormat::GitHub;
    return std::nullopt;
}

std::string JsonString(std::string_view bytes) {
    std::string out = "\"";
    out.reserve(bytes.size() + 2);
    for (size_t at = 0; at < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[at]);
        if (c < 0x80) {
            ++at;
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    if (c < 0x20 || c == 0x7F)
                        AppendEscapedCodePoint(out, c);
                    else
                        out += static_cast<char>(c);
            }
            continue;
        }
        char32_t codePoint = 0;
        const size_t length = utf8::SequenceAt(bytes, at, codePoint);
        if (length == 0) {
            out += "\\ufffd";
            ++at;
            continue;
        }
        if (codePoint <= 0x9F)
            AppendEscapedCodePoint(out, codePoint);
        else
            out.append(bytes.substr(at, length));
        at += length;
    }
    out += '"';
    return out;
}

std::string JsonFinding(const CheckFinding& finding) {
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

std::string RelativeTo(std::string_view path, std::string_view currentFolder) {
    if (currentFolder.empty() || path.size() <= currentFolder.size() ||
        path.substr(0, currentFolder.size()) != currentFolder)
        return std::string(path);
    // The folder itself may end in a separator (a root); otherwise one must follow it.
    size_t rest = currentFolder.size();
    if (!IsSeparator(currentFolder.back())) {
        if (!IsSeparator(path[rest]))
            return std::string(path);
        ++rest;
    }
    while (rest < path.size() && IsSeparator(path[rest]))
        ++rest;
    if (rest == path.size())
        return std::string(path);
    return std::string(path.substr(rest));
}

std::string GitHubCommand(const CheckFinding& finding, std::string_view currentFolder) {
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
    const std::string descriptor = RelativeTo(finding.descriptorPath, currentFolder);
    CheckFinding shown = finding;
    shown.descriptorPath = descriptor;
    std::string out(command);
    out += " file=";
    out += GitHubEscaped(RelativeTo(finding.imagePath, currentFolder), true);
    out += ",title=Pixanote::";
    // The finding's words, line breaks and all: the escapes carry them.
    out += GitHubEscaped(FindingText(shown), false);
    return out;
}

}  // namespace pixanote
