#include "app/commands/help_command.h"

#include "platform/file_system.h"
#include "platform/path_rules.h"

namespace pixanote {

std::optional<std::string> HelpFileFor(const std::string& programFolder) {
    // The help sub-folder wins over the copy beside the executable.
    const std::string inHelpFolder = std::string("help") + path::kSeparator + "Pixanote.chm";
    for (const std::string& candidate : {inHelpFolder, std::string("Pixanote.chm")}) {
        std::string path = programFolder + candidate;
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
