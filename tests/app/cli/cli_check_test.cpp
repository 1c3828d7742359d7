// pixanote-cli --check as a real process, copied into a folder of its own so that the settings
// beside it are the test's. Every test also makes sure that nothing in the image tree or beside
// the program changed: no descriptor, no temporary file, no settings.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fixtures/jpeg_writer.h"
#include "tests/fixtures/tga_builder.h"
#include "tests/support/folder_listing.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::MakeFolder;
using fixtures::MakeJpeg;
using fixtures::NamesIn;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::TgaBuilder;
using fixtures::WriteBytes;

// One entry of a tree as the check must leave it: its kind, bytes and modification and
// status-change times. (Access times are the system's: any reader may move them.)
struct EntryState {
    // The path is part of the comparison, so an entry that was added, removed or renamed makes two
    // lists differ.
    std::string path;
    mode_t mode;
    // Empty for anything but a regular file.
    std::string bytes;
    timespec modified;
    // Setting a file's modification time back moves its status-change time, so a rewrite that
    // restores the old time still shows.
    timespec changed;

    // Compared field by field because timespec has no equality operator of its own.
    bool operator==(const EntryState& other) const {
        return path == other.path && mode == other.mode && bytes == other.bytes &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// Appends the entry at path and then, for a folder, everything below it, the folder before its
// contents. lstat records a symbolic link as itself and does not follow it, so a link cannot lead
// the walk out of the tree. An entry that cannot be examined is left out, which shows as a
// difference if the other list has it.
void AddStates(const std::string& path, std::vector<EntryState>& states) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return;
    // Only regular files are read: opening a FIFO would wait for a writer, and one of the cases
    // below puts a FIFO in the tree.
    const bool regular = S_ISREG(st.st_mode);
    // A folder's own times count as well. Creating and deleting a file inside it moves them, so
    // even a temporary file that is gone again by the end leaves a trace.
    states.push_back({path, st.st_mode, regular ? ReadBytes(path) : "", st.st_mtim, st.st_ctim});
    if (!S_ISDIR(st.st_mode))
        return;
    for (const std::string& name : NamesIn(path))
        AddStates(path + "/" + name, states);
}

// The root itself is the first entry, so files that come and go directly in it are noticed too.
std::vector<EntryState> TreeState(const std::string& root) {
    std::vector<EntryState> states;
    AddStates(root, states);
    return states;
}

using fixtures::ProgramRun;

// Each test gets a fresh copy of the program and fresh folders. Tests call Check for runs that
// must change nothing and Program for runs that are meant to write descriptors.
class CliCheckTest : public ::testing::Test {
protected:
    CliCheckTest() {
        // The program looks for its settings beside its own executable, so running the copy keeps
        // it away from any settings in the build folder.
        WriteBytes(program / "pixanote-cli", ReadBytes(PIXANOTE_CLI_PATH));
        // The copy is written as plain bytes and needs the execute permission before it can be
        // started.
        chmod((program / "pixanote-cli").c_str(), 0755);
    }

    // Runs the program with these parameters, its streams caught in files of their own.
    ProgramRun Program(const std::vector<std::string>& params) {
        // The caught output goes to a third folder. In either of the other two it would itself
        // change the trees that Check compares.
        return fixtures::RunProgram(program / "pixanote-cli", params, streams.path());
    }

    // The check: the same run, and nothing in `tree` or beside the program changed.
    ProgramRun Check(const std::vector<std::string>& params, const std::string& tree) {
        // Both states are taken right before the run, so whatever a test sets up must be written
        // before it calls Check.
        const auto treeBefore = TreeState(tree);
        const auto programBefore = TreeState(program.path());
        ProgramRun run = Program(params);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. Comparing inside EXPECT_TRUE keeps a failure from printing the contents
        // of whole files.
        EXPECT_TRUE(TreeState(tree) == treeBefore) << "the check changed the images";
        EXPECT_TRUE(TreeState(program.path()) == programBefore) << "the check changed settings";
        return run;
    }

    TempFolder program;
    TempFolder images;
    TempFolder streams;
};

TEST_F(CliCheckTest, ATreeOfRightDescriptorsGivesStatus0AndNoOutput) {
    MakeFolder(images / "sub");
    // A BMP with no bytes is enough: it gets a descriptor like any other.
    WriteBytes(images / "a.bmp", "");
    WriteBytes(images / "sub/b.jpg", MakeJpeg(16, 8));
    WriteBytes(images / "thumb.jpg", MakeJpeg(240, 180));  // passed over, as by a run
    WriteBytes(images / "text.jpg", "not a JPEG");
    WriteBytes(images / "c.tga", TgaBuilder().Size(2, 2).Depth(32).SetAlpha(1, 0).Bytes());
    WriteBytes(images / "d.tga", TgaBuilder().Size(2, 2).Bytes());
    WriteBytes(images / "e.tga", TgaBuilder().Size(2, 2).Depth(16).Bytes());  // announced
    // A normal run writes the descriptors that the check then compares with. It goes through
    // Program because it changes the tree, and the test stops if it fails, since the rest would
    // mean nothing.
    ASSERT_EQ(Program({"-subfolders", images.path()}).status, 0);

    // Seven image files exist, but five are counted: a.bmp, sub/b.jpg and the three TGAs. The
    // thumbnail and the text file named .jpg appear in no count. The summary goes to the error
    // stream, which leaves the standard output empty when there is nothing to report.
    ProgramRun run = Check({"--check", "-subfolders", images.path()}, images.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "5 images checked: 0 descriptors missing, 0 differing, 0 refused, 0 warnings\n");

    // With --verbose the right descriptors are listed too, those of the subfolder before those of
    // the folder itself.
    run = Check({"--check", "--verbose", "-subfolders", images.path()}, images.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, images / "sub/b.texture.txt: ok\n" + images / "a.texture.txt: ok\n" +
                           images / "c.texture.txt: ok\n" + images / "d.texture.txt: ok\n" +
                           images / "e.texture.txt: ok\n");
}

TEST_F(CliCheckTest, EachFindingHasItsLineAndStatus) {
    // Both images are described as masked, but only clear, with every alpha byte 0, also draws the
    // warning.
    const std::string masked = TgaBuilder().Size(2, 1).Depth(32).SetAlpha(0, 0).Bytes();
    const std::string clear = TgaBuilder().Size(2, 1).Depth(32).FillAlpha(0).Bytes();
    // Exactly the descriptor expected for clear, so that the warning stands alone and its effect
    // on the status can be seen.
    const std::string clearDescriptor =
        "Primary=a.tga\r\nAlpha=a.tga\r\nTile=st\r\nAlphaHint=masked\r\n";
    // Missing, differing and refused descriptors each give status 3; a warning alone gives 0, or 3
    // with --strict. The 24 bytes expected in the case of the large file are "Primary=a.bmp" and
    // "Tile=st", 13 and 7 characters, with two CR LF pairs. One image can have two lines, as the
    // last case shows, and is still counted as one image.
    struct Case {
        const char* name;
        // name and bytes; "/" makes a folder, "|" a FIFO
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> options;
        // Every line must end in a line feed, since the loop below that puts the folder in front
        // relies on it. A line break within an image's name is printed as a question mark, so it
        // does not split a line.
        std::string out;  // each line after "<folder>/"
        int status;
        std::string summary;
        // Text of the settings file for the case. The stale descriptor is reported even with
        // Overwrite off, where the setting does not hide the difference.
        std::string settings = "";
    } cases[] = {
        {.name = "missing",
         .files = {{"a.bmp", ""}},
         .options = {},
         .out = "a.texture.txt: missing\n",
         .status = 3,
         .summary = "1 image checked: 1 descriptor missing, 0 differing, 0 refused, 0 warnings\n"},
        {.name = "wrong alpha hint",
         .files = {{"a.tga", masked},
                   {"a.texture.txt",
                    "Primary=a.tga\r\nAlpha=a.tga\r\nTile=st\r\nAlphaHint=semitransparent\r\n"}},
         .options = {},
         .out = "a.texture.txt: differs: AlphaHint=masked expected, file says semitransparent\n",
         .status = 3,
         .summary = "1 image checked: 0 descriptors missing, 1 differing, 0 refused, 0 warnings\n"},
        {.name = "other lines",
         .files = {{"a.bmp", ""}, {"a.texture.txt", "Primary=a.bmp\r\nTile=st\r\nMipmaps=0\r\n"}},
         .options = {},
         .out = "a.texture.txt: differs: file has other lines\n",
         .status = 3,
         .summary = "1 image checked: 0 descriptors missing, 1 differing, 0 refused, 0 warnings\n"},
        {.name = "LF line ends",
         .files = {{"a.bmp", ""}, {"a.texture.txt", "Primary=a.bmp\nTile=st\n"}},
         .options = {},
         .out = "a.texture.txt: differs: lines end in LF instead of CR LF\n",
         .status = 3,
         .summary = "1 image checked: 0 descriptors missing, 1 differing, 0 refused, 0 warnings\n"},
        {.name = "stale with Overwrite off",
         .files = {{"a.bmp", ""}, {"a.texture.txt", "Primary=b.bmp\r\nTile=st\r\n"}},
         .options = {},
         .out = "a.texture.txt: differs: Primary=a.bmp expected, file says b.bmp\n",
         .status = 3,
         .summary = "1 image checked: 0 descriptors missing, 1 differing, 0 refused, 0 warnings\n",
         .settings = "[Options]\r\nOverwrite=0\r\n"},
        {.name = "a folder in the descriptor's place",
         .files = {{"a.bmp", ""}, {"a.texture.txt", "/"}},
         .options = {},
         .out = "a.texture.txt: differs: a folder has its name\n",
         .status = 3,
         .summary = "1 image checked: 0 descriptors missing, 1 differing, 0 refused, 0 warnings\n"},
        {.name = "a FIFO in the descriptor's place, never opened for long",
         .files = {{"a.bmp", ""}, {"a.texture.txt", "|"}},
         .options = {},
         .out = "a.texture.txt: differs: not a file but a FIFO, socket or device\n",
         .status = 3,
         .summary = "1 image checked: 0 descriptors missing, 1 differing, 0 refused, 0 warnings\n"},
        {.name = "a file too large to be a descriptor, not read",
         .files = {{"a.bmp", ""}, {"a.texture.txt", std::string(100000, 'x')}},
         .options = {},
         .out = "a.texture.txt: differs: file holds 100000 bytes, 24 expected\n",
         .status = 3,
         .summary = "1 image checked: 0 descriptors missing, 1 differing, 0 refused, 0 warnings\n"},
        {.name = "a refused TGA, its old descriptor kept",
         .files = {{"a.tga", TgaBuilder().Type(10).Bytes()}, {"a.texture.txt", "old"}},
         .options = {},
         .out = "a.texture.txt: refused: Compressed TGAs not supported \"a.tga\".\n",
         .status = 3,
         .summary = "1 image checked: 0 descriptors missing, 0 differing, 1 refused, 0 warnings\n"},
        {.name = "a name with a line break",
         .files = {{"a\nb.bmp", ""}},
         .options = {},
         .out = "a?b.texture.txt: refused: Couldn't describe \"a?b.bmp\". Its name holds a line "
                "break.\n",
         .status = 3,
         .summary = "1 image checked: 0 descriptors missing, 0 differing, 1 refused, 0 warnings\n"},
        {.name = "all alpha 0",
         .files = {{"a.tga", clear}, {"a.texture.txt", clearDescriptor}},
         .options = {},
         .out = "a.texture.txt: warning: every alpha byte is 0: described as masked, the game "
                "shows it "
                "fully transparent\n",
         .status = 0,
         .summary = "1 image checked: 0 descriptors missing, 0 differing, 0 refused, 1 warning\n"},
        {.name = "all alpha 0, strict",
         .files = {{"a.tga", clear}, {"a.texture.txt", clearDescriptor}},
         .options = {"--strict"},
         .out = "a.texture.txt: warning: every alpha byte is 0: described as masked, the game "
                "shows it "
                "fully transparent\n",
         .status = 3,
         .summary = "1 image checked: 0 descriptors missing, 0 differing, 0 refused, 1 warning\n"},
        {.name = "all alpha 0 and missing, verbose and strict",
         .files = {{"a.tga", clear}},
         .options = {"--verbose", "--strict"},
         .out =
             "a.texture.txt: missing\na.texture.txt: warning: every alpha byte is 0: described as "
             "masked, the game shows it fully transparent\n",
         .status = 3,
         .summary = "1 image checked: 1 descriptor missing, 0 differing, 0 refused, 1 warning\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so no file of an earlier case is counted in the summary of a
        // later one.
        TempFolder folder;
        // The marks are compared with the whole content, so a file holding just "/" or "|" cannot
        // be set up through this table.
        for (const auto& [name, bytes] : c.files) {
            if (bytes == "/")
                MakeFolder(folder / name);
            else if (bytes == "|")
                ASSERT_EQ(mkfifo((folder / name).c_str(), 0644), 0);
            else
                WriteBytes(folder / name, bytes);
        }
        // Written for every case, also when empty, so that Overwrite=0 does not carry over to the
        // cases after it. It comes before Check, which would otherwise take it for a change made
        // by the program.
        WriteBytes(program / "pixanote.ini", c.settings);
        std::vector<std::string> params = {"--check"};
        params.insert(params.end(), c.options.begin(), c.options.end());
        params.push_back(folder.path());
        ProgramRun run = Check(params, folder.path());
        EXPECT_EQ(run.status, c.status);
        std::string expected;  // each line of c.out after the folder
        // Cuts c.out behind each line feed. For "a.texture.txt: missing\n" the line feed is at 22,
        // so end is 23 and a second line would start there. Without a final line feed, find gives
        // npos, adding 1 wraps to 0, and the loop would start over without end.
        for (size_t start = 0; start < c.out.size();) {
            const size_t end = c.out.find('\n', start) + 1;
            expected += folder.path() + "/" + c.out.substr(start, end - start);
            start = end;
        }
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, c.summary);
    }
}

// The check walks exactly the images that the same form hands on, with the same options: a
// normal run then writes exactly the descriptors the check found missing, and a second check
// finds nothing.
TEST_F(CliCheckTest, CheckWalksWhatEachCommandLineFormWouldDescribe) {
    struct Case {
        std::vector<std::string> form;  // "<>" stands for the image folder
        // Image paths without their extension, in the order the check prints them: the subfolder's
        // images come before the folder's own.
        std::vector<std::string> missing;
    } cases[] = {
        {.form = {"<>"}, .missing = {"a", "c"}},
        {.form = {"<>/a.bmp"}, .missing = {"a"}},
        {.form = {"<>/sub/d.tga"}, .missing = {"sub/d"}},
        {.form = {"-subfolders", "<>"}, .missing = {"sub/b", "sub/d", "a", "c"}},
        {.form = {"-OneFolder", "<>"}, .missing = {"a", "c"}},
        {.form = {"-subfolders", "-tga", "<>"}, .missing = {"sub/d", "c"}},
        {.form = {"-bmp", "-subfolders", "<>"}, .missing = {"sub/b", "a"}},
    };
    // Each form starts with the same four images and no descriptor, since the normal run further
    // down leaves descriptors behind.
    for (const Case& c : cases) {
        TempFolder folder;
        MakeFolder(folder / "sub");
        WriteBytes(folder / "a.bmp", "");
        WriteBytes(folder / "c.tga", TgaBuilder().Size(1, 1).Bytes());
        WriteBytes(folder / "sub/b.bmp", "");
        WriteBytes(folder / "sub/d.tga", TgaBuilder().Size(1, 1).Depth(32).Bytes());
        std::vector<std::string> form;
        // Only a leading "<>" is replaced: "<>/a.bmp" becomes the folder's path followed by
        // "/a.bmp", while a switch such as "-tga" passes unchanged.
        for (const std::string& param : c.form)
            form.push_back(param.substr(0, 2) == "<>" ? folder.path() + param.substr(2) : param);
        SCOPED_TRACE(form.front());
        std::vector<std::string> params = {"--check"};
        params.insert(params.end(), form.begin(), form.end());

        std::string expected;
        for (const std::string& name : c.missing)
            expected += folder / name + ".texture.txt: missing\n";
        ProgramRun check = Check(params, folder.path());
        EXPECT_EQ(check.status, 3);
        EXPECT_EQ(check.out, expected);

        // The same parameters without --check, this time allowed to write.
        ASSERT_EQ(Program(form).status, 0);
        // All four images are looked at, not just those in c.missing, so a descriptor written for
        // an image outside the form fails too. With "-subfolders -tga", c and sub/d must have one,
        // a and sub/b must not.
        for (const char* name : {"a", "c", "sub/b", "sub/d"}) {
            // Relies on ReadBytes giving an empty string for a descriptor that does not exist.
            const bool written = !ReadBytes(folder / name + ".texture.txt").empty();
            EXPECT_EQ(written, std::count(c.missing.begin(), c.missing.end(), name) == 1) << name;
        }
        // Images outside the form still have no descriptor, and the check must not mention them:
        // for the folder alone, sub/b and sub/d stay without one and the status is 0 all the same.
        ProgramRun again = Check(params, folder.path());
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(again.out, "");
    }
}

// Status 2 stands for a command that is turned down before any image is checked, status 1 for a
// failure on the way. Neither is mixed up with the 3 that findings give.
TEST_F(CliCheckTest, RefusalsAndFailuresKeepTheirStatuses) {
    // Comes before cut.tga in the walk, so its finding is already made when the other image fails.
    // A TGA header takes 18 bytes, so a file cut at 40 has at most 22 left for a map of 256
    // entries of 24 bits, which needs 768.
    WriteBytes(images / "a.bmp", "");
    // A colour map cut short ends the command: a failure, as in a normal run.
    WriteBytes(
        images / "cut.tga",
        TgaBuilder().Type(1).ColourMap(1, 256, 24).Size(1, 1).Depth(8).TruncateTo(40).Bytes());
    struct Case {
        std::vector<std::string> params;
        int status;
        // Any other text must match the whole error output, which also means that no summary
        // follows a refusal or a failure.
        std::string err;  // "usage" for the usage text
        // Used to turn off all three kinds, which refuses the run although the command line itself
        // is right.
        std::string settings = "";
    } cases[] = {
        {.params = {"--check"}, .status = 2, .err = "usage"},
        {.params = {"--check", "--verbose", "--strict"}, .status = 2, .err = "usage"},
        {.params = {"--check", "a", "b", "c", "d"}, .status = 2, .err = "usage"},
        {.params = {"--check", "--verbose", "--verbose", images.path()},
         .status = 2,
         .err = "Incorrect Switch \"--verbose\"\n"},
        {.params = {"--check", images / "none"}, .status = 2, .err = "File or Folder Not Found\n"},
        {.params = {"--check", "-Deep", images.path()},
         .status = 2,
         .err = "Incorrect Switch \"-Deep\"\n"},
        {.params = {"--check", "-onefolder", "-gif", images.path()},
         .status = 2,
         .err = "Incorrect launch parameters\n"},
        {.params = {"--check", images.path()},
         .status = 2,
         .err = "DoJPGs, DoBMPs, and DoTGAs are not SET\n",
         .settings = "[Options]\r\nDoBMPs=0\r\nDoJPGs=0\r\nDoTGAs=0\r\n"},
        {.params = {"--check", images.path()}, .status = 1, .err = "Read beyond end of file.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.back());
        // Rewritten for each case: the last one has the same parameters as the one before it and
        // reaches the images only because the kinds are no longer turned off.
        WriteBytes(program / "pixanote.ini", c.settings);
        // Going through Check means that refused and failing runs must leave the images and
        // settings alone as well.
        ProgramRun run = Check(c.params, images.path());
        EXPECT_EQ(run.status, c.status);
        // rfind with position 0 can match only at the very start, so this tests how the text
        // begins and leaves the rest of the usage text free to change.
        if (c.err == "usage")
            EXPECT_EQ(run.err.rfind("usage: pixanote-cli", 0), 0u) << run.err;
        else
            EXPECT_EQ(run.err, c.err);
        // Findings made before a failure are still reported.
        EXPECT_EQ(run.out, c.status == 1 ? images / "a.texture.txt: missing\n" : "");
    }
}

}  // namespace
}  // namespace pixanote
