#include "app/window/window_logic.h"

#include <chrono>
#include <cstddef>
#include <utility>

#include "app/commands/batch_mode.h"
#include "app/commands/help_command.h"
#include "app/commands/open_file_command.h"
#include "app/commands/open_folder_command.h"
#include "app/window/window_design.h"
#include "core/operation_failure.h"
#include "core/scope_exit.h"
#include "descriptor/image_kind.h"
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

// The kinds File > Open File offers, whose descriptors a scan writes.
bool IsImageName(const std::string& path) {
    return ImageKindOfName(path).has_value();
}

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
    if (!IsImageName(path)) {
        ui.AppendLog(LeftAlone("Not an image or a folder", path));
        return;
    }
    DescribeImage(state, ui, path);
}

}  // namespace

const Clock& SystemClock() {
    static const SteadyClock clock;
    return clock;
}

WindowLogic::WindowLogic(FormSetup setup, WindowView& view, const Clock& clock)
    : state_(setup.state),
      settings_(setup.settings),
      executablePath_(std::move(setup.executablePath)),
      params_(std::move(setup.params)),
      view_(view),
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

void WindowLogic::DropItems(const std::vector<DroppedItem>& items) {
    if (items.empty())
        return;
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
                               [this](const std::string& path) { view_.OpenDocument(path); });
    });
}

void WindowLogic::About1Click() {
    RunWindowCommand([this] {
        FlushLog();
        view_.ShowAbout();
    });
}

void WindowLogic::ToggleOption(MenuItemId item) {
    bool ConversionOptions::*option = window_design::MenuItemOf(item).option;
    if (!option)
        return;
    bool& value = state_.conversionOptions.*option;
    if (!busy_)
        value = !value;
    // A toolkit may have flipped the item's mark already; the option decides it all the same.
    view_.SetChecked(item, value);
}

void WindowLogic::SetCheckMarks() {
    for (const window_design::MenuItem& item : window_design::kOptionItems)
        view_.SetChecked(item.id, state_.conversionOptions.*item.option);
}

bool WindowLogic::RunWindowCommand(const std::function<void()>& command) {
    if (busy_)
        return false;
    busy_ = true;
    view_.EnableMenus(false);
    lastEvents_.reset();  // the first log line of the command shows at once
    ScopeExit idle([this] {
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

void WindowLogic::FlushLog() {
    if (pendingLog_.empty())
        return;
    std::string lines;
    for (std::size_t i = 0; i < pendingLog_.size(); ++i) {
        if (i > 0)
            lines += '\n';
        lines += pendingLog_[i];
    }
    pendingLog_.clear();
    view_.AppendToPane(lines);
}

// Every dialog shows over a pane that holds all the lines logged before it.
void WindowLogic::ShowMessage(std::string_view text) {
    FlushLog();
    view_.ShowMessage(text);
}

void WindowLogic::ReportFailure(std::string_view text) {
    FlushLog();
    view_.ShowError(text);
}

std::optional<std::string> WindowLogic::ChooseFile(const std::string& initialFolder) {
    FlushLog();
    return view_.ChooseFile(initialFolder);
}

std::optional<std::string> WindowLogic::ChooseFolder(std::string_view title,
                                                     const std::string& startFolder) {
    FlushLog();
    return view_.ChooseFolder(title, startFolder);
}

void WindowLogic::Beep() {
    view_.Beep();
}

}  // namespace pixanote
