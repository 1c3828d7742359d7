// The folder browser's rule: OK counts only for a folder the user moved to.
#include "app/win32/folder_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixanote::win32 {
namespace {

TEST(FolderChoice, CountsOnlyAFolderTheUserMovedTo) {
    struct Case {
        const char* name;
        std::wstring shownAtStart;
        std::vector<std::wstring> selections;  // reported after the browser has started
        bool lastAccepted;
    };
    const Case cases[] = {
        {"start folder as shown", L"C:\\textures", {L"C:\\textures"}, false},
        {"start folder with another case and a backslash",
         L"C:\\Textures\\",
         {L"C:\\TEXTURES"},
         false},
        {"another folder", L"C:\\textures", {L"C:\\other"}, true},
        {"back to the start folder after a move",
         L"C:\\textures",
         {L"C:\\other", L"C:\\textures"},
         true},
        {"an item that is no folder", L"C:\\textures", {L"C:\\other", L""}, false},
        {"the root of the tree as shown", L"", {L""}, false},
        {"a folder after the root", L"", {L"C:\\"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FolderChoice choice(c.shownAtStart);
        choice.Started();
        bool accepted = false;
        for (const std::wstring& folder : c.selections)
            accepted = choice.Selected(folder);
        EXPECT_EQ(accepted, c.lastAccepted);
        EXPECT_EQ(choice.Accepts(c.selections.back()), c.lastAccepted);
    }
}

TEST(FolderChoice, SelectionsBeforeTheBrowserHasStartedAreItsOwn) {
    FolderChoice choice(L"C:\\textures");
    EXPECT_FALSE(choice.Selected(L"C:\\"));  // the root, before the start folder is selected
    choice.Started();
    EXPECT_FALSE(choice.Selected(L"C:\\textures"));
    EXPECT_FALSE(choice.Accepts(L"C:\\textures"));
}

}  // namespace
}  // namespace pixanote::win32
