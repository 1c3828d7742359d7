#include "app/commands/help_command.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::MakeFolder;
using fixtures::TempFolder;
using fixtures::WriteBytes;

enum class Entry { None, File, Folder };

void Place(const std::string& path, Entry entry) {
    if (entry == Entry::File)
        WriteBytes(path, "ITSF");
    if (entry == Entry::Folder)
        MakeFolder(path);
}

// Each case lays out "help/Pixanote.chm" and "Pixanote.chm" in a fresh program folder and names
// the one that Help > Help must hand to the opener ("" for none).
TEST(OpenHelpFile, OpensTheFirstCandidateThatIsAFile) {
    struct Case {
        const char* name;
        Entry inHelpFolder;
        Entry besideProgram;
        const char* opened;
    };
    const Case cases[] = {
        {"both present: the help sub-folder wins", Entry::File, Entry::File, "help/Pixanote.chm"},
        {"only in the help sub-folder", Entry::File, Entry::None, "help/Pixanote.chm"},
        {"only beside the program", Entry::None, Entry::File, "Pixanote.chm"},
        {"neither present", Entry::None, Entry::None, ""},
        {"a folder beside the program", Entry::None, Entry::Folder, ""},
        {"a folder in the help sub-folder", Entry::Folder, Entry::File, "Pixanote.chm"},
        {"folders in both places", Entry::Folder, Entry::Folder, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder program;
        MakeFolder(program / "help");
        Place(program / "help/Pixanote.chm", c.inHelpFolder);
        Place(program / "Pixanote.chm", c.besideProgram);

        AppState state;
        state.programFolder = program.folderString();
        std::vector<std::string> opened;
        OpenHelpFile(state, [&](const std::string& path) { opened.push_back(path); });

        std::vector<std::string> expected;
        if (*c.opened != '\0')
            expected.push_back(state.programFolder + fixtures::Native(c.opened));
        EXPECT_EQ(opened, expected);
        EXPECT_EQ(HelpFileFor(state.programFolder),
                  expected.empty() ? std::nullopt : std::optional<std::string>(expected[0]));
    }
}

TEST(OpenHelpFile, MissingHelpSubFolderFallsBackToTheFileBesideTheProgram) {
    TempFolder program;
    WriteBytes(program / "Pixanote.chm", "ITSF");
    EXPECT_EQ(HelpFileFor(program.folderString()), program / "Pixanote.chm");
}

}  // namespace
}  // namespace pixanote
