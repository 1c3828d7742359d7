/*
 * Runs a folder scan with a DescriptorCheck as its outlet, so that descriptors are checked instead
 * of written. The window is reached in two ways: findings and progress go from the check's
 * callbacks straight to the real interface, while the scan itself speaks through
 * QuietUserInterface. CheckFolder1Click only puts the folder chooser in front of
 * CheckChosenFolder.
 */
#include "app/commands/check_folder_command.h"

#include <optional>

#include "descriptor/descriptor_check.h"
#include "lint/texture_lint.h"
#include "platform/path_rules.h"
#include "scan/find_images.h"

namespace pixanote {

namespace {

// What the scan under a check says goes nowhere but its messages and failures: a check shows
// its findings, not the paths and notices of a run, and has no sound.
class QuietUserInterface final : public UserInterface {
public:
    explicit QuietUserInterface(UserInterface& ui) : ui_(ui) {}

    void AppendLog(std::string_view) override {}
    void ShowMessage(std::string_view text) override { ui_.ShowMessage(text); }
    void ReportFailure(std::string_view text) override { ui_.ReportFailure(text); }
    std::optional<std::string> ChooseFile(const std::string& initialFolder) override {
        return ui_.ChooseFile(initialFolder);
    }
    std::optional<std::string> ChooseFolder(std::string_view title,
                                            const std::string& startFolder) override {
        return ui_.ChooseFolder(title, startFolder);
    }
    void Beep() override {}
    void ShowProgress(std::string_view text) override { ui_.ShowProgress(text); }

private:
    // Not owned: the wrapped interface must outlive this object.
    UserInterface& ui_;
};

}  // namespace

void CheckChosenFolder(AppState& state, UserInterface& ui, const std::string& folder) {
    state.lastFolder = folder;
    const std::string folderString = path::FolderString(folder);
    ui.AppendLog(folderString);
    // Both callbacks hold ui by reference, which is sound because the check is local and ends
    // before ui does.
    DescriptorCheck check(
        [&ui](const CheckFinding& finding) {
            std::string line(kFindingMark);
            line += FindingLine(finding);
            ui.AppendLog(line);
        },
        false,
        state.conversionOptions.LintWhenChecking ? DescriptorCheck::Lint(LintTexture) : nullptr);
    check.SetProgress(
        [&ui](const CheckTally& tally) { ui.ShowProgress(ImagesChecked(tally.images)); });
    QuietUserInterface quiet(ui);
    // Declared outside the try block so that it can be read after the scan.
    ScanOutcome outcome = ScanOutcome::NoKindEnabled;
    try {
        outcome = FindImages(state, quiet, folderString, check);
    } catch (...) {
        // A failure passes on to the caller, but the progress text is emptied first, or the last
        // count would stay on show.
        ui.ShowProgress({});
        throw;
    }
    ui.ShowProgress({});
    // A refused scan has checked nothing, so it gets no summary line.
    if (outcome == ScanOutcome::Walked)
        ui.AppendLog(TallyLine(check.tally()));
}

void CheckFolder1Click(AppState& state, UserInterface& ui) {
    std::optional<std::string> chosen =
        ui.ChooseFolder(" Find the root folder for the check\ror press cancel.", state.lastFolder);
    if (!chosen)
        return;
    CheckChosenFolder(state, ui, *chosen);
}

}  // namespace pixanote
