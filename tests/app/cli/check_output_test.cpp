/*
 * Pins down, character for character, what a check reports: the JSON and GitHub lines of a single
 * finding, the JSON totals, and the words that choose a format. The first tests call the
 * formatting functions directly with findings built by hand, so they need no image files. The last
 * test sends the same two findings and one tally through the printer of each format and collects
 * the lines it hands on. Programs read the JSON and GitHub lines, so a change to an expected
 * string here is a change for those readers too.
 */
#include "app/cli/check_output.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pixanote {
namespace {

// The detail key is written even when it is empty, while rule appears only for the finding that
// has one, as the last key.
TEST(JsonFinding, NamesEveryFieldAndTheRuleOfAWarning) {
    EXPECT_EQ(JsonFinding({.kind = CheckFinding::Kind::Missing,
                           .descriptorPath = "/t/a.texture.txt",
                           .imagePath = "/t/a.bmp"}),
              "{\"type\":\"finding\",\"finding\":\"missing\",\"path\":\"/t/a.texture.txt\","
              "\"image\":\"/t/a.bmp\",\"detail\":\"\"}");
    EXPECT_EQ(JsonFinding({.kind = CheckFinding::Kind::Warning,
                           .descriptorPath = "/t/a.texture.txt",
                           .imagePath = "/t/a.bmp",
                           .detail = "3 x 4 pixels",
                           .rule = "size"}),
              "{\"type\":\"finding\",\"finding\":\"warning\",\"path\":\"/t/a.texture.txt\","
              "\"image\":\"/t/a.bmp\",\"detail\":\"3 x 4 pixels\",\"rule\":\"size\"}");
    // Zero counts are written too: refused is 0 here and still has its key.
    EXPECT_EQ(JsonSummary({.images = 5, .missing = 1, .differing = 2, .refused = 0, .warnings = 3}),
              "{\"type\":\"summary\",\"images\":5,\"missing\":1,\"differing\":2,\"refused\":0,"
              "\"warnings\":3}");
}

// In a property a comma would end the value, so comma and colon are escaped in file= but stay as
// they are in the message; percent, CR and LF are escaped in both. Thus "50%,a:b" gives
// 50%25%2Ca%3Ab in the property and 50%25,a:b in the message. An escape's own percent sign must
// not be escaped again, or %2C would turn into %252C.
TEST(GitHubCommand, EscapesPropertiesAndMessageAsTheRunnerReadsThem) {
    struct Case {
        const char* name;
        // The file property comes from imagePath and the message starts with descriptorPath. Both
        // lose the current folder when they lie below it: with /repo, /repo/t/a.bmp becomes
        // t/a.bmp. The match must end at a slash, so /repository/a.bmp stays whole.
        CheckFinding finding;
        std::string command;
    } cases[] = {
        {.name = "missing, below the current folder",
         .finding = {.kind = CheckFinding::Kind::Missing,
                     .descriptorPath = "/repo/t/a.texture.txt",
                     .imagePath = "/repo/t/a.bmp"},
         .command = "::error file=t/a.bmp,title=Pixanote::t/a.texture.txt: missing"},
        {.name = "a warning outside the current folder",
         .finding = {.kind = CheckFinding::Kind::Warning,
                     .descriptorPath = "/other/a.texture.txt",
                     .imagePath = "/other/a.bmp",
                     .detail = "3 x 4 pixels: the width is not a power of two",
                     .rule = "size"},
         .command = "::warning file=/other/a.bmp,title=Pixanote::/other/a.texture.txt: warning: "
                    "3 x 4 pixels: the width is not a power of two"},
        {.name = "a name with every character the runner reads its own way",
         .finding = {.kind = CheckFinding::Kind::Refused,
                     .descriptorPath = "/repo/50%,a:b\r\nc.texture.txt",
                     .imagePath = "/repo/50%,a:b\r\nc.tga",
                     .detail = "File not found : \"50%,a:b\r\nc.tga\""},
         .command = "::error file=50%25%2Ca%3Ab%0D%0Ac.tga,title=Pixanote::50%25,a:b%0D%0Ac."
                    "texture.txt: refused: File not found : \"50%25,a:b%0D%0Ac.tga\""},
        {.name = "a folder whose name only starts like the current one",
         .finding = {.kind = CheckFinding::Kind::Ok,
                     .descriptorPath = "/repository/a.texture.txt",
                     .imagePath = "/repository/a.bmp"},
         .command =
             "::notice file=/repository/a.bmp,title=Pixanote::/repository/a.texture.txt: ok"},
    };
    // The current folder is passed in, so the result does not depend on where the test runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GitHubCommand(c.finding, "/repo"), c.command);
    }
}

// Case counts: "JSON" gives nullopt, as the empty word does.
TEST(CheckFormatOf, TakesTheThreeWordsExactly) {
    EXPECT_EQ(CheckFormatOf("text"), CheckFormat::Text);
    EXPECT_EQ(CheckFormatOf("json"), CheckFormat::Json);
    EXPECT_EQ(CheckFormatOf("github"), CheckFormat::GitHub);
    EXPECT_EQ(CheckFormatOf("JSON"), std::nullopt);
    EXPECT_EQ(CheckFormatOf(""), std::nullopt);
}

// Each format's printer, as the check drives it: findings as they come, then the end.
TEST(CheckPrinter, EachFormatWritesItsFindingLinesAndItsEnd) {
    const CheckFinding missing{.kind = CheckFinding::Kind::Missing,
                               .descriptorPath = "/repo/t/a.texture.txt",
                               .imagePath = "/repo/t/a.bmp"};
    // The quotes in the detail show the difference between the formats: JSON puts a backslash
    // before them, the other two leave them alone.
    const CheckFinding refused{.kind = CheckFinding::Kind::Refused,
                               .descriptorPath = "/repo/b.texture.txt",
                               .imagePath = "/repo/b.tga",
                               .detail = "Compressed TGAs not supported \"b.tga\"."};
    // Handed to End as it stands. The counts not set here are expected as 0 in the JSON summary.
    const CheckTally tally{.images = 2, .missing = 1, .refused = 1};
    struct Case {
        CheckFormat format;
        // Lines come without line ends. Only JSON hands on a third one at the end; for the other
        // two, End must add nothing here.
        std::vector<std::string> lines;
    } cases[] = {
        {.format = CheckFormat::Text,
         .lines = {"/repo/t/a.texture.txt: missing",
                   "/repo/b.texture.txt: refused: Compressed TGAs not supported \"b.tga\"."}},
        {.format = CheckFormat::Json,
         .lines = {"{\"type\":\"finding\",\"finding\":\"missing\",\"path\":\"/repo/t/"
                   "a.texture.txt\",\"image\":\"/repo/t/a.bmp\",\"detail\":\"\"}",
                   "{\"type\":\"finding\",\"finding\":\"refused\",\"path\":\"/repo/"
                   "b.texture.txt\",\"image\":\"/repo/b.tga\",\"detail\":\"Compressed TGAs "
                   "not supported \\\"b.tga\\\".\"}",
                   "{\"type\":\"summary\",\"images\":2,\"missing\":1,\"differing\":0,"
                   "\"refused\":1,\"warnings\":0}"}},
        {.format = CheckFormat::GitHub,
         .lines = {"::error file=t/a.bmp,title=Pixanote::t/a.texture.txt: missing",
                   "::error file=b.tga,title=Pixanote::b.texture.txt: refused: Compressed TGAs "
                   "not supported \"b.tga\"."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        std::vector<std::string> lines;
        // The callback gets a view, so emplace_back copies it into a string of its own. It holds
        // lines by reference, which is why lines is declared before the printer and outlives it.
        const std::unique_ptr<CheckPrinter> printer = MakeCheckPrinter(
            c.format, [&lines](std::string_view line) { lines.emplace_back(line); }, "/repo");
        // Must stop the test here, as the calls below go through the pointer.
        ASSERT_NE(printer, nullptr);
        printer->Finding(missing);
        printer->Finding(refused);
        printer->End(tally);
        EXPECT_EQ(lines, c.lines);
    }
}

}  // namespace
}  // namespace pixanote
