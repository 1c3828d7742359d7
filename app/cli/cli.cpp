#include "app/cli/cli.h"

#include <chrono>
#include <memory>
#include <optional>

#include "app/cli/check_output.h"
#include "app/cli/cli_options.h"
#include "app/commands/batch_mode.h"
#include "core/operation_failure.h"
#include "core/user_interface.h"
#include "core/version.h"
#include "descriptor/descriptor_check.h"
#include "descriptor/descriptor_outlet.h"
#include "formats/app_state.h"
#include "lint/texture_lint.h"
#include "platform/path_rules.h"
#include "platform/process.h"
#include "settings/settings_session.h"

namespace pixanote {

namespace {

// Writes whole lines to a stream. When a terminal shows it, each line is flushed at once and
// its control bytes are shown as "?"; a pipe or a file gets the bytes as they are.
class LineWriter {
public:
    LineWriter(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}

    void operator()(std::string_view line) const {
        if (!terminal_) {
            out_ << line << '\n';
            return;
        }
        out_ << AsTerminalText(line) << '\n';
        out_.flush();
    }

private:
    std::ostream& out_;
    bool terminal_;
};

// A check lists only findings, so on a terminal standard error shows how many images are
// checked, as one line rewritten in place a few times a second and erased before anything else
// is written and at the end. Nothing of it reaches a pipe or a file.
class CheckProgress {
public:
    CheckProgress(std::ostream& err, bool shown) : err_(err), shown_(shown) {}

    void Update(const CheckTally& tally) {
        if (!shown_)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (width_ > 0 && now - last_ < kEvery)
            return;
        last_ = now;
        const std::string text = ImagesChecked(tally.images);
        err_ << '\r' << text;
        err_.flush();
        width_ = text.size();  // the count only grows: the new text covers the old
    }
    // Leaves the cursor at the start of an empty line.
    void Erase() {
        if (width_ == 0)
            return;
        err_ << '\r' << std::string(width_, ' ') << '\r';
        err_.flush();
        width_ = 0;
    }

private:
    static constexpr std::chrono::milliseconds kEvery{250};
    std::ostream& err_;
    const bool shown_;
    size_t width_ = 0;  // of the line shown now; 0 for none
    std::chrono::steady_clock::time_point last_;
};

// Log lines to one stream (or nowhere), everything a window would show in a box to the other.
// Nobody is there to answer a dialog, and there is no sound.
class StreamUserInterface final : public UserInterface {
public:
    // A null `log` drops the log lines; a check's progress line, if any, is erased before a
    // message or failure is written.
    StreamUserInterface(const LineWriter* log, const LineWriter& err,
                        CheckProgress* progress = nullptr)
        : log_(log), err_(err), progress_(progress) {}

    void AppendLog(std::string_view line) override {
        if (log_)
            (*log_)(AsOneLine(line));
    }
    void ShowMessage(std::string_view text) override { Error(text); }
    void ReportFailure(std::string_view text) override { Error(text); }
    std::optional<std::string> ChooseFile(const std::string&) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(std::string_view, const std::string&) override {
        return std::nullopt;
    }
    void Beep() override {}

private:
    void Error(std::string_view text) {
        if (progress_)
            progress_->Erase();
        err_(text);
    }

    const LineWriter* log_;
    const LineWriter& err_;
    CheckProgress* progress_;
};

// The window's settings file, read only: beside the executable, or in the user's
// configuration folder for a packaged build. A failure to read it is reported, and the
// defaults stay.
void LoadSettings(AppState& state, UserInterface& ui, const std::string& executablePath,
                  bool xdgSettings) {
    WindowPlace unusedPlace;
    // The window's file: named after the window's executable, which lies beside ours.
    SettingsSession settings = SettingsSession::ForProgram(
        std::string(path::FolderPart(executablePath)) + "pixanote", xdgSettings);
    RunCommand(ui, [&] { settings.Load(state, unusedPlace, executablePath); });
}

// One command-line form to run, and where what it does goes.
struct FormRun {
    const std::vector<std::string>& form;
    unsigned jobs;                      // reading threads; 0 for the default
    const LineWriter* log;              // the log lines; dropped when null
    DescriptorOutlet& outlet;           // takes every composed descriptor
    const std::string& executablePath;  // beside which the window's settings are looked for
    std::ostream& out;                  // flushed once the run ends
    std::ostream& err;                  // the usage, messages and failures
    bool errIsTerminal;
    bool xdgSettings;
    CheckProgress* progress = nullptr;  // a check's progress line, erased before a message
};

// Runs one command-line form with the window's settings. Returns kCliDone when the work was done,
// or the status that ends the program: parameters that are none of the forms (the usage is
// shown), a message refused the run, or a failure ended it.
int RunForm(const FormRun& run) {
    // Where the window would wait for the user, nobody is there: the usage, before any file is
    // read.
    if (!IsOneOfTheForms(run.form)) {
        run.err << CliUsage();
        return kCliRefused;
    }
    const LineWriter errorLines(run.err, run.errIsTerminal);
    StreamUserInterface ui(run.log, errorLines, run.progress);
    AppState state;
    state.readingJobs = run.jobs;
    LoadSettings(state, ui, run.executablePath, run.xdgSettings);

    BatchOutcome outcome = BatchOutcome::Stopped;
    const bool ended =
        RunCommand(ui, [&] { outcome = RunCommandLine(state, ui, run.form, run.outlet); });
    run.out.flush();
    if (!ended)
        return kCliFailed;
    switch (outcome) {
        case BatchOutcome::CloseArmed:
            return kCliDone;
        case BatchOutcome::Interactive:  // none of the forms: refused above
        case BatchOutcome::Stopped:
            break;
    }
    return kCliRefused;
}

int RunCheck(const CliRequest& request, const std::string& executablePath, std::ostream& out,
             std::ostream& err, bool outIsTerminal, bool errIsTerminal, bool xdgSettings) {
    const LineWriter lines(out, outIsTerminal);
    CheckProgress progress(err, errIsTerminal);
    // Each line of the check's output is written after the progress line is erased.
    const std::unique_ptr<CheckPrinter> printer = MakeCheckPrinter(
        request.format,
        [&lines, &progress](std::string_view line) {
            progress.Erase();
            lines(line);
        },
        process::CurrentFolder());
    DescriptorCheck check([&printer](const CheckFinding& finding) { printer->Finding(finding); },
                          request.verbose,
                          request.lint ? DescriptorCheck::Lint(LintTexture) : nullptr);
    check.SetProgress([&progress](const CheckTally& tally) { progress.Update(tally); });
    // A message or failure of the run is written after the line is erased.
    const int status = [&] {
        const int ended = RunForm({.form = request.form,
                                   .jobs = request.jobs,
                                   .log = nullptr,
                                   .outlet = check,
                                   .executablePath = executablePath,
                                   .out = out,
                                   .err = err,
                                   .errIsTerminal = errIsTerminal,
                                   .xdgSettings = xdgSettings,
                                   .progress = &progress});
        progress.Erase();
        return ended;
    }();
    if (status != kCliDone)
        return status;
    const CheckTally& tally = check.tally();
    printer->End(tally);
    out.flush();
    err << TallyLine(tally) << '\n';
    const bool faulty = tally.AnyFault() || (request.strict && tally.warnings > 0);
    return faulty ? kCliFindings : kCliDone;
}

}  // namespace

int RunCli(const std::vector<std::string>& params, const std::string& executablePath,
           std::ostream& out, std::ostream& err, bool outIsTerminal, bool errIsTerminal,
           bool xdgSettings) {
    const CliRequest request = ParseRequest(params);
    if (request.help || request.version) {
        if (request.help)
            out << CliUsage();
        else
            out << "pixanote-cli " PIXANOTE_VERSION "\n";
        out.flush();
        return kCliDone;
    }
    if (!request.valid) {
        err << CliUsage();
        return kCliRefused;
    }
    if (request.check)
        return RunCheck(request, executablePath, out, err, outIsTerminal, errIsTerminal,
                        xdgSettings);
    const LineWriter log(out, outIsTerminal);
    DescriptorWriter writer;
    return RunForm({.form = request.form,
                    .jobs = request.jobs,
                    .log = &log,
                    .outlet = writer,
                    .executablePath = executablePath,
                    .out = out,
                    .err = err,
                    .errIsTerminal = errIsTerminal,
                    .xdgSettings = xdgSettings});
}

}  // namespace pixanote
