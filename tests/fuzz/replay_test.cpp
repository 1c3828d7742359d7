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

// A target of fuzz_target_table.h: its name and the function that runs its checks.
struct Target {
    const char* name;
    int (*oneInput)(const uint8_t*, size_t);
};

constexpr Target kTargets[] = {
#define PIXANOTE_FUZZ_TARGET(name, entry) {#name, entry},
#include "tests/fuzz/fuzz_target_table.h"
#undef PIXANOTE_FUZZ_TARGET
};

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

class FuzzReplay : public testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EveryKeptInputHoldsTheTargetsChecks) {
    const Target& target = GetParam();
    std::vector<std::string> corpus = KeptInputs("corpus", target.name);
    EXPECT_FALSE(corpus.empty()) << "no seed inputs for " << target.name;
    std::vector<std::string> inputs = KeptInputs("regressions", target.name);
    inputs.insert(inputs.end(), corpus.begin(), corpus.end());
    for (const std::string& path : inputs) {
        SCOPED_TRACE(path);
        const std::string bytes = fixtures::ReadBytes(path);
        try {
            target.oneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        } catch (const Finding& finding) {
            ADD_FAILURE() << "broken: " << finding.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, FuzzReplay, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace pixanote::fuzzing
