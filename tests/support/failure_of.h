#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/operation_failure.h"
#include "platform/file_system.h"

namespace pixanote::testing {

// The message of the OperationFailure that `action` throws, or "(no failure)".
inline std::string FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const OperationFailure& failure) {
        return failure.what();
    }
    return "(no failure)";
}

// The names in a folder, in listing order: shows what a failed write left behind.
inline std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::FolderEntry& entry : fs::ListFolder(folder))
        names.push_back(entry.name);
    return names;
}

}  // namespace pixanote::testing
