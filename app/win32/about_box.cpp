#include "app/win32/about_box.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <string>
#include <vector>

#include "app/win32/dpi.h"
#include "app/win32/resource_ids.h"
#include "app/win32/wide.h"
#include "app/window/about_layout.h"

namespace pixanote::win32 {

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;

// What one showing of the box owns; freed when the box closes.
struct AboutShowing {
    HWND mainWindow = nullptr;
    HFONT font = nullptr;
    HFONT nameFont = nullptr;
    HICON icon = nullptr;
};

// A dialog template with no controls: the controls are made in pixels in WM_INITDIALOG, where
// a template would place them in dialog units of whatever font it names.
std::vector<WORD> EmptyTemplate() {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
    header->style = kStyle;
    header->dwExtendedStyle = kExStyle;
    words.push_back(0);  // no menu
    words.push_back(0);  // the system's dialog class
    for (const wchar_t* c = L"About"; *c; ++c)
        words.push_back(static_cast<WORD>(*c));
    words.push_back(0);
    return words;
}

using window_design::Box;

HWND AddControl(HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, int id,
                Box place, HFONT font, UINT dpi) {
    HWND control = CreateWindowExW(
        0, kind, text, WS_CHILD | WS_VISIBLE | style, Scaled(place.x, dpi), Scaled(place.y, dpi),
        Scaled(place.width, dpi), Scaled(place.height, dpi), parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

// A place inside the panel, made relative to the client area: the panel is a frame drawn behind
// its labels, not their parent, so dialog keys and colours work as for any label.
Box InPanel(const Box& panel, const Box& inner) {
    return {panel.x + inner.x, panel.y + inner.y, inner.width, inner.height};
}

// How the static control draws a wrapped label: the same word breaks for measuring as for
// drawing.
UINT LabelFormat(const window_design::WrappedLabel& label) {
    return DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | (label.centred ? DT_CENTER : DT_LEFT);
}

// How tall each wrapped label's text is with `font` at the label's width at dpi, in pixels at
// 96 dpi: what the box must give it for none of its lines to be cut.
std::array<int, window_design::kAboutWrappedLabelCount> TextHeights(HWND box, HFONT font,
                                                                    UINT dpi) {
    std::array<int, window_design::kAboutWrappedLabelCount> heights{};
    HDC dc = GetDC(box);
    HGDIOBJ previous = SelectObject(dc, font);
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const window_design::WrappedLabel& label = *window_design::kAboutWrappedLabels[i];
        const std::wstring text = Wide(label.text);
        RECT bounds{0, 0, Scaled(label.place.width, dpi), 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds,
                  DT_CALCRECT | LabelFormat(label));
        heights[i] = UnscaledUp(static_cast<int>(bounds.bottom - bounds.top), dpi);
    }
    SelectObject(dc, previous);
    ReleaseDC(box, dc);
    return heights;
}

// A label as wide and as tall as its one line of text, its top left corner at x, y.
void AddSizedLabel(HWND box, int id, int x, int y, const std::wstring& text, HFONT font, UINT dpi) {
    SIZE extent{};
    HDC dc = GetDC(box);
    HGDIOBJ previous = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(box, dc);
    HWND label = AddControl(box, L"STATIC", text.c_str(), SS_LEFTNOWORDWRAP | SS_NOPREFIX, id,
                            Box{x, y, 0, 0}, font, dpi);
    SetWindowPos(label, nullptr, 0, 0, static_cast<int>(extent.cx), static_cast<int>(extent.cy),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The control IDs of kAboutWrappedLabels, in its order.
constexpr std::array<int, window_design::kAboutWrappedLabelCount> kWrappedLabelIds{
    kCreditLine, kComments, kLicense1, kLicense2, kLiability, kTrademark};

void MakeComponents(HWND box, const window_design::AboutLayout& layout, AboutShowing& showing,
                    UINT dpi) {
    HFONT font = showing.font;
    const Box& panel = layout.panel;
    AddControl(box, L"STATIC", L"", SS_ETCHEDFRAME, kPanel1, panel, font, dpi);
    HWND icon = AddControl(box, L"STATIC", L"", SS_ICON | SS_REALSIZECONTROL, kProgramIcon,
                           InPanel(panel, window_design::kAboutIcon), font, dpi);
    SendMessageW(icon, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(showing.icon));
    AddSizedLabel(box, kProductName, panel.x + window_design::kProductNameX,
                  panel.y + window_design::kProductNameY, Wide(window_design::kProductName),
                  showing.nameFont, dpi);
    // Made in the order of their declarations, where OKButton comes right after Comments.
    for (std::size_t i = 0; i < kWrappedLabelIds.size(); ++i) {
        const window_design::WrappedLabel& label = *window_design::kAboutWrappedLabels[i];
        AddControl(box, L"STATIC", Wide(label.text).c_str(),
                   (label.centred ? SS_CENTER : SS_LEFT) | SS_NOPREFIX, kWrappedLabelIds[i],
                   InPanel(panel, layout.labels[i]), font, dpi);
        if (kWrappedLabelIds[i] == kComments)
            AddControl(box, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, kOKButton,
                       layout.okButton, font, dpi);
    }
    AddSizedLabel(box, kVersion, panel.x + window_design::kVersionX,
                  panel.y + window_design::kVersionY, Wide(window_design::kVersionLine), font, dpi);
    // The first child made lies on top of its siblings; the frame belongs under the labels.
    SetWindowPos(GetDlgItem(box, kPanel1), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Sizes the box to its client area and centres it on the main window, as it stands now.
void Place(HWND box, const window_design::AboutLayout& layout, HWND mainWindow, UINT dpi) {
    RECT frame{0, 0, Scaled(layout.clientWidth, dpi), Scaled(layout.clientHeight, dpi)};
    AdjustWindowRectExForDpi(&frame, kStyle, FALSE, kExStyle, dpi);
    const SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    RECT mainFrame{};
    GetWindowRect(mainWindow, &mainFrame);
    const POINT place = AboutBoxPlace(mainFrame, size);
    SetWindowPos(box, nullptr, static_cast<int>(place.x), static_cast<int>(place.y),
                 static_cast<int>(size.cx), static_cast<int>(size.cy),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK AboutProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            auto* showing = reinterpret_cast<AboutShowing*>(lParam);
            SetWindowLongPtrW(box, DWLP_USER, lParam);
            const UINT dpi = GetDpiForWindow(box);
            showing->font = MakeFont(11, dpi);
            showing->nameFont = MakeFont(13, dpi, true);
            SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(showing->font), FALSE);
            // The labels grow to the text the box's font gives them, and the box with them.
            const window_design::AboutLayout layout =
                window_design::LayOutAboutBox(TextHeights(box, showing->font, dpi));
            MakeComponents(box, layout, *showing, dpi);
            Place(box, layout, showing->mainWindow, dpi);
            SetFocus(GetDlgItem(box, kOKButton));
            return FALSE;  // the focus is set
        }
        case WM_COMMAND:
            // OKButtonClick, the Enter key (the default button) and the close button alike.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(box, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

POINT AboutBoxPlace(const RECT& mainFrame, SIZE aboutFrame) {
    const window_design::ScreenPoint place = window_design::AboutBoxPlace(
        {static_cast<int>(mainFrame.left), static_cast<int>(mainFrame.top),
         static_cast<int>(mainFrame.right - mainFrame.left),
         static_cast<int>(mainFrame.bottom - mainFrame.top)},
        static_cast<int>(aboutFrame.cx), static_cast<int>(aboutFrame.cy));
    return POINT{place.x, place.y};
}

void ShowAboutBox(HWND mainWindow) {
    assert(mainWindow && "the About box is centred on the main window");
    AboutShowing showing;
    showing.mainWindow = mainWindow;
    // The 48 x 48 picture of the icon, stretched by the control to its box.
    showing.icon =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(PIXANOTE_ICON),
                                      IMAGE_ICON, 48, 48, LR_DEFAULTCOLOR));
    const std::vector<WORD> dialogTemplate = EmptyTemplate();
    // What the showing returns says nothing the caller needs.
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                            reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()), mainWindow,
                            AboutProc, reinterpret_cast<LPARAM>(&showing));
    DeleteObject(showing.font);
    DeleteObject(showing.nameFont);
    if (showing.icon)
        DestroyIcon(showing.icon);
}

}  // namespace pixanote::win32
