// End-to-end tests of the main window under the offscreen platform. The commands themselves are
// tested in the core; these check what the window adds: the pane, the menus and their marks,
// the dialogs' answers reaching the core, the error box, busy handling, the settings at start
// and close, and drops reaching the window's logic.
#include "app/qt/main_window.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cerrno>
#include <string>
#include <utility>

#include "core/operation_failure.h"
#include "platform/file_system.h"
#include "settings/settings_session.h"
#include "tests/app/window/check_folder_tree.h"
#include "tests/app/window/fake_dialogs.h"
#include "tests/fixtures/tga_builder.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::CheckFolderTree;
using fixtures::Exists;
using fixtures::FakeDialogs;
using fixtures::MakeFolder;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::TgaBuilder;
using fixtures::WriteBytes;

// Both Q overloads read the bytes as UTF-8, so the core's text can be compared with what Qt
// widgets hold. Bytes that are not valid UTF-8 would be altered on the way, which is why file
// contents go through Bytes instead.
QString Q(const std::string& bytes) {
    return QString::fromStdString(bytes);
}
// Keeps each byte as it is, line ends included, so a file written with "\n" in place of "\r\n"
// fails its comparison, and QCOMPARE can print both sides when they differ.
QByteArray Bytes(const std::string& bytes) {
    return QByteArray::fromStdString(bytes);
}
QStringList Q(const std::vector<std::string>& lines) {
    QStringList texts;
    for (const std::string& line : lines)
        texts << Q(line);
    return texts;
}

// What the dialogs were asked or showed, in the core's UTF-8: what reaches Qt from there is
// qt_dialogs_test's.
using Texts = std::vector<std::string>;

// The pane's opening text: four line ends make five blocks, numbered 0 to 4, of which the second
// and the last are empty. What is appended starts at block 5, so the expected full text is this
// constant, one more "\n", and then the added lines.
const QString kInitialLog = QStringLiteral(
    "Pixanote, a program to create Trainz *.texture.txt files from image names.\n"
    "\n"
    "The program can search one folder or a folder and its sub-folders for specified\n"
    " image types and create a Trainz texture.txt file for each image found.\n");

// One start of the program: state, settings session, fake dialogs and the window over them.
struct Program {
    // Constructing the window already reads the settings file and applies it, so a test must put
    // that file in place before it makes a Program. A command line in params runs later, when the
    // window is shown, which leaves a test room to change the state in between.
    explicit Program(const std::string& settingsPath, std::vector<std::string> params = {})
        : settings(settingsPath),
          form({state, settings, "/opt/pixanote/pixanote", std::move(params), &dialogs}) {}

    // Finds the action by object name anywhere below the window, which keeps ownership of it. A
    // misspelt name ends the whole run with a message that shows it, instead of a crash on a null
    // pointer in the caller.
    QAction* Item(const char* name) {
        auto* item = form.findChild<QAction*>(QString::fromLatin1(name));
        if (!item)
            qFatal("no menu item %s", name);
        return item;
    }
    // Triggers the action directly, with no menu opened. Disabling the menu bar does not by itself
    // disable the actions in it, so a click made here can still reach a busy window, and the
    // window's own refusal can be tested.
    void Click(const char* name) { Item(name)->trigger(); }
    QPlainTextEdit* Memo1() { return form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }
    // The pane's lines from the sixth on: those appended after the five fixed ones.
    QStringList LogAfterIntro() {
        // When nothing has been appended, block 5 does not exist, the lookup gives an invalid
        // block and the list stays empty. An appended empty line is a block of its own and comes
        // back as an empty string.
        QStringList lines;
        for (QTextBlock line = Memo1()->document()->findBlockByNumber(5); line.isValid();
             line = line.next())
            lines << line.text();
        return lines;
    }

    // The order of these members matters: they are constructed from top to bottom and destroyed
    // from bottom to top. The window is handed the other three, so it must stay last, or it would
    // be built over objects that do not exist yet and outlive them at the end.
    AppState state;
    SettingsSession settings;
    FakeDialogs dialogs;
    TForm1 form;
};

// A drag over the middle of the log pane, delivered to the window as the platform delivers it:
// Qt finds the widget under it that takes drops.
struct DragOverPane {
    // Show the window before making one of these: a top-level widget has no window handle until
    // its native window has been created. The position is taken once, in the form's coordinates,
    // which are also those of its window.
    explicit DragOverPane(Program& program)
        : window(program.form.windowHandle()),
          at(program.Memo1()->mapTo(&program.form, program.Memo1()->rect().center())) {}

    // The drag's arrival: true when the window takes it, with the action it takes.
    bool Enter(const QMimeData& data, Qt::DropActions actions, Qt::DropAction* action = nullptr) {
        // The event goes to the window and not to the pane, so Qt's own search for a widget that
        // takes drops is part of the test. The action is read after delivery, since the receiving
        // widget may replace the proposed one.
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(window, &enter);
        if (action)
            *action = enter.dropAction();
        return enter.isAccepted();
    }
    // Ends the drag without a drop, so that the next Enter on this object counts as a new arrival.
    void Leave() {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
    }
    // Call this only after an Enter that was accepted: Qt passes the drop to the widget it found
    // when the drag came in. Unlike in Enter, the action pointer is written without a check and
    // must not be null.
    bool Drop(const QMimeData& data, Qt::DropActions actions, Qt::DropAction* action) {
        QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(window, &drop);
        *action = drop.dropAction();
        return drop.isAccepted();
    }

    QWindow* window;
    QPoint at;
    // Read anew for each event, so set it before Enter. Qt derives the proposed action from these
    // keys and the actions the source allows.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Strips the mnemonic marks, so "&File" compares equal to "File". It removes each ampersand, so a
// caption meant to show one would lose it here too.
QString Visible(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

// Qt Test runs each private slot as a test, apart from initTestCase, which comes before them.
// Tests share no window or files: each makes its own TempFolder, declared before the Programs in
// it so that the folder goes away last.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The tests close one window after another in a single process. By default the closing of the
    // last visible window asks the application to quit, which would disturb the tests that still
    // have to wait for events.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void startsWithFiveLinesAndAppendsAfterThem() {
        TempFolder temp;
        Program program(temp / "pixanote.ini");
        QPlainTextEdit* memo = program.Memo1();
        QCOMPARE(memo->toPlainText(), kInitialLog);
        QCOMPARE(memo->blockCount(), 5);
        // Block numbers count from 0, so this is the fourth line. Its leading space belongs to the
        // text.
        QCOMPARE(memo->document()->findBlockByNumber(3).text(),
                 QStringLiteral(
                     " image types and create a Trainz texture.txt file for each image found."));

        // An idle window shows each line at once.
        program.form.logic().AppendLog("/tmp/Z\xC3\xA4une/wall.bmp");  // UTF-8 bytes, shown as text
        QCOMPARE(memo->blockCount(), 6);
        // An empty line must still add a block: the count goes from 6 to 7 and the full text then
        // ends in a line end.
        program.form.logic().AppendLog("");
        QCOMPARE(memo->blockCount(), 7);
        QCOMPARE(memo->document()->findBlockByNumber(5).text(),
                 QString::fromUtf8("/tmp/Z\xC3\xA4une/wall.bmp"));
        QCOMPARE(memo->toPlainText(),
                 kInitialLog + QString::fromUtf8("\n/tmp/Z\xC3\xA4une/wall.bmp\n"));
    }

    void menusHaveTheirCaptionsInOrder() {
        struct Menu {
            const char* name;
            const char* caption;
            QStringList items;  // objectName=caption
            bool checkable;
        };
        // The expected menus from left to right, with their items from top to bottom. Both orders
        // are checked, since the items are gathered into a list and compared as a whole.
        const Menu menus[] = {
            {.name = "File1",
             .caption = "File",
             .items = {"OpenFile1=Open File", "OpenFolder1=Open Folder",
                       "CheckFolder1=Check Folder", "Exit1=Exit"},
             .checkable = false},
            {.name = "Options1",
             .caption = "Options",
             .items = {"jpg1=Do JPGs", "bmp1=Do BMPs", "tga1=Do TGAs", "png1=Do PNGs",
                       "Overwrite1=Overwrite", "ScanSubFolders1=Scan SubFolders",
                       "Lint1=Lint when checking"},
             .checkable = true},
            {.name = "Help1",
             .caption = "Help",
             .items = {"Help2=Help", "About1=About"},
             .checkable = false},
        };
        TempFolder temp;
        Program program(temp / "pixanote.ini");
        const QList<QAction*> bar = program.form.menuBar()->actions();
        QCOMPARE(program.form.menuBar()->objectName(), QStringLiteral("MainMenu1"));
        QCOMPARE(bar.size(), 3);
        // The size check above leaves the test when the bar does not hold three menus, which keeps
        // this index within the table.
        for (qsizetype m = 0; m < bar.size(); ++m) {
            const Menu& expected = menus[m];
            QMenu* menu = bar[m]->menu();
            QVERIFY(menu);
            QCOMPARE(menu->objectName(), QString::fromLatin1(expected.name));
            QCOMPARE(Visible(menu->title()), QString::fromLatin1(expected.caption));
            QStringList items;
            for (QAction* item : menu->actions()) {
                items << item->objectName() + QLatin1Char('=') + Visible(item->text());
                QCOMPARE(item->isCheckable(), expected.checkable);
                QVERIFY2(item->shortcut().isEmpty(), qPrintable(item->objectName()));
            }
            QCOMPARE(items, expected.items);
        }
        // Marks of a first start: the default options.
        QVERIFY(program.Item("jpg1")->isChecked());
        QVERIFY(program.Item("bmp1")->isChecked());
        QVERIFY(program.Item("tga1")->isChecked());
        QVERIFY(!program.Item("png1")->isChecked());
        QVERIFY(program.Item("Overwrite1")->isChecked());
        QVERIFY(!program.Item("ScanSubFolders1")->isChecked());
        QVERIFY(program.Item("Lint1")->isChecked());
    }

    void togglesInvertTheirOptionAndMark() {
        // Pairs each menu item with the option it should switch. A new checkable item needs a row
        // here, or its link to an option goes untested.
        const std::pair<const char*, OptionSwitch> toggles[] = {
            {"jpg1", OptionSwitch{ImageKind::Jpg}},
            {"bmp1", OptionSwitch{ImageKind::Bmp}},
            {"tga1", OptionSwitch{ImageKind::Tga}},
            {"png1", OptionSwitch{ImageKind::Png}},
            {"Overwrite1", FlagSwitch(&ConversionOptions::Overwrite)},
            {"ScanSubFolders1", FlagSwitch(&ConversionOptions::ScanSubFolders)},
            {"Lint1", FlagSwitch(&ConversionOptions::LintWhenChecking)},
        };
        TempFolder temp;
        Program program(temp / "pixanote.ini");
        // The options are compared as a whole, so an item that also changes a neighbouring option
        // fails. No starting value is assumed: png1 starts off, goes on with the first click and
        // off with the second, while jpg1 goes the other way round.
        for (const auto& [name, flag] : toggles) {
            const ConversionOptions before = program.state.conversionOptions;
            ConversionOptions inverted = before;
            flag.In(inverted) = !(flag.In(before));

            program.Click(name);
            QVERIFY2(program.state.conversionOptions == inverted, name);
            QCOMPARE(program.Item(name)->isChecked(), flag.In(inverted));
            program.Click(name);
            QVERIFY2(program.state.conversionOptions == before, name);
            QCOMPARE(program.Item(name)->isChecked(), flag.In(before));
        }
    }

    void openFileWritesEvenWithOverwriteOffAndKeepsTheMark() {
        TempFolder temp;
        Program program(temp / "pixanote.ini");
        // The old description has an Alpha line that the new one must not have, so the comparison
        // below also tells a file that was written anew from one in which only the Primary line
        // was changed.
        WriteBytes(temp / "Wall.texture.txt", "Primary=old.bmp\r\nTile=st\r\nAlpha=old.bmp\r\n");
        program.Click("Overwrite1");
        QVERIFY(!program.state.conversionOptions.Overwrite);
        // Made after the click that switched Overwrite off, so it counts only what happens during
        // Open File. A count of 0 shows that the mark does not even flicker while the command
        // overwrites the file regardless of the option.
        QSignalSpy markChanges(program.Item("Overwrite1"), &QAction::toggled);

        program.dialogs.fileAnswers.push_back(temp / "Wall.BMP");  // need not exist
        program.Click("OpenFile1");

        QCOMPARE(program.dialogs.fileDialogFolders, Texts{""});
        QCOMPARE(Bytes(ReadBytes(temp / "Wall.texture.txt")),
                 QByteArray("Primary=Wall.BMP\r\nTile=st\r\n"));
        QCOMPARE(Bytes(program.state.lastFolder), Bytes(temp.path() + "/"));
        QVERIFY(!program.state.conversionOptions.Overwrite);
        QVERIFY(!program.Item("Overwrite1")->isChecked());
        QCOMPARE(markChanges.count(), 0);
        QVERIFY(program.dialogs.errors.empty());
        QVERIFY(program.form.menuBar()->isEnabled());

        // The next dialog starts in the chosen file's folder.
        program.Click("OpenFile1");
        QCOMPARE(program.dialogs.fileDialogFolders.back(), temp.path() + "/");
    }

    void openFileFailureShowsErrorBoxAndRestoresOverwrite() {
        TempFolder temp;
        Program program(temp / "pixanote.ini");
        // A folder with the name of the file to be written makes the write fail for every user,
        // root included, which a file without write permission would not.
        MakeFolder(temp / "wall.texture.txt");
        program.Click("Overwrite1");

        program.dialogs.fileAnswers.push_back(temp / "wall.bmp");
        program.Click("OpenFile1");

        QCOMPARE(
            program.dialogs.errors,
            Texts{"Cannot create file \"" + (temp / "wall.texture.txt") + "\". Is a directory."});
        // The failure leaves the command by another way than success does, yet the option must be
        // back at off, the menu enabled and the window idle. The chosen file's folder is
        // remembered all the same, as the next check shows.
        QVERIFY(!program.state.conversionOptions.Overwrite);
        QVERIFY(!program.Item("Overwrite1")->isChecked());
        QCOMPARE(Bytes(program.state.lastFolder), Bytes(temp.path() + "/"));
        QVERIFY(program.form.menuBar()->isEnabled());
        QVERIFY(!program.form.logic().busy());
    }

    void openFileCancelledChangesNothing() {
        TempFolder temp;
        Program program(temp / "pixanote.ini");
        program.state.lastFolder = "/srv/textures/";
        program.Click("OpenFile1");  // no answer queued: cancelled
        program.Click("OpenFile1");
        // Two clicks are needed: the second dialog's start folder shows that the first cancel left
        // the remembered folder alone. The extra parentheses keep the preprocessor from splitting
        // the braced list at its comma into two macro arguments.
        QCOMPARE(program.dialogs.fileDialogFolders, (Texts{"/srv/textures/", "/srv/textures/"}));
        QCOMPARE(Bytes(program.state.lastFolder), QByteArray("/srv/textures/"));
        QCOMPARE(program.Memo1()->toPlainText(), kInitialLog);
        QVERIFY(program.dialogs.errors.empty());
    }

    // A busy window adds its lines to the pane in batches: every line still arrives, in order,
    // and none is held back from the pane while a message box is up or after the command.
    void busyWindowShowsEveryLineInOrder() {
        TempFolder temp;
        Program program(temp / "pixanote.ini");
        program.form.show();
        QStringList logged;
        QStringList atFirstLine, atMessage, atError;
        // Appends count lines numbered on from those already logged, the first being
        // "/textures/0.bmp". Since logged keeps what was sent, a lost, doubled or swapped line
        // shows up when the pane is compared with it.
        auto logLines = [&](int count) {
            for (int i = 0; i < count; ++i) {
                logged << QStringLiteral("/textures/%1.bmp").arg(logged.size());
                program.form.logic().AppendLog(logged.last().toStdString());
            }
        };
        // Running the body as a window command makes the window busy, and so brings in the
        // batching, until the body returns or throws.
        program.form.logic().RunWindowCommand([&] {
            logLines(1);
            atFirstLine = program.LogAfterIntro();  // a command's first line shows at once
            logLines(3000);
            program.dialogs.whileDialogOpen = [&] { atMessage = program.LogAfterIntro(); };
            program.form.logic().ShowMessage("DoJPGs, DoBMPs, and DoTGAs are not SET");
            logLines(3000);
            // Set before the throw because the error box opens only after this body has been left.
            // The hook therefore refers to nothing but the test's own variables, which are still
            // alive then.
            program.dialogs.whileDialogOpen = [&] { atError = program.LogAfterIntro(); };
            throw OperationFailure("Stream write error");
        });

        QCOMPARE(atFirstLine, logged.mid(0, 1));
        // By the time of the message box 1 + 3000 lines have been logged, and by the time of the
        // error box 6001. Each snapshot must be complete at its moment, so no batch may be waiting
        // when a box opens.
        QCOMPARE(atMessage, logged.mid(0, 3001));
        QCOMPARE(atError, logged);
        QCOMPARE(program.Memo1()->toPlainText(),
                 kInitialLog + QLatin1Char('\n') + logged.join(QLatin1Char('\n')));
        // The thrown text has no full stop. The box adds one.
        QCOMPARE(program.dialogs.errors, Texts{"Stream write error."});
    }

    void busyWindowRefusesCommandsAndClose() {
        TempFolder temp;
        Program program(temp / "pixanote.ini");
        program.form.show();
        // Both start at the value that would fail, so the test also fails if the hook never runs.
        bool menuEnabled = true;
        bool closed = true;
        program.dialogs.whileDialogOpen = [&] {
            menuEnabled = program.form.menuBar()->isEnabled();
            closed = program.form.close();
            program.Click("OpenFolder1");  // must not start a second command
        };
        program.Click("OpenFile1");

        QVERIFY(!menuEnabled);
        QVERIFY(!closed);
        QVERIFY(program.form.isVisible());
        QVERIFY(program.dialogs.folderDialogTitles.empty());
        // The refused close must not have saved anything either: the settings file appears only
        // when the window really closes.
        QVERIFY(!Exists(temp / "pixanote.ini"));
        QVERIFY(program.form.menuBar()->isEnabled());
        // No file answer was queued, so the command ended as cancelled and the window accepts a
        // close again.
        QVERIFY(program.form.close());  // idle again: the close goes through
    }

    void openFolderLogsAndScansTheChosenFolder() {
        TempFolder temp;
        Program program(temp / "pixanote.ini");
        WriteBytes(temp / "a.bmp", "BM");
        // The folder stands here without a closing slash, and the dialog must be given it
        // unchanged.
        program.state.lastFolder = "/srv/textures";
        program.dialogs.folderAnswers.push_back(temp.path());
        program.Click("OpenFolder1");

        QCOMPARE(program.dialogs.folderDialogTitles,
                 Texts{" Find the root folder for the scan\ror press cancel."});
        QCOMPARE(program.dialogs.folderDialogStarts, Texts{"/srv/textures"});
        // The scan logs the folder first, with a slash added, and then the image found in it. The
        // remembered folder checked below keeps the form the dialog returned, without that slash.
        QCOMPARE(program.LogAfterIntro(), (QStringList{Q(temp.path() + "/"), Q(temp / "a.bmp")}));
        QCOMPARE(Bytes(ReadBytes(temp / "a.texture.txt")),
                 QByteArray("Primary=a.bmp\r\nTile=st\r\n"));
        QCOMPARE(Bytes(program.state.lastFolder), Bytes(temp.path()));
        QVERIFY(program.dialogs.errors.empty());
    }

    // Check Folder shows the check's findings and its summary in the pane, where the count of
    // images checked stood meanwhile as the last line, and writes nothing.
    void checkFolderLogsFindingsAndTheSummaryOnly() {
        TempFolder temp;
        CheckFolderTree check;
        Program program(temp / "pixanote.ini");
        program.dialogs.folderAnswers.push_back(check.tree.path());
        program.Click("CheckFolder1");

        QCOMPARE(program.dialogs.folderDialogTitles,
                 Texts{" Find the root folder for the check\ror press cancel."});
        // All that follows the opening text is compared, so a running count left behind in the
        // pane would fail here as an extra line.
        QCOMPARE(program.LogAfterIntro(), Q(check.Log()));
        QVERIFY(!Exists(check.tree / "a.texture.txt"));
        QVERIFY(program.dialogs.errors.empty());
    }

    // Files and folders dropped on the log pane reach the window, which hands them to its logic
    // once the drop has ended: each image is described with Overwrite forced on and listed once
    // (the TGA by its inspection), the folder scanned, and what is neither, a web address among
    // them too, gets its line.
    void dropOnThePaneDescribesImagesAndScansFolders() {
        TempFolder temp;
        Program program(temp / "pixanote.ini");
        program.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&program.form));
        WriteBytes(temp / "Wall.BMP", "BM");
        WriteBytes(temp / "Wall.texture.txt", "Primary=old.bmp\r\nTile=st\r\n");
        WriteBytes(temp / "photo.jpg", "not a JPEG at all");  // Open File checks no JPG
        WriteBytes(temp / "Sky.tga", TgaBuilder().Size(2, 2).Bytes());
        MakeFolder(temp / "pack");
        WriteBytes(temp / "pack/a.bmp", "BM");
        WriteBytes(temp / "notes.txt", "text");
        // With the option off, the old Wall.texture.txt would normally be kept. Its new content
        // below therefore comes from the drop forcing Overwrite on.
        program.Click("Overwrite1");
        QMimeData data;
        // The order of these addresses is the order expected in the log. Images, a web address, a
        // folder and a text file are mixed, so an entry that cannot be used must not stop those
        // after it.
        data.setUrls(
            {QUrl::fromLocalFile(Q(temp / "Wall.BMP")), QUrl::fromLocalFile(Q(temp / "photo.jpg")),
             QUrl::fromLocalFile(Q(temp / "Sky.tga")),
             QUrl(QStringLiteral("https://example.com/a.bmp")),
             QUrl::fromLocalFile(Q(temp / "pack")), QUrl::fromLocalFile(Q(temp / "notes.txt"))});

        DragOverPane drag(program);
        drag.modifiers = Qt::ShiftModifier;  // which proposes a move
        Qt::DropAction action = Qt::IgnoreAction;
        QVERIFY(drag.Enter(data, Qt::CopyAction | Qt::MoveAction, &action));
        QCOMPARE(action, Qt::CopyAction);  // never a move: the source keeps its files
        QVERIFY(drag.Drop(data, Qt::CopyAction | Qt::MoveAction, &action));
        QCOMPARE(action, Qt::CopyAction);
        QVERIFY(program.LogAfterIntro().isEmpty());  // not before the drop has ended

        const QStringList log{Q(temp / "Wall.BMP"),
                              Q(temp / "photo.jpg"),
                              Q(temp / "Sky.tga"),
                              QStringLiteral("Not a local file: \"https://example.com/a.bmp\""),
                              Q(temp / "pack/"),
                              Q(temp / "pack/a.bmp"),
                              Q("Not an image or a folder: \"" + temp / "notes.txt" + "\"")};
        // The work starts only once events are processed again, so this comparison is repeated,
        // with events handled in between, until it holds or times out. The file checks below rely
        // on it: the last log line belongs to the last dropped entry.
        QTRY_COMPARE(program.LogAfterIntro(), log);
        QCOMPARE(program.Memo1()->toPlainText(),
                 kInitialLog + QLatin1Char('\n') + log.join(QLatin1Char('\n')));
        QCOMPARE(Bytes(ReadBytes(temp / "Wall.texture.txt")),
                 QByteArray("Primary=Wall.BMP\r\nTile=st\r\n"));
        QCOMPARE(Bytes(ReadBytes(temp / "photo.texture.txt")),
                 QByteArray("Primary=photo.jpg\r\nTile=st\r\n"));
        QCOMPARE(Bytes(ReadBytes(temp / "Sky.texture.txt")),
                 QByteArray("Primary=Sky.tga\r\nTile=st\r\n"));
        QCOMPARE(Bytes(ReadBytes(temp / "pack/a.texture.txt")),
                 QByteArray("Primary=a.bmp\r\nTile=st\r\n"));
        QVERIFY(!Exists(temp / "notes.texture.txt"));
        // The dropped folder is what is remembered, although notes.txt from its parent folder came
        // after it.
        QCOMPARE(Bytes(program.state.lastFolder), Bytes(temp / "pack"));
        QVERIFY(!program.state.conversionOptions.Overwrite);
        QVERIFY(!program.Item("Overwrite1")->isChecked());
        QVERIFY(program.dialogs.errors.empty() && program.dialogs.messages.empty());
        QVERIFY(program.form.menuBar()->isEnabled());
    }

    // A drag that names no local file, or that may only be moved, is not taken.
    void dragsWithoutALocalFileToCopyAreRefused() {
        TempFolder temp;
        Program program(temp / "pixanote.ini");
        program.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&program.form));
        WriteBytes(temp / "a.bmp", "BM");
        QMimeData webOnly;
        webOnly.setUrls({QUrl(QStringLiteral("https://example.com/a.bmp"))});
        QMimeData textOnly;
        textOnly.setText(Q(temp / "a.bmp"));
        QMimeData local;
        local.setUrls({QUrl::fromLocalFile(Q(temp / "a.bmp"))});
        // Each row fails for a different reason: a web address is no local file, a path given as
        // plain text is no address, and a real local file is offered for moving only.
        const std::pair<const QMimeData*, Qt::DropActions> refused[] = {
            {&webOnly, Qt::CopyAction | Qt::MoveAction},
            {&textOnly, Qt::CopyAction | Qt::MoveAction},
            {&local, Qt::MoveAction},
        };
        DragOverPane drag(program);
        for (const auto& [data, actions] : refused) {
            QVERIFY(!drag.Enter(*data, actions));
            drag.Leave();
        }
        // An accepted drop does its work later, from the event loop. Letting events run first
        // gives wrongly queued work the chance to show up in the two checks below.
        QCoreApplication::processEvents();
        QCOMPARE(program.Memo1()->toPlainText(), kInitialLog);
        QVERIFY(!Exists(temp / "a.texture.txt"));
    }

    void settingsComeBackAtTheNextStart() {
        TempFolder temp;
        const std::string settingsPath = temp / "pixanote.ini";
        {
            // The inner block closes and destroys the first window before the second is made, so
            // the settings file is the only way anything can pass between them.
            Program first(settingsPath);
            first.form.show();
            first.Click("bmp1");
            first.Click("ScanSubFolders1");
            // A negative coordinate is used on purpose: the sign must survive being written to the
            // file and read back.
            first.form.move(321, -40);
            first.Click("Exit1");
            QVERIFY(!first.form.isVisible());
            QVERIFY(first.dialogs.errors.empty());
        }
        const std::string saved = ReadBytes(settingsPath);
        QVERIFY2(saved.find("[Position]\r\nLeft=321\r\nTop=-40\r\n") != std::string::npos,
                 saved.c_str());

        Program second(settingsPath);
        // Starts from the defaults and changes just the two options that were clicked, so the
        // other options must come back at their defaults.
        ConversionOptions expected;
        expected.Do(ImageKind::Bmp) = false;
        expected.ScanSubFolders = true;
        QVERIFY(second.state.conversionOptions == expected);
        QVERIFY(!second.Item("bmp1")->isChecked());
        QVERIFY(second.Item("ScanSubFolders1")->isChecked());
        QVERIFY(second.Item("jpg1")->isChecked());
        // The second window is never shown. Its place is set from the settings during
        // construction.
        QCOMPARE(second.form.pos(), QPoint(321, -40));
        QVERIFY(second.dialogs.errors.empty());
    }

    // Settings that cannot be written must not keep the user in the window: the failure is
    // shown once and the window closes, by the menu and by the automatic close alike.
    void failedSaveIsShownOnceAndTheWindowCloses() {
        TempFolder temp;
        const std::string settingsPath = temp / "pixanote.ini";
        MakeFolder(settingsPath);  // read as no file; cannot be written
        const Texts cannotSave{"Cannot create file \"" + settingsPath + "\". Is a directory."};
        {
            Program program(settingsPath);
            program.form.show();
            QVERIFY(program.dialogs.errors.empty());
            program.Click("Exit1");
            QVERIFY(!program.form.isVisible());
            QCOMPARE(program.dialogs.errors, cannotSave);
        }
        MakeFolder(temp / "images");
        // The folder alone, with no switch, is enough for an unattended run, which ends with the
        // timer closing the window. Nobody clicks Exit here, so this covers the other way to a
        // failed save.
        Program unattended(settingsPath, {temp / "images"});
        unattended.form.show();
        QTRY_VERIFY_WITH_TIMEOUT(!unattended.form.isVisible(), 5000);
        QCOMPARE(unattended.dialogs.errors, cannotSave);
    }

    void unreadableSettingsAreReportedAndDefaultsUsed() {
        TempFolder temp;
        // A FIFO is a file that cannot be read as one, also for root.
        const std::string settingsPath = temp / "pixanote.ini";
        QCOMPARE(mkfifo(settingsPath.c_str(), 0644), 0);
        Program program(settingsPath);

        // Nothing is shown before this check, so the failure is reported while the window is
        // constructed. The expected text is built with the program's own functions, and only the
        // error number is fixed here.
        QCOMPARE(program.dialogs.errors,
                 Texts{FailureBoxText(fs::CannotOpenFileMessage(settingsPath, ENXIO))});
        QCOMPARE(program.form.pos(), QPoint(200, 100));
        QVERIFY(program.state.conversionOptions == ConversionOptions{});
        QVERIFY(program.Item("Overwrite1")->isChecked());
        QVERIFY(!program.Item("ScanSubFolders1")->isChecked());
    }

    void clientAreaAndLogPaneHaveTheirSizes() {
        TempFolder temp;
        Program program(temp / "pixanote.ini");
        program.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&program.form));

        QCOMPARE(program.form.windowTitle(), QStringLiteral("Pixanote"));
        QCOMPARE(program.form.pos(), QPoint(200, 100));
        QWidget* client = program.form.centralWidget();
        QCOMPARE(client->size(), QSize(490, 264));
        // QRect::bottom() is top + height - 1, hence the + 1: a menu bar 22 pixels high at y = 0
        // has its bottom at 21, and the client area starts at 22.
        QCOMPARE(client->y(), program.form.menuBar()->geometry().bottom() + 1);
        QCOMPARE(program.form.size(), QSize(490, 264 + program.form.menuBar()->height()));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(program.form.minimumSize(), program.form.maximumSize());
        const Qt::WindowFlags flags = program.form.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

        QPlainTextEdit* memo = program.Memo1();
        QCOMPARE(memo->parentWidget(), client);
        // Inside the 490 by 264 client area this leaves 16 pixels at the left and top, 490 - 16 -
        // 457 = 17 at the right and 264 - 16 - 233 = 15 at the bottom.
        QCOMPARE(memo->geometry(), QRect(16, 16, 457, 233));
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(!memo->isReadOnly());
    }

    void helpAndAboutGoThroughTheDialogs() {
        TempFolder temp;
        Program program(temp / "pixanote.ini");
        // Points the search for the help file at the test's folder, so a help file installed on
        // the machine cannot affect the result.
        program.state.programFolder = temp.path() + "/";
        program.Click("Help2");  // no help file: nothing happens
        QVERIFY(program.dialogs.openedDocuments.empty());
        MakeFolder(temp / "help");
        WriteBytes(temp / "help/index.html", "<html>");
        program.Click("Help2");
        QCOMPARE(program.dialogs.openedDocuments, Texts{temp / "help/index.html"});

        program.Click("About1");
        QCOMPARE(program.dialogs.aboutShown, 1);
        QVERIFY(program.dialogs.messages.empty());
    }

    // A command-line run works before the window is visible, then closes it about a second
    // later; the settings written then hold the options of before the run.
    void commandLineRunClosesTheWindowByItself() {
        TempFolder temp;
        const std::string settingsPath = temp / "pixanote.ini";
        // Both options differ from their defaults, and the -bmp switch below asks for the opposite
        // of the first. A run that let its own options reach the saved file would be noticed in
        // the next start.
        const std::string before = "[Options]\r\nDoBMPs=0\r\nOverwrite=0\r\n";
        WriteBytes(settingsPath, before);
        MakeFolder(temp / "images");
        WriteBytes(temp / "images/a.bmp", "");
        Program program(settingsPath, {"-onefolder", "-bmp", temp / "images"});
        program.form.show();
        // No events are processed between show() and this line, so the run must have finished
        // inside show().
        QCOMPARE(program.LogAfterIntro(), QStringList{Q(temp / "images/a.bmp")});
        QVERIFY(Exists(temp / "images/a.texture.txt"));
        auto* timer = program.form.findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(program.form.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!program.form.isVisible(), 5000);
        QVERIFY(!timer->isActive());
        // The options are meant to be the same as before, so only a difference in the text shows
        // that the file was written again at all.
        QVERIFY(ReadBytes(settingsPath) != before);  // written at the close
        Program next(settingsPath);
        ConversionOptions loaded;
        loaded.Do(ImageKind::Bmp) = loaded.Overwrite = false;
        QVERIFY(next.state.conversionOptions == loaded);
        QVERIFY(program.dialogs.messages.empty() && program.dialogs.errors.empty());
    }

    void refusedOrFailedCommandLineKeepsTheWindowOpen() {
        TempFolder temp;
        MakeFolder(temp / "images");
        WriteBytes(temp / "images/a.bmp", "");
        {
            Program refused(temp / "pixanote.ini", {"-Deep", temp / "images"});
            // The show event comes before Qt puts the window on the screen.
            bool visibleAtMessage = true;
            // The message comes up inside show(), so the hook has to be in place before that call.
            refused.dialogs.whileDialogOpen = [&] {
                visibleAtMessage =
                    refused.form.windowHandle() && refused.form.windowHandle()->isVisible();
            };
            refused.form.show();
            QCOMPARE(refused.dialogs.messages, Texts{"Incorrect Switch \"-Deep\""});
            QVERIFY(!visibleAtMessage);  // a command-line run's messages come before the window
            QVERIFY(refused.form.windowHandle()->isVisible());
            QVERIFY(!refused.form.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
        }
        // Takes the place of the description file to be written, so the last of the three runs
        // fails in the middle of its scan.
        MakeFolder(temp / "images/a.texture.txt");
        Program failed(temp / "pixanote.ini", {"-onefolder", "-tga", "x"});
        failed.form.show();
        QCOMPARE(failed.dialogs.messages, Texts{"Folder x NOT found"});
        Program failing(temp / "pixanote.ini", {"-subfolders", "-bmp", temp / "images"});
        failing.state.conversionOptions.Overwrite = false;  // as if loaded so
        failing.form.show();
        QCOMPARE(
            failing.dialogs.errors,
            Texts{"Cannot create file \"" + temp / "images/a.texture.txt" + "\". Is a directory."});
        QVERIFY(!failing.form.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
        QVERIFY(!failing.state.conversionOptions.Overwrite);
        // The run asked for BMPs only. TGAs being on again shows that the user's options are
        // restored after a failure too.
        QVERIFY(failing.state.conversionOptions.Do(ImageKind::Tga));
    }

    // Not a check: with PIXANOTE_SCREENSHOT=<file.png> set, saves a picture of the window with
    // a few log lines, for the documentation.
    void screenshot() {
        const QString target = qEnvironmentVariable("PIXANOTE_SCREENSHOT");
        if (target.isEmpty())
            QSKIP("PIXANOTE_SCREENSHOT not set");
        TempFolder temp;
        Program program(temp / "pixanote.ini");
        program.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&program.form));
        program.form.logic().AppendLog("/home/user/routes/textures/");
        program.form.logic().AppendLog("/home/user/routes/textures/brick_wall.bmp");
        program.form.logic().AppendLog("/home/user/routes/textures/fence.tga");
        // Draws the window into an image without reading the screen. The file format follows from
        // the target's suffix, and the logged paths are plain text that need not exist.
        QVERIFY(program.form.grab().save(target));
    }
};

}  // namespace
}  // namespace pixanote

// Creates the application object and runs the slots. The class is declared in a source file, so
// the generated .moc file has to be included after it for Q_OBJECT to link.
QTEST_MAIN(pixanote::MainWindowTest)
#include "main_window_test.moc"
