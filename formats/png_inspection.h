#pragma once

#include <string_view>

#include "core/byte_source.h"
#include "formats/image_verdict.h"

namespace pixanote {

// Judges the PNG held by `source`; fileName is the name the messages use. The signature and
// IHDR are checked and the whole image data decoded, row by row, so that a file cut short or
// damaged anywhere is refused ("Couldn't load \"NAME\". " and what is wrong: "Not a PNG image.",
// "The PNG is cut short.", "A PNG chunk is damaged.", "Invalid PNG header.", "Image too large.",
// "The PNG image data is damaged."). A PNG whose colour type carries alpha, or that has a tRNS
// chunk, passes as masked when every pixel's alpha is 0 or the largest value of its depth, as
// semitransparent when one lies between (of a palette, only the entries the pixels use count);
// any other passes without alpha. With tellAllZeroAlpha, a masked image whose every alpha is 0
// passes as PassClear. Throws the source's OperationFailure when a read fails.
ImageVerdict InspectPng(ByteSource& source, std::string_view fileName,
                        bool tellAllZeroAlpha = false);

}  // namespace pixanote
