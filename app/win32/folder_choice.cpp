#include "app/win32/folder_choice.h"

#include <windows.h>

#include <utility>

namespace pixanote::win32 {

namespace {

// Folder names compare as the file system does: without regard to case, and with or without a
// trailing backslash (the start folder may carry one, the browser's report does not).
std::wstring Comparable(std::wstring folder) {
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    if (!folder.empty())
        CharUpperBuffW(folder.data(), static_cast<DWORD>(folder.size()));
    return folder;
}

}  // namespace

FolderChoice::FolderChoice(std::wstring shownAtStart)
    : shownAtStart_(Comparable(std::move(shownAtStart))) {}

bool FolderChoice::Selected(const std::wstring& folder) {
    if (!started_)
        return false;
    if (Comparable(folder) != shownAtStart_)
        moved_ = true;
    return Accepts(folder);
}

}  // namespace pixanote::win32
