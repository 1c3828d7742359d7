// windows.h first: the other system headers build on it.
#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

#include "app/win32/about_box.h"
#include "app/win32/dialogs.h"
#include "app/win32/folder_choice.h"
#include "platform/file_system.h"
#include "platform/wide_text.h"

namespace pixanote::win32 {

namespace {

constexpr const wchar_t* kCaption = L"Pixanote";
// Room for the longest path the system can hand back (with the "\\?\" prefix lifted).
constexpr size_t kLongPathUnits = 32768;

// The path of an item of the browser's tree, or an empty text for an item that is no folder of
// the file system (the Desktop's virtual root, a printer, the network neighbourhood).
std::wstring FolderPathOf(PCIDLIST_ABSOLUTE item) {
    std::vector<wchar_t> path(kLongPathUnits, L'\0');
    if (!item ||
        !SHGetPathFromIDListEx(item, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT))
        return L"";
    return std::wstring(path.data());
}

// What the browser needs in its callback.
struct Browse {
    std::wstring startFolder;  // empty: the browser opens at the root of its tree
    FolderChoice choice;
};

int CALLBACK BrowseCallback(HWND browser, UINT message, LPARAM item, LPARAM data) {
    auto* browse = reinterpret_cast<Browse*>(data);
    if (message == BFFM_INITIALIZED) {
        if (!browse->startFolder.empty())
            SendMessageW(browser, BFFM_SETSELECTIONW, TRUE,
                         reinterpret_cast<LPARAM>(browse->startFolder.c_str()));
        SendMessageW(browser, BFFM_ENABLEOK, 0, FALSE);
        browse->choice.Started();
        return 0;
    }
    if (message == BFFM_SELCHANGED) {
        const bool acceptable =
            browse->choice.Selected(FolderPathOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(item)));
        SendMessageW(browser, BFFM_ENABLEOK, 0, acceptable ? TRUE : FALSE);
    }
    return 0;
}

}  // namespace

void SystemDialogs::Message(HWND owner, const std::wstring& text) {
    MessageBoxW(owner, text.c_str(), kCaption, MB_OK);
}

void SystemDialogs::Error(HWND owner, const std::wstring& text) {
    MessageBoxW(owner, text.c_str(), kCaption, MB_OK | MB_ICONERROR);
}

std::optional<std::wstring> SystemDialogs::ChooseFile(HWND owner,
                                                      const std::wstring& initialFolder) {
    std::vector<wchar_t> name(kLongPathUnits, L'\0');
    lastChosenName_.copy(name.data(), name.size() - 1);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    // One entry, pairs of description and patterns, the list ended by an empty description.
    dialog.lpstrFilter = L"Images\0*.jpg;*.bmp;*.tga\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    // No check that the file or its folder exists: a typed name goes to the command as it is.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog))
        return std::nullopt;

    std::wstring chosen(name.data());
    if (dialog.nFileOffset < chosen.size())
        lastChosenName_ = chosen.substr(dialog.nFileOffset);
    return chosen;
}

std::optional<std::wstring> SystemDialogs::ChooseFolder(HWND owner, const std::wstring& title,
                                                        const std::wstring& startFolder) {
    const std::wstring shownFolder =
        fs::IsExistingFolder(wide::Utf8FromWide(startFolder)) ? startFolder : L"";
    // With no start folder the browser shows the root of its tree: the Desktop, which is an
    // empty item list.
    const SHITEMID rootEnd{};
    const std::wstring shownAtStart =
        shownFolder.empty() ? FolderPathOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(&rootEnd))
                            : shownFolder;
    Browse state{shownFolder, FolderChoice(shownAtStart)};

    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
    browse.lpfn = BrowseCallback;
    browse.lParam = reinterpret_cast<LPARAM>(&state);
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    if (!chosen)
        return std::nullopt;
    std::wstring folder = FolderPathOf(chosen);
    CoTaskMemFree(chosen);
    // OK is enabled only for a folder of the user's choosing, but the browser's own keyboard
    // handling is not ours: refuse anything else once more here.
    if (!state.choice.Accepts(folder))
        return std::nullopt;
    return folder;
}

void SystemDialogs::Beep() {
    MessageBeep(MB_ICONERROR);
}

void SystemDialogs::OpenDocument(HWND owner, const std::wstring& path) {
    ShellExecuteW(owner, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void SystemDialogs::About(HWND mainWindow) {
    ShowAboutBox(mainWindow);
}

}  // namespace pixanote::win32
