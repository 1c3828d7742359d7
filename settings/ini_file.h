#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The in-memory copy of an INI-style settings file: an ordered list of sections, each an
// ordered list of lines, most of them name=value entries. Section and entry names are matched
// with ASCII letters folded; when a name occurs more than once, look-ups and changes go to the
// last occurrence.
namespace pixanote {

class IniFile {
public:
    struct Section {
        std::string name;                // as the file spells it, stripped
        std::vector<std::string> lines;  // entries as "name=value", other lines as they came
    };

    IniFile() = default;

    // Builds the copy from a file's bytes. Lines end at CR LF, a lone CR or a lone LF; a NUL
    // ends the text. Each line is stripped of bytes up to 0x20 at both ends; empty lines,
    // lines beginning with ";" and lines above the first "[name]" header are dropped; a line
    // holding "=" is kept as "name=value" with both sides stripped; any other line is kept
    // as it is. Never fails.
    static IniFile Parse(std::string_view text);

    // The value of the entry a look-up finds, or nothing when the section or entry is missing.
    std::optional<std::string_view> FindValue(std::string_view section,
                                              std::string_view name) const;

    std::string ReadString(std::string_view section, std::string_view name,
                           std::string_view defaultValue) const;
    // The default also stands in for a value that is not a number.
    int32_t ReadInteger(std::string_view section, std::string_view name,
                        int32_t defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view name, bool defaultValue) const;

    // Replaces the entry a look-up would find by name=value, spelt with the caller's name;
    // appends the entry (and, at the end of the list, the section, spelt with the caller's
    // name) when it is missing. A section already there keeps its own spelling.
    void WriteString(std::string_view section, std::string_view name, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view name, int32_t value);
    void WriteBool(std::string_view section, std::string_view name, bool value);

    // The file's bytes: for each section its "[name]" header, its lines and one empty line,
    // every line ending in CR LF.
    std::string Serialize() const;

    const std::vector<Section>& sections() const { return sections_; }

private:
    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);

    std::vector<Section> sections_;
};

}  // namespace pixanote
