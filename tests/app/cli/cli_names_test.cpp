// pixanote-cli as a real process over images whose names hold line breaks, quotes, a leading
// dash and bytes that are not UTF-8: standard output keeps one line per log entry.

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/fixtures/tga_builder.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::Exists;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::TgaBuilder;
using fixtures::WriteBytes;

#ifndef _WIN32
// Each awkward name either reaches the descriptor byte for byte or, when it holds a line break, is
// refused with a message.
TEST(CliNames, StandardOutputKeepsOneLinePerLogEntry) {
    TempFolder images;
    TempFolder output;
    // Empty files are enough here: the BMPs whose names have no line break are still described.
    for (const char* name : {"-dash.bmp", "new\nline.bmp", "quote\".bmp", "\xFF.bmp"})
        WriteBytes(images / name, "");
    WriteBytes(images / "cr\r.tga", TgaBuilder().Size(1, 1).Bytes());

    // Only folder paths pass through the shell, inside single quotes, so a temporary path must not
    // hold one itself. The streams go to a folder of their own and do not add files to the scanned
    // one.
    std::string command = std::string("'") + PIXANOTE_CLI_PATH + "' -onefolder '" + images.path() +
                          "' >'" + output / "out" + "' 2>'" + output / "err" + "'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string folder = images.folderString();
    // Line breaks come out as "?", while the quote and the byte 0xFF stay as they are: five names
    // and two messages make seven lines.
    EXPECT_EQ(ReadBytes(output / "out"),
              folder + "-dash.bmp\n" +                                               //
                  folder + "cr?.tga\n" +                                             //
                  "Couldn't describe \"cr?.tga\". Its name holds a line break.\n" +  //
                  folder + "new?line.bmp\n" +                                        //
                  "Couldn't describe \"new?line.bmp\". Its name holds a line break.\n" + folder +
                  "quote\".bmp\n" +  //
                  folder + "\xFF.bmp\n");
    EXPECT_EQ(ReadBytes(output / "err"), "");
    EXPECT_EQ(ReadBytes(images / "-dash.texture.txt"), "Primary=-dash.bmp\r\nTile=st\r\n");
    EXPECT_EQ(ReadBytes(images / "quote\".texture.txt"), "Primary=quote\".bmp\r\nTile=st\r\n");
    EXPECT_EQ(ReadBytes(images / "\xFF.texture.txt"), "Primary=\xFF.bmp\r\nTile=st\r\n");
    // Written raw, this name would split the Primary line in two, "Primary=new" and "line.bmp", so
    // no descriptor may exist.
    EXPECT_FALSE(Exists(images / "new\nline.texture.txt"));
    EXPECT_FALSE(Exists(images / "cr\r.texture.txt"));
}
#endif  // _WIN32

}  // namespace
}  // namespace pixanote
