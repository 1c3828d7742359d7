/*
 * Turns one to three command-line parameters into one folder scan or one image description.
 * RunCommandLine picks the handler by the number of parameters alone; the handler then checks the
 * switches and paths, overrides state.conversionOptions under an OptionsGuard where its form asks
 * for that, and passes the outlet on to FindImages or MakePixanote. A refusal found here goes
 * through Stop, which shows the message and yields Stopped.
 */
#include "app/commands/batch_mode.h"

#include <algorithm>
#include <optional>

#include "core/ascii_case.h"
#include "descriptor/make_pixanote.h"
#include "formats/image_kind.h"
#include "platform/file_system.h"
#include "platform/path_rules.h"
#include "scan/find_images.h"

namespace pixanote {

namespace {

// What a scan-mode switch sets ScanSubFolders to: true for "-subfolders", false for
// "-onefolder", in any letter case; nothing for any other text.
std::optional<bool> ScanSubFoldersOf(const std::string& switchText) {
    const std::string lowered = ascii::Lowered(switchText);
    if (lowered == "-subfolders")
        return true;
    if (lowered == "-onefolder")
        return false;
    return std::nullopt;
}

// A kind's switch ("-bmp", in any letter case) turns that kind on and every other off.
bool ApplyImageKind(ConversionOptions& options, const std::string& switchText) {
    const auto named = std::find_if(
        kImageKinds.begin(), kImageKinds.end(),
        [&](const ImageKindInfo& info) { return ascii::SameFolded(switchText, info.kindSwitch); });
    // Leaving before the loop keeps the options untouched when the text names no kind.
    if (named == kImageKinds.end())
        return false;
    // Every kind is assigned, not just the named one, so "-png" turns off a BMP kind that the
    // loaded options had on.
    for (const ImageKindInfo& info : kImageKinds)
        options.Do(info.kind) = info.kind == named->kind;
    return true;
}

// Scans `folder` for a command-line run. The scan's own guard may refuse the run.
BatchOutcome ScanFolder(AppState& state, UserInterface& ui, const std::string& folder,
                        DescriptorOutlet& outlet) {
    const ScanOutcome scan = FindImages(state, ui, path::FolderString(folder), outlet);
    // Any outcome but Walked counts as a refusal; no message is added here.
    return scan == ScanOutcome::Walked ? BatchOutcome::CloseArmed : BatchOutcome::Stopped;
}

BatchOutcome Stop(UserInterface& ui, const std::string& message) {
    ui.ShowMessage(message);
    return BatchOutcome::Stopped;
}

// FOLDER or FILE.
BatchOutcome ScanFolderOrDescribeFile(AppState& state, UserInterface& ui,
                                      const std::string& parameter, DescriptorOutlet& outlet) {
    std::string target = path::WithNativeSeparators(parameter);
    // The folder test comes first, so a folder called "a.png" is scanned and not taken for an
    // image.
    if (fs::IsExistingFolder(target))
        return ScanFolder(state, ui, target, outlet);
    if (!fs::IsExistingFile(target))
        return Stop(ui, "File or Folder Not Found");

    const std::optional<ImageKind> kind = ImageKindOfName(target);
    if (!kind)
        return Stop(
            ui, "File type \"" + ascii::Lowered(path::ExtensionOf(target)) + "\" not supported");
    // Stands before the override, so that the value put back is the one from before this run.
    OptionsGuard restore(state.conversionOptions);
    state.conversionOptions.Overwrite = true;
    MakePixanote(state, ui, target, *kind, outlet);
    return BatchOutcome::CloseArmed;
}

// MODE FOLDER.
BatchOutcome ScanInMode(AppState& state, UserInterface& ui, const std::string& mode,
                        const std::string& folder, DescriptorOutlet& outlet) {
    const std::optional<bool> subFolders = ScanSubFoldersOf(mode);
    // Tests whether a mode was recognised, not its value: "-onefolder" gives an optional holding
    // false and passes. The switch is judged before the folder, so with both wrong only the switch
    // is reported.
    if (!subFolders)
        return Stop(ui, "Incorrect Switch \"" + mode + "\"");
    if (!fs::IsExistingFolder(folder))
        return Stop(ui, "Folder " + folder + " NOT found");
    OptionsGuard restore(state.conversionOptions);
    state.conversionOptions.ScanSubFolders = *subFolders;
    return ScanFolder(state, ui, folder, outlet);
}

// MODE KIND FOLDER or KIND MODE FOLDER.
BatchOutcome ScanKindInMode(AppState& state, UserInterface& ui, const std::string& first,
                            const std::string& second, const std::string& folder,
                            DescriptorOutlet& outlet) {
    // Needed this early because ApplyImageKind changes the options before the folder is checked; a
    // run refused for a missing folder must put them back too.
    OptionsGuard restore(state.conversionOptions);
    // The scan mode may come first or second; the other switch must name an image kind.
    const std::string* kind = &second;
    std::optional<bool> subFolders = ScanSubFoldersOf(first);
    // For "-bmp -onefolder" the first text gives no mode, so the second supplies false and kind
    // points at "-bmp". For "-onefolder -bmp" the block is skipped and kind stays on the second.
    if (!subFolders) {
        subFolders = ScanSubFoldersOf(second);
        kind = &first;
    }
    // Two kinds leave no mode and stop before ApplyImageKind runs. Two modes, as in "-subfolders
    // -onefolder", leave "-onefolder" as the kind, which ApplyImageKind refuses.
    if (!subFolders || !ApplyImageKind(state.conversionOptions, *kind))
        return Stop(ui, "Incorrect launch parameters");
    state.conversionOptions.ScanSubFolders = *subFolders;
    state.conversionOptions.Overwrite = true;
    if (!fs::IsExistingFolder(folder))
        return Stop(ui, "Folder " + folder + " NOT found");
    return ScanFolder(state, ui, folder, outlet);
}

}  // namespace

// Looks at the count only: three arbitrary words pass here and are refused later by their handler,
// as Stopped and not as Interactive.
bool IsOneOfTheForms(const std::vector<std::string>& params) {
    return !params.empty() && params.size() <= 3;
}

BatchOutcome RunCommandLine(AppState& state, UserInterface& ui,
                            const std::vector<std::string>& params) {
    // Lives on this stack frame, so the outlet stays valid for the whole run.
    DescriptorWriter writer;
    return RunCommandLine(state, ui, params, writer);
}

BatchOutcome RunCommandLine(AppState& state, UserInterface& ui,
                            const std::vector<std::string>& params, DescriptorOutlet& outlet) {
    if (!IsOneOfTheForms(params))
        return BatchOutcome::Interactive;
    switch (params.size()) {
        case 1:
            return ScanFolderOrDescribeFile(state, ui, params[0], outlet);
        case 2:
            return ScanInMode(state, ui, params[0], params[1], outlet);
        case 3:
            return ScanKindInMode(state, ui, params[0], params[1], params[2], outlet);
        default:
            return BatchOutcome::Interactive;
    }
}

}  // namespace pixanote
