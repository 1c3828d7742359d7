#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pixanote {

// The only way the core reaches the user. The window, the command-line front end and the
// tests each implement it; no core code ever opens a dialog or touches a stream itself.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    // Appends one whole line at the end of the log.
    virtual void AppendLog(std::string_view line) = 0;
    // A modal message with an OK button, captioned "Pixanote". Returns once it is dismissed.
    virtual void ShowMessage(std::string_view text) = 0;
    // A failure that ended a command, already worded for the error box (see FailureBoxText).
    virtual void ReportFailure(std::string_view text) = 0;
    // The Open File dialog. Starts in initialFolder when it is not empty. Returns the chosen
    // path, or nothing when the user cancels.
    virtual std::optional<std::string> ChooseFile(const std::string& initialFolder) = 0;
    // The folder browser with the given title, showing startFolder when that folder exists but
    // with nothing chosen in it. Returns a folder that the user chose or typed, or nothing.
    virtual std::optional<std::string> ChooseFolder(std::string_view title,
                                                    const std::string& startFolder) = 0;
    // The system's error sound.
    virtual void Beep() = 0;
    // How far a long command that logs little has come ("1200 images checked"), shown in place
    // of the last one, after every line logged so far; empty when it is over, and the text
    // goes. Nothing where nobody watches.
    virtual void ShowProgress(std::string_view /*text*/) {}
};

// A log entry as one displayed line: each CR or LF inside it shown as "?". File names may hold
// line breaks; a log (and any script reading pixanote-cli's output) relies on one entry a line.
inline std::string AsOneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = '?';
    return line;
}

// Text as a terminal or console window is shown it: each control byte (below 0x20, and 0x7F)
// shown as "?", CR and LF included, as for a log line, and each C1 control as well: U+0080 to
// U+009F in UTF-8, and a byte from 0x80 to 0x9F that is not part of a valid UTF-8 sequence,
// which a terminal may take for one (0x9B starts an escape sequence as ESC [ does). A file name
// holding an escape sequence could otherwise retitle the window, clear the screen or move the
// cursor. Every other UTF-8 sequence, and every other byte, is left as it is.
std::string AsTerminalText(std::string_view text);

}  // namespace pixanote
