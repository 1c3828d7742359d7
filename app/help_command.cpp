/*
 * Looks for the manual under the program's folder and hands the first file found to the caller's
 * opener; without one, Help2Click does nothing.
 */
#include "app/help_command.h"

#include "platform/file_system.h"

namespace pixanote {

std::optional<std::string> HelpFileFor(const std::string& programFolder) {
    // The help sub-folder wins over the copy beside the executable.
    for (const char* candidate : {"help/Pixanote.chm", "Pixanote.chm"}) {
        // Joined as plain text, so programFolder must end in a separator.
        std::string path = programFolder + candidate;
        if (fs::IsExistingFile(path))
            return path;
    }
    return std::nullopt;
}

void Help2Click(const AppState& state,
                const std::function<void(const std::string&)>& openDocument) {
    std::optional<std::string> helpFile = HelpFileFor(state.programFolder);
    if (!helpFile)
        return;
    openDocument(*helpFile);
}

}  // namespace pixanote
