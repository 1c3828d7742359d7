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
        {"Stream write error", "Stream write error."},
        {"Cannot create file \"/a/b.texture.txt\". Is a directory",
         "Cannot create file \"/a/b.texture.txt\". Is a directory."},
        {"Read beyond end of file", "Read beyond end of file."},
        {"ends in a quote\"", "ends in a quote\""},
        {"ends in a stop.", "ends in a stop."},
        {"ends in a slash/", "ends in a slash/."},
        {"ends in a blank ", "ends in a blank "},
        {"", ""},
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
