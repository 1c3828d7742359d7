/*
 * Has a descriptor written for one image, chosen in a dialog or given by path; DescribeChosenFile
 * leads into DescribeImage, which picks the maker by the kind found from the name.
 */
#include "app/commands/open_file_command.h"

#include <optional>
#include <string>

#include "descriptor/make_pixanote.h"
#include "formats/image_kind.h"
#include "platform/path_rules.h"

namespace pixanote {

void DescribeImage(AppState& state, UserInterface& ui, const std::string& imagePath) {
    state.lastFolder = std::string(path::FolderPart(imagePath));
    const std::optional<ImageKind> kind = ImageKindOfName(imagePath);

    // Must precede the assignment below, or the forced value would be the one restored.
    OptionsGuard restore(state.conversionOptions);
    state.conversionOptions.Overwrite = true;
    if (kind)
        MakePixanote(state, ui, imagePath, *kind);
    else
        MakePixanoteUnread(state, ui, imagePath);  // the chooser offers only images
}

void DescribeChosenFile(AppState& state, UserInterface& ui) {
    std::optional<std::string> chosen = ui.ChooseFile(state.lastFolder);
    if (!chosen)
        return;
    DescribeImage(state, ui, *chosen);
}

}  // namespace pixanote
