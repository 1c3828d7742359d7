#pragma once

#include <array>
#include <string_view>

namespace pixanote {

// The keys of a descriptor's lines, each line "key=value" ending in CR LF, in the order they are
// written: Primary and Tile always, Alpha and AlphaHint for an image with alpha.
inline constexpr std::string_view kPrimaryKey = "Primary";
inline constexpr std::string_view kAlphaKey = "Alpha";
inline constexpr std::string_view kTileKey = "Tile";
inline constexpr std::string_view kAlphaHintKey = "AlphaHint";

inline constexpr std::array<std::string_view, 4> kDescriptorKeys = {kPrimaryKey, kAlphaKey,
                                                                    kTileKey, kAlphaHintKey};

}  // namespace pixanote
