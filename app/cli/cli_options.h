#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/cli/check_output.h"

namespace pixanote {

// What the parameters ask for: the options before the command-line form, and the form.
struct CliRequest {
    bool valid = true;  // false: an option without a value it takes ("--jobs", "--format")
    bool help = false;
    bool version = false;
    bool check = false;
    bool verbose = false;
    bool strict = false;
    bool lint = false;
    CheckFormat format = CheckFormat::Text;
    unsigned jobs = 0;                   // 0: the default, one reading thread per processor
    std::vector<std::string> form = {};  // the command-line form to run or check
};

// Where an option may stand.
enum class OptionPlace {
    Alone,    // the one parameter there is: --help, --version
    First,    // before everything else, or among the check's options: --jobs
    Check,    // first, or after the First one: --check, which its own options follow
    OfCheck,  // after --check, in any order: --verbose, --strict, --lint, --format
};

// One option of pixanote-cli.
struct CliOption {
    std::string_view name;
    OptionPlace place;
    std::string value = {};  // what the usage shows for the value it takes; empty for none
    // Sets what the option asks for in `request`, from its value (empty for an option that takes
    // none); false when the value is refused.
    bool (*take)(CliRequest& request, std::string_view value);
};

// Every option, in the usage's order: the parser reads them here, and the usage lists them.
const std::vector<CliOption>& CliOptions();

// The options and the form of `params`. An Alone option counts as the only parameter; then the
// First one may come first, then --check, and after it its options in any order, the First
// one among them when it did not come first. Each option counts once: a second of the same,
// like any other word, starts the form.
CliRequest ParseRequest(const std::vector<std::string>& params);

// The usage, printed by --help and for parameters that are refused: the forms (the image kinds'
// extensions and switches from kImageKinds, the options from CliOptions), then what they do.
const std::string& CliUsage();

}  // namespace pixanote
