/*
 * Checks the About box with Qt Test: where it is placed over the main window, how it can be
 * closed, and how its texts, icon and geometry are laid out. Tests that need the box on screen go
 * through ShowAndThen, which runs their checks from inside the modal loop; the others build a box
 * and read its widgets without showing it. The last test compares the box with the layout tables
 * in window_design, once with the fonts in use and once with a wider face, to see that labels grow
 * and everything below them moves down by the same amount.
 */
#include "app/qt/about_box.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <algorithm>
#include <cstddef>
#include <functional>

#include "app/window/about_layout.h"
#include "core/scope_exit.h"

namespace pixanote {
namespace {

// Runs `whileShown` once the box's modal loop has started, then makes sure the box is closed so
// that a failing check cannot leave the test waiting on a modal loop.
void ShowAndThen(TAboutBox& box, QWidget& mainWindow, const std::function<void()>& whileShown) {
    bool ran = false;
    // A zero timer fires only once an event loop runs, and here that is the one inside
    // ShowCentredOn. By default a failing QVERIFY or QCOMPARE returns just from the function it
    // stands in, so a failure in whileShown still comes back to this lambda, which then closes the
    // box. The captured locals stay alive because ShowCentredOn does not return before the box is
    // closed.
    QTimer::singleShot(0, &box, [&] {
        ran = true;
        whileShown();
        if (box.isVisible())
            box.reject();
    });
    box.ShowCentredOn(&mainWindow);
    // Fails if ShowCentredOn came back without running an event loop, in which case the checks in
    // whileShown never ran and would otherwise seem to have passed.
    QVERIFY2(ran, "the box was shown modally");
    QVERIFY(!box.isVisible());
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills a table first, and the slot of the same name then runs once for each row.
class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    void placeTruncatesHalvesTowardZero_data();
    void placeTruncatesHalvesTowardZero();
    void showsCentredOnTheMainWindowEveryTime();
    void closes_data();
    void closes();
    void carriesItsCaptionTextsAndGeometry();
    void placesItsLabels_data();
    void placesItsLabels();
    void showsTheProgramIconStretched();
    void everyLabelShowsItsWholeText_data();
    void everyLabelShowsItsWholeText();
};

void AboutBoxTest::placeTruncatesHalvesTowardZero_data() {
    QTest::addColumn<QRect>("mainFrame");
    QTest::addColumn<QSize>("aboutFrame");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("same size") << QRect(200, 100, 306, 323) << QSize(306, 323) << QPoint(200, 100);
    // 506 - 313 = 193 halves to 96; 323 - 436 = -113 halves to -56, not -57.
    QTest::newRow("odd differences")
        << QRect(200, 100, 506, 323) << QSize(313, 436) << QPoint(296, 44);
    // The place is not pushed back onto the screen: 323 - 436 = -113 halves to -56, and 0 - 56
    // stays -56.
    QTest::newRow("main window at the top edge")
        << QRect(0, 0, 506, 323) << QSize(306, 436) << QPoint(100, -56);
    // Both differences are odd and negative: 100 - 307 = -207 halves to -103, giving -403, and 100
    // - 101 = -1 halves to 0, giving 50. Rounding down would give -404 and 49.
    QTest::newRow("main window left of the screen")
        << QRect(-300, 50, 100, 100) << QSize(307, 101) << QPoint(-403, 50);
}

void AboutBoxTest::placeTruncatesHalvesTowardZero() {
    // The names and types fetched here must match the columns added in the _data slot.
    QFETCH(QRect, mainFrame);
    QFETCH(QSize, aboutFrame);
    QFETCH(QPoint, expected);
    QCOMPARE(AboutBoxPlace(mainFrame, aboutFrame), expected);
}

void AboutBoxTest::showsCentredOnTheMainWindowEveryTime() {
    QWidget mainWindow;
    mainWindow.resize(490, 283);
    mainWindow.move(200, 100);
    mainWindow.show();
    TAboutBox box;

    QPoint firstPlace;
    ShowAndThen(box, mainWindow, [&] {
        firstPlace = box.pos();
        // Both sizes are taken with the window frames, which are known only while the windows are
        // shown.
        QCOMPARE(firstPlace, AboutBoxPlace(mainWindow.frameGeometry(), box.frameGeometry().size()));
    });

    mainWindow.move(mainWindow.pos() + QPoint(-250, 37));
    ShowAndThen(box, mainWindow, [&] {
        QCOMPARE(box.pos(), AboutBoxPlace(mainWindow.frameGeometry(), box.frameGeometry().size()));
        // Neither size has changed, so the halved differences are the same and the box must move
        // by exactly as much as the main window. A place kept from the first showing would fail
        // here.
        QCOMPARE(box.pos(), firstPlace + QPoint(-250, 37));
    });

    // A main window at the top edge: the taller box starts above the screen.
    mainWindow.move(mainWindow.x(), 0);
    ShowAndThen(box, mainWindow, [&] {
        // The check below depends on this: with the main window at y = 0, the box starts above the
        // screen only if it is the taller one.
        QVERIFY(box.frameGeometry().height() > mainWindow.frameGeometry().height());
        QVERIFY(box.pos().y() < 0);
        QCOMPARE(box.pos(), AboutBoxPlace(mainWindow.frameGeometry(), box.frameGeometry().size()));
    });
}

void AboutBoxTest::closes_data() {
    // The column's type is std::function, and a row's value must have exactly that type, so each
    // lambda is wrapped explicitly.
    QTest::addColumn<std::function<void(TAboutBox&)>>("closeBox");
    QTest::newRow("Return key") << std::function<void(TAboutBox&)>(
        [](TAboutBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    QTest::newRow("Enter key on the keypad") << std::function<void(TAboutBox&)>(
        [](TAboutBox& box) { QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier); });
    QTest::newRow("OK button") << std::function<void(TAboutBox&)>(
        [](TAboutBox& box) { QTest::mouseClick(box.OKButton, Qt::LeftButton); });
    QTest::newRow("title bar's close button")
        << std::function<void(TAboutBox&)>([](TAboutBox& box) { box.close(); });
}

void AboutBoxTest::closes() {
    QFETCH(std::function<void(TAboutBox&)>, closeBox);
    QWidget mainWindow;
    mainWindow.resize(490, 283);
    mainWindow.show();
    TAboutBox box;
    ShowAndThen(box, mainWindow, [&] {
        QVERIFY(box.isVisible());
        QVERIFY(box.isModal());
        closeBox(box);
        // Checked before control goes back to ShowAndThen, which would itself close a box that is
        // still open and so hide the failure.
        QVERIFY2(!box.isVisible(), "the box closed at once");
    });
}

void AboutBoxTest::carriesItsCaptionTextsAndGeometry() {
    TAboutBox box;
    QCOMPARE(box.objectName(), QStringLiteral("AboutBox"));
    QCOMPARE(box.windowTitle(), QStringLiteral("About"));
    QCOMPARE(box.size(), QSize(298, 397));
    // Equal minimum and maximum sizes keep the user from resizing the box. The figures hold while
    // each text fits its label; everyLabelShowsItsWholeText covers a box that has grown.
    QCOMPARE(box.minimumSize(), QSize(298, 397));
    QCOMPARE(box.maximumSize(), QSize(298, 397));
    Qt::WindowFlags flags = box.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    // family() gives the name that was asked for, not the face the system found for it, so this
    // holds even where the font is not installed.
    QCOMPARE(box.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(box.font().pixelSize(), 11);

    QCOMPARE(box.Panel1->objectName(), QStringLiteral("Panel1"));
    QCOMPARE(box.Panel1->geometry(), QRect(8, 8, 281, 353));
    QCOMPARE(box.Panel1->frameShape(), QFrame::Box);
    QCOMPARE(box.Panel1->frameShadow(), QFrame::Sunken);

    QCOMPARE(box.OKButton->objectName(), QStringLiteral("OKButton"));
    // The button is a child of the box and not of the panel, so its geometry is in the box's
    // coordinates: the panel ends at 8 + 353 = 361 and the button starts 3 pixels below, at 364.
    QCOMPARE(box.OKButton->parentWidget(), &box);
    QCOMPARE(box.OKButton->text(), QStringLiteral("OK"));
    QCOMPARE(box.OKButton->geometry(), QRect(111, 364, 75, 25));
    QVERIFY(box.OKButton->isDefault());

    QCOMPARE(box.ProductName->text(), QStringLiteral("Pixanote"));
    QVERIFY(box.ProductName->font().bold());
    QCOMPARE(box.ProductName->font().pixelSize(), 13);
    QCOMPARE(box.Version->text(), QStringLiteral("Version 1.01   6 Jan 2017"));
    QCOMPARE(box.Comments->text(),
             QStringLiteral("A utility to create texture.txt files from and for BMP, JPG and "
                            ".TGA images"));
}

void AboutBoxTest::placesItsLabels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");  // a size of -1 x -1: as large as the text
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("wraps");
    const QSize sizedToText(-1, -1);
    QTest::newRow("ProductName") << "ProductName" << QRect(QPoint(88, 16), sizedToText)
                                 << int(Qt::AlignLeft) << false;
    QTest::newRow("Version") << "Version" << QRect(QPoint(88, 40), sizedToText)
                             << int(Qt::AlignLeft) << false;
    QTest::newRow("CreditLine") << "CreditLine" << QRect(16, 64, 241, 33) << int(Qt::AlignLeft)
                                << true;
    QTest::newRow("Comments") << "Comments" << QRect(16, 104, 249, 33) << int(Qt::AlignHCenter)
                              << true;
    QTest::newRow("License1") << "License1" << QRect(16, 144, 253, 41) << int(Qt::AlignHCenter)
                              << true;
    QTest::newRow("License2") << "License2" << QRect(16, 192, 241, 41) << int(Qt::AlignHCenter)
                              << true;
    QTest::newRow("Liability") << "Liability" << QRect(16, 240, 241, 65) << int(Qt::AlignHCenter)
                               << true;
    QTest::newRow("Trademark") << "Trademark" << QRect(16, 312, 249, 33) << int(Qt::AlignHCenter)
                               << true;
}

void AboutBoxTest::placesItsLabels() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(int, alignment);
    QFETCH(bool, wraps);
    TAboutBox box;
    auto* label = box.findChild<QLabel*>(name);
    // findChild gives null when no label has that object name, so this has to come before the
    // label is used.
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), box.Panel1);
    QVERIFY(!label->text().isEmpty());
    QCOMPARE(label->pos(), place.topLeft());
    // A size of -1 x -1 is not valid in Qt's sense, which selects the size hint for ProductName
    // and Version.
    QCOMPARE(label->size(), place.size().isValid() ? place.size() : label->sizeHint());
    // alignment() also holds the vertical flag, so it is masked out here; the top alignment of
    // wrapped labels is checked on its own below.
    QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
    QCOMPARE(label->wordWrap(), wraps);
    if (wraps)
        QVERIFY(label->alignment().testFlag(Qt::AlignTop));
}

void AboutBoxTest::showsTheProgramIconStretched() {
    QIcon icon = LoadProgramIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(48, 48)});

    TAboutBox box;
    QCOMPARE(box.ProgramIcon->objectName(), QStringLiteral("ProgramIcon"));
    QCOMPARE(box.ProgramIcon->parentWidget(), box.Panel1);
    // The 48 x 48 image is squeezed to 41 wide and drawn out to 57 high, so its proportions are
    // not kept. The pixmap itself stays at its own size.
    QCOMPARE(box.ProgramIcon->geometry(), QRect(32, 8, 41, 57));
    QVERIFY(box.ProgramIcon->hasScaledContents());
    QCOMPARE(box.ProgramIcon->pixmap().size(), QSize(48, 48));
}

void AboutBoxTest::everyLabelShowsItsWholeText_data() {
    QTest::addColumn<QString>("standIn");  // the face given for "MS Sans Serif"; empty: as is
    QTest::newRow("the fonts in use") << QString();
    QTest::newRow("a wider face: the credit line needs a third line")
        << QStringLiteral("DejaVu Sans Mono");
}

// Measures each label's text in the label's own font against the label, and checks that the
// box grew around a label only where its text needed it.
void AboutBoxTest::everyLabelShowsItsWholeText() {
    QFETCH(QString, standIn);
    const QString face = QStringLiteral("MS Sans Serif");
    if (!standIn.isEmpty())
        QFont::insertSubstitution(face, standIn);
    // Substitutions apply to the whole application, so one left behind would change the font in
    // later tests. The removal also happens when a failing check returns early, and does no harm
    // when nothing was inserted.
    ScopeExit noStandIn([&] { QFont::removeSubstitutions(face); });
    // Built only after the substitution is in place, because the checks below read the geometry
    // the box has straight from its constructor.
    TAboutBox box;
    if (!standIn.isEmpty())
        QCOMPARE(QFontInfo(box.font()).family(), standIn);

    for (QLabel* label : box.Panel1->findChildren<QLabel*>()) {
        if (label == box.ProgramIcon)
            continue;
        const QRect room = label->contentsRect();
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        // The rectangle returned can be larger than the room passed in, which is how a text that
        // does not fit is noticed.
        const QRect text = QFontMetrics(label->font()).boundingRect(room, flags, label->text());
        QVERIFY2(text.width() <= room.width() && text.height() <= room.height(),
                 qPrintable(label->objectName() + QStringLiteral(": the last lines are cut")));
    }

    // Has to follow the order of kAboutWrappedLabels, from top to bottom, because the loop below
    // pairs the two by index.
    const QList<QLabel*> wrapped{box.CreditLine, box.Comments,  box.License1,
                                 box.License2,   box.Liability, box.Trademark};
    // The lower edge of the label above, in the box and in the layout. Both start at 0, so the
    // first label must sit exactly at its layout position.
    int bottomAbove = 0;
    int layoutBottomAbove = 0;
    for (std::size_t i = 0; i < window_design::kAboutWrappedLabelCount; ++i) {
        const window_design::Box& layout = window_design::kAboutWrappedLabels[i]->place;
        QLabel* label = wrapped[qsizetype(i)];
        // The height of 10000 leaves ample room, so only the width limits the text and the result
        // is the height it needs when wrapped.
        const int textHeight =
            QFontMetrics(label->font())
                .boundingRect(QRect(0, 0, layout.width, 10000), Qt::TextWordWrap, label->text())
                .height();
        QCOMPARE(label->x(), layout.x);
        QCOMPARE(label->width(), layout.width);
        // A text that fits keeps its box; a label grows only as far as its text needs.
        QCOMPARE(label->height(), std::max(layout.height, textHeight));
        // In the layout the credit line ends at 64 + 33 = 97 and Comments starts at 104, a gap of
        // 7. If the credit line grew to 45, it would end at 109 and Comments would have to start
        // at 116.
        QCOMPARE(label->y() - bottomAbove, layout.y - layoutBottomAbove);  // the gap kept
        // QRect's bottom() is the last row inside the rectangle, y + height - 1, so 1 is added to
        // get the edge: 64 + 33 - 1 + 1 = 97.
        bottomAbove = label->geometry().bottom() + 1;
        layoutBottomAbove = layout.y + layout.height;
    }
    // Below the last label: the panel's edge, the OK button and the box's edge, as far apart as
    // in the layout.
    const window_design::Box& panel = window_design::kAboutPanel;
    const window_design::Box& ok = window_design::kAboutOkButton;
    QCOMPARE(box.Panel1->geometry().topLeft(), QPoint(panel.x, panel.y));
    QCOMPARE(box.Panel1->width(), panel.width);
    QCOMPARE(box.Panel1->height() - bottomAbove, panel.height - layoutBottomAbove);
    // The + 1 makes up for bottom() being one less than the edge. At the layout's size both sides
    // give 4: 364 - 360, and 364 - 8 - 353 + 1.
    QCOMPARE(box.OKButton->y() - box.Panel1->geometry().bottom(),
             ok.y - panel.y - panel.height + 1);
    QCOMPARE(box.OKButton->geometry().left(), ok.x);
    QCOMPARE(box.OKButton->height(), ok.height);
    QCOMPARE(box.width(), window_design::kAboutClientWidth);
    // The margin under the button, 8 at the layout's size: 397 - 388 - 1, and 397 - 364 - 25.
    QCOMPARE(box.height() - box.OKButton->geometry().bottom() - 1,
             window_design::kAboutClientHeight - ok.y - ok.height);
    // A box that has grown is still of a fixed size.
    QCOMPARE(box.minimumSize(), box.maximumSize());
    if (standIn.isEmpty())
        QCOMPARE(box.size(),
                 QSize(window_design::kAboutClientWidth, window_design::kAboutClientHeight));
    else
        QVERIFY2(box.CreditLine->height() > window_design::kCreditLine.place.height,
                 "the wider face needs a third line for the credit line");
}

}  // namespace pixanote

// Supplies main() with a QApplication, which has to exist before a test builds its first widget.
QTEST_MAIN(pixanote::AboutBoxTest)
#include "about_box_test.moc"
