/*
 * Splits paths at one cut: FileNameStart scans back for the last byte EndsFolderPart accepts, and
 * the file name, folder and extension are taken from there. Functions returning a view point into
 * the caller's text, which must outlive the result.
 */
#include "platform/path_rules.h"

namespace pixanote::path {

static size_t FileNameStart(std::string_view path) {
    for (size_t i = path.size(); i > 0; --i)
        if (EndsFolderPart(path[i - 1]))
            return i;
    return 0;
}

std::string_view FileNamePart(std::string_view path) {
    return path.substr(FileNameStart(path));
}

std::string_view FolderPart(std::string_view path) {
    return path.substr(0, FileNameStart(path));
}

std::string WithoutTrailingSeparators(std::string_view path) {
    while (path.size() > 1 && EndsFolderPart(path.back()) && path.back() != ':')
        path.remove_suffix(1);
    return std::string(path);
}

std::string_view ExtensionOf(std::string_view path) {
    // Searching the name alone keeps a folder's dot out: "a.b/c" has no extension.
    std::string_view name = FileNamePart(path);
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    return name.substr(dot);
}

std::string DescriptorPathFor(std::string_view imagePath) {
    // The size test keeps the unsigned subtraction from wrapping on paths under four bytes.
    std::string_view stem = imagePath.substr(0, imagePath.size() < 4 ? 0 : imagePath.size() - 4);
    std::string descriptor(stem);
    descriptor += ".texture.txt";
    return descriptor;
}

std::string ReplaceExtension(std::string_view path, std::string_view newExtension) {
    std::string_view extension = ExtensionOf(path);
    std::string replaced(path.substr(0, path.size() - extension.size()));
    replaced += newExtension;
    return replaced;
}

std::string RelativeTo(std::string_view path, std::string_view currentFolder) {
    // The length test also keeps path[rest] below within bounds.
    if (currentFolder.empty() || path.size() <= currentFolder.size() ||
        path.substr(0, currentFolder.size()) != currentFolder)
        return std::string(path);
    // The folder itself may end in a separator (a root); otherwise one must follow it.
    size_t rest = currentFolder.size();
    if (!IsSeparator(currentFolder.back())) {
        // A matching prefix may end inside a name: "/a/bc" is not below "/a/b", as 'c' follows.
        if (!IsSeparator(path[rest]))
            return std::string(path);
        ++rest;
    }
    while (rest < path.size() && IsSeparator(path[rest]))
        ++rest;
    // Only separators followed, so this is the folder itself.
    if (rest == path.size())
        return std::string(path);
    return std::string(path.substr(rest));
}

}  // namespace pixanote::path
