#include "formats/png_rows.h"

#include <spng.h>

#include <array>
#include <cstring>
#include <utility>

namespace pixanote {

namespace {

// Adam7: where each of the seven passes starts in a row, and how far apart its pixels lie.
constexpr std::array<uint32_t, 7> kPassFirstColumn{0, 4, 0, 2, 0, 1, 0};
constexpr std::array<uint32_t, 7> kPassColumnStep{8, 8, 4, 4, 2, 2, 1};

constexpr size_t kChannelsOfColourType[7] = {1, 0, 3, 1, 2, 0, 4};

PngProblem ProblemOf(int result) {
    switch (result) {
        case SPNG_OK:
            return PngProblem::None;
        case SPNG_ESIGNATURE:
            return PngProblem::NotPng;
        case SPNG_IO_EOF:
        case SPNG_IO_ERROR:
        case SPNG_EIO:
        case SPNG_EOF:
        case SPNG_EIDAT_TOO_SHORT:
            return PngProblem::CutShort;
        case SPNG_EWIDTH:
        case SPNG_EHEIGHT:
        case SPNG_EBIT_DEPTH:
        case SPNG_ECOLOR_TYPE:
        case SPNG_ECOMPRESSION_METHOD:
        case SPNG_EFILTER_METHOD:
        case SPNG_EINTERLACE_METHOD:
        case SPNG_EIHDR_SIZE:
        case SPNG_ENOIHDR:
            return PngProblem::BadHeader;
        case SPNG_EUSER_WIDTH:
        case SPNG_EUSER_HEIGHT:
        case SPNG_EOVERFLOW:
        case SPNG_ECHUNK_LIMITS:
        case SPNG_EMEM:
            return PngProblem::TooLarge;
        case SPNG_EIDAT_STREAM:
        case SPNG_EZLIB:
        case SPNG_EFILTER:
            return PngProblem::DamagedData;
        default:
            // A checksum, a chunk out of place or of a wrong length, an unknown critical chunk,
            // and the like. (libspng leaves out a tRNS that does not fit the image, and decodes
            // a palette index beyond the palette.)
            return PngProblem::DamagedChunk;
    }
}

}  // namespace

struct PngRows::Context {
    spng_ctx* ctx = spng_ctx_new(0);
    ~Context() { spng_ctx_free(ctx); }
};

PngRows::PngRows(ByteSource& source) : source_(source), context_(std::make_unique<Context>()) {}

PngRows::~PngRows() = default;

PngProblem PngRows::Checked(int spngResult) {
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    return ProblemOf(spngResult);
}

PngProblem PngRows::Open() {
    spng_ctx* ctx = context_->ctx;
    if (!ctx)
        return PngProblem::TooLarge;  // no memory for the decoder itself
    // Looked at before libspng reads anything, which takes the signature and IHDR in one read:
    // a short file that is no PNG at all would otherwise read as a PNG cut short.
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char signature[8];
    if (source_.ReadAt(0, signature, sizeof signature) != sizeof signature ||
        std::memcmp(signature, kSignature, sizeof signature) != 0)
        return PngProblem::NotPng;
    spng_read_fn* read = [](spng_ctx*, void* user, void* dest, size_t length) -> int {
        auto& self = *static_cast<PngRows*>(user);
        try {
            const size_t got = self.source_.ReadAt(self.offset_, dest, length);
            self.offset_ += got;
            return got == length ? 0 : SPNG_IO_EOF;
        } catch (...) {
            // Never through libspng's C frames: kept, and raised again once it has returned.
            self.failure_ = std::current_exception();
            return SPNG_IO_ERROR;
        }
    };
    if (int result = spng_set_png_stream(ctx, read, this))
        return Checked(result);
    spng_set_image_limits(ctx, kLargestPngSide, kLargestPngSide);
    spng_set_chunk_limits(ctx, kPngChunkCacheBytes, kPngChunkCacheBytes);
    // A damaged critical chunk refuses the file; a damaged ancillary one is left out.
    spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_DISCARD);

    spng_ihdr ihdr{};
    if (int result = spng_get_ihdr(ctx, &ihdr))
        return Checked(result);
    header_ = {.width = ihdr.width,
               .height = ihdr.height,
               .bitDepth = ihdr.bit_depth,
               .colourType = ihdr.color_type,
               .interlaced = ihdr.interlace_method != 0};
    // Reading tRNS reads every chunk before the image data.
    spng_trns trns{};
    const int trnsResult = spng_get_trns(ctx, &trns);
    if (trnsResult == SPNG_OK)
        header_.hasTrns = true;
    else if (trnsResult != SPNG_ECHUNKAVAIL)
        return Checked(trnsResult);
    return PngProblem::None;
}

PngProblem PngRows::Start(Pixels pixels) {
    spng_ctx* ctx = context_->ctx;
    int format = 0;
    int flags = SPNG_DECODE_PROGRESSIVE;
    const bool sixteen = header_.bitDepth == 16;
    if (pixels == Pixels::AsStored && header_.bitDepth >= 8) {
        // Whole bytes a sample: the data as stored, with no conversion to pay for.
        format = SPNG_FMT_PNG;
        const size_t channels =
            header_.colourType < 7 ? kChannelsOfColourType[header_.colourType] : 0;
        bytesPerPixel_ = channels * (sixteen ? 2 : 1);
    } else {
        format = sixteen ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
        flags |= SPNG_DECODE_TRNS;
        bytesPerPixel_ = sixteen ? 8 : 4;
    }
    if (bytesPerPixel_ == 0)
        return PngProblem::BadHeader;
    if (int result = spng_decode_image(ctx, nullptr, 0, format, flags))
        return Checked(result);
    // At most kLargestPngSide * 8 bytes.
    row_.assign(size_t{header_.width} * bytesPerPixel_, 0);
    return PngProblem::None;
}

PngProblem PngRows::Next(PngRow& row, bool& ended) {
    ended = false;
    if (last_) {
        ended = true;
        return PngProblem::None;
    }
    spng_ctx* ctx = context_->ctx;
    spng_row_info info{};
    if (int result = spng_get_row_info(ctx, &info)) {
        if (result != SPNG_EOI)
            return Checked(result);
        // An interlaced image one row high ends in pass 6: libspng gives its last row as any
        // other and says only here that there is none after it.
        last_ = true;
        ended = true;
        if (int rest = spng_decode_chunks(ctx))
            return Checked(rest);
        return Checked(SPNG_OK);
    }
    const int result = spng_decode_row(ctx, row_.data(), row_.size());
    if (result == SPNG_EOI) {
        last_ = true;  // this row is the last
        // libspng stops inside the last IDAT, where the image data ends: the rest of the file
        // is read to IEND, so that the chunk's CRC is checked and a file cut short after the
        // data is seen.
        if (int rest = spng_decode_chunks(ctx))
            return Checked(rest);
    } else if (result != SPNG_OK) {
        return Checked(result);
    }
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    const uint32_t pass = header_.interlaced && info.pass < 7 ? info.pass : 6;
    row = {.pixels = row_.data(),
           .firstColumn = header_.interlaced ? kPassFirstColumn[pass] : 0,
           .columnStep = header_.interlaced ? kPassColumnStep[pass] : 1};
    return PngProblem::None;
}

}  // namespace pixanote
