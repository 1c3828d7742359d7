#pragma once

#include <windows.h>

namespace pixanote::win32 {

// Sizes and places of the windows are given in pixels at 96 dots per inch; a window on a
// monitor of another density scales them by its own.
inline int Scaled(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

// Pixels at 96 dots per inch that Scaled turns into `pixels` or more at dpi (rounded up): how
// tall a box of the 96-dpi layout must be to hold what was measured at the window's density.
inline int UnscaledUp(int pixels, UINT dpi) {
    return (pixels * USER_DEFAULT_SCREEN_DPI + static_cast<int>(dpi) - 1) / static_cast<int>(dpi);
}

// "MS Sans Serif" with a character height of `pixels` at 96 dots per inch. Where the face is
// missing the system's font mapper picks a sans-serif one. The caller deletes it.
HFONT MakeFont(int pixels, UINT dpi, bool bold = false);

// The system's dialog font, "MS Shell Dlg" at 8 points: 11 pixels at 96 dots per inch, the font
// the 96-dpi layout was drawn for. The system maps the name to the face its own dialogs use, so
// it is there wherever the program runs, and it scales with the density. The caller deletes it.
HFONT MakeDialogFont(UINT dpi);

}  // namespace pixanote::win32
