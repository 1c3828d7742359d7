#pragma once

#include <cstdint>

// Fields of file headers stored least significant byte first (TGA, BMP), read byte by byte so
// that neither the host's byte order nor the field's alignment matters. The caller has checked
// that the bytes are there.
namespace pixanote {

constexpr uint16_t ReadU16Le(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | static_cast<unsigned>(p[1]) << 8);
}

constexpr uint32_t ReadU32Le(const unsigned char* p) {
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace pixanote
