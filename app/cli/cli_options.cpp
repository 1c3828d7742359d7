/*
 * Parses the command line and composes the usage text, both from one table of options, so that an
 * option added to the table is parsed and listed without further code. ParseRequest takes the
 * leading options off the parameters, lets each table entry store its value in the request, and
 * leaves the rest as the form to run. Whether that rest is a proper form is not decided here:
 * RunForm tests it later.
 */
#include "app/cli/cli_options.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "formats/image_kind.h"
#include "scan/image_queue.h"

namespace pixanote {

namespace {

// The value of "--jobs": a number of reading threads from 1 to kMostReadingJobs, in decimal
// digits alone; nothing for any other text.
std::optional<unsigned> JobsOf(std::string_view text) {
    // At most two digits, so std::stoul can neither throw nor overflow, and no sign or space,
    // which it would accept. "08" passes as 8, "0" fails the range test below, and "100" is
    // refused by its length, so a limit above 99 would need this test changed too.
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const unsigned jobs = static_cast<unsigned>(std::stoul(std::string(text)));
    if (jobs < 1 || jobs > kMostReadingJobs)
        return std::nullopt;
    return jobs;
}

// "text|json|github": the words "--format" takes.
std::string FormatWords() {
    std::string words;
    for (const CheckFormatName& name : kCheckFormats) {
        if (!words.empty())
            words += '|';
        words += name.word;
    }
    return words;
}

std::vector<CliOption> MakeCliOptions() {
    using Place = OptionPlace;
    // The order here is the order within each group in the usage. A non-empty value makes
    // ParseRequest consume the next parameter as well, and its text is what the usage shows. Each
    // take returns whether the value was accepted; for the plain switches the assignment itself
    // yields true.
    return {
        {.name = "--help",
         .place = Place::Alone,
         .take = [](CliRequest& request, std::string_view) { return request.help = true; }},
        {.name = "--version",
         .place = Place::Alone,
         .take = [](CliRequest& request, std::string_view) { return request.version = true; }},
        {.name = "--jobs",
         .place = Place::First,
         .value = "N",
         .take =
             [](CliRequest& request, std::string_view value) {
                 const std::optional<unsigned> jobs = JobsOf(value);
                 // A refused value leaves 0, the default number of threads, but the false returned
                 // next makes the whole request invalid.
                 request.jobs = jobs.value_or(0);
                 return jobs.has_value();
             }},
        {.name = "--check",
         .place = Place::Check,
         .take = [](CliRequest& request, std::string_view) { return request.check = true; }},
        {.name = "--verbose",
         .place = Place::OfCheck,
         .take = [](CliRequest& request, std::string_view) { return request.verbose = true; }},
        {.name = "--strict",
         .place = Place::OfCheck,
         .take = [](CliRequest& request, std::string_view) { return request.strict = true; }},
        {.name = "--lint",
         .place = Place::OfCheck,
         .take = [](CliRequest& request, std::string_view) { return request.lint = true; }},
        {.name = "--format",
         .place = Place::OfCheck,
         .value = FormatWords(),
         .take =
             [](CliRequest& request, std::string_view value) {
                 const std::optional<CheckFormat> format = CheckFormatOf(value);
                 request.format = format.value_or(CheckFormat::Text);
                 return format.has_value();
             }},
    };
}

// An option as the usage shows it: its name, and the value it takes after a space.
std::string Shown(const CliOption& option) {
    std::string shown(option.name);
    if (!option.value.empty())
        shown += ' ' + option.value;
    return shown;
}

std::string MakeUsage() {
    // Each form after the first starts below the first one's program name.
    const std::string program = "pixanote-cli";
    // Seven spaces, the width of "usage: ", put the program names in one column.
    const std::string form = "       " + program + " ";
    const std::string scopes = "-subfolders|-onefolder";
    std::string images, kindSwitches;
    for (const ImageKindInfo& info : kImageKinds) {
        // Tests one list for both: they grow together, and "IMAGE" makes this one non-empty after
        // the first kind.
        if (!images.empty()) {
            images += '|';
            kindSwitches += '|';
        }
        images += "IMAGE";
        images += info.extension;
        kindSwitches += info.kindSwitch;
    }

    std::string usage = "usage: " + program + " FOLDER\n";
    usage += form + images + '\n';
    usage += form + scopes + " FOLDER\n";
    usage += form + scopes + ' ' + kindSwitches + " FOLDER\n";
    usage += form + kindSwitches + ' ' + scopes + " FOLDER\n";
    // Filled by the loop below and used by the one after it, so the two must stay in this order.
    // The view points into the static option table, which outlives it.
    std::string_view check;
    for (const CliOption& option : CliOptions()) {
        if (option.place != OptionPlace::Check)
            continue;
        check = option.name;
        usage += form + std::string(option.name);
        for (const CliOption& own : CliOptions())
            if (own.place == OptionPlace::OfCheck)
                usage += " [" + Shown(own) + ']';
        usage += '\n' + std::string(form.size(), ' ') + "ANY OF THE FORMS ABOVE\n";
    }
    for (const CliOption& option : CliOptions())
        if (option.place == OptionPlace::First)
            usage += form + Shown(option) + " ANY OF THE FORMS ABOVE, " + std::string(check) +
                     " included\n";
    std::string alone;
    for (const CliOption& option : CliOptions())
        if (option.place == OptionPlace::Alone) {
            if (!alone.empty())
                alone += '|';
            alone += option.name;
        }
    usage += form + alone + '\n';

    usage +=
        "Writes a Trainz .texture.txt descriptor beside each image. PNGs are described when\n"
        "DoPNGs is on in the settings file, with -png, or named alone.\n"
        "--jobs N reads images with N threads, 1 to " +
        std::to_string(kMostReadingJobs) +
        " (also among --check's options); the default\n"
        "is one per processor the program may use; 1 reads each image at its turn. The output is\n"
        "the same whatever N is.\n"
        "With --check, writes nothing: prints a line for each descriptor that is missing or "
        "differs\n"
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
    return usage;
}

}  // namespace

const std::vector<CliOption>& CliOptions() {
    // Built on the first call and kept, so references to the table, and views of its names, stay
    // valid. MakeUsage can therefore call this at any time, whatever the order of static
    // initialisation.
    static const std::vector<CliOption> options = MakeCliOptions();
    return options;
}

CliRequest ParseRequest(const std::vector<std::string>& params) {
    const std::vector<CliOption>& options = CliOptions();
    CliRequest request;
    // One flag per table entry, so each option is taken once at most. In "--check --lint --lint
    // pics" the second "--lint" is not taken and becomes the first word of the form.
    std::vector<bool> given(options.size(), false);
    size_t next = 0;
    // Takes params[next] when it is an option not given yet that may stand in one of `places`,
    // with its value. False when it is none, or when its value is missing or refused
    // (request.valid says which).
    auto take = [&](std::initializer_list<OptionPlace> places) {
        if (next >= params.size())
            return false;
        for (size_t i = 0; i < options.size(); ++i) {
            const CliOption& option = options[i];
            if (given[i] || option.name != params[next] ||
                std::find(places.begin(), places.end(), option.place) == places.end())
                continue;
            given[i] = true;
            std::string_view value;
            if (!option.value.empty()) {
                // An option at the very end without its value, such as a lone "--jobs", makes the
                // request invalid.
                if (next + 1 >= params.size())
                    return request.valid = false;
                // Steps onto the value, and the increment below steps past it: for "--jobs 4
                // pics", next goes from 0 to 1 to 2.
                value = params[++next];
            }
            ++next;
            // Assigns and returns the same answer. A false result of this lambda alone is
            // therefore ambiguous, and callers look at request.valid to tell a refused value from
            // a word that is no option here. That works only if valid is true from the start.
            return request.valid = option.take(request, value);
        }
        return false;
    };

    // Exactly these words, alone: a folder of that name needs "./--help".
    if (params.size() == 1 && take({OptionPlace::Alone}))
        return request;
    // Only as the first words: "--jobs" and "--check" anywhere else are folders or switches.
    if (!take({OptionPlace::First}) && !request.valid)
        return request;
    if (take({OptionPlace::Check})) {
        // The work is in the condition. The loop ends at the first word that is no option allowed
        // here, or at a refused value, hence the test of valid after it.
        while (take({OptionPlace::OfCheck, OptionPlace::First})) {
        }
        if (!request.valid)
            return request;
    }
    // Everything not taken, possibly nothing, is the form. "--jobs 4 --check --lint pics" moves
    // next to 2, 3 and then 4, which leaves "pics" alone.
    request.form.assign(params.begin() + static_cast<std::ptrdiff_t>(next), params.end());
    return request;
}

const std::string& CliUsage() {
    // Composed once, when first asked for, so a run that never shows the usage does not build it.
    static const std::string usage = MakeUsage();
    return usage;
}

}  // namespace pixanote
