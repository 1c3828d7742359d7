#pragma once

#include <string>
#include <string_view>

#include "platform/wide_text.h"

// The window's edge between the core's UTF-8 and the system's UTF-16: every text of app/win32
// crosses it here.
namespace pixanote::win32 {

inline std::wstring Wide(std::string_view utf8) {
    return wide::WideFromUtf8(utf8);
}

inline std::string Utf8(std::wstring_view text) {
    return wide::Utf8FromWide(text);
}

}  // namespace pixanote::win32
