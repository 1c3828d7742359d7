#pragma once

#include <string>
#include <string_view>

// Every rule about the shape of a path lives here, so that a Windows build changes one file.
// Paths are byte strings: nothing here decodes or re-encodes a name.
namespace pixanote::path {

// The separator that callers append to a folder ("/" here, "\" on Windows).
inline constexpr char kSeparator = '/';

// True for a byte that ends a path's folder part: "/" here; "\" and ":" on Windows.
bool EndsFolderPart(char c);

// The text after the last separator; the whole path when there is none.
std::string_view FileNamePart(std::string_view path);

// Everything up to and including the last separator; empty when there is none.
std::string_view FolderPart(std::string_view path);

// The extension of the file-name part: from its last '.' to the end, the dot included;
// empty when the name has no dot.
std::string_view ExtensionOf(std::string_view path);

// Maps A-Z to a-z and leaves every other byte as it is.
std::string LowerAscii(std::string_view text);

// The texture descriptor beside an image: the path less its last four bytes, whatever they
// are, plus ".texture.txt". A path shorter than four bytes loses all of them.
std::string DescriptorPathFor(std::string_view imagePath);

// The path with the extension of its file-name part replaced by newExtension, or with
// newExtension appended when the name has no dot.
std::string ReplaceExtension(std::string_view path, std::string_view newExtension);

// A path typed with forward slashes, in the platform's own separators (unchanged here).
std::string WithNativeSeparators(std::string path);

// The path made absolute against the current folder; already absolute paths are unchanged.
std::string AbsolutePath(std::string_view path);

}  // namespace pixanote::path
