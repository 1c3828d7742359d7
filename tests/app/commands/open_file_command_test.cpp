#include "app/commands/open_file_command.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/fake_ui.h"
#include "tests/support/pack_beside_outside.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::FakeUserInterface;
using fixtures::FolderState;
using fixtures::PackBesideOutside;
using fixtures::WriteBytes;

#ifndef _WIN32
// Open File forces Overwrite on for its one image, so a link with the descriptor's name that
// leads out of the pack is always replaced, even one to a read-only file, and what it leads to
// stays as it was.
TEST(DescribeChosenFile, ReplacesALinkWithTheDescriptorsNameAndNeverWritesThroughIt) {
    for (const char* target : {"../outside/file", "../outside/readonly"}) {
        SCOPED_TRACE(target);
        PackBesideOutside fixture;
        WriteBytes(fixture.pack + "/a.bmp", "BM");
        fixture.Link("a.texture.txt", target);
        const std::vector<std::string> outside = FolderState(fixture.outside);
        AppState state;
        state.conversionOptions.Overwrite = false;
        FakeUserInterface ui;
        ui.fileAnswers.push_back(fixture.pack + "/a.bmp");

        DescribeChosenFile(state, ui);
        EXPECT_EQ(FolderState(fixture.pack),
                  (std::vector<std::string>{"a.bmp: file BM",
                                            "a.texture.txt: file Primary=a.bmp\r\nTile=st\r\n"}));
        EXPECT_EQ(FolderState(fixture.outside), outside);
        EXPECT_FALSE(state.conversionOptions.Overwrite);
    }
}
#endif  // _WIN32

}  // namespace
}  // namespace pixanote
