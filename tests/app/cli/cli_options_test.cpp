/*
 * Holds the usage text against the tables of image kinds and options, and checks how ParseRequest
 * divides a command line into leading options and the remaining form. The usage tests cut the
 * forms out of CliUsage() and count whole words in them while looping over the tables, so an entry
 * that the forms lack fails. The parser test compares requests field by field with a list of
 * expected ones.
 */
#include "app/cli/cli_options.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "formats/image_kind.h"

namespace pixanote {
namespace {

// How many times `word` stands in `text` as a word of a form: after a space, "[" or "|" (or at
// the start), before a space, "]", "|" or the line's end.
size_t TimesNamed(std::string_view text, std::string_view word) {
    size_t times = 0;
    // The search moves on by one character after a hit, counted or not. In "[-png|-pngs]", "-png"
    // is found at 1 and counted, then found at 6 and passed over because an "s" follows it.
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        const bool startsWord =
            at == 0 || std::string_view(" [|").find(text[at - 1]) != std::string_view::npos;
        // The test for the end of the text comes first, so text[end] is not read past the last
        // character.
        const bool endsWord = end == text.size() ||
                              std::string_view(" ]|\n").find(text[end]) != std::string_view::npos;
        if (startsWord && endsWord)
            ++times;
    }
    return times;
}

// The usage's forms, before the text that says what they do.
std::string_view Forms() {
    const std::string_view usage = CliUsage();
    // The result is a view into the usage, not a copy. Were "\nWrites " absent, find would give
    // npos and the whole usage would be returned.
    return usage.substr(0, usage.find("\nWrites "));
}

TEST(CliUsage, NamesEveryImageKindOfTheTable) {
    for (const ImageKindInfo& info : kImageKinds) {
        SCOPED_TRACE(info.kindSwitch);
        // Before and after the scan-mode switch.
        EXPECT_EQ(TimesNamed(Forms(), info.kindSwitch), 2u) << CliUsage();
        EXPECT_EQ(TimesNamed(Forms(), "IMAGE" + std::string(info.extension)), 1u) << CliUsage();
    }
}

TEST(CliUsage, NamesEveryOptionOfTheTableWithItsValue) {
    // An empty table would let the loop below pass without checking anything.
    ASSERT_FALSE(CliOptions().empty());
    for (const CliOption& option : CliOptions()) {
        // Name and value are searched for as one string, so the value must directly follow its
        // option in the usage.
        std::string shown(option.name);
        if (!option.value.empty())
            shown += ' ' + option.value;
        SCOPED_TRACE(shown);
        EXPECT_GE(TimesNamed(Forms(), shown), 1u) << CliUsage();
        // An option of the check must also stand in brackets of its own, with nothing else inside
        // them.
        if (option.place == OptionPlace::OfCheck) {
            EXPECT_NE(Forms().find('[' + shown + ']'), std::string_view::npos) << CliUsage();
        }
    }
    EXPECT_EQ(TimesNamed(Forms(), "--format text|json|github"), 1u);
}

// Options are read from the front, and the first one that is repeated or out of place starts the
// form. In "--jobs 4 --check --lint --jobs 2 f" the first --jobs gives 4, and the second goes into
// the form with "2" and "f". A missing or unacceptable value makes the request invalid instead, as
// in "--jobs --help", where --help stands in the value's place.
TEST(ParseRequest, TakesEachOptionOnceInItsPlaceAndLeavesTheRestToTheForm) {
    struct Case {
        std::vector<std::string> params;
        CliRequest request;
    } cases[] = {
        {.params = {"--help"}, .request = {.help = true}},
        {.params = {"--version"}, .request = {.version = true}},
        {.params = {"--help", "f"}, .request = {.form = {"--help", "f"}}},
        {.params = {"--jobs", "--help"}, .request = {.valid = false}},
        {.params = {"--jobs", "4", "--check", "--lint", "--jobs", "2", "f"},
         .request = {.check = true, .lint = true, .jobs = 4, .form = {"--jobs", "2", "f"}}},
        {.params = {"--check", "--jobs", "3", "--verbose", "--verbose", "f"},
         .request = {.check = true, .verbose = true, .jobs = 3, .form = {"--verbose", "f"}}},
        {.params = {"--check", "--strict", "--format", "github", "--check", "f"},
         .request = {.check = true,
                     .strict = true,
                     .format = CheckFormat::GitHub,
                     .form = {"--check", "f"}}},
        {.params = {"--check", "--format", "json", "--format", "text", "f"},
         .request = {.check = true,
                     .format = CheckFormat::Json,
                     .form = {"--format", "text", "f"}}},
        {.params = {"--check", "--format", "xml", "f"}, .request = {.valid = false}},
        {.params = {"--check", "--format"}, .request = {.valid = false}},
        {.params = {"--jobs", "17", "f"}, .request = {.valid = false}},
        {.params = {"--check"}, .request = {.check = true}},
        {.params = {"--verbose", "--check", "f"},
         .request = {.form = {"--verbose", "--check", "f"}}},
        {.params = {"-onefolder", "--check", "f"},
         .request = {.form = {"-onefolder", "--check", "f"}}},
        {.params = {}, .request = {}},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& param : c.params)
            trace += param + ' ';
        SCOPED_TRACE(trace);
        const CliRequest request = ParseRequest(c.params);
        EXPECT_EQ(request.valid, c.request.valid);
        // For a refused command line only the valid flag is compared; the other fields are left
        // open.
        if (!c.request.valid)
            continue;
        EXPECT_EQ(request.help, c.request.help);
        EXPECT_EQ(request.version, c.request.version);
        EXPECT_EQ(request.check, c.request.check);
        EXPECT_EQ(request.verbose, c.request.verbose);
        EXPECT_EQ(request.strict, c.request.strict);
        EXPECT_EQ(request.lint, c.request.lint);
        EXPECT_EQ(request.format, c.request.format);
        EXPECT_EQ(request.jobs, c.request.jobs);
        EXPECT_EQ(request.form, c.request.form);
    }
}

}  // namespace
}  // namespace pixanote
