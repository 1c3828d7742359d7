#pragma once

#include <string>

namespace pixanote::win32 {

// The rule of the folder browser, apart from the browser so that it can be tested. The browser
// selects folders by itself while it opens: its own default (the Desktop), the start folder, or
// a parent of it that its tree can show (a drive). Pressing OK or Enter at once would scan a
// folder nobody chose, with Overwrite and Scan SubFolders perhaps on. So a selection counts only
// when the user made it: moved to it with a key or the mouse, or clicked the one already
// selected. From then on every folder of the file system counts.
class FolderChoice {
public:
    // The browser's selection is now `folder` (empty for an item that is no folder of the file
    // system: the Desktop's virtual root, a printer). Returns whether OK may accept it.
    bool Selected(const std::wstring& folder);

    // The user is pressing a key or a mouse button in the browser's tree: selections reported
    // meanwhile are the user's. Off again once the tree has handled the input.
    void UserInput(bool on) { userInput_ = on; }

    // The user clicked the item already selected: it counts as chosen. Returns whether OK may
    // accept it.
    bool PickedSelection();

    // Whether OK may accept the current selection.
    bool Acceptable() const { return chosen_ && !current_.empty(); }

    // Whether the browser may hand back `folder` as the user's choice: the selection the user
    // made, and a folder of the file system.
    bool Accepts(const std::wstring& folder) const;

private:
    std::wstring current_;
    bool userInput_ = false;
    bool chosen_ = false;
};

}  // namespace pixanote::win32
