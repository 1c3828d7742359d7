// The main window's place on a real X server with a window manager (openbox on Xvfb, through
// scripts/with-window-manager.sh): a window manager frames the window after the program asked
// for its place, so what is saved at Exit and what is asked for at the next start must be the
// same corner of the whole window.
#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <string>

#include "app/qt/main_window.h"
#include "settings/settings_session.h"
#include "tests/app/window/fake_dialogs.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::FakeDialogs;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::WriteBytes;

std::string PositionLines(int left, int top) {
    return "[Position]\r\nLeft=" + std::to_string(left) + "\r\nTop=" + std::to_string(top) + "\r\n";
}

// One start of the program, with its settings file; shown until the user's File > Exit.
struct Program {
    explicit Program(const std::string& settingsPath)
        : settings(settingsPath), form({state, settings, "/opt/pixanote/pixanote", {}, &dialogs}) {}

    // Shows the window and waits until the window manager has framed it. Fails the test when no
    // window manager frames windows here.
    bool ShowFramed() {
        form.show();
        if (!QTest::qWaitForWindowExposed(&form, 10000))
            return false;
        return QTest::qWaitFor([this] { return form.windowHandle()->frameMargins().top() > 0; });
    }
    // The title bar: the frame's top edge down to the client area, across the whole window.
    QRect TitleBar() {
        const QRect frame = form.frameGeometry();
        return QRect(frame.left(), frame.top(), frame.width(),
                     form.windowHandle()->frameMargins().top());
    }
    void Exit() { form.findChild<QAction*>(QStringLiteral("Exit1"))->trigger(); }

    AppState state;
    SettingsSession settings;
    FakeDialogs dialogs;
    TForm1 form;
};

bool OnOneScreen(const QRect& titleBar) {
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(titleBar))
            return true;
    return false;
}

class MainWindowPlaceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "needs an X server with a window manager");
    }

    // Started and closed with File > Exit three times without being moved, the window comes
    // back each time where it was, and the settings keep the place they held.
    void anUnmovedWindowComesBackWhereItWas() {
        TempFolder temp;
        const std::string settingsPath = temp / "pixanote.ini";
        WriteBytes(settingsPath, PositionLines(332, 257));
        for (int start = 1; start <= 3; ++start) {
            Program program(settingsPath);
            QVERIFY2(program.ShowFramed(), "the window was not framed by a window manager");
            QTRY_COMPARE(program.form.frameGeometry().topLeft(), QPoint(332, 257));
            program.Exit();
            QVERIFY(!program.form.isVisible());
            QVERIFY(program.dialogs.errors.empty());
            const std::string saved = ReadBytes(settingsPath);
            QVERIFY2(saved.find(PositionLines(332, 257)) != std::string::npos, saved.c_str());
        }
    }

    // A place whose title bar lies on no screen (saved on a larger screen, or at another scale)
    // comes back with the whole title bar on the screen, and that place is what Exit saves. One
    // whose title bar can still be grabbed stays as it was read, even partly off the screen.
    void aWindowOffTheScreenComesBackWhereItCanBeGrabbed_data() {
        QTest::addColumn<QPoint>("saved");
        QTest::addColumn<bool>("kept");
        QTest::newRow("far below and to the right") << QPoint(5000, 4000) << false;
        QTest::newRow("far to the left") << QPoint(-3000, 200) << false;
        QTest::newRow("its title bar above the screen") << QPoint(300, -200) << false;
        QTest::newRow("too little of the title bar below the top edge")
            << QPoint(300, -15) << false;
        QTest::newRow("partly off the left edge") << QPoint(-50, 100) << true;
    }
    void aWindowOffTheScreenComesBackWhereItCanBeGrabbed() {
        QFETCH(QPoint, saved);
        QFETCH(bool, kept);
        TempFolder temp;
        const std::string settingsPath = temp / "pixanote.ini";
        WriteBytes(settingsPath, PositionLines(saved.x(), saved.y()));
        Program program(settingsPath);
        QVERIFY2(program.ShowFramed(), "the window was not shown on the screen, framed");
        if (kept)
            QTRY_COMPARE(program.form.frameGeometry().topLeft(), saved);
        else
            QTRY_VERIFY2(OnOneScreen(program.TitleBar()),
                         qPrintable(QStringLiteral("title bar at %1,%2")
                                        .arg(program.TitleBar().x())
                                        .arg(program.TitleBar().y())));
        const QPoint shown = program.form.frameGeometry().topLeft();
        program.Exit();
        const std::string written = ReadBytes(settingsPath);
        QVERIFY2(written.find(PositionLines(shown.x(), shown.y())) != std::string::npos,
                 written.c_str());
    }
};

}  // namespace
}  // namespace pixanote

QTEST_MAIN(pixanote::MainWindowPlaceTest)
#include "main_window_place_test.moc"
