#include "app/commands/open_folder_command.h"

#include <optional>
#include <string>

#include "platform/path_rules.h"
#include "scan/find_images.h"

namespace pixanote {

void ScanChosenFolder(AppState& state, UserInterface& ui, const std::string& folder) {
    state.lastFolder = folder;
    // Appended without looking, so a folder that already ends in a separator gets a second.
    std::string folderString = path::FolderString(folder);
    ui.AppendLog(folderString);
    FindImages(state, ui, folderString);
}

void OpenFolder1Click(AppState& state, UserInterface& ui) {
    // The browser shows the last folder used, but a scan starts only for a folder chosen in it.
    std::optional<std::string> chosen =
        ui.ChooseFolder(" Find the root folder for the scan\ror press cancel.", state.lastFolder);
    if (!chosen)
        return;
    ScanChosenFolder(state, ui, *chosen);
}

}  // namespace pixanote
