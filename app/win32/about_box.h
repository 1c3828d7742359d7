#pragma once

#include <windows.h>

namespace pixanote::win32 {

// The control IDs of the About box's components, for tests that look inside it.
enum AboutControl : int {
    kPanel1 = 101,
    kProgramIcon,
    kProductName,
    kCreditLine,
    kComments,
    kLicense1,
    kLicense2,
    kLiability,
    kTrademark,
    kVersion,
    kOKButton = IDOK,
};

// window_design::AboutBoxPlace in the system's terms.
POINT AboutBoxPlace(const RECT& mainFrame, SIZE aboutFrame);

// Help > About: the program's name, version, purpose and terms of use in a fixed-size modal
// dialog, centred on mainWindow afresh for this showing. Returns once it has been closed (OK,
// Enter or the title bar's close button).
void ShowAboutBox(HWND mainWindow);

}  // namespace pixanote::win32
