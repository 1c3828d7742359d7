#include "settings/settings_session.h"

#include <utility>

namespace pixanote {

// Not yet written: defaults only.
std::string SettingsSession::PathForExecutable(const std::string& executablePath) {
    return executablePath + ".ini";
}
SettingsSession::SettingsSession(std::string settingsPath) : path_(std::move(settingsPath)) {}
void SettingsSession::Load(AppState&, WindowPlace&, const std::string&) {}
void SettingsSession::Save(const AppState&, WindowPlace) {}
void SaveOptions(AppState& state) { state.savedOptions = state.conversionOptions; }
void RestoreOptions(AppState& state) { state.conversionOptions = state.savedOptions; }

}  // namespace pixanote
