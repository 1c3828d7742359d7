#include "core/operation_failure.h"

#include <gtest/gtest.h>

#include "tests/support/fake_ui.h"

namespace pixanote {
namespace {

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

TEST(RunCommand, ReportsAnEscapingFailureOnceAndReturnsFalse) {
    fixtures::FakeUserInterface ui;
    EXPECT_FALSE(RunCommand(ui, [] { throw OperationFailure("Stream write error"); }));
    EXPECT_EQ(ui.failures, std::vector<std::string>{"Stream write error."});
    EXPECT_TRUE(RunCommand(ui, [] {}));
    EXPECT_EQ(ui.failures.size(), 1u);
}

TEST(AsOneLine, ShowsLineBreaksInsideALogEntryAsQuestionMarks) {
    EXPECT_EQ(AsOneLine("/a/b\r\nc.bmp"), "/a/b??c.bmp");
    EXPECT_EQ(AsOneLine("/plain path.bmp"), "/plain path.bmp");
}

TEST(AsTerminalText, ShowsEveryControlByteAsAQuestionMarkAndKeepsTheRest) {
    std::string controls;
    for (int c = 0; c < 0x20; ++c)
        controls += static_cast<char>(c);
    controls += '\x7F';
    EXPECT_EQ(AsTerminalText(controls), std::string(33, '?'));
    const std::string printable = " ~\xC3\xA9\xE2\x82\xAC\xFF\x80";  // UTF-8 and other bytes
    EXPECT_EQ(AsTerminalText("a/" + printable), "a/" + printable);
}

}  // namespace
}  // namespace pixanote
