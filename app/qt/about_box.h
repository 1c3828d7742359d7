#pragma once

#include <QDialog>
#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QSize>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace pixanote {

// The program's 48 x 48, 256-colour picture: the windows' icon and the About box's picture.
QIcon LoadProgramIcon();

// window_design::AboutBoxPlace in Qt's terms.
QPoint AboutBoxPlace(const QRect& mainFrame, const QSize& aboutFrame);

// Help > About: the program's name, version, purpose and terms of use in a fixed-size modal
// dialog. One box is made at start, kept hidden, and shown again for every About command.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // Centres the box on mainWindow, worked out afresh for this showing, and shows it modally;
    // returns once it has been closed (OK, Enter or the title bar's close button).
    void ShowCentredOn(QWidget* mainWindow);

    // The components in the order of their declaration, each named after its member. Places
    // are pixels: Panel1 and OKButton in the client area, the others inside Panel1.
    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* CreditLine = nullptr;
    QLabel* Comments = nullptr;
    QPushButton* OKButton = nullptr;
    QLabel* License1 = nullptr;
    QLabel* License2 = nullptr;
    QLabel* Liability = nullptr;
    QLabel* Trademark = nullptr;
    QLabel* Version = nullptr;

public slots:
    void OKButtonClick();

private:
    // Grows each wrapped label whose text its font makes taller than the label, and moves what
    // lies below it down, the box's bottom edge too. Labels whose text fits keep their place.
    void FitLabelsToTheirText();
};

}  // namespace pixanote
