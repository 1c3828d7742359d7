// pixanote-cli --jobs: where it may stand, which values it takes, and the real program's output,
// byte for byte the same with one reading thread and with several.

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/cli/cli.h"
#include "platform/file_system.h"
#include "tests/fixtures/jpeg_writer.h"
#include "tests/fixtures/png_builder.h"
#include "tests/fixtures/tga_builder.h"
#include "tests/support/folder_listing.h"
#include "tests/support/program_run.h"
#include "tests/support/sanitizers.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::Collect;
using fixtures::MakeFolder;
using fixtures::MakeJpeg;
using fixtures::PngBuilder;
using fixtures::ReadBytes;
using fixtures::Rooted;
using fixtures::TempFolder;
using fixtures::TgaBuilder;
using fixtures::WriteBytes;

struct InProcessRun {
    int status;
    std::string out;
    std::string err;
};

InProcessRun RunIn(const std::string& programFolder, const std::vector<std::string>& params) {
    std::ostringstream out, err;
    const int status = RunCli(params, fixtures::Joined(programFolder, "pixanote-cli"), out, err,
                              false, false, false);
    return {status, out.str(), err.str()};
}

TEST(CliJobsTest, AValueOutsideOneToSixteenGetsTheUsage) {
    TempFolder program, images;
    WriteBytes(images / "a.bmp", "BM");
    const std::vector<std::vector<std::string>> refused = {
        {"--jobs"},
        {"--jobs", images.path()},
        {"--jobs", "0", images.path()},
        {"--jobs", "17", images.path()},
        {"--jobs", "-1", images.path()},
        {"--jobs", "+2", images.path()},
        {"--jobs", "2x", images.path()},
        {"--jobs", "", images.path()},
        {"--jobs", "100", images.path()},
        {"--check", "--jobs", "0", images.path()},
        {"--check", "--verbose", "--jobs", images.path()},
        {"--jobs", "2"},
    };
    for (const std::vector<std::string>& params : refused) {
        SCOPED_TRACE(params.size() > 1 ? params[1] : params[0]);
        const InProcessRun run = RunIn(program.path(), params);
        EXPECT_EQ(run.status, kCliRefused);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("usage: pixanote-cli", 0), 0u);
        EXPECT_NE(run.err.find("--jobs N"), std::string::npos);
    }
    EXPECT_EQ(ReadBytes(images / "a.texture.txt"), "");
}

TEST(CliJobsTest, ComesFirstOrAmongTheChecksOptions) {
    TempFolder program, images;
    WriteBytes(images / "a.bmp", "BM");
    struct Case {
        std::vector<std::string> params;
        int status;
        std::string out;
    };
    const std::string folder = images.path();
    const std::string a = images / "a.bmp";
    const std::string descriptor = images / "a.texture.txt";
    const std::vector<Case> cases = {
        {.params = {"--jobs", "1", folder}, .status = kCliDone, .out = a + "\n"},
        {.params = {"--jobs", "16", "-onefolder", folder}, .status = kCliDone, .out = a + "\n"},
        {.params = {"--jobs", "03", "-bmp", "-onefolder", folder},
         .status = kCliDone,
         .out = a + "\n"},
        {.params = {"--jobs", "2", "--check", "--verbose", folder},
         .status = kCliDone,
         .out = descriptor + ": ok\n"},
        {.params = {"--check", "--jobs", "2", "--verbose", folder},
         .status = kCliDone,
         .out = descriptor + ": ok\n"},
        {.params = {"--check", "--verbose", "--strict", "--jobs", "5", folder},
         .status = kCliDone,
         .out = descriptor + ": ok\n"},
        // Once only: a second is a word of the form, here a switch it refuses.
        {.params = {"--jobs", "2", "--check", "--jobs", "3", folder},
         .status = kCliRefused,
         .out = ""},
        // Only first, or after --check: elsewhere it is a switch of the form.
        {.params = {"-onefolder", "--jobs", folder}, .status = kCliRefused, .out = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params[0] + " " + c.params[1] + " " + c.params[2]);
        const InProcessRun run = RunIn(program.path(), c.params);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
        if (c.status == kCliRefused) {
            EXPECT_EQ(run.err.find("usage:"), std::string::npos) << run.err;
        }
    }
}

// The real program, copied into a folder of its own with settings that enable every kind, PNG
// included, and replace every descriptor.
class RealProgram {
public:
    RealProgram() {
        WriteBytes(path_, ReadBytes(PIXANOTE_CLI_PATH));
#ifndef _WIN32
        chmod(path_.c_str(), 0755);
#endif
        WriteBytes(folder_ / "pixanote.ini",
                   "[Options]\r\nDoBMPs=1\r\nDoJPGs=1\r\nDoTGAs=1\r\nDoPNGs=1\r\nOverwrite=1\r\n"
                   "ScanSubFolders=0\r\n");
    }
    // `openFiles`: see RunProgram.
    fixtures::ProgramRun Run(const std::vector<std::string>& params, unsigned openFiles = 0) const {
        return fixtures::RunProgram(path_, params, folder_.path(), openFiles);
    }

private:
    TempFolder folder_;
#ifdef _WIN32
    std::string path_ = folder_ / "pixanote-cli.exe";
#else
    std::string path_ = folder_ / "pixanote-cli";
#endif
};

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    std::map<std::string, std::string> files;
};

// A tree of every kind of image, some refused, some passed over, some announced, nested.
void BuildTree(const TempFolder& dir) {
    MakeFolder(dir / "sub");
    MakeFolder(dir / "sub/deep");
    int n = 0;
    for (const char* folder : {"", "sub/", "sub/deep/"}) {
        for (int i = 0; i < 14; ++i, ++n) {
            const std::string stem = dir / (std::string(folder) + "i" + std::to_string(10 + i));
            switch (n % 7) {
                case 0:
                    WriteBytes(stem + ".tga", TgaBuilder().Size(64, 64).Depth(32).Bytes());
                    break;
                case 1:
                    WriteBytes(stem + ".tga",
                               TgaBuilder().Size(64, 64).Depth(32).SetAlpha(100, 9).Bytes());
                    break;
                case 2:
                    WriteBytes(stem + ".jpg", n % 2 ? MakeJpeg(240, 180) : MakeJpeg(20, 20));
                    break;
                case 3:
                    WriteBytes(stem + ".bmp", "BM");
                    break;
                case 4:
                    WriteBytes(stem + ".tga", TgaBuilder().Size(4, 4).Depth(16).Bytes());
                    break;
                case 5:
                    WriteBytes(stem + ".tga", TgaBuilder().Type(10).Size(4, 4).Bytes());
                    break;
                case 6:
                    WriteBytes(stem + ".jpg", "no JPEG");
                    break;
            }
        }
        // PNGs: with alpha (semitransparent, masked, all 0), without, refused.
        const std::string stem = dir / (std::string(folder) + "p");
        WriteBytes(stem + "1.png",
                   PngBuilder().Size(64, 64).Format(6, 8).Pixel(9, 9, {1, 2, 3, 4}).Bytes());
        WriteBytes(stem + "2.png", PngBuilder()
                                       .Size(40, 40)
                                       .Format(3, 2)
                                       .Trns(std::string("\xFF\x00", 2))
                                       .Interlaced()
                                       .Bytes());
        WriteBytes(stem + "3.png", PngBuilder().Size(16, 16).Format(4, 8).Fill({5, 0}).Bytes());
        WriteBytes(stem + "4.png", PngBuilder().Size(300, 200).Format(0, 16).Bytes());
        WriteBytes(stem + "5.png", PngBuilder().Size(64, 64).DropLast(50).Bytes());
        WriteBytes(stem + "6.PNG", PngBuilder().Size(8, 8).Format(5, 8).Bytes());
    }
    WriteBytes(dir / "i10.texture.txt", "Primary=i10.tga\r\nTile=st\r\n");
    WriteBytes(dir / "sub/i11.texture.txt", "stale");
}

struct RealCase {
    const char* name;
    std::vector<std::string> params;  // the folder is appended
    void (*extra)(const TempFolder&) = nullptr;
};

Outcome RunReal(const RealProgram& program, const RealCase& c,
                const std::vector<std::string>& jobs) {
    TempFolder dir;
    BuildTree(dir);
    if (c.extra)
        c.extra(dir);
    std::vector<std::string> params = jobs;
    params.insert(params.end(), c.params.begin(), c.params.end());
    params.push_back(dir.path());
    const fixtures::ProgramRun run = program.Run(params);
    Outcome outcome{run.status, Rooted(run.out, dir.path()), Rooted(run.err, dir.path()), {}};
    Collect(dir.path(), dir.path(), outcome.files);
    return outcome;
}

TEST(CliJobsTest, TheRealProgramWritesTheSameWithOneJobAndWithSeveral) {
    const RealProgram program;
    const std::vector<RealCase> cases = {
        {.name = "a run", .params = {"-subfolders"}},
        {.name = "one kind", .params = {"-tga", "-subfolders"}},
        {.name = "PNGs alone", .params = {"-png", "-subfolders"}},
        {.name = "a check", .params = {"--check", "--verbose", "-subfolders"}},
        {.name = "a check with the lint",
         .params = {"--check", "--lint", "--strict", "-subfolders"}},
        {.name = "a failure in the middle",
         .params = {"-subfolders"},
         .extra = [](const TempFolder& dir) { MakeFolder(dir / "sub/i17.texture.txt"); }},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome alone = RunReal(program, c, {"--jobs", "1"});
        EXPECT_NE(alone.status, -1);
        EXPECT_FALSE(alone.out.empty());
        for (const std::vector<std::string>& jobs :
             {std::vector<std::string>{"--jobs", "4"}, std::vector<std::string>{}}) {
            SCOPED_TRACE(jobs.empty() ? "by default" : "--jobs 4");
            const Outcome together = RunReal(program, c, jobs);
            EXPECT_EQ(together.status, alone.status);
            EXPECT_EQ(together.out, alone.out);
            EXPECT_EQ(together.err, alone.err);
            EXPECT_EQ(together.files, alone.files);
        }
    }
}

#ifndef _WIN32
using fixtures::kSanitized;

// The system may refuse a reading thread: here the address space is too small for sixteen
// threads' stacks. The run goes on with the threads that started (or with none) and shows what
// one job shows, where it used to end with an uncaught std::system_error (status 134).
TEST(CliJobsTest, ThreadsTheSystemRefusesLeaveTheRunAsWithOneJob) {
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
    TempFolder images, output;
    for (int i = 0; i < 40; ++i)
        WriteBytes(images / ("i" + std::to_string(i) + ".tga"),
                   TgaBuilder().Size(4, 4).Depth(24).Bytes());
    auto run = [&](const char* jobs, rlim_t addressSpace) {
        const std::string out = output / "out";
        const pid_t child = fork();
        if (child == 0) {
            const rlimit limit{addressSpace, addressSpace};
            const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (file < 0 || dup2(file, 1) < 0 || dup2(file, 2) < 0 ||
                (addressSpace != RLIM_INFINITY && setrlimit(RLIMIT_AS, &limit) != 0))
                _exit(100);
            execl(PIXANOTE_CLI_PATH, PIXANOTE_CLI_PATH, "--jobs", jobs, "-onefolder",
                  images.path().c_str(), static_cast<char*>(nullptr));
            _exit(101);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out));
    };
    const auto alone = run("1", RLIM_INFINITY);
    ASSERT_EQ(alone.first, 0);
    // Measured here: no thread starts within 12 MiB, a few within 48, about ten within 96.
    for (const rlim_t megabytes : {12, 48, 96}) {
        SCOPED_TRACE(std::to_string(megabytes) + " MiB of address space");
        EXPECT_EQ(run("16", megabytes << 20), alone);
    }
}
#endif  // _WIN32

#ifndef _WIN32
// 40 images in eight folders, two levels deep: more folders than a few descriptors can hold
// open ahead.
void BuildFortyImages(const TempFolder& dir) {
    MakeFolder(dir / "a");
    MakeFolder(dir / "b");
    for (int folder = 0; folder < 8; ++folder) {
        const std::string sub =
            (folder < 4 ? "a" : "b") + std::string("/f") + std::to_string(folder);
        MakeFolder(dir / sub);
        for (int i = 0; i < 5; ++i) {
            const std::string stem = dir / (sub + "/i" + std::to_string(i));
            switch ((folder + i) % 4) {
                case 0:
                    WriteBytes(stem + ".tga", TgaBuilder().Size(8, 8).Depth(24).Bytes());
                    break;
                case 1:
                    WriteBytes(stem + ".tga",
                               TgaBuilder().Size(8, 8).Depth(32).SetAlpha(3, 9).Bytes());
                    break;
                case 2:
                    WriteBytes(stem + ".jpg", MakeJpeg(16, 16));
                    break;
                case 3:
                    WriteBytes(stem + ".bmp", "BM");
                    break;
            }
        }
    }
    WriteBytes(dir / "a/f1/i0.texture.txt", "stale");
}

Outcome RunLimited(const RealProgram& program, const std::vector<std::string>& params,
                   unsigned openFiles) {
    TempFolder dir;
    BuildFortyImages(dir);
    std::vector<std::string> all = params;
    all.push_back(dir.path());
    const fixtures::ProgramRun run = program.Run(all, openFiles);
    Outcome outcome{run.status, Rooted(run.out, dir.path()), Rooted(run.err, dir.path()), {}};
    Collect(dir.path(), dir.path(), outcome.files);
    return outcome;
}

// Under a low limit on open files, every run that one job can make gives the same with two:
// the readers and the folders listed ahead take only the descriptors one job leaves free. And a
// limit too low for one job ends the run with the failure, where running out of descriptors
// used to read as images and folders gone: "0 images checked" and status 0, or "File not
// found" for images that are there.
TEST(CliJobsTest, UnderALimitOnOpenFilesSeveralJobsGiveWhatOneGives) {
    const RealProgram program;
    const std::vector<std::string> check = {"--check", "--verbose", "-subfolders"};
    const std::vector<std::string> write = {"-subfolders"};
    std::vector<std::string> checkAlone = {"--jobs", "1"};
    checkAlone.insert(checkAlone.end(), check.begin(), check.end());
    const Outcome unlimited = RunLimited(program, checkAlone, 0);
    ASSERT_EQ(unlimited.err.substr(0, 18), "40 images checked:");
    // The least limit one job runs within, found here: the sanitizers keep files of their own.
    unsigned least = 4;
    while (least < 64 && RunLimited(program, checkAlone, least).out != unlimited.out)
        ++least;
    ASSERT_LT(least, 64u);
    for (const unsigned limit : {least, least + 1, least + 3, least + 6, least + 10, least + 20}) {
        SCOPED_TRACE(std::to_string(limit) + " open files");
        for (const std::vector<std::string>& params : {check, write}) {
            SCOPED_TRACE(params.front());
            std::vector<std::string> one = {"--jobs", "1"}, two = {"--jobs", "2"};
            one.insert(one.end(), params.begin(), params.end());
            two.insert(two.end(), params.begin(), params.end());
            const Outcome alone = RunLimited(program, one, limit);
            const Outcome together = RunLimited(program, two, limit);
            EXPECT_EQ(alone.status, params == check ? 3 : 0) << alone.err;
            EXPECT_EQ(together.status, alone.status);
            EXPECT_EQ(together.out, alone.out);
            EXPECT_EQ(together.err, alone.err);
            EXPECT_TRUE(together.files == alone.files);  // the trees: too long to show
        }
    }
    // Below that, the sanitizers' own checks find no descriptor for the pipe they test memory
    // with, and report faults of their own.
    if (kSanitized)
        return;
    SCOPED_TRACE(std::to_string(least - 1) + " open files");
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        std::vector<std::string> params = {"--jobs", jobs};
        params.insert(params.end(), check.begin(), check.end());
        const Outcome tooFew = RunLimited(program, params, least - 1);
        EXPECT_EQ(tooFew.status, kCliFailed) << tooFew.err;
        EXPECT_NE(tooFew.err.find("\". " + fs::SystemReason(EMFILE)), std::string::npos)
            << tooFew.err;
        EXPECT_EQ(tooFew.err.find("images checked"), std::string::npos) << tooFew.err;
    }
}
#endif  // _WIN32

}  // namespace
}  // namespace pixanote
