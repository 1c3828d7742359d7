// The Windows window end to end, on a real (virtual) screen under Wine, with its file and folder
// choices answered in advance. The commands themselves are tested in the core; these check what
// the window adds: the pane, the menus and their marks, the dialogs' answers reaching the core,
// the error box, busy handling, the settings at start and close, the About box's place, and
// files dropped on it.
#include "app/win32/main_form.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/win32/about_box.h"
#include "app/win32/dpi.h"
#include "app/win32/menu_ids.h"
#include "core/operation_failure.h"
#include "platform/file_system.h"
#include "platform/wide_text.h"
#include "settings/settings_session.h"
#include "tests/app/win32/window_lookup.h"
#include "tests/app/window/check_folder_tree.h"
#include "tests/app/window/fake_dialogs.h"
#include "tests/support/temp_folder.h"

namespace pixanote::win32 {
namespace {

using fixtures::LookAtAboutBox;
using fixtures::WindowText;

using pixanote::fixtures::CheckFolderTree;
using pixanote::fixtures::Exists;
using pixanote::fixtures::FakeDialogs;
using pixanote::fixtures::MakeFolder;
using pixanote::fixtures::ReadBytes;
using pixanote::fixtures::TempFolder;
using pixanote::fixtures::WriteBytes;

std::wstring W(const std::string& utf8) {
    return wide::WideFromUtf8(utf8);
}
std::vector<std::wstring> W(const std::vector<std::string>& lines) {
    std::vector<std::wstring> texts;
    for (const std::string& line : lines)
        texts.push_back(W(line));
    return texts;
}

// What the dialogs were asked or showed, in the core's UTF-8: what reaches the system from
// there is system_dialogs_test's.
using Texts = std::vector<std::string>;

const std::wstring kInitialLog =
    L"Pixanote, a program to create Trainz *.texture.txt files from image names.\r\n"
    L"\r\n"
    L"The program can search one folder or a folder and its sub-folders for specified\r\n"
    L" image types and create a Trainz texture.txt file for each image found.\r\n";

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// Handles the thread's messages until `done` holds, for at most timeoutMs.
template <typename Done>
bool HandleMessagesUntil(Done done, DWORD timeoutMs = 10000) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() > end)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

// Which dialogs a Program's window shows.
enum class DialogsShown {
    Fake,    // FakeDialogs, answered in advance
    Window,  // the window's own, for a test that looks at one while it is up
};

// One start of the program: state, settings session, fake dialogs and the window over them.
struct Program {
    explicit Program(const std::string& settingsPath, std::vector<std::string> params = {},
                     DialogsShown shown = DialogsShown::Fake)
        : settings(settingsPath),
          form({state, settings, "C:\\Pixanote\\pixanote.exe", std::move(params), false,
                shown == DialogsShown::Fake ? &dialogs : nullptr}) {}

    void Click(int item) {
        SendMessageW(form.handle(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(item), 0), 0);
    }
    bool Checked(int item) {
        return GetMenuState(GetMenu(form.handle()), static_cast<UINT>(item), MF_BYCOMMAND) &
               MF_CHECKED;
    }
    // The pane's lines from the sixth on: those appended after the five fixed ones.
    std::vector<std::wstring> LogAfterIntro() {
        const std::wstring text = WindowText(form.memo());
        std::vector<std::wstring> lines;
        size_t start = 0;
        for (size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        lines.push_back(text.substr(start));
        if (lines.size() <= 5)
            return {};
        return std::vector<std::wstring>(lines.begin() + 5, lines.end());
    }

    AppState state;
    SettingsSession settings;
    FakeDialogs dialogs;
    TForm1 form;
};

// A drop as the shell hands one over: a DROPFILES header, then the names in UTF-16, each ended
// by a NUL, and one NUL more. The window that takes it frees it (DragFinish).
HDROP MakeDrop(const std::vector<std::wstring>& names) {
    std::size_t chars = 1;
    for (const std::wstring& name : names)
        chars += name.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));  // zeroed
    if (!memory)
        return nullptr;
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
    for (const std::wstring& name : names)
        text = std::copy(name.begin(), name.end(), text) + 1;
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

void SendDrop(HWND window, const std::vector<std::wstring>& names) {
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(names)), 0);
}

// How many of the menu bar's menus are greyed out.
int GreyedMenus(HWND form) {
    HMENU bar = GetMenu(form);
    int greyed = 0;
    for (int m = 0; m < GetMenuItemCount(bar); ++m)
        if (GetMenuState(bar, static_cast<UINT>(m), MF_BYPOSITION) & MF_GRAYED)
            ++greyed;
    return greyed;
}

std::wstring MenuCaption(HMENU menu, UINT position) {
    wchar_t caption[64] = {};
    GetMenuStringW(menu, position, caption, 64, MF_BYPOSITION);
    return caption;
}

TEST(Win32MainForm, StartsWithFiveLinesTheMenusAndTheirMarks) {
    TempFolder temp;
    Program program(temp / "pixanote.ini");
    HWND form = program.form.handle();
    EXPECT_EQ(WindowText(form), L"Pixanote");
    EXPECT_EQ(WindowText(program.form.memo()), kInitialLog);

    const std::vector<std::pair<std::wstring, std::vector<std::pair<std::wstring, int>>>> menus = {
        {L"&File",
         {{L"&Open File", kOpenFile1},
          {L"Open F&older", kOpenFolder1},
          {L"&Check Folder", kCheckFolder1},
          {L"E&xit", kExit1}}},
        {L"&Options",
         {{L"Do &JPGs", kJpg1},
          {L"Do &BMPs", kBmp1},
          {L"Do &TGAs", kTga1},
          {L"Do &PNGs", kPng1},
          {L"&Overwrite", kOverwrite1},
          {L"&Scan SubFolders", kScanSubFolders1},
          {L"&Lint when checking", kLint1}}},
        {L"&Help", {{L"&Help", kHelp2}, {L"&About", kAbout1}}},
    };
    HMENU bar = GetMenu(form);
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    for (UINT m = 0; m < menus.size(); ++m) {
        EXPECT_EQ(MenuCaption(bar, m), menus[m].first);
        HMENU menu = GetSubMenu(bar, static_cast<int>(m));
        ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(menus[m].second.size()));
        for (UINT i = 0; i < menus[m].second.size(); ++i) {
            EXPECT_EQ(MenuCaption(menu, i), menus[m].second[i].first);
            EXPECT_EQ(GetMenuItemID(menu, static_cast<int>(i)),
                      static_cast<UINT>(menus[m].second[i].second));
        }
    }
    // Marks of a first start: the default options.
    EXPECT_TRUE(program.Checked(kJpg1));
    EXPECT_TRUE(program.Checked(kBmp1));
    EXPECT_TRUE(program.Checked(kTga1));
    EXPECT_FALSE(program.Checked(kPng1));
    EXPECT_TRUE(program.Checked(kOverwrite1));
    EXPECT_FALSE(program.Checked(kScanSubFolders1));
    EXPECT_TRUE(program.Checked(kLint1));

    // An idle window shows each line at once; line breaks inside a line show as "?".
    program.form.logic().AppendLog("C:\\Z\xC3\xA4une\\wall.bmp");
    program.form.logic().AppendLog("two\r\nlines");
    EXPECT_EQ(WindowText(program.form.memo()),
              kInitialLog + L"\r\nC:\\Z\u00E4une\\wall.bmp\r\ntwo??lines");
}

TEST(Win32MainForm, HasAFixedClientAreaAndLogPaneInItsPlace) {
    TempFolder temp;
    Program program(temp / "pixanote.ini");
    program.form.Show();
    HWND form = program.form.handle();
    const UINT dpi = GetDpiForWindow(form);

    const RECT frame = WindowRect(form);
    EXPECT_EQ(frame.left, 200);
    EXPECT_EQ(frame.top, 100);
    RECT client{};
    GetClientRect(form, &client);
    EXPECT_EQ(client.right, Scaled(490, dpi));
    EXPECT_EQ(client.bottom, Scaled(264, dpi));
    const LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);

    HWND memo = program.form.memo();
    RECT pane = WindowRect(memo);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&pane), 2);
    EXPECT_EQ(pane.left, Scaled(16, dpi));
    EXPECT_EQ(pane.top, Scaled(16, dpi));
    EXPECT_EQ(pane.right - pane.left, Scaled(457, dpi));
    EXPECT_EQ(pane.bottom - pane.top, Scaled(233, dpi));
    const LONG_PTR paneStyle = GetWindowLongPtrW(memo, GWL_STYLE);
    EXPECT_TRUE(paneStyle & ES_MULTILINE);
    EXPECT_TRUE(paneStyle & WS_VSCROLL);
    EXPECT_FALSE(paneStyle & WS_HSCROLL);
    EXPECT_FALSE(paneStyle & ES_AUTOHSCROLL);  // long lines wrap
}

TEST(Win32MainForm, TogglesInvertTheirOptionAndMark) {
    const std::pair<int, OptionSwitch> toggles[] = {
        {kJpg1, OptionSwitch{ImageKind::Jpg}},
        {kBmp1, OptionSwitch{ImageKind::Bmp}},
        {kTga1, OptionSwitch{ImageKind::Tga}},
        {kPng1, OptionSwitch{ImageKind::Png}},
        {kOverwrite1, FlagSwitch(&ConversionOptions::Overwrite)},
        {kScanSubFolders1, FlagSwitch(&ConversionOptions::ScanSubFolders)},
        {kLint1, FlagSwitch(&ConversionOptions::LintWhenChecking)},
    };
    TempFolder temp;
    Program program(temp / "pixanote.ini");
    for (const auto& [item, flag] : toggles) {
        SCOPED_TRACE(item);
        const ConversionOptions before = program.state.conversionOptions;
        ConversionOptions inverted = before;
        flag.In(inverted) = !(flag.In(before));

        program.Click(item);
        EXPECT_TRUE(program.state.conversionOptions == inverted);
        EXPECT_EQ(program.Checked(item), flag.In(inverted));
        program.Click(item);
        EXPECT_TRUE(program.state.conversionOptions == before);
        EXPECT_EQ(program.Checked(item), flag.In(before));
    }
}

TEST(Win32MainForm, OpenFileWritesEvenWithOverwriteOffAndKeepsTheMark) {
    TempFolder temp;
    Program program(temp / "pixanote.ini");
    WriteBytes(temp / "Wall.texture.txt", "Primary=old.bmp\r\nTile=st\r\nAlpha=old.bmp\r\n");
    program.Click(kOverwrite1);
    ASSERT_FALSE(program.state.conversionOptions.Overwrite);

    program.dialogs.fileAnswers.push_back(temp / "Wall.BMP");  // need not exist
    program.Click(kOpenFile1);

    EXPECT_EQ(program.dialogs.fileDialogFolders, Texts{""});
    EXPECT_EQ(ReadBytes(temp / "Wall.texture.txt"), "Primary=Wall.BMP\r\nTile=st\r\n");
    EXPECT_EQ(program.state.lastFolder, temp.folderString());
    EXPECT_FALSE(program.state.conversionOptions.Overwrite);
    EXPECT_FALSE(program.Checked(kOverwrite1));
    EXPECT_TRUE(program.dialogs.errors.empty());

    // The next dialog starts in the chosen file's folder; cancelling it changes nothing.
    program.Click(kOpenFile1);
    EXPECT_EQ(program.dialogs.fileDialogFolders.back(), temp.folderString());
    EXPECT_EQ(program.state.lastFolder, temp.folderString());
}

TEST(Win32MainForm, OpenFileFailureShowsTheErrorBoxAndRestoresOverwrite) {
    TempFolder temp;
    Program program(temp / "pixanote.ini");
    MakeFolder(temp / "wall.texture.txt");
    program.Click(kOverwrite1);

    program.dialogs.fileAnswers.push_back(temp / "wall.bmp");
    program.Click(kOpenFile1);

    EXPECT_EQ(program.dialogs.errors, Texts{FailureBoxText(fs::CannotCreateFileMessage(
                                          temp / "wall.texture.txt", ERROR_ACCESS_DENIED))});
    EXPECT_FALSE(program.state.conversionOptions.Overwrite);
    EXPECT_FALSE(program.Checked(kOverwrite1));
    EXPECT_FALSE(program.form.logic().busy());

    // The window stays usable: the next command runs.
    program.dialogs.fileAnswers.push_back(temp / "roof.bmp");
    program.Click(kOpenFile1);
    EXPECT_TRUE(Exists(temp / "roof.texture.txt"));
}

TEST(Win32MainForm, AnEscapingFailureReachesTheErrorBoxThroughTheFullStopRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"Stream write error", "Stream write error."},
        {"Cannot open file \"C:\\a.ini\"", "Cannot open file \"C:\\a.ini\""},
    };
    TempFolder temp;
    Program program(temp / "pixanote.ini");
    for (const auto& [message, shown] : cases) {
        EXPECT_FALSE(
            program.form.logic().RunWindowCommand([&] { throw OperationFailure(message); }));
        EXPECT_EQ(program.dialogs.errors.back(), shown);
    }
}

TEST(Win32MainForm, OpenFolderScansOnlyTheChosenFolder) {
    TempFolder temp;
    Program program(temp / "pixanote.ini");
    WriteBytes(temp / "a.bmp", "BM");
    program.state.lastFolder = "C:\\textures";

    program.Click(kOpenFolder1);  // cancelled
    EXPECT_FALSE(Exists(temp / "a.texture.txt"));
    EXPECT_TRUE(program.LogAfterIntro().empty());

    program.dialogs.folderAnswers.push_back(temp.path());
    program.Click(kOpenFolder1);
    EXPECT_EQ(program.dialogs.folderDialogTitles.back(),
              " Find the root folder for the scan\ror press cancel.");
    EXPECT_EQ(program.dialogs.folderDialogStarts, (Texts{"C:\\textures", "C:\\textures"}));
    EXPECT_EQ(program.LogAfterIntro(),
              (std::vector<std::wstring>{W(temp.folderString()), W(temp / "a.bmp")}));
    EXPECT_EQ(ReadBytes(temp / "a.texture.txt"), "Primary=a.bmp\r\nTile=st\r\n");
    EXPECT_EQ(program.state.lastFolder, temp.path());
}

// Check Folder shows the check's findings and its summary in the pane, where the count of images
// checked stood meanwhile as the last line, and writes nothing.
TEST(Win32MainForm, CheckFolderLogsFindingsAndTheSummaryOnly) {
    TempFolder temp;
    CheckFolderTree check;
    Program program(temp / "pixanote.ini");
    program.dialogs.folderAnswers.push_back(check.tree.path());
    program.Click(kCheckFolder1);
    EXPECT_EQ(program.dialogs.folderDialogTitles.back(),
              " Find the root folder for the check\ror press cancel.");
    EXPECT_EQ(program.LogAfterIntro(), W(check.Log()));
    EXPECT_FALSE(Exists(check.tree / "a.texture.txt"));
}

// Files and folders dropped on the window are handled in the order dropped: the image described
// with Overwrite forced on, the folder scanned, a name in any script taken whole, and a file of
// another kind given its line.
TEST(Win32MainForm, DroppedFilesAreDescribedOrScannedInTheirOrder) {
    TempFolder temp;
    Program program(temp / "pixanote.ini");
    program.form.Show();
    HWND form = program.form.handle();
    EXPECT_TRUE(GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_FALSE(GetWindowLongPtrW(program.form.memo(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    WriteBytes(temp / "Wall.BMP", "BM");
    WriteBytes(temp / "Wall.texture.txt", "Primary=old.bmp\r\nTile=st\r\n");
    MakeFolder(temp / "pack");
    WriteBytes(temp / "pack/a.bmp", "BM");
    WriteBytes(temp / "notes.txt", "text");
    WriteBytes(temp / "Z\xC3\xA4une.jpg", "");
    program.Click(kOverwrite1);

    SendDrop(form, {W(temp / "Wall.BMP"), W(temp / "pack"), W(temp / "notes.txt"),
                    W(temp / "Z\xC3\xA4une.jpg")});

    EXPECT_EQ(
        program.LogAfterIntro(),
        (std::vector<std::wstring>{W(temp / "Wall.BMP"), W(temp / "pack/"), W(temp / "pack/a.bmp"),
                                   L"Not an image or a folder: \"" + W(temp / "notes.txt") + L"\"",
                                   W(temp / "Z\xC3\xA4une.jpg")}));
    EXPECT_EQ(ReadBytes(temp / "Wall.texture.txt"), "Primary=Wall.BMP\r\nTile=st\r\n");
    EXPECT_EQ(ReadBytes(temp / "pack/a.texture.txt"), "Primary=a.bmp\r\nTile=st\r\n");
    EXPECT_EQ(ReadBytes(temp / "Z\xC3\xA4une.texture.txt"),
              "Primary=Z\xC3\xA4une.jpg\r\nTile=st\r\n");
    EXPECT_FALSE(Exists(temp / "notes.texture.txt"));
    EXPECT_EQ(program.state.lastFolder, temp.folderString());
    EXPECT_FALSE(program.state.conversionOptions.Overwrite);
    EXPECT_FALSE(program.Checked(kOverwrite1));
    EXPECT_TRUE(program.dialogs.errors.empty() && program.dialogs.messages.empty());
    EXPECT_EQ(GreyedMenus(form), 0);
}

// The shell posts its drops: one that a busy window's pending messages bring is refused whole,
// with one line.
TEST(Win32MainForm, ADropPostedDuringACommandIsRefused) {
    TempFolder temp;
    Program program(temp / "pixanote.ini");
    program.form.Show();
    WriteBytes(temp / "a.bmp", "BM");
    program.form.logic().RunWindowCommand([&] {
        PostMessageW(program.form.handle(), WM_DROPFILES,
                     reinterpret_cast<WPARAM>(MakeDrop({W(temp / "a.bmp")})), 0);
        program.form.logic().AppendLog("first line");  // takes the pending messages
    });
    // Taken during the command and refused, not left waiting in the queue for its end.
    HandleMessagesUntil([] { return false; }, 200);
    EXPECT_EQ(program.LogAfterIntro(),
              (std::vector<std::wstring>{
                  L"first line", L"Busy: the drop of \"" + W(temp / "a.bmp") + L"\" was refused"}));
    EXPECT_FALSE(Exists(temp / "a.texture.txt"));

    SendDrop(program.form.handle(), {W(temp / "a.bmp")});  // idle again
    EXPECT_TRUE(Exists(temp / "a.texture.txt"));
}

// A busy window repaints and shows a command's first line at once, adds the later ones in
// batches without losing any, greys its menus, and refuses other commands and the close while a
// dialog is up.
TEST(Win32MainForm, BusyWindowRepaintsShowsEveryLineAndRefusesCommands) {
    TempFolder temp;
    Program program(temp / "pixanote.ini");
    program.form.Show();
    HWND form = program.form.handle();
    std::vector<std::wstring> logged, atFirstLine, atMessage;
    BOOL needsPaintAfterFirstLine = TRUE;
    auto logLines = [&](int count) {
        for (int i = 0; i < count; ++i) {
            logged.push_back(L"C:\\textures\\" + std::to_wstring(logged.size()) + L".bmp");
            program.form.logic().AppendLog(wide::Utf8FromWide(logged.back()));
        }
    };
    bool closed = true;
    int greyedDuring = 0;
    program.form.logic().RunWindowCommand([&] {
        InvalidateRect(form, nullptr, TRUE);
        logLines(1);
        needsPaintAfterFirstLine = GetUpdateRect(form, nullptr, FALSE);
        atFirstLine = program.LogAfterIntro();
        logLines(2000);
        program.dialogs.whileDialogOpen = [&] {
            atMessage = program.LogAfterIntro();
            greyedDuring = GreyedMenus(form);
            SendMessageW(form, WM_CLOSE, 0, 0);
            closed = program.form.handle() == nullptr;
            program.Click(kOpenFolder1);  // must not start a second command
            program.Click(kBmp1);         // nor change the options of this one
        };
        program.form.logic().ShowMessage("DoJPGs, DoBMPs, and DoTGAs are not SET");
        logLines(2000);
    });

    EXPECT_FALSE(needsPaintAfterFirstLine);
    EXPECT_EQ(atFirstLine, std::vector<std::wstring>(logged.begin(), logged.begin() + 1));
    EXPECT_EQ(atMessage, std::vector<std::wstring>(logged.begin(), logged.begin() + 2001));
    EXPECT_EQ(program.LogAfterIntro(), logged);
    EXPECT_FALSE(closed);
    EXPECT_EQ(greyedDuring, 3);
    EXPECT_EQ(GreyedMenus(form), 0);
    EXPECT_TRUE(program.dialogs.folderDialogTitles.empty());
    EXPECT_TRUE(program.state.conversionOptions.Do(ImageKind::Bmp));
    EXPECT_FALSE(Exists(temp / "pixanote.ini"));

    program.Click(kExit1);  // idle again: the close goes through
    EXPECT_EQ(program.form.handle(), nullptr);
    EXPECT_TRUE(Exists(temp / "pixanote.ini"));
}

TEST(Win32MainForm, SettingsComeBackAtTheNextStart) {
    TempFolder temp;
    const std::string settingsPath = temp / "pixanote.ini";
    {
        Program first(settingsPath);
        first.form.Show();
        first.Click(kBmp1);
        first.Click(kScanSubFolders1);
        // Partly above the screen, with enough of the title bar on it to be grabbed.
        SetWindowPos(first.form.handle(), nullptr, 321, -10, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        first.Click(kExit1);
        EXPECT_EQ(first.form.handle(), nullptr);
        EXPECT_TRUE(first.dialogs.errors.empty());
    }
    const std::string saved = ReadBytes(settingsPath);
    EXPECT_NE(saved.find("[Position]\r\nLeft=321\r\nTop=-10\r\n"), std::string::npos) << saved;

    Program second(settingsPath);
    ConversionOptions expected;
    expected.Do(ImageKind::Bmp) = false;
    expected.ScanSubFolders = true;
    EXPECT_TRUE(second.state.conversionOptions == expected);
    EXPECT_FALSE(second.Checked(kBmp1));
    EXPECT_TRUE(second.Checked(kScanSubFolders1));
    EXPECT_TRUE(second.Checked(kJpg1));
    const RECT frame = WindowRect(second.form.handle());
    EXPECT_EQ(frame.left, 321);
    EXPECT_EQ(frame.top, -10);
}

// A place where the title bar would lie on no screen (one saved on a larger screen) comes back
// with the whole window on the screen; one whose title bar can be grabbed stays as read, even
// partly off the screen.
TEST(Win32MainForm, AWindowWhoseTitleBarWouldLieOnNoScreenComesBack) {
    struct Case {
        const char* name;
        int left, top;
        bool kept;
    };
    const Case cases[] = {
        {"partly off the left edge", -50, 100, true},
        {"far below and to the right", 5000, 4000, false},
        {"far to the left", -3000, 200, false},
        {"its title bar above the screen", 300, -200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const std::string settingsPath = temp / "pixanote.ini";
        WriteBytes(settingsPath, "[Position]\r\nLeft=" + std::to_string(c.left) +
                                     "\r\nTop=" + std::to_string(c.top) + "\r\n");
        Program program(settingsPath);
        const RECT frame = WindowRect(program.form.handle());
        if (c.kept) {
            EXPECT_EQ(frame.left, c.left);
            EXPECT_EQ(frame.top, c.top);
            continue;
        }
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        ASSERT_TRUE(GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &monitor));
        const RECT& work = monitor.rcWork;
        EXPECT_TRUE(frame.left >= work.left && frame.top >= work.top && frame.right <= work.right &&
                    frame.bottom <= work.bottom)
            << frame.left << "," << frame.top << " " << frame.right << "," << frame.bottom;
    }
}

// A command-line run works before the window is shown, then closes it a second later and
// writes the settings. Settings that cannot be written are shown once, and the window closes
// all the same, by the menu and by the automatic close alike.
TEST(Win32MainForm, UnattendedRunClosesItselfAndAFailedSaveIsShownOnce) {
    TempFolder temp;
    MakeFolder(temp / "images");
    WriteBytes(temp / "images/a.bmp", "BM");
    {
        Program unattended(temp / "pixanote.ini", {"-onefolder", temp / "images"});
        unattended.form.Show();
        EXPECT_TRUE(Exists(temp / "images/a.texture.txt"));  // done before the show returns
        EXPECT_NE(unattended.form.handle(), nullptr);
        EXPECT_TRUE(HandleMessagesUntil([&] { return unattended.form.handle() == nullptr; }));
        EXPECT_NE(ReadBytes(temp / "pixanote.ini").find("ScanSubFolders=0"), std::string::npos);
        EXPECT_TRUE(unattended.dialogs.errors.empty());
    }

    const std::string unwritable = temp / "unwritable.ini";
    MakeFolder(unwritable);  // read as no file; cannot be written
    const Texts cannotSave{
        FailureBoxText(fs::CannotCreateFileMessage(unwritable, ERROR_ACCESS_DENIED))};
    {
        Program program(unwritable);
        program.form.Show();
        program.Click(kExit1);
        EXPECT_EQ(program.form.handle(), nullptr);
        EXPECT_EQ(program.dialogs.errors, cannotSave);
    }
    Program unattended(unwritable, {temp / "images"});
    unattended.form.Show();
    EXPECT_TRUE(HandleMessagesUntil([&] { return unattended.form.handle() == nullptr; }));
    EXPECT_EQ(unattended.dialogs.errors, cannotSave);
}

TEST(Win32MainForm, HelpOpensTheFileInTheHelpFolderFirst) {
    TempFolder temp;
    Program program(temp / "pixanote.ini");
    program.state.programFolder = temp.folderString();
    program.Click(kHelp2);  // neither file: nothing
    WriteBytes(temp / "Pixanote.chm", "ITSF");
    program.Click(kHelp2);
    MakeFolder(temp / "help");
    WriteBytes(temp / "help/Pixanote.chm", "ITSF");
    program.Click(kHelp2);
    EXPECT_EQ(program.dialogs.openedDocuments,
              (Texts{temp / "Pixanote.chm", temp / "help/Pixanote.chm"}));
}

// What the About box looked like while it was up.
struct AboutSeen {
    RECT frame{};
    RECT client{};
    RECT okButton{};  // in the box's client area
    std::wstring caption, productName, version;
    bool okIsDefault = false;
};

// What the About box shows, read while it is up.
AboutSeen ReadAboutBox(HWND box) {
    AboutSeen seen;
    seen.frame = WindowRect(box);
    GetClientRect(box, &seen.client);
    HWND ok = GetDlgItem(box, kOKButton);
    seen.okButton = WindowRect(ok);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&seen.okButton), 2);
    seen.caption = WindowText(box);
    seen.productName = WindowText(GetDlgItem(box, kProductName));
    seen.version = WindowText(GetDlgItem(box, kVersion));
    seen.okIsDefault = (GetWindowLongPtrW(ok, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON;
    return seen;
}

TEST(Win32AboutBox, IsCentredOnTheMainWindowWhereverItHasMoved) {
    TempFolder temp;
    Program program(temp / "pixanote.ini", {}, DialogsShown::Window);
    program.form.Show();
    HWND form = program.form.handle();
    const UINT dpi = GetDpiForWindow(form);
    // The second place puts the main window at the top edge: the taller box starts above it.
    for (const POINT place : {POINT{300, 200}, POINT{40, 0}}) {
        SCOPED_TRACE(place.x);
        SetWindowPos(form, nullptr, place.x, place.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        AboutSeen about;
        int showings = 0;
        LookAtAboutBox([&] { program.Click(kAbout1); },
                       [&](HWND box) {
                           about = ReadAboutBox(box);
                           ++showings;
                       });

        ASSERT_EQ(showings, 1);
        EXPECT_EQ(about.caption, L"About");
        EXPECT_EQ(about.productName, L"Pixanote");
        EXPECT_EQ(about.version, L"Version 1.01   6 Jan 2017");
        EXPECT_EQ(about.client.right, Scaled(298, dpi));
        EXPECT_EQ(about.client.bottom, Scaled(397, dpi));
        EXPECT_EQ(about.okButton.left, Scaled(111, dpi));
        EXPECT_EQ(about.okButton.top, Scaled(364, dpi));
        EXPECT_TRUE(about.okIsDefault);
        const POINT expected = AboutBoxPlace(
            WindowRect(form),
            SIZE{about.frame.right - about.frame.left, about.frame.bottom - about.frame.top});
        EXPECT_EQ(about.frame.left, expected.x);
        EXPECT_EQ(about.frame.top, expected.y);
        if (place.y == 0) {
            EXPECT_LT(about.frame.top, 0);
        }
    }
    EXPECT_FALSE(program.form.logic().busy());
}

TEST(Win32AboutBox, PlaceHalvesTowardZero) {
    struct Case {
        RECT mainFrame;
        SIZE about;
        POINT expected;
    };
    const Case cases[] = {
        // height difference -113 gives -56
        {.mainFrame = {200, 100, 706, 410}, .about = {306, 423}, .expected = {300, 44}},
        {.mainFrame = {0, 0, 499, 500}, .about = {306, 307}, .expected = {96, 96}},  // 193 gives 96
        {.mainFrame = {-50, -20, 450, 280}, .about = {500, 300}, .expected = {-50, -20}},
    };
    for (const Case& c : cases) {
        const POINT place = AboutBoxPlace(c.mainFrame, c.about);
        EXPECT_EQ(place.x, c.expected.x);
        EXPECT_EQ(place.y, c.expected.y);
    }
}

}  // namespace
}  // namespace pixanote::win32
