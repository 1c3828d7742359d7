// The folder browser's rule: OK counts only for a selection the user made.
#include "app/win32/folder_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace pixanote::win32
