#include "app/qt/qt_dialogs.h"

#include "app/qt/about_box.h"
#include "app/qt/folder_browser.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace pixanote {

namespace {

const QString kCaption = QStringLiteral("Pixanote");

void ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, kCaption, text, QMessageBox::Ok, owner);
    // File names may hold '<' or '&': never let the box take a message for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void QtDialogs::Message(QWidget* owner, const QString& text) {
    ShowBox(owner, QMessageBox::NoIcon, text);
}

void QtDialogs::Error(QWidget* owner, const QString& text) {
    ShowBox(owner, QMessageBox::Critical, text);
}

std::optional<QString> QtDialogs::ChooseFile(QWidget* owner, const QString& initialFolder,
                                             const QString& filter) {
    // AnyFile, not ExistingFile: a typed name of a file that does not exist is accepted too.
    QFileDialog dialog(owner, QString(), initialFolder, filter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!lastChosenName_.isEmpty())
        dialog.selectFile(lastChosenName_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    lastChosenName_ = QFileInfo(chosen.front()).fileName();
    return chosen.front();
}

std::optional<QString> QtDialogs::ChooseFolder(QWidget* owner, const QString& title,
                                               const QString& startFolder) {
    // A title bar holds one line: the title's line breaks become blanks there.
    QString caption = title;
    caption.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    FolderBrowser browser(owner, caption, startFolder);
    if (browser.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = browser.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return std::nullopt;
    return chosen.front();
}

void QtDialogs::Beep() {
    QApplication::beep();
}

void QtDialogs::OpenDocument(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtDialogs::About(QWidget* mainWindow) {
    if (aboutBox_)
        aboutBox_->ShowCentredOn(mainWindow);
}

}  // namespace pixanote
