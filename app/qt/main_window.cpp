#include "app/qt/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/qt/about_box.h"
#include "app/qt/qt_text.h"
#include "app/window/window_design.h"
#include "app/window/window_place.h"

namespace pixanote {

namespace {

using qt_text::FromBytes;
using qt_text::FromUtf8;
using qt_text::ToBytes;

// A drag the window takes: one that names a local file or folder and may be copied. Taken as a
// copy, never as a move, which would have the source delete what it gave.
bool TakeAsCopy(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasUrls() || !(event->possibleActions() & Qt::CopyAction))
        return false;
    const QList<QUrl> urls = data->urls();
    if (std::none_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

}  // namespace

TForm1::TForm1(WindowSetup setup, QWidget* parent)
    : QMainWindow(parent),
      ownDialogs_(this),
      logic_(
          {setup.state, setup.settings, std::move(setup.executablePath), std::move(setup.params)},
          *this, setup.dialogs ? *setup.dialogs : ownDialogs_) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Pixanote"));
    // A fixed border: minimise and close, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(window_design::kMainClientWidth, window_design::kMainClientHeight);
    QFont paneFont(QStringLiteral("MS Sans Serif"));
    paneFont.setStyleHint(QFont::SansSerif);
    paneFont.setPixelSize(11);
    client->setFont(paneFont);

    Memo1 = new QPlainTextEdit(client);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    const window_design::Box& pane = window_design::kLogPane;
    Memo1->setGeometry(pane.x, pane.y, pane.width, pane.height);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The user may type into the pane; the program never reads it back.
    Memo1->setReadOnly(false);
    // A drop anywhere on the window is the window's: the pane would take a file's name as text.
    Memo1->setAcceptDrops(false);
    // The five fixed lines; the last of them is the empty one after the final line break.
    Memo1->setPlainText(FromUtf8(window_design::kInitialLog));
    setCentralWidget(client);

    // Kept inside the window even where the desktop offers a global menu, so that the client
    // area is what lies below it.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    for (const window_design::Menu& menu : window_design::kMainMenu) {
        QMenu* popup = MainMenu1->addMenu(FromUtf8(menu.caption));
        popup->setObjectName(FromUtf8(menu.name));
        for (const window_design::MenuItem& item : menu.items) {
            QAction* action = popup->addAction(FromUtf8(item.caption));
            action->setObjectName(FromUtf8(item.name));
            action->setCheckable(item.option.has_value());
            connect(action, &QAction::triggered, this,
                    [this, id = item.id] { logic_.MenuItemClick(id); });
            items_[static_cast<std::size_t>(item.id)] = action;
        }
    }

    setAcceptDrops(true);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, [this] { logic_.Timer1Timer(); });

    // The window's size is the client area plus the menu bar, and the user cannot change it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    logic_.FormCreate();
    if (!setup.dialogs)
        ownDialogs_.SetAboutBox(new TAboutBox(this));  // hidden until the first Help > About
}

TForm1::~TForm1() = default;

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (placeWanted_ && windowHandle())
        windowHandle()->installEventFilter(this);
    logic_.FormShow();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched != windowHandle() || !placeWanted_)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::Show) {
        // The last moment before the window is mapped, once its size is final. Asked for as the
        // frame's corner, the window manager places the frame there (north-west gravity on X11);
        // a client's place would put the frame above and left of it by its title bar and border.
        PlaceWindow(*placeWanted_, true);
    } else if (event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        // Framed now: its title bar's height is known, and a window manager that placed it
        // elsewhere is corrected.
        PlaceWindow(*placeWanted_, false);
        placeWanted_.reset();
        windowHandle()->removeEventFilter(this);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::PlaceWindow(WindowPlace wanted, bool always) {
    QWindow* window = windowHandle();
    const QMargins frame = window->frameMargins();
    std::vector<window_design::Box> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        screens.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    const WindowPlace place = window_design::PlaceOnScreens(
        wanted, window->width(), window->height(),
        {frame.left(), frame.top(), frame.right(), frame.bottom()}, screens);
    const QPoint corner(place.left, place.top);
    if (always || window->framePosition() != corner)
        window->setFramePosition(corner);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!logic_.FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    TakeAsCopy(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    TakeAsCopy(event);
}

void TForm1::dropEvent(QDropEvent* event) {
    if (!TakeAsCopy(event))
        return;
    std::vector<DroppedItem> items;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            items.push_back({ToBytes(url.toLocalFile()), true});
        else
            items.push_back({ToBytes(url.toDisplayString()), false});
    }
    // The command runs once the drop has ended: the source of the drag waits for the drop's
    // end, and a scan may take minutes.
    QMetaObject::invokeMethod(
        this, [this, items = std::move(items)] { logic_.DropItems(items); }, Qt::QueuedConnection);
}

void TForm1::AppendToPane(std::string_view lines) {
    Memo1->appendPlainText(FromBytes(lines));
}

void TForm1::ReplaceLastLineOfPane(std::string_view, std::string_view lines) {
    // The last block is the last line: the pane does not wrap into blocks of its own.
    QTextCursor cursor(Memo1->document()->lastBlock());
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(FromBytes(lines));
}

void TForm1::RemoveLastLineOfPane(std::string_view) {
    QTextCursor cursor(Memo1->document()->lastBlock());
    cursor.movePosition(QTextCursor::PreviousCharacter);  // its line break goes too
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void TForm1::SetChecked(window_design::MenuItemId item, bool checked) {
    items_[static_cast<std::size_t>(item)]->setChecked(checked);
}

void TForm1::EnableMenus(bool enabled) {
    MainMenu1->setEnabled(enabled);
}

void TForm1::MoveTo(WindowPlace place) {
    if (isVisible()) {
        PlaceWindow(place, false);
        return;
    }
    // Placed when it is shown; meanwhile pos() answers where it will be.
    placeWanted_ = place;
    move(place.left, place.top);
}

WindowPlace TForm1::Place() {
    const QPoint corner = frameGeometry().topLeft();
    return WindowPlace{corner.x(), corner.y()};
}

void TForm1::StartCloseTimer(int intervalMs) {
    Timer1->start(intervalMs);
}

void TForm1::StopCloseTimer() {
    Timer1->stop();
}

void TForm1::RequestClose() {
    close();
}

void TForm1::HandlePendingNonInput() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace pixanote
