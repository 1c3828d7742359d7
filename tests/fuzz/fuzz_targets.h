#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// The fuzz targets, one per parser of outside bytes. Each file defines libFuzzer's entry point
// for its target (unless built for the replay test, PIXANOTE_FUZZ_REPLAY) and the function
// below that the entry point calls, so the same checks run under the fuzzer and in the test
// that replays every kept input.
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
int TgaOneInput(const uint8_t* data, size_t size);
int JpegOneInput(const uint8_t* data, size_t size);
int IniOneInput(const uint8_t* data, size_t size);
int ValuesOneInput(const uint8_t* data, size_t size);
int LintTgaOneInput(const uint8_t* data, size_t size);
int LintJpegOneInput(const uint8_t* data, size_t size);
int LintBmpOneInput(const uint8_t* data, size_t size);
int DescriptorOneInput(const uint8_t* data, size_t size);
int PngOneInput(const uint8_t* data, size_t size);

}  // namespace pixanote::fuzzing
