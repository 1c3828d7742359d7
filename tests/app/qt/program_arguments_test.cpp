// The window's command line reaches the forms whole: Qt is given the program's name alone, so
// it takes none of its own options (-reverse, -style, -platform, -session) out of it. This
// test makes the process's one QApplication itself, the way the program's main does.
#include "app/qt/program_arguments.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/commands/batch_mode.h"
#include "formats/app_state.h"
#include "tests/support/fake_ui.h"
#include "tests/support/scoped_environment.h"

namespace pixanote {
namespace {

TEST(ProgramArgumentsTest, QtTakesNoneOfTheParameters) {
    std::vector<std::string> typed = {"pixanote", "-reverse", "-style",    "fusion",
                                      "-session", "s1",       "-platform", "minimal"};
    std::vector<char*> argv;
    for (std::string& argument : typed)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // Headless whatever the machine has; a -platform that Qt read would still win over this.
    // Set before the application is made and put back only once it is gone.
    const fixtures::ScopedEnvironment headless("QT_QPA_PLATFORM", "offscreen");
    ASSERT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen");
    ProgramArguments arguments(static_cast<int>(typed.size()), argv.data());
    QApplication application(arguments.qtArgc(), arguments.qtArgv());

    EXPECT_EQ(arguments.params(), std::vector<std::string>(typed.begin() + 1, typed.end()));
    EXPECT_EQ(QApplication::arguments().join(u' ').toStdString(), "pixanote");
    // Had Qt seen them: a right-to-left layout, and the minimal platform rather than offscreen.
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(QApplication::platformName().toStdString(), "offscreen");
}

// `pixanote -reverse` is one parameter naming neither a folder nor a file.
TEST(ProgramArgumentsTest, AQtOptionAloneIsRefusedAsAPath) {
    char name[] = "pixanote";
    char reverse[] = "-reverse";
    char* argv[] = {name, reverse, nullptr};
    ProgramArguments arguments(2, argv);
    AppState state;
    fixtures::FakeUserInterface ui;
    EXPECT_EQ(RunCommandLine(state, ui, arguments.params()), BatchOutcome::Stopped);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"File or Folder Not Found"});
}

TEST(ProgramArgumentsTest, NoProgramNameStillGivesQtOne) {
    char* argv[] = {nullptr};
    ProgramArguments arguments(0, argv);
    EXPECT_EQ(arguments.qtArgc(), 1);
    ASSERT_NE(arguments.qtArgv()[0], nullptr);
    EXPECT_EQ(arguments.qtArgv()[1], nullptr);
    EXPECT_TRUE(arguments.params().empty());
}

}  // namespace
}  // namespace pixanote
