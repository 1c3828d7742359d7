#include "app/win32/main_form.h"

#include <utility>

#include "app/commands/batch_mode.h"
#include "app/commands/help_command.h"
#include "app/commands/open_file_command.h"
#include "app/commands/open_folder_command.h"
#include "app/win32/dialogs.h"
#include "app/win32/dpi.h"
#include "app/win32/menu_ids.h"
#include "app/win32/resource_ids.h"
#include "app/window/window_design.h"
#include "core/operation_failure.h"
#include "core/scope_exit.h"
#include "platform/wide_text.h"
#include "settings/settings_session.h"

namespace pixanote::win32 {

namespace {

// A fixed border with the system menu and a minimise button: no sizing, no maximise.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr const wchar_t* kClassName = L"PixanoteForm1";
constexpr UINT_PTR kTimer1 = 1;  // the automatic close after a command-line run
constexpr UINT kTimer1IntervalMs = 1000;
// A busy window handles its pending messages (repaints above all) at most this often, so that
// log lines show while a long command runs without slowing it down.
constexpr ULONGLONG kEventsEveryMs = 100;
// Bounds one round of HandlePendingNonInput should some window keep asking to be repainted.
constexpr int kMostMessagesPerRound = 1000;

// The core's paths and texts are UTF-8; the system's are UTF-16. These are the only crossings.
std::wstring Wide(std::string_view text) {
    return wide::WideFromUtf8(text);
}

// The edit control breaks lines at CR LF only.
std::wstring WithCrLf(std::string_view lines) {
    std::wstring text;
    for (const wchar_t c : Wide(lines)) {
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    return text;
}

std::string Utf8(const std::wstring& text) {
    return wide::Utf8FromWide(text);
}

// The window class of Form1, registered once for the whole process.
void RegisterFormClass(WNDPROC windowProc) {
    static const ATOM formClass = [windowProc] {
        WNDCLASSEXW form{};
        form.cbSize = sizeof(form);
        form.lpfnWndProc = windowProc;
        form.hInstance = GetModuleHandleW(nullptr);
        form.hIcon = static_cast<HICON>(LoadImageW(form.hInstance, MAKEINTRESOURCEW(PIXANOTE_ICON),
                                                   IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                   GetSystemMetrics(SM_CYICON), 0));
        form.hIconSm = static_cast<HICON>(
            LoadImageW(form.hInstance, MAKEINTRESOURCEW(PIXANOTE_ICON), IMAGE_ICON,
                       GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        form.lpszClassName = kClassName;
        return RegisterClassExW(&form);
    }();
    (void)formClass;
}

HMENU AddMenu(HMENU bar, const wchar_t* caption) {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu), caption);
    return menu;
}

void AddItem(HMENU menu, const wchar_t* caption, int id) {
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(id), caption);
}

}  // namespace

TForm1::TForm1(WindowSetup setup)
    : state_(setup.state),
      settings_(setup.settings),
      dialogs_(setup.dialogs),
      executablePath_(std::move(setup.executablePath)),
      params_(std::move(setup.params)),
      endsProgram_(setup.endsProgram) {
    RegisterFormClass(&TForm1::WindowProc);

    CreateWindowExW(0, kClassName, L"Pixanote", kStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_)
        throw OperationFailure("Cannot create the main window", static_cast<int>(GetLastError()));
    MakeComponents();
    LayOut(GetDpiForWindow(window_));
    FormCreate();
}

TForm1::~TForm1() {
    if (window_)
        DestroyWindow(window_);
    if (font_)
        DeleteObject(font_);
}

void TForm1::MakeComponents() {
    Memo1 = CreateWindowExW(
        WS_EX_CLIENTEDGE, L"EDIT", WithCrLf(window_design::kInitialLog).c_str(),
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL, 0, 0, 0,
        0, window_, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Without a horizontal scroll bar or ES_AUTOHSCROLL the pane wraps long lines at its width.
    // Its text has no limit of ours; without this it would stop at 32767 characters.
    SendMessageW(Memo1, EM_SETLIMITTEXT, 0, 0);
    // The scroll bar is always there, as in a pane that is already full.
    EnableScrollBar(Memo1, SB_VERT, ESB_ENABLE_BOTH);
    ShowScrollBar(Memo1, SB_VERT, TRUE);

    MainMenu1 = CreateMenu();
    HMENU File1 = AddMenu(MainMenu1, L"&File");
    AddItem(File1, L"&Open File", kOpenFile1);
    AddItem(File1, L"Open F&older", kOpenFolder1);
    AddItem(File1, L"E&xit", kExit1);
    HMENU Options1 = AddMenu(MainMenu1, L"&Options");
    AddItem(Options1, L"Do &JPGs", kJpg1);
    AddItem(Options1, L"Do &BMPs", kBmp1);
    AddItem(Options1, L"Do &TGAs", kTga1);
    AddItem(Options1, L"&Overwrite", kOverwrite1);
    AddItem(Options1, L"&Scan SubFolders", kScanSubFolders1);
    HMENU Help1 = AddMenu(MainMenu1, L"&Help");
    AddItem(Help1, L"&Help", kHelp2);
    AddItem(Help1, L"&About", kAbout1);
    SetMenu(window_, MainMenu1);
}

void TForm1::LayOut(UINT dpi) {
    // The dialog font the 96-dpi layout was made for: with it the opening lines break where they
    // do in the layout, each on a line of its own.
    HFONT font = MakeDialogFont(dpi);
    SendMessageW(Memo1, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (font_)
        DeleteObject(font_);
    font_ = font;
    SetWindowPos(Memo1, nullptr, Scaled(16, dpi), Scaled(16, dpi), Scaled(457, dpi),
                 Scaled(233, dpi), SWP_NOZORDER | SWP_NOACTIVATE);

    // The window's size is the client area plus the menu bar and the borders.
    RECT frame{0, 0, Scaled(window_design::kMainClientWidth, dpi),
               Scaled(window_design::kMainClientHeight, dpi)};
    AdjustWindowRectExForDpi(&frame, kStyle, TRUE, 0, dpi);
    SetWindowPos(window_, nullptr, 0, 0, static_cast<int>(frame.right - frame.left),
                 static_cast<int>(frame.bottom - frame.top),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::FormCreate() {
    WindowPlace place;
    // A settings file that cannot be read leaves every value at its default.
    RunCommand(*this, [&] { settings_.Load(state_, place, executablePath_); });
    SetCheckMarks();
    // Applied as read, even when that puts the window off the screen.
    SetWindowPos(window_, nullptr, place.left, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::Show(int showCommand) {
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
}

void TForm1::FormShow() {
    // With no parameter (or four or more) nothing happens and the user works through the menus.
    BatchOutcome outcome = BatchOutcome::Interactive;
    bool finished = RunWindowCommand(
        [this, &outcome] { outcome = pixanote::RunCommandLine(state_, *this, params_); });
    if (finished && outcome == BatchOutcome::CloseArmed)
        SetTimer(window_, kTimer1, kTimer1IntervalMs, nullptr);
}

void TForm1::FormClose() {
    if (busy_)
        return;
    // The whole window's top left corner; that of its normal place when it is minimised.
    RECT frame{};
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (IsIconic(window_) && GetWindowPlacement(window_, &placement))
        frame = placement.rcNormalPosition;
    else
        GetWindowRect(window_, &frame);
    // A failed save is shown in the error box, once; refusing the close as well would leave the
    // user no way out but ending the process when the file can never be written.
    RunWindowCommand([this, &frame] {
        settings_.Save(state_,
                       WindowPlace{static_cast<int>(frame.left), static_cast<int>(frame.top)});
    });
    DestroyWindow(window_);
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        form->window_ = nullptr;
        form->Memo1 = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return form->HandleMessage(message, wParam, lParam);
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SHOWWINDOW:
            // Sent before the window becomes visible, at its first showing as at every other.
            if (wParam && !shown_) {
                shown_ = true;
                FormShow();
            }
            return DefWindowProcW(window_, message, wParam, lParam);
        case WM_SETFOCUS:
            // The keyboard goes to the log pane, the window's one control.
            if (Memo1)
                SetFocus(Memo1);
            return 0;
        case WM_COMMAND:
            if (lParam == 0)  // from the menu; the pane's notifications are not ours
                OnCommand(LOWORD(wParam));
            return 0;
        case WM_TIMER:
            // Timer1Timer: one tick only, then the close. A command still running delays it.
            if (wParam == kTimer1 && !busy_) {
                KillTimer(window_, kTimer1);
                FormClose();
            }
            return 0;
        case WM_CLOSE:
            FormClose();
            return 0;
        case WM_DESTROY:
            KillTimer(window_, kTimer1);
            if (endsProgram_)
                PostQuitMessage(0);
            return 0;
        case WM_DPICHANGED: {
            // Moved to a monitor of another density: the same layout at its scale, in the place
            // the system proposes.
            LayOut(HIWORD(wParam));
            const RECT* proposed = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window_, nullptr, static_cast<int>(proposed->left),
                         static_cast<int>(proposed->top), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void TForm1::OnCommand(int id) {
    switch (id) {
        case kOpenFile1:
            RunWindowCommand([this] { pixanote::DescribeChosenFile(state_, *this); });
            return;
        case kOpenFolder1:
            RunWindowCommand([this] { pixanote::OpenFolder1Click(state_, *this); });
            return;
        case kExit1:
            SendMessageW(window_, WM_CLOSE, 0, 0);  // the road of the close button
            return;
        case kJpg1:
            ToggleOption(&ConversionOptions::DoJPGs, kJpg1);
            return;
        case kBmp1:
            ToggleOption(&ConversionOptions::DoBMPs, kBmp1);
            return;
        case kTga1:
            ToggleOption(&ConversionOptions::DoTGAs, kTga1);
            return;
        case kOverwrite1:
            ToggleOption(&ConversionOptions::Overwrite, kOverwrite1);
            return;
        case kScanSubFolders1:
            ToggleOption(&ConversionOptions::ScanSubFolders, kScanSubFolders1);
            return;
        case kHelp2:
            RunWindowCommand([this] {
                pixanote::OpenHelpFile(state_, [this](const std::string& path) {
                    dialogs_.OpenDocument(window_, Wide(path));
                });
            });
            return;
        case kAbout1:
            RunWindowCommand([this] { dialogs_.About(window_); });
            return;
        default:
            return;
    }
}

bool TForm1::RunWindowCommand(const std::function<void()>& command) {
    if (busy_)
        return false;
    busy_ = true;
    lastEvents_.reset();  // the first log line of the command shows at once
    ScopeExit idle([this] {
        FlushLog();
        busy_ = false;
    });
    return RunCommand(*this, command);
}

void TForm1::AppendLog(std::string_view line) {
    // Each line starts a new line of the pane: the first one after the fifth, empty, line.
    pendingLog_ += L"\r\n";
    pendingLog_ += Wide(AsOneLine(line));
    // Adding lines to the pane one at a time costs far more than the work that makes them on a
    // large scan; a busy window keeps them until its next repaint.
    if (busy_ && lastEvents_ && GetTickCount64() - *lastEvents_ < kEventsEveryMs)
        return;
    FlushLog();
    if (!busy_)
        return;
    HandlePendingNonInput();
    lastEvents_ = GetTickCount64();
}

void TForm1::FlushLog() {
    if (pendingLog_.empty() || !Memo1)
        return;
    const int end = GetWindowTextLengthW(Memo1);
    SendMessageW(Memo1, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
    SendMessageW(Memo1, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(pendingLog_.c_str()));
    pendingLog_.clear();
}

void TForm1::HandlePendingNonInput() {
    MSG message;
    for (int handled = 0; handled < kMostMessagesPerRound; ++handled) {
        if (!PeekMessageW(&message, nullptr, 0, 0,
                          PM_REMOVE | PM_QS_PAINT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE))
            return;
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));  // for the loop that ends the run
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Every dialog shows over a pane that holds all the lines logged before it.
void TForm1::ShowMessage(std::string_view text) {
    FlushLog();
    dialogs_.Message(window_, Wide(text));
}

void TForm1::ReportFailure(std::string_view text) {
    FlushLog();
    dialogs_.Error(window_, Wide(text));
}

std::optional<std::string> TForm1::ChooseFile(const std::string& initialFolder) {
    FlushLog();
    std::optional<std::wstring> chosen = dialogs_.ChooseFile(window_, Wide(initialFolder));
    if (!chosen)
        return std::nullopt;
    return Utf8(*chosen);
}

std::optional<std::string> TForm1::ChooseFolder(std::string_view title,
                                                const std::string& startFolder) {
    FlushLog();
    std::optional<std::wstring> chosen =
        dialogs_.ChooseFolder(window_, Wide(title), Wide(startFolder));
    if (!chosen)
        return std::nullopt;
    return Utf8(*chosen);
}

void TForm1::Beep() {
    dialogs_.Beep();
}

void TForm1::ToggleOption(bool ConversionOptions::*flag, int item) {
    if (busy_)  // the options of a running command stay as they are
        return;
    bool& value = state_.conversionOptions.*flag;
    value = !value;
    CheckMenuItem(MainMenu1, static_cast<UINT>(item),
                  MF_BYCOMMAND | (value ? MF_CHECKED : MF_UNCHECKED));
}

void TForm1::SetCheckMarks() {
    const ConversionOptions& options = state_.conversionOptions;
    const std::pair<int, bool> marks[] = {
        {kJpg1, options.DoJPGs},
        {kBmp1, options.DoBMPs},
        {kTga1, options.DoTGAs},
        {kOverwrite1, options.Overwrite},
        {kScanSubFolders1, options.ScanSubFolders},
    };
    for (const auto& [item, checked] : marks)
        CheckMenuItem(MainMenu1, static_cast<UINT>(item),
                      MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace pixanote::win32
