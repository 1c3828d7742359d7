#include "app/commands/help_command.h"

#include "platform/file_system.h"
#include "platform/process.h"

namespace pixanote {

std::optional<std::string> HelpFileFor(const std::string& programFolder) {
    // A program that does not know its own folder looks for no manual: a relative candidate
    // would be taken from the current folder.
    if (!process::OwnPlaceKnown(programFolder))
        return std::nullopt;
    for (const std::string_view candidate : kHelpFileCandidates) {
        std::string path = programFolder + std::string(candidate);
        if (fs::IsExistingFile(path))
            return path;
    }
    return std::nullopt;
}

void OpenHelpFile(const AppState& state,
                  const std::function<void(const std::string&)>& openDocument) {
    std::optional<std::string> helpFile = HelpFileFor(state.programFolder);
    if (!helpFile)
        return;
    openDocument(*helpFile);
}

}  // namespace pixanote
