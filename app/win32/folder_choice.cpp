#include "app/win32/folder_choice.h"

#include <windows.h>

namespace pixanote::win32 {

namespace {

// Folder names compare as the file system does: without regard to case, and with or without a
// trailing backslash.
std::wstring Comparable(std::wstring folder) {
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    if (!folder.empty())
        CharUpperBuffW(folder.data(), static_cast<DWORD>(folder.size()));
    return folder;
}

}  // namespace

bool FolderChoice::Selected(const std::wstring& folder) {
    current_ = folder;
    // A selection the browser makes by itself takes back an earlier choice: OK would accept a
    // folder nobody chose.
    chosen_ = userInput_;
    return Acceptable();
}

bool FolderChoice::PickedSelection() {
    chosen_ = true;
    return Acceptable();
}

bool FolderChoice::Accepts(const std::wstring& folder) const {
    return Acceptable() && !folder.empty() && Comparable(folder) == Comparable(current_);
}

}  // namespace pixanote::win32
