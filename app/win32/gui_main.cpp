// pixanote.exe: the window. Builds the state, the settings session and the main window, and
// runs the message loop until the window closes.
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include <string>

#include "app/win32/main_form.h"
#include "app/win32/wide.h"
#include "core/operation_failure.h"
#include "formats/app_state.h"
#include "platform/process.h"
#include "settings/settings_session.h"

int main(int argc, char** argv) {
    // The folder browser's resizable style needs OLE on this thread.
    const HRESULT ole = OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    const std::string executablePath = pixanote::process::ExecutablePath();
    pixanote::AppState state;
    pixanote::SettingsSession settings = pixanote::SettingsSession::ForProgram(executablePath);
    int status = 0;
    try {
        // The window makes its dialogs itself, with itself as their owner.
        pixanote::win32::TForm1 Form1({state, settings, executablePath,
                                       pixanote::process::CommandLineParameters(argc, argv)});
        Form1.Show(SW_SHOWDEFAULT);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        status = static_cast<int>(message.wParam);
    } catch (const pixanote::OperationFailure& failure) {
        // No window could be made (a desktop without a display, no memory for one): say so in
        // a box of the system's, which needs no window of ours, and end with a failure status.
        MessageBoxW(nullptr,
                    pixanote::win32::Wide(pixanote::FailureBoxText(failure.what())).c_str(),
                    L"Pixanote", MB_OK | MB_ICONERROR);
        status = 1;
    }
    if (SUCCEEDED(ole))
        OleUninitialize();
    return status;
}
