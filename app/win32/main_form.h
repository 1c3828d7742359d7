#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_state.h"
#include "core/conversion_options.h"
#include "core/user_interface.h"

namespace pixanote {
class SettingsSession;
}

namespace pixanote::win32 {

class Dialogs;

// What the main window works with. The caller owns all of it, and it outlives the window.
struct WindowSetup {
    AppState& state;
    SettingsSession& settings;  // loaded when the window is made, saved when it closes
    Dialogs& dialogs;
    std::string executablePath;       // sets programFolder at start
    std::vector<std::string> params;  // the command line after the program's name, in UTF-8
    bool endsProgram = true;          // closing the window ends the message loop
};

// The main window `Form1`: the log pane, the menus, and the user interface of every command.
// Each menu command is one core call run through RunWindowCommand; the window adds only the
// conversion between the core's UTF-8 and the system's UTF-16.
class TForm1 final : public UserInterface {
public:
    // Makes the window, hidden, and runs FormCreate (settings read, marks set, window placed). A
    // settings file that cannot be read is reported in the error box, and the window starts
    // with the defaults.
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

    void AppendLog(std::string_view line) override;
    void ShowMessage(std::string_view text) override;
    void ReportFailure(std::string_view text) override;
    std::optional<std::string> ChooseFile(const std::string& initialFolder) override;
    std::optional<std::string> ChooseFolder(std::string_view title,
                                            const std::string& startFolder) override;
    void Beep() override;

    // Runs one command with the window marked busy: close requests and other commands are
    // refused until it ends, and input waits in the queue, while the window still repaints and
    // shows log lines as they come (those that arrive between two repaints are added to the pane
    // together). A failure that escapes the command is shown in the error box. Returns true
    // when the command ran to its end; false when it failed, or when another command was still
    // running (then it does not run at all).
    bool RunWindowCommand(const std::function<void()>& command);
    bool busy() const { return busy_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void MakeComponents();
    void LayOut(UINT dpi);
    void FormCreate();
    void FormShow();
    // FormClose: writes the settings. When that fails, the failure is shown and the window
    // closes all the same: the user is never kept in a window that cannot be closed. Refused
    // while a command runs.
    void FormClose();
    // Adds the log lines not yet shown to the pane, in one go.
    void FlushLog();
    // Lets the window repaint and take messages sent to it; input stays queued.
    void HandlePendingNonInput();

    void OnCommand(int id);
    void ToggleOption(bool ConversionOptions::*flag, int item);
    void SetCheckMarks();

    AppState& state_;
    SettingsSession& settings_;
    Dialogs& dialogs_;
    std::string executablePath_;
    std::vector<std::string> params_;
    bool endsProgram_;

    HWND window_ = nullptr;
    HWND Memo1 = nullptr;
    HMENU MainMenu1 = nullptr;
    HFONT font_ = nullptr;

    bool busy_ = false;
    bool shown_ = false;
    // GetTickCount64 when a busy window last handled its messages during the command running
    // now; nothing before it first did.
    std::optional<ULONGLONG> lastEvents_;
    std::wstring pendingLog_;  // lines of a busy window that the pane has not taken yet
};

}  // namespace pixanote::win32
