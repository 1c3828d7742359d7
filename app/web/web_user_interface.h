#pragma once

#include "core/user_interface.h"

namespace pixanote {

// The page's side of the seam: each line, message, failure and progress text goes to the page
// (web_bridge.js), which shows it as the window does. The page has no dialogs of its own to
// run in the middle of a command: the folder is chosen before the command starts, so the two
// choosers answer nothing.
class WebUserInterface final : public UserInterface {
public:
    void AppendLog(std::string_view line) override;
    void ShowMessage(std::string_view text) override;
    void ReportFailure(std::string_view text) override;
    std::optional<std::string> ChooseFile(const std::string& initialFolder) override;
    std::optional<std::string> ChooseFolder(std::string_view title,
                                            const std::string& startFolder) override;
    void Beep() override;
    void ShowProgress(std::string_view text) override;
};

}  // namespace pixanote
