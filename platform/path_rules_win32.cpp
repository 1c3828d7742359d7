/*
 * Windows answers to the platform-dependent path rules, worked out on the UTF-8 bytes except in
 * AbsolutePath, which converts to wide text and back.
 */
#include <windows.h>

#include <optional>

#include "platform/path_rules.h"
#include "platform/wide_text.h"

namespace pixanote::path {

bool EndsFolderPart(char c) {
    return c == '\\' || c == ':';
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string WithNativeSeparators(std::string path) {
    // No byte of a multi-byte UTF-8 character equals '/', so names outside ASCII stay intact.
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

namespace {

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string FolderString(std::string_view folder) {
    std::string folderString(folder);
    const bool bareDrive = folder.size() == 2 && IsDriveLetter(folder[0]) && folder[1] == ':';
    if (!bareDrive)
        folderString += kSeparator;
    return folderString;
}

bool IsAbsolute(std::string_view path) {
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return true;
    // The third byte decides: "C:wall.bmp" fails here because it depends on the drive's current
    // folder.
    return path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' && IsSeparator(path[2]);
}

std::string AbsolutePath(std::string_view path) {
    std::optional<std::wstring> full = wide::LiteralFullPath(wide::WideFromUtf8(path));
    // With no full path to give, the caller gets its own text back.
    if (!full)
        return std::string(path);
    return wide::Utf8FromWide(*full);
}

}  // namespace pixanote::path
