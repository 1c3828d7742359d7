/*
 * Gives the roaming application data folder as UTF-8, and creates folders, counting one that
 * already exists as success.
 */
#include <windows.h>

#include <shlobj.h>

#include "platform/file_system.h"
#include "platform/user_folders.h"
#include "platform/wide_text.h"

namespace pixanote::fs {

std::string UserConfigFolder() {
    wchar_t* folder = nullptr;
    std::string found;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)))
        found = wide::Utf8FromWide(folder);
    // Needed after a failed call as well; a null pointer is ignored.
    CoTaskMemFree(folder);
    // Stopping at three characters keeps a drive root such as "C:\" whole.
    while (found.size() > 3 && found.back() == '\\')
        found.pop_back();
    return found;
}

int MakeFolder(const std::string& path) {
    if (CreateDirectoryW(wide::WidePath(path).c_str(), nullptr))
        return 0;
    int error = static_cast<int>(GetLastError());
    if (error == ERROR_ALREADY_EXISTS && IsExistingFolder(path))
        return 0;
    return error;
}

}  // namespace pixanote::fs
