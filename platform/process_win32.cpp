#include <windows.h>

#include <shellapi.h>

#include <bit>
#include <cstdlib>

#include "platform/process.h"
#include "platform/wide_text.h"

namespace pixanote::process {

namespace {

UINT originalOutputCodePage = 0;

void RestoreOutputCodePage() {
    if (originalOutputCodePage != 0)
        SetConsoleOutputCP(originalOutputCodePage);
}

bool IsDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// Explorer quotes a drive's root as "Q:\" (the "%V" of the context menu on the background of a
// drive's root), which CommandLineToArgvW splits as Q:" : a backslash before a quote stands for
// the quote. A quote can stand in no name, so Q:" names nothing and is read as the root it was
// meant to be. Every other parameter stays as split, so every command line that works now, the
// menu's for any other folder included, reads as before (registering "%V\." instead would
// change those: the log would show C:\Textures\.\ for the folder C:\Textures).
std::wstring WithDriveRootRead(std::wstring parameter) {
    if (parameter.size() == 3 && IsDriveLetter(parameter[0]) && parameter[1] == L':' &&
        parameter[2] == L'"')
        parameter[2] = L'\\';
    return parameter;
}

}  // namespace

std::vector<std::string> CommandLineParameters(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> params;
    if (wide == nullptr)
        return params;
    for (int i = 1; i < count; ++i)
        params.push_back(wide::Utf8FromWide(WithDriveRootRead(wide[i])));
    LocalFree(wide);
    return params;
}

namespace {

bool IsConsole(DWORD standardHandle) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

}  // namespace

bool StandardOutputIsTerminal() {
    return IsConsole(STD_OUTPUT_HANDLE);
}

bool StandardErrorIsTerminal() {
    return IsConsole(STD_ERROR_HANDLE);
}

void PrepareConsoleOutput() {
    if (!StandardOutputIsTerminal() || originalOutputCodePage != 0)
        return;
    originalOutputCodePage = GetConsoleOutputCP();
    if (originalOutputCodePage == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) {
        originalOutputCodePage = 0;
        return;
    }
    std::atexit(RestoreOutputCodePage);
}

std::string ExecutablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return wide::Utf8FromWide(buffer);
        }
        if (buffer.size() >= 32768)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string CurrentFolder() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0)
        return {};
    std::wstring buffer(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, buffer.data());
    if (length == 0 || length >= needed)
        return {};
    buffer.resize(length);
    return wide::Utf8FromWide(buffer);
}

unsigned UsableProcessorCount() {
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<uint64_t>(process)));
    // A process spread over several processor groups has no one mask: count them all.
    const DWORD active = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return active > 0 ? static_cast<unsigned>(active) : 1;
}

size_t SpareFileDescriptors() {
    return kManyFileDescriptors;
}

void IgnoreFileSizeSignal() {}

}  // namespace pixanote::process
