// pixanote-cli as a real process over names that hold escape sequences (one retitles a terminal
// window, one clears the screen): on a terminal (a pseudo-terminal here) every control byte is
// shown as "?", on standard output and standard error alike, C1 controls included; a pipe gets
// the bytes as they are.

#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::MakeFolder;
using fixtures::TempFolder;
using fixtures::WriteBytes;

struct Shown {
    int status = -1;
    std::string text;  // standard output and error as they arrived, in one
};

// Runs the program with standard output and error on one pseudo-terminal, in raw mode (so that
// LF stays LF), and gathers what it shows until it ends.
Shown RunOnTerminal(const std::vector<std::string>& params) {
    termios raw{};
    cfmakeraw(&raw);
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, &raw, nullptr);
    if (child == 0) {
        std::vector<std::string> copies = params;
        std::vector<char*> argv{const_cast<char*>(PIXANOTE_CLI_PATH)};
        for (std::string& param : copies)
            argv.push_back(param.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Shown shown;
    if (child < 0)
        return shown;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got > 0)
            shown.text.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;  // EIO once the program's side is closed
    }
    close(terminal);
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status))
        shown.status = WEXITSTATUS(status);
    return shown;
}

// The same with standard output and error into one pipe.
Shown RunIntoPipe(const std::vector<std::string>& params) {
    std::string command = std::string("'") + PIXANOTE_CLI_PATH + "'";
    for (const std::string& param : params)
        command += " '" + param + "'";
    Shown shown;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return shown;
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        shown.text.append(buffer, got);
    const int status = pclose(pipe);
    if (WIFEXITED(status))
        shown.status = WEXITSTATUS(status);
    return shown;
}

TEST(CliTerminal, ShowsControlBytesAsQuestionMarksOnlyOnATerminal) {
    const std::string title = "\x1B]0;title\x07", clear = "\x1B[2J";
    TempFolder images;   // an image, described
    TempFolder blocked;  // an image whose descriptor's place is a folder: the run fails
    WriteBytes(images / (title + clear + ".bmp"), "");
    WriteBytes(blocked / (clear + ".bmp"), "");
    MakeFolder(blocked / (clear + ".texture.txt"));
    const std::string folder = images.folderString(), stuck = blocked.folderString();
    const std::string tally =
        "1 image checked: 0 descriptors missing, 0 differing, 0 refused, 0 warnings\n";

    const struct {
        const char* name;
        std::vector<std::string> params;
        int status;
        std::string onTerminal;
        std::string intoPipe;
    } cases[] = {
        {.name = "log line",
         .params = {"-onefolder", images.path()},
         .status = 0,
         .onTerminal = folder + "?]0;title??[2J.bmp\n",
         .intoPipe = folder + title + clear + ".bmp\n"},
        {.name = "check line (of the descriptor the run above wrote)",
         .params = {"--check", "--verbose", "-onefolder", images.path()},
         .status = 0,
         // Then how far the check has come, rewritten in place and erased at the end.
         .onTerminal = folder + "?]0;title??[2J.texture.txt: ok\n\r1 image checked\r" +
                       std::string(15, ' ') + "\r" + tally,
         .intoPipe = folder + title + clear + ".texture.txt: ok\n" + tally},
        {.name = "failure on standard error",
         .params = {"-onefolder", blocked.path()},
         .status = 1,
         .onTerminal = stuck + "?[2J.bmp\nCannot create file \"" + stuck +
                       "?[2J.texture.txt\". Is a directory.\n",
         .intoPipe = stuck + clear + ".bmp\nCannot create file \"" + stuck + clear +
                     ".texture.txt\". Is a directory.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Shown onTerminal = RunOnTerminal(c.params);
        EXPECT_EQ(onTerminal.status, c.status);
        EXPECT_EQ(onTerminal.text, c.onTerminal);
        const Shown intoPipe = RunIntoPipe(c.params);
        EXPECT_EQ(intoPipe.status, c.status);
        EXPECT_EQ(intoPipe.text, c.intoPipe);
    }
}

// A check on a terminal shows how many images it has checked on standard error, as one line
// rewritten in place; the line is erased before each finding and at the end, so that what is
// left on the screen is what a pipe gets. How often it is rewritten depends on the time taken:
// only its shape is compared.
TEST(CliTerminal, ACheckShowsItsCountInPlaceAndErasesIt) {
    TempFolder images;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.tga"})
        WriteBytes(images / name, "");
    const std::vector<std::string> params = {"--check", "-onefolder", images.path()};
    const Shown onTerminal = RunOnTerminal(params);
    const Shown intoPipe = RunIntoPipe(params);
    EXPECT_EQ(onTerminal.status, 3);
    EXPECT_EQ(intoPipe.status, 3);
    EXPECT_EQ(intoPipe.text.find('\r'), std::string::npos);
    EXPECT_NE(onTerminal.text.find(images / "a.texture.txt: missing\n\r1 image checked\r"),
              std::string::npos)
        << onTerminal.text;
    // Each count shown is erased by as many blanks before anything else comes.
    std::string left;
    const std::string& text = onTerminal.text;
    for (size_t at = 0; at < text.size();) {
        if (text[at] != '\r') {
            left += text[at++];
            continue;
        }
        const size_t end = text.find('\r', at + 1);
        ASSERT_NE(end, std::string::npos) << text;
        const std::string shown = text.substr(at + 1, end - at - 1);
        const bool count = shown.find(" checked") != std::string::npos;
        EXPECT_TRUE(count || shown == std::string(shown.size(), ' ')) << shown;
        at = end;
        if (count)
            continue;
        ++at;  // the blanks end with the \r that returns to the line's start
    }
    EXPECT_EQ(left, intoPipe.text);
}

// C1 controls: CSI as U+009B and as a lone byte 0x9B both start an escape sequence on some
// terminals. UTF-8 whose continuation bytes fall in 0x80 to 0x9F is shown as it is.
TEST(CliTerminal, ShowsC1ControlsAsQuestionMarksOnlyOnATerminal) {
    const std::string names[] = {
        "a\xC2\x9B"
        "2J.bmp",
        "b\x9B"
        "2J.bmp",
        "c\xC3\xA9\xE2\x82\xAC.bmp"};
    TempFolder images;
    for (const std::string& name : names)
        WriteBytes(images / name, "");
    const std::string folder = images.folderString();
    const std::vector<std::string> params = {"-onefolder", images.path()};

    const Shown onTerminal = RunOnTerminal(params);
    EXPECT_EQ(onTerminal.status, 0);
    EXPECT_EQ(onTerminal.text,
              folder + "a?2J.bmp\n" + folder + "b?2J.bmp\n" + folder + names[2] + "\n");
    const Shown intoPipe = RunIntoPipe(params);
    EXPECT_EQ(intoPipe.status, 0);
    EXPECT_EQ(intoPipe.text,
              folder + names[0] + "\n" + folder + names[1] + "\n" + folder + names[2] + "\n");
}

}  // namespace
}  // namespace pixanote
