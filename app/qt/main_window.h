#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_state.h"
#include "core/conversion_options.h"
#include "core/user_interface.h"

class QAction;
class QCloseEvent;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QShowEvent;
class QTimer;

namespace pixanote {

class Dialogs;
class SettingsSession;

// What the main window works with. The caller owns all of it, and it outlives the window.
struct WindowSetup {
    AppState& state;
    SettingsSession& settings;  // loaded when the window is made, saved when it closes
    Dialogs& dialogs;
    std::string executablePath;       // sets programFolder at start
    std::vector<std::string> params;  // the command line after the program's name, as bytes
};

// The main window `Form1`: the log pane, the menus, and the user interface of every command.
// Each menu command is one core call run through RunWindowCommand; the window adds only the
// conversion between the core's byte strings and Qt's text.
class TForm1 final : public QMainWindow, public UserInterface {
    Q_OBJECT

public:
    // Builds the window and runs FormCreate (settings read, marks set, window placed). A
    // settings file that cannot be read is reported in the error box, and the window starts
    // with the defaults.
    explicit TForm1(WindowSetup setup, QWidget* parent = nullptr);
    ~TForm1() override;

    void AppendLog(std::string_view line) override;
    void ShowMessage(std::string_view text) override;
    void ReportFailure(std::string_view text) override;
    std::optional<std::string> ChooseFile(const std::string& initialFolder) override;
    std::optional<std::string> ChooseFolder(std::string_view title,
                                            const std::string& startFolder) override;
    void Beep() override;

    // Runs one command with the window marked busy: the menu bar is disabled and close requests
    // are refused until it ends, while log lines still show as they come (those that arrive
    // between two repaints are added to the pane together). A failure that
    // escapes the command is shown in the error box. Returns true when the command ran to its
    // end; false when it failed, or when another command was still running (then it does not
    // run at all).
    bool RunWindowCommand(const std::function<void()>& command);
    bool busy() const { return busy_; }

protected:
    void showEvent(QShowEvent* event) override;
    // FormClose: writes the settings. When that fails, the failure is shown and the window
    // closes all the same: the settings of this run are lost, but the user is never kept in a
    // window that cannot be closed. Refused while a command runs.
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    // Runs once, when the window is first shown and before it is visible.
    void FormShow();
    // Adds the log lines not yet shown to the pane, in one go.
    void FlushLog();

    void OpenFile1Click();
    void OpenFolder1Click();
    void Exit1Click();
    void jpg1Click();
    void bmp1Click();
    void tga1Click();
    void Overwrite1Click();
    void ScanSubFolders1Click();
    void Help2Click();
    void About1Click();
    void Timer1Timer();

    // Inverts one option and sets its item's check mark to the new value.
    void ToggleOption(bool ConversionOptions::*flag, QAction* item);
    void SetCheckMarks();

    AppState& state_;
    SettingsSession& settings_;
    Dialogs& dialogs_;
    std::string executablePath_;
    std::vector<std::string> params_;

    // Components, in the order the window declares them.
    QPlainTextEdit* Memo1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* OpenFile1 = nullptr;
    QAction* OpenFolder1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Options1 = nullptr;
    QAction* jpg1 = nullptr;
    QAction* tga1 = nullptr;
    QAction* bmp1 = nullptr;
    QAction* Overwrite1 = nullptr;
    QAction* ScanSubFolders1 = nullptr;
    QTimer* Timer1 = nullptr;  // the automatic close after a command-line run; off at start
    QMenu* Help1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* About1 = nullptr;

    bool busy_ = false;
    bool shown_ = false;
    QElapsedTimer sinceEvents_;  // time since a busy window last handled its events
    QStringList pendingLog_;     // lines of a busy window that the pane has not taken yet
};

}  // namespace pixanote
