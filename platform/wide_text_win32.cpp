#include "platform/wide_text.h"

#include <windows.h>

#include <cstdint>

namespace pixanote::wide {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool IsHighSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void AppendWide(std::wstring& out, uint32_t code) {
    if (code < 0x10000) {
        out += static_cast<wchar_t>(code);
        return;
    }
    code -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (code >> 10));
    out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
}

// Decodes one sequence at text[i]: its code point (a lone surrogate allowed) and length, or
// length 0 when the bytes there begin no valid sequence.
struct Decoded {
    uint32_t code = 0;
    size_t length = 0;
};

Decoded DecodeAt(std::string_view text, size_t i) {
    auto byte = [&](size_t at) { return static_cast<uint8_t>(text[at]); };
    uint8_t lead = byte(i);
    if (lead < 0x80)
        return {lead, 1};
    size_t length = 0;
    uint32_t code = 0;
    uint32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u, lowest = 0x10000;
    } else {
        return {};
    }
    if (text.size() - i < length)
        return {};
    for (size_t k = 1; k < length; ++k) {
        uint8_t next = byte(i + k);
        if ((next & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (next & 0x3Fu);
    }
    if (code < lowest || code > 0x10FFFF)
        return {};
    return {code, length};
}

}  // namespace

std::string Utf8FromWide(std::wstring_view text) {
    std::string out;
    AppendUtf8FromWide(out, text);
    return out;
}

void AppendUtf8FromWide(std::string& out, std::wstring_view text) {
    out.reserve(out.size() + text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t unit = static_cast<uint16_t>(text[i]);
        if (IsHighSurrogate(unit) && i + 1 < text.size() &&
            IsLowSurrogate(static_cast<uint16_t>(text[i + 1]))) {
            uint32_t low = static_cast<uint16_t>(text[++i]);
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            continue;
        }
        AppendUtf8(out, unit);
    }
}

std::wstring WideFromUtf8(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        Decoded decoded = DecodeAt(text, i);
        if (decoded.length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        AppendWide(out, decoded.code);
        i += decoded.length;
    }
    return out;
}

namespace {

// A name that the system would change gets this mark after it, so its dots and blanks are no
// longer trailing and it names no device, and loses it again once the path is full. "|" can
// stand in no name.
constexpr wchar_t kMark = L'|';

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// A name that ends in a dot or a blank, which the system trims unless the path carries the
// "\\?\" prefix. "." and ".." are no names: they step through folders.
bool TrimmedBySystem(std::wstring_view name) {
    return !name.empty() && name != L"." && name != L".." &&
           (name.back() == L'.' || name.back() == L' ');
}

enum class Names { Trimmed, All };

// `path` with kMark after every name the system would trim, or around every name at all.
std::wstring MarkNames(std::wstring_view path, Names which) {
    std::wstring marked;
    marked.reserve(path.size() + 4);
    // A drive ("Y:", as in "Y:." or "Y:sub.") is no part of the first name.
    size_t start = 0;
    if (path.size() >= 2 && path[1] == L':') {
        marked += path.substr(0, 2);
        start = 2;
    }
    for (size_t i = start; i <= path.size(); ++i) {
        if (i < path.size() && !IsSeparator(path[i]))
            continue;
        std::wstring_view name = path.substr(start, i - start);
        const bool isName = !name.empty() && name != L"." && name != L"..";
        // Before the name as well: the system takes "NUL.txt" for a device by what comes
        // before its first dot.
        if (which == Names::All && isName)
            marked += kMark;
        marked += name;
        if (which == Names::All ? isName : TrimmedBySystem(name))
            marked += kMark;
        if (i < path.size())
            marked += path[i];
        start = i + 1;
    }
    return marked;
}

}  // namespace

std::wstring WidePath(std::string_view path) {
    std::wstring wide = WideFromUtf8(path);
    if (wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\"))
        return wide;
    // CreateDirectoryW's limit is the lowest (MAX_PATH less room for an 8.3 name).
    constexpr size_t kClassicLimit = MAX_PATH - 12;
    const bool trimmed = MarkNames(wide, Names::Trimmed).size() != wide.size();
    if (wide.size() < kClassicLimit && !trimmed)
        return wide;
    std::optional<std::wstring> full = LiteralFullPath(wide);
    if (!full)
        return wide;
    if (full->starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full->substr(2);
    return L"\\\\?\\" + *full;
}

std::optional<std::wstring> LiteralFullPath(const std::wstring& path) {
    // A path that holds the mark already names nothing; the system may make of it what it will.
    if (path.find(kMark) != std::wstring::npos)
        return FullPathName(path);
    // Every name is marked: a marked name is neither trimmed nor taken for a device ("NUL.txt"
    // would become "\\.\NUL").
    std::optional<std::wstring> full = FullPathName(MarkNames(path, Names::All));
    if (full)
        std::erase(*full, kMark);
    return full;
}

std::optional<std::wstring> FullPathName(const std::wstring& path) {
    DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return std::nullopt;
    std::wstring full(needed, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return std::nullopt;
    full.resize(length);
    return full;
}

}  // namespace pixanote::wide
