#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/window/main_menu.h"
#include "app/window/window_dialogs.h"
#include "app/window/window_view.h"
#include "core/user_interface.h"
#include "formats/app_state.h"

namespace pixanote {

class SettingsSession;

// What the window's logic works with. The caller owns all of it, and it outlives the window.
struct FormSetup {
    AppState& state;
    SettingsSession& settings;        // loaded by FormCreate, saved by FormClose
    std::string executablePath;       // sets programFolder at start
    std::vector<std::string> params;  // the command line after the program's name, as bytes
};

// One thing dropped on the window, as its toolkit delivers it: the path of a local file or
// folder (bytes on Linux, UTF-8 on Windows), or, for anything else (a web address), the text
// that names it.
struct DroppedItem {
    std::string name;
    bool isLocal = true;
};

// The main window `Form1` without its toolkit: what it does at start, at its first showing and
// at its close, its menu commands, what a drop on it does, the rule of what a busy window
// refuses, and when its log pane takes the lines logged. It is the user interface of every
// command it runs, and shows everything through a WindowView and a WindowDialogs; the Qt window
// and the Windows window only draw and forward their events here.
class WindowLogic final : public UserInterface {
public:
    WindowLogic(FormSetup setup, WindowView& view, WindowDialogs& dialogs,
                const Clock& clock = SystemClock());

    // At start, once the view can show: reads the settings, sets the Options menu's marks and
    // moves the window to its stored place. A settings file that cannot be read is reported in
    // the error box, and the window starts with the defaults.
    void FormCreate();
    // The window's showing, before it is visible. At the first one only, runs the command-line
    // forms, and starts the close timer when they finished with the close armed.
    void FormShow();
    // A request to close the window. Refused (false) while a command runs. Otherwise writes the
    // settings with the window's place and returns true: the window closes even when the save
    // failed, after the failure was shown, so that the user is never kept in a window that
    // cannot be closed.
    bool FormClose();
    // The close timer's tick: one tick only, then the close. A command still running delays it
    // to a later tick.
    void Timer1Timer();

    // A menu item was picked.
    void MenuItemClick(window_design::MenuItemId item);
    void OpenFile1Click();
    void OpenFolder1Click();
    void CheckFolder1Click();
    void Exit1Click();
    void Help2Click();
    void About1Click();
    // Things dropped on the window, as one command, each in turn in the order given: an image
    // (".bmp", ".jpg", ".tga" or ".png" in any letter case) is described as File > Open File
    // describes the image chosen, a folder scanned as File > Open Folder scans the folder chosen.
    // Anything else (another kind of file, a name that no longer exists, an item that is not local)
    // gets one line in the log and is left alone. A failure that ends one item's command ends the
    // drop: the items after it are not handled. Refused, as a whole, while a command runs.
    void DropItems(const std::vector<DroppedItem>& items);
    // Inverts the option of an Options item and sets its mark to the option's new value.
    // Refused while a command runs: the options of a running command stay as they are, and the
    // mark shows them still.
    void ToggleOption(window_design::MenuItemId item);

    // Runs one command with the window busy: the menus are disabled, other commands, option
    // changes and the close are refused until it ends, while log lines still show as they come
    // (see AppendLog). A failure that escapes the command is shown in the error box, once.
    // Returns true when the command ran to its end; false when it failed, or when another
    // command was still running (then it does not run at all).
    bool RunWindowCommand(const std::function<void()>& command);
    bool busy() const { return busy_; }

    // An idle window adds each line to the pane at once. A busy one gathers them and adds
    // them, then handles its pending events, at most every kLogEveryMs: the first line of a
    // command shows at once, and the pane takes every line gathered before any dialog shows
    // and at the command's end.
    void AppendLog(std::string_view line) override;
    void ShowMessage(std::string_view text) override;
    void ReportFailure(std::string_view text) override;
    std::optional<std::string> ChooseFile(const std::string& initialFolder) override;
    std::optional<std::string> ChooseFolder(std::string_view title,
                                            const std::string& startFolder) override;
    void Beep() override;
    // The progress line, below the pane's lines, rewritten at most every kProgressEveryMs; it
    // goes when the text is empty, or at the command's end.
    void ShowProgress(std::string_view text) override;

private:
    // Adds the gathered lines to the pane, in one go.
    void FlushLog();
    void SetCheckMarks();

    AppState& state_;
    SettingsSession& settings_;
    std::string executablePath_;
    std::vector<std::string> params_;
    WindowView& view_;
    WindowDialogs& dialogs_;
    const Clock& clock_;

    bool busy_ = false;
    bool shown_ = false;
    // When a busy window last added its lines and handled its events during the command
    // running now; nothing before it first did.
    std::optional<std::int64_t> lastEvents_;
    std::vector<std::string> pendingLog_;       // lines that the pane has not taken yet
    std::string progress_;                      // the progress line to show; empty for none
    std::string progressShown_;                 // the pane's last line when it is a progress line
    bool progressChanged_ = false;              // progress_ differs from what the pane shows
    std::optional<std::int64_t> lastProgress_;  // when the progress line was last rewritten
};

}  // namespace pixanote
