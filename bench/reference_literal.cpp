// The literal design, for comparison: every TGA is read whole into memory before its alpha
// bytes are looked at, one by one, and every JPG is copied whole into memory before libjpeg
// reads its header from the copy. Each folder is listed twice, once for its sub-folders and once
// for its files. Writes the same descriptors and log as pixanote-cli.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "bench/reference_scan.h"
#include "tests/fixtures/reference_jpeg.h"

namespace {

using pixanote::reference::Alpha;
using pixanote::reference::Fd;
using pixanote::reference::TgaOutcome;

// Reads up to `count` bytes, counting what arrives; a failed read ends the run.
size_t ReadCounting(int fd, unsigned char* buffer, size_t count) {
    size_t total = 0;
    while (total < count) {
        ssize_t got = read(fd, buffer + total, count - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            pixanote::reference::Fatal("Read error");
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    return total;
}

// Opens a regular file for reading, or gives -1.
int OpenRegular(const std::string& path, uint64_t* size) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    if (size)
        *size = static_cast<uint64_t>(st.st_size);
    return fd;
}

TgaOutcome InspectTga(const std::string& path, std::string_view fileName) {
    namespace ref = pixanote::reference;
    Fd file(OpenRegular(path, nullptr));
    unsigned char header[18];
    if (file.get() < 0 || ReadCounting(file.get(), header, 18) != 18)
        return ref::Refuse(ref::FileNotFound(fileName));
    ref::TgaLayout layout;
    ref::TgaOutcome refusal;
    if (!ref::ReadTgaLayout(header, fileName, layout, refusal))
        return refusal;
    lseek(file.get(), static_cast<off_t>(layout.colourMapStart), SEEK_SET);

    if (layout.type == 1) {
        std::unique_ptr<unsigned char[]> map(new unsigned char[layout.colourMapBytes]);
        if (ReadCounting(file.get(), map.get(), layout.colourMapBytes) != layout.colourMapBytes)
            ref::Fatal("Read beyond end of file");
        std::unique_ptr<unsigned char[]> indices(new unsigned char[layout.pixelBytes]);
        if (ReadCounting(file.get(), indices.get(), layout.pixelBytes) != layout.pixelBytes)
            return ref::Refuse(ref::ShortIndices(fileName));
        return ref::Pass(Alpha::None);
    }

    lseek(file.get(), static_cast<off_t>(layout.pixelStart), SEEK_SET);
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[layout.pixelBytes]);
    if (ReadCounting(file.get(), pixels.get(), layout.pixelBytes) != layout.pixelBytes)
        return ref::Refuse(ref::ShortPixels(fileName));
    if (layout.depth == 16)
        return ref::Pass(Alpha::None, true);
    if (layout.depth != 32)
        return ref::Pass(Alpha::None);
    Alpha alpha = Alpha::Masked;
    for (uint64_t i = 3; i < layout.pixelBytes; i += 4) {
        unsigned char a = pixels[i];
        if (a != 0 && a != 255)
            alpha = Alpha::Semitransparent;
    }
    return ref::Pass(alpha);
}

bool AcceptJpg(const std::string& path) {
    uint64_t size = 0;
    Fd file(OpenRegular(path, &size));
    if (file.get() < 0)
        return false;
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
    if (ReadCounting(file.get(), bytes.get(), size) != size)
        return false;
    if (size == 0)
        return true;  // loaded without a header: 0 x 0 pixels
    unsigned width = 0, height = 0;
    if (!pixanote::reference::ReadJpegSize(bytes.get(), size, width, height))
        return false;
    return !pixanote::reference::IsThumbnailSize(width, height);
}

}  // namespace

int main(int argc, char** argv) {
    return pixanote::reference::Main(argc, argv, {InspectTga, AcceptJpg, true});
}
