#pragma once

#include <cstdint>
#include <string>

// What the platform files share behind file_system.h; nothing outside platform/ includes it.
namespace pixanote::fs::shared {

// A name for a temporary file beside `target`, "<its folder>.pixanote-<8 letters or digits>.tmp",
// from `seed` (the process and the time) mixed with a count of the names made so far. Unlikely
// to exist; the caller's exclusive create decides, and retries with the next name.
std::string TemporaryNameBeside(const std::string& target, uint64_t seed);

// A system's error text without its trailing blanks, control characters and full stops.
std::string TrimmedReason(std::string reason);

}  // namespace pixanote::fs::shared
