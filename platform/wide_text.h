#pragma once

#include <optional>
#include <string>
#include <string_view>

// The Windows edge of the core's byte-string paths. The core keeps every path in UTF-8; the
// platform layer calls the wide (W) functions and converts here. Names on Windows are UTF-16
// units that need not pair up, so the UTF-8 side is its generalised form (WTF-8): a lone
// surrogate is kept as its own three-byte sequence, and every name the system hands out comes
// back to it unchanged. Only the Win32 sources include this header.
namespace pixanote::wide {

// UTF-16 units to UTF-8 (lone surrogates as three bytes each).
std::string Utf8FromWide(std::wstring_view text);

// The same, appended to `out`: a listing converts each name into one reused buffer.
void AppendUtf8FromWide(std::string& out, std::wstring_view text);

// UTF-8 to UTF-16 units. A byte that begins no valid sequence (text read from an old settings
// file in another code page) becomes U+FFFD, so it names no file rather than another one.
std::wstring WideFromUtf8(std::string_view text);

// A path for the W functions: converted, and, when it is too long for the classic 260-unit
// limit or holds a name that ends in a dot or a blank, made full (LiteralFullPath) and given the
// "\\?\" prefix ("\\?\UNC\" for a network path). The prefix lifts the length limit without any
// system setting, and keeps the system from trimming those names: "sub." stays "sub.", the
// folder a listing named, instead of becoming "sub".
std::wstring WidePath(std::string_view path);

// The full path the system makes of `path` (GetFullPathNameW), or nothing when it cannot.
std::optional<std::wstring> FullPathName(const std::wstring& path);

// The same, but every name kept as it stands: GetFullPathNameW resolves "." and ".." and the
// current folders, and would also drop the trailing dots and blanks of a name and turn a name
// such as "NUL.txt" into the device "\\.\NUL".
std::optional<std::wstring> LiteralFullPath(const std::wstring& path);

}  // namespace pixanote::wide
