#pragma once

#include <functional>
#include <string>

#include "core/operation_failure.h"
#include "platform/file_system.h"

namespace pixanote::fixtures {

// The message of the OperationFailure that `action` throws, or "(no failure)".
inline std::string FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const OperationFailure& failure) {
        return failure.what();
    }
    return "(no failure)";
}

// The system's reason when a folder stands where a file is to be created, and when the folder
// a file is to be created in is missing. Windows (and Wine, in other words) says these its own
// way, so tests compare with the system's own text.
inline std::string ReasonFolderInTheWay() {
#ifdef _WIN32
    return fs::SystemReason(5);  // ERROR_ACCESS_DENIED
#else
    return fs::SystemReason(21);  // EISDIR
#endif
}
inline std::string ReasonMissingFolder() {
#ifdef _WIN32
    return fs::SystemReason(3);  // ERROR_PATH_NOT_FOUND
#else
    return fs::SystemReason(2);   // ENOENT
#endif
}

}  // namespace pixanote::fixtures
