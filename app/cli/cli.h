#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "settings/settings_location.h"

namespace pixanote {

// Exit statuses of pixanote-cli.
enum CliStatus : int {
    kCliDone = 0,      // the work is done (where the window would close itself)
    kCliFailed = 1,    // a failure ended the work ("Cannot create file ...", ...)
    kCliRefused = 2,   // a message refused the run, or the parameters name no run at all
    kCliFindings = 3,  // --check found a descriptor missing or differing, or an image refused
                       // (with --strict, also a warning)
};

// The headless front end: runs one command line with the window's settings (read, never
// written): pixanote.ini beside the executable, or with xdgSettings the window's file in the
// user's configuration folder. Log lines go to `out`, messages and failures to `err`, one line
// each. When outIsTerminal is set (a terminal or console shows `out`), every log line is
// flushed at once and shown with its control bytes as "?" (AsTerminalText); errIsTerminal does
// the same for the messages and failures on `err`. Otherwise the bytes go out as they are.
//
// The parameters are one of the forms RunCommandLine takes; or "--check", then optionally
// "--verbose", "--strict", "--lint" and "--format text|json|github" in any order, then one of
// those forms: the same images
// are walked and inspected as by the form alone, but no log is shown and nothing is written;
// `out` gets one line per finding (see DescriptorCheck), in the format asked for (see
// check_output.h: JSON Lines end with a summary object), and `err` a last line that sums them
// up; "--lint" adds the lint's warnings of each described image (see LintTexture). "--jobs N"
// (N from 1 to kMostReadingJobs) first, or among --check's options, sets how many threads read
// the images (AppState::readingJobs); any other value is refused with the usage. The output is
// the same for every N. The single parameters "--help" and "--version" print the usage or the
// version to `out`.
//
// Returns
//   kCliDone      the work is done; with "--check", every descriptor is right; "--help" and
//                 "--version"
//   kCliFailed    a failure ended the work, with or without "--check"
//   kCliRefused   a message refused the run, or the parameters are none of the forms (the
//                 batch code says so: the usage goes to `err`), with or without "--check"
//   kCliFindings  "--check" found a descriptor missing or differing, or an image refused;
//                 with "--strict", also a warning
int RunCli(const std::vector<std::string>& params, const std::string& executablePath,
           std::ostream& out, std::ostream& err, bool outIsTerminal = false,
           bool errIsTerminal = false, bool xdgSettings = XdgSettingsBuild());

}  // namespace pixanote
