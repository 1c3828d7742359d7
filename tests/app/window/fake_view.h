#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/window/window_logic.h"
#include "app/window/window_view.h"

namespace pixanote::fixtures {

// A clock the test moves by hand.
class FakeClock final : public Clock {
public:
    std::int64_t now = 1'000'000;
    std::int64_t NowMs() const override { return now; }
};

// A window's surface that records what the logic asked of it, and closes as a toolkit does: a
// close request goes back to the logic's FormClose. Its dialogs are FakeDialogs
// (fake_dialogs.h).
class FakeView final : public WindowView {
public:
    WindowLogic* logic = nullptr;  // set once the logic over this view is made

    std::vector<std::string> pane;  // the lines added, one entry a line
    int paneUpdates = 0;            // AppendToPane calls
    int eventRounds = 0;            // HandlePendingNonInput calls
    std::map<window_design::MenuItemId, bool> marks;
    std::vector<bool> menusEnabled;  // each EnableMenus call, in order
    std::optional<WindowPlace> movedTo;
    WindowPlace place{200, 100};
    std::optional<int> closeTimer;  // the interval of the running close timer
    int closeRequests = 0;
    bool closed = false;
    // Runs inside the next round of pending events.
    std::function<void()> duringEvents;

    bool menusOn() const { return menusEnabled.empty() || menusEnabled.back(); }

    void AppendToPane(std::string_view lines) override {
        ++paneUpdates;
        std::size_t start = 0;
        for (std::size_t end; (end = lines.find('\n', start)) != std::string_view::npos;
             start = end + 1)
            pane.emplace_back(lines.substr(start, end - start));
        pane.emplace_back(lines.substr(start));
    }
    void ReplaceLastLineOfPane(std::string_view lastLine, std::string_view lines) override {
        RemoveLastLineOfPane(lastLine);
        AppendToPane(lines);
        --paneUpdates;
    }
    void RemoveLastLineOfPane(std::string_view lastLine) override {
        ++paneUpdates;
        ASSERT_FALSE(pane.empty());
        EXPECT_EQ(pane.back(), lastLine);
        pane.pop_back();
    }
    void SetChecked(window_design::MenuItemId item, bool checked) override {
        marks[item] = checked;
    }
    void EnableMenus(bool enabled) override { menusEnabled.push_back(enabled); }
    void MoveTo(WindowPlace to) override {
        movedTo = to;
        place = to;
    }
    WindowPlace Place() override { return place; }
    void StartCloseTimer(int intervalMs) override { closeTimer = intervalMs; }
    void StopCloseTimer() override { closeTimer.reset(); }
    void RequestClose() override {
        ++closeRequests;
        if (logic && logic->FormClose())
            closed = true;
    }
    void HandlePendingNonInput() override {
        ++eventRounds;
        if (auto action = std::exchange(duringEvents, nullptr))
            action();
    }
};

}  // namespace pixanote::fixtures
