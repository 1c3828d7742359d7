#pragma once

#include <string>
#include <vector>

#include "core/user_interface.h"
#include "descriptor/descriptor_outlet.h"
#include "formats/app_state.h"

namespace pixanote {

// How a command-line run ended, for the front end to act on.
enum class BatchOutcome {
    Interactive,  // the parameters are none of the forms (none, or four or more): nothing done
    CloseArmed,   // the work is done: the window closes itself a second later
    Stopped,      // a message refused the run: the window stays open
};

// Whether the parameters (the program's own name excluded) take one of the forms below; with
// none of them the window waits for the user, and pixanote-cli shows its usage before it reads
// anything.
bool IsOneOfTheForms(const std::vector<std::string>& params);

// Examines the command-line parameters (the program's own name excluded) and does the work of
// exactly one of the accepted forms:
//   FOLDER                 scan FOLDER with the options as loaded
//   FILE                   describe one .bmp, .jpg, .tga or .png image, Overwrite on
//   MODE FOLDER            scan with ScanSubFolders from MODE (-subfolders, -onefolder)
//   MODE KIND FOLDER       scan with ScanSubFolders from MODE, only KIND (-bmp, -jpg, -tga,
//                          -png)
//   KIND MODE FOLDER       enabled, and Overwrite on
// Options overridden for a run are put back before it returns, also when a failure ends the
// work; such a failure (OperationFailure) escapes to the caller.
BatchOutcome RunCommandLine(AppState& state, UserInterface& ui,
                            const std::vector<std::string>& params);

// The same forms, with every composed descriptor handed to `outlet` (see MakePixanote): with a
// check as the outlet, exactly the images a run would describe are checked.
BatchOutcome RunCommandLine(AppState& state, UserInterface& ui,
                            const std::vector<std::string>& params, DescriptorOutlet& outlet);

}  // namespace pixanote
