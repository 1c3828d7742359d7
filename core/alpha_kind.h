#pragma once

namespace pixanote {

// What a TGA inspection found out about the alpha channel. The numbers are part of the
// program's vocabulary (the log and the tests speak of "AlphaKind 2").
enum class AlphaKind : int {
    None = 0,             // pixel depth 8, 16 or 24
    Semitransparent = 1,  // 32 bits, and some alpha byte is neither 0 nor 255
    Masked = 2,           // 32 bits, every alpha byte is 0 or 255
};

}  // namespace pixanote
