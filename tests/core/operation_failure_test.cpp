/*
 * Checks how failures become text a user can read, and that a command's exception ends at
 * RunCommand. The text functions are pure and are tested by tables of input and output. RunCommand
 * is given a fake user interface that collects the reported failures, so both the wording and the
 * number of reports can be compared.
 */
#include "core/operation_failure.h"

#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

#include "tests/support/fake_ui.h"

namespace pixanote {
namespace {

// The last byte is compared with the full stop, 0x2E. A slash is 0x2F and gets a stop, while a
// quote (0x22), a blank (0x20) and the stop itself do not. An empty message stays empty.
TEST(FailureBoxText, AppendsFullStopOnlyAfterBytesThatSortAfterIt) {
    struct Case {
        const char* message;
        const char* shown;
    } cases[] = {
        {.message = "Stream write error", .shown = "Stream write error."},
        {.message = "Cannot create file \"/a/b.texture.txt\". Is a directory",
         .shown = "Cannot create file \"/a/b.texture.txt\". Is a directory."},
        {.message = "Read beyond end of file", .shown = "Read beyond end of file."},
        {.message = "ends in a quote\"", .shown = "ends in a quote\""},
        {.message = "ends in a stop.", .shown = "ends in a stop."},
        {.message = "ends in a slash/", .shown = "ends in a slash/."},
        {.message = "ends in a blank ", .shown = "ends in a blank "},
        {.message = "", .shown = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(FailureBoxText(c.message), c.shown);
    }
}

// The reported text has gained its full stop on the way. The second command succeeds, and the
// count staying at 1 shows that success reports nothing.
TEST(RunCommand, ReportsAnEscapingFailureOnceAndReturnsFalse) {
    fixtures::FakeUserInterface ui;
    EXPECT_FALSE(RunCommand(ui, [] { throw OperationFailure("Stream write error"); }));
    EXPECT_EQ(ui.failures, std::vector<std::string>{"Stream write error."});
    EXPECT_TRUE(RunCommand(ui, [] {}));
    EXPECT_EQ(ui.failures.size(), 1u);
}

// Running out of memory gets a wording of its own; the runtime_error is shown by its own message
// with a full stop added.
TEST(RunCommand, ReportsAnyOtherStandardExceptionInsteadOfEndingTheProgram) {
    fixtures::FakeUserInterface ui;
    EXPECT_FALSE(RunCommand(ui, [] { throw std::bad_alloc(); }));
    EXPECT_FALSE(
        RunCommand(ui, [] { throw std::runtime_error("Resource temporarily unavailable"); }));
    EXPECT_EQ(ui.failures,
              (std::vector<std::string>{"Out of memory.", "Resource temporarily unavailable."}));
}

// CR and LF are replaced byte by byte, so one CR LF gives two question marks.
TEST(AsOneLine, ShowsLineBreaksInsideALogEntryAsQuestionMarks) {
    EXPECT_EQ(AsOneLine("/a/b\r\nc.bmp"), "/a/b??c.bmp");
    EXPECT_EQ(AsOneLine("/plain path.bmp"), "/plain path.bmp");
}

TEST(AsTerminalText, ShowsEveryControlByteAsAQuestionMarkAndKeepsTheRest) {
    std::string controls;
    // The 32 values from 0x00 to 0x1F, NUL included, and DEL below make the 33 expected question
    // marks.
    for (int c = 0; c < 0x20; ++c)
        controls += static_cast<char>(c);
    controls += '\x7F';
    EXPECT_EQ(AsTerminalText(controls), std::string(33, '?'));
    // UTF-8 (continuation bytes from 0x80 to 0x9F among them), and stray bytes above 0x9F.
    const std::string printable = " ~\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF\xC3";
    EXPECT_EQ(AsTerminalText("a/" + printable), "a/" + printable);
}

// A valid two-byte C1 control gives one question mark for the pair, and U+00A0, the first
// character after that range, is kept. In broken sequences the bytes are judged singly: of ED A0
// 80 only 80 lies within 0x80 to 0x9F and is replaced.
TEST(AsTerminalText, ShowsC1ControlsAsQuestionMarksInUtf8AndAsStrayBytes) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {.text = "\xC2\x80-\xC2\x9B-\xC2\x9F-\xC2\xA0", .shown = "?-?-?-\xC2\xA0"},
        {.text = "\x80\x9B[2J\x9F\xA0", .shown = "??[2J?\xA0"},
        // Sequences that are not valid UTF-8 leave their bytes stray.
        {.text = "\xC2", .shown = "\xC2"},
        {.text = "\xC0\x9B", .shown = "\xC0?"},            // overlong
        {.text = "\xE0\x82\x9B", .shown = "\xE0??"},       // overlong
        {.text = "\xED\xA0\x80", .shown = "\xED\xA0?"},    // a surrogate
        {.text = "\xF4\x90\x80\x80", .shown = "\xF4???"},  // beyond U+10FFFF
        {.text = "\xE2\x82", .shown = "\xE2?"},            // cut short
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsTerminalText(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace pixanote
