#include <windows.h>

#include <optional>

#include "platform/path_rules.h"
#include "platform/wide_text.h"

namespace pixanote::path {

bool EndsFolderPart(char c) {
    return c == '\\' || c == ':';
}

std::string WithNativeSeparators(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

bool IsAbsolute(std::string_view path) {
    auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]))
        return true;
    bool letter = path.size() >= 3 &&
                  ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return letter && path[1] == ':' && isSeparator(path[2]);
}

std::string AbsolutePath(std::string_view path) {
    std::optional<std::wstring> full = wide::FullPathName(wide::WideFromUtf8(path));
    if (!full)
        return std::string(path);
    return wide::Utf8FromWide(*full);
}

}  // namespace pixanote::path
