#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pixanote {

class UserInterface;

// A failure that ends the whole command in progress ("Cannot create file ...", "Stream write
// error", "Read beyond end of file"). what() is the exact message, without the full stop that
// the error box may add. A failure that comes from a system call keeps its error code (errno on
// Linux, GetLastError() on Windows), so a caller can name the failure its own way without
// asking the system again; 0 when there is none.
class OperationFailure : public std::runtime_error {
public:
    explicit OperationFailure(const std::string& message, int systemError = 0)
        : std::runtime_error(message), systemError_(systemError) {}

    int systemError() const { return systemError_; }

private:
    int systemError_;
};

// The text the error box shows for a failure: the message, plus a full stop when its last
// byte sorts after '.' (so "Stream write error" gains one and a message ending in '"' not).
std::string FailureBoxText(std::string_view message);

// Runs one command and catches, once, whatever failure escapes it, reporting it through ui.
// Returns true when the command ran to its end.
bool RunCommand(UserInterface& ui, const std::function<void()>& command);

}  // namespace pixanote
