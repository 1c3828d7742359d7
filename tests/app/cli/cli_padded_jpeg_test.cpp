// pixanote-cli as a real process over a JPEG that is a start marker and then gigabytes of
// nothing (a sparse file: no disk is used). It is passed over as any file that is not a JPEG
// image, by a run and by the check, without being read to its end: this executable's test
// time-out is the guard (reading it all takes some four minutes).

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "tests/fixtures/jpeg_writer.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::Exists;
using fixtures::MakeJpeg;
using fixtures::RunProgram;
using fixtures::TempFolder;
using fixtures::WriteBytes;

TEST(CliPaddedJpeg, IsPassedOverWithoutReadingItByARunAndByTheCheck) {
    TempFolder images;
    TempFolder streams;
    WriteBytes(images / "photo.jpg", MakeJpeg(16, 8));
    const std::string padded = images / "padding.jpg";
    const int file = open(padded.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(file, 0);
    const bool made = write(file, "\xFF\xD8", 2) == 2 && ftruncate(file, int64_t{64} << 30) == 0;
    close(file);
    ASSERT_TRUE(made) << "the file system holds no sparse file of 64 GiB";

    fixtures::ProgramRun run =
        RunProgram(PIXANOTE_CLI_PATH, {"-onefolder", images.path()}, streams.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, images.folderString() + "photo.jpg\n");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(Exists(images / "photo.texture.txt"));
    EXPECT_FALSE(Exists(images / "padding.texture.txt"));

    for (const char* lint : {"--verbose", "--lint"}) {
        SCOPED_TRACE(lint);
        run = RunProgram(PIXANOTE_CLI_PATH, {"--check", lint, "-onefolder", images.path()},
                         streams.path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, std::string(lint) == "--verbose"
                               ? images.folderString() + "photo.texture.txt: ok\n"
                               : "");
        EXPECT_EQ(run.err,
                  "1 image checked: 0 descriptors missing, 0 differing, 0 refused, 0 warnings\n");
    }
}

}  // namespace
}  // namespace pixanote
