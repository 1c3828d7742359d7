#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/user_interface.h"
#include "tests/support/queued_answers.h"

namespace pixanote::fixtures {

// Records everything the core tells the user and answers dialogs from queued replies, so no
// test ever waits on a real dialog. An unanswered dialog counts as cancelled.
class FakeUserInterface : public UserInterface {
public:
    std::vector<std::string> log;
    std::vector<std::string> messages;
    std::vector<std::string> failures;
    std::vector<std::string> fileDialogFolders;  // initial folder given to each file dialog
    std::vector<std::string> folderDialogTitles;
    std::vector<std::string> folderDialogStarts;  // start folder given to each folder browser
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<std::optional<std::string>> folderAnswers;
    int beeps = 0;

    void AppendLog(std::string_view line) override { log.emplace_back(line); }
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    void ReportFailure(std::string_view text) override { failures.emplace_back(text); }
    std::optional<std::string> ChooseFile(const std::string& initialFolder) override {
        fileDialogFolders.push_back(initialFolder);
        return NextAnswer(fileAnswers);
    }
    std::optional<std::string> ChooseFolder(std::string_view title,
                                            const std::string& startFolder) override {
        folderDialogTitles.emplace_back(title);
        folderDialogStarts.push_back(startFolder);
        return NextAnswer(folderAnswers);
    }
    void Beep() override { ++beeps; }
};

// Records like the fake, and lets a test act the moment a line is logged: in a scan, a TGA's
// line comes after its folder is listed and before the file is opened, so a test can change the
// tree there as a person or another program might.
class WatchingUserInterface final : public FakeUserInterface {
public:
    std::function<void(const std::string& line)> onLog;

    void AppendLog(std::string_view line) override {
        FakeUserInterface::AppendLog(line);
        if (onLog)
            onLog(std::string(line));
    }
};

}  // namespace pixanote::fixtures
