#include "settings/settings_session.h"

#include <string_view>
#include <utility>

#include "core/operation_failure.h"
#include "platform/file_system.h"
#include "platform/path_rules.h"
#include "platform/process.h"
#include "settings/settings_location.h"

namespace pixanote {

namespace {

constexpr size_t kMaxVersionBytes = 255;

// Each entry read with the type of its member; the member's value is the default, which also
// stands in for a value that is not a number.
void ReadEntry(const IniFile& file, std::string_view section, std::string_view name,
               std::string& value) {
    value = file.ReadString(section, name, value);
}
void ReadEntry(const IniFile& file, std::string_view section, std::string_view name, bool& value) {
    value = file.ReadBool(section, name, value);
}
void ReadEntry(const IniFile& file, std::string_view section, std::string_view name, int& value) {
    value = file.ReadInteger(section, name, value);
}

void WriteEntry(IniFile& file, std::string_view section, std::string_view name,
                const std::string& value) {
    file.WriteString(section, name, value);
}
void WriteEntry(IniFile& file, std::string_view section, std::string_view name, bool value) {
    file.WriteBool(section, name, value);
}
void WriteEntry(IniFile& file, std::string_view section, std::string_view name, int value) {
    file.WriteInteger(section, name, value);
}

// Sets every value from the copy, in the order the file's entries are read; missing or
// malformed entries give the defaults.
void ApplySettings(const IniFile& file, AppState& state, WindowPlace& place) {
    StoredSettings stored;
    ForEachStoredSetting(stored, [&](std::string_view section, std::string_view name, auto& member,
                                     const auto&...) { ReadEntry(file, section, name, member); });
    state.lastFile = std::move(stored.lastFile);
    state.lastFolder = std::string(path::FolderPart(state.lastFile));
    state.conversionOptions = stored.options;
    place = stored.place;
    state.programVersion = std::move(stored.programVersion);
    MeetStoredKinds(state, [&](std::string_view entry) {
        return file.FindValue("Options", entry).has_value();
    });
    if (state.programVersion.size() > kMaxVersionBytes)
        state.programVersion.resize(kMaxVersionBytes);
}

}  // namespace

SettingsSession SettingsSession::ForProgram(const std::string& executablePath, bool userFolder) {
    // The user's folder may have to be made, also for a portable build that does not know where
    // it lies itself.
    const bool inUserFolder = userFolder || !process::OwnPlaceKnown(executablePath);
    return SettingsSession(SettingsPathFor(executablePath, userFolder), inUserFolder);
}

SettingsSession::SettingsSession(std::string settingsPath, bool makeFolder)
    : path_(std::move(settingsPath)), makeFolder_(makeFolder) {}

void SettingsSession::Load(AppState& state, WindowPlace& place, const std::string& executablePath) {
    settingsFile_ = IniFile();
    writable_ = true;
    state.programFolder = std::string(path::FolderPart(executablePath));

    // No settings file at all, or a folder of that name, counts as no file: the copy starts
    // empty.
    if (path_.empty() || !fs::IsExistingFile(path_)) {
        ApplySettings(settingsFile_, state, place);
        return;
    }
    try {
        settingsFile_ = IniFile::Parse(fs::ReadWholeFile(path_));
    } catch (const OperationFailure&) {
        // A file that is there but cannot be read: every value keeps its default, and the
        // close leaves the file alone. Writing our defaults over settings we could not read
        // would lose them, and refusing the close would trap the user in the window.
        writable_ = false;
        ApplySettings(settingsFile_, state, place);
        throw;
    }
    ApplySettings(settingsFile_, state, place);
}

void SettingsSession::Save(const AppState& state, WindowPlace place) {
    if (!writable_ || path_.empty())
        return;
    const StoredSettings stored{state.lastFile, state.conversionOptions, place,
                                state.programVersion};
    ForEachStoredSetting(stored, [this](std::string_view section, std::string_view name,
                                        const auto& member, const auto&... unlessUnused) {
        // An entry with a default is left out while the file lacks it and it holds its default.
        if constexpr (sizeof...(unlessUnused) == 1) {
            if (((member == unlessUnused) && ...) && !settingsFile_.FindValue(section, name))
                return;
        }
        WriteEntry(settingsFile_, section, name, member);
    });

    if (makeFolder_)
        MakeFoldersFor(path_);
    // Replaced atomically: a failure (OperationFailure) leaves the old file as it was, and the
    // caller keeps the window open so that a later close tries again. A settings file kept
    // elsewhere through a link (managed dotfiles) is written where the link leads.
    fs::ReplaceFile(path_, settingsFile_.Serialize(), fs::AtLink::WriteThrough);
}

}  // namespace pixanote
