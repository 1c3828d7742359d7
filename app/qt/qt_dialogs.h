#pragma once

#include <QString>

class QWidget;
#include <optional>
#include <string>
#include <string_view>

#include "app/window/window_dialogs.h"

namespace pixanote {

class TAboutBox;

// The Qt window's dialogs: QMessageBox, QFileDialog, the folder browser, QApplication::beep,
// QDesktopServices and the About box, each over the owner window given at construction. The
// core's byte strings become Qt's text here, and the answers bytes again.
class QtDialogs final : public WindowDialogs {
public:
    // `owner` may be a window still being made: nothing is shown before it is asked for.
    explicit QtDialogs(QWidget* owner = nullptr) : owner_(owner) {}

    // The About box made at start; until it is set, ShowAbout shows nothing.
    void SetAboutBox(TAboutBox* box) { aboutBox_ = box; }

    // The text is shown as plain text, never as markup.
    void ShowMessage(std::string_view text) override;
    void ShowError(std::string_view text) override;
    // The filter's list shows only its name ("Images"), not its patterns. The name box holds
    // the name last chosen.
    std::optional<std::string> ChooseFile(const std::string& initialFolder) override;
    // A title bar holds one line: the title's line breaks show as blanks. See FolderBrowser.
    std::optional<std::string> ChooseFolder(std::string_view title,
                                            const std::string& startFolder) override;
    void Beep() override;
    void OpenDocument(const std::string& path) override;
    void ShowAbout() override;

private:
    QWidget* owner_;
    TAboutBox* aboutBox_ = nullptr;
    QString lastChosenName_;  // fills the file dialog's name box at its next showing
};

}  // namespace pixanote
