#include "scan/find_images.h"

#include <optional>

#include "descriptor/jpeg_check.h"
#include "descriptor/make_pixanote.h"
#include "platform/ascii_case.h"
#include "platform/file_system.h"
#include "platform/path_rules.h"

namespace pixanote {

namespace {

// Hands one folder entry to the descriptor writer when its extension names an enabled kind.
// Entries are judged by name alone, so a folder called x.bmp is described like a file.
void HandOn(AppState& state, UserInterface& ui, const std::string& imagePath,
            DescriptorOutlet& outlet) {
    const ConversionOptions& options = state.conversionOptions;
    std::string extension = ascii::Lowered(path::ExtensionOf(imagePath));
    if (options.DoJPGs && extension == ".jpg") {
        // TestJPG logs the path itself, and only when it accepts the file.
        if (TestJPG(ui, imagePath))
            MakePixanote(state, ui, imagePath, false, outlet);
        return;
    }
    if (options.DoBMPs && extension == ".bmp") {
        ui.AppendLog(imagePath);
        MakePixanote(state, ui, imagePath, false, outlet);
        return;
    }
    if (options.DoTGAs && extension == ".tga") {
        // The TGA inspection logs the path before it opens the file.
        MakePixanote(state, ui, imagePath, true, outlet);
    }
}

}  // namespace

void FindImages(AppState& state, UserInterface& ui, const std::string& folder) {
    DescriptorWriter writer;
    FindImages(state, ui, folder, writer);
}

void FindImages(AppState& state, UserInterface& ui, const std::string& folder,
                DescriptorOutlet& outlet) {
    const ConversionOptions& options = state.conversionOptions;
    if (!options.DoJPGs && !options.DoBMPs && !options.DoTGAs) {
        ui.ShowMessage("DoJPGs, DoBMPs, and DoTGAs are not SET");
        state.batchAccepted = false;
        return;
    }

    // The listing is a snapshot, closed before the first entry is handled, so the depth of
    // the tree costs no open descriptors and a failure has nothing to release. One snapshot
    // serves both passes: the sub-folder pass writes only inside the sub-folders, so listing
    // this folder again for its files would find the same entries.
    const fs::FolderSnapshot entries = fs::FolderSnapshot::Take(folder);
    if (options.ScanSubFolders) {
        for (size_t i = 0; i < entries.size(); ++i) {
            const fs::FolderSnapshot::Entry entry = entries[i];
            // A link to a folder is not entered: one leading back up would never end.
            if (!entry.isFolder || entry.isHidden || entry.isSymlink)
                continue;
            FindImages(state, ui, folder + std::string(entry.name) + path::kSeparator, outlet);
        }
    }

    for (size_t i = 0; i < entries.size(); ++i)
        HandOn(state, ui, folder + std::string(entries[i].name), outlet);
}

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
