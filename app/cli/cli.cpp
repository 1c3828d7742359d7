#include "app/cli/cli.h"

#include <chrono>
#include <optional>

#include "app/cli/check_output.h"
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
    "       pixanote-cli --check [--verbose] [--strict] [--lint] [--format text|json|github]\n"
    "                    ANY OF THE FORMS ABOVE\n"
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
    "--format json writes each finding as one JSON object a line, then a summary object;\n"
    "--format github as GitHub Actions workflow commands (::error, ::warning) on the image.\n"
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
    bool valid = true;  // false: "--jobs" or "--format" without a value it takes
    bool check = false;
    bool verbose = false;
    bool strict = false;
    bool lint = false;
    bool formatGiven = false;
    CheckFormat format = CheckFormat::Text;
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
            else if (params[next] == "--format" && !request.formatGiven) {
                request.formatGiven = true;
                const std::optional<CheckFormat> format =
                    next + 1 < params.size() ? CheckFormatOf(params[next + 1]) : std::nullopt;
                request.valid = format.has_value();
                if (!request.valid)
                    return request;
                request.format = *format;
                next += 2;
                continue;
            } else if (params[next] == "--jobs" && !jobsGiven) {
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
            std::ostream& err, bool errIsTerminal, bool xdgSettings,
            CheckProgress* progress = nullptr) {
    // Where the window would wait for the user, nobody is there: the usage, before any file is
    // read.
    if (!IsOneOfTheForms(form)) {
        err << kUsage;
        return kCliRefused;
    }
    const LineWriter errorLines(err, errIsTerminal);
    StreamUserInterface ui(log, errorLines, progress);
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

// How the check's findings are written, by the format asked for: each after the progress line
// is erased.
DescriptorCheck::Report FindingWriter(CheckFormat format, const LineWriter& lines,
                                      CheckProgress& progress) {
    auto write = [&lines, &progress](std::string_view line) {
        progress.Erase();
        lines(line);
    };
    switch (format) {
        case CheckFormat::Text:
            return [write](const CheckFinding& finding) { write(FindingLine(finding)); };
        case CheckFormat::Json:
            return [write](const CheckFinding& finding) { write(JsonFinding(finding)); };
        case CheckFormat::GitHub:
            return [write, folder = process::CurrentFolder()](const CheckFinding& finding) {
                write(GitHubCommand(finding, folder));
            };
    }
    return nullptr;
}

int RunCheck(const CliRequest& request, const std::string& executablePath, std::ostream& out,
             std::ostream& err, bool outIsTerminal, bool errIsTerminal, bool xdgSettings) {
    const LineWriter lines(out, outIsTerminal);
    CheckProgress progress(err, errIsTerminal);
    DescriptorCheck check(FindingWriter(request.format, lines, progress), request.verbose,
                          request.lint ? DescriptorCheck::Lint(LintTexture) : nullptr);
    check.SetProgress([&progress](const CheckTally& tally) { progress.Update(tally); });
    // A message or failure of the run is written after the line is erased.
    const int status = [&] {
        const int ended = RunForm(request.form, request.jobs, nullptr, check, executablePath, out,
                                  err, errIsTerminal, xdgSettings, &progress);
        progress.Erase();
        return ended;
    }();
    if (status != kCliDone)
        return status;
    const CheckTally& tally = check.tally();
    if (request.format == CheckFormat::Json) {
        lines(JsonSummary(tally));
        out.flush();
    }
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
