// The folder browser's rule: OK counts only for a selection the user made; and the real
// browser, which keeps OK disabled until then.
#include "app/win32/folder_choice.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/win32/system_dialogs.h"
#include "tests/app/win32/window_lookup.h"
#include "tests/support/temp_folder.h"

namespace pixanote::win32 {
namespace {

// What happens in the browser, in order.
struct Event {
    enum Kind { BrowserSelects, UserSelects, UserClicksSelection } kind;
    std::wstring folder;  // for the selections; empty for an item that is no folder
};

TEST(FolderChoice, CountsOnlyASelectionTheUserMade) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        bool acceptable;
    };
    const Case cases[] = {
        {.name = "the browser's own default",
         .events = {{Event::BrowserSelects, L"C:\\users\\me\\Desktop"}},
         .acceptable = false},
        {.name = "the start folder, then a drive the tree could show instead of it",
         .events = {{Event::BrowserSelects, L"Z:\\textures"}, {Event::BrowserSelects, L"Z:\\"}},
         .acceptable = false},
        {.name = "a folder the user moved to",
         .events = {{Event::BrowserSelects, L"Z:\\"}, {Event::UserSelects, L"Z:\\textures"}},
         .acceptable = true},
        {.name = "back to the start folder by the user",
         .events = {{Event::BrowserSelects, L"Z:\\textures"},
                    {Event::UserSelects, L"Z:\\"},
                    {Event::UserSelects, L"Z:\\textures"}},
         .acceptable = true},
        {.name = "the selection clicked as it stands",
         .events = {{Event::BrowserSelects, L"Z:\\textures"}, {Event::UserClicksSelection, L""}},
         .acceptable = true},
        {.name = "a click on an item that is no folder",
         .events = {{Event::BrowserSelects, L""}, {Event::UserClicksSelection, L""}},
         .acceptable = false},
        {.name = "the user moves to an item that is no folder",
         .events = {{Event::UserSelects, L"C:\\"}, {Event::UserSelects, L""}},
         .acceptable = false},
        {.name = "the browser selects again after the user's choice",
         .events = {{Event::UserSelects, L"C:\\a"}, {Event::BrowserSelects, L"C:\\"}},
         .acceptable = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FolderChoice choice;
        bool acceptable = false;
        for (const Event& event : c.events) {
            switch (event.kind) {
                case Event::BrowserSelects:
                    acceptable = choice.Selected(event.folder);
                    break;
                case Event::UserSelects:
                    choice.UserInput(true);
                    acceptable = choice.Selected(event.folder);
                    choice.UserInput(false);
                    break;
                case Event::UserClicksSelection:
                    acceptable = choice.PickedSelection();
                    break;
            }
        }
        EXPECT_EQ(acceptable, c.acceptable);
        EXPECT_EQ(choice.Acceptable(), c.acceptable);
    }
}

TEST(FolderChoice, HandsBackOnlyTheFolderTheUserChose) {
    FolderChoice choice;
    choice.UserInput(true);
    choice.Selected(L"C:\\Textures\\");
    choice.UserInput(false);
    EXPECT_TRUE(choice.Accepts(L"c:\\textures"));  // the file system's comparison
    EXPECT_FALSE(choice.Accepts(L"C:\\"));         // not what the user selected
    EXPECT_FALSE(choice.Accepts(L""));
    EXPECT_FALSE(FolderChoice().Accepts(L"C:\\"));  // nothing chosen
}

// What the browser showed while it was up, read from inside its modal loop.
struct BrowserLook {
    int ticks = 0;             // timer ticks since the browser came up
    bool seen = false;         // it came up
    bool okEnabled = true;     // its OK button, once it had made its own selections
    bool openAfterOk = false;  // still up after OK was pressed with nothing chosen
};
BrowserLook* look = nullptr;

HWND FindBrowser() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            if (!IsWindowVisible(window) || fixtures::WindowText(window) != L"Browse for Folder")
                return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Every 50 ms in the browser's modal loop: once it has been up for half a second (its own
// selections made), reads OK, presses it as Enter would, and a tick later cancels.
void CALLBACK LookAtTheBrowser(HWND, UINT, UINT_PTR, DWORD) {
    HWND browser = FindBrowser();
    if (!browser)
        return;
    look->seen = true;
    ++look->ticks;
    if (look->ticks == 10) {
        look->okEnabled = IsWindowEnabled(GetDlgItem(browser, IDOK));
        SendMessageW(browser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(browser, IDOK)));
    } else if (look->ticks == 20) {
        look->openAfterOk = true;
        PostMessageW(browser, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
}

// The browser selects a folder by itself as it opens (the Desktop, or the start folder), and
// enables OK again by itself after telling us: OK must stay disabled, and pressing it anyway
// must neither close the browser nor hand back a folder.
TEST(Win32FolderBrowser, KeepsOkDisabledUntilTheUserChooses) {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    pixanote::fixtures::TempFolder temp;
    for (const std::string& start : {std::string(), temp.path()}) {
        SCOPED_TRACE(start.empty() ? "from the browser's own default" : "from a start folder");
        BrowserLook seen;
        look = &seen;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, LookAtTheBrowser);
        SystemDialogs dialogs;
        EXPECT_EQ(dialogs.ChooseFolder("Find the root folder", start), std::nullopt);
        KillTimer(nullptr, timer);
        look = nullptr;
        EXPECT_TRUE(seen.seen);
        EXPECT_FALSE(seen.okEnabled);
        EXPECT_TRUE(seen.openAfterOk);
    }
    OleUninitialize();
}

}  // namespace
}  // namespace pixanote::win32
