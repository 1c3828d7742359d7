// The Qt window's File > Check Folder, unattended, for the benchmark: the window has no
// command-line form for a check, so this answers its folder browser with the folder given and
// picks the menu item, as a user would, then prints the log's last line (the check's summary)
// and closes. Run offscreen (QT_QPA_PLATFORM=offscreen); the settings are none, so every kind is
// on and the lint too, as the window starts without a settings file.
//
//   pixanote_window_check [--no-lint] FOLDER

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/qt/main_window.h"
#include "app/window/main_menu.h"
#include "app/window/window_dialogs.h"
#include "formats/app_state.h"
#include "settings/settings_session.h"

namespace {

// Answers the folder browser with one folder; anything else a check could show is printed.
class AnsweringDialogs final : public pixanote::WindowDialogs {
public:
    explicit AnsweringDialogs(std::string folder) : folder_(std::move(folder)) {}

    void ShowMessage(std::string_view text) override { Print("message", text); }
    void ShowError(std::string_view text) override { Print("error", text); }
    std::optional<std::string> ChooseFile(const std::string&) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(std::string_view, const std::string&) override {
        return folder_;
    }
    void Beep() override {}
    void OpenDocument(const std::string&) override {}
    void ShowAbout() override {}

private:
    static void Print(const char* what, std::string_view text) {
        std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(text.size()), text.data());
    }
    std::string folder_;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    const bool lint = !(args.size() == 3 && args[1] == QStringLiteral("--no-lint"));
    if (args.size() != (lint ? 2 : 3)) {
        std::fprintf(stderr, "usage: pixanote_window_check [--no-lint] FOLDER\n");
        return 2;
    }
    pixanote::AppState state;
    pixanote::SettingsSession settings{std::string()};  // no settings file: the defaults
    AnsweringDialogs dialogs(QFile::encodeName(args.last()).toStdString());
    pixanote::TForm1 form({.state = state,
                           .settings = settings,
                           .executablePath = std::string(),
                           .params = {},
                           .dialogs = &dialogs});
    state.conversionOptions.LintWhenChecking = lint;
    form.show();
    QTimer::singleShot(0, [&] {
        const QString item = QString::fromLatin1(
            pixanote::window_design::MenuItemOf(pixanote::window_design::MenuItemId::CheckFolder1)
                .name.data());
        if (QAction* check = form.findChild<QAction*>(item))
            check->trigger();
        const auto* pane = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        if (pane)
            std::printf("%s\n", pane->document()->lastBlock().text().toLocal8Bit().constData());
        QApplication::quit();
    });
    return QApplication::exec();
}
