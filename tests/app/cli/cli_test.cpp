/*
 * Drives the command-line front end over small image folders and checks the exit status, both
 * output streams and the descriptors left on disk. Tests that need no process of their own call
 * RunCli through RunIn, which captures the streams in strings; four others start the built
 * executable, for redirection, hard links, resource limits or an unreadable program path. CliTest
 * supplies a program folder, where a settings file can be placed, and an images folder with one
 * BMP at the top and one in a subfolder. Statuses are compared with kCliDone, kCliRefused and
 * kCliFailed in-process, and with plain numbers for a real process.
 */
#include "app/cli/cli.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "core/version.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::Exists;
using fixtures::MakeFolder;
using fixtures::ReadBytes;
using fixtures::ScopedEnvironment;
using fixtures::TempFolder;
using fixtures::WriteBytes;

// RunIn fills this by position, so the order of the fields matters: swapping the two strings would
// still compile and exchange the streams in every in-process test.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the front end in-process as if installed in `programFolder`; a portable copy unless
// xdgSettings is set.
CliRun RunIn(const std::string& programFolder, const std::vector<std::string>& params,
             bool xdgSettings = false) {
    std::ostringstream out, err;
    // No file has to exist at the program path given here. What counts is its folder, where a
    // portable copy looks for pixanote.ini.
    int status = RunCli(params, fixtures::Joined(programFolder, "pixanote-cli"), out, err, false,
                        false, xdgSettings);
    return {status, out.str(), err.str()};
}

class CliTest : public ::testing::Test {
protected:
    // The subfolder has to be made before the image inside it. Empty BMP files are enough to be
    // described.
    CliTest() {
        MakeFolder(images / "sub");
        WriteBytes(images / "a.bmp", "");
        WriteBytes(images / "sub/b.bmp", "");
    }
    TempFolder program;
    TempFolder images;
};

TEST_F(CliTest, LogLinesGoToStandardOutputAndTheRunSucceeds) {
    CliRun run = RunIn(program.path(), {"-subfolders", images.path()});
    EXPECT_EQ(run.status, kCliDone);
    // The images of a subfolder are logged before those of the folder that holds it.
    EXPECT_EQ(run.out, images / "sub/b.bmp\n" + images / "a.bmp\n");
    EXPECT_EQ(run.err, "");
    // Primary holds the bare file name, not the path below the folder that was named.
    EXPECT_EQ(ReadBytes(images / "sub/b.texture.txt"), "Primary=b.bmp\r\nTile=st\r\n");
}

// The cases have one, two and three parameters. One is taken as a path, the first of two as a
// switch, and a wrong switch in the middle of three gets a general message that does not quote it.
TEST_F(CliTest, RefusalsGoToStandardErrorWithStatusTwo) {
    struct Case {
        std::vector<std::string> params;
        std::string err;
    } cases[] = {
        {.params = {images / "none"}, .err = "File or Folder Not Found\n"},
        {.params = {"-Deep", images.path()}, .err = "Incorrect Switch \"-Deep\"\n"},
        {.params = {"-onefolder", "-gif", images.path()}, .err = "Incorrect launch parameters\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        CliRun run = RunIn(program.path(), c.params);
        EXPECT_EQ(run.status, kCliRefused);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

// The forms take one to three parameters, so none and four are the nearest counts on either side.
TEST_F(CliTest, NoParameterOrFourPrintUsage) {
    for (const auto& params :
         {std::vector<std::string>{}, std::vector<std::string>{"a", "b", "c", "d"}}) {
        CliRun run = RunIn(program.path(), params);
        EXPECT_EQ(run.status, kCliRefused);
        // With a start position of 0, rfind can only match at the very beginning, so this tests
        // for a prefix.
        EXPECT_EQ(run.err.rfind("usage: pixanote-cli", 0), 0u);
    }
}

#ifndef _WIN32
// Parameters that are none of the forms get the usage alone: nothing is read for them, not even
// a settings file that would fail to open (a FIFO).
TEST_F(CliTest, UsageComesBeforeAnySettingsAreRead) {
    ASSERT_EQ(mkfifo((program / "pixanote.ini").c_str(), 0600), 0);
    CliRun run = RunIn(program.path(), {});
    EXPECT_EQ(run.status, kCliRefused);
    EXPECT_EQ(run.err.rfind("usage: pixanote-cli", 0), 0u);
    // The prefix test above would still pass if an error followed the usage, so the whole text is
    // searched as well.
    EXPECT_EQ(run.err.find("Cannot open file"), std::string::npos);
}

TEST_F(CliTest, AFailureEndsTheRunWithStatusOneAndTheBoxText) {
    // A folder in the descriptor's place makes the creation fail whatever rights the user running
    // the test has.
    MakeFolder(images / "a.texture.txt");
    CliRun run = RunIn(program.path(), {"-onefolder", images.path()});
    EXPECT_EQ(run.status, kCliFailed);
    // The image is logged before its descriptor is created, so its line appears although the run
    // then fails.
    EXPECT_EQ(run.out, images / "a.bmp\n");
    EXPECT_EQ(run.err,
              "Cannot create file \"" + images / "a.texture.txt" + "\". Is a directory.\n");
}
#endif  // _WIN32

// All three kinds are turned off, so the refusal itself proves that the file was read. Comparing
// the bytes afterwards shows that it was not rewritten.
TEST_F(CliTest, ReadsTheWindowsSettingsBesideItAndNeverWritesThem) {
    const std::string settings = "[Options]\r\nDoBMPs=0\r\nDoJPGs=0\r\nDoTGAs=0\r\n";
    WriteBytes(program / "pixanote.ini", settings);
    CliRun run = RunIn(program.path(), {images.path()});
    EXPECT_EQ(run.status, kCliRefused);
    EXPECT_EQ(run.err, "DoJPGs, DoBMPs, and DoTGAs are not SET\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(program / "pixanote.ini"), settings);
    EXPECT_FALSE(Exists(program / "pixanote-cli.ini"));
}

#ifndef _WIN32
// Once as a real process: the streams, the status and the descriptor on disk.
TEST_F(CliTest, RunsAsAProgram) {
    // The streams are sent to the program folder, which leaves only the image and its descriptor
    // to change under images.
    std::string command = std::string("'") + PIXANOTE_CLI_PATH + "' '" + images / "a.bmp" + "' >'" +
                          program / "out" + "' 2>'" + program / "err" + "'";
    int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code; WEXITSTATUS has a meaning only once
    // WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(program / "out"), "");
    EXPECT_EQ(ReadBytes(program / "err"), "");
    EXPECT_EQ(ReadBytes(images / "a.texture.txt"), "Primary=a.bmp\r\nTile=st\r\n");
}

// A descriptor that is a hard link to a file outside the tree, already holding the right text:
// the program replaces it with a file of its own, and the outside file keeps its time.
TEST_F(CliTest, LeavesAHardLinkedFileOutsideTheTreeUntouched) {
    const std::string victim = program / "victim.txt";
    WriteBytes(victim, "Primary=a.bmp\r\nTile=st\r\n");
    // The entries are the access and the modification time. A fixed time long past makes any later
    // write to the file visible.
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, victim.c_str(), old, 0), 0);
    // From here both names lead to one file with a link count of 2, so writing through the
    // descriptor's name would change the outside file too.
    ASSERT_EQ(link(victim.c_str(), (images / "a.texture.txt").c_str()), 0);
    const std::string command =
        std::string("'") + PIXANOTE_CLI_PATH + "' -onefolder '" + images.path() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    struct stat outside, inside;
    ASSERT_EQ(stat(victim.c_str(), &outside), 0);
    ASSERT_EQ(stat((images / "a.texture.txt").c_str(), &inside), 0);
    EXPECT_EQ(outside.st_mtim.tv_sec, old[1].tv_sec);
    // The count is back to 1 because the name under images now belongs to another file, which the
    // differing inode numbers confirm.
    EXPECT_EQ(outside.st_nlink, 1u);
    EXPECT_NE(inside.st_ino, outside.st_ino);
    EXPECT_EQ(ReadBytes(images / "a.texture.txt"), "Primary=a.bmp\r\nTile=st\r\n");
}

// A chain of 2,000 folders, far deeper than a path of 4,096 bytes reaches, walked by the real
// program with a 512 KiB stack and 64 open files at most: the walk's depth costs heap, not
// stack, and each folder is reached through the one above it. The top image and the deepest one
// are both described.
TEST_F(CliTest, WalksTwoThousandNestedFoldersWithASmallStackAndFewFiles) {
    constexpr int kDepth = 2000;
    // An ASSERT in a lambda returns from the lambda only: a failure here is recorded, but the test
    // goes on.
    auto writeEmpty = [](int folder, const char* name) {
        int fd = openat(folder, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    };
    int folder = open(images.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // Each level is made and opened relative to the one above, so no long path is ever passed to
    // the system. The upper descriptor is closed at every step, which keeps at most two of them
    // open.
    for (int depth = 0; depth < kDepth; ++depth) {
        ASSERT_EQ(mkdirat(folder, "d", 0755), 0);
        int below = openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(folder);
        ASSERT_GE(below, 0);
        folder = below;
    }
    writeEmpty(folder, "deep.bmp");

    const std::string out = program / "out";
    // The limits are set in a child so that the test process keeps its own. They survive the exec
    // and so apply to the program. The child leaves through _exit, which skips the parent's exit
    // handlers and buffered output; 100 stands for a failed preparation and 101 for a failed exec.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit stack{512 * 1024, 512 * 1024};
        rlimit files{64, 64};
        int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (setrlimit(RLIMIT_STACK, &stack) != 0 || setrlimit(RLIMIT_NOFILE, &files) != 0 ||
            output < 0 || dup2(output, 1) < 0)
            _exit(100);
        execl(PIXANOTE_CLI_PATH, PIXANOTE_CLI_PATH, "-subfolders", images.path().c_str(),
              static_cast<char*>(nullptr));
        _exit(101);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A program that overflowed its stack would be ended by a signal and have no exit status, so
    // the signal's number is printed.
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // This path is only text to compare with the log; the test itself reaches the deepest folder
    // through the descriptor it kept open.
    std::string deepPath = images.path();
    for (int depth = 0; depth < kDepth; ++depth)
        deepPath += "/d";
    EXPECT_EQ(ReadBytes(out),
              deepPath + "/deep.bmp\n" + images / "sub/b.bmp" + "\n" + images / "a.bmp" + "\n");
    // The descriptor's text is 18 bytes for the Primary line and 9 for the Tile line, 27 in all.
    // The zeroed buffer of 32 leaves 5 zeros behind them, which end the string built from it
    // below.
    char descriptor[32] = {};
    int fd = openat(folder, "deep.texture.txt", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(read(fd, descriptor, sizeof descriptor), 27);
    close(fd);
    close(folder);
    EXPECT_EQ(std::string(descriptor), "Primary=deep.bmp\r\nTile=st\r\n");
}
#endif  // _WIN32

#ifndef _WIN32
// A program whose own path cannot be read (here: longer than 4 KiB, so /proc/self/exe does not
// fit) reads no settings from the current folder, where a pixanote.ini that turns BMPs off
// stands: it reads the user's instead.
TEST(CliUnknownPlace, ReadsNoSettingsFromTheCurrentFolder) {
    TempFolder deep, work, images, config;
    WriteBytes(images / "a.bmp", "BM");
    WriteBytes(work / "pixanote.ini", "[Options]\r\nDoBMPs=0\r\n");
    int folder = open(deep.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const std::string name(250, 'd');
    for (int level = 0; level < 18; ++level) {  // 18 x 251 bytes: more than 4 KiB
        ASSERT_EQ(mkdirat(folder, name.c_str(), 0755), 0);
        const int below = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(folder);
        ASSERT_GE(below, 0);
        folder = below;
    }
    // The executable is copied by its bytes through the folder's descriptor, because its full path
    // is too long to be opened.
    const std::string program = ReadBytes(PIXANOTE_CLI_PATH);
    const int copy = openat(folder, "pixanote-cli", O_WRONLY | O_CREAT | O_CLOEXEC, 0755);
    ASSERT_GE(copy, 0);
    ASSERT_EQ(write(copy, program.data(), program.size()), static_cast<ssize_t>(program.size()));
    // Linux refuses to execute a file that is still open for writing, so the copy is closed and
    // then opened again for reading only.
    close(copy);
    const int executable = openat(folder, "pixanote-cli", O_RDONLY | O_CLOEXEC);
    close(folder);
    ASSERT_GE(executable, 0);

    const std::string out = work / "out";
    const std::string xdg = "XDG_CONFIG_HOME=" + config.path();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // The copy that dup2 makes as descriptor 1 does not inherit close-on-exec, so it stays
        // open in the program while the original is closed. The chdir puts the misleading
        // pixanote.ini in the current folder.
        if (output < 0 || dup2(output, 1) < 0 || chdir(work.path().c_str()) != 0)
            _exit(100);
        const char* argv[] = {"pixanote-cli", images.path().c_str(), nullptr};
        // The environment holds this one variable, which points to an empty folder: the user's
        // settings are absent and the defaults apply.
        const char* envp[] = {xdg.c_str(), nullptr};
        fexecve(executable, const_cast<char* const*>(argv), const_cast<char* const*>(envp));
        _exit(101);
    }
    close(executable);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The logged BMP is the proof: with the current folder's DoBMPs=0 in force it would have been
    // left out.
    EXPECT_EQ(ReadBytes(out), images / "a.bmp" + "\n");
    EXPECT_EQ(ReadBytes(images / "a.texture.txt"), "Primary=a.bmp\r\nTile=st\r\n");
}
#endif  // _WIN32

TEST_F(CliTest, HelpAndVersionAloneAnswerOnStandardOutput) {
    CliRun help = RunIn(program.path(), {"--help"});
    CliRun usage = RunIn(program.path(), {});
    EXPECT_EQ(help.status, kCliDone);
    // Help is the same text that a call without parameters prints, but on the other stream and
    // with the status of success.
    EXPECT_EQ(help.out, usage.err);
    EXPECT_NE(help.out.find("pixanote-cli --help|--version\n"), std::string::npos);
    EXPECT_EQ(help.err, "");

    CliRun version = RunIn(program.path(), {"--version"});
    EXPECT_EQ(version.status, kCliDone);
    EXPECT_EQ(version.out, "pixanote-cli " PIXANOTE_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

// The two options count only when exactly spelled and alone. Otherwise they are handled by
// position like any other parameter: alone as a path, first of two as a switch.
TEST_F(CliTest, OtherSpellingsOrCompanyKeepTheCommandLineForms) {
    struct Case {
        std::vector<std::string> params;
        std::string err;
    } cases[] = {
        {.params = {"--Help"}, .err = "File or Folder Not Found\n"},
        {.params = {"-version"}, .err = "File or Folder Not Found\n"},
        {.params = {"--help", images.path()}, .err = "Incorrect Switch \"--help\"\n"},
        {.params = {"-onefolder", "--version", images.path()},
         .err = "Incorrect launch parameters\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params[0]);
        CliRun run = RunIn(program.path(), c.params);
        EXPECT_EQ(run.status, kCliRefused);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

#ifndef _WIN32
TEST_F(CliTest, APackagedCopyReadsTheWindowsSettingsInTheConfigFolderAndNeverWritesThem) {
    TempFolder config;
    // RunCli runs in this process, so the variable has to be set in the test's own environment.
    ScopedEnvironment xdg("XDG_CONFIG_HOME", config.path().c_str());
    // Beside the program: would allow the run, and must be ignored.
    WriteBytes(program / "pixanote.ini", "[Options]\r\nDoBMPs=1\r\n");
    const std::string settings = "[Options]\r\nDoBMPs=0\r\nDoJPGs=0\r\nDoTGAs=0\r\n";
    MakeFolder(config / "pixanote");
    WriteBytes(config / "pixanote/pixanote.ini", settings);

    CliRun run = RunIn(program.path(), {images.path()}, /*xdgSettings=*/true);
    EXPECT_EQ(run.status, kCliRefused);
    EXPECT_EQ(run.err, "DoJPGs, DoBMPs, and DoTGAs are not SET\n");
    EXPECT_EQ(ReadBytes(config / "pixanote/pixanote.ini"), settings);

    // Without a settings file it runs on the defaults and makes no folder.
    TempFolder emptyConfig;
    // The variable is set a second time while the first setting is still in scope. Destructors run
    // in reverse order, so this one is undone first.
    ScopedEnvironment otherXdg("XDG_CONFIG_HOME", emptyConfig.path().c_str());
    run = RunIn(program.path(), {"-onefolder", images.path()}, /*xdgSettings=*/true);
    EXPECT_EQ(run.status, kCliDone);
    EXPECT_EQ(run.out, images / "a.bmp\n");
    EXPECT_FALSE(Exists(emptyConfig / "pixanote"));
}
#endif  // _WIN32

}  // namespace
}  // namespace pixanote
