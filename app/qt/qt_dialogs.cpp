#include "app/qt/qt_dialogs.h"

#include "app/qt/about_box.h"
#include "app/qt/folder_browser.h"
#include "app/qt/qt_text.h"
#include "app/window/window_design.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace pixanote {

namespace {

using qt_text::FromBytes;

// The Open dialog's filter: "Images (*.jpg *.bmp *.tga *.png)".
QString ImageFilter() {
    return qt_text::FromUtf8(std::string(window_design::kImageFilterName) + " (" +
                             window_design::ImagePatterns(" ") + ")");
}
using qt_text::ToBytes;

const QString kCaption = QStringLiteral("Pixanote");

void ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, kCaption, text, QMessageBox::Ok, owner);
    // File names may hold '<' or '&': never let the box take a message for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void QtDialogs::ShowMessage(std::string_view text) {
    ShowBox(owner_, QMessageBox::NoIcon, FromBytes(text));
}

void QtDialogs::ShowError(std::string_view text) {
    ShowBox(owner_, QMessageBox::Critical, FromBytes(text));
}

std::optional<std::string> QtDialogs::ChooseFile(const std::string& initialFolder) {
    // AnyFile, not ExistingFile: a typed name of a file that does not exist is accepted too.
    QFileDialog dialog(owner_, QString(), FromBytes(initialFolder), ImageFilter());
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
    return ToBytes(chosen.front());
}

std::optional<std::string> QtDialogs::ChooseFolder(std::string_view title,
                                                   const std::string& startFolder) {
    // A title bar holds one line: the title's line breaks become blanks there.
    QString caption = FromBytes(title);
    caption.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    FolderBrowser browser(owner_, caption, FromBytes(startFolder));
    if (browser.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = browser.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return std::nullopt;
    return ToBytes(chosen.front());
}

void QtDialogs::Beep() {
    QApplication::beep();
}

void QtDialogs::OpenDocument(const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(FromBytes(path)));
}

void QtDialogs::ShowAbout() {
    if (aboutBox_)
        aboutBox_->ShowCentredOn(owner_);
}

}  // namespace pixanote
