#pragma once

#include <string>

namespace pixanote::win32 {

// The rule of the folder browser, apart from the browser so that it can be tested. The browser
// opens with a folder already selected: the start folder, or the root of its tree when there is
// none. Pressing OK at once would scan a folder nobody chose, with Overwrite and Scan SubFolders
// perhaps on. So a selection counts only once the user has moved away from the one shown at the
// start; from then on every folder of the file system counts, the first one included.
class FolderChoice {
public:
    // shownAtStart: the folder selected when the browser opens (empty for an item that is no
    // folder of the file system).
    explicit FolderChoice(std::wstring shownAtStart);

    // The browser has finished opening. Selections reported before that are its own.
    void Started() { started_ = true; }

    // The browser's selection is now `folder` (empty for an item that is no folder of the file
    // system). Returns whether OK may accept it.
    bool Selected(const std::wstring& folder);

    // Whether the browser may hand back `folder` as the user's choice.
    bool Accepts(const std::wstring& folder) const { return moved_ && !folder.empty(); }

private:
    std::wstring shownAtStart_;  // as Comparable() gives it
    bool started_ = false;
    bool moved_ = false;
};

}  // namespace pixanote::win32
