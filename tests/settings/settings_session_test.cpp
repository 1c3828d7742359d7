/*
 * Pins down how a SettingsSession reads the settings file into an AppState and a WindowPlace and
 * writes them back. A typical test loads a file through the fixture's LoadFrom, checks the values
 * read, changes some as a running program would, saves through the same session and compares the
 * bytes on disk. Load has to come before Save: the session keeps what it read and Save puts the
 * current values into it, so unknown entries, section order and header case survive. Other tests
 * make a load or a save fail and check the message and what is left in the folder. Tests that
 * depend on POSIX paths, permissions, links or FIFOs are not built on Windows.
 */
#include "settings/settings_session.h"
#include "platform/process.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "core/ascii_case.h"
#include "core/operation_failure.h"
#include "platform/file_system.h"
#include "tests/support/failure_of.h"
#include "tests/support/folder_listing.h"
#include "tests/support/pack_beside_outside.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::FailureOf;
using fixtures::FolderState;
using fixtures::MakeFolder;
using fixtures::NamesIn;
using fixtures::ReadBytes;
using fixtures::ReasonFolderInTheWay;
using fixtures::ReasonMissingFolder;
using fixtures::TempFolder;
using fixtures::WriteBytes;

// What the first close writes after a start without a settings file: 17 lines, 154 bytes.
constexpr const char* kFirstFile =
    "[MRU]\r\n"
    "lastfile=\r\n"
    "\r\n"
    "[Options]\r\n"
    "DoBMPs=1\r\n"
    "DoJPGs=1\r\n"
    "DoTGAs=1\r\n"
    "Overwrite=1\r\n"
    "ScanSubFolders=0\r\n"
    "\r\n"
    "[Position]\r\n"
    "Left=200\r\n"
    "Top=100\r\n"
    "\r\n"
    "[Program]\r\n"
    "Version=1.01\r\n"
    "\r\n";

// Gives each test its own temporary folder, with the program path and the settings path side by
// side in it. The state and place members stand for the running program: Load fills them, a test
// edits them, and Save reads them.
class SettingsSessionTest : public ::testing::Test {
protected:
    // Values unlike every default, so that a value Load forgets to set shows.
    SettingsSessionTest() {
        // The kinds default to on for BMP, JPG and TGA and off for PNG, the fourth, so this is the
        // exact opposite, and so are the three switches below.
        state.conversionOptions = {.doKinds = {false, false, false, true},
                                   .Overwrite = false,
                                   .ScanSubFolders = true,
                                   .LintWhenChecking = false};
        state.lastFile = state.lastFolder = state.programVersion = "stale";
        place = {-1, -1};
    }

    // Writes the settings file (when text is given) and loads it into state and place.
    SettingsSession LoadFrom(std::optional<std::string> text) {
        // Without text the disk is left as it is, which is not the same as an empty file: a test
        // can put something at the path first, such as a link, and load that.
        if (text)
            WriteBytes(ini, *text);
        // The session is returned because a later Save has to go through the one that did the
        // Load. If Load throws, the caller gets no session, so tests that expect this build their
        // own.
        SettingsSession session(ini);
        session.Load(state, place, exe);
        return session;
    }

    // Checks what Load leaves when the file supplies nothing. The program folder belongs here too
    // because it follows from the exe path and not from the settings path: it stays the same when
    // the settings path lies in another folder.
    void ExpectDefaults() {
        EXPECT_EQ(state.lastFile, "");
        EXPECT_EQ(state.lastFolder, "");
        EXPECT_EQ(state.conversionOptions, ConversionOptions{});
        EXPECT_EQ(place.left, 200);
        EXPECT_EQ(place.top, 100);
        EXPECT_EQ(state.programVersion, "1.01");
        EXPECT_EQ(state.programFolder, dir.folderString());
    }

    // Has to stay the first member: exe and ini are initialised from it, and members are
    // initialised in the order of declaration.
    TempFolder dir;
    std::string exe = dir / "pixanote";
    std::string ini = dir / "pixanote.ini";
    AppState state;
    WindowPlace place;
};

TEST_F(SettingsSessionTest, FirstStartWithoutAFileGivesDefaultsAndTheCloseWritesTheWholeFile) {
    SettingsSession session = LoadFrom(std::nullopt);
    ExpectDefaults();
    EXPECT_TRUE(session.writable());
    // Load alone must not create the file; only the Save below does.
    EXPECT_FALSE(fixtures::Exists(ini));

    session.Save(state, place);
    std::string written = ReadBytes(ini);
    EXPECT_EQ(written, kFirstFile);
    // Guards the constant itself: if kFirstFile and the output were changed together, the
    // comparison above would still pass, but this one would not.
    EXPECT_EQ(written.size(), 154u);
    // The settings file must be the only entry, so a temporary file left behind by the save would
    // show up here.
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"pixanote.ini"});
}

// DoPNGs came later than the other entries: the file of someone who never turns PNG on stays
// byte for byte as it was, and once the file holds the entry it is kept like the others.
TEST_F(SettingsSessionTest, DoPNGsIsWrittenOnlyWhenTheFileHeldItOrItIsOn) {
    const std::string options =
        "[Options]\r\nDoBMPs=1\r\nDoJPGs=1\r\nDoTGAs=1\r\nOverwrite=1\r\nScanSubFolders=0\r\n";
    const std::vector<std::string> kept{"DoBMPs=1", "DoJPGs=1", "DoTGAs=1", "Overwrite=1",
                                        "ScanSubFolders=0"};
    // Puts the line last because an entry the section lacks is added after those it already holds.
    auto with = [&](const char* line) {
        std::vector<std::string> lines = kept;
        lines.push_back(line);
        return lines;
    };
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no settings file yet
        bool readAs;                      // DoPNGs after the start
        bool used;                        // the file names the kind
        bool atClose;
        std::vector<std::string> written;  // the lines of [Options] written at close
    };
    // The last case shows where entries land: dopngs=1 is the section's only line, so it is
    // replaced in place by DoPNGs=0 and the five missing entries follow it. In the other cases the
    // PNG line comes last.
    const Case cases[] = {
        {.name = "never turned on, no file",
         .file = std::nullopt,
         .readAs = false,
         .used = false,
         .atClose = false,
         .written = kept},
        {.name = "never turned on, a file",
         .file = options,
         .readAs = false,
         .used = false,
         .atClose = false,
         .written = kept},
        {.name = "turned on",
         .file = options,
         .readAs = false,
         .used = false,
         .atClose = true,
         .written = with("DoPNGs=1")},
        {.name = "kept off once in the file",
         .file = options + "DoPNGs=0\r\n",
         .readAs = false,
         .used = true,
         .atClose = false,
         .written = with("DoPNGs=0")},
        {.name = "read on in another spelling, turned off",
         .file = "[options]\r\ndopngs=1\r\n",
         .readAs = true,
         .used = true,
         .atClose = false,
         .written = {"DoPNGs=0", "DoBMPs=1", "DoJPGs=1", "DoTGAs=1", "Overwrite=1",
                     "ScanSubFolders=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so the file saved by the case before has to go, or a case with
        // no file would load it. Removing a file that does not exist is no error.
        std::filesystem::remove(ini);
        SettingsSession session = LoadFrom(c.file);
        EXPECT_EQ(state.conversionOptions.Do(ImageKind::Png), c.readAs);
        // Tells an entry that is present but off from one that is absent: DoPNGs=0 in the file
        // reads as false, yet counts as met, and that is what makes Save write it again.
        EXPECT_EQ(state.kindsMet[static_cast<std::size_t>(ImageKind::Png)], c.used);
        // Back to the defaults, so that the written lines differ between cases only by the PNG
        // choice. LintWhenChecking is then on, which adds no line of its own.
        state.conversionOptions = {};
        state.conversionOptions.Do(ImageKind::Png) = c.atClose;
        session.Save(state, place);
        const std::string written = ReadBytes(ini);
        if (!c.file) {
            EXPECT_EQ(written, kFirstFile);
        } else if (!c.used && !c.atClose) {
            EXPECT_EQ(written.find("PNG"), std::string::npos) << written;
        }
        // Parses the result so that only the lines of this section are compared. The name is
        // matched without regard to case because the last case keeps its header as [options].
        const IniFile saved = IniFile::Parse(written);
        const auto section = std::find_if(
            saved.sections().begin(), saved.sections().end(),
            [](const IniFile::Section& each) { return ascii::SameFolded(each.name, "Options"); });
        // Stops the test here if the section is missing, since the next line dereferences the
        // iterator.
        ASSERT_NE(section, saved.sections().end()) << written;
        EXPECT_EQ(section->lines, c.written) << written;
    }
}

// LintWhenChecking, on by default, follows the same rule: written once it was in the file or is
// off.
TEST_F(SettingsSessionTest, LintWhenCheckingIsWrittenOnlyWhenTheFileHeldItOrItIsOff) {
    struct Case {
        const char* name;
        std::string file;
        bool atClose;
        std::string expected;  // the line written, or "" for none
    } cases[] = {
        {.name = "never touched", .file = "", .atClose = true, .expected = ""},
        {.name = "turned off", .file = "", .atClose = false, .expected = "LintWhenChecking=0"},
        {.name = "kept on once in the file",
         .file = "[Options]\r\nLintWhenChecking=1\r\n",
         .atClose = true,
         .expected = "LintWhenChecking=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(ini);
        // An empty text stands for no settings file at all here, so LoadFrom gets nullopt and
        // writes nothing.
        SettingsSession session =
            LoadFrom(c.file.empty() ? std::nullopt : std::optional<std::string>(c.file));
        // The fixture starts this switch at false and the second case leaves it false, so it is
        // true here only if Load sets it each time, from the file or from the default.
        EXPECT_TRUE(state.conversionOptions.LintWhenChecking);
        state.conversionOptions.LintWhenChecking = c.atClose;
        session.Save(state, place);
        const std::string written = ReadBytes(ini);
        // With no line expected, the whole file must equal that of a first start. Otherwise the
        // entry is searched for with a line end on both sides, so that only a complete line
        // matches.
        if (c.expected.empty())
            EXPECT_EQ(written, kFirstFile);
        else
            EXPECT_NE(written.find("\r\n" + c.expected + "\r\n"), std::string::npos) << written;
    }
}

TEST_F(SettingsSessionTest, ASettingsFileThatCannotBeCreatedIsReportedWithItsFullPath) {
    struct Case {
        const char* name;
        std::string path;
        std::string message;
    };
    // A folder with the settings file's own name, so creating the file fails although its parent
    // folder is there.
    MakeFolder(dir / "folder.ini");
    const Case cases[] = {
        {.name = "a folder of that name",
         .path = dir / "folder.ini",
         .message = "Cannot create file \"" + dir / "folder.ini" + "\". " + ReasonFolderInTheWay()},
        {.name = "a missing folder",
         .path = dir / "missing/pixanote.ini",
         .message = "Cannot create file \"" + dir / "missing/pixanote.ini" + "\". " +
                    ReasonMissingFolder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsSession session(c.path);
        // Neither path is an error for Load: both count as having no settings file and give the
        // defaults. The failure comes only when Save tries to create the file.
        session.Load(state, place, exe);
        ExpectDefaults();
        EXPECT_EQ(FailureOf([&] { session.Save(state, place); }), c.message);
    }
    // A failed save must leave no temporary file and must not create the missing folder either.
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"folder.ini"});
}

#ifndef _WIN32
TEST_F(SettingsSessionTest, ReadsEveryValueAndWritesItBackInTheProgramsForm) {
    // Names match in any case and blanks around the equals sign are dropped. A switch is on for
    // any nonzero number, so 2 and -1 give true, while yes and true are not numbers and leave the
    // default: on for DoBMPs, off for ScanSubFolders. The $ marks a hexadecimal number, so $10 is
    // 16. Quotes are part of the value.
    SettingsSession session = LoadFrom(
        "[mru]\r\n"
        "LASTFILE = /home/u/Images/Wall.tga\r\n"
        "[Options]\r\n"
        "DoBMPs=yes\r\n"
        "DoJPGs=2\r\n"
        "DoTGAs=-1\r\n"
        "Overwrite=0\r\n"
        "ScanSubFolders=true\r\n"
        "[Position]\r\n"
        "Left=-50\r\n"
        "Top=$10\r\n"
        "[Program]\r\n"
        "Version=\"2.0 beta\"\r\n");
    EXPECT_EQ(state.lastFile, "/home/u/Images/Wall.tga");
    EXPECT_EQ(state.lastFolder, "/home/u/Images/");
    EXPECT_EQ(state.conversionOptions, (ConversionOptions{.doKinds = {true, true, true, false},
                                                          .Overwrite = false,
                                                          .ScanSubFolders = false}));
    EXPECT_EQ(place.left, -50);
    EXPECT_EQ(place.top, 16);
    EXPECT_EQ(state.programVersion, "\"2.0 beta\"");
    EXPECT_EQ(state.programFolder, dir.folderString());

    state.lastFolder = "/elsewhere/";  // Open File moves it; lastfile is written as read
    session.Save(state, place);
    // Values come out normalised: switches as 0 or 1 and $10 as 16. The header keeps its spelling
    // [mru], but LASTFILE becomes lastfile.
    EXPECT_EQ(ReadBytes(ini),
              "[mru]\r\n"
              "lastfile=/home/u/Images/Wall.tga\r\n"
              "\r\n"
              "[Options]\r\n"
              "DoBMPs=1\r\n"
              "DoJPGs=1\r\n"
              "DoTGAs=1\r\n"
              "Overwrite=0\r\n"
              "ScanSubFolders=0\r\n"
              "\r\n"
              "[Position]\r\n"
              "Left=-50\r\n"
              "Top=16\r\n"
              "\r\n"
              "[Program]\r\n"
              "Version=\"2.0 beta\"\r\n"
              "\r\n");
}
// The folder is everything up to and including the last slash. A bare name has none and gives an
// empty folder, while "/" is its own folder.
TEST_F(SettingsSessionTest, LastFolderIsTheFolderPartOfLastFile) {
    struct Case {
        const char* lastfile;
        const char* folder;
    };
    const Case cases[] = {
        {.lastfile = "/img/Wall.tga", .folder = "/img/"},
        {.lastfile = "Wall.tga", .folder = ""},
        {.lastfile = "", .folder = ""},
        {.lastfile = "/", .folder = "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastfile);
        // The returned session is dropped because nothing is saved. State carries over between
        // cases, so an empty folder after "/img/" also shows that Load clears the old value.
        LoadFrom(std::string("[MRU]\r\nlastfile=") + c.lastfile + "\r\n");
        EXPECT_EQ(state.lastFile, c.lastfile);
        EXPECT_EQ(state.lastFolder, c.folder);
    }
}
#endif  // _WIN32

// A stored version longer than 255 bytes loses its tail, so 300 bytes become 255, while one of
// exactly 255 is kept whole. An entry that is present but empty stays empty; the default 1.01 is
// for a missing entry.
TEST_F(SettingsSessionTest, VersionIsCutTo255BytesAndMayBeEmpty) {
    struct Case {
        std::string stored;
        std::string read;
    };
    const Case cases[] = {
        {.stored = std::string(300, 'v'), .read = std::string(255, 'v')},
        {.stored = std::string(255, 'w'), .read = std::string(255, 'w')},
        {.stored = "", .read = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.size());
        SettingsSession session = LoadFrom("[Program]\r\nVersion=" + c.stored + "\r\n");
        EXPECT_EQ(state.programVersion, c.read);
        session.Save(state, place);
        std::string written = ReadBytes(ini);
        // Takes the text up to and including the first blank line, which is the whole [Program]
        // section: it was the only section in the file, and the ones added by Save come after it.
        EXPECT_EQ(written.substr(0, written.find("\r\n\r\n") + 4),
                  "[Program]\r\nVersion=" + c.read + "\r\n\r\n");
    }
}

// Sections already in the file keep their place and their header's case; the missing ones are
// added behind them in the order MRU, Options, Position, Program. A known entry is rewritten under
// the program's own name, so doBMPs becomes DoBMPs.
TEST_F(SettingsSessionTest, AHeaderKeepsItsCaseAndEntriesTakeTheProgramsNames) {
    SettingsSession session = LoadFrom("[options]\r\ndoBMPs = 0\r\n");
    EXPECT_FALSE(state.conversionOptions.Do(ImageKind::Bmp));
    session.Save(state, place);
    EXPECT_EQ(ReadBytes(ini),
              "[options]\r\n"
              "DoBMPs=0\r\n"
              "DoJPGs=1\r\n"
              "DoTGAs=1\r\n"
              "Overwrite=1\r\n"
              "ScanSubFolders=0\r\n"
              "\r\n"
              "[MRU]\r\n"
              "lastfile=\r\n"
              "\r\n"
              "[Position]\r\n"
              "Left=200\r\n"
              "Top=100\r\n"
              "\r\n"
              "[Program]\r\n"
              "Version=1.01\r\n"
              "\r\n");
}

TEST_F(SettingsSessionTest, CommentsAndStrayLinesGoWhileUnknownSectionsAndEntriesStay) {
    // The lines end in LF only and are read all the same; the save writes CR LF throughout.
    SettingsSession session = LoadFrom(
        "; Pixanote settings\n"
        "top = stray\n"
        "\n"
        "[Position]\n"
        "  Left = 10   \n"
        "Width = 640\n"
        "; note\n"
        "\t\n"
        "[Tools]\n"
        "Editor = gimp\n"
        "plain line\n"
        "[Options]\n"
        "Extra=yes\n"
        "DoBMPs=0\n");
    EXPECT_EQ(place.left, 10);
    // The "top = stray" line stands before any header, so it belongs to no section and must not be
    // taken for Top of [Position].
    EXPECT_EQ(place.top, 100);
    session.Save(state, place);
    // Unknown entries keep their place but lose the blanks around the equals sign, as with
    // Width=640. A line without an equals sign stays as it is when it is inside a section. Top is
    // missing from [Position] and is therefore added after Width.
    EXPECT_EQ(ReadBytes(ini),
              "[Position]\r\n"
              "Left=10\r\n"
              "Width=640\r\n"
              "Top=100\r\n"
              "\r\n"
              "[Tools]\r\n"
              "Editor=gimp\r\n"
              "plain line\r\n"
              "\r\n"
              "[Options]\r\n"
              "Extra=yes\r\n"
              "DoBMPs=0\r\n"
              "DoJPGs=1\r\n"
              "DoTGAs=1\r\n"
              "Overwrite=1\r\n"
              "ScanSubFolders=0\r\n"
              "\r\n"
              "[MRU]\r\n"
              "lastfile=\r\n"
              "\r\n"
              "[Program]\r\n"
              "Version=1.01\r\n"
              "\r\n");
}

TEST_F(SettingsSessionTest, TheLastDuplicateIsReadAndReplaced) {
    SettingsSession session = LoadFrom(
        "[Options]\r\nDoBMPs=0\r\nDoJPGs=0\r\n"
        "[OPTIONS]\r\ndobmps=1\r\nDoBMPs=0\r\nDoBMPs=x\r\n");
    // The last [OPTIONS] decides; its last DoBMPs is not a number, so the default stands, and
    // DoJPGs of the first section is not seen at all.
    EXPECT_TRUE(state.conversionOptions.Do(ImageKind::Bmp));
    // True is the default here: falling back to the first section would have given the 0 stored
    // there.
    EXPECT_TRUE(state.conversionOptions.Do(ImageKind::Jpg));
    // Turned off so that the save has a value to put in place of the unreadable x. Only the last
    // DoBMPs line of the last section changes; the earlier duplicates keep their old text and
    // spelling.
    state.conversionOptions.Do(ImageKind::Bmp) = false;
    session.Save(state, place);
    std::string written = ReadBytes(ini);
    // Cuts before [MRU], the first section that Save adds, so only the two sections from the file
    // are compared.
    EXPECT_EQ(written.substr(0, written.find("[MRU]")),
              "[Options]\r\nDoBMPs=0\r\nDoJPGs=0\r\n\r\n"
              "[OPTIONS]\r\ndobmps=1\r\nDoBMPs=0\r\nDoBMPs=0\r\nDoJPGs=1\r\nDoTGAs=1\r\n"
              "Overwrite=1\r\nScanSubFolders=0\r\n\r\n");
}

TEST_F(SettingsSessionTest, ReadsCrOnlyLinesUpToANulByte) {
    using namespace std::string_literals;
    // The s suffix makes a std::string of the full length, including the NUL. As a plain literal
    // the text would end at the NUL and the [Position] part would never reach the file.
    LoadFrom("[Options]\rDoJPGs=0\r\0[Position]\rLeft=1\r"s);
    EXPECT_FALSE(state.conversionOptions.Do(ImageKind::Jpg));
    // Reading ends at the NUL, so Left=1 is not seen and the default 200 applies.
    EXPECT_EQ(place.left, 200);
}

TEST_F(SettingsSessionTest, EditsMadeByAnotherProgramWhileRunningAreLost) {
    SettingsSession session = LoadFrom(kFirstFile);
    // Stands for another program changing the file after the load. Save works from what the
    // session read and does not read the file again, so both the changed entry and the new section
    // disappear.
    WriteBytes(ini, "[Options]\r\nDoTGAs=0\r\n[Mine]\r\nx=1\r\n");
    session.Save(state, place);
    EXPECT_EQ(ReadBytes(ini), kFirstFile);
}

#ifndef _WIN32
TEST_F(SettingsSessionTest, AReadOnlyFileIsRefusedAtEveryCloseUntilItCanBeWritten) {
    SettingsSession session = LoadFrom("[Position]\r\nLeft=1\r\n");
    // Replacing a file by a rename needs write permission on the folder only, so such a save could
    // get past this mode. The test requires that the file's own permission counts.
    ASSERT_EQ(chmod(ini.c_str(), 0444), 0);
    place.left = 2;
    const std::string message = "Cannot create file \"" + ini + "\". Permission denied";
    EXPECT_EQ(FailureOf([&] { session.Save(state, place); }), message);
    // The second attempt has to fail in the same way: a refused save must not make the session
    // give up writing or report success.
    EXPECT_EQ(FailureOf([&] { session.Save(state, place); }), message);
    EXPECT_EQ(ReadBytes(ini), "[Position]\r\nLeft=1\r\n");

    ASSERT_EQ(chmod(ini.c_str(), 0644), 0);
    session.Save(state, place);
    // The first 22 bytes are the 12 of the header line, the 8 of "Left=2" with its line end, and
    // the start of the Top line. The same session can save once the permission is back.
    EXPECT_EQ(ReadBytes(ini).substr(0, 22), "[Position]\r\nLeft=2\r\nTo");
}
// Settings kept in managed dotfiles: the file beside the program is a link to them, and every
// close writes where it leads. Descriptors replace such a link; settings must not.
TEST_F(SettingsSessionTest, ASettingsFileThatIsALinkIsWrittenWhereItLeads) {
    MakeFolder(dir / "dotfiles");
    WriteBytes(dir / "dotfiles/pixanote.ini", "[Position]\r\nLeft=1\r\n");
    ASSERT_EQ(symlink("dotfiles/pixanote.ini", ini.c_str()), 0);
    // Loads with no text because the file is already there, reached through the relative link made
    // above.
    SettingsSession session = LoadFrom(std::nullopt);
    EXPECT_EQ(place.left, 1);

    place.left = 2;
    session.Save(state, place);
    // The link must still be a link, and no temporary file may remain beside it.
    EXPECT_EQ(FolderState(dir.path()),
              (std::vector<std::string>{"dotfiles: folder",
                                        "pixanote.ini: link to dotfiles/pixanote.ini"}));
    EXPECT_EQ(ReadBytes(dir / "dotfiles/pixanote.ini").substr(0, 22), "[Position]\r\nLeft=2\r\nTo");
}
// A full disk, made with a file-size limit in a child process: the old file stays byte for
// byte and no temporary file is left beside it.
TEST_F(SettingsSessionTest, AWriteThatStopsPartWayIsAStreamWriteErrorAndKeepsTheOldFile) {
    // These 24 bytes fit within the limit of 40 set below, but the full set of sections that Save
    // writes does not, so the write breaks off part way.
    const std::string old = "[Program]\r\nVersion=old\r\n";
    WriteBytes(ini, old);
    // The limit applies to a whole process, and an unprivileged one cannot raise a lowered hard
    // limit again, so it is set in a child and the rest of the test run stays unaffected.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the limit raises a signal that ends the process by default. With the signal
        // ignored, the write returns an error that Save can report.
        process::IgnoreFileSizeSignal();
        rlimit limit{40, 40};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string message = FailureOf([&] {
            SettingsSession session(ini);
            session.Load(state, place, exe);
            session.Save(state, place);
        });
        // The result travels as the exit status, since a failed expectation in the child would not
        // reach the parent. _exit ends the child at once, so it runs no fixture destructor on the
        // folder the parent still checks and does not go on with further tests.
        _exit(message == fs::kStreamWriteError ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only after a normal exit, so a child killed by a signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(ini), old);
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"pixanote.ini"});
}
TEST_F(SettingsSessionTest, AFileThatCannotBeReadKeepsTheDefaultsAndIsNeverWritten) {
    // A FIFO is something that exists but is no regular file. A plain blocking open for reading
    // would wait for a writer, and the test would hang.
    ASSERT_EQ(mkfifo(ini.c_str(), 0644), 0);
    // Built directly and not through LoadFrom, because the session is still needed after Load has
    // thrown.
    SettingsSession session(ini);
    EXPECT_EQ(FailureOf([&] { session.Load(state, place, exe); }),
              "Cannot open file \"" + ini + "\". No such device or address");
    // Load has to set the defaults even though it throws, so that the program can go on with
    // usable values.
    ExpectDefaults();
    EXPECT_FALSE(session.writable());

    // Does nothing and does not throw: after the failed load the session is not writable, so what
    // could not be read is never overwritten. The checks below show that the FIFO is still in
    // place and nothing was added.
    session.Save(state, place);
    struct stat st;
    ASSERT_EQ(lstat(ini.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"pixanote.ini"});
}
TEST_F(SettingsSessionTest, WhatOneRunWritesTheNextReadsAndWritesAgainUnchanged) {
    SettingsSession first = LoadFrom(std::nullopt);
    // Picks values that test the format: a path with a blank, a version that itself contains an
    // equals sign, and the smallest and largest 32-bit numbers. The smallest is written as a
    // subtraction because 2147483648 does not fit an int before the minus is applied.
    state.conversionOptions = {
        .doKinds = {false, true, false, false}, .Overwrite = true, .ScanSubFolders = true};
    state.lastFile = "/pictures/a b/Roof.TGA";
    state.programVersion = "9 = nine";
    place = {-2147483647 - 1, 0x7FFFFFFF};
    first.Save(state, place);
    const std::string written = ReadBytes(ini);

    // Fresh objects, so that each value compared below can only have come through the file.
    AppState again;
    WindowPlace againPlace{0, 0};
    SettingsSession second(ini);
    second.Load(again, againPlace, exe);
    EXPECT_EQ(again.conversionOptions, state.conversionOptions);
    EXPECT_EQ(again.lastFile, state.lastFile);
    // Compared with a literal because the first state's lastFolder was never updated; the second
    // Load derives the folder from lastfile.
    EXPECT_EQ(again.lastFolder, "/pictures/a b/");
    EXPECT_EQ(again.programVersion, state.programVersion);
    EXPECT_EQ(againPlace.left, place.left);
    EXPECT_EQ(againPlace.top, place.top);
    second.Save(again, againPlace);
    // A second save with nothing changed must give the same bytes, so repeated runs do not let the
    // file drift.
    EXPECT_EQ(ReadBytes(ini), written);
}
#endif  // _WIN32

}  // namespace
}  // namespace pixanote
