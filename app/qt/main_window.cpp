#include "app/qt/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTimer>
#include <utility>

#include "app/commands/batch_mode.h"
#include "app/commands/help_command.h"
#include "app/commands/open_file_command.h"
#include "app/commands/open_folder_command.h"
#include "app/qt/qt_dialogs.h"
#include "app/window/window_design.h"
#include "core/operation_failure.h"
#include "core/scope_exit.h"
#include "settings/settings_session.h"

namespace pixanote {

namespace {

// A busy window handles its pending events (repaints above all) at most this often, so that
// log lines show while a long command runs without slowing it down.
constexpr qint64 kEventsEveryMs = 100;

// The core's paths and texts are bytes; Qt's are text. These are the only two crossings.
QString FromBytes(std::string_view bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToBytes(const QString& text) {
    const QByteArray bytes = QFile::encodeName(text);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QAction* AddItem(QMenu* menu, const char* caption, const char* name, bool checkable = false) {
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    item->setObjectName(QString::fromLatin1(name));
    item->setCheckable(checkable);
    return item;
}

QMenu* AddMenu(QMenuBar* bar, const char* caption, const char* name) {
    QMenu* menu = bar->addMenu(QString::fromLatin1(caption));
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

}  // namespace

TForm1::TForm1(WindowSetup setup, QWidget* parent)
    : QMainWindow(parent),
      state_(setup.state),
      settings_(setup.settings),
      dialogs_(setup.dialogs),
      executablePath_(std::move(setup.executablePath)),
      params_(std::move(setup.params)) {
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
    Memo1->setGeometry(16, 16, 457, 233);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The user may type into the pane; the program never reads it back.
    Memo1->setReadOnly(false);
    // The five fixed lines; the last of them is the empty one after the final line break.
    Memo1->setPlainText(
        QString::fromUtf8(window_design::kInitialLog.data(),
                          static_cast<qsizetype>(window_design::kInitialLog.size())));
    setCentralWidget(client);

    // Kept inside the window even where the desktop offers a global menu, so that the client
    // area is what lies below it.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    File1 = AddMenu(MainMenu1, "&File", "File1");
    OpenFile1 = AddItem(File1, "&Open File", "OpenFile1");
    OpenFolder1 = AddItem(File1, "Open F&older", "OpenFolder1");
    Exit1 = AddItem(File1, "E&xit", "Exit1");
    Options1 = AddMenu(MainMenu1, "&Options", "Options1");
    jpg1 = AddItem(Options1, "Do &JPGs", "jpg1", true);
    bmp1 = AddItem(Options1, "Do &BMPs", "bmp1", true);
    tga1 = AddItem(Options1, "Do &TGAs", "tga1", true);
    Overwrite1 = AddItem(Options1, "&Overwrite", "Overwrite1", true);
    ScanSubFolders1 = AddItem(Options1, "&Scan SubFolders", "ScanSubFolders1", true);
    Help1 = AddMenu(MainMenu1, "&Help", "Help1");
    Help2 = AddItem(Help1, "&Help", "Help2");
    About1 = AddItem(Help1, "&About", "About1");

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    // The window's size is the client area plus the menu bar, and the user cannot change it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(OpenFile1, &QAction::triggered, this, &TForm1::OpenFile1Click);
    connect(OpenFolder1, &QAction::triggered, this, &TForm1::OpenFolder1Click);
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(jpg1, &QAction::triggered, this, &TForm1::jpg1Click);
    connect(bmp1, &QAction::triggered, this, &TForm1::bmp1Click);
    connect(tga1, &QAction::triggered, this, &TForm1::tga1Click);
    connect(Overwrite1, &QAction::triggered, this, &TForm1::Overwrite1Click);
    connect(ScanSubFolders1, &QAction::triggered, this, &TForm1::ScanSubFolders1Click);
    connect(Help2, &QAction::triggered, this, &TForm1::Help2Click);
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
    WindowPlace place;
    // A settings file that cannot be read leaves every value at its default.
    RunCommand(*this, [&] { settings_.Load(state_, place, executablePath_); });
    SetCheckMarks();
    // Applied as read, even when that puts the window off the screen.
    move(place.left, place.top);
}

void TForm1::FormShow() {
    // With no parameter (or four or more) nothing happens and the user works through the menus.
    BatchOutcome outcome = BatchOutcome::Interactive;
    bool finished = RunWindowCommand(
        [this, &outcome] { outcome = pixanote::RunCommandLine(state_, *this, params_); });
    if (finished && outcome == BatchOutcome::CloseArmed)
        Timer1->start();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    FormShow();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (busy_) {
        event->ignore();
        return;
    }
    // A failed save is shown in the error box, once; refusing the close as well would leave the
    // user no way out but killing the program when the file can never be written.
    RunWindowCommand([this] { settings_.Save(state_, WindowPlace{x(), y()}); });
    event->accept();
}

bool TForm1::RunWindowCommand(const std::function<void()>& command) {
    if (busy_)
        return false;
    busy_ = true;
    MainMenu1->setEnabled(false);
    sinceEvents_.invalidate();  // the first log line of the command shows at once
    ScopeExit idle([this] {
        FlushLog();
        busy_ = false;
        MainMenu1->setEnabled(true);
    });
    return RunCommand(*this, command);
}

void TForm1::AppendLog(std::string_view line) {
    pendingLog_.append(FromBytes(AsOneLine(line)));
    // Adding lines to the pane one at a time costs far more than the work that makes them on a
    // large scan; a busy window keeps them until its next repaint.
    if (busy_ && sinceEvents_.isValid() && !sinceEvents_.hasExpired(kEventsEveryMs))
        return;
    FlushLog();
    if (!busy_)
        return;
    // Repaint and let the window manager see a live window; input waits for the command's end.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceEvents_.start();
}

void TForm1::FlushLog() {
    if (pendingLog_.isEmpty())
        return;
    // AsOneLine has taken every CR and LF out of the lines, so each LF here starts a new line.
    Memo1->appendPlainText(pendingLog_.join(QLatin1Char('\n')));
    pendingLog_.clear();
}

// Every dialog shows over a pane that holds all the lines logged before it.
void TForm1::ShowMessage(std::string_view text) {
    FlushLog();
    dialogs_.Message(this, FromBytes(text));
}

void TForm1::ReportFailure(std::string_view text) {
    FlushLog();
    dialogs_.Error(this, FromBytes(text));
}

std::optional<std::string> TForm1::ChooseFile(const std::string& initialFolder) {
    FlushLog();
    std::optional<QString> chosen = dialogs_.ChooseFile(
        this, FromBytes(initialFolder), QStringLiteral("Images (*.jpg *.bmp *.tga)"));
    if (!chosen)
        return std::nullopt;
    return ToBytes(*chosen);
}

std::optional<std::string> TForm1::ChooseFolder(std::string_view title,
                                                const std::string& startFolder) {
    FlushLog();
    std::optional<QString> chosen =
        dialogs_.ChooseFolder(this, FromBytes(title), FromBytes(startFolder));
    if (!chosen)
        return std::nullopt;
    return ToBytes(*chosen);
}

void TForm1::Beep() {
    dialogs_.Beep();
}

void TForm1::OpenFile1Click() {
    RunWindowCommand([this] { pixanote::DescribeChosenFile(state_, *this); });
}

void TForm1::OpenFolder1Click() {
    RunWindowCommand([this] { pixanote::OpenFolder1Click(state_, *this); });
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::jpg1Click() {
    ToggleOption(&ConversionOptions::DoJPGs, jpg1);
}
void TForm1::bmp1Click() {
    ToggleOption(&ConversionOptions::DoBMPs, bmp1);
}
void TForm1::tga1Click() {
    ToggleOption(&ConversionOptions::DoTGAs, tga1);
}
void TForm1::Overwrite1Click() {
    ToggleOption(&ConversionOptions::Overwrite, Overwrite1);
}
void TForm1::ScanSubFolders1Click() {
    ToggleOption(&ConversionOptions::ScanSubFolders, ScanSubFolders1);
}

void TForm1::Help2Click() {
    RunWindowCommand([this] {
        pixanote::OpenHelpFile(
            state_, [this](const std::string& path) { dialogs_.OpenDocument(FromBytes(path)); });
    });
}

void TForm1::About1Click() {
    RunWindowCommand([this] { dialogs_.About(this); });
}

void TForm1::Timer1Timer() {
    Timer1->stop();  // one tick only
    close();
}

void TForm1::ToggleOption(bool ConversionOptions::*flag, QAction* item) {
    bool& value = state_.conversionOptions.*flag;
    value = !value;
    // The action has flipped its own mark already; the flag decides it all the same.
    item->setChecked(value);
}

void TForm1::SetCheckMarks() {
    const ConversionOptions& options = state_.conversionOptions;
    jpg1->setChecked(options.DoJPGs);
    bmp1->setChecked(options.DoBMPs);
    tga1->setChecked(options.DoTGAs);
    Overwrite1->setChecked(options.Overwrite);
    ScanSubFolders1->setChecked(options.ScanSubFolders);
}

}  // namespace pixanote
