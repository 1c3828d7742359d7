#include "settings/settings_session.h"

#include <utility>

#include "core/operation_failure.h"
#include "platform/file_system.h"
#include "platform/path_rules.h"
#include "settings/settings_location.h"

namespace pixanote {

namespace {

// Section and entry names as the program spells them when it writes them.
constexpr const char* kMru = "MRU";
constexpr const char* kOptions = "Options";
constexpr const char* kPosition = "Position";
constexpr const char* kProgram = "Program";

constexpr size_t kMaxVersionBytes = 255;
constexpr const char* kDefaultVersion = "1.01";

// Sets every value from the copy, in the order the file's entries are read; missing or
// malformed entries give the defaults.
void ApplySettings(const IniFile& file, AppState& state, WindowPlace& place) {
    state.lastFile = file.ReadString(kMru, "lastfile", "");
    state.lastFolder = std::string(path::FolderPart(state.lastFile));

    ConversionOptions& options = state.conversionOptions;
    options.DoBMPs = file.ReadBool(kOptions, "DoBMPs", true);
    options.DoJPGs = file.ReadBool(kOptions, "DoJPGs", true);
    options.DoTGAs = file.ReadBool(kOptions, "DoTGAs", true);
    options.Overwrite = file.ReadBool(kOptions, "Overwrite", true);
    options.ScanSubFolders = file.ReadBool(kOptions, "ScanSubFolders", false);

    // Applied as read: a negative or huge edge puts the window partly off the screen.
    place.left = file.ReadInteger(kPosition, "Left", 200);
    place.top = file.ReadInteger(kPosition, "Top", 100);

    state.programVersion = file.ReadString(kProgram, "Version", kDefaultVersion);
    if (state.programVersion.size() > kMaxVersionBytes)
        state.programVersion.resize(kMaxVersionBytes);
}

}  // namespace

std::string SettingsSession::PathForExecutable(const std::string& executablePath) {
    return path::ReplaceExtension(executablePath, ".ini");
}

SettingsSession::SettingsSession(std::string settingsPath, bool makeFolder)
    : path_(std::move(settingsPath)), makeFolder_(makeFolder) {}

void SettingsSession::Load(AppState& state, WindowPlace& place, const std::string& executablePath) {
    settingsFile_ = IniFile();
    writable_ = true;
    state.programFolder = std::string(path::FolderPart(executablePath));

    // A folder of that name counts as no file: the copy starts empty.
    if (!fs::IsExistingFile(path_)) {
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
    if (!writable_)
        return;
    settingsFile_.WriteString(kMru, "lastfile", state.lastFile);

    const ConversionOptions& options = state.conversionOptions;
    settingsFile_.WriteBool(kOptions, "DoBMPs", options.DoBMPs);
    settingsFile_.WriteBool(kOptions, "DoJPGs", options.DoJPGs);
    settingsFile_.WriteBool(kOptions, "DoTGAs", options.DoTGAs);
    settingsFile_.WriteBool(kOptions, "Overwrite", options.Overwrite);
    settingsFile_.WriteBool(kOptions, "ScanSubFolders", options.ScanSubFolders);

    settingsFile_.WriteInteger(kPosition, "Left", place.left);
    settingsFile_.WriteInteger(kPosition, "Top", place.top);

    settingsFile_.WriteString(kProgram, "Version", state.programVersion);

    if (makeFolder_)
        MakeFoldersFor(path_);
    // Replaced atomically: a failure (OperationFailure) leaves the old file as it was, and the
    // caller keeps the window open so that a later close tries again. A settings file kept
    // elsewhere through a link (managed dotfiles) is written where the link leads.
    fs::ReplaceFile(path_, settingsFile_.Serialize(), fs::AtLink::WriteThrough);
}

void SaveOptions(AppState& state) {
    state.savedOptions = state.conversionOptions;
}

void RestoreOptions(AppState& state) {
    state.conversionOptions = state.savedOptions;
}

}  // namespace pixanote
