#include "app/window/window_logic.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/commands/batch_mode.h"
#include "app/commands/check_folder_command.h"
#include "app/commands/help_command.h"
#include "app/commands/open_file_command.h"
#include "app/commands/open_folder_command.h"
#include "app/window/window_design.h"
#include "core/operation_failure.h"
#include "core/scope_exit.h"
#include "descriptor/make_pixanote.h"
#include "formats/image_kind.h"
#include "platform/file_system.h"
#include "platform/path_rules.h"
#include "settings/settings_session.h"

namespace pixanote {

using window_design::MenuItemId;

namespace {

class SteadyClock final : public Clock {
public:
    std::int64_t NowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

// The log line of a dropped item left alone: why, then the item as one line. Built by appending
// (GCC's -Wrestrict misfires on a literal added to a temporary string).
std::string LeftAlone(std::string_view why, std::string_view name) {
    std::string line(why);
    line += ": \"";
    line += AsOneLine(name);
    line += '"';
    return line;
}

// Handles one dropped item, or logs why it leaves it alone. A folder is scanned whatever its
// name, as the user dropped it to be; a file is judged by its name, as a scan judges it.
void HandleDroppedItem(AppState& state, UserInterface& ui, const DroppedItem& item) {
    const std::string& path = item.name;
    if (!item.isLocal) {
        ui.AppendLog(LeftAlone("Not a local file", path));
        return;
    }
    const fs::Standing standing = fs::WhatStandsAt(path);
    if (standing == fs::Standing::Folder) {
        ScanChosenFolder(state, ui, path);
        return;
    }
    if (standing == fs::Standing::Nothing) {
        ui.AppendLog(LeftAlone("Not found", path));
        return;
    }
    const std::optional<ImageKind> kind = ImageKindOfName(path);
    if (!kind) {
        ui.AppendLog(LeftAlone("Not an image or a folder", path));
        return;
    }
    // Open File logs an image's path only where it reads the image (its kind's inspection logs
    // it); a drop gives every image it does not read (a BMP, a JPG) the line a scan gives a BMP,
    // first, so no image it describes goes unlisted and none is listed twice.
    if (ReadingWhenNamedAlone(*kind) == ImageReading::None)
        ui.AppendLog(path);
    DescribeImage(state, ui, path);
}

// The one line of a drop refused while a command runs: its first item, and how many more.
std::string BusyRefusal(const std::vector<DroppedItem>& items) {
    std::string line = "Busy: the drop of \"";
    line += AsOneLine(items.front().name);
    line += '"';
    if (const std::size_t more = items.size() - 1; more > 0) {
        line += " and ";
        line += std::to_string(more);
        line += more == 1 ? " more item" : " more items";
    }
    line += " was refused";
    return line;
}

}  // namespace

const Clock& SystemClock() {
    static const SteadyClock clock;
    return clock;
}

WindowLogic::WindowLogic(FormSetup setup, WindowView& view, WindowDialogs& dialogs,
                         const Clock& clock)
    : state_(setup.state),
      settings_(setup.settings),
      executablePath_(std::move(setup.executablePath)),
      params_(std::move(setup.params)),
      view_(view),
      dialogs_(dialogs),
      clock_(clock) {}

void WindowLogic::FormCreate() {
    WindowPlace place;
    // A settings file that cannot be read leaves every value at its default.
    RunCommand(*this, [&] { settings_.Load(state_, place, executablePath_); });
    SetCheckMarks();
    // Applied as read, even partly off the screen, so long as the title bar can be grabbed.
    view_.MoveTo(place);
}

void WindowLogic::FormShow() {
    if (shown_)
        return;
    shown_ = true;
    // With no parameter (or four or more) nothing happens and the user works through the menus.
    BatchOutcome outcome = BatchOutcome::Interactive;
    const bool finished = RunWindowCommand(
        [this, &outcome] { outcome = pixanote::RunCommandLine(state_, *this, params_); });
    if (finished && outcome == BatchOutcome::CloseArmed)
        view_.StartCloseTimer(window_design::kCloseTimerMs);
}

bool WindowLogic::FormClose() {
    if (busy_)
        return false;
    // A failed save is shown in the error box, once; refusing the close as well would leave the
    // user no way out but ending the program when the file can never be written.
    RunWindowCommand([this] { settings_.Save(state_, view_.Place()); });
    return true;
}

void WindowLogic::Timer1Timer() {
    if (busy_)
        return;
    view_.StopCloseTimer();
    view_.RequestClose();
}

void WindowLogic::MenuItemClick(MenuItemId item) {
    if (window_design::MenuItemOf(item).option) {
        ToggleOption(item);
        return;
    }
    switch (item) {
        case MenuItemId::OpenFile1:
            return OpenFile1Click();
        case MenuItemId::OpenFolder1:
            return OpenFolder1Click();
        case MenuItemId::CheckFolder1:
            return CheckFolder1Click();
        case MenuItemId::Exit1:
            return Exit1Click();
        case MenuItemId::Help2:
            return Help2Click();
        case MenuItemId::About1:
            return About1Click();
        default:
            return;
    }
}

void WindowLogic::OpenFile1Click() {
    RunWindowCommand([this] { pixanote::DescribeChosenFile(state_, *this); });
}

void WindowLogic::OpenFolder1Click() {
    RunWindowCommand([this] { pixanote::OpenFolder1Click(state_, *this); });
}

void WindowLogic::CheckFolder1Click() {
    RunWindowCommand([this] { pixanote::CheckFolder1Click(state_, *this); });
}

void WindowLogic::DropItems(const std::vector<DroppedItem>& items) {
    if (items.empty())
        return;
    // Refused as a menu command is, but said in the log: the user let go of something. The line
    // waits for the pane's next update, since the drop came among the events a busy window
    // handles, which the log must not handle again from inside them.
    if (busy_) {
        pendingLog_.push_back(BusyRefusal(items));
        return;
    }
    // A failure escapes the loop: like a scan that meets one, the drop ends there, with one
    // error box rather than one for each item left.
    RunWindowCommand([this, &items] {
        for (const DroppedItem& item : items)
            HandleDroppedItem(state_, *this, item);
    });
}

void WindowLogic::Exit1Click() {
    view_.RequestClose();  // the road of the close button
}

void WindowLogic::Help2Click() {
    RunWindowCommand([this] {
        pixanote::OpenHelpFile(state_,
                               [this](const std::string& path) { dialogs_.OpenDocument(path); });
    });
}

void WindowLogic::About1Click() {
    RunWindowCommand([this] {
        FlushLog();
        dialogs_.ShowAbout();
    });
}

void WindowLogic::ToggleOption(MenuItemId item) {
    const std::optional<OptionSwitch>& option = window_design::MenuItemOf(item).option;
    if (!option)
        return;
    bool& value = option->In(state_.conversionOptions);
    if (!busy_) {
        value = !value;
        if (option->kind)
            MeetKind(state_, *option->kind);
    }
    // A toolkit may have flipped the item's mark already; the option decides it all the same.
    view_.SetChecked(item, value);
}

void WindowLogic::SetCheckMarks() {
    for (const window_design::MenuItem& item : window_design::kOptionItems)
        view_.SetChecked(item.id, item.option->In(state_.conversionOptions));
}

bool WindowLogic::RunWindowCommand(const std::function<void()>& command) {
    if (busy_)
        return false;
    busy_ = true;
    view_.EnableMenus(false);
    lastEvents_.reset();  // the first log line of the command shows at once
    lastProgress_.reset();
    ScopeExit idle([this] {
        ShowProgress({});  // a progress line goes with its command
        FlushLog();
        busy_ = false;
        view_.EnableMenus(true);
    });
    return RunCommand(*this, command);
}

void WindowLogic::AppendLog(std::string_view line) {
    pendingLog_.push_back(AsOneLine(line));
    // Adding lines to the pane one at a time costs far more than the work that makes them on a
    // large scan; a busy window keeps them until its next repaint.
    if (busy_ && lastEvents_ && clock_.NowMs() - *lastEvents_ < window_design::kLogEveryMs)
        return;
    FlushLog();
    if (!busy_)
        return;
    view_.HandlePendingNonInput();
    lastEvents_ = clock_.NowMs();
}

void WindowLogic::ShowProgress(std::string_view text) {
    if (text == progress_)
        return;
    progress_ = AsOneLine(text);
    progressChanged_ = true;
    // A few times a second is enough to show that the command works; its end shows at once.
    const std::int64_t now = clock_.NowMs();
    if (!progress_.empty() && lastProgress_ &&
        now - *lastProgress_ < window_design::kProgressEveryMs)
        return;
    lastProgress_ = now;
    FlushLog();
    if (progress_.empty() || !busy_)
        return;
    view_.HandlePendingNonInput();
    lastEvents_ = now;
}

void WindowLogic::FlushLog() {
    if (pendingLog_.empty() && !progressChanged_)
        return;
    // The progress line stays the pane's last, below every line logged.
    if (!progress_.empty())
        pendingLog_.push_back(progress_);
    std::string lines;
    for (std::size_t i = 0; i < pendingLog_.size(); ++i) {
        if (i > 0)
            lines += '\n';
        lines += pendingLog_[i];
    }
    const bool anyLines = !pendingLog_.empty();
    pendingLog_.clear();
    if (!progressShown_.empty()) {
        // With no line to show, the progress line goes, line break and all.
        if (anyLines)
            view_.ReplaceLastLineOfPane(progressShown_, lines);
        else
            view_.RemoveLastLineOfPane(progressShown_);
    } else if (anyLines) {
        view_.AppendToPane(lines);
    }
    progressShown_ = progress_;
    progressChanged_ = false;
}

// Every dialog shows over a pane that holds all the lines logged before it.
void WindowLogic::ShowMessage(std::string_view text) {
    FlushLog();
    dialogs_.ShowMessage(text);
}

void WindowLogic::ReportFailure(std::string_view text) {
    FlushLog();
    dialogs_.ShowError(text);
}

std::optional<std::string> WindowLogic::ChooseFile(const std::string& initialFolder) {
    FlushLog();
    return dialogs_.ChooseFile(initialFolder);
}

std::optional<std::string> WindowLogic::ChooseFolder(std::string_view title,
                                                     const std::string& startFolder) {
    FlushLog();
    return dialogs_.ChooseFolder(title, startFolder);
}

void WindowLogic::Beep() {
    dialogs_.Beep();
}

}  // namespace pixanote
