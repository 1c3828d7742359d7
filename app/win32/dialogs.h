#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace pixanote::win32 {

// Every modal thing the window shows, and its call to the shell. The window reaches the user
// only through this, so tests answer in advance and never wait on a real dialog. Texts and paths
// are UTF-16 here: the conversion from the core's UTF-8 is the window's.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box captioned "Pixanote" with an OK button and no icon; returns once it is
    // dismissed.
    virtual void Message(HWND owner, const std::wstring& text) = 0;
    // The same with an error icon: a failure that ended a command.
    virtual void Error(HWND owner, const std::wstring& text) = 0;
    // The Open dialog with the one filter "Images" (*.jpg;*.bmp;*.tga;*.png), starting in
    // initialFolder unless it is empty. A typed name need not be that of an existing file.
    // Returns the chosen path, or nothing when the user cancels.
    virtual std::optional<std::wstring> ChooseFile(HWND owner,
                                                   const std::wstring& initialFolder) = 0;
    // The folder browser with the given title, showing startFolder when it exists. Returns a
    // folder the user chose in it, or nothing.
    virtual std::optional<std::wstring> ChooseFolder(HWND owner, const std::wstring& title,
                                                     const std::wstring& startFolder) = 0;
    // The system's error sound.
    virtual void Beep() = 0;
    // Asks the shell to open a document with its associated viewer; the outcome is not looked at.
    virtual void OpenDocument(HWND owner, const std::wstring& path) = 0;
    // The About box, centred on the main window and modal; returns once it has been closed.
    virtual void About(HWND mainWindow) = 0;
};

// The real ones: MessageBoxW, GetOpenFileNameW, SHBrowseForFolderW, MessageBeep, ShellExecuteW
// and the About box.
class SystemDialogs : public Dialogs {
public:
    void Message(HWND owner, const std::wstring& text) override;
    void Error(HWND owner, const std::wstring& text) override;
    std::optional<std::wstring> ChooseFile(HWND owner, const std::wstring& initialFolder) override;
    std::optional<std::wstring> ChooseFolder(HWND owner, const std::wstring& title,
                                             const std::wstring& startFolder) override;
    void Beep() override;
    void OpenDocument(HWND owner, const std::wstring& path) override;
    void About(HWND mainWindow) override;

private:
    std::wstring lastChosenName_;  // fills the Open dialog's name box at its next showing
};

}  // namespace pixanote::win32
