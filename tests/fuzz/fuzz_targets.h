#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// The fuzz targets, one per parser of outside bytes, listed in fuzz_target_table.h. Each file
// defines the function below that its row names; libFuzzer's entry point (fuzz_entry.cpp) calls
// it, so the same checks run under the fuzzer and in the test that replays every kept input.
namespace pixanote::fuzzing {

// A property that a target found broken. The targets never catch it: under libFuzzer it ends
// the run as a crash and the input is saved; the replay test reports it with the input's name.
class Finding : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

inline void Require(bool holds, const char* property) {
    if (!holds)
        throw Finding(property);
}

// Each returns 0, as libFuzzer's entry point must.
#define PIXANOTE_FUZZ_TARGET(name, entry) int entry(const uint8_t* data, size_t size);
#include "tests/fuzz/fuzz_target_table.h"
#undef PIXANOTE_FUZZ_TARGET

}  // namespace pixanote::fuzzing
