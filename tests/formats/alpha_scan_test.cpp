#include "formats/alpha_scan.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pixanote {
namespace {

// Both alpha scans over 1001 pixels: whole blocks, whole words after them and a last odd pixel.
// The colour bytes, 0x80, would count for either scan were they looked at.
TEST(AlphaScans, SeeEveryAlphaInAnyPixelAndNothingElse) {
    constexpr size_t kPixels = 1001;
    for (bool opaqueBetween : {false, true}) {
        SCOPED_TRACE(opaqueBetween ? "every other alpha 255" : "every alpha 0");
        std::vector<unsigned char> pixels(kPixels * 4, 0x80);
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = opaqueBetween && i % 8 != 3 ? 255 : 0;
        ASSERT_FALSE(HasPartialAlpha(pixels.data(), pixels.size()));
        ASSERT_EQ(HasNonZeroAlpha(pixels.data(), pixels.size()), opaqueBetween);
        for (size_t pixel :
             {size_t{0}, size_t{1}, size_t{511}, size_t{512}, size_t{999}, kPixels - 1}) {
            for (int alpha = 0; alpha < 256; ++alpha) {
                SCOPED_TRACE("pixel " + std::to_string(pixel) + ", alpha " + std::to_string(alpha));
                const unsigned char saved = pixels[pixel * 4 + 3];
                pixels[pixel * 4 + 3] = static_cast<unsigned char>(alpha);
                EXPECT_EQ(HasPartialAlpha(pixels.data(), pixels.size()),
                          alpha != 0 && alpha != 255);
                EXPECT_EQ(HasNonZeroAlpha(pixels.data(), pixels.size()),
                          opaqueBetween || alpha != 0);
                pixels[pixel * 4 + 3] = saved;
            }
        }
    }
    // A byte beyond the given length is not looked at.
    std::vector<unsigned char> pixels(kPixels * 4, 0x80);
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 0;
    for (int last : {128, 255}) {
        SCOPED_TRACE("alpha " + std::to_string(last) + " past the end");
        pixels[kPixels * 4 - 1] = static_cast<unsigned char>(last);
        EXPECT_FALSE(HasPartialAlpha(pixels.data(), (kPixels - 1) * 4));
        EXPECT_FALSE(HasNonZeroAlpha(pixels.data(), (kPixels - 1) * 4));
        EXPECT_FALSE(HasPartialAlpha(pixels.data(), 0));
        EXPECT_FALSE(HasNonZeroAlpha(pixels.data(), 0));
    }
}

}  // namespace
}  // namespace pixanote
