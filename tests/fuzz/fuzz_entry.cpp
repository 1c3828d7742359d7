// libFuzzer's entry point, built into each fuzz target with PIXANOTE_FUZZ_ENTRY naming the
// function its row of fuzz_target_table.h gives.

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return pixanote::fuzzing::PIXANOTE_FUZZ_ENTRY(data, size);
}
