#include "descriptor/descriptor_difference.h"

#include <algorithm>
#include <vector>

#include "descriptor/descriptor_keys.h"

namespace pixanote {

namespace {

enum class Ending { CrLf, Lf, None };

struct Line {
    std::string_view text;  // without its line end
    Ending ending = Ending::CrLf;
};

// Lines end at each LF; a CR just before it belongs to the line end. A last line without LF
// has no line end; a file that ends in LF has no empty last line.
std::vector<Line> SplitLines(std::string_view bytes) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t lf = bytes.find('\n', start);
        if (lf == std::string_view::npos) {
            lines.push_back({bytes.substr(start), Ending::None});
            break;
        }
        Line line{bytes.substr(start, lf - start), Ending::Lf};
        if (!line.text.empty() && line.text.back() == '\r') {
            line.text.remove_suffix(1);
            line.ending = Ending::CrLf;
        }
        lines.push_back(line);
        start = lf + 1;
    }
    return lines;
}

// The text before the first "=", or the whole line when it has none.
std::string_view KeyOf(std::string_view line) {
    return line.substr(0, line.find('='));
}

std::string_view ValueOf(std::string_view line) {
    const size_t equals = line.find('=');
    return equals == std::string_view::npos ? line : line.substr(equals + 1);
}

// A file may hold anything: a phrase shows at most this much of it.
std::string Shown(std::string_view fromFile) {
    constexpr size_t kShownBytes = 60;
    if (fromFile.size() <= kShownBytes)
        return std::string(fromFile);
    return std::string(fromFile.substr(0, kShownBytes)) + "...";
}

// The keys our descriptors use; a line of the file with one of them that this image does not
// get is named, any other line is only counted as "other lines".
bool IsDescriptorKey(std::string_view key) {
    return std::find(kDescriptorKeys.begin(), kDescriptorKeys.end(), key) != kDescriptorKeys.end();
}

}  // namespace

std::string DescribeDifference(std::string_view expected, std::string_view actual) {
    std::vector<std::string> phrases;
    if (actual.empty())
        return "file is empty";
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (actual.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        phrases.push_back("file starts with a byte-order mark");
        actual.remove_prefix(kByteOrderMark.size());
    }
    const std::vector<Line> wanted = SplitLines(expected);
    const std::vector<Line> found = SplitLines(actual);

    // Each expected line is paired with the first unpaired line of the file with its key.
    std::vector<bool> paired(found.size(), false);
    for (const Line& want : wanted) {
        const std::string_view key = KeyOf(want.text);
        size_t i = 0;
        while (i < found.size() && (paired[i] || KeyOf(found[i].text) != key))
            ++i;
        if (i == found.size()) {
            phrases.push_back(std::string(want.text) + " expected, file has no " +
                              std::string(key) + " line");
            continue;
        }
        paired[i] = true;
        if (found[i].text != want.text)
            phrases.push_back(std::string(want.text) + " expected, file says " +
                              Shown(ValueOf(found[i].text)));
    }

    bool otherLines = false;
    std::vector<std::string_view> repeatedKeys, unexpectedKeys;
    for (size_t i = 0; i < found.size(); ++i) {
        if (paired[i])
            continue;
        const std::string_view key = KeyOf(found[i].text);
        const bool expectedKey = std::any_of(wanted.begin(), wanted.end(), [&](const Line& want) {
            return KeyOf(want.text) == key;
        });
        if (expectedKey) {
            if (std::find(repeatedKeys.begin(), repeatedKeys.end(), key) == repeatedKeys.end()) {
                repeatedKeys.push_back(key);
                phrases.push_back(std::string(key) + " line repeated");
            }
        } else if (IsDescriptorKey(key)) {
            // Said once a key, so that the description stays short whatever the file holds.
            if (std::find(unexpectedKeys.begin(), unexpectedKeys.end(), key) ==
                unexpectedKeys.end()) {
                unexpectedKeys.push_back(key);
                phrases.push_back(Shown(found[i].text) + " not expected");
            } else if (std::find(repeatedKeys.begin(), repeatedKeys.end(), key) ==
                       repeatedKeys.end()) {
                repeatedKeys.push_back(key);
                phrases.push_back(std::string(key) + " line repeated");
            }
        } else {
            otherLines = true;
        }
    }
    if (otherLines)
        phrases.push_back("file has other lines");

    // Every line paired with its equal: only their order or their ends can differ.
    if (phrases.empty() &&
        !std::equal(wanted.begin(), wanted.end(), found.begin(), found.end(),
                    [](const Line& a, const Line& b) { return a.text == b.text; }))
        phrases.push_back("lines in another order");

    const auto lfEnds = std::count_if(found.begin(), found.end(),
                                      [](const Line& line) { return line.ending == Ending::Lf; });
    const bool lastUnended = !found.empty() && found.back().ending == Ending::None;
    const auto ended = static_cast<std::ptrdiff_t>(found.size()) - (lastUnended ? 1 : 0);
    if (lfEnds > 0)
        phrases.push_back(lfEnds == ended ? "lines end in LF instead of CR LF"
                                          : "some lines end in LF instead of CR LF");
    if (lastUnended)
        phrases.push_back("last line has no line end");

    if (phrases.empty())
        return "file differs";
    std::string description = phrases.front();
    for (size_t i = 1; i < phrases.size(); ++i)
        description += "; " + phrases[i];
    return description;
}

}  // namespace pixanote
