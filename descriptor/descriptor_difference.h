#pragma once

#include <string>
#include <string_view>

namespace pixanote {

// Says in a user's words how `actual` (a descriptor file's bytes) differs from `expected` (the
// text a run would write: "key=value" lines, each ended by CR LF), as phrases joined by "; ":
//   "AlphaHint=masked expected, file says semitransparent"
//   "Alpha=wall.tga expected, file has no Alpha line"
//   "AlphaHint=masked not expected"   (a descriptor line that this image does not get)
//   "Tile line repeated", "file has other lines", "lines in another order"
//   "lines end in LF instead of CR LF", "last line has no line end", "file is empty"
// Values taken from the file are cut to 60 bytes. Only meaningful when the two differ.
std::string DescribeDifference(std::string_view expected, std::string_view actual);

}  // namespace pixanote
