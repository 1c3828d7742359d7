// The Windows window's real dialogs, under Wine: what reaches the system from the core's UTF-8,
// and what comes back from it as UTF-8. Each test looks at the dialog from a timer inside its
// modal loop, then closes it.
#include "app/win32/system_dialogs.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/app/win32/window_lookup.h"

namespace pixanote::win32 {
namespace {

using fixtures::WindowText;

// The visible dialog box of this thread with the given caption, or nullptr.
HWND FindDialog(const std::wstring& caption) {
    struct Search {
        const std::wstring& caption;
        HWND found = nullptr;
    } search{caption};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* wanted = reinterpret_cast<Search*>(data);
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            if (!IsWindowVisible(window) || std::wstring(className) != L"#32770" ||
                WindowText(window) != wanted->caption)
                return TRUE;
            wanted->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What the timer below does with the dialog; the timer procedure's only way to its test.
struct Look {
    std::wstring caption;
    std::function<void(HWND dialog)> whileUp;
    bool seen = false;
    int ticks = 0;
};
Look* look = nullptr;

// Runs in the dialog's modal loop until the dialog is up: hands it to the look, which closes
// it. A dialog that never comes up, or stays up, is cancelled after a few seconds.
void CALLBACK LookWhenUp(HWND, UINT, UINT_PTR, DWORD) {
    if (!look || look->seen)
        return;
    HWND dialog = FindDialog(look->caption);
    if (!dialog) {
        if (++look->ticks > 200)
            ADD_FAILURE() << "no dialog came up";
        return;
    }
    look->seen = true;
    look->whileUp(dialog);
}

void WhileUp(Look& seen, const std::function<void()>& show) {
    look = &seen;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, LookWhenUp);
    show();
    KillTimer(nullptr, timer);
    look = nullptr;
}

// Whether one of the dialog's controls shows an icon.
bool ShowsAnIcon(HWND dialog) {
    bool icon = false;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM data) -> BOOL {
            if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
                IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0)
                *reinterpret_cast<bool*>(data) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&icon));
    return icon;
}

// The message box's text: its one static control that holds text.
std::wstring MessageText(HWND box) {
    std::wstring text;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM data) -> BOOL {
            wchar_t className[16] = {};
            GetClassNameW(child, className, 16);
            if (std::wstring(className) == L"Static" && GetWindowTextLengthW(child) > 0)
                *reinterpret_cast<std::wstring*>(data) = WindowText(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

// Messages and errors reach the system as the UTF-16 of the core's UTF-8, captioned
// "Pixanote"; only the error has an icon.
TEST(Win32SystemDialogs, MessageBoxesShowTheTextTheUtf8Spells) {
    const std::string text = "Cannot open file \"C:\\Z\xC3\xA4une\\a.bmp\"";
    for (const bool error : {false, true}) {
        SCOPED_TRACE(error ? "error" : "message");
        SystemDialogs dialogs;
        std::wstring shown;
        bool icon = !error;
        Look seen{L"Pixanote", [&](HWND box) {
                      shown = MessageText(box);
                      icon = ShowsAnIcon(box);
                      PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                  }};
        WhileUp(seen, [&] { error ? dialogs.ShowError(text) : dialogs.ShowMessage(text); });
        EXPECT_TRUE(seen.seen);
        EXPECT_EQ(shown, L"Cannot open file \"C:\\Z\u00E4une\\a.bmp\"");
        EXPECT_EQ(icon, error);
    }
}

}  // namespace
}  // namespace pixanote::win32
