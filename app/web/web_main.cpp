// The module's entry points, which the page's worker (site/worker.js) calls. A command runs
// on a folder the page has registered under `folder` (file_system_web.js), with the options
// the page keeps, and speaks through WebUserInterface; its calls into the browser suspend it
// (Asyncify), so the worker calls it with ccall's {async: true}.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/commands/check_folder_command.h"
#include "app/commands/open_folder_command.h"
#include "app/web/descriptor_zip.h"
#include "app/web/page_text.h"
#include "app/web/web_user_interface.h"
#include "app/window/main_menu.h"
#include "core/operation_failure.h"
#include "core/version.h"
#include "formats/app_state.h"

namespace {

using namespace pixanote;

// The page numbers its commands so.
enum class WebCommand { OpenFolder = 0, CheckFolder = 1 };

// The page's bit of an item of the Options menu: one for each, in its order.
unsigned BitOf(const window_design::MenuItem& item) {
    return 1u << (&item - window_design::kOptionItems.data());
}

// The options from the page's bits.
ConversionOptions OptionsFrom(unsigned bits) {
    ConversionOptions options;
    for (const window_design::MenuItem& item : window_design::kOptionItems)
        item.option->In(options) = (bits & BitOf(item)) != 0;
    return options;
}

// A kind is met, as with a settings file, when the page keeps a value of its option.
void MeetKindsThePageKeeps(AppState& state, unsigned storedBits) {
    for (const window_design::MenuItem& item : window_design::kOptionItems)
        if (item.option->kind && (storedBits & BitOf(item)) != 0)
            MeetKind(state, *item.option->kind);
}

// A copy the page frees with _free, with a NUL after its bytes.
char* Handed(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

extern "C" {

// The page's texts (page_text.h), as JSON.
EMSCRIPTEN_KEEPALIVE char* pixanote_web_page_text() {
    return Handed(web::PageText());
}

// Runs File > Open Folder's scan (command 0) or File > Check Folder's check (1) of the folder
// registered as `folder`, with the options in force (`options`) and those the page keeps a value
// of (`stored`), a bit each. True when the command ran to its end; a failure that ended it has
// been reported.
EMSCRIPTEN_KEEPALIVE int pixanote_web_run(int command, const char* folder, unsigned options,
                                          unsigned stored) {
    AppState state;
    state.conversionOptions = OptionsFrom(options);
    MeetKindsThePageKeeps(state, stored);
    state.programVersion = PIXANOTE_VERSION;
    // One reading thread: the page's own. The module is built without threads.
    state.readingJobs = 1;
    WebUserInterface ui;
    const std::string chosen = folder;
    return RunCommand(ui, [&] {
        if (static_cast<WebCommand>(command) == WebCommand::CheckFolder)
            CheckChosenFolder(state, ui, chosen);
        else
            ScanChosenFolder(state, ui, chosen);
    });
}

// The descriptors written into a folder the page only read (page.js packs them as
// UnpackZipEntries reads them), as one zip, its size in *size; null, with the failure
// reported, when it cannot be made.
EMSCRIPTEN_KEEPALIVE char* pixanote_web_zip(const char* packed, int packedSize, int* size) {
    WebUserInterface ui;
    std::string zip;
    const bool made = RunCommand(ui, [&] {
        zip = web::ZipOf(
            web::UnpackZipEntries(std::string_view(packed, static_cast<size_t>(packedSize))));
    });
    *size = static_cast<int>(zip.size());
    return made ? Handed(zip) : nullptr;
}

}  // extern "C"
