// pixanote.exe: the window. Builds the state, the settings session and the main window, and
// runs the message loop until the window closes.
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include <string>

#include "app/win32/dialogs.h"
#include "app/win32/main_form.h"
#include "core/app_state.h"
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
    pixanote::win32::SystemDialogs dialogs;
    int status = 0;
    {
        pixanote::win32::TForm1 Form1({state, settings, dialogs, executablePath,
                                       pixanote::process::CommandLineParameters(argc, argv)});
        Form1.Show(SW_SHOWDEFAULT);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        status = static_cast<int>(message.wParam);
    }
    if (SUCCEEDED(ole))
        OleUninitialize();
    return status;
}
