// Arbitrary bytes as a BMP for the lint: the size it measures must be the info header's, read
// the plain way; one colour must be what stb_image itself decodes from memory; a disk failure
// after the header ends the decoding without an exception, and shows no more than memory does.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/operation_failure.h"
#include "descriptor/image_survey.h"
#include "tests/fuzz/failing_source.h"
#include "tests/fuzz/fuzz_targets.h"

// A second build of stb_image, private to this file: the reference decoding from memory.
#include "descriptor/stb_image_bmp.h"

namespace pixanote::fuzzing {

int LintBmpOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    MemorySource memory(file);
    const ImageSurvey survey = SurveyBmp(memory);
    Require(survey.measured || !survey.uniform, "one colour only for a measured image");

    auto byte = [&file](uint64_t at) { return static_cast<uint32_t>(uint8_t(file[at])); };
    auto u16 = [&byte](uint64_t at) { return byte(at) | byte(at + 1) << 8; };
    auto u32 = [&u16](uint64_t at) { return u16(at) | u16(at + 2) << 16; };
    bool measured = false;
    uint64_t width = 0, height = 0;
    if (size >= 26 && file[0] == 'B' && file[1] == 'M') {
        if (u32(14) == 12) {
            measured = true;
            width = u16(18);
            height = u16(20);
        } else if (u32(14) >= 16 && size >= 30) {
            const int64_t w = static_cast<int32_t>(u32(18)), h = static_cast<int32_t>(u32(22));
            measured = w > 0 && h != INT32_MIN;
            width = static_cast<uint64_t>(w);
            height = static_cast<uint64_t>(h < 0 ? -h : h);
        }
    }
    Require(survey.measured == measured, "measured exactly when the info header gives a size");
    if (measured)
        Require(survey.width == width && survey.height == height, "the info header's size");

    if (survey.uniform) {
        int x = 0, y = 0, components = 0;
        stbi_uc* pixels =
            stbi_load_from_memory(data, static_cast<int>(size), &x, &y, &components, 0);
        Require(pixels != nullptr, "one colour only for an image stb_image decodes");
        const size_t pixelBytes = static_cast<size_t>(components);
        bool same = static_cast<uint64_t>(x) == width && static_cast<uint64_t>(y) == height;
        for (size_t at = pixelBytes; same && at < size_t(x) * size_t(y) * pixelBytes;
             at += pixelBytes)
            same = std::memcmp(pixels, pixels + at, pixelBytes) == 0;
        stbi_image_free(pixels);
        Require(same, "one colour as stb_image decodes it from memory");
        Require(width * height * pixelBytes <= kLargestDecodedBmpBytes, "within the cap");
    }

    FailingFrom failing(file, 34);
    try {
        // Reads that start past the header fail; a small file may come whole in the first.
        Require(!SurveyBmp(failing).uniform || survey.uniform,
                "a failing disk shows no more than memory");
    } catch (const OperationFailure&) {
        Require(false, "a failure after the header stays inside the survey");
    }
    return 0;
}

}  // namespace pixanote::fuzzing

#ifndef PIXANOTE_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return pixanote::fuzzing::LintBmpOneInput(data, size);
}
#endif
