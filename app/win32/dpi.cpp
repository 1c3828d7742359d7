/*
 * Makes GDI fonts sized for a window's density; each call creates a new one.
 */
#include "app/win32/dpi.h"

namespace pixanote::win32 {

HFONT MakeFont(int pixels, UINT dpi, bool bold) {
    // A negative height asks for the character height, not the cell height.
    return CreateFontW(-Scaled(pixels, dpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, L"MS Sans Serif");
}

HFONT MakeDialogFont(UINT dpi) {
    constexpr int kPoints = 8;
    constexpr int kPointsPerInch = 72;
    // Points become pixels here, with MulDiv rounding to the nearest: 8 * 96 / 72 = 10.67 gives
    // 11, and at 144 dpi it is exactly 16.
    return CreateFontW(-MulDiv(kPoints, static_cast<int>(dpi), kPointsPerInch), 0, 0, 0, FW_NORMAL,
                       FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                       L"MS Shell Dlg");
}

}  // namespace pixanote::win32
