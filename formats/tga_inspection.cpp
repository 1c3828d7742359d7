#include "formats/tga_inspection.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/little_endian.h"
#include "core/operation_failure.h"
#include "core/uninitialized_array.h"
#include "formats/alpha_scan.h"

namespace pixanote {

namespace {

constexpr size_t kHeaderBytes = 18;
// Every byte count of an image must fit a signed 32-bit number; larger pixel data is refused
// from the header alone, before anything is read or allocated.
constexpr uint64_t kLargestPixelData = 2147483647;

// The header fields the inspection uses; the origins, the first colour-map index and the image
// descriptor byte make no difference to the verdict.
struct TgaHeader {
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;
    uint16_t colourMapLength = 0;  // entries
    uint8_t colourMapEntryBits = 0;
    uint16_t width = 0;  // pixels
    uint16_t height = 0;
    uint8_t pixelDepth = 0;  // bits per pixel
};

TgaHeader ParseHeader(const unsigned char* p) {
    TgaHeader header;
    header.idLength = p[0];
    header.colourMapType = p[1];
    header.imageType = p[2];
    header.colourMapLength = ReadU16Le(p + 5);
    header.colourMapEntryBits = p[7];
    header.width = ReadU16Le(p + 12);
    header.height = ReadU16Le(p + 14);
    header.pixelDepth = p[16];
    return header;
}

// True when all of the header arrived. A failing read counts as a missing header.
bool ReadHeader(ByteSource& source, unsigned char* header) {
    if (source.Size() < kHeaderBytes)
        return false;
    try {
        return source.ReadAt(0, header, kHeaderBytes) == kHeaderBytes;
    } catch (const OperationFailure&) {
        return false;
    }
}

std::string Quoted(std::string_view fileName) {
    std::string text = "\"";
    text += fileName;
    text += '"';
    return text;
}

std::string UnsupportedKindMessage(std::string_view fileName) {
    return "Couldn't load " + Quoted(fileName) +
           ". Only 256 colour, 24 bit and 32bit TGA supported.";
}

// How many bytes the source holds from `offset` on.
uint64_t BytesFrom(const ByteSource& source, uint64_t offset) {
    uint64_t size = source.Size();
    return size > offset ? size - offset : 0;
}

// Reads the pixels of a 32-bit image one chunk at a time and stops at the first alpha byte that
// is neither 0 nor 255. An image without pixels is masked. When asked whether every alpha byte
// is 0, the same pass also looks for one that is not, until it finds one.
ImageVerdict ClassifyAlpha(ByteSource& source, uint64_t offset, uint64_t bytes,
                           std::string_view fileName, bool tellAllZeroAlpha) {
    static_assert(kTgaChunkBytes % 8 == 0, "a chunk must end on a pixel boundary");
    if (bytes == 0)
        return ImageVerdict::Pass(AlphaKind::Masked);
    // Page-aligned: the kernel copies into an aligned buffer about a quarter faster than into
    // one that starts 16 bytes into a page, which is where malloc puts a block of this size.
    // (An aligned operator new would be mapped and unmapped afresh for every image.)
    constexpr size_t kAlignment = 4096;
    auto storage = MakeUninitializedArray<unsigned char>(kTgaChunkBytes + kAlignment);
    void* aligned = storage.get();
    size_t space = kTgaChunkBytes + kAlignment;
    auto* chunk =
        static_cast<unsigned char*>(std::align(kAlignment, kTgaChunkBytes, aligned, space));
    bool allZero = tellAllZeroAlpha;  // as far as the pixels read so far show
    for (uint64_t done = 0; done < bytes;) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(kTgaChunkBytes, bytes - done));
        // A file that shrank after it was measured is as short as one that always was.
        if (source.ReadAt(offset + done, chunk, want) != want)
            return ImageVerdict::Refuse("Couldn't read file " + Quoted(fileName) + ".");
        if (allZero) {
            const AlphaSeen seen = SeeAlpha(chunk, want);
            if (seen.partial)
                return ImageVerdict::Pass(AlphaKind::Semitransparent);
            allZero = !seen.nonZero;
        } else if (HasPartialAlpha(chunk, want)) {
            return ImageVerdict::Pass(AlphaKind::Semitransparent);
        }
        done += want;
    }
    // bytes is a whole number of pixels here, at least one (checked above).
    return allZero ? ImageVerdict::PassClear() : ImageVerdict::Pass(AlphaKind::Masked);
}

}  // namespace

std::optional<TgaPixelLayout> TgaLayoutOf(ByteSource& source) {
    unsigned char bytes[kHeaderBytes];
    if (!ReadHeader(source, bytes))
        return std::nullopt;
    const TgaHeader header = ParseHeader(bytes);
    if (header.imageType != 1 && header.imageType != 2)
        return std::nullopt;
    if (header.colourMapType != 0 && header.colourMapType != 1)
        return std::nullopt;
    const uint8_t depth = header.pixelDepth;
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return std::nullopt;
    if (header.imageType == 1 && depth != 8)
        return std::nullopt;
    const uint64_t colourMapBytes =
        uint64_t{header.colourMapLength} * ((header.colourMapEntryBits + 7u) / 8u);
    TgaPixelLayout layout;
    layout.width = header.width;
    layout.height = header.height;
    layout.bytesPerPixel = static_cast<uint8_t>(depth / 8u);
    layout.start = kHeaderBytes + header.idLength + colourMapBytes;
    const uint64_t pixelBytes = uint64_t{layout.width} * layout.height * layout.bytesPerPixel;
    if (BytesFrom(source, layout.start) < pixelBytes)
        return std::nullopt;
    return layout;
}

ImageVerdict InspectTga(ByteSource& source, std::string_view fileName, bool tellAllZeroAlpha) {
    unsigned char bytes[kHeaderBytes];
    if (!ReadHeader(source, bytes))
        return ImageVerdict::Refuse("File not found : " + Quoted(fileName));
    const TgaHeader header = ParseHeader(bytes);

    // The header rules, in this order: the first one broken decides the message.
    if (header.imageType == 10)
        return ImageVerdict::Refuse("Compressed TGAs not supported " + Quoted(fileName) + ".");
    if (header.imageType != 1 && header.imageType != 2)
        return ImageVerdict::Refuse(UnsupportedKindMessage(fileName));
    if (header.colourMapType != 0 && header.colourMapType != 1)
        return ImageVerdict::Refuse("Couldn't load " + Quoted(fileName) +
                                    ". Colormapped TGA files not supported.");
    const uint8_t depth = header.pixelDepth;
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return ImageVerdict::Refuse("Couldn't load " + Quoted(fileName) +
                                    ". Only 24 and 32 bit TGA files supported.");
    // A colour-mapped image is read only as one-byte indices. Wider indices get the message of
    // every other kind we do not read, rather than a guess at what their pixels hold.
    if (header.imageType == 1 && depth != 8)
        return ImageVerdict::Refuse(UnsupportedKindMessage(fileName));
    const uint64_t pixelBytes = uint64_t{header.width} * header.height * (depth / 8u);
    if (pixelBytes > kLargestPixelData)
        return ImageVerdict::Refuse("Couldn't load " + Quoted(fileName) + ". Image too large.");

    // The colour map follows the image ID, and the pixels follow the colour map. Each entry
    // takes whole bytes, as the format stores it (a 15-bit entry takes two), so that the pixels
    // are looked for where the format puts them. The size comes from the length and entry size
    // alone, whatever the colour-map type. A file may end inside the image ID; the shortage
    // then shows in the checks below.
    const uint64_t colourMapStart = kHeaderBytes + header.idLength;
    const uint64_t colourMapBytes =
        uint64_t{header.colourMapLength} * ((header.colourMapEntryBits + 7u) / 8u);
    const uint64_t pixelStart = colourMapStart + colourMapBytes;
    const uint64_t pixelBytesPresent = BytesFrom(source, pixelStart);

    if (header.imageType == 1) {
        // The entries themselves make no difference, but all of them must be there.
        if (BytesFrom(source, colourMapStart) < colourMapBytes)
            throw OperationFailure("Read beyond end of file");
        if (pixelBytesPresent < pixelBytes)
            return ImageVerdict::Refuse("Couldn't read image data in " + Quoted(fileName) + ".");
        return ImageVerdict::Pass(AlphaKind::None);
    }

    if (pixelBytesPresent < pixelBytes)
        return ImageVerdict::Refuse("Couldn't read file " + Quoted(fileName) + ".");
    if (depth == 16)
        return ImageVerdict::Pass16Bit();
    if (depth != 32)
        return ImageVerdict::Pass(AlphaKind::None);
    return ClassifyAlpha(source, pixelStart, pixelBytes, fileName, tellAllZeroAlpha);
}

}  // namespace pixanote
