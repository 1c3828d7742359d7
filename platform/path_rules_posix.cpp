#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/path_rules.h"

namespace pixanote::path {

bool EndsFolderPart(char c) {
    return c == '/';
}

bool IsSeparator(char c) {
    return c == '/';
}

std::string WithNativeSeparators(std::string path) {
    return path;
}

std::string FolderString(std::string_view folder) {
    std::string folderString(folder);
    folderString += kSeparator;
    return folderString;
}

bool IsAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

namespace {

std::string CurrentFolder() {
    // getcwd with a null buffer sizes the answer itself, so deep folders are no problem.
    struct FreeDeleter {
        void operator()(char* text) const { free(text); }
    };
    std::unique_ptr<char, FreeDeleter> cwd(getcwd(nullptr, 0));
    return cwd ? std::string(cwd.get()) : std::string();
}

}  // namespace

std::string AbsolutePath(std::string_view path) {
    std::string joined;
    if (!IsAbsolute(path)) {
        joined = CurrentFolder();
        // Without a current folder there is nothing to resolve against: keep the text.
        if (!IsAbsolute(joined))
            return std::string(path);
        joined += '/';
    }
    joined += path;

    // Resolved by the text alone: a link named before ".." is not followed, as a full path on
    // Windows is not.
    std::vector<std::string_view> names;
    std::string_view rest = joined;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view name = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
            continue;
        }
        names.push_back(name);
    }
    std::string absolute;
    for (std::string_view name : names) {
        absolute += '/';
        absolute += name;
    }
    if (absolute.empty() || (!path.empty() && path.back() == '/'))
        absolute += '/';
    return absolute;
}

}  // namespace pixanote::path
