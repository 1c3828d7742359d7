/*
 * Turns INI text into sections of lines and back into text, and makes look-ups and changes on the
 * stored lines themselves. Parse splits and strips the text once; after that an entry is a single
 * "name=value" string, cut at its first "=" whenever it is sought or read. Reads go through
 * FindValue and writes through WriteString, and both use FindSection and then FindEntry, so they
 * settle on the same line. The integer and Boolean variants add only the conversions from
 * ini_values.h.
 */
#include "settings/ini_file.h"

#include "core/ascii_case.h"
#include "settings/ini_values.h"

namespace pixanote {

namespace {

bool IsBlank(char c) {
    // Where char is signed, bytes from 0x80 up would compare as negative without the cast, and
    // UTF-8 letters at either end of a line would be stripped as blanks.
    return static_cast<unsigned char>(c) <= 0x20;
}

// Removes blanks and control characters (every byte up to 0x20) at both ends.
std::string_view Strip(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The line's entry name, or nothing for a line that holds no "=".
std::optional<std::string_view> EntryName(std::string_view line) {
    size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return line.substr(0, equals);
}

// Index of the last line of the section that is an entry with this name.
std::optional<size_t> FindEntry(const IniFile::Section& section, std::string_view name) {
    // Counts one past the index, so that the unsigned counter stops at 0 instead of wrapping.
    for (size_t i = section.lines.size(); i > 0; --i) {
        std::optional<std::string_view> entry = EntryName(section.lines[i - 1]);
        if (entry && ascii::SameFolded(*entry, name))
            return i - 1;
    }
    return std::nullopt;
}

std::string EntryLine(std::string_view name, std::string_view value) {
    std::string line(name);
    line += '=';
    line += value;
    return line;
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);

    IniFile file;
    Section* current = nullptr;
    while (!text.empty()) {
        size_t end = text.find_first_of("\r\n");
        std::string_view raw = text.substr(0, end);
        if (end == std::string_view::npos) {
            text = {};
        } else {
            // CR LF is one line end; a lone CR or a lone LF is one too.
            size_t next = end + 1;
            if (text[end] == '\r' && next < text.size() && text[next] == '\n')
                ++next;
            text.remove_prefix(next);
        }

        std::string_view line = Strip(raw);
        if (line.empty() || line.front() == ';')
            continue;
        // The size check keeps a lone "[" from being a header; "[]" is one, with an empty name.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            file.sections_.push_back({std::string(Strip(line.substr(1, line.size() - 2))), {}});
            // Taken anew after each push_back, which may move the sections and leave an older
            // pointer dangling.
            current = &file.sections_.back();
            continue;
        }
        if (!current)
            continue;
        // Only the first "=" separates: "a = b=c" is stored as "a=b=c", with the name "a" and the
        // value "b=c".
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            current->lines.emplace_back(line);
            continue;
        }
        current->lines.push_back(
            EntryLine(Strip(line.substr(0, equals)), Strip(line.substr(equals + 1))));
    }
    return file;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
    // Sections of the same name are not merged: with x in a first [A] and only y in a second,
    // looking up x in A finds nothing.
    for (size_t i = sections_.size(); i > 0; --i)
        if (ascii::SameFolded(sections_[i - 1].name, name))
            return &sections_[i - 1];
    return nullptr;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
    return const_cast<Section*>(static_cast<const IniFile*>(this)->FindSection(name));
}

std::optional<std::string_view> IniFile::FindValue(std::string_view section,
                                                   std::string_view name) const {
    const Section* found = FindSection(section);
    if (!found)
        return std::nullopt;
    std::optional<size_t> index = FindEntry(*found, name);
    if (!index)
        return std::nullopt;
    std::string_view line = found->lines[*index];
    // FindEntry returns only lines holding "=", so find succeeds here. The view points into the
    // stored line and lasts only until that line is changed or moved. For "a=" it is empty, which
    // still counts as found, so ReadString then gives "" and not its default.
    return line.substr(line.find('=') + 1);
}

std::string IniFile::ReadString(std::string_view section, std::string_view name,
                                std::string_view defaultValue) const {
    return std::string(FindValue(section, name).value_or(defaultValue));
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view name,
                             int32_t defaultValue) const {
    std::optional<std::string_view> value = FindValue(section, name);
    return value ? ini::ReadInteger(*value, defaultValue) : defaultValue;
}

bool IniFile::ReadBool(std::string_view section, std::string_view name, bool defaultValue) const {
    std::optional<std::string_view> value = FindValue(section, name);
    return value ? ini::ReadBool(*value, defaultValue) : defaultValue;
}

void IniFile::WriteString(std::string_view section, std::string_view name, std::string_view value) {
    Section* target = FindSection(section);
    if (!target) {
        sections_.push_back({std::string(section), {}});
        target = &sections_.back();
    }
    std::optional<size_t> index = FindEntry(*target, name);
    if (index) {
        // The line keeps its place, and earlier duplicates stay: writing 3 to a over "a=1", "a=2"
        // leaves "a=1", "a=3".
        target->lines[*index] = EntryLine(name, value);
        return;
    }
    target->lines.push_back(EntryLine(name, value));
}

void IniFile::WriteInteger(std::string_view section, std::string_view name, int32_t value) {
    WriteString(section, name, ini::IntegerText(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view name, bool value) {
    WriteString(section, name, ini::BoolText(value));
}

std::string IniFile::Serialize() const {
    std::string text;
    for (const Section& section : sections_) {
        text += '[';
        text += section.name;
        text += "]\r\n";
        for (const std::string& line : section.lines) {
            text += line;
            text += "\r\n";
        }
        // Parse drops empty lines, so loading and saving again does not pile them up.
        text += "\r\n";
    }
    return text;
}

}  // namespace pixanote
