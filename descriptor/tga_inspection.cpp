#include "descriptor/tga_inspection.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/little_endian.h"
#include "core/operation_failure.h"
#include "core/uninitialized_array.h"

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

// Built twice on x86-64, once for AVX2 and once for any processor; the loader picks the copy
// that the processor runs. It stays internal: a caller in another file needs a plain symbol.
// Not under ThreadSanitizer: the loader calls the resolver that picks the copy before the
// sanitizer's runtime is set up, and the resolver's instrumentation then crashes.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PIXANOTE_THREAD_SANITIZER
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define PIXANOTE_THREAD_SANITIZER
#endif
#if defined(__x86_64__) && defined(__ELF__) && !defined(PIXANOTE_THREAD_SANITIZER)
#define PIXANOTE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PIXANOTE_VECTOR_CLONES
#endif

// 32 bytes, eight pixels: the processor's vector width with AVX2, two vectors without it.
typedef unsigned char PixelLanes __attribute__((vector_size(32)));

constexpr size_t kLaneBytes = sizeof(PixelLanes);

[[gnu::always_inline]] inline bool AnyLaneSet(const PixelLanes& lanes) {
    uint64_t words[kLaneBytes / 8];
    std::memcpy(words, &lanes, kLaneBytes);
    return (words[0] | words[1] | words[2] | words[3]) != 0;
}

// What one pass over some pixels saw of their alpha bytes.
struct AlphaSeen {
    bool partial = false;  // some alpha byte from 1 to 254 (the pass stops there)
    bool nonZero = false;  // some alpha byte other than 0; true whenever partial is
};

// The one pass over whole pixels, stopping at the first alpha byte from 1 to 254. Adding 1 to a
// byte turns 0 and 255 into 1 and 0, which leave bits 1 to 7 clear, while 1 to 254 become 2 to
// 255, which set at least one of them. Every byte gets its 1 (each lane adds on its own,
// without carries), the sums are ORed together over a block, and only then are the colour bytes
// and bit 0 masked off: two vector operations per 32 bytes. Four accumulators keep the ORs from
// waiting on one another. With kSeeNonZero the raw bytes are ORed as well; without it the loop
// does nothing more, so the normal run's pass costs what it did. Inlined into each clone below,
// so that each is compiled for its own processor.
template <bool kSeeNonZero>
[[gnu::always_inline]] inline AlphaSeen ScanAlpha(const unsigned char* pixels, size_t bytes) {
    constexpr size_t kBlockBytes = 2048;  // how far we look past the first partial alpha byte
    static_assert(kBlockBytes % (4 * kLaneBytes) == 0, "a block is whole rounds of four");
    PixelLanes partialBits{}, alphaBits{};
    for (size_t i = 3; i < kLaneBytes; i += 4) {
        partialBits[i] = 0xFE;
        alphaBits[i] = 0xFF;
    }

    PixelLanes raw{};
    size_t offset = 0;
    for (; offset + kBlockBytes <= bytes; offset += kBlockBytes) {
        PixelLanes a{}, b{}, c{}, d{};
        for (size_t i = offset; i < offset + kBlockBytes; i += 4 * kLaneBytes) {
            PixelLanes w, x, y, z;
            std::memcpy(&w, pixels + i, kLaneBytes);
            std::memcpy(&x, pixels + i + kLaneBytes, kLaneBytes);
            std::memcpy(&y, pixels + i + 2 * kLaneBytes, kLaneBytes);
            std::memcpy(&z, pixels + i + 3 * kLaneBytes, kLaneBytes);
            a |= w + 1;
            b |= x + 1;
            c |= y + 1;
            d |= z + 1;
            if constexpr (kSeeNonZero)
                raw |= (w | x) | (y | z);
        }
        if (AnyLaneSet((a | b | c | d) & partialBits))
            return {.partial = true, .nonZero = true};
    }
    unsigned partial = 0, alpha = 0;
    for (; offset + 4 <= bytes; offset += 4) {
        partial |= (pixels[offset + 3] + 1u) & 0xFEu;
        if constexpr (kSeeNonZero)
            alpha |= pixels[offset + 3];
    }
    if (partial != 0)
        return {.partial = true, .nonZero = true};
    return {.partial = false, .nonZero = alpha != 0 || AnyLaneSet(raw & alphaBits)};
}

PIXANOTE_VECTOR_CLONES bool PartialAlphaIn(const unsigned char* pixels, size_t bytes) {
    return ScanAlpha<false>(pixels, bytes).partial;
}

// PartialAlphaIn, also looking at the alpha bytes themselves, so that one pass answers both.
// Used only when the caller asked whether every alpha byte is 0, and only until one is not:
// then ClassifyAlpha goes back to PartialAlphaIn alone, and a normal run never comes here.
PIXANOTE_VECTOR_CLONES AlphaSeen AlphaSeenIn(const unsigned char* pixels, size_t bytes) {
    return ScanAlpha<true>(pixels, bytes);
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
            const AlphaSeen seen = AlphaSeenIn(chunk, want);
            if (seen.partial)
                return ImageVerdict::Pass(AlphaKind::Semitransparent);
            allZero = !seen.nonZero;
        } else if (PartialAlphaIn(chunk, want)) {
            return ImageVerdict::Pass(AlphaKind::Semitransparent);
        }
        done += want;
    }
    // bytes is a whole number of pixels here, at least one (checked above).
    return allZero ? ImageVerdict::PassClear() : ImageVerdict::Pass(AlphaKind::Masked);
}

}  // namespace

bool HasPartialAlpha(const unsigned char* pixels, size_t bytes) {
    return PartialAlphaIn(pixels, bytes);
}

bool HasNonZeroAlpha(const unsigned char* pixels, size_t bytes) {
    return AlphaSeenIn(pixels, bytes).nonZero;
}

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
