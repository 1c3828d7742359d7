#include "app/win32/main_form.h"

#include <shellapi.h>

#include <utility>
#include <vector>

#include "app/win32/dpi.h"
#include "app/win32/menu_ids.h"
#include "app/win32/resource_ids.h"
#include "app/win32/wide.h"
#include "app/window/window_design.h"
#include "app/window/window_place.h"
#include "core/operation_failure.h"

namespace pixanote::win32 {

namespace {

// A fixed border with the system menu and a minimise button: no sizing, no maximise.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr const wchar_t* kClassName = L"PixanoteForm1";
constexpr UINT_PTR kTimer1 = 1;  // the automatic close after a command-line run
// Bounds one round of HandlePendingNonInput should some window keep asking to be repainted.
constexpr int kMostMessagesPerRound = 1000;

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
        form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        form.lpszClassName = kClassName;
        return RegisterClassExW(&form);
    }();
    (void)formClass;
}

// The edit control counts its wrapped rows as lines: the pane's last line is found by its
// length instead, with the CR LF before it when `withBreak`.
void ReplaceEndOfPane(HWND memo, std::string_view lastLine, bool withBreak,
                      const std::wstring& text) {
    const int end = GetWindowTextLengthW(memo);
    const int start = end - static_cast<int>(Wide(lastLine).size()) - (withBreak ? 2 : 0);
    if (start < 0)
        return;
    SendMessageW(memo, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    SendMessageW(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info))
        return TRUE;
    auto& list = *reinterpret_cast<std::vector<window_design::Box>*>(areas);
    const RECT& work = info.rcWork;
    const window_design::Box area{static_cast<int>(work.left), static_cast<int>(work.top),
                                  static_cast<int>(work.right - work.left),
                                  static_cast<int>(work.bottom - work.top)};
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        list.insert(list.begin(), area);
    else
        list.push_back(area);
    return TRUE;
}

// The monitors' work areas (less the task bar), the primary monitor's first.
std::vector<window_design::Box> WorkAreas() {
    std::vector<window_design::Box> areas;
    EnumDisplayMonitors(nullptr, nullptr, &AddWorkArea, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

}  // namespace

TForm1::TForm1(WindowSetup setup)
    : endsProgram_(setup.endsProgram),
      logic_(
          {setup.state, setup.settings, std::move(setup.executablePath), std::move(setup.params)},
          *this, setup.dialogs ? *setup.dialogs : ownDialogs_) {
    RegisterFormClass(&TForm1::WindowProc);

    CreateWindowExW(0, kClassName, L"Pixanote", kStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_)
        throw OperationFailure("Cannot create the main window", static_cast<int>(GetLastError()));
    ownDialogs_.SetOwner(window_);
    MakeComponents();
    LayOut(GetDpiForWindow(window_));
    // Files and folders dropped anywhere on the window, the log pane included, come as
    // WM_DROPFILES: the pane takes no drop of its own.
    DragAcceptFiles(window_, TRUE);
    logic_.FormCreate();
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
    for (const window_design::Menu& menu : window_design::kMainMenu) {
        HMENU popup = CreatePopupMenu();
        AppendMenuW(MainMenu1, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup),
                    Wide(menu.caption).c_str());
        for (const window_design::MenuItem& item : menu.items)
            AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(CommandOf(item.id)),
                        Wide(item.caption).c_str());
    }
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
    const window_design::Box& pane = window_design::kLogPane;
    SetWindowPos(Memo1, nullptr, Scaled(pane.x, dpi), Scaled(pane.y, dpi), Scaled(pane.width, dpi),
                 Scaled(pane.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);

    // The window's size is the client area plus the menu bar and the borders.
    RECT frame{0, 0, Scaled(window_design::kMainClientWidth, dpi),
               Scaled(window_design::kMainClientHeight, dpi)};
    AdjustWindowRectExForDpi(&frame, kStyle, TRUE, 0, dpi);
    SetWindowPos(window_, nullptr, 0, 0, static_cast<int>(frame.right - frame.left),
                 static_cast<int>(frame.bottom - frame.top),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::Show(int showCommand) {
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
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
        form->ownDialogs_.SetOwner(nullptr);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return form->HandleMessage(message, wParam, lParam);
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SHOWWINDOW:
            // Sent before the window becomes visible; FormShow acts at the first showing only.
            if (wParam)
                logic_.FormShow();
            return DefWindowProcW(window_, message, wParam, lParam);
        case WM_SETFOCUS:
            // The keyboard goes to the log pane, the window's one control.
            if (Memo1)
                SetFocus(Memo1);
            return 0;
        case WM_COMMAND: {
            // From the menu; the pane's notifications are not ours.
            const int command = LOWORD(wParam);
            const int item = command - kFirstMenuCommand;
            if (lParam == 0 && item >= 0 && item < static_cast<int>(window_design::kMenuItemCount))
                logic_.MenuItemClick(static_cast<window_design::MenuItemId>(item));
            return 0;
        }
        case WM_DROPFILES:
            DropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_TIMER:
            if (wParam == kTimer1)
                logic_.Timer1Timer();
            return 0;
        case WM_CLOSE:
            if (logic_.FormClose())
                DestroyWindow(window_);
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

void TForm1::DropFiles(HDROP drop) {
    std::vector<DroppedItem> items;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // No length limit: the length is asked first, without the NUL.
        std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
        items.push_back({Utf8(name), true});
    }
    // Freed before the command runs, and whether or not the logic takes the drop. The shell
    // posts the message once the drag has ended, so nothing waits for the command's end.
    DragFinish(drop);
    logic_.DropItems(items);
}

void TForm1::AppendToPane(std::string_view lines) {
    if (!Memo1)
        return;
    // Each line starts a new line of the pane: the first one after the fifth, empty, line.
    const std::wstring text = L"\r\n" + WithCrLf(lines);
    const int end = GetWindowTextLengthW(Memo1);
    SendMessageW(Memo1, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
    SendMessageW(Memo1, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void TForm1::ReplaceLastLineOfPane(std::string_view lastLine, std::string_view lines) {
    if (Memo1)
        ReplaceEndOfPane(Memo1, lastLine, false, WithCrLf(lines));
}

void TForm1::RemoveLastLineOfPane(std::string_view lastLine) {
    if (Memo1)
        ReplaceEndOfPane(Memo1, lastLine, true, std::wstring());
}

void TForm1::SetChecked(window_design::MenuItemId item, bool checked) {
    CheckMenuItem(MainMenu1, static_cast<UINT>(CommandOf(item)),
                  MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void TForm1::EnableMenus(bool enabled) {
    if (!window_)
        return;
    const int menus = GetMenuItemCount(MainMenu1);
    for (int i = 0; i < menus; ++i)
        EnableMenuItem(MainMenu1, static_cast<UINT>(i),
                       MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    DrawMenuBar(window_);
}

void TForm1::MoveTo(WindowPlace place) {
    // The frame without the menu bar, which counts as client area here: its top margin is the
    // title bar with the border above it, the part the user grabs.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&frame, kStyle, FALSE, 0, GetDpiForWindow(window_));
    const window_design::FrameMargins margins{
        static_cast<int>(-frame.left), static_cast<int>(-frame.top), static_cast<int>(frame.right),
        static_cast<int>(frame.bottom)};
    RECT whole{};
    GetWindowRect(window_, &whole);
    const int clientWidth =
        static_cast<int>(whole.right - whole.left) - margins.left - margins.right;
    const int clientHeight =
        static_cast<int>(whole.bottom - whole.top) - margins.top - margins.bottom;
    const std::vector<window_design::Box> screens = WorkAreas();
    const WindowPlace placed =
        window_design::PlaceOnScreens(place, clientWidth, clientHeight, margins, screens);
    SetWindowPos(window_, nullptr, placed.left, placed.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

WindowPlace TForm1::Place() {
    // The whole window's top left corner; that of its normal place when it is minimised.
    RECT frame{};
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (IsIconic(window_) && GetWindowPlacement(window_, &placement))
        frame = placement.rcNormalPosition;
    else
        GetWindowRect(window_, &frame);
    return WindowPlace{static_cast<int>(frame.left), static_cast<int>(frame.top)};
}

void TForm1::StartCloseTimer(int intervalMs) {
    SetTimer(window_, kTimer1, static_cast<UINT>(intervalMs), nullptr);
}

void TForm1::StopCloseTimer() {
    KillTimer(window_, kTimer1);
}

void TForm1::RequestClose() {
    SendMessageW(window_, WM_CLOSE, 0, 0);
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

}  // namespace pixanote::win32
