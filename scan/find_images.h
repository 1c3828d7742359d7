#pragma once

#include <array>
#include <string>

#include "core/user_interface.h"
#include "descriptor/descriptor_outlet.h"
#include "formats/app_state.h"

namespace pixanote {

// Whether a scan was made at all.
enum class ScanOutcome {
    Walked,         // the folder was walked (one that cannot be listed yields nothing)
    NoKindEnabled,  // refused with a message: no image kind is enabled
};

// Scans one folder (a folder string that ends in a separator) and, when ScanSubFolders is set,
// all its sub-folders first, handing each image of an enabled kind to the descriptor writer.
// With no kind enabled, shows NoKindEnabledMessage(state.kindsMet), lists nothing and returns
// NoKindEnabled. A failure that the image steps do not handle (OperationFailure) ends the whole
// scan and escapes to the caller.
ScanOutcome FindImages(AppState& state, UserInterface& ui, const std::string& folder);

// The message for a scan with no kind enabled: the settings entries of the kinds met, in the
// Options menu's order ("DoJPGs, DoBMPs, and DoTGAs are not SET" for whoever never met a later
// kind; "DoJPGs, DoBMPs, DoTGAs, and DoPNGs are not SET" once PNG is met).
std::string NoKindEnabledMessage(const std::array<bool, kImageKindCount>& kindsMet);

// The same scan, with every composed descriptor handed to `outlet` (see MakePixanote).
ScanOutcome FindImages(AppState& state, UserInterface& ui, const std::string& folder,
                       DescriptorOutlet& outlet);

}  // namespace pixanote
