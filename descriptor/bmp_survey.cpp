#include <algorithm>
#include <cstring>
#include <optional>

#include "core/operation_failure.h"
#include "descriptor/image_survey.h"

// stb_image, built here alone and for BMP only.
#include "descriptor/stb_image_bmp.h"

namespace pixanote {

namespace {

constexpr size_t kFileHeaderBytes = 14;
// The file header and the first 16 bytes of an info header: up to the bits per pixel.
constexpr size_t kHeaderBytesRead = kFileHeaderBytes + 20;

uint16_t read_u16le(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | static_cast<unsigned>(p[1]) << 8);
}

uint32_t read_u32le(const unsigned char* p) {
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The header fields the survey uses.
struct BmpHeader {
    uint32_t pixelOffset = 0;
    uint32_t infoBytes = 0;
    uint32_t width = 0;  // pixels
    uint32_t height = 0;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;  // 0 plain, 3 bit fields; 1 and 2 run-length
};

// The BITMAPCOREHEADER (12 bytes, 16-bit sizes) or any later info header (16 bytes or more,
// signed 32-bit sizes, a negative height for rows stored top down). Nothing for other sizes, a
// width of 0 or less, or a source too short.
std::optional<BmpHeader> ReadHeader(ByteSource& source) {
    unsigned char bytes[kHeaderBytesRead] = {};
    const size_t got = source.ReadAt(0, bytes, sizeof bytes);
    if (got < kFileHeaderBytes + 12 || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    BmpHeader header;
    header.pixelOffset = read_u32le(bytes + 10);
    const uint32_t infoBytes = read_u32le(bytes + 14);
    header.infoBytes = infoBytes;
    if (infoBytes == 12) {
        header.width = read_u16le(bytes + 18);
        header.height = read_u16le(bytes + 20);
        header.bitsPerPixel = read_u16le(bytes + 24);
        return header;
    }
    if (infoBytes < 16 || got < kFileHeaderBytes + 16)
        return std::nullopt;
    const auto width = static_cast<int32_t>(read_u32le(bytes + 18));
    const auto height = static_cast<int32_t>(read_u32le(bytes + 22));
    if (width <= 0 || height == INT32_MIN)
        return std::nullopt;
    header.width = static_cast<uint32_t>(width);
    header.height = static_cast<uint32_t>(height < 0 ? -height : height);
    header.bitsPerPixel = read_u16le(bytes + 28);
    if (infoBytes >= 20 && got >= kFileHeaderBytes + 20)
        header.compression = read_u32le(bytes + 30);
    return header;
}

// True when the image's uncompressed rows all lie in the file (stb_image would fill a file cut
// short with zeros), and an image of palette indices has room for every index's entry before its
// pixels: stb_image takes the palette's length from where the pixels start, and an index past it
// would read an entry it never set. It does not decode run-length BMPs at all.
bool WorthDecoding(const BmpHeader& header, uint64_t fileBytes) {
    if (header.compression != 0 && header.compression != 3)
        return false;
    const uint16_t bits = header.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (bits <= 8) {
        const uint64_t entryBytes = header.infoBytes == 12 ? 3 : 4;
        const uint64_t headers = kFileHeaderBytes + std::max<uint64_t>(header.infoBytes, 24);
        if (header.pixelOffset < headers + (uint64_t{1} << bits) * entryBytes)
            return false;
    }
    const uint64_t rowBytes = (uint64_t{header.width} * bits + 31) / 32 * 4;
    const uint64_t pixelBytes = rowBytes * header.height;
    return header.pixelOffset <= fileBytes && fileBytes - header.pixelOffset >= pixelBytes;
}

// stb_image's reading callbacks over a ByteSource. A failed read ends the data, and is noted so
// that whatever stb_image made of it is not judged: no exception may cross its frames.
struct CallbackSource {
    ByteSource* bytes;
    uint64_t next = 0;
    bool failed = false;
};

int ReadCallback(void* user, char* data, int size) {
    auto* source = static_cast<CallbackSource*>(user);
    if (size <= 0 || source->failed)
        return 0;
    size_t got = 0;
    try {
        got = source->bytes->ReadAt(source->next, data, static_cast<size_t>(size));
    } catch (const OperationFailure&) {
        source->failed = true;
        return 0;
    }
    source->next += got;
    return static_cast<int>(got);
}

void SkipCallback(void* user, int count) {
    auto* source = static_cast<CallbackSource*>(user);
    if (count > 0)
        source->next += static_cast<uint64_t>(count);
}

int EofCallback(void* user) {
    auto* source = static_cast<CallbackSource*>(user);
    return source->failed || source->next >= source->bytes->Size();
}

// Decodes the whole image and tells whether every pixel has the first one's colour. stb_image
// allocates the whole decoded image at once: it is asked first how many bytes a pixel takes
// (3, or 4 with an alpha mask), and an image whose pixels would exceed the cap is not decoded.
bool DecodesToOneColour(ByteSource& bytes, const BmpHeader& header) {
    const stbi_io_callbacks callbacks{ReadCallback, SkipCallback, EofCallback};
    int width = 0, height = 0, components = 0;
    CallbackSource headerSource{&bytes};
    if (!stbi_info_from_callbacks(&callbacks, &headerSource, &width, &height, &components))
        return false;
    if (components <= 0 ||
        uint64_t{header.width} * header.height * static_cast<uint64_t>(components) >
            kLargestDecodedBmpBytes)
        return false;
    CallbackSource source{&bytes};
    stbi_uc* pixels =
        stbi_load_from_callbacks(&callbacks, &source, &width, &height, &components, 0);
    if (!pixels)
        return false;
    // The decoder must have read the image the header describes, all of it.
    bool uniform = !source.failed && static_cast<uint32_t>(width) == header.width &&
                   static_cast<uint32_t>(height) == header.height && components > 0;
    const size_t pixelBytes = static_cast<size_t>(components);
    const size_t total = size_t{header.width} * header.height * pixelBytes;
    for (size_t at = pixelBytes; uniform && at < total; at += pixelBytes)
        uniform = std::memcmp(pixels + at, pixels, pixelBytes) == 0;
    stbi_image_free(pixels);
    return uniform;
}

}  // namespace

ImageSurvey SurveyBmp(ByteSource& source) {
    const std::optional<BmpHeader> header = ReadHeader(source);
    if (!header)
        return {};
    ImageSurvey survey{true, header->width, header->height, false};
    if (header->width == 0 || header->height == 0 || !WorthDecoding(*header, source.Size()))
        return survey;
    survey.uniform = DecodesToOneColour(source, *header);
    return survey;
}

}  // namespace pixanote
