#pragma once

#include <string>

namespace pixanote::fixtures {

// A real baseline JPEG of the given size in pixels (both at least 1), compressed by libjpeg
// from a deterministic noise pattern (three components, 4:2:0), so that large images give
// files of realistic size. Throws std::invalid_argument for sizes libjpeg cannot store.
std::string MakeJpeg(int width, int height, int quality = 75);

}  // namespace pixanote::fixtures
