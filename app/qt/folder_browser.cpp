#include "app/qt/folder_browser.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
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
    // The list and the details show the same entries; the user picks which one is shown.
    for (const char* name : {"listView", "treeView"})
        if (auto* view = findChild<QAbstractItemView*>(QString::fromLatin1(name)))
            view->installEventFilter(this);
}

bool FolderBrowser::eventFilter(QObject* watched, QEvent* event) {
    // Qt's views take Enter for their current entry, going into it, and swallow it when there is
    // none, as right after the user has gone into a folder: then it confirms, as Choose does,
    // under the same rule.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const auto* view = qobject_cast<const QAbstractItemView*>(watched);
        if (view && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !view->currentIndex().isValid()) {
            accept();
            return true;
        }
    }
    return QFileDialog::eventFilter(watched, event);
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
