#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/window/window_dialogs.h"
#include "tests/support/queued_answers.h"

namespace pixanote::fixtures {

// The window's dialogs for the tests of the logic and of both windows: answers from queued
// replies and records, in UTF-8, what it was asked, so no test ever waits on a real dialog. An
// unanswered file or folder dialog counts as cancelled.
class FakeDialogs final : public WindowDialogs {
public:
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::vector<std::string> fileDialogFolders;  // initial folder given to each file dialog
    std::vector<std::string> folderDialogTitles;
    std::vector<std::string> folderDialogStarts;  // start folder given to each folder browser
    std::vector<std::string> openedDocuments;
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<std::optional<std::string>> folderAnswers;
    int beeps = 0;
    int aboutShown = 0;
    // Runs inside the next dialog or message box, as the user's doings (or a test's look at the
    // window) while it is open.
    std::function<void()> whileDialogOpen;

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
    std::optional<std::string> ChooseFolder(std::string_view title,
                                            const std::string& startFolder) override {
        folderDialogTitles.emplace_back(title);
        folderDialogStarts.push_back(startFolder);
        return Answer(folderAnswers);
    }
    void Beep() override { ++beeps; }
    void OpenDocument(const std::string& path) override { openedDocuments.push_back(path); }
    void ShowAbout() override {
        RunWhileOpen();
        ++aboutShown;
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
