#include "app/qt/folder_browser.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QItemSelectionModel>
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
    // What Qt confirms is the folder selected in the list, else the name in the name box, else
    // the folder shown. Moving to another folder clears both the selection and the name box.
    const auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    const bool selected = list && list->selectionModel() && list->selectionModel()->hasSelection();
    const auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const bool named = nameBox && !nameBox->text().trimmed().isEmpty();
    if (!selected && !named && !moved_)
        return;
    QFileDialog::accept();
}

}  // namespace pixanote
