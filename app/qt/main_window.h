#pragma once

#include <QMainWindow>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/qt/qt_dialogs.h"
#include "app/window/main_menu.h"
#include "app/window/window_dialogs.h"
#include "app/window/window_logic.h"
#include "app/window/window_view.h"
#include "formats/app_state.h"

class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMenuBar;
class QPlainTextEdit;
class QShowEvent;
class QTimer;

namespace pixanote {

class SettingsSession;

// What the main window works with. The caller owns all of it, and it outlives the window.
struct WindowSetup {
    AppState& state;
    SettingsSession& settings;        // loaded when the window is made, saved when it closes
    std::string executablePath;       // sets programFolder at start
    std::vector<std::string> params;  // the command line after the program's name, as bytes
    // Dialogs that stand in for the window's own (the tests' fake); none: the window shows its
    // own QtDialogs, with itself as their owner and its About box.
    WindowDialogs* dialogs = nullptr;
};

// The main window `Form1` in Qt: the log pane, the menus and the close timer. What the window
// does is WindowLogic's; this draws, forwards Qt's events to it and shows what it asks for,
// converting between the core's byte strings and Qt's text. Its dialogs are made with it, before
// FormCreate may need one, so that even the first error box has the window as its owner.
class TForm1 final : public QMainWindow, private WindowView {
    Q_OBJECT

public:
    // Builds the window and runs FormCreate (settings read, marks set, window placed).
    explicit TForm1(WindowSetup setup, QWidget* parent = nullptr);
    ~TForm1() override;

    // The window's logic: the user interface of the commands it runs.
    WindowLogic& logic() { return logic_; }

protected:
    // The first showing runs FormShow, before the window is visible.
    void showEvent(QShowEvent* event) override;
    // The window's own Show and first Expose: where it is placed (see MoveTo).
    bool eventFilter(QObject* watched, QEvent* event) override;
    // FormClose: refused while a command runs.
    void closeEvent(QCloseEvent* event) override;
    // A drag is taken, as a copy, when it carries at least one local file or folder.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    // Hands what was dropped to WindowLogic::DropItems once the drop has ended.
    void dropEvent(QDropEvent* event) override;

private:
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
    void HandlePendingNonInput() override;

    // Puts the whole window where PlaceOnScreens puts `wanted` with the frame as it is known now;
    // `always` asks the system to even when the window seems to be there already.
    void PlaceWindow(WindowPlace wanted, bool always);

    QtDialogs ownDialogs_;  // made before the logic, which may show one at once
    WindowLogic logic_;

    // Components. The menus' and their items' names are those of the menu table; an item is
    // found by its id.
    QPlainTextEdit* Memo1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    std::array<QAction*, window_design::kMenuItemCount> items_{};
    QTimer* Timer1 = nullptr;  // the automatic close after a command-line run; off at start

    // Where MoveTo put the whole window before it was shown, until it is first exposed.
    std::optional<WindowPlace> placeWanted_;
};

}  // namespace pixanote
