// Arbitrary bytes as a settings file: reading never fails and keeps only what the writer can
// write back; writing what was read and reading it again gives the same copy; and after the
// program's nine entries (and a rewrite of every entry already there) are written with values
// taken from the input, reading the written file back gives every value that was written.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/ini_file.h"
#include "settings/ini_values.h"
#include "tests/fuzz/fuzz_targets.h"

namespace pixanote::fuzzing {
namespace {

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

bool Stripped(std::string_view text) {
    return text.empty() || (!IsBlank(text.front()) && !IsBlank(text.back()));
}

bool HoldsLineEnd(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// What a stored line or section name must look like for the file to read back as it was.
void RequireRepresentable(const IniFile& file) {
    for (const IniFile::Section& section : file.sections()) {
        Require(Stripped(section.name) && !HoldsLineEnd(section.name),
                "a section name is stripped and on one line");
        for (const std::string& line : section.lines) {
            Require(!line.empty() && line.front() != ';', "no empty or comment line is kept");
            Require(Stripped(line) && !HoldsLineEnd(line), "a kept line is stripped and whole");
            Require(!(line.front() == '[' && line.back() == ']'),
                    "no kept line reads as a section header");
        }
    }
}

bool SameCopy(const IniFile& a, const IniFile& b) {
    if (a.sections().size() != b.sections().size())
        return false;
    for (size_t i = 0; i < a.sections().size(); ++i) {
        if (a.sections()[i].name != b.sections()[i].name ||
            a.sections()[i].lines != b.sections()[i].lines)
            return false;
    }
    return true;
}

// Takes numbers from the input, round and round from its end, so that each input also decides
// which values the writes use.
class Picker {
public:
    explicit Picker(std::string_view bytes) : bytes_(bytes) {}
    uint32_t Next() {
        uint32_t number = 0;
        for (int i = 0; i < 4 && !bytes_.empty(); ++i) {
            number = number << 8 | static_cast<uint8_t>(bytes_[bytes_.size() - 1 - next_]);
            next_ = (next_ + 1) % bytes_.size();
        }
        return number;
    }

private:
    std::string_view bytes_;
    size_t next_ = 0;
};

std::string Folded(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

struct Written {
    std::string section, name, value;
};

}  // namespace

int IniOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    IniFile file = IniFile::Parse(text);
    RequireRepresentable(file);

    const std::string written = file.Serialize();
    const IniFile reread = IniFile::Parse(written);
    Require(SameCopy(reread, file), "what was read reads back the same once written");
    Require(reread.Serialize() == written, "writing is a fixed point");

    // Values as the program meets them: texts read from a settings file (stripped, on one line),
    // and any 32-bit integer or Boolean.
    std::vector<std::string> texts{"", "1.01"};
    for (const IniFile::Section& section : file.sections())
        for (const std::string& line : section.lines)
            if (size_t equals = line.find('='); equals != std::string::npos)
                texts.push_back(line.substr(equals + 1));
    Picker pick(text);
    auto someText = [&] { return texts[pick.Next() % texts.size()]; };

    std::vector<Written> writes;
    auto writeText = [&](std::string section, std::string name, std::string value) {
        file.WriteString(section, name, value);
        writes.push_back({std::move(section), std::move(name), std::move(value)});
    };
    writeText("MRU", "lastfile", someText());
    for (const char* option : {"DoBMPs", "DoJPGs", "DoTGAs", "Overwrite", "ScanSubFolders"}) {
        const bool flag = pick.Next() % 2 != 0;
        file.WriteBool("Options", option, flag);
        writes.push_back({"Options", option, std::string(ini::BoolText(flag))});
    }
    for (const char* edge : {"Left", "Top"}) {
        const auto number = static_cast<int32_t>(pick.Next());
        file.WriteInteger("Position", edge, number);
        writes.push_back({"Position", edge, ini::IntegerText(number)});
    }
    writeText("Program", "Version", someText());
    // Entries already there (the first hundred keep each input quick), by their names in upper
    // case.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const IniFile::Section& section : file.sections())
        for (const std::string& line : section.lines)
            if (size_t equals = line.find('='); equals != std::string::npos && entries.size() < 100)
                entries.emplace_back(section.name, line.substr(0, equals));
    for (auto& [section, name] : entries) {
        std::string value = someText();
        // "[a" = "b]" would write the line "[a=b]", a section header: the one pair of name and
        // value that a file cannot hold.
        if (!name.empty() && name.front() == '[' && !value.empty() && value.back() == ']')
            continue;
        writeText(section, Folded(name), value);
    }
    RequireRepresentable(file);

    const IniFile saved = IniFile::Parse(file.Serialize());
    Require(SameCopy(saved, file), "the written copy reads back whole");
    // Names match with A-Z folded, so a later write in another letter case replaces an earlier
    // one; the look-up finds what was written last.
    std::map<std::pair<std::string, std::string>, std::string> latest;
    for (const Written& w : writes)
        latest[{Folded(w.section), Folded(w.name)}] = w.value;
    for (const auto& [key, value] : latest)
        Require(saved.ReadString(key.first, key.second, "\x01 missing") == value,
                "every value written reads back");
    return 0;
}

}  // namespace pixanote::fuzzing
