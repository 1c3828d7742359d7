#include "app/commands/open_folder_command.h"

#include <optional>
#include <string>

#include "platform/path_rules.h"
#include "scan/find_images.h"

namespace pixanote {

void OpenFolder1Click(AppState& state, UserInterface& ui) {
    // The browser shows the last folder used, but a scan starts only for a folder chosen in it.
    std::optional<std::string> chosen =
        ui.ChooseFolder(" Find the root folder for the scan\ror press cancel.", state.lastFolder);
    if (!chosen)
        return;
    state.lastFolder = *chosen;
    // Appended without looking, so a folder that already ends in a separator gets a second.
    std::string folder = path::FolderString(*chosen);
    ui.AppendLog(folder);
    FindImages(state, ui, folder);
}

}  // namespace pixanote
