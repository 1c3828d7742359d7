#include "formats/alpha_scan.h"

#include <cstdint>
#include <cstring>

namespace pixanote {

namespace {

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
// then the TGA inspection goes back to PartialAlphaIn alone, and a normal run never comes here.
PIXANOTE_VECTOR_CLONES AlphaSeen AlphaSeenIn(const unsigned char* pixels, size_t bytes) {
    return ScanAlpha<true>(pixels, bytes);
}

}  // namespace

bool HasPartialAlpha(const unsigned char* pixels, size_t bytes) {
    return PartialAlphaIn(pixels, bytes);
}

bool HasNonZeroAlpha(const unsigned char* pixels, size_t bytes) {
    return AlphaSeenIn(pixels, bytes).nonZero;
}

AlphaSeen SeeAlpha(const unsigned char* pixels, size_t bytes) {
    return AlphaSeenIn(pixels, bytes);
}

}  // namespace pixanote
