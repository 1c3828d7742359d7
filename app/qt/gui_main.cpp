// pixanote: the window. Builds the state, the settings session and the main window, and runs
// the event loop until the window closes.
#include <QApplication>
#include <QIcon>
#include <string>

#include "app/qt/about_box.h"
#include "app/qt/main_window.h"
#include "app/qt/program_arguments.h"
#include "formats/app_state.h"
#include "platform/process.h"
#include "settings/settings_session.h"

int main(int argc, char* argv[]) {
    pixanote::process::IgnoreFileSizeSignal();
    pixanote::ProgramArguments arguments(argc, argv);  // outlives the application, which keeps it
    QApplication application(arguments.qtArgc(), arguments.qtArgv());
    // The name alone, not a display name: Qt would add a display name to every window title
    // that differs from it. applicationDisplayName() still answers "Pixanote".
    QApplication::setApplicationName(QStringLiteral("Pixanote"));
    const QIcon icon = pixanote::LoadProgramIcon();
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);

    const std::string executablePath = pixanote::process::ExecutablePath();

    pixanote::AppState state;
    pixanote::SettingsSession settings = pixanote::SettingsSession::ForProgram(executablePath);
    // The window makes its dialogs and its About box itself, with itself as their owner.
    pixanote::TForm1 Form1({state, settings, executablePath, arguments.params()});

    Form1.show();
    return QApplication::exec();
}
