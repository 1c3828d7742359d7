#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/window/main_menu.h"
#include "settings/stored_settings.h"

namespace pixanote {

// The window's surface as the window's logic (WindowLogic) drives it: the log pane, the menus,
// the window's place and the close timer, in the core's terms (texts are UTF-8 here, and their
// conversion to the toolkit's text is the window's). Its dialogs are a WindowDialogs of their
// own (window_dialogs.h). The Qt window and the Windows window implement it by drawing and by
// calling their toolkit; the tests of the logic implement it with a fake.
class WindowView {
public:
    virtual ~WindowView() = default;

    // Adds lines at the end of the log pane, each starting a new line of it. `lines` holds one
    // or more lines, separated by LF; none of them holds a CR.
    virtual void AppendToPane(std::string_view lines) = 0;
    // Replaces the pane's last line, which reads `lastLine` (a progress line), with `lines` (one
    // or more lines separated by LF, as AppendToPane takes them).
    virtual void ReplaceLastLineOfPane(std::string_view lastLine, std::string_view lines) = 0;
    // Removes the pane's last line, which reads `lastLine`, with the line break before it.
    virtual void RemoveLastLineOfPane(std::string_view lastLine) = 0;
    // Sets the check mark of an item of the Options menu.
    virtual void SetChecked(window_design::MenuItemId item, bool checked) = 0;
    // Enables or disables the whole menu bar.
    virtual void EnableMenus(bool enabled) = 0;
    // Moves the window's top left corner (of its whole window, title bar and borders included)
    // to place, as it is, even partly off the screen; a place where the title bar would lie on
    // no screen goes where window_design::PlaceOnScreens brings it (window_place.h).
    virtual void MoveTo(WindowPlace place) = 0;
    // Where the window is now, as MoveTo takes it; its normal place when it is minimised.
    virtual WindowPlace Place() = 0;
    // Starts the close timer, which ticks (WindowLogic::Timer1Timer) every intervalMs
    // milliseconds until it is stopped.
    virtual void StartCloseTimer(int intervalMs) = 0;
    virtual void StopCloseTimer() = 0;
    // Asks the window to close, as its close button does: the request comes back as
    // WindowLogic::FormClose, which may refuse it.
    virtual void RequestClose() = 0;
    // Lets the window repaint and take the events sent to it while a command runs; user input
    // stays queued until the command's end.
    virtual void HandlePendingNonInput() = 0;
};

// Milliseconds from a steady clock, for the log's batching: the windows use SystemClock(),
// the tests a clock they move themselves.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t NowMs() const = 0;
};

// std::chrono::steady_clock; it holds no state.
const Clock& SystemClock();

}  // namespace pixanote
