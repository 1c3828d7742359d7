#pragma once

#include <string>

#include "core/user_interface.h"
#include "descriptor/descriptor_outlet.h"
#include "descriptor/load_tga_texture.h"
#include "formats/app_state.h"
#include "formats/image_kind.h"
#include "platform/file_system.h"

namespace pixanote {

// Writes the texture descriptor of one image beside it (the image path less its last four
// bytes, plus ".texture.txt"), honouring state.conversionOptions.Overwrite at the moment of
// saving. An image whose kind is inspected (a TGA: LoadTGATexture) is inspected first; a refused
// one gets its refusal logged instead and nothing is written. An image whose file name holds a
// CR or LF gets the log line "Couldn't describe \"<name>\". Its name holds a line break." (each
// CR and LF shown as "?") and no descriptor. A BMP or JPG is never opened.
// A symbolic link with the descriptor's name is replaced by the descriptor, never written
// through; with Overwrite off, a link that leads to a file counts as an existing descriptor.
// Throws OperationFailure when the descriptor cannot be created or written, or when reading a
// TGA fails after its header.
// An image a walk found (its Place names a folder) is read, and its descriptor written, through
// that folder.
void MakePixanote(AppState& state, UserInterface& ui, const fs::Place& image, ImageKind kind);

// The same steps and the same log, with the composed descriptor (or the refusal of an image
// that cannot be described) handed to `outlet` instead of being saved. Overwrite is left to
// the outlet.
void MakePixanote(AppState& state, UserInterface& ui, const fs::Place& image, ImageKind kind,
                  DescriptorOutlet& outlet);

// The same steps for a TGA whose reading comes from `read` (a reading done ahead of the image's
// turn, see LoadTGATexture): the same log, the same descriptor, the same failures.
void MakePixanote(AppState& state, UserInterface& ui, const fs::Place& image,
                  const InspectionReader& read, DescriptorOutlet& outlet);

}  // namespace pixanote
