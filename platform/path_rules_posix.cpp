#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/path_rules.h"

namespace pixanote::path {

bool EndsFolderPart(char c) { return c == '/'; }

static size_t FileNameStart(std::string_view path) {
    for (size_t i = path.size(); i > 0; --i)
        if (EndsFolderPart(path[i - 1]))
            return i;
    return 0;
}

std::string_view FileNamePart(std::string_view path) { return path.substr(FileNameStart(path)); }

std::string_view FolderPart(std::string_view path) {
    return path.substr(0, FileNameStart(path));
}

std::string_view ExtensionOf(std::string_view path) {
    std::string_view name = FileNamePart(path);
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    return name.substr(dot);
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string DescriptorPathFor(std::string_view imagePath) {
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

std::string WithNativeSeparators(std::string path) { return path; }

std::string AbsolutePath(std::string_view path) {
    if (!path.empty() && path.front() == '/')
        return std::string(path);
    // getcwd with a null buffer sizes the answer itself, so deep folders are no problem.
    struct FreeDeleter {
        void operator()(char* text) const { free(text); }
    };
    std::unique_ptr<char, FreeDeleter> cwd(getcwd(nullptr, 0));
    if (!cwd)
        return std::string(path);
    std::string absolute(cwd.get());
    if (absolute.empty() || absolute.back() != '/')
        absolute += '/';
    absolute += path;
    return absolute;
}

}  // namespace pixanote::path
