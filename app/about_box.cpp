#include "app/about_box.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <cassert>

#include "core/version.h"

// The icon lives in a resource compiled into a static library; nothing else refers to that
// object file, so the linker would drop it unless its registration is called by name. The
// macro must be used outside any namespace.
static void RegisterPixanoteResources() {
    Q_INIT_RESOURCE(pixanote);
}

namespace pixanote {
namespace {

constexpr int kClientWidth = 298;
constexpr int kClientHeight = 397;

// A label as wide and as tall as its text, its top left corner at `place`.
QLabel* SizedLabel(QWidget* parent, const char* name, QPoint place, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(place);
    label->adjustSize();
    return label;
}

// A label of fixed size whose text wraps at word boundaries and starts at the top.
QLabel* BoxLabel(QWidget* parent, const char* name, QRect place, Qt::Alignment alignment,
                 const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setWordWrap(true);
    label->setAlignment(alignment | Qt::AlignTop);
    return label;
}

}  // namespace

QIcon LoadProgramIcon() {
    static const bool registered = (RegisterPixanoteResources(), true);
    (void)registered;
    return QIcon(QStringLiteral(":/pixanote/pixanote.png"));
}

QPoint AboutBoxPlace(const QRect& mainFrame, const QSize& aboutFrame) {
    // Integer division truncates toward zero, which is the rounding wanted for both halves.
    return QPoint(mainFrame.left() + (mainFrame.width() - aboutFrame.width()) / 2,
                  mainFrame.top() + (mainFrame.height() - aboutFrame.height()) / 2);
}

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(kClientWidth, kClientHeight);
    // The family is asked for by name; where it is not installed Qt picks a sans-serif face.
    QFont boxFont(QStringLiteral("MS Sans Serif"));
    boxFont.setStyleHint(QFont::SansSerif);
    boxFont.setPixelSize(11);
    setFont(boxFont);

    // A lowered outer bevel around a raised inner one: an etched frame.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 281, 353);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(32, 8, 41, 57);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(pixanote::LoadProgramIcon().pixmap(48, 48));

    ProductName = new QLabel(Panel1);
    QFont nameFont = boxFont;
    nameFont.setBold(true);
    nameFont.setPixelSize(13);
    ProductName->setFont(nameFont);
    ProductName->setText(QStringLiteral("Pixanote"));
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->move(88, 16);
    ProductName->adjustSize();

    CreditLine = BoxLabel(Panel1, "CreditLine", QRect(16, 64, 241, 33), Qt::AlignLeft,
                          QStringLiteral("Made by the Pixanote developer and given away free "
                                         "to help Trainz content creators."));
    Comments = BoxLabel(Panel1, "Comments", QRect(16, 104, 249, 33), Qt::AlignHCenter,
                        QStringLiteral("A utility to create texture.txt files from and for BMP, "
                                       "JPG and .TGA images"));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 364, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

    License1 = BoxLabel(Panel1, "License1", QRect(16, 144, 253, 41), Qt::AlignHCenter,
                        QStringLiteral("You may install and run this program on any computer "
                                       "that you own or use."));
    License2 = BoxLabel(Panel1, "License2", QRect(16, 192, 241, 41), Qt::AlignHCenter,
                        QStringLiteral("The program is free. Nobody may sell it or make any "
                                       "profit from passing it on to others."));
    Liability = BoxLabel(Panel1, "Liability", QRect(16, 240, 241, 65), Qt::AlignHCenter,
                         QStringLiteral("You use this program at your own risk. Its maker "
                                        "accepts no liability for any damage to your computer "
                                        "or for any loss of data that its use may cause."));
    Trademark = BoxLabel(Panel1, "Trademark", QRect(16, 312, 249, 33), Qt::AlignHCenter,
                         QStringLiteral("Trainz and the Trainz logos are trademarks of their "
                                        "respective holders."));
    Version = SizedLabel(Panel1, "Version", QPoint(88, 40),
                         QStringLiteral("Version " PIXANOTE_VERSION "   " PIXANOTE_RELEASE_DATE));
}

void TAboutBox::ShowCentredOn(QWidget* mainWindow) {
    assert(mainWindow && "the About box is centred on the main window");
    QSize aboutFrame = frameGeometry().size();
    // Until the window system has shown the box once, Qt knows only its client area. Its
    // borders and title bar are then taken to be as large as the main window's.
    if (aboutFrame == size())
        aboutFrame += mainWindow->frameGeometry().size() - mainWindow->size();
    move(AboutBoxPlace(mainWindow->frameGeometry(), aboutFrame));
    exec();  // what it returns says nothing the caller needs
}

void TAboutBox::OKButtonClick() {
    accept();
}

}  // namespace pixanote
