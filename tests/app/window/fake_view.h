#pragma once

#include <cstdint>
#include <deque>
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
#include "tests/support/queued_answers.h"

namespace pixanote::fixtures {

// A clock the test moves by hand.
class FakeClock final : public Clock {
public:
    std::int64_t now = 1'000'000;
    std::int64_t NowMs() const override { return now; }
};

// A window that records what the logic asked of it, answers its dialogs from queued replies
// (an unanswered file or folder dialog counts as cancelled), and closes as a toolkit does: a
// close request goes back to the logic's FormClose.
class FakeView final : public WindowView {
public:
    WindowLogic* logic = nullptr;  // set once the logic over this view is made

    std::vector<std::string> pane;  // the lines added, one entry a line
    int paneUpdates = 0;            // AppendToPane calls
    int eventRounds = 0;            // HandlePendingNonInput calls
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::vector<std::string> fileDialogFolders;
    std::vector<std::string> folderDialogTitles;
    std::vector<std::string> openedDocuments;
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<std::optional<std::string>> folderAnswers;
    int beeps = 0;
    int aboutShown = 0;
    std::map<window_design::MenuItemId, bool> marks;
    std::vector<bool> menusEnabled;  // each EnableMenus call, in order
    std::optional<WindowPlace> movedTo;
    WindowPlace place{200, 100};
    std::optional<int> closeTimer;  // the interval of the running close timer
    int closeRequests = 0;
    bool closed = false;
    // Runs inside the next dialog, as the user's doings (or a test's look at the window) while
    // it is open; and inside the next round of pending events.
    std::function<void()> whileDialogOpen;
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
    void ShowMessage(std::string_view text) override {
        RunWhileOpen();
        messages.emplace_back(text);
    }
    void ShowError(std::string_view text) override {
        RunWhileOpen();
        errors.emplace_back(text);
    }
    std::optional<std::string> ChooseFile(const std::string& initialFolder) override {
        fileDialogFolders.push_back(initialFolder);
        return Answer(fileAnswers);
    }
    std::optional<std::string> ChooseFolder(std::string_view title, const std::string&) override {
        folderDialogTitles.emplace_back(title);
        return Answer(folderAnswers);
    }
    void Beep() override { ++beeps; }
    void OpenDocument(const std::string& path) override { openedDocuments.push_back(path); }
    void ShowAbout() override {
        RunWhileOpen();
        ++aboutShown;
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

private:
    void RunWhileOpen() {
        if (auto action = std::exchange(whileDialogOpen, nullptr))
            action();
    }
    std::optional<std::string> Answer(std::deque<std::optional<std::string>>& answers) {
        RunWhileOpen();
        return NextAnswer(answers);
    }
};

}  // namespace pixanote::fixtures
