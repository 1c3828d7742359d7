#pragma once

#include <string>
#include <string_view>

namespace pixanote {

// `bytes` as a JSON string, quotes included. Valid UTF-8 goes in as it is, but for the control
// characters (below U+0020, U+007F, and U+0080 to U+009F), which are escaped, and " and \.
// A byte that is not part of a valid UTF-8 sequence is written as \ufffd: JSON cannot hold it.
std::string JsonString(std::string_view bytes);

}  // namespace pixanote
