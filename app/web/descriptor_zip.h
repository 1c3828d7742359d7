#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pixanote::web {

// A file to go into the zip: its path inside it ("sub/wall.texture.txt", "/"-separated, UTF-8)
// and its bytes.
struct ZipEntry {
    std::string path;
    std::string bytes;
};

// The descriptors a scan wrote, as one zip to unpack over the folder, for a browser that cannot
// write into the folder itself: each entry deflated by minizip, its name flagged as UTF-8.
// Throws OperationFailure when minizip fails.
std::string ZipOf(const std::vector<ZipEntry>& entries);

// The entries packed by the page: for each, the path's length (4 bytes, little-endian), the
// path, the size of the bytes (4 bytes), the bytes. Nothing past a record that does not fit.
std::vector<ZipEntry> UnpackZipEntries(std::string_view packed);

}  // namespace pixanote::web
