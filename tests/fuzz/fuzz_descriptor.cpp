// Arbitrary bytes as a descriptor file on disk, compared with each text a run may write: the
// description of how they differ must be said, and stay short whatever the file holds (values
// from the file are cut), so that the check's line stays readable.

#include <cstdint>
#include <string>
#include <string_view>

#include "descriptor/descriptor_difference.h"
#include "tests/fuzz/fuzz_targets.h"

namespace pixanote::fuzzing {

int DescriptorOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    static const std::string_view kExpected[] = {
        "Primary=wall.bmp\r\nTile=st\r\n",
        "Primary=wall.tga\r\nAlpha=wall.tga\r\nTile=st\r\nAlphaHint=masked\r\n",
        "Primary=wall.tga\r\nAlpha=wall.tga\r\nTile=st\r\nAlphaHint=semitransparent\r\n",
        "Primary=a=b.jpg\r\nTile=st\r\n",
    };
    for (std::string_view expected : kExpected) {
        if (file == expected)
            continue;
        const std::string what = DescribeDifference(expected, file);
        Require(!what.empty(), "a difference is always said");
        Require(what.size() <= 1024, "the description stays short");
    }
    return 0;
}

}  // namespace pixanote::fuzzing
