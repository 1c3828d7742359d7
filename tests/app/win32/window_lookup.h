#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "app/win32/about_box.h"

// Finding the program's windows in the window tests.
namespace pixanote::win32::fixtures {

inline std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The visible About box of this thread, or nullptr while it is not up.
inline HWND FindAboutBox() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            if (!IsWindowVisible(window) || WindowText(window) != L"About")
                return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

namespace detail {

// What the timer below does with the box; the timer procedure's only way to its test.
inline const std::function<void(HWND box)>* aboutBoxLook = nullptr;

// Runs in the About box's modal loop until the box is up: hands it to the look, then presses
// Enter in it.
inline void CALLBACK LookWhenTheAboutBoxIsUp(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = FindAboutBox();
    if (!box)
        return;  // not up yet
    KillTimer(nullptr, timer);
    (*aboutBoxLook)(box);
    PostMessageW(GetDlgItem(box, kOKButton), WM_KEYDOWN, VK_RETURN, 0);
}

}  // namespace detail

// Runs `show`, which opens the real About box and returns once it is closed. Meanwhile, from
// inside the box's modal loop, `look` reads the box once it is up; then Enter closes it.
inline void LookAtAboutBox(const std::function<void()>& show,
                           const std::function<void(HWND box)>& look) {
    detail::aboutBoxLook = &look;
    SetTimer(nullptr, 0, 50, detail::LookWhenTheAboutBoxIsUp);
    show();
    detail::aboutBoxLook = nullptr;
}

}  // namespace pixanote::win32::fixtures
