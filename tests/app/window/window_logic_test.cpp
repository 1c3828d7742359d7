// The window's logic with a fake view, fake dialogs and a fake clock: when the pane takes the lines
// logged, what a busy window refuses, the close timer, the error box, the settings at start and
// close, the menu table, and what a drop on the window does. Each window's own tests check what it
// draws and how its toolkit delivers the events.
#include "app/window/window_logic.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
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
#include "tests/app/window/fake_dialogs.h"
#include "tests/app/window/fake_view.h"
#include "tests/fixtures/tga_builder.h"
#include "tests/support/descriptor_text.h"
#include "tests/support/folder_listing.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::Exists;
using fixtures::FakeClock;
using fixtures::FakeDialogs;
using fixtures::FakeView;
using fixtures::MakeFolder;
using fixtures::NamesIn;
using fixtures::PlainDescriptor;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::TgaBuilder;
using fixtures::WriteBytes;
using window_design::KindItem;
using window_design::MenuItemId;

using Lines = std::vector<std::string>;

// The error a folder standing where a file is to be written gives.
#ifdef _WIN32
constexpr int kFolderInTheWay = 5;  // ERROR_ACCESS_DENIED
#else
constexpr int kFolderInTheWay = EISDIR;
#endif

// One start of the program: state, settings, fake view, dialogs and clock, and the logic over them,
// made (FormCreate) but not yet shown.
struct Form {
    explicit Form(const std::string& settingsPath, std::vector<std::string> params = {})
        : settings(settingsPath),
          logic({state, settings, "/opt/pixanote/pixanote", std::move(params)}, view, dialogs,
                clock) {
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
    FakeDialogs dialogs;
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
        {.name = "message",
         .openDialog = [](WindowLogic& logic) { logic.ShowMessage("No images found"); }},
        {.name = "error box",
         .openDialog = [](WindowLogic& logic) { logic.ReportFailure("Stream write error."); }},
        {.name = "failure",
         .openDialog = [](WindowLogic&) { throw OperationFailure("Stream write error"); }},
        {.name = "open file", .openDialog = [](WindowLogic& logic) { logic.ChooseFile("/srv"); }},
        {.name = "folder browser",
         .openDialog = [](WindowLogic& logic) { logic.ChooseFolder("Find", "/srv"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        Form form(temp / "pixanote.ini");
        Lines atDialog;
        bool opened = false;
        form.dialogs.whileDialogOpen = [&] {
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
        form.dialogs.folderAnswers.push_back(temp.path());
        form.logic.MenuItemClick(MenuItemId::OpenFolder1);
        form.logic.MenuItemClick(MenuItemId::About1);
        form.logic.MenuItemClick(KindItem(ImageKind::Bmp));
        form.logic.MenuItemClick(MenuItemId::ScanSubFolders1);
        closeAccepted = form.logic.FormClose();
        form.logic.Timer1Timer();
    });

    EXPECT_TRUE(finished);
    EXPECT_FALSE(menusOnDuring);
    EXPECT_FALSE(nestedAccepted);
    EXPECT_FALSE(nestedRan);
    EXPECT_TRUE(form.dialogs.folderDialogTitles.empty());
    EXPECT_EQ(form.dialogs.aboutShown, 0);
    EXPECT_TRUE(form.state.conversionOptions == before);
    // A toolkit that flips an item's mark by itself is set back to the option's value.
    EXPECT_TRUE(form.view.marks.at(KindItem(ImageKind::Bmp)));
    EXPECT_FALSE(form.view.marks.at(MenuItemId::ScanSubFolders1));
    EXPECT_FALSE(closeAccepted);
    EXPECT_FALSE(Exists(temp / "pixanote.ini"));
    EXPECT_EQ(form.view.closeTimer, window_design::kCloseTimerMs);  // the tick waits
    EXPECT_EQ(form.view.closeRequests, 0);

    EXPECT_FALSE(form.logic.busy());
    EXPECT_EQ(form.view.menusEnabled, (std::vector<bool>{false, true}));
    form.logic.MenuItemClick(KindItem(ImageKind::Bmp));
    EXPECT_FALSE(form.state.conversionOptions.Do(ImageKind::Bmp));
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
    EXPECT_TRUE(form.dialogs.fileDialogFolders.empty());
    EXPECT_TRUE(form.view.closeTimer.has_value());
}

TEST(WindowFailures, AFailureIsShownOnceAndTheWindowIsIdleAgain) {
    struct Case {
        const char* name;
        std::function<void()> command;
        const char* shown;
    };
    const Case cases[] = {
        {.name = "full stop added",
         .command = [] { throw OperationFailure("Stream write error"); },
         .shown = "Stream write error."},
        {.name = "ends in a quote",
         .command = [] { throw OperationFailure("Cannot open file \"/a.ini\""); },
         .shown = "Cannot open file \"/a.ini\""},
        {.name = "out of memory",
         .command = [] { throw std::bad_alloc(); },
         .shown = "Out of memory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        Form form(temp / "pixanote.ini");
        EXPECT_FALSE(form.logic.RunWindowCommand(c.command));
        EXPECT_EQ(form.dialogs.errors, Lines{c.shown});
        EXPECT_FALSE(form.logic.busy());
        EXPECT_TRUE(form.view.menusOn());
        bool ran = false;
        EXPECT_TRUE(form.logic.RunWindowCommand([&] { ran = true; }));
        EXPECT_TRUE(ran);
        EXPECT_EQ(form.dialogs.errors.size(), 1u);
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
        {.name = "no parameter", .params = {}, .armed = false, .messages = {}},
        {.name = "a folder", .params = {temp / "images"}, .armed = true, .messages = {}},
        {.name = "a mode and a folder",
         .params = {"-onefolder", temp / "images"},
         .armed = true,
         .messages = {}},
        {.name = "four parameters",
         .params = {"-onefolder", "-bmp", "-jpg", temp / "images"},
         .armed = false,
         .messages = {}},
        {.name = "a wrong switch",
         .params = {"-Deep", temp / "images"},
         .armed = false,
         .messages = {"Incorrect Switch \"-Deep\""}},
        {.name = "no such folder",
         .params = {"-onefolder", "-tga", "x"},
         .armed = false,
         .messages = {"Folder x NOT found"}},
        {.name = "a failed run",
         .params = {"-onefolder", "-bmp", temp / "blocked"},
         .armed = false,
         .messages = {},
         .errors = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder settings;
        Form form(settings / "pixanote.ini", c.params);
        form.logic.FormShow();
        EXPECT_EQ(form.dialogs.messages, c.messages);
        EXPECT_EQ(form.dialogs.errors.size(), c.errors);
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
    EXPECT_EQ(form.dialogs.messages, Lines{"Incorrect Switch \"-Deep\""});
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
            {KindItem(ImageKind::Jpg), true}, {KindItem(ImageKind::Bmp), false},
            {KindItem(ImageKind::Tga), true}, {KindItem(ImageKind::Png), false},
            {MenuItemId::Overwrite1, true},   {MenuItemId::ScanSubFolders1, true},
            {MenuItemId::Lint1, true},
        };
        EXPECT_EQ(form.view.marks, marks);
        form.logic.MenuItemClick(KindItem(ImageKind::Tga));
        form.view.place = {321, -40};
        form.logic.MenuItemClick(MenuItemId::Exit1);
        EXPECT_TRUE(form.view.closed);
        EXPECT_TRUE(form.dialogs.errors.empty());
    }
    const std::string saved = ReadBytes(path);
    EXPECT_NE(saved.find("[Position]\r\nLeft=321\r\nTop=-40\r\n"), std::string::npos) << saved;
    Form next(path);
    EXPECT_FALSE(next.state.conversionOptions.Do(ImageKind::Tga));
    EXPECT_FALSE(next.view.marks.at(KindItem(ImageKind::Tga)));
}

// Settings that cannot be written never keep the user in the window: the failure is shown once
// and the close goes through. Settings that cannot be read are shown, and the defaults used.
TEST(WindowSettings, AFailedSaveIsShownOnceAndTheWindowClosesAllTheSame) {
    TempFolder temp;
    const std::string path = temp / "pixanote.ini";
    MakeFolder(path);  // read as no file; cannot be written
    Form form(path);
    EXPECT_TRUE(form.dialogs.errors.empty());
    EXPECT_EQ(form.view.movedTo->left, 200);
    EXPECT_EQ(form.view.movedTo->top, 100);
    form.logic.Exit1Click();
    EXPECT_TRUE(form.view.closed);
    EXPECT_EQ(form.dialogs.errors,
              Lines{FailureBoxText(fs::CannotCreateFileMessage(path, kFolderInTheWay))});
    EXPECT_FALSE(form.logic.busy());
}

// Each item of the Options menu switches its own option, and only it, and its own mark.
TEST(WindowMenuTable, EachOptionItemSwitchesItsOptionAndMark) {
    const std::pair<MenuItemId, OptionSwitch> toggles[] = {
        {KindItem(ImageKind::Jpg), OptionSwitch{ImageKind::Jpg}},
        {KindItem(ImageKind::Bmp), OptionSwitch{ImageKind::Bmp}},
        {KindItem(ImageKind::Tga), OptionSwitch{ImageKind::Tga}},
        {KindItem(ImageKind::Png), OptionSwitch{ImageKind::Png}},
        {MenuItemId::Overwrite1, FlagSwitch(&ConversionOptions::Overwrite)},
        {MenuItemId::ScanSubFolders1, FlagSwitch(&ConversionOptions::ScanSubFolders)},
        {MenuItemId::Lint1, FlagSwitch(&ConversionOptions::LintWhenChecking)},
    };
    TempFolder temp;
    Form form(temp / "pixanote.ini");
    for (const auto& [item, flag] : toggles) {
        SCOPED_TRACE(window_design::MenuItemOf(item).name);
        const ConversionOptions before = form.state.conversionOptions;
        const std::map<MenuItemId, bool> marksBefore = form.view.marks;
        ConversionOptions inverted = before;
        flag.In(inverted) = !(flag.In(before));
        std::map<MenuItemId, bool> marksInverted = marksBefore;
        marksInverted[item] = flag.In(inverted);

        form.logic.MenuItemClick(item);
        EXPECT_TRUE(form.state.conversionOptions == inverted);
        EXPECT_EQ(form.view.marks, marksInverted);
        form.logic.MenuItemClick(item);
        EXPECT_TRUE(form.state.conversionOptions == before);
        EXPECT_EQ(form.view.marks, marksBefore);
    }
    EXPECT_TRUE(form.view.menusEnabled.empty());  // a toggle is no command
}

// Whoever never switches Do PNGs sees the message for no kind enabled as it always was; once
// switched, even back off, the message names PNG too.
TEST(WindowMenuTable, NoKindEnabledNamesPngOnceDoPngsWasSwitched) {
    TempFolder temp;
    Form form(temp / "pixanote.ini");
    for (MenuItemId item :
         {KindItem(ImageKind::Jpg), KindItem(ImageKind::Bmp), KindItem(ImageKind::Tga)})
        form.logic.MenuItemClick(item);
    form.dialogs.folderAnswers = {temp.path()};
    form.logic.MenuItemClick(MenuItemId::OpenFolder1);
    form.logic.MenuItemClick(KindItem(ImageKind::Png));
    form.logic.MenuItemClick(KindItem(ImageKind::Png));
    form.dialogs.folderAnswers = {temp.path()};
    form.logic.MenuItemClick(MenuItemId::OpenFolder1);
    EXPECT_EQ(form.dialogs.messages, (Lines{"DoJPGs, DoBMPs, and DoTGAs are not SET",
                                            "DoJPGs, DoBMPs, DoTGAs, and DoPNGs are not SET"}));
}

// The commands of the other items, each through the view or the dialogs.
TEST(WindowMenuTable, CommandItemsRunTheirCommands) {
    TempFolder temp;
    Form form(temp / "pixanote.ini");
    form.state.programFolder = temp.folderString();
    // The manual where this system's build puts it: help\Pixanote.chm, or help/index.html.
    MakeFolder(temp / "help");
    const std::string manual = form.state.programFolder + std::string(kHelpFileCandidates[0]);
    WriteBytes(manual, "ITSF");
    form.logic.MenuItemClick(MenuItemId::Help2);
    EXPECT_EQ(form.dialogs.openedDocuments, Lines{manual});
    form.logic.MenuItemClick(MenuItemId::About1);
    EXPECT_EQ(form.dialogs.aboutShown, 1);
    form.state.lastFolder = "/srv/textures/";
    form.logic.MenuItemClick(MenuItemId::OpenFile1);  // cancelled
    EXPECT_EQ(form.dialogs.fileDialogFolders, Lines{"/srv/textures/"});
    form.logic.MenuItemClick(MenuItemId::OpenFolder1);  // cancelled
    EXPECT_EQ(form.dialogs.folderDialogTitles,
              Lines{" Find the root folder for the scan\ror press cancel."});
    EXPECT_EQ(form.view.closeRequests, 0);
    form.logic.MenuItemClick(MenuItemId::Exit1);
    EXPECT_EQ(form.view.closeRequests, 1);
    EXPECT_TRUE(form.dialogs.errors.empty() && form.dialogs.messages.empty());
}

// The table itself: every item has a key to pick it in its caption, a name of its own, and the
// Options menu's items switch the five options, each once.
TEST(WindowMenuTable, NamesCaptionsAndOptionsAreEachTheirOwn) {
    std::vector<std::string_view> names;
    std::vector<OptionSwitch> options;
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
            EXPECT_EQ(item.option.has_value(), menu.name == "Options1");
            if (!item.option)
                continue;
            for (const OptionSwitch& seen : options)
                EXPECT_NE(seen, *item.option);
            options.push_back(*item.option);
        }
    }
    EXPECT_EQ(names.size(), window_design::kMenuItemCount);
    EXPECT_EQ(options.size(), 7u);
}

// Things to drop, each in its own fresh folder: images of the three kinds in mixed capitals, one
// with a descriptor already beside it; files of other kinds; a folder holding an image with its
// descriptor and a sub-folder; a folder named like an image.
void MakeDropFixture(const TempFolder& root) {
    WriteBytes(root / "WALL.BMP", "BM");
    WriteBytes(root / "WALL.texture.txt", "Primary=old.bmp\r\nTile=st\r\n");
    WriteBytes(root / "photo.Jpg", "not a JPEG at all");  // Open File checks no JPG
    WriteBytes(root / "Sky.TGA", TgaBuilder().Size(2, 2).Bytes());
    WriteBytes(root / "notes.txt", "text");
    WriteBytes(root / "tile.jpeg", "");
    MakeFolder(root / "pack");
    WriteBytes(root / "pack/a.bmp", "BM");
    WriteBytes(root / "pack/a.texture.txt", "Primary=old.bmp\r\nTile=st\r\n");
    MakeFolder(root / "pack/sub");
    WriteBytes(root / "pack/sub/b.bmp", "BM");
    MakeFolder(root / "dir.bmp");
    WriteBytes(root / "dir.bmp/d.bmp", "BM");
}

// Every descriptor below folder: its path from there, with "/", and its bytes.
void CollectDescriptors(const std::string& folder, const std::string& below,
                        std::map<std::string, std::string>& found) {
    for (const std::string& name : NamesIn(folder)) {
        const std::string path = fixtures::Joined(folder, name);
        if (fs::IsExistingFolder(path))
            CollectDescriptors(path, below + name + "/", found);
        else if (name.size() > 12 && name.compare(name.size() - 12, 12, ".texture.txt") == 0)
            found[below + name] = ReadBytes(path);
    }
}

std::map<std::string, std::string> DescriptorsIn(const std::string& folder) {
    std::map<std::string, std::string> found;
    CollectDescriptors(folder, "", found);
    return found;
}

// The descriptors in `after` that are new or changed since `before`.
std::map<std::string, std::string> Written(const std::map<std::string, std::string>& before,
                                           const std::map<std::string, std::string>& after) {
    std::map<std::string, std::string> written;
    for (const auto& [path, bytes] : after) {
        const auto old = before.find(path);
        if (old == before.end() || old->second != bytes)
            written.emplace(path, bytes);
    }
    return written;
}

// A path or a line of the table below: each "~/" and the name after it, up to a quote or the
// end, stand for that name in the fixture's folder, with the platform's separators.
std::string InFixture(const TempFolder& root, const std::string& text) {
    std::string expanded;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("~/", start)) != std::string::npos;) {
        expanded.append(text, start, at - start);
        std::size_t end = text.find('"', at);
        if (end == std::string::npos)
            end = text.size();
        expanded += root / text.substr(at + 2, end - at - 2);
        start = end;
    }
    expanded.append(text, start);
    return expanded;
}

// A drop does, item by item in the order given, what the menus do: an image is described as
// File > Open File describes the image chosen (Overwrite forced on, no JPG check, its folder
// remembered), a folder scanned as File > Open Folder scans the folder chosen (with the options
// in force: here Overwrite off and no sub-folders). Each image it describes is listed once, as a
// scan lists it: a BMP's or a JPG's path by the drop, a TGA's by its inspection. Anything else
// gets one line, and nothing.
TEST(WindowDrop, EachItemInTurnAsTheMenusWouldOrOneLineWhy) {
    struct Case {
        const char* name;
        std::vector<DroppedItem> items;
        Lines log;
        std::map<std::string, std::string> written = {};
        std::string lastFolder = "/before";
    };
    const Case cases[] = {
        {.name = "a BMP in capitals, its old descriptor replaced",
         .items = {{"~/WALL.BMP"}},
         .log = {"~/WALL.BMP"},
         .written = {{"WALL.texture.txt", PlainDescriptor("WALL.BMP")}},
         .lastFolder = "~/"},
        {.name = "a JPG, never checked",
         .items = {{"~/photo.Jpg"}},
         .log = {"~/photo.Jpg"},
         .written = {{"photo.texture.txt", PlainDescriptor("photo.Jpg")}},
         .lastFolder = "~/"},
        {.name = "a TGA, inspected",
         .items = {{"~/Sky.TGA"}},
         .log = {"~/Sky.TGA"},
         .written = {{"Sky.texture.txt", PlainDescriptor("Sky.TGA")}},
         .lastFolder = "~/"},
        {.name = "a folder, with the options in force",
         .items = {{"~/pack"}},
         .log = {"~/pack/", "~/pack/a.bmp"},
         .written = {},
         .lastFolder = "~/pack"},
        {.name = "a folder named like an image",
         .items = {{"~/dir.bmp"}},
         .log = {"~/dir.bmp/", "~/dir.bmp/d.bmp"},
         .written = {{"dir.bmp/d.texture.txt", PlainDescriptor("d.bmp")}},
         .lastFolder = "~/dir.bmp"},
        {.name = "several, in the order dropped",
         .items = {{"~/Sky.TGA"}, {"~/notes.txt"}, {"~/photo.Jpg"}, {"~/pack"}, {"~/gone.bmp"}},
         .log = {"~/Sky.TGA", "Not an image or a folder: \"~/notes.txt\"", "~/photo.Jpg", "~/pack/",
                 "~/pack/a.bmp", "Not found: \"~/gone.bmp\""},
         .written = {{"Sky.texture.txt", PlainDescriptor("Sky.TGA")},
                     {"photo.texture.txt", PlainDescriptor("photo.Jpg")}},
         .lastFolder = "~/pack"},
        {.name = "files of other kinds",
         .items = {{"~/notes.txt"}, {"~/tile.jpeg"}},
         .log = {"Not an image or a folder: \"~/notes.txt\"",
                 "Not an image or a folder: \"~/tile.jpeg\""}},
        {.name = "names that no longer exist, shown as one line",
         .items = {{"~/gone.bmp"}, {"~/two\nlines.tga"}},
         .log = {"Not found: \"~/gone.bmp\"", "Not found: \"~/two?lines.tga\""}},
        {.name = "an item that is not a local file",
         .items = {{"https://example.com/a.bmp", false}},
         .log = {"Not a local file: \"https://example.com/a.bmp\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder settings;
        TempFolder root;
        MakeDropFixture(root);
        Form form(settings / "pixanote.ini");
        form.state.conversionOptions.Overwrite = false;
        form.state.lastFolder = "/before";
        const ConversionOptions options = form.state.conversionOptions;
        const std::map<std::string, std::string> before = DescriptorsIn(root.path());

        std::vector<DroppedItem> items;
        for (const DroppedItem& item : c.items)
            items.push_back({item.isLocal ? InFixture(root, item.name) : item.name, item.isLocal});
        form.logic.DropItems(items);

        Lines log;
        for (const std::string& line : c.log)
            log.push_back(InFixture(root, line));
        EXPECT_EQ(form.view.pane, log);
        EXPECT_EQ(Written(before, DescriptorsIn(root.path())), c.written);
        EXPECT_EQ(form.state.lastFolder, InFixture(root, c.lastFolder));
        EXPECT_TRUE(form.state.conversionOptions == options);                 // Overwrite put back
        EXPECT_EQ(form.view.menusEnabled, (std::vector<bool>{false, true}));  // one command
        EXPECT_TRUE(form.dialogs.errors.empty() && form.dialogs.messages.empty());
    }
}

// A failure that ends one item's command ends the drop, with one error box: the items after it
// are left, as the rest of a scan is after a failure in it.
TEST(WindowDrop, AFailureEndsTheDropWithOneErrorBox) {
    TempFolder settings;
    TempFolder root;
    WriteBytes(root / "a.bmp", "BM");
    MakeFolder(root / "a.texture.txt");  // its descriptor cannot be written
    WriteBytes(root / "b.bmp", "BM");
    WriteBytes(root / "c.bmp", "BM");
    Form form(settings / "pixanote.ini");
    form.state.conversionOptions.Overwrite = false;

    form.logic.DropItems({{root / "b.bmp"}, {root / "a.bmp"}, {root / "c.bmp"}});

    EXPECT_EQ(form.dialogs.errors, Lines{FailureBoxText(fs::CannotCreateFileMessage(
                                       root / "a.texture.txt", kFolderInTheWay))});
    EXPECT_EQ(ReadBytes(root / "b.texture.txt"), PlainDescriptor("b.bmp"));
    EXPECT_FALSE(Exists(root / "c.texture.txt"));
    EXPECT_FALSE(form.state.conversionOptions.Overwrite);
    EXPECT_EQ(form.state.lastFolder, root.folderString());
    EXPECT_FALSE(form.logic.busy());
    EXPECT_TRUE(form.view.menusOn());

    // The window is usable again: the next drop runs.
    form.logic.DropItems({{root / "c.bmp"}});
    EXPECT_EQ(ReadBytes(root / "c.texture.txt"), PlainDescriptor("c.bmp"));
    EXPECT_EQ(form.dialogs.errors.size(), 1u);
}

// A drop while a command runs (a toolkit may deliver one with the busy window's pending events)
// is refused whole, as a menu command is: nothing written, nothing remembered, and one line in
// the log, naming the first item and how many came with it.
TEST(WindowDrop, ADropWhileACommandRunsIsRefusedWithOneLine) {
    TempFolder settings;
    TempFolder root;
    MakeDropFixture(root);
    Form form(settings / "pixanote.ini");
    form.state.lastFolder = "/before";
    const std::map<std::string, std::string> before = DescriptorsIn(root.path());
    const std::vector<DroppedItem> items{
        {root / "WALL.BMP"}, {root / "pack"}, {root / "notes.txt"}};
    form.view.duringEvents = [&] {
        form.logic.DropItems(items);
        form.logic.DropItems({{root / "two\nlines.bmp"}});
        form.logic.DropItems({{root / "pack"}, {"https://example.com/a.bmp", false}});
    };
    form.logic.RunWindowCommand([&] { form.Log(1); });

    EXPECT_EQ(form.view.eventRounds, 1);
    Lines log = form.logged;
    log.push_back("Busy: the drop of \"" + root / "WALL.BMP" + "\" and 2 more items was refused");
    log.push_back("Busy: the drop of \"" + root / "two?lines.bmp" + "\" was refused");
    log.push_back("Busy: the drop of \"" + root / "pack" + "\" and 1 more item was refused");
    EXPECT_EQ(form.view.pane, log);
    EXPECT_EQ(DescriptorsIn(root.path()), before);
    EXPECT_EQ(form.state.lastFolder, "/before");
    EXPECT_EQ(form.view.menusEnabled, (std::vector<bool>{false, true}));

    form.logic.DropItems(items);  // idle again
    EXPECT_EQ(ReadBytes(root / "WALL.texture.txt"), PlainDescriptor("WALL.BMP"));
    EXPECT_EQ(form.state.lastFolder, root / "pack");
}

}  // namespace
}  // namespace pixanote

namespace pixanote {
namespace {

// File > Check Folder: the check of pixanote-cli --check in the log, findings marked, the
// summary last, and not one byte written whatever Overwrite says.
TEST(WindowCheckFolder, LogsEachFindingMarkedAndTheSummaryAndWritesNothing) {
    TempFolder temp, tree;
    WriteBytes(tree / "a.bmp", "");
    WriteBytes(tree / "b.bmp", "");
    WriteBytes(tree / "b.texture.txt", PlainDescriptor("b.bmp"));
    WriteBytes(tree / "c.bmp", "");
    WriteBytes(tree / "c.texture.txt", "Primary=other.bmp\r\nTile=st\r\n");
    WriteBytes(tree / "d.tga", "short");
    WriteBytes(tree / "~e.bmp", "");
    const std::vector<std::string> before = NamesIn(tree.path());
    const std::string folder = tree.folderString();

    struct Case {
        const char* name;
        bool lint;
        Lines findings;
        std::string summary;
    };
    const Lines common = {
        "!! " + folder + "a.texture.txt: missing",
        "!! " + folder + "c.texture.txt: differs: Primary=c.bmp expected, file says other.bmp",
        "!! " + folder + "d.texture.txt: refused: File not found : \"d.tga\"",
        "!! " + folder + "~e.texture.txt: missing",
    };
    Lines linted = common;
    linted.push_back("!! " + folder +
                     "~e.texture.txt: warning: \"~e.bmp\" starts with ~: Trainz refuses file "
                     "names that start with a space, a dot or ~");
    const Case cases[] = {
        {.name = "with the lint (the default)",
         .lint = true,
         .findings = linted,
         .summary = "5 images checked: 2 descriptors missing, 1 differing, 1 refused, 1 warning"},
        {.name = "without",
         .lint = false,
         .findings = common,
         .summary = "5 images checked: 2 descriptors missing, 1 differing, 1 refused, 0 warnings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form form(temp / "pixanote.ini");
        if (!c.lint)
            form.logic.MenuItemClick(MenuItemId::Lint1);
        ASSERT_EQ(form.state.conversionOptions.LintWhenChecking, c.lint);
        ASSERT_TRUE(form.state.conversionOptions.Overwrite);
        form.dialogs.folderAnswers = {tree.path()};
        form.logic.MenuItemClick(MenuItemId::CheckFolder1);

        EXPECT_EQ(form.dialogs.folderDialogTitles,
                  Lines{" Find the root folder for the check\ror press cancel."});
        Lines expected{folder};
        expected.insert(expected.end(), c.findings.begin(), c.findings.end());
        expected.push_back(c.summary);
        EXPECT_EQ(form.view.pane, expected);
        EXPECT_EQ(form.dialogs.beeps, 0);
        EXPECT_TRUE(form.dialogs.errors.empty() && form.dialogs.messages.empty());
        EXPECT_EQ(NamesIn(tree.path()), before);
        EXPECT_EQ(ReadBytes(tree / "c.texture.txt"), "Primary=other.bmp\r\nTile=st\r\n");
        EXPECT_EQ(form.state.lastFolder, tree.path());
        EXPECT_TRUE(form.view.menusOn());
    }
}

// A check lists only findings: while it runs, the pane's last line tells how many images are
// checked, rewritten at most every kProgressEveryMs, below every finding so far; at the end it
// gives way to the summary. Cancelling the browser checks nothing.
TEST(WindowCheckFolder, ShowsHowManyImagesAreCheckedAsThePanesLastLine) {
    TempFolder temp, tree;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        WriteBytes(tree / name, "");
    Form form(temp / "pixanote.ini");
    form.logic.MenuItemClick(MenuItemId::CheckFolder1);  // cancelled
    EXPECT_EQ(form.view.pane, Lines{});

    // The pane's last line at each round of events, a count once and again while it stands.
    Lines lastLines;
    std::function<void()> watch = [&] {
        const std::string& last = form.view.pane.back();
        if (last.ends_with(" checked") && (lastLines.empty() || lastLines.back() != last))
            lastLines.push_back(last);
        form.clock.now += window_design::kProgressEveryMs;
        form.view.duringEvents = watch;
    };
    form.view.duringEvents = watch;
    form.dialogs.folderAnswers = {tree.path()};
    form.logic.MenuItemClick(MenuItemId::CheckFolder1);
    EXPECT_EQ(lastLines, (Lines{"1 image checked", "2 images checked", "3 images checked"}));
    const std::string folder = tree.folderString();
    EXPECT_EQ(
        form.view.pane,
        (Lines{folder, "!! " + folder + "a.texture.txt: missing",
               "!! " + folder + "b.texture.txt: missing", "!! " + folder + "c.texture.txt: missing",
               "3 images checked: 3 descriptors missing, 0 differing, 0 refused, 0 warnings"}));
}

}  // namespace
}  // namespace pixanote
