#include "app/commands/open_file_command.h"

#include <optional>
#include <string>

#include "descriptor/make_pixanote.h"
#include "formats/image_kind.h"
#include "platform/path_rules.h"

namespace pixanote {

void DescribeImage(AppState& state, UserInterface& ui, const std::string& imagePath) {
    state.lastFolder = std::string(path::FolderPart(imagePath));
    // The chooser offers only images; a name of no kind is described as one that needs no
    // reading.
    const ImageKind kind = ImageKindOfName(imagePath).value_or(ImageKind::Bmp);

    OptionsGuard restore(state.conversionOptions);
    state.conversionOptions.Overwrite = true;
    MakePixanote(state, ui, imagePath, kind);
}

void DescribeChosenFile(AppState& state, UserInterface& ui) {
    std::optional<std::string> chosen = ui.ChooseFile(state.lastFolder);
    if (!chosen)
        return;
    DescribeImage(state, ui, *chosen);
}

}  // namespace pixanote
