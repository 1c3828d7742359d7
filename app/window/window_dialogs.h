#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pixanote {

// Every modal thing the window shows, and its call to the desktop, in the core's terms: texts
// and paths are UTF-8 here (bytes on Linux). Each toolkit implements it once, over its owner
// window, and converts to its own text inside; the tests answer through a fake, in advance, and
// never wait on a real dialog.
class WindowDialogs {
public:
    virtual ~WindowDialogs() = default;

    // A modal message captioned "Pixanote" with an OK button and no icon; returns once it is
    // dismissed. The text is shown as plain text.
    virtual void ShowMessage(std::string_view text) = 0;
    // The same with an error icon: a failure that ended a command.
    virtual void ShowError(std::string_view text) = 0;
    // The Open File dialog with the one filter "Images" (.jpg, .bmp, .tga, .png), starting in
    // initialFolder unless it is empty. A typed name need not be that of an existing file.
    // Returns the chosen path, or nothing when the user cancels.
    virtual std::optional<std::string> ChooseFile(const std::string& initialFolder) = 0;
    // The folder browser with the given title, showing startFolder when it exists. Returns a
    // folder the user chose in it, or nothing.
    virtual std::optional<std::string> ChooseFolder(std::string_view title,
                                                    const std::string& startFolder) = 0;
    // The system's error sound.
    virtual void Beep() = 0;
    // Hands a document to the desktop to open with its associated viewer; the outcome is not
    // looked at.
    virtual void OpenDocument(const std::string& path) = 0;
    // The About box, centred on the window and modal; returns once it has been closed.
    virtual void ShowAbout() = 0;
};

}  // namespace pixanote
