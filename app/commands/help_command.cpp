#include "app/commands/help_command.h"

#include "platform/file_system.h"

namespace pixanote {

std::optional<std::string> HelpFileFor(const std::string& programFolder) {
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
