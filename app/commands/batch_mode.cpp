#include "app/commands/batch_mode.h"

#include "core/ascii_case.h"
#include "core/scope_exit.h"
#include "descriptor/make_pixanote.h"
#include "platform/file_system.h"
#include "platform/path_rules.h"
#include "scan/find_images.h"
#include "settings/settings_session.h"

namespace pixanote {

namespace {

bool ApplyScanMode(ConversionOptions& options, const std::string& switchText) {
    std::string lowered = ascii::Lowered(switchText);
    if (lowered == "-subfolders") {
        options.ScanSubFolders = true;
        return true;
    }
    if (lowered == "-onefolder") {
        options.ScanSubFolders = false;
        return true;
    }
    return false;
}

bool IsScanMode(const std::string& switchText) {
    std::string lowered = ascii::Lowered(switchText);
    return lowered == "-subfolders" || lowered == "-onefolder";
}

bool ApplyImageKind(ConversionOptions& options, const std::string& switchText) {
    std::string lowered = ascii::Lowered(switchText);
    bool bmp = lowered == "-bmp", jpg = lowered == "-jpg", tga = lowered == "-tga";
    if (!bmp && !jpg && !tga)
        return false;
    options.DoBMPs = bmp;
    options.DoJPGs = jpg;
    options.DoTGAs = tga;
    return true;
}

// Scans `folder` for a command-line run. The scan's own guard may refuse the run.
BatchOutcome ScanFolder(AppState& state, UserInterface& ui, const std::string& folder,
                        DescriptorOutlet& outlet) {
    state.batchAccepted = true;
    FindImages(state, ui, path::FolderString(folder), outlet);
    return state.batchAccepted ? BatchOutcome::CloseArmed : BatchOutcome::Stopped;
}

BatchOutcome Stop(UserInterface& ui, const std::string& message) {
    ui.ShowMessage(message);
    return BatchOutcome::Stopped;
}

BatchOutcome OneParameter(AppState& state, UserInterface& ui, const std::string& parameter,
                          DescriptorOutlet& outlet) {
    std::string target = path::WithNativeSeparators(parameter);
    if (fs::IsExistingFolder(target))
        return ScanFolder(state, ui, target, outlet);
    if (!fs::IsExistingFile(target))
        return Stop(ui, "File or Folder Not Found");

    std::string extension = ascii::Lowered(path::ExtensionOf(target));
    if (extension != ".tga" && extension != ".jpg" && extension != ".bmp")
        return Stop(ui, "File type \"" + extension + "\" not supported");
    SaveOptions(state);
    ScopeExit restore([&] { RestoreOptions(state); });
    state.conversionOptions.Overwrite = true;
    MakePixanote(state, ui, target, extension == ".tga", outlet);
    return BatchOutcome::CloseArmed;
}

BatchOutcome TwoParameters(AppState& state, UserInterface& ui, const std::string& mode,
                           const std::string& folder, DescriptorOutlet& outlet) {
    SaveOptions(state);
    ScopeExit restore([&] { RestoreOptions(state); });
    if (!ApplyScanMode(state.conversionOptions, mode))
        return Stop(ui, "Incorrect Switch \"" + mode + "\"");
    state.batchAccepted = true;
    if (!fs::IsExistingFolder(folder))
        return Stop(ui, "Folder " + folder + " NOT found");
    return ScanFolder(state, ui, folder, outlet);
}

BatchOutcome ThreeParameters(AppState& state, UserInterface& ui, const std::string& first,
                             const std::string& second, const std::string& folder,
                             DescriptorOutlet& outlet) {
    SaveOptions(state);
    ScopeExit restore([&] { RestoreOptions(state); });
    // The scan mode may come first or second; the other switch must name an image kind.
    const std::string* kind = nullptr;
    if (IsScanMode(first)) {
        ApplyScanMode(state.conversionOptions, first);
        kind = &second;
    } else if (IsScanMode(second)) {
        ApplyScanMode(state.conversionOptions, second);
        kind = &first;
    } else {
        return Stop(ui, "Incorrect launch parameters");
    }
    if (!ApplyImageKind(state.conversionOptions, *kind))
        return Stop(ui, "Incorrect launch parameters");
    state.batchAccepted = true;
    state.conversionOptions.Overwrite = true;
    if (!fs::IsExistingFolder(folder))
        return Stop(ui, "Folder " + folder + " NOT found");
    return ScanFolder(state, ui, folder, outlet);
}

}  // namespace

BatchOutcome RunCommandLine(AppState& state, UserInterface& ui,
                            const std::vector<std::string>& params) {
    DescriptorWriter writer;
    return RunCommandLine(state, ui, params, writer);
}

BatchOutcome RunCommandLine(AppState& state, UserInterface& ui,
                            const std::vector<std::string>& params, DescriptorOutlet& outlet) {
    switch (params.size()) {
        case 1:
            return OneParameter(state, ui, params[0], outlet);
        case 2:
            return TwoParameters(state, ui, params[0], params[1], outlet);
        case 3:
            return ThreeParameters(state, ui, params[0], params[1], params[2], outlet);
        default:
            return BatchOutcome::Interactive;
    }
}

}  // namespace pixanote
