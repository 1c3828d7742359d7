#pragma once

#include <string>

#include "core/app_state.h"
#include "core/user_interface.h"
#include "descriptor/descriptor_outlet.h"

namespace pixanote {

// Scans one folder (a folder string that ends in a separator) and, when ScanSubFolders is set,
// all its sub-folders first, handing each image of an enabled kind to the descriptor writer.
// With no kind enabled, shows "DoJPGs, DoBMPs, and DoTGAs are not SET", sets
// state.batchAccepted to false and lists nothing. A failure that the image steps do not handle
// (OperationFailure) ends the whole scan and escapes to the caller.
void FindImages(AppState& state, UserInterface& ui, const std::string& folder);

// The same scan, with every composed descriptor handed to `outlet` (see MakePixanote).
void FindImages(AppState& state, UserInterface& ui, const std::string& folder,
                DescriptorOutlet& outlet);

}  // namespace pixanote
