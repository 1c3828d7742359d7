#include "app/cli/cli.h"

#include <optional>

#include "app/commands/batch_mode.h"
#include "core/app_state.h"
#include "core/operation_failure.h"
#include "core/user_interface.h"
#include "core/version.h"
#include "descriptor/descriptor_check.h"
#include "descriptor/descriptor_outlet.h"
#include "descriptor/texture_lint.h"
#include "platform/path_rules.h"
#include "scan/image_queue.h"
#include "settings/settings_session.h"

namespace pixanote {

namespace {

constexpr const char* kUsage =
    "usage: pixanote-cli FOLDER\n"
    "       pixanote-cli IMAGE.bmp|IMAGE.jpg|IMAGE.tga|IMAGE.png\n"
    "       pixanote-cli -subfolders|-onefolder FOLDER\n"
    "       pixanote-cli -subfolders|-onefolder -bmp|-jpg|-tga|-png FOLDER\n"
    "       pixanote-cli -bmp|-jpg|-tga|-png -subfolders|-onefolder FOLDER\n"
    "       pixanote-cli --check [--verbose] [--strict] [--lint] ANY OF THE FORMS ABOVE\n"
    "       pixanote-cli --jobs N ANY OF THE FORMS ABOVE, --check included\n"
    "       pixanote-cli --help|--version\n"
    "Writes a Trainz .texture.txt descriptor beside each image. PNGs are described when\n"
    "DoPNGs is on in the settings file, with -png, or named alone.\n"
    "--jobs N reads images with N threads, 1 to 16 (also among --check's options); the default\n"
    "is one per processor the program may use; 1 reads each image at its turn. The output is\n"
    "the same whatever N is.\n"
    "With --check, writes nothing: prints a line for each descriptor that is missing or differs\n"
    "from what a run would write, for each image that cannot be described, and a warning for\n"
    "each 32-bit TGA or PNG with alpha whose alpha is all 0; --verbose adds a line for each\n"
    "right one.\n"
    "--lint adds a warning for what Trainz refuses or warns about in an image: a name with\n"
    "other characters than ASCII letters, digits, space and - & , + ' . _ $ ( ) ~, a size\n"
    "that is not a power of two, above 2048 or more than 8 times longer than wide, one\n"
    "colour throughout.\n"
    "Exit status: 0 done, or all right; 1 a failure ended the run; 2 parameters refused;\n"
    "3 --check found a descriptor missing or differing, or an image refused (with --strict,\n"
    "also a warning).\n";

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

// Log lines to one stream (or nowhere), everything a window would show in a box to the other.
// Nobody is there to answer a dialog, and there is no sound.
class StreamUserInterface final : public UserInterface {
public:
    // A null `log` drops the log lines.
    StreamUserInterface(const LineWriter* log, const LineWriter& err) : log_(log), err_(err) {}

    void AppendLog(std::string_view line) override {
        if (log_)
            (*log_)(AsOneLine(line));
    }
    void ShowMessage(std::string_view text) override { err_(text); }
    void ReportFailure(std::string_view text) override { err_(text); }
    std::optional<std::string> ChooseFile(const std::string&) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(std::string_view, const std::string&) override {
        return std::nullopt;
    }
    void Beep() override {}

private:
    const LineWriter* log_;
    const LineWriter& err_;
};

// The value of "--jobs": a number of reading threads from 1 to kMostReadingJobs, in decimal
// digits alone; nothing for any other text.
std::optional<unsigned> JobsOf(const std::string& text) {
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const unsigned jobs = static_cast<unsigned>(std::stoul(text));
    if (jobs < 1 || jobs > kMostReadingJobs)
        return std::nullopt;
    return jobs;
}

// The leading options and the command-line form after them.
struct CliRequest {
    bool valid = true;  // false: "--jobs" without a value it takes
    bool check = false;
    bool verbose = false;
    bool strict = false;
    bool lint = false;
    unsigned jobs = 0;              // 0: the default, one reading thread per processor
    std::vector<std::string> form;  // the command-line form to run or check
};

// "--jobs N" may come first, and then "--check"; after "--check", its options in any order,
// "--jobs N" among them when it did not come first. Each option counts once: a second of the
// same, like any other word, starts the form.
CliRequest ParseRequest(const std::vector<std::string>& params) {
    CliRequest request;
    size_t next = 0;
    bool jobsGiven = false;
    auto takeJobs = [&] {
        jobsGiven = true;
        const std::optional<unsigned> jobs =
            next + 1 < params.size() ? JobsOf(params[next + 1]) : std::nullopt;
        request.valid = jobs.has_value();
        request.jobs = jobs.value_or(0);
        next += 2;
        return request.valid;
    };
    if (next < params.size() && params[next] == "--jobs" && !takeJobs())
        return request;
    if (next < params.size() && params[next] == "--check") {
        request.check = true;
        for (++next; next < params.size();) {
            if (params[next] == "--verbose" && !request.verbose)
                request.verbose = true;
            else if (params[next] == "--strict" && !request.strict)
                request.strict = true;
            else if (params[next] == "--lint" && !request.lint)
                request.lint = true;
            else if (params[next] == "--jobs" && !jobsGiven) {
                if (!takeJobs())
                    return request;
                continue;
            } else
                break;
            ++next;
        }
    }
    request.form.assign(params.begin() + static_cast<std::ptrdiff_t>(next), params.end());
    return request;
}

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

// Runs one command-line form with the window's settings, every composed descriptor handed to
// `outlet`; log lines go to `log` (none when null). Returns kCliDone when the work was done, or
// the status that ends the program: parameters that are none of the forms (the usage is shown),
// a message refused the run, or a failure ended it.
int RunForm(const std::vector<std::string>& form, unsigned jobs, const LineWriter* log,
            DescriptorOutlet& outlet, const std::string& executablePath, std::ostream& out,
            std::ostream& err, bool errIsTerminal, bool xdgSettings) {
    // Where the window would wait for the user, nobody is there: the usage, before any file is
    // read.
    if (!IsOneOfTheForms(form)) {
        err << kUsage;
        return kCliRefused;
    }
    const LineWriter errorLines(err, errIsTerminal);
    StreamUserInterface ui(log, errorLines);
    AppState state;
    state.readingJobs = jobs;
    LoadSettings(state, ui, executablePath, xdgSettings);

    BatchOutcome outcome = BatchOutcome::Stopped;
    const bool ended = RunCommand(ui, [&] { outcome = RunCommandLine(state, ui, form, outlet); });
    out.flush();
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
    DescriptorCheck check(LineWriter(out, outIsTerminal), request.verbose,
                          request.lint ? DescriptorCheck::Lint(LintTexture) : nullptr);
    const int status = RunForm(request.form, request.jobs, nullptr, check, executablePath, out, err,
                               errIsTerminal, xdgSettings);
    if (status != kCliDone)
        return status;
    const CheckTally& tally = check.tally();
    err << TallyLine(tally) << '\n';
    const bool faulty = tally.AnyFault() || (request.strict && tally.warnings > 0);
    return faulty ? kCliFindings : kCliDone;
}

}  // namespace

int RunCli(const std::vector<std::string>& params, const std::string& executablePath,
           std::ostream& out, std::ostream& err, bool outIsTerminal, bool errIsTerminal,
           bool xdgSettings) {
    // Exactly these words, alone: a folder of that name needs "./--help".
    if (params.size() == 1 && (params[0] == "--help" || params[0] == "--version")) {
        out << (params[0] == "--help" ? kUsage : "pixanote-cli " PIXANOTE_VERSION "\n");
        out.flush();
        return kCliDone;
    }
    // Only as the first words: "--jobs" and "--check" anywhere else are folders or switches, as
    // before.
    const CliRequest request = ParseRequest(params);
    if (!request.valid) {
        err << kUsage;
        return kCliRefused;
    }
    if (request.check)
        return RunCheck(request, executablePath, out, err, outIsTerminal, errIsTerminal,
                        xdgSettings);
    const LineWriter log(out, outIsTerminal);
    DescriptorWriter writer;
    return RunForm(request.form, request.jobs, &log, writer, executablePath, out, err,
                   errIsTerminal, xdgSettings);
}

}  // namespace pixanote
