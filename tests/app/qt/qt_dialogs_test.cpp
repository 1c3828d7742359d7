// The real Qt dialogs behind the window, driven headless: each test opens one through
// QtDialogs, acts on it from a timer as a user would, and checks what reached Qt from the core's
// byte strings and what comes back as bytes.
#include "app/qt/qt_dialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::MakeFolder;
using fixtures::TempFolder;
using fixtures::WriteBytes;

const std::string kTitle = " Find the root folder for the scan\ror press cancel.";

QString Q(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

// Runs `whileOpen` on the modal dialog of type Dialog once its modal loop runs, then rejects the
// dialog if it is still open, so that a failing check never leaves the test waiting on a modal
// loop.
template <typename Dialog>
void WhenModalOpens(bool& ran, const std::function<void(Dialog*)>& whileOpen) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &ran, whileOpen] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        ran = true;
        // Focus moves as a user's would only in the active window; a loaded machine may not
        // have activated it yet.
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
            qWarning("the dialog did not become active");
        whileOpen(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start(10);
}

void WhenDialogOpens(bool& ran, const std::function<void(QFileDialog*)>& whileOpen) {
    WhenModalOpens<QFileDialog>(ran, whileOpen);
}

// The view of the folder's entries the dialog shows: its list, or its details (a tree).
QAbstractItemView* ListOf(QFileDialog* dialog) {
    const char* name = dialog->viewMode() == QFileDialog::Detail ? "treeView" : "listView";
    return dialog->findChild<QAbstractItemView*>(QString::fromLatin1(name));
}

// The list's entry of `name` in the folder the dialog shows, once the dialog's model (which
// lists folders in the background) has it; an invalid index when it has not come within
// `waitMs` milliseconds.
QModelIndex EntryNamed(QFileDialog* dialog, const QString& name, int waitMs = 5000) {
    QAbstractItemView* list = ListOf(dialog);
    if (!list)
        return {};
    QModelIndex found;
    const bool listed = QTest::qWaitFor(
        [&] {
            const QAbstractItemModel* model = list->model();
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
                const QModelIndex entry = model->index(row, 0, list->rootIndex());
                if (entry.data().toString() == name) {
                    found = entry;
                    return true;
                }
            }
            return false;
        },
        waitMs);
    return listed ? found : QModelIndex();
}

QLineEdit* NameBoxOf(QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Enter in the name box, where the dialog puts the focus when it opens.
void PressEnter(QFileDialog* dialog) {
    QTest::keyClick(NameBoxOf(dialog), Qt::Key_Return);
}

// Enter wherever the focus is in the dialog.
void PressEnterWhereTheFocusIs(QFileDialog* dialog) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus && dialog->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Return);
}

void ClickChoose(QFileDialog* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons && buttons->button(QDialogButtonBox::Open));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
}

// Selects the entry from the keyboard, as a user who tabbed into the list and typed its name.
// (The list sorts itself in the background, so a click at a row's place could hit another.)
void SelectEntry(QFileDialog* dialog, const QString& name) {
    QVERIFY2(EntryNamed(dialog, name).isValid(), qPrintable(name));
    QAbstractItemView* list = ListOf(dialog);
    list->setFocus();
    QTest::keyClicks(list, name);
    QTRY_COMPARE(list->currentIndex().data().toString(), name);
}

// What the user does in the browser, which has a folder "sub" in the folder it shows.
enum class Road {
    EnterOnly,
    EnterInTheList,
    ChooseOnly,
    SelectInList,
    TypeName,
    MoveIntoFolder,
    MoveIntoFolderThenEnter,
    MoveIntoFolderThenTabToTheListAndEnter,
};

}  // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT

public slots:
    // The desktop's handler of file URLs while a test stands in for it.
    void OpenUrl(const QUrl& url) { openedUrls_ << url; }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // Messages and errors reach Qt as the text the core's bytes spell, plain: a file name's
    // '<' or '&' is never taken for markup.
    void messageBoxesShowTheBytesAsPlainText_data() {
        QTest::addColumn<bool>("error");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::newRow("message") << false << QMessageBox::NoIcon;
        QTest::newRow("error") << true << QMessageBox::Critical;
    }

    void messageBoxesShowTheBytesAsPlainText() {
        QFETCH(bool, error);
        QFETCH(QMessageBox::Icon, icon);
        const std::string text = "Cannot open file \"/srv/Z\xC3\xA4une/<b>a&b</b>.bmp\"";
        QtDialogs dialogs;
        QString caption, shown;
        QMessageBox::Icon iconShown = QMessageBox::NoIcon;
        Qt::TextFormat format = Qt::AutoText;
        bool ran = false;
        WhenModalOpens<QMessageBox>(ran, [&](QMessageBox* box) {
            caption = box->windowTitle();
            shown = box->text();
            iconShown = box->icon();
            format = box->textFormat();
            box->accept();
        });
        if (error)
            dialogs.ShowError(text);
        else
            dialogs.ShowMessage(text);
        QVERIFY(ran);
        QCOMPARE(caption, QStringLiteral("Pixanote"));
        QCOMPARE(shown, QString::fromUtf8("Cannot open file \"/srv/Z\xC3\xA4une/<b>a&b</b>.bmp\""));
        QCOMPARE(iconShown, icon);
        QCOMPARE(format, Qt::PlainText);
    }

    // The Open dialog starts in the folder the bytes name, hands back a typed name as bytes, and
    // offers that name again at its next showing.
    void openDialogTakesAndGivesBytePaths() {
        TempFolder temp;
        const std::string folder = temp / "Z\xC3\xA4une";
        MakeFolder(folder);
        QtDialogs dialogs;
        QString startShown, nameOffered;
        bool ran = false;
        WhenDialogOpens(ran, [&](QFileDialog* dialog) {
            startShown = dialog->directory().absolutePath();
            NameBoxOf(dialog)->setText(
                QString::fromUtf8("D\xC3\xA4"
                                  "cher.bmp"));  // typed
            PressEnter(dialog);
        });
        QCOMPARE(dialogs.ChooseFile(folder), folder +
                                                 "/D\xC3\xA4"
                                                 "cher.bmp");
        QVERIFY(ran);
        QCOMPARE(startShown, QString::fromUtf8(folder.c_str()));

        ran = false;
        WhenDialogOpens(ran, [&](QFileDialog* dialog) { nameOffered = NameBoxOf(dialog)->text(); });
        QCOMPARE(dialogs.ChooseFile(std::string()), std::nullopt);
        QVERIFY(ran);
        QCOMPARE(nameOffered, QString::fromUtf8("D\xC3\xA4"
                                                "cher.bmp"));
    }

    // A document reaches the desktop as the file URL of the path the bytes name.
    void openDocumentHandsTheDesktopAFileUrl() {
        openedUrls_.clear();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "OpenUrl");
        QtDialogs().OpenDocument("/opt/pixanote/help/Z\xC3\xA4une index.html");
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(openedUrls_, QList<QUrl>{QUrl::fromLocalFile(QString::fromUtf8(
                                  "/opt/pixanote/help/Z\xC3\xA4une index.html"))});
    }

    void folderBrowserConfirmsOnlyAChosenFolder_data() {
        QTest::addColumn<Road>("road");
        QTest::addColumn<QString>("chosen");  // under the start folder; empty: nothing returned
        // The entries shown as a list or as details: Qt keeps the user's last choice.
        QTest::addColumn<QFileDialog::ViewMode>("view");
        QTest::newRow("a stray Enter") << Road::EnterOnly << QString() << QFileDialog::List;
        QTest::newRow("Choose with nothing chosen")
            << Road::ChooseOnly << QString() << QFileDialog::List;
        QTest::newRow("selected in the list")
            << Road::SelectInList << QStringLiteral("sub") << QFileDialog::List;
        QTest::newRow("typed into the name box")
            << Road::TypeName << QStringLiteral("sub") << QFileDialog::List;
        QTest::newRow("moved into")
            << Road::MoveIntoFolder << QStringLiteral("sub") << QFileDialog::List;
        for (const QFileDialog::ViewMode view : {QFileDialog::List, QFileDialog::Detail}) {
            const char* shown = view == QFileDialog::List ? "list" : "details";
            QTest::addRow("moved into, then Enter (%s)", shown)
                << Road::MoveIntoFolderThenEnter << QStringLiteral("sub") << view;
            // Nothing the user chose in the folder moved to: Enter confirms that folder.
            QTest::addRow("moved into, then Enter in its list (%s)", shown)
                << Road::MoveIntoFolderThenTabToTheListAndEnter << QStringLiteral("sub") << view;
        }
        QTest::newRow("selected in the details")
            << Road::SelectInList << QStringLiteral("sub") << QFileDialog::Detail;
        QTest::newRow("a stray Enter (details)")
            << Road::EnterOnly << QString() << QFileDialog::Detail;
        for (const QFileDialog::ViewMode view : {QFileDialog::List, QFileDialog::Detail})
            QTest::addRow("a stray Enter in the list (%s)",
                          view == QFileDialog::List ? "list" : "details")
                << Road::EnterInTheList << QString() << view;
    }

    void folderBrowserConfirmsOnlyAChosenFolder() {
        QFETCH(Road, road);
        QFETCH(QString, chosen);
        QFETCH(QFileDialog::ViewMode, view);
        TempFolder temp;
        MakeFolder(temp / "sub");
        MakeFolder(temp / "sub/deeper");
        MakeFolder(temp / "other");
        QtDialogs dialogs;
        bool ran = false;
        bool openAfterAccepting = false;
        WhenDialogOpens(ran, [&](QFileDialog* dialog) {
            QCOMPARE(dialog->windowTitle(),
                     QStringLiteral(" Find the root folder for the scan or press cancel."));
            QCOMPARE(dialog->directory().absolutePath(), Q(temp.path()));
            QVERIFY(NameBoxOf(dialog) && NameBoxOf(dialog)->text().isEmpty());
            dialog->setViewMode(view);
            QVERIFY(EntryNamed(dialog, QStringLiteral("sub")).isValid());
            switch (road) {
                case Road::EnterOnly:
                    PressEnter(dialog);
                    break;
                case Road::EnterInTheList:
                    ListOf(dialog)->setFocus();
                    QTest::keyClick(ListOf(dialog), Qt::Key_Return);
                    break;
                case Road::ChooseOnly:
                    ClickChoose(dialog);
                    break;
                case Road::SelectInList:
                    SelectEntry(dialog, QStringLiteral("sub"));
                    ClickChoose(dialog);
                    break;
                case Road::TypeName:
                    QTest::keyClicks(NameBoxOf(dialog), QStringLiteral("sub"));
                    PressEnter(dialog);
                    break;
                case Road::MoveIntoFolder: {
                    SelectEntry(dialog, QStringLiteral("sub"));
                    QTest::keyClick(ListOf(dialog), Qt::Key_Return);  // goes into the folder
                    QTRY_COMPARE(dialog->directory().absolutePath(), Q(temp / "sub"));
                    ClickChoose(dialog);
                    break;
                }
                case Road::MoveIntoFolderThenEnter: {
                    SelectEntry(dialog, QStringLiteral("sub"));
                    QTest::keyClick(ListOf(dialog), Qt::Key_Return);
                    QTRY_COMPARE(dialog->directory().absolutePath(), Q(temp / "sub"));
                    QVERIFY(EntryNamed(dialog, QStringLiteral("deeper")).isValid());
                    QVERIFY(dialog->isVisible());
                    PressEnterWhereTheFocusIs(dialog);
                    break;
                }
                case Road::MoveIntoFolderThenTabToTheListAndEnter: {
                    SelectEntry(dialog, QStringLiteral("sub"));
                    QTest::keyClick(ListOf(dialog), Qt::Key_Return);
                    QTRY_COMPARE(dialog->directory().absolutePath(), Q(temp / "sub"));
                    QVERIFY(EntryNamed(dialog, QStringLiteral("deeper")).isValid());
                    ListOf(dialog)->setFocus();
                    QTest::keyClick(ListOf(dialog), Qt::Key_Return);
                    break;
                }
            }
            openAfterAccepting = dialog->isVisible();
        });
        const std::optional<std::string> answer = dialogs.ChooseFolder(kTitle, temp.path());

        QVERIFY(ran);
        if (chosen.isEmpty()) {
            QVERIFY(openAfterAccepting);  // the dialog waits for a real choice
            QCOMPARE(answer, std::nullopt);
            return;
        }
        QVERIFY(!openAfterAccepting);
        QVERIFY(answer);
        QCOMPARE(QDir(Q(*answer)).absolutePath(), Q(temp / chosen.toStdString()));
    }

    // The table above covers a last folder that exists; one that has gone, or none at all,
    // leaves the choice to Qt, which shows some existing folder.
    void folderBrowserWithoutItsLastFolderShowsAnExistingOne() {
        TempFolder temp;
        for (const std::string& startFolder : {temp / "gone", std::string()}) {
            QtDialogs dialogs;
            QString shown;
            bool ran = false;
            WhenDialogOpens(
                ran, [&](QFileDialog* dialog) { shown = dialog->directory().absolutePath(); });
            QCOMPARE(dialogs.ChooseFolder(kTitle, startFolder), std::nullopt);
            QVERIFY(ran);
            QVERIFY2(QFileInfo(shown).isDir(), qPrintable(shown));
        }
    }

    // The one filter is the images'; its list names it "Images", and the patterns still decide
    // which files are listed.
    void openDialogShowsTheFilterByItsName() {
        TempFolder temp;
        WriteBytes(temp / "wall.bmp", "BM");
        WriteBytes(temp / "notes.txt", "");
        QtDialogs dialogs;
        QString filterShown;
        QStringList nameFilters;
        bool bmpListed = false, txtListed = true;
        bool ran = false;
        WhenDialogOpens(ran, [&](QFileDialog* dialog) {
            auto* filters = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(filters);
            filterShown = filters->currentText();
            nameFilters = dialog->nameFilters();
            bmpListed = EntryNamed(dialog, QStringLiteral("wall.bmp")).isValid();
            // Listed by now if the filter let it through: the folder has been read.
            txtListed = EntryNamed(dialog, QStringLiteral("notes.txt"), 0).isValid();
        });
        QCOMPARE(dialogs.ChooseFile(temp.path()), std::nullopt);
        QVERIFY(ran);
        QCOMPARE(nameFilters, QStringList{QStringLiteral("Images (*.jpg *.bmp *.tga *.png)")});
        QCOMPARE(filterShown, QStringLiteral("Images"));
        QVERIFY(bmpListed);
        QVERIFY(!txtListed);
    }

private:
    QList<QUrl> openedUrls_;
};

}  // namespace pixanote

QTEST_MAIN(pixanote::QtDialogsTest)
#include "qt_dialogs_test.moc"
