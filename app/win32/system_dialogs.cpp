// windows.h first: the other system headers build on it.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windowsx.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/win32/system_dialogs.h"

#include "app/win32/about_box.h"
#include "app/win32/folder_choice.h"
#include "app/win32/wide.h"
#include "app/window/window_design.h"
#include "platform/file_system.h"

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

// What the browser needs in its callback and in its tree's input handler.
struct Browse {
    std::wstring startFolder;  // empty: the browser opens at the root of its tree
    FolderChoice choice;
    HWND browser = nullptr;
};

constexpr UINT_PTR kTreeInputId = 1;
constexpr UINT_PTR kOkRuleId = 2;

// A key that may move the tree's selection. Enter, Escape and Tab act on the dialog, and Enter
// must never make the current selection the user's.
bool MovesInTree(UINT message, WPARAM key) {
    if (message == WM_CHAR)
        return key != L'\r' && key != L'\n' && key != 0x1B && key != L'\t';
    if (message != WM_KEYDOWN)
        return false;
    switch (key) {
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_TAB:
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
            return false;
        default:
            return true;
    }
}

// Stands in front of the browser's tree to tell the user's selections from the browser's own:
// a selection reported while the tree handles a key or a click is the user's.
LRESULT CALLBACK TreeInput(HWND tree, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR data) {
    auto* browse = reinterpret_cast<Browse*>(data);
    const bool key = MovesInTree(message, wParam);
    const bool click = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(tree, TreeInput, kTreeInputId);
    if (!key && !click)
        return DefSubclassProc(tree, message, wParam, lParam);

    TVHITTESTINFO hit{};
    hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (click)
        TreeView_HitTest(tree, &hit);
    browse->choice.UserInput(true);
    LRESULT result = DefSubclassProc(tree, message, wParam, lParam);
    browse->choice.UserInput(false);
    // A click on the item that was already selected reports no new selection, yet it is the
    // user's choice all the same.
    if (click && hit.hItem && (hit.flags & TVHT_ONITEM) && hit.hItem == TreeView_GetSelection(tree))
        SendMessageW(browse->browser, BFFM_ENABLEOK, 0, browse->choice.PickedSelection());
    return result;
}

// Stands in front of the browser itself, so that OK follows our rule whoever sets it: the
// browser enables OK again by itself after it has told us of a new selection (Wine's does, for
// any folder of the file system), and that must not undo our BFFM_ENABLEOK. A click on OK or an
// Enter that reaches it while nothing is chosen is refused there too, and the browser stays open.
LRESULT CALLBACK OkRule(HWND browser, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                        DWORD_PTR data) {
    const auto* browse = reinterpret_cast<const Browse*>(data);
    switch (message) {
        case BFFM_ENABLEOK:
            lParam = browse->choice.Acceptable();
            break;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK && !browse->choice.Acceptable())
                return 0;
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(browser, OkRule, kOkRuleId);
            break;
        default:
            break;
    }
    return DefSubclassProc(browser, message, wParam, lParam);
}

BOOL CALLBACK FindTree(HWND child, LPARAM found) {
    wchar_t className[32];
    if (GetClassNameW(child, className, 32) && std::wstring_view(className) == WC_TREEVIEWW) {
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
    }
    return TRUE;
}

int CALLBACK BrowseCallback(HWND browser, UINT message, LPARAM item, LPARAM data) {
    auto* browse = reinterpret_cast<Browse*>(data);
    if (message == BFFM_INITIALIZED) {
        browse->browser = browser;
        SetWindowSubclass(browser, OkRule, kOkRuleId, reinterpret_cast<DWORD_PTR>(browse));
        HWND tree = nullptr;
        EnumChildWindows(browser, FindTree, reinterpret_cast<LPARAM>(&tree));
        if (tree)
            SetWindowSubclass(tree, TreeInput, kTreeInputId, reinterpret_cast<DWORD_PTR>(browse));
        if (!browse->startFolder.empty())
            SendMessageW(browser, BFFM_SETSELECTIONW, TRUE,
                         reinterpret_cast<LPARAM>(browse->startFolder.c_str()));
        SendMessageW(browser, BFFM_ENABLEOK, 0, browse->choice.Acceptable());
        return 0;
    }
    if (message == BFFM_SELCHANGED) {
        const bool acceptable =
            browse->choice.Selected(FolderPathOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(item)));
        SendMessageW(browser, BFFM_ENABLEOK, 0, acceptable);
    }
    return 0;
}

}  // namespace

void SystemDialogs::ShowMessage(std::string_view text) {
    MessageBoxW(owner_, Wide(text).c_str(), kCaption, MB_OK);
}

void SystemDialogs::ShowError(std::string_view text) {
    MessageBoxW(owner_, Wide(text).c_str(), kCaption, MB_OK | MB_ICONERROR);
}

std::optional<std::string> SystemDialogs::ChooseFile(const std::string& initialFolderUtf8) {
    const std::wstring initialFolder = Wide(initialFolderUtf8);
    std::vector<wchar_t> name(kLongPathUnits, L'\0');
    lastChosenName_.copy(name.data(), name.size() - 1);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner_;
    // One entry, pairs of description and patterns, the list ended by an empty description.
    // "Images\0*.jpg;*.bmp;*.tga;*.png\0", and the second NUL of c_str()'s.
    const std::wstring filter = Wide(std::string(window_design::kImageFilterName) + '\0' +
                                     window_design::ImagePatterns(";") + '\0');
    dialog.lpstrFilter = filter.c_str();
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
    return Utf8(chosen);
}

std::optional<std::string> SystemDialogs::ChooseFolder(std::string_view titleUtf8,
                                                       const std::string& startFolder) {
    const std::wstring title = Wide(titleUtf8);
    const std::wstring shownFolder = fs::IsExistingFolder(startFolder) ? Wide(startFolder) : L"";
    Browse state{shownFolder, FolderChoice{}};

    BROWSEINFOW browse{};
    browse.hwndOwner = owner_;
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
    return Utf8(folder);
}

void SystemDialogs::Beep() {
    MessageBeep(MB_ICONERROR);
}

void SystemDialogs::OpenDocument(const std::string& path) {
    ShellExecuteW(owner_, L"open", Wide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void SystemDialogs::ShowAbout() {
    ShowAboutBox(owner_);
}

}  // namespace pixanote::win32
