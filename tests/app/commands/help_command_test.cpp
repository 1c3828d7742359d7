#include "app/commands/help_command.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/path_rules.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::MakeFolder;
using fixtures::TempFolder;
using fixtures::WriteBytes;

enum class Entry { None, File, Folder };

// A program folder, bin/, in a folder of its own, so that the candidates may reach above it.
struct ProgramFolder {
    TempFolder root;
    std::string folder = root / "bin" + fixtures::Native("/");

    ProgramFolder() { MakeFolder(root / "bin"); }

    // Lays out one candidate, relative to the program's folder, with the folders above it.
    std::string Place(std::string_view candidate, Entry entry) const {
        const std::string path = folder + std::string(candidate);
        const std::string parent(path::FolderPart(path));
        if (entry != Entry::None)
            MakeFolders(parent);
        if (entry == Entry::File)
            WriteBytes(path, "ITSF");
        if (entry == Entry::Folder)
            MakeFolder(path);
        return path;
    }

    static void MakeFolders(const std::string& folder) {
        const std::string_view above = path::FolderPart(
            std::string_view(folder).substr(0, folder.size() - 1));  // without its separator
        if (!above.empty() && !fs::IsExistingFolder(std::string(above)))
            MakeFolders(std::string(above));
        if (!fs::IsExistingFolder(folder))
            MakeFolder(folder);
    }
};

// Each case lays out the first and the second candidate in a fresh program folder and names the
// one that Help > Help must hand to the opener (0 for none).
TEST(OpenHelpFile, OpensTheFirstCandidateThatIsAFile) {
    struct Case {
        const char* name;
        Entry first;
        Entry second;
        int opened;
    };
    const Case cases[] = {
        {.name = "both present: the first wins",
         .first = Entry::File,
         .second = Entry::File,
         .opened = 1},
        {.name = "only the first", .first = Entry::File, .second = Entry::None, .opened = 1},
        {.name = "only the second", .first = Entry::None, .second = Entry::File, .opened = 2},
        {.name = "neither present", .first = Entry::None, .second = Entry::None, .opened = 0},
        {.name = "a folder in the second's place",
         .first = Entry::None,
         .second = Entry::Folder,
         .opened = 0},
        {.name = "a folder in the first's place",
         .first = Entry::Folder,
         .second = Entry::File,
         .opened = 2},
        {.name = "folders in both places",
         .first = Entry::Folder,
         .second = Entry::Folder,
         .opened = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder program;
        const std::string paths[] = {program.Place(kHelpFileCandidates[0], c.first),
                                     program.Place(kHelpFileCandidates[1], c.second)};

        AppState state;
        state.programFolder = program.folder;
        std::vector<std::string> opened;
        OpenHelpFile(state, [&](const std::string& path) { opened.push_back(path); });

        std::vector<std::string> expected;
        if (c.opened != 0)
            expected.push_back(paths[c.opened - 1]);
        EXPECT_EQ(opened, expected);
        EXPECT_EQ(HelpFileFor(state.programFolder),
                  expected.empty() ? std::nullopt : std::optional<std::string>(expected[0]));
    }
}

// A program that could not read its own path has no folder: the manual is not looked for in the
// current folder, where a help/index.html may stand.
TEST(OpenHelpFile, LooksNowhereWithoutTheProgramsFolder) {
    ProgramFolder current;
    current.Place(kHelpFileCandidates[0], Entry::File);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(current.folder);
    AppState state;  // programFolder empty
    std::vector<std::string> opened;
    OpenHelpFile(state, [&](const std::string& path) { opened.push_back(path); });
    EXPECT_EQ(HelpFileFor(""), std::nullopt);
    std::filesystem::current_path(before);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace pixanote
