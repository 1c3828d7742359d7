// The floor, for comparison: reads only what each answer needs. A TGA's completeness comes from
// its size; only a 32-bit TGA has pixels read, in 256 KiB pieces up to its first alpha byte from
// 1 to 254. A JPG is read 4 KiB at a time until libjpeg has its header. A BMP is never opened.
// Each folder is listed once. Writes the same descriptors and log as pixanote-cli, and only
// those whose bytes change. With --threads N, the parallel floor: the same reads on N threads
// (see reference::Main). With --record-reads FILE first, every read of an image is also noted
// in FILE, for pixanote_read_ceiling: the path, a NUL, then the offset and the byte count and a
// line break.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "tests/fixtures/reference_jpeg.h"

#include <jerror.h>
#include "bench/reference_scan.h"

namespace {

using pixanote::reference::Alpha;
using pixanote::reference::Fd;
using pixanote::reference::TgaOutcome;

constexpr size_t kPiece = 256 * 1024;
// One piece a thread, for the parallel floor.
alignas(64) thread_local unsigned char gPiece[kPiece];

// Where the reads are noted, with --record-reads; and the image each thread reads.
std::FILE* gRecord = nullptr;
std::mutex gRecordLock;
thread_local const std::string* gReading = nullptr;

void Record(uint64_t offset, size_t count) {
    if (!gRecord)
        return;
    std::lock_guard<std::mutex> hold(gRecordLock);
    std::fwrite(gReading->data(), 1, gReading->size(), gRecord);
    std::fprintf(gRecord, "%c%llu %zu\n", '\0', static_cast<unsigned long long>(offset), count);
}

size_t ReadAt(int fd, uint64_t offset, unsigned char* buffer, size_t count) {
    Record(offset, count);
    size_t total = 0;
    while (total < count) {
        ssize_t got = pread(fd, buffer + total, count - total, static_cast<off_t>(offset + total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            pixanote::reference::Fatal(std::strerror(errno));
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    return total;
}

int OpenRegular(const std::string& path, uint64_t& size) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    size = static_cast<uint64_t>(st.st_size);
    return fd;
}

// 32 bytes at a time. Adding 1 to an alpha byte turns 0 and 255 into 1 and 0, and 1 to 254
// into 2 to 255: only the latter keep a bit above the lowest.
typedef unsigned char Lanes __attribute__((vector_size(32)));

#if defined(__x86_64__) && defined(__ELF__)
__attribute__((target_clones("avx2", "default")))
#endif
bool AnyPartialAlpha(const unsigned char* pixels, size_t bytes) {
    const Lanes mask = {0, 0, 0, 0xFE, 0, 0, 0, 0xFE, 0, 0, 0, 0xFE, 0, 0, 0, 0xFE,
                        0, 0, 0, 0xFE, 0, 0, 0, 0xFE, 0, 0, 0, 0xFE, 0, 0, 0, 0xFE};
    Lanes seen = {};
    size_t i = 0;
    for (; i + 128 <= bytes; i += 128) {
        Lanes a, b, c, d;
        std::memcpy(&a, pixels + i, 32);
        std::memcpy(&b, pixels + i + 32, 32);
        std::memcpy(&c, pixels + i + 64, 32);
        std::memcpy(&d, pixels + i + 96, 32);
        seen |= ((a + 1) | (b + 1) | (c + 1) | (d + 1)) & mask;
    }
    unsigned rest = 0;
    for (; i + 4 <= bytes; i += 4)
        rest |= (pixels[i + 3] + 1u) & 0xFEu;
    for (int lane = 3; lane < 32; lane += 4)
        rest |= seen[lane];
    return rest != 0;
}

TgaOutcome InspectTga(const std::string& path, std::string_view fileName) {
    namespace ref = pixanote::reference;
    uint64_t size = 0;
    Fd file(OpenRegular(path, size));
    gReading = &path;
    unsigned char header[18];
    if (file.get() < 0 || size < 18 || ReadAt(file.get(), 0, header, 18) != 18)
        return ref::Refuse(ref::FileNotFound(fileName));
    ref::TgaLayout layout;
    ref::TgaOutcome refusal;
    if (!ref::ReadTgaLayout(header, fileName, layout, refusal))
        return refusal;
    uint64_t present = size > layout.pixelStart ? size - layout.pixelStart : 0;
    if (layout.type == 1) {
        uint64_t mapPresent = size > layout.colourMapStart ? size - layout.colourMapStart : 0;
        if (mapPresent < layout.colourMapBytes)
            ref::Fatal("Read beyond end of file");
        if (present < layout.pixelBytes)
            return ref::Refuse(ref::ShortIndices(fileName));
        return ref::Pass(Alpha::None);
    }
    if (present < layout.pixelBytes)
        return ref::Refuse(ref::ShortPixels(fileName));
    if (layout.depth != 32)
        return ref::Pass(Alpha::None, layout.depth == 16);
    for (uint64_t done = 0; done < layout.pixelBytes;) {
        size_t want = layout.pixelBytes - done < kPiece ? layout.pixelBytes - done : kPiece;
        if (ReadAt(file.get(), layout.pixelStart + done, gPiece, want) != want)
            return ref::Refuse(ref::ShortPixels(fileName));
        if (AnyPartialAlpha(gPiece, want))
            return ref::Pass(Alpha::Semitransparent);
        done += want;
    }
    return ref::Pass(Alpha::Masked);
}

// Feeds libjpeg 4 KiB at a time from the file; skipped segments are never read.
struct Feed {
    jpeg_source_mgr pub;
    int fd;
    uint64_t next;
    JOCTET buffer[4096];
};

boolean Fill(j_decompress_ptr cinfo) {
    auto* feed = reinterpret_cast<Feed*>(cinfo->src);
    Record(feed->next, sizeof feed->buffer);
    ssize_t got;
    do {
        got = pread(feed->fd, feed->buffer, sizeof feed->buffer, static_cast<off_t>(feed->next));
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        ERREXIT(cinfo, JERR_FILE_READ);
    if (got == 0) {
        // The data ended: an end-of-image marker, so that only a cut header is an error.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        feed->buffer[0] = 0xFF;
        feed->buffer[1] = JPEG_EOI;
        got = 2;
    }
    feed->next += static_cast<uint64_t>(got);
    feed->pub.next_input_byte = feed->buffer;
    feed->pub.bytes_in_buffer = static_cast<size_t>(got);
    return TRUE;
}

void Skip(j_decompress_ptr cinfo, long count) {
    auto* feed = reinterpret_cast<Feed*>(cinfo->src);
    if (count <= 0)
        return;
    auto wanted = static_cast<size_t>(count);
    if (wanted <= feed->pub.bytes_in_buffer) {
        feed->pub.next_input_byte += wanted;
        feed->pub.bytes_in_buffer -= wanted;
        return;
    }
    feed->next += wanted - feed->pub.bytes_in_buffer;
    feed->pub.bytes_in_buffer = 0;
}

void Nothing(j_decompress_ptr) {}

void AttachFeed(j_decompress_ptr cinfo, void* context) {
    auto* feed = static_cast<Feed*>(context);
    feed->pub.init_source = Nothing;
    feed->pub.fill_input_buffer = Fill;
    feed->pub.skip_input_data = Skip;
    feed->pub.resync_to_restart = jpeg_resync_to_restart;
    feed->pub.term_source = Nothing;
    feed->pub.bytes_in_buffer = 0;
    feed->pub.next_input_byte = nullptr;
    cinfo->src = &feed->pub;
}

bool AcceptJpg(const std::string& path) {
    uint64_t size = 0;
    Fd file(OpenRegular(path, size));
    if (file.get() < 0)
        return false;
    if (size == 0)
        return true;  // loaded without a header: 0 x 0 pixels
    thread_local Feed feed;
    gReading = &path;
    feed.fd = file.get();
    feed.next = 0;
    unsigned width = 0, height = 0;
    if (!pixanote::reference::ReadJpegSize(AttachFeed, &feed, width, height))
        return false;
    return !pixanote::reference::IsThumbnailSize(width, height);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--record-reads") == 0) {
        gRecord = std::fopen(argv[2], "wb");
        if (!gRecord) {
            std::perror(argv[2]);
            return 2;
        }
        argv[2] = argv[0];
        argc -= 2;
        argv += 2;
    }
    return pixanote::reference::Main(argc, argv, {InspectTga, AcceptJpg, false, true, true});
}
