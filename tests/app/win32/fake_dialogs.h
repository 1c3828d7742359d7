#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/win32/dialogs.h"
#include "tests/support/queued_answers.h"

namespace pixanote::win32::fixtures {

// Answers the window's dialogs from queued replies and records what it was asked, so no test
// ever waits on a real dialog. An unanswered file or folder dialog counts as cancelled. The
// About box is the real one: tests look at it while it is up.
class FakeDialogs final : public SystemDialogs {
public:
    std::vector<std::wstring> messages;
    std::vector<std::wstring> errors;
    std::vector<std::wstring> fileDialogFolders;  // initial folder given to each Open dialog
    std::vector<std::wstring> folderDialogTitles;
    std::vector<std::wstring> folderDialogStarts;  // start folder given to each folder browser
    std::vector<std::wstring> openedDocuments;
    std::deque<std::optional<std::wstring>> fileAnswers;
    std::deque<std::optional<std::wstring>> folderAnswers;
    int beeps = 0;
    // Runs inside the next dialog or message box, as the user's doings (or a test's look at the
    // window) while it is open.
    std::function<void()> whileDialogOpen;

    void Message(HWND, const std::wstring& text) override {
        RunWhileOpen();
        messages.push_back(text);
    }
    void Error(HWND, const std::wstring& text) override {
        RunWhileOpen();
        errors.push_back(text);
    }
    std::optional<std::wstring> ChooseFile(HWND, const std::wstring& initialFolder) override {
        fileDialogFolders.push_back(initialFolder);
        return Answer(fileAnswers);
    }
    std::optional<std::wstring> ChooseFolder(HWND, const std::wstring& title,
                                             const std::wstring& startFolder) override {
        folderDialogTitles.push_back(title);
        folderDialogStarts.push_back(startFolder);
        return Answer(folderAnswers);
    }
    void Beep() override { ++beeps; }
    void OpenDocument(HWND, const std::wstring& path) override { openedDocuments.push_back(path); }

private:
    void RunWhileOpen() {
        if (auto action = std::exchange(whileDialogOpen, nullptr))
            action();
    }
    std::optional<std::wstring> Answer(std::deque<std::optional<std::wstring>>& answers) {
        RunWhileOpen();
        return pixanote::fixtures::NextAnswer(answers);
    }
};

}  // namespace pixanote::win32::fixtures
