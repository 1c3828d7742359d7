#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace pixanote {

class TAboutBox;

// Every modal thing the window shows, and its two calls to the desktop. The window reaches the
// user only through this, so tests answer in advance and never wait on a real dialog. Texts and
// paths are already QStrings here: the conversion from the core's byte strings is the window's.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box captioned "Pixanote" with an OK button and no icon; returns once it is
    // dismissed. The text is shown as plain text, never as markup.
    virtual void Message(QWidget* owner, const QString& text) = 0;
    // The same with an error icon: a failure that ended a command.
    virtual void Error(QWidget* owner, const QString& text) = 0;
    // A file-open dialog with one name filter, starting in initialFolder unless it is empty. The
    // filter's list shows only its name ("Images"), not its patterns. A typed name need not be
    // that of an existing file. Returns the chosen path, or nothing when the user cancels.
    virtual std::optional<QString> ChooseFile(QWidget* owner, const QString& initialFolder,
                                              const QString& filter) = 0;
    // A folder browser with the given title, showing startFolder when that folder exists.
    // Returns a folder the user chose in it, or nothing; see FolderBrowser.
    virtual std::optional<QString> ChooseFolder(QWidget* owner, const QString& title,
                                                const QString& startFolder) = 0;
    // The system's error sound.
    virtual void Beep() = 0;
    // Hands a document to the desktop to open with its associated viewer. Whether that worked
    // is not reported.
    virtual void OpenDocument(const QString& path) = 0;
    // The About box, centred on the main window and modal; returns once it has been closed.
    virtual void About(QWidget* mainWindow) = 0;
};

// The real dialogs: QMessageBox, QFileDialog, QApplication::beep, QDesktopServices and the
// About box.
class QtDialogs final : public Dialogs {
public:
    // The About box made at start; until it is set, About shows nothing.
    void SetAboutBox(TAboutBox* box) { aboutBox_ = box; }

    void Message(QWidget* owner, const QString& text) override;
    void Error(QWidget* owner, const QString& text) override;
    std::optional<QString> ChooseFile(QWidget* owner, const QString& initialFolder,
                                      const QString& filter) override;
    std::optional<QString> ChooseFolder(QWidget* owner, const QString& title,
                                        const QString& startFolder) override;
    void Beep() override;
    void OpenDocument(const QString& path) override;
    void About(QWidget* mainWindow) override;

private:
    TAboutBox* aboutBox_ = nullptr;
    QString lastChosenName_;  // fills the file dialog's name box at its next showing
};

}  // namespace pixanote
