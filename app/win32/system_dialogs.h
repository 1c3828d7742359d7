#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "app/window/window_dialogs.h"

namespace pixanote::win32 {

// The Windows window's dialogs: MessageBoxW, GetOpenFileNameW, SHBrowseForFolderW, MessageBeep,
// ShellExecuteW and the About box, each over the owner window. The core's UTF-8 becomes the
// system's UTF-16 here, and the answers UTF-8 again.
class SystemDialogs final : public WindowDialogs {
public:
    // The owner comes once its window has been made (SetOwner); until then, none.
    explicit SystemDialogs(HWND owner = nullptr) : owner_(owner) {}
    void SetOwner(HWND owner) { owner_ = owner; }

    void ShowMessage(std::string_view text) override;
    void ShowError(std::string_view text) override;
    // The name box holds the name last chosen.
    std::optional<std::string> ChooseFile(const std::string& initialFolder) override;
    std::optional<std::string> ChooseFolder(std::string_view title,
                                            const std::string& startFolder) override;
    void Beep() override;
    void OpenDocument(const std::string& path) override;
    void ShowAbout() override;

private:
    HWND owner_;
    std::wstring lastChosenName_;  // fills the Open dialog's name box at its next showing
};

}  // namespace pixanote::win32
