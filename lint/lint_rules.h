#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pixanote {

// The rules Trainz applies to a texture's files, each as the words of a warning line (without
// the "warning: " that the check puts before it). An empty list means the rule is kept.

// File names: only ASCII letters, digits, space and - & , + ' . _ $ ( ) ~; not empty; not
// starting with a space, a dot or ~; not ending with a space. One line for the first character
// that is not taken and one for each end that is wrong, e.g.
//   "\"caf\xC3\xA9.tga\" holds \"\xC3\xA9\": Trainz takes only ASCII letters, digits, space
//    and - & , + ' . _ $ ( ) ~ in file names"
std::vector<std::string> FileNameWarnings(std::string_view name);

// Width and height in pixels: each a power of two, at most kLargestTextureSide, the longer at
// most kLongestSideRatio times the shorter. "1000 x 512 pixels: the width is not a power of two"
inline constexpr uint64_t kLargestTextureSide = 2048;
inline constexpr uint64_t kLongestSideRatio = 8;
std::vector<std::string> DimensionWarnings(uint64_t width, uint64_t height);

// A texture whose every pixel has the same colour: Trainz refuses it above kUniformErrorTexels
// pixels (for content built for trainz-build above 3.5) and warns about it at or below.
inline constexpr uint64_t kUniformErrorTexels = 64;
std::string UniformColourWarning(uint64_t width, uint64_t height);

// In place of that rule, for an image whose pixels the lint did not judge because decoding them
// would cost far more than an image of its size needs: "1440 x 1440 pixels: could not judge
// whether the image is all one colour: decoding it would take far longer than its size needs
// (repeated scans or padding in the JPEG)"
std::string UnjudgedColourWarning(uint64_t width, uint64_t height);

}  // namespace pixanote
