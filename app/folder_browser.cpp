#include "app/folder_browser.h"

#include <QFileInfo>
#include <QLineEdit>

namespace pixanote {

FolderBrowser::FolderBrowser(QWidget* owner, const QString& title, const QString& startFolder)
    : QFileDialog(owner, title) {
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ShowDirsOnly);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    if (QFileInfo(startFolder).isDir())
        setDirectory(startFolder);
    // Emitted only for the user's own moves (a double click, Enter on a folder, the side bar),
    // never for the setDirectory above.
    connect(this, &QFileDialog::directoryEntered, this, [this] { moved_ = true; });
}

void FolderBrowser::accept() {
    // The name box is filled by selecting a folder in the list, or by typing; Qt clears it
    // whenever the dialog moves to another folder.
    const auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const bool named = nameBox && !nameBox->text().trimmed().isEmpty();
    if (!named && !moved_)
        return;
    QFileDialog::accept();
}

}  // namespace pixanote
