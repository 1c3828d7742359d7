// Every input kept for the fuzz targets (the seed corpus and each crash once found) runs
// through the same checks in every build, so a fixed fault that comes back fails here first.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fuzz/fuzz_targets.h"
#include "tests/support/temp_folder.h"

namespace pixanote::fuzzing {
namespace {

using OneInput = int (*)(const uint8_t*, size_t);

// The files of tests/fuzz/<kind>/<target>/, by name; notes (*.md) are not inputs.
std::vector<std::string> KeptInputs(const char* kind, const std::string& target) {
    std::vector<std::string> paths;
    std::filesystem::path folder = std::filesystem::path(PIXANOTE_FUZZ_INPUTS) / kind / target;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        if (entry.is_regular_file() && entry.path().extension() != ".md")
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

void Replay(const std::string& target, OneInput check) {
    std::vector<std::string> corpus = KeptInputs("corpus", target);
    EXPECT_FALSE(corpus.empty()) << "no seed inputs for " << target;
    std::vector<std::string> inputs = KeptInputs("regressions", target);
    inputs.insert(inputs.end(), corpus.begin(), corpus.end());
    for (const std::string& path : inputs) {
        SCOPED_TRACE(path);
        const std::string bytes = fixtures::ReadBytes(path);
        try {
            check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        } catch (const Finding& finding) {
            ADD_FAILURE() << "broken: " << finding.what();
        }
    }
}

TEST(FuzzReplay, Tga) {
    Replay("tga", TgaOneInput);
}

TEST(FuzzReplay, Jpeg) {
    Replay("jpeg", JpegOneInput);
}

TEST(FuzzReplay, Ini) {
    Replay("ini", IniOneInput);
}

TEST(FuzzReplay, Values) {
    Replay("values", ValuesOneInput);
}

TEST(FuzzReplay, LintTga) {
    Replay("lint_tga", LintTgaOneInput);
}

TEST(FuzzReplay, LintJpeg) {
    Replay("lint_jpeg", LintJpegOneInput);
}

TEST(FuzzReplay, LintBmp) {
    Replay("lint_bmp", LintBmpOneInput);
}

TEST(FuzzReplay, Descriptor) {
    Replay("descriptor", DescriptorOneInput);
}

TEST(FuzzReplay, Png) {
    Replay("png", PngOneInput);
}

}  // namespace
}  // namespace pixanote::fuzzing
