/*
 * Turns a packed buffer of path and content pairs into entries, and entries into the bytes of a
 * zip archive. UnpackZipEntries walks length-prefixed fields; ZipOf deflates each entry into a
 * temporary file, finishes it and reads it back. A failed minizip call throws, whereas a malformed
 * buffer just ends the unpacking early. The temporary path is fixed, so two ZipOf calls must not
 * overlap.
 */
#include "app/web/descriptor_zip.h"

#include <minizip/zip.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

#include "core/little_endian.h"
#include "core/operation_failure.h"
#include "core/scope_exit.h"

namespace pixanote::web {

namespace {

// minizip writes to a file: one in the module's own memory file system, read back whole.
constexpr const char* kZipPath = "/pixanote-descriptors.zip";
// General purpose flag bit 11: the name is UTF-8.
constexpr unsigned long kUtf8Names = 1u << 11;
// "Made by" a Unix system, version 2.0, so unpackers keep the names as they are.
constexpr int kMadeByUnix = (3 << 8) | 20;

// The entries' time: now, in the local time zone, as a zip keeps it.
zip_fileinfo Now() {
    zip_fileinfo info{};
    const std::time_t now = std::time(nullptr);
    if (const std::tm* local = std::localtime(&now)) {
        info.tmz_date = {local->tm_sec,  local->tm_min, local->tm_hour,
                         local->tm_mday, local->tm_mon, local->tm_year + 1900};
    }
    return info;
}

[[noreturn]] void Fail(const char* what) {
    throw OperationFailure(std::string("Cannot make the zip: ") + what);
}

}  // namespace

std::string ZipOf(const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen(kZipPath, APPEND_STATUS_CREATE);
    if (!zip)
        Fail("it cannot be created");
    // Declared before closeZip so that it runs after it: guards run in reverse order, and the file
    // is closed before it is removed.
    const ScopeExit removeFile([] { std::remove(kZipPath); });
    bool open = true;
    const ScopeExit closeZip([&] {
        if (open)
            zipClose(zip, nullptr);
    });
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info = Now();
        if (zipOpenNewFileInZip4(zip, entry.path.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                 Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                 Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix,
                                 kUtf8Names) != ZIP_OK ||
            zipWriteInFileInZip(zip, entry.bytes.data(),
                                static_cast<unsigned>(entry.bytes.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK)
            Fail("an entry cannot be written");
    }
    // Cleared first, so that the guard does not close the handle a second time when a failed
    // zipClose throws.
    open = false;
    if (zipClose(zip, nullptr) != ZIP_OK)
        Fail("it cannot be finished");
    std::ifstream in(kZipPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<ZipEntry> UnpackZipEntries(std::string_view packed) {
    std::vector<ZipEntry> entries;
    const auto* bytes = reinterpret_cast<const unsigned char*>(packed.data());
    size_t at = 0;
    // Reads a four-byte little-endian length, then that many bytes, moving at past both. at never
    // exceeds the buffer's size, so the subtractions cannot wrap round. The bytes 01 00 00 00 61
    // yield "a" and move at from 0 to 5.
    auto field = [&](std::string& out) {
        if (packed.size() - at < 4)
            return false;
        const uint32_t length = ReadU32Le(bytes + at);
        at += 4;
        if (length > packed.size() - at)
            return false;
        out.assign(packed.substr(at, length));
        at += length;
        return true;
    };
    for (;;) {
        ZipEntry entry;
        // A pair cut short is dropped whole; the pairs before it are kept.
        if (!field(entry.path) || !field(entry.bytes))
            break;
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace pixanote::web
