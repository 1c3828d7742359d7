#include "app/qt/about_box.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <array>
#include <cassert>
#include <cstddef>

#include "app/window/about_layout.h"

// The icon lives in a resource compiled into a static library; nothing else refers to that
// object file, so the linker would drop it unless its registration is called by name. The
// macro must be used outside any namespace.
static void RegisterPixanoteResources() {
    Q_INIT_RESOURCE(pixanote);
}

namespace pixanote {
namespace {

// A label as wide and as tall as its text, its top left corner at `place`.
QLabel* SizedLabel(QWidget* parent, const char* name, QPoint place, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(place);
    label->adjustSize();
    return label;
}

QRect QtRect(const window_design::Box& box) {
    return QRect(box.x, box.y, box.width, box.height);
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A label of fixed size whose text wraps at word boundaries and starts at the top.
QLabel* BoxLabel(QWidget* parent, const char* name, const window_design::WrappedLabel& wrapped) {
    auto* label = new QLabel(FromUtf8(wrapped.text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(QtRect(wrapped.place));
    label->setWordWrap(true);
    label->setAlignment((wrapped.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    return label;
}

}  // namespace

QIcon LoadProgramIcon() {
    static const bool registered = (RegisterPixanoteResources(), true);
    (void)registered;
    return QIcon(QStringLiteral(":/pixanote/pixanote.png"));
}

QPoint AboutBoxPlace(const QRect& mainFrame, const QSize& aboutFrame) {
    const window_design::ScreenPoint place = window_design::AboutBoxPlace(
        {mainFrame.x(), mainFrame.y(), mainFrame.width(), mainFrame.height()}, aboutFrame.width(),
        aboutFrame.height());
    return QPoint(place.x, place.y);
}

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    // The family is asked for by name; where it is not installed Qt picks a sans-serif face.
    QFont boxFont(QStringLiteral("MS Sans Serif"));
    boxFont.setStyleHint(QFont::SansSerif);
    boxFont.setPixelSize(11);
    setFont(boxFont);

    // A lowered outer bevel around a raised inner one: an etched frame.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(QtRect(window_design::kAboutPanel));
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(QtRect(window_design::kAboutIcon));
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(pixanote::LoadProgramIcon().pixmap(48, 48));

    ProductName = new QLabel(Panel1);
    QFont nameFont = boxFont;
    nameFont.setBold(true);
    nameFont.setPixelSize(13);
    ProductName->setFont(nameFont);
    ProductName->setText(FromUtf8(window_design::kProductName));
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->move(window_design::kProductNameX, window_design::kProductNameY);
    ProductName->adjustSize();

    CreditLine = BoxLabel(Panel1, "CreditLine", window_design::kCreditLine);
    Comments = BoxLabel(Panel1, "Comments", window_design::kComments);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(QtRect(window_design::kAboutOkButton));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

    License1 = BoxLabel(Panel1, "License1", window_design::kLicense1);
    License2 = BoxLabel(Panel1, "License2", window_design::kLicense2);
    Liability = BoxLabel(Panel1, "Liability", window_design::kLiability);
    Trademark = BoxLabel(Panel1, "Trademark", window_design::kTrademark);
    Version =
        SizedLabel(Panel1, "Version", QPoint(window_design::kVersionX, window_design::kVersionY),
                   FromUtf8(window_design::kVersionLine));
    FitLabelsToTheirText();
}

void TAboutBox::FitLabelsToTheirText() {
    // The wrapped labels in the order of window_design::kAboutWrappedLabels.
    const std::array<QLabel*, window_design::kAboutWrappedLabelCount> labels{
        CreditLine, Comments, License1, License2, Liability, Trademark};
    std::array<int, window_design::kAboutWrappedLabelCount> textHeights{};
    for (std::size_t i = 0; i < labels.size(); ++i)
        textHeights[i] = labels[i]->heightForWidth(labels[i]->width());
    const window_design::AboutLayout layout = window_design::LayOutAboutBox(textHeights);
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->setGeometry(QtRect(layout.labels[i]));
    Panel1->setGeometry(QtRect(layout.panel));
    OKButton->setGeometry(QtRect(layout.okButton));
    setFixedSize(layout.clientWidth, layout.clientHeight);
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
