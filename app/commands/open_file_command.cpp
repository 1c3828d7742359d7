#include "app/commands/open_file_command.h"

#include <optional>
#include <string>

#include "core/ascii_case.h"
#include "descriptor/make_pixanote.h"
#include "platform/path_rules.h"

namespace pixanote {

void DescribeImage(AppState& state, UserInterface& ui, const std::string& imagePath) {
    state.lastFolder = std::string(path::FolderPart(imagePath));
    bool isTga = ascii::Lowered(path::ExtensionOf(imagePath)) == ".tga";

    OptionsGuard restore(state.conversionOptions);
    state.conversionOptions.Overwrite = true;
    MakePixanote(state, ui, imagePath, isTga);
}

void DescribeChosenFile(AppState& state, UserInterface& ui) {
    std::optional<std::string> chosen = ui.ChooseFile(state.lastFolder);
    if (!chosen)
        return;
    DescribeImage(state, ui, *chosen);
}

}  // namespace pixanote
