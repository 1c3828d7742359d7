#pragma once

#include <string>

namespace pixanote::fixtures {

// The descriptor written for a BMP, a JPG or a TGA without alpha: the image's name, the tiling,
// each line ended by CR LF.
inline std::string PlainDescriptor(const std::string& imageName) {
    return "Primary=" + imageName + "\r\nTile=st\r\n";
}

}  // namespace pixanote::fixtures
