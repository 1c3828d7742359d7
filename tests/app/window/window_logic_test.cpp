// The window's logic with a fake view and a fake clock: when the pane takes the lines logged,
// what a busy window refuses, the close timer, the error box, the settings at start and close,
// and the menu table. Each window's own tests check what it draws and how its toolkit delivers
// the events.
#include "app/window/window_logic.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/commands/help_command.h"
#include "app/window/main_menu.h"
#include "app/window/window_design.h"
#include "core/operation_failure.h"
#include "platform/file_system.h"
#include "settings/settings_session.h"
#include "tests/app/window/fake_view.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::Exists;
using fixtures::FakeClock;
using fixtures::FakeView;
using fixtures::MakeFolder;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::WriteBytes;
using window_design::MenuItemId;

using Lines = std::vector<std::string>;

// The error a folder standing where a file is to be written gives.
#ifdef _WIN32
constexpr int kFolderInTheWay = 5;  // ERROR_ACCESS_DENIED
#else
constexpr int kFolderInTheWay = EISDIR;
#endif

// One start of the program: state, settings, fake view and clock, and the logic over them,
// made (FormCreate) but not yet shown.
struct Form {
    explicit Form(const std::string& settingsPath, std::vector<std::string> params = {})
        : settings(settingsPath),
          logic({state, settings, "/opt/pixanote/pixanote", std::move(params)}, view, clock) {
        view.logic = &logic;
        logic.FormCreate();
    }

    // Logs count lines named after their number in `logged`.
    void Log(int count) {
        for (int i = 0; i < count; ++i) {
            logged.push_back("/textures/" + std::to_string(logged.size()) + ".bmp");
            logic.AppendLog(logged.back());
        }
    }
    Lines First(std::size_t count) const { return Lines(logged.begin(), logged.begin() + count); }

    AppState state;
    SettingsSession settings;
    FakeView view;
    FakeClock clock;
    WindowLogic logic;
    Lines logged;
};

TEST(WindowLogLines, AnIdleWindowShowsEachLineAtOnceAsOneLine) {
    TempFolder temp;
    Form form(temp / "pixanote.ini");
    form.logic.AppendLog("/tmp/Z\xC3\xA4une/wall.bmp");
    EXPECT_EQ(form.view.pane, Lines{"/tmp/Z\xC3\xA4une/wall.bmp"});
    form.logic.AppendLog("");
    form.logic.AppendLog("two\r\nlines\n");
    EXPECT_EQ(form.view.pane, (Lines{"/tmp/Z\xC3\xA4une/wall.bmp", "", "two??lines?"}));
    EXPECT_EQ(form.view.paneUpdates, 3);
    EXPECT_EQ(form.view.eventRounds, 0);  // nothing runs that could keep events waiting
}

// A busy window shows a command's first line at once, then gathers lines and adds them together
// once kLogEveryMs have passed since it last did, handling its events each time; the rest go to
// the pane at the command's end.
TEST(WindowLogLines, ABusyWindowGathersLinesForAHundredMilliseconds) {
    TempFolder temp;
    Form form(temp / "pixanote.ini");
    form.logic.RunWindowCommand([&] {
        form.Log(1);
        EXPECT_EQ(form.view.pane, form.First(1));
        EXPECT_EQ(form.view.eventRounds, 1);

        form.clock.now += 40;
        form.Log(2);
        form.clock.now += window_design::kLogEveryMs - 41;  // 99 ms after the first line
        form.Log(1);
        EXPECT_EQ(form.view.pane, form.First(1));
        EXPECT_EQ(form.view.eventRounds, 1);

        form.clock.now += 1;  // 100 ms: the line and those gathered go in one update
        form.Log(1);
        EXPECT_EQ(form.view.pane, form.First(5));
        EXPECT_EQ(form.view.paneUpdates, 2);
        EXPECT_EQ(form.view.eventRounds, 2);

        form.clock.now += 250;
        form.Log(1);  // a long pause: shown at once
        form.Log(3);  // counted from that line's time
        EXPECT_EQ(form.view.pane, form.First(6));
    });
    EXPECT_EQ(form.view.pane, form.logged);  // the end of the command takes the rest
    EXPECT_EQ(form.view.paneUpdates, 4);
    EXPECT_EQ(form.view.eventRounds, 3);

    // The next command's first line shows at once, however soon it comes.
    form.logic.RunWindowCommand([&] {
        form.Log(1);
        EXPECT_EQ(form.view.pane, form.logged);
    });
}

// Whatever dialog a command opens, it shows over a pane that holds every line logged before it.
TEST(WindowLogLines, EveryDialogShowsOverAllTheLinesLoggedBeforeIt) {
    struct Case {
        const char* name;
        std::function<void(WindowLogic&)> openDialog;
    };
    const Case cases[] = {
        {"message", [](WindowLogic& logic) { logic.ShowMessage("No images found"); }},
        {"error box", [](WindowLogic& logic) { logic.ReportFailure("Stream write error."); }},
        {"failure", [](WindowLogic&) { throw OperationFailure("Stream write error"); }},
        {"open file", [](WindowLogic& logic) { logic.ChooseFile("/srv"); }},
        {"folder browser", [](WindowLogic& logic) { logic.ChooseFolder("Find", "/srv"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        Form form(temp / "pixanote.ini");
        Lines atDialog;
        bool opened = false;
        form.view.whileDialogOpen = [&] {
            opened = true;
            atDialog = form.view.pane;
        };
        form.logic.RunWindowCommand([&] {
            form.Log(3);
            c.openDialog(form.logic);
        });
        EXPECT_TRUE(opened);
        EXPECT_EQ(atDialog, form.logged);
    }
}

// While a command runs the menus are off, and a second command, an option change, the close
// and the close timer's tick are all refused; once it ends every one of them works again.
TEST(WindowBusyRule, ARunningCommandRefusesCommandsTogglesAndTheClose) {
    TempFolder temp;
    Form form(temp / "pixanote.ini");
    form.view.closeTimer = window_design::kCloseTimerMs;  // as after a command-line run
    const ConversionOptions before = form.state.conversionOptions;
    bool menusOnDuring = true, nestedRan = false, nestedAccepted = true, closeAccepted = true;
    const bool finished = form.logic.RunWindowCommand([&] {
        EXPECT_TRUE(form.logic.busy());
        menusOnDuring = form.view.menusOn();
        nestedAccepted = form.logic.RunWindowCommand([&] { nestedRan = true; });
        form.view.folderAnswers.push_back(temp.path());
        form.logic.MenuItemClick(MenuItemId::OpenFolder1);
        form.logic.MenuItemClick(MenuItemId::About1);
        form.logic.MenuItemClick(MenuItemId::bmp1);
        form.logic.MenuItemClick(MenuItemId::ScanSubFolders1);
        closeAccepted = form.logic.FormClose();
        form.logic.Timer1Timer();
    });

    EXPECT_TRUE(finished);
    EXPECT_FALSE(menusOnDuring);
    EXPECT_FALSE(nestedAccepted);
    EXPECT_FALSE(nestedRan);
    EXPECT_TRUE(form.view.folderDialogTitles.empty());
    EXPECT_EQ(form.view.aboutShown, 0);
    EXPECT_TRUE(form.state.conversionOptions == before);
    // A toolkit that flips an item's mark by itself is set back to the option's value.
    EXPECT_TRUE(form.view.marks.at(MenuItemId::bmp1));
    EXPECT_FALSE(form.view.marks.at(MenuItemId::ScanSubFolders1));
    EXPECT_FALSE(closeAccepted);
    EXPECT_FALSE(Exists(temp / "pixanote.ini"));
    EXPECT_EQ(form.view.closeTimer, window_design::kCloseTimerMs);  // the tick waits
    EXPECT_EQ(form.view.closeRequests, 0);

    EXPECT_FALSE(form.logic.busy());
    EXPECT_EQ(form.view.menusEnabled, (std::vector<bool>{false, true}));
    form.logic.MenuItemClick(MenuItemId::bmp1);
    EXPECT_FALSE(form.state.conversionOptions.DoBMPs);
    EXPECT_TRUE(form.logic.FormClose());
    EXPECT_TRUE(Exists(temp / "pixanote.ini"));
}

// The busy window's pending events may deliver a click or the close timer's tick: the command
// that runs is left alone.
TEST(WindowBusyRule, EventsHandledDuringACommandCannotStartAnother) {
    TempFolder temp;
    Form form(temp / "pixanote.ini");
    form.view.closeTimer = window_design::kCloseTimerMs;
    form.view.duringEvents = [&] {
        form.logic.MenuItemClick(MenuItemId::Exit1);
        form.logic.Timer1Timer();
        form.logic.MenuItemClick(MenuItemId::OpenFile1);
    };
    form.logic.RunWindowCommand([&] { form.Log(1); });
    EXPECT_EQ(form.view.eventRounds, 1);
    EXPECT_EQ(form.view.closeRequests, 1);  // asked, and refused
    EXPECT_FALSE(form.view.closed);
    EXPECT_TRUE(form.view.fileDialogFolders.empty());
    EXPECT_TRUE(form.view.closeTimer.has_value());
}

TEST(WindowFailures, AFailureIsShownOnceAndTheWindowIsIdleAgain) {
    struct Case {
        const char* name;
        std::function<void()> command;
        const char* shown;
    };
    const Case cases[] = {
        {"full stop added", [] { throw OperationFailure("Stream write error"); },
         "Stream write error."},
        {"ends in a quote", [] { throw OperationFailure("Cannot open file \"/a.ini\""); },
         "Cannot open file \"/a.ini\""},
        {"out of memory", [] { throw std::bad_alloc(); }, "Out of memory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        Form form(temp / "pixanote.ini");
        EXPECT_FALSE(form.logic.RunWindowCommand(c.command));
        EXPECT_EQ(form.view.errors, Lines{c.shown});
        EXPECT_FALSE(form.logic.busy());
        EXPECT_TRUE(form.view.menusOn());
        bool ran = false;
        EXPECT_TRUE(form.logic.RunWindowCommand([&] { ran = true; }));
        EXPECT_TRUE(ran);
        EXPECT_EQ(form.view.errors.size(), 1u);
    }
}

// The close timer starts only after a command-line run that finished with the close armed;
// its one tick closes the window, which writes the settings.
TEST(WindowCloseTimer, StartsOnlyAfterACommandLineRunThatArmsIt) {
    struct Case {
        const char* name;
        std::vector<std::string> params;
        bool armed;
        Lines messages;
        std::size_t errors = 0;
    };
    TempFolder temp;
    MakeFolder(temp / "images");
    MakeFolder(temp / "blocked");
    MakeFolder(temp / "blocked/a.texture.txt");  // its descriptor cannot be written
    WriteBytes(temp / "blocked/a.bmp", "");
    const Case cases[] = {
        {"no parameter", {}, false, {}},
        {"a folder", {temp / "images"}, true, {}},
        {"a mode and a folder", {"-onefolder", temp / "images"}, true, {}},
        {"four parameters", {"-onefolder", "-bmp", "-jpg", temp / "images"}, false, {}},
        {"a wrong switch", {"-Deep", temp / "images"}, false, {"Incorrect Switch \"-Deep\""}},
        {"no such folder", {"-onefolder", "-tga", "x"}, false, {"Folder x NOT found"}},
        {"a failed run", {"-onefolder", "-bmp", temp / "blocked"}, false, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder settings;
        Form form(settings / "pixanote.ini", c.params);
        form.logic.FormShow();
        EXPECT_EQ(form.view.messages, c.messages);
        EXPECT_EQ(form.view.errors.size(), c.errors);
        EXPECT_FALSE(form.logic.busy());
        if (!c.armed) {
            EXPECT_FALSE(form.view.closeTimer.has_value());
            continue;
        }
        EXPECT_EQ(form.view.closeTimer, 1000);
        EXPECT_FALSE(Exists(settings / "pixanote.ini"));
        form.logic.Timer1Timer();
        EXPECT_FALSE(form.view.closeTimer.has_value());  // one tick only
        EXPECT_TRUE(form.view.closed);
        EXPECT_TRUE(Exists(settings / "pixanote.ini"));
    }
}

TEST(WindowCloseTimer, TheCommandLineRunsAtTheFirstShowingOnly) {
    TempFolder temp;
    Form form(temp / "pixanote.ini", {"-Deep", temp.path()});
    form.logic.FormShow();
    form.logic.FormShow();  // shown again after being minimised
    EXPECT_EQ(form.view.messages, Lines{"Incorrect Switch \"-Deep\""});
}

// The settings' options set the marks, and the window goes to its stored place, even off the
// screen; at the close the place of the window then is written back.
TEST(WindowSettings, ComeBackAtTheNextStartWithTheWindowsPlace) {
    TempFolder temp;
    const std::string path = temp / "pixanote.ini";
    WriteBytes(path,
               "[Options]\r\nDoBMPs=0\r\nScanSubFolders=1\r\n"
               "[Position]\r\nLeft=-30\r\nTop=5000\r\n");
    {
        Form form(path);
        EXPECT_EQ(form.view.movedTo->left, -30);
        EXPECT_EQ(form.view.movedTo->top, 5000);
        const std::map<MenuItemId, bool> marks{
            {MenuItemId::jpg1, true},
            {MenuItemId::bmp1, false},
            {MenuItemId::tga1, true},
            {MenuItemId::Overwrite1, true},
            {MenuItemId::ScanSubFolders1, true},
        };
        EXPECT_EQ(form.view.marks, marks);
        form.logic.MenuItemClick(MenuItemId::tga1);
        form.view.place = {321, -40};
        form.logic.MenuItemClick(MenuItemId::Exit1);
        EXPECT_TRUE(form.view.closed);
        EXPECT_TRUE(form.view.errors.empty());
    }
    const std::string saved = ReadBytes(path);
    EXPECT_NE(saved.find("[Position]\r\nLeft=321\r\nTop=-40\r\n"), std::string::npos) << saved;
    Form next(path);
    EXPECT_FALSE(next.state.conversionOptions.DoTGAs);
    EXPECT_FALSE(next.view.marks.at(MenuItemId::tga1));
}

// Settings that cannot be written never keep the user in the window: the failure is shown once
// and the close goes through. Settings that cannot be read are shown, and the defaults used.
TEST(WindowSettings, AFailedSaveIsShownOnceAndTheWindowClosesAllTheSame) {
    TempFolder temp;
    const std::string path = temp / "pixanote.ini";
    MakeFolder(path);  // read as no file; cannot be written
    Form form(path);
    EXPECT_TRUE(form.view.errors.empty());
    EXPECT_EQ(form.view.movedTo->left, 200);
    EXPECT_EQ(form.view.movedTo->top, 100);
    form.logic.Exit1Click();
    EXPECT_TRUE(form.view.closed);
    EXPECT_EQ(form.view.errors,
              Lines{FailureBoxText(fs::CannotCreateFileMessage(path, kFolderInTheWay))});
    EXPECT_FALSE(form.logic.busy());
}

// Each item of the Options menu switches its own option, and only it, and its own mark.
TEST(WindowMenuTable, EachOptionItemSwitchesItsOptionAndMark) {
    const std::pair<MenuItemId, bool ConversionOptions::*> toggles[] = {
        {MenuItemId::jpg1, &ConversionOptions::DoJPGs},
        {MenuItemId::bmp1, &ConversionOptions::DoBMPs},
        {MenuItemId::tga1, &ConversionOptions::DoTGAs},
        {MenuItemId::Overwrite1, &ConversionOptions::Overwrite},
        {MenuItemId::ScanSubFolders1, &ConversionOptions::ScanSubFolders},
    };
    TempFolder temp;
    Form form(temp / "pixanote.ini");
    for (const auto& [item, flag] : toggles) {
        SCOPED_TRACE(window_design::MenuItemOf(item).name);
        const ConversionOptions before = form.state.conversionOptions;
        const std::map<MenuItemId, bool> marksBefore = form.view.marks;
        ConversionOptions inverted = before;
        inverted.*flag = !(before.*flag);
        std::map<MenuItemId, bool> marksInverted = marksBefore;
        marksInverted[item] = inverted.*flag;

        form.logic.MenuItemClick(item);
        EXPECT_TRUE(form.state.conversionOptions == inverted);
        EXPECT_EQ(form.view.marks, marksInverted);
        form.logic.MenuItemClick(item);
        EXPECT_TRUE(form.state.conversionOptions == before);
        EXPECT_EQ(form.view.marks, marksBefore);
    }
    EXPECT_TRUE(form.view.menusEnabled.empty());  // a toggle is no command
}

// The commands of the other items, each through the view.
TEST(WindowMenuTable, CommandItemsRunTheirCommands) {
    TempFolder temp;
    Form form(temp / "pixanote.ini");
    form.state.programFolder = temp.folderString();
    // The manual where this system's build puts it: help\Pixanote.chm, or help/index.html.
    MakeFolder(temp / "help");
    const std::string manual = form.state.programFolder + std::string(kHelpFileCandidates[0]);
    WriteBytes(manual, "ITSF");
    form.logic.MenuItemClick(MenuItemId::Help2);
    EXPECT_EQ(form.view.openedDocuments, Lines{manual});
    form.logic.MenuItemClick(MenuItemId::About1);
    EXPECT_EQ(form.view.aboutShown, 1);
    form.state.lastFolder = "/srv/textures/";
    form.logic.MenuItemClick(MenuItemId::OpenFile1);  // cancelled
    EXPECT_EQ(form.view.fileDialogFolders, Lines{"/srv/textures/"});
    form.logic.MenuItemClick(MenuItemId::OpenFolder1);  // cancelled
    EXPECT_EQ(form.view.folderDialogTitles,
              Lines{" Find the root folder for the scan\ror press cancel."});
    EXPECT_EQ(form.view.closeRequests, 0);
    form.logic.MenuItemClick(MenuItemId::Exit1);
    EXPECT_EQ(form.view.closeRequests, 1);
    EXPECT_TRUE(form.view.errors.empty() && form.view.messages.empty());
}

// The table itself: every item has a key to pick it in its caption, a name of its own, and the
// Options menu's items switch the five options, each once.
TEST(WindowMenuTable, NamesCaptionsAndOptionsAreEachTheirOwn) {
    std::vector<std::string_view> names;
    std::vector<bool ConversionOptions::*> options;
    for (const window_design::Menu& menu : window_design::kMainMenu) {
        SCOPED_TRACE(menu.name);
        EXPECT_NE(menu.caption.find('&'), std::string_view::npos);
        for (const window_design::MenuItem& item : menu.items) {
            SCOPED_TRACE(item.name);
            EXPECT_NE(item.caption.find('&'), std::string_view::npos);
            EXPECT_EQ(&window_design::MenuItemOf(item.id), &item);
            for (std::string_view seen : names)
                EXPECT_NE(seen, item.name);
            names.push_back(item.name);
            EXPECT_EQ(item.option != nullptr, menu.name == "Options1");
            if (!item.option)
                continue;
            for (bool ConversionOptions::*seen : options)
                EXPECT_NE(seen, item.option);
            options.push_back(item.option);
        }
    }
    EXPECT_EQ(names.size(), window_design::kMenuItemCount);
    EXPECT_EQ(options.size(), 5u);
}

}  // namespace
}  // namespace pixanote
