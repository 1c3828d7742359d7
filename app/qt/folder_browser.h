#pragma once

#include <QFileDialog>
#include <QString>

namespace pixanote {

// The folder browser of File > Open Folder. Qt's folder dialog, left to itself, confirms the
// folder it happens to show (the working folder, often the home folder) when the user just
// presses Enter or Choose; with Overwrite and Scan SubFolders on, that stray key press rewrites
// descriptors all over a tree nobody chose. This one confirms only a folder the user chose:
// one selected in the list or named in the name box, or the folder the user has moved into.
// Accepting with nothing chosen does nothing, and the dialog stays open. Going into a folder
// counts as choosing it: Enter confirms it then, from the name box as from the list of its
// entries, where Qt would ignore an Enter with no entry current.
//
// Always Qt's own dialog, never the desktop's: a native dialog could not keep that rule.
class FolderBrowser final : public QFileDialog {
    Q_OBJECT

public:
    // Shows startFolder when it is an existing folder; otherwise the folder Qt picks.
    FolderBrowser(QWidget* owner, const QString& title, const QString& startFolder);

    void accept() override;

protected:
    // Enter in the list of entries (or its details) with no entry current is Choose.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool moved_ = false;  // the user has gone into another folder since the dialog opened
};

}  // namespace pixanote
