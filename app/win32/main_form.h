#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/win32/system_dialogs.h"
#include "app/window/main_menu.h"
#include "app/window/window_dialogs.h"
#include "app/window/window_logic.h"
#include "app/window/window_view.h"
#include "formats/app_state.h"

namespace pixanote {
class SettingsSession;
}

namespace pixanote::win32 {

// What the main window works with. The caller owns all of it, and it outlives the window.
struct WindowSetup {
    AppState& state;
    SettingsSession& settings;        // loaded when the window is made, saved when it closes
    std::string executablePath;       // sets programFolder at start
    std::vector<std::string> params;  // the command line after the program's name, in UTF-8
    bool endsProgram = true;          // closing the window ends the message loop
    // Dialogs that stand in for the window's own (the tests' fake); none: the window shows its
    // own SystemDialogs, with itself as their owner.
    WindowDialogs* dialogs = nullptr;
};

// The main window `Form1` in the Win32 API: the log pane, the menus and the close timer. What
// the window does is WindowLogic's; this draws, forwards the window's messages to it and shows
// what it asks for, converting between the core's UTF-8 and the system's UTF-16. Its dialogs are
// made with it and take its handle as their owner as soon as it exists, before FormCreate may
// need one.
class TForm1 final : private WindowView {
public:
    // Makes the window, hidden, and runs FormCreate (settings read, marks set, window placed).
    // Throws OperationFailure when the system cannot make the window.
    explicit TForm1(WindowSetup setup);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Shows the window. At its first showing FormShow runs the command-line forms, before the
    // window becomes visible.
    void Show(int showCommand = SW_SHOWNORMAL);
    // The window's handle; null once it has closed.
    HWND handle() const { return window_; }
    HWND memo() const { return Memo1; }

    // The window's logic: the user interface of the commands it runs.
    WindowLogic& logic() { return logic_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void MakeComponents();
    void LayOut(UINT dpi);
    // WM_DROPFILES: the names dropped go to WindowLogic::DropItems, the system's copy is freed.
    void DropFiles(HDROP drop);

    void AppendToPane(std::string_view lines) override;
    void ReplaceLastLineOfPane(std::string_view lastLine, std::string_view lines) override;
    void RemoveLastLineOfPane(std::string_view lastLine) override;
    void SetChecked(window_design::MenuItemId item, bool checked) override;
    void EnableMenus(bool enabled) override;
    void MoveTo(WindowPlace place) override;
    WindowPlace Place() override;
    void StartCloseTimer(int intervalMs) override;
    void StopCloseTimer() override;
    void RequestClose() override;
    // Repaints and takes the messages sent or posted to the thread; input stays queued.
    void HandlePendingNonInput() override;

    SystemDialogs ownDialogs_;  // made before the logic; their owner once the window exists
    bool endsProgram_;
    WindowLogic logic_;

    HWND window_ = nullptr;
    HWND Memo1 = nullptr;
    HMENU MainMenu1 = nullptr;
    HFONT font_ = nullptr;
};

}  // namespace pixanote::win32
