#pragma once

#include <cstdint>
#include <string>

namespace pixanote::bench {

// A baseline JPEG of width x height pixels (1 to 65500 each), compressed by libjpeg from a
// deterministic pattern that `seed` varies. Real compressed data, so files have realistic sizes.
// `paddingBytes` of comment segments go before the frame header, as an embedded thumbnail or
// metadata block would: a header reader must pass over them to reach the size.
std::string MakeJpeg(int width, int height, uint64_t seed, int quality = 85,
                     size_t paddingBytes = 0);

}  // namespace pixanote::bench
