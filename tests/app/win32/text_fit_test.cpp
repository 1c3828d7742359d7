// Every label of the Windows window shows its whole text with the fonts the system gives it, and
// the log pane's opening lines break where the layout has them. Run alone, the checks meet the
// system as it is (96 dpi under scripts/with-wine.sh); Win32TextFitElsewhere runs them again in
// new processes that start at 144 dpi, and without the "MS Sans Serif" face, whose stand-in is
// wider, as on a Wine that lacks its own fonts.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/win32/about_box.h"
#include "app/win32/dpi.h"
#include "app/win32/main_form.h"
#include "app/window/about_layout.h"
#include "formats/app_state.h"
#include "platform/wide_text.h"
#include "settings/settings_session.h"
#include "tests/app/win32/window_lookup.h"
#include "tests/app/window/fake_dialogs.h"
#include "tests/support/temp_folder.h"

namespace pixanote::win32 {
namespace {

using fixtures::LookAtAboutBox;
using fixtures::WindowText;

using pixanote::fixtures::TempFolder;
using window_design::Box;

// Set by Win32TextFitElsewhere for the process it starts: the density that process must have.
constexpr const char* kExpectedDpiVariable = "PIXANOTE_EXPECTED_DPI";

// A child's place in its parent's client area.
RECT PlaceInParent(HWND child) {
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// How large `text` is in the control's own font: wrapped at `width` when `wraps`, else on one
// line.
SIZE TextSize(HWND control, const std::wstring& text, LONG width, bool wraps) {
    HDC dc = GetDC(control);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT bounds{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return SIZE{bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// What the About box showed while it was up, read from inside its modal loop.
struct AboutSeen {
    UINT dpi = 0;
    RECT client{};
    RECT panel{};
    RECT okButton{};
    struct Label {
        int id;
        std::wstring text;
        RECT place;
        bool wraps;
        SIZE textSize;  // in the label's own font, wrapped at its width when it wraps
    };
    std::vector<Label> labels;  // in the order of their IDs
};
// What the About box shows, read while it is up.
AboutSeen ReadAboutBox(HWND box) {
    AboutSeen seen;
    seen.dpi = GetDpiForWindow(box);
    GetClientRect(box, &seen.client);
    seen.panel = PlaceInParent(GetDlgItem(box, kPanel1));
    seen.okButton = PlaceInParent(GetDlgItem(box, kOKButton));
    for (int id = kProductName; id <= kVersion; ++id) {
        HWND label = GetDlgItem(box, id);
        const std::wstring text = WindowText(label);
        RECT client{};
        GetClientRect(label, &client);
        const LONG type = GetWindowLongW(label, GWL_STYLE) & SS_TYPEMASK;
        const bool wraps = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
        seen.labels.push_back({.id = id,
                               .text = text,
                               .place = PlaceInParent(label),
                               .wraps = wraps,
                               .textSize = TextSize(label, text, client.right, wraps)});
    }
    return seen;
}

// Shows the real About box over a stand-in main window and reads it while it is up.
AboutSeen ShowAndReadAboutBox() {
    HWND mainWindow =
        CreateWindowExW(0, L"STATIC", L"Pixanote", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 506,
                        323, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    AboutSeen about;
    LookAtAboutBox([&] { ShowAboutBox(mainWindow); }, [&](HWND box) { about = ReadAboutBox(box); });
    DestroyWindow(mainWindow);
    return about;
}

// The density this process was started for, or the system's when it was started alone.
UINT ExpectedDpi() {
    const char* expected = std::getenv(kExpectedDpiVariable);
    return expected ? static_cast<UINT>(std::atoi(expected)) : GetDpiForSystem();
}

int Height(const RECT& r) {
    return static_cast<int>(r.bottom - r.top);
}

void ExpectWholeTexts(const AboutSeen& about) {
    for (const AboutSeen::Label& label : about.labels) {
        SCOPED_TRACE(label.text);
        EXPECT_FALSE(label.text.empty());
        EXPECT_LE(label.textSize.cx, label.place.right - label.place.left);
        EXPECT_LE(label.textSize.cy, Height(label.place)) << "the last lines are cut";
    }
}

// The labels grow only where a text needs it, and the rest of the box keeps its layout around
// them.
void ExpectLayoutKept(const AboutSeen& about) {
    const UINT dpi = about.dpi;
    const Box& panel = window_design::kAboutPanel;
    // Where two parts meet, Scaled rounds each of them on its own: a pixel either way.
    const auto expectNear = [](LONG actual, int expected) { EXPECT_NEAR(actual, expected, 1); };

    EXPECT_EQ(about.client.right, Scaled(window_design::kAboutClientWidth, dpi));
    EXPECT_EQ(about.panel.left, Scaled(panel.x, dpi));
    EXPECT_EQ(about.panel.top, Scaled(panel.y, dpi));
    EXPECT_EQ(about.panel.right - about.panel.left, Scaled(panel.width, dpi));

    // The wrapped labels keep their column and the gaps between them; each is as tall as the
    // layout has it, or as tall as its text when the text needs more.
    LONG bottomAbove = 0;
    int layoutBottomAbove = 0;
    for (std::size_t i = 0; i < window_design::kAboutWrappedLabelCount; ++i) {
        const window_design::WrappedLabel& layout = *window_design::kAboutWrappedLabels[i];
        const AboutSeen::Label& label =
            about.labels[static_cast<std::size_t>(kCreditLine - kProductName) + i];
        SCOPED_TRACE(label.text);
        ASSERT_TRUE(label.wraps);
        EXPECT_EQ(label.place.left, Scaled(panel.x + layout.place.x, dpi));
        EXPECT_EQ(label.place.right - label.place.left, Scaled(layout.place.width, dpi));
        const int layoutHeight = Scaled(layout.place.height, dpi);
        if (label.textSize.cy <= layoutHeight) {
            EXPECT_EQ(Height(label.place), layoutHeight) << "a text that fits keeps its box";
        } else {
            // Grown in pixels at 96 dpi, so at another density it may come out a pixel taller.
            expectNear(Height(label.place), static_cast<int>(label.textSize.cy));
        }
        if (i == 0) {
            EXPECT_EQ(label.place.top, Scaled(panel.y + layout.place.y, dpi));
        } else {
            expectNear(label.place.top - bottomAbove,
                       Scaled(layout.place.y - layoutBottomAbove, dpi));
        }
        bottomAbove = label.place.bottom;
        layoutBottomAbove = layout.place.y + layout.place.height;
    }
    // Below the last label: the panel's edge, the OK button, the box's edge, as far apart as in
    // the layout.
    const Box& ok = window_design::kAboutOkButton;
    expectNear(about.panel.bottom - bottomAbove, Scaled(panel.height - layoutBottomAbove, dpi));
    expectNear(about.okButton.top - about.panel.bottom, Scaled(ok.y - panel.y - panel.height, dpi));
    EXPECT_EQ(about.okButton.left, Scaled(ok.x, dpi));
    EXPECT_EQ(Height(about.okButton), Scaled(ok.height, dpi));
    expectNear(about.client.bottom - about.okButton.bottom,
               Scaled(window_design::kAboutClientHeight - ok.y - ok.height, dpi));
}

TEST(Win32TextFit, AboutBoxLabelsShowTheirWholeTextGrowingOnlyWhereNeeded) {
    const AboutSeen about = ShowAndReadAboutBox();
    ASSERT_EQ(about.labels.size(), 8u) << "the box was read while it was up";
    ASSERT_EQ(about.dpi, ExpectedDpi());
    ExpectWholeTexts(about);
    ExpectLayoutKept(about);
}

TEST(Win32TextFit, LogPaneBreaksTheOpeningLinesOnlyWhereTheyEnd) {
    TempFolder temp;
    AppState state;
    SettingsSession settings(temp / "pixanote.ini");
    pixanote::fixtures::FakeDialogs dialogs;
    TForm1 form({state, settings, "C:\\Pixanote\\pixanote.exe", {}, false, &dialogs});
    form.Show();
    ASSERT_EQ(GetDpiForWindow(form.handle()), ExpectedDpi());
    // Four lines and the empty one after the last line break, as in the Linux window: none of
    // them is wrapped at the pane's width.
    EXPECT_EQ(SendMessageW(form.memo(), EM_GETLINECOUNT, 0, 0), 5);
}

// Under Wine a process takes the screen's density and the fonts of the system's font folder as
// it starts; on Windows both need a new sign-in, so these run under Wine only.
bool UnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The screen's density for the processes started while it lives; then as it was.
class DensitySetting {
public:
    explicit DensitySetting(UINT dpi) {
        DWORD size = sizeof(previous_);
        hadOne_ = RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_DWORD, nullptr,
                               &previous_, &size) == ERROR_SUCCESS;
        const DWORD value = dpi;
        RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &value, sizeof(value));
    }
    ~DensitySetting() {
        if (hadOne_)
            RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &previous_,
                            sizeof(previous_));
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kValue);
    }
    DensitySetting(const DensitySetting&) = delete;
    DensitySetting& operator=(const DensitySetting&) = delete;

private:
    static constexpr const wchar_t* kKey = L"Control Panel\\Desktop";
    static constexpr const wchar_t* kValue = L"LogPixels";
    DWORD previous_ = 0;
    bool hadOne_ = false;
};

// The "MS Sans Serif" files of the system's font folder, moved aside while it lives: processes
// started meanwhile get the font mapper's stand-in for the face.
class MsSansSerifHidden {
public:
    MsSansSerifHidden() {
        wchar_t windows[MAX_PATH] = {};
        GetWindowsDirectoryW(windows, MAX_PATH);
        const std::wstring fonts = std::wstring(windows) + L"\\Fonts\\";
        const std::wstring aside = wide::WideFromUtf8(temp_.path()) + L"\\";
        for (const wchar_t* pattern : {L"ss*.fon", L"ms_sans_serif.ttf"}) {
            WIN32_FIND_DATAW found;
            HANDLE search = FindFirstFileW((fonts + pattern).c_str(), &found);
            if (search == INVALID_HANDLE_VALUE)
                continue;
            do {
                const std::wstring from = fonts + found.cFileName;
                const std::wstring to = aside + found.cFileName;
                if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_COPY_ALLOWED))
                    moved_.push_back({from, to});
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
    }
    ~MsSansSerifHidden() {
        for (const auto& [from, to] : moved_)
            MoveFileExW(to.c_str(), from.c_str(), MOVEFILE_COPY_ALLOWED);
    }
    MsSansSerifHidden(const MsSansSerifHidden&) = delete;
    MsSansSerifHidden& operator=(const MsSansSerifHidden&) = delete;

    bool hidAny() const { return !moved_.empty(); }

private:
    TempFolder temp_;
    std::vector<std::pair<std::wstring, std::wstring>> moved_;
};

// Runs this program's Win32TextFit checks in a new process that must start at `dpi`; gives its
// exit code. Its output goes where this process's goes.
DWORD RunFitChecksInNewProcess(UINT dpi) {
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\" --gtest_filter=Win32TextFit.*";
    SetEnvironmentVariableA(kExpectedDpiVariable, std::to_string(dpi).c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableA(kExpectedDpiVariable, nullptr);
    if (!started)
        return static_cast<DWORD>(-1);
    DWORD exitCode = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 90000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    else
        TerminateProcess(process.hProcess, exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

TEST(Win32TextFitElsewhere, AtOtherDensitiesAndWithoutMsSansSerif) {
    if (!UnderWine())
        GTEST_SKIP() << "the density and the fonts change for new processes under Wine only";
    struct Surroundings {
        const char* name;
        UINT dpi;
        bool withoutMsSansSerif;
    };
    const Surroundings cases[] = {
        {.name = "144 dpi", .dpi = 144, .withoutMsSansSerif = false},
        {.name = "no MS Sans Serif: the credit line needs a third line",
         .dpi = 96,
         .withoutMsSansSerif = true},
        {.name = "no MS Sans Serif at 144 dpi", .dpi = 144, .withoutMsSansSerif = true},
    };
    for (const Surroundings& c : cases) {
        SCOPED_TRACE(c.name);
        DensitySetting density(c.dpi);
        std::optional<MsSansSerifHidden> hidden;
        if (c.withoutMsSansSerif) {
            hidden.emplace();
            ASSERT_TRUE(hidden->hidAny()) << "the system's font folder holds MS Sans Serif";
        }
        EXPECT_EQ(RunFitChecksInNewProcess(c.dpi), 0u);
    }
}

}  // namespace
}  // namespace pixanote::win32
