#include "app/cli.h"

#include "app/batch_mode.h"
#include "core/app_state.h"
#include "core/operation_failure.h"
#include "core/user_interface.h"
#include "platform/path_rules.h"
#include "settings/settings_session.h"

namespace pixanote {

namespace {

constexpr const char* kUsage =
    "usage: pixanote-cli FOLDER\n"
    "       pixanote-cli IMAGE.bmp|IMAGE.jpg|IMAGE.tga\n"
    "       pixanote-cli -subfolders|-onefolder FOLDER\n"
    "       pixanote-cli -subfolders|-onefolder -bmp|-jpg|-tga FOLDER\n"
    "       pixanote-cli -bmp|-jpg|-tga -subfolders|-onefolder FOLDER\n"
    "       pixanote-cli --help|--version\n"
    "Writes a Trainz .texture.txt descriptor beside each image.\n";

// Log lines to one stream, everything a window would show in a box to the other. Nobody is
// there to answer a dialog, and there is no sound.
class StreamUserInterface final : public UserInterface {
public:
    StreamUserInterface(std::ostream& out, std::ostream& err, bool flushEachLine)
        : out_(out), err_(err), flushEachLine_(flushEachLine) {}

    void AppendLog(std::string_view line) override {
        out_ << AsOneLine(line) << '\n';
        if (flushEachLine_)
            out_.flush();
    }
    void ShowMessage(std::string_view text) override { err_ << text << '\n'; }
    void ReportFailure(std::string_view text) override { err_ << text << '\n'; }
    std::optional<std::string> ChooseFile(const std::string&) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(std::string_view, const std::string&) override {
        return std::nullopt;
    }
    void Beep() override {}

private:
    std::ostream& out_;
    std::ostream& err_;
    bool flushEachLine_;
};

}  // namespace

int RunCli(const std::vector<std::string>& params, const std::string& executablePath,
           std::ostream& out, std::ostream& err, bool flushEachLine, bool xdgSettings) {
    // Exactly these words, alone: a folder of that name needs "./--help".
    if (params.size() == 1 && (params[0] == "--help" || params[0] == "--version")) {
        out << (params[0] == "--help" ? kUsage : "pixanote-cli " PIXANOTE_VERSION "\n");
        out.flush();
        return kCliDone;
    }
    if (params.empty() || params.size() > 3) {
        err << kUsage;
        return kCliRefused;
    }
    StreamUserInterface ui(out, err, flushEachLine);
    AppState state;
    WindowPlace unusedPlace;
    // The window's settings file, when both programs are installed side by side.
    SettingsSession settings(
        SettingsPathFor(std::string(path::FolderPart(executablePath)) + "pixanote", xdgSettings));
    RunCommand(ui, [&] { settings.Load(state, unusedPlace, executablePath); });

    BatchOutcome outcome = BatchOutcome::Stopped;
    if (!RunCommand(ui, [&] { outcome = FormShow(state, ui, params); })) {
        out.flush();
        return kCliFailed;
    }
    out.flush();
    return outcome == BatchOutcome::CloseArmed ? kCliDone : kCliRefused;
}

}  // namespace pixanote
