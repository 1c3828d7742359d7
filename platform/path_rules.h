#pragma once

#include <string>
#include <string_view>

// Every rule about the shape of a path lives here: the rules that differ between platforms in
// path_rules_posix.cpp and path_rules_win32.cpp, the rest in path_rules.cpp. Paths are byte
// strings (UTF-8 on Windows): nothing here decodes or re-encodes a name.
namespace pixanote::path {

// The separator that callers append to a folder.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// True for a byte that ends a path's folder part: "/" on Linux; "\" and ":" on Windows, so
// "C:wall.bmp" names "wall.bmp".
bool EndsFolderPart(char c);

// True for a byte the system takes as a separator between names: "/" on Linux; "\" and "/" on
// Windows. (A drive's ':' ends a folder part but separates no names.)
bool IsSeparator(char c);

// The text after the last separator; the whole path when there is none.
std::string_view FileNamePart(std::string_view path);

// Everything up to and including the last separator; empty when there is none.
std::string_view FolderPart(std::string_view path);

// The path without its trailing separators, keeping a lone "/" root. A ':' is never removed,
// so on Windows "C:\" becomes "C:", the drive's own current folder.
std::string WithoutTrailingSeparators(std::string_view path);

// The extension of the file-name part: from its last '.' to the end, the dot included;
// empty when the name has no dot.
std::string_view ExtensionOf(std::string_view path);

// The texture descriptor beside an image: the path less its last four bytes, whatever they
// are, plus ".texture.txt". A path shorter than four bytes loses all of them.
std::string DescriptorPathFor(std::string_view imagePath);

// The path with the extension of its file-name part replaced by newExtension, or with
// newExtension appended when the name has no dot.
std::string ReplaceExtension(std::string_view path, std::string_view newExtension);

// The folder string a scan takes for `folder`: the folder with one separator appended without
// looking, so a folder typed with a trailing separator gets a second. On Windows a bare drive
// ("Y:") gets none: it names that drive's current folder, which "Y:\" would turn into its root.
std::string FolderString(std::string_view folder);

// A path typed with forward slashes, in the platform's own separators (unchanged on Linux;
// every "/" becomes "\" on Windows).
std::string WithNativeSeparators(std::string path);

// True for a path that does not depend on the current folder: "/..." on Linux; "X:\...",
// "X:/..." or a UNC path ("\\server\share\...") on Windows.
bool IsAbsolute(std::string_view path);

// `path` relative to `currentFolder` (a full path, without a separator at its end unless it is a
// root) when it lies below that folder: the rest after the folder and its separators; else, the
// folder itself included, `path` as it is. The folder is compared byte for byte, letter case
// included.
std::string RelativeTo(std::string_view path, std::string_view currentFolder);

// The full path, as messages name a file: made absolute against the current folder, with "."
// and ".." resolved and runs of separators taken as one. Linux does this by the text alone and
// keeps ".." at the root; Windows asks the system (GetFullPathNameW), but keeps every name as it
// stands, trailing dots and blanks included, so the message names the entry that was used. A
// trailing separator is kept.
std::string AbsolutePath(std::string_view path);

}  // namespace pixanote::path
