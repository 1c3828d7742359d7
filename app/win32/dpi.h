#pragma once

#include <windows.h>

namespace pixanote::win32 {

// Sizes and places of the windows are given in pixels at 96 dots per inch; a window on a
// monitor of another density scales them by its own.
inline int Scaled(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

// "MS Sans Serif" with a character height of `pixels` at 96 dots per inch. Where the face is
// missing the system's font mapper picks a sans-serif one. The caller deletes it.
HFONT MakeFont(int pixels, UINT dpi, bool bold = false);

}  // namespace pixanote::win32
