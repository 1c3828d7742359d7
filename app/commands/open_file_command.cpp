#include "app/commands/open_file_command.h"

#include <optional>
#include <string>

#include "core/ascii_case.h"
#include "descriptor/make_pixanote.h"
#include "platform/path_rules.h"

namespace pixanote {

void DescribeChosenFile(AppState& state, UserInterface& ui) {
    std::optional<std::string> chosen = ui.ChooseFile(state.lastFolder);
    if (!chosen)
        return;
    const std::string& imagePath = *chosen;
    state.lastFolder = std::string(path::FolderPart(imagePath));
    bool isTga = ascii::Lowered(path::ExtensionOf(imagePath)) == ".tga";

    OptionsGuard restore(state.conversionOptions);
    state.conversionOptions.Overwrite = true;
    MakePixanote(state, ui, imagePath, isTga);
}

}  // namespace pixanote
