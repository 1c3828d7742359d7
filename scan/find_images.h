#pragma once

#include <string>

#include "core/app_state.h"
#include "core/user_interface.h"
#include "descriptor/descriptor_outlet.h"

namespace pixanote {

// Whether a scan was made at all.
enum class ScanOutcome {
    Walked,         // the folder was walked (one that cannot be listed yields nothing)
    NoKindEnabled,  // refused with a message: no image kind is enabled
};

// Scans one folder (a folder string that ends in a separator) and, when ScanSubFolders is set,
// all its sub-folders first, handing each image of an enabled kind to the descriptor writer.
// With no kind enabled, shows "DoJPGs, DoBMPs, and DoTGAs are not SET" (to a user who has met
// the PNG kind, state.pngKindUsed: "DoJPGs, DoBMPs, DoTGAs, and DoPNGs are not SET"), lists
// nothing and returns NoKindEnabled. A failure that the image steps do not handle
// (OperationFailure) ends the whole scan and escapes to the caller.
ScanOutcome FindImages(AppState& state, UserInterface& ui, const std::string& folder);

// The same scan, with every composed descriptor handed to `outlet` (see MakePixanote).
ScanOutcome FindImages(AppState& state, UserInterface& ui, const std::string& folder,
                       DescriptorOutlet& outlet);

}  // namespace pixanote
