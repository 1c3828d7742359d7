#include "core/operation_failure.h"

#include <exception>
#include <new>

#include "core/user_interface.h"

namespace pixanote {

std::string FailureBoxText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

bool RunCommand(UserInterface& ui, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const OperationFailure& failure) {
        ui.ReportFailure(FailureBoxText(failure.what()));
    } catch (const std::bad_alloc&) {
        ui.ReportFailure(FailureBoxText("Out of memory"));
    } catch (const std::exception& unexpected) {
        // Nothing else should escape a command; should anything, it ends the command with what
        // it says, never the program without a word.
        ui.ReportFailure(FailureBoxText(unexpected.what()));
    }
    return false;
}

}  // namespace pixanote
