#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/operation_failure.h"
#include "descriptor/image_survey.h"

// stb_image, built here alone and for BMP only.
#include "descriptor/stb_image_bmp.h"

namespace pixanote {

namespace {

constexpr size_t kFileHeaderBytes = 14;
// The file header and the first 16 bytes of an info header: up to the bits per pixel.
constexpr size_t kHeaderBytesRead = kFileHeaderBytes + 20;

// What stb_image reads before the pixels (the headers, the bit-field masks, the palette) in a
// BMP it decodes: at most 256 palette entries of 4 bytes after a header of 124, and, without a
// palette, nothing past the headers. A BMP whose pixels start later is one it refuses.
constexpr uint64_t kLargestBmpHeaders = 4096;

// The decoded pixels of one band (at 4 bytes a pixel, the most stb_image gives). The first band
// is small, so that an image whose colour changes early costs a few rows; each band after it
// doubles, up to the largest, so that a long uniform image costs few calls of the decoder.
constexpr uint64_t kFirstBandBytes = 4 * 1024;
constexpr uint64_t kLargestBandBytes = 1024 * 1024;
// A band's rows, with the opaque row, go into the 16-bit height of the 12-byte header.
constexpr uint64_t kLargestBandRows = 1 << 14;
// The band's pixels come from the file in pieces of at most this many bytes.
constexpr size_t kReadPieceBytes = 64 * 1024;

uint16_t read_u16le(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | static_cast<unsigned>(p[1]) << 8);
}

uint32_t read_u32le(const unsigned char* p) {
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void put_le(std::string& bytes, size_t at, uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// The header fields the survey uses.
struct BmpHeader {
    uint32_t pixelOffset = 0;
    uint32_t infoBytes = 0;
    uint32_t width = 0;  // pixels
    uint32_t height = 0;
    bool topDown = false;  // a negative height: the first row stored is the top one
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
    header.topDown = height < 0;
    header.bitsPerPixel = read_u16le(bytes + 28);
    if (infoBytes >= 20 && got >= kFileHeaderBytes + 20)
        header.compression = read_u32le(bytes + 30);
    return header;
}

// The bytes of one stored row, padded to four bytes, as stb_image reads it.
uint64_t RowBytes(const BmpHeader& header) {
    return (uint64_t{header.width} * header.bitsPerPixel + 31) / 32 * 4;
}

// True when the image's uncompressed rows all lie in the file (stb_image would fill a file cut
// short with zeros), and an image of palette indices has room for every index's entry before its
// pixels: stb_image takes the palette's length from where the pixels start, and an index past it
// would read an entry it never set. It does not decode run-length BMPs at all, nor rows wider
// than STBI_MAX_DIMENSIONS. The pixels start after the info header and within
// kLargestBmpHeaders, as in every BMP stb_image decodes, so that the band's copy of what comes
// before them stays small.
bool WorthDecoding(const BmpHeader& header, uint64_t fileBytes) {
    if (header.compression != 0 && header.compression != 3)
        return false;
    const uint16_t bits = header.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (header.width > STBI_MAX_DIMENSIONS)
        return false;
    if (header.pixelOffset < kFileHeaderBytes + uint64_t{header.infoBytes} ||
        header.pixelOffset > kLargestBmpHeaders)
        return false;
    if (bits <= 8) {
        const uint64_t entryBytes = header.infoBytes == 12 ? 3 : 4;
        const uint64_t headers = kFileHeaderBytes + std::max<uint64_t>(header.infoBytes, 24);
        if (header.pixelOffset < headers + (uint64_t{1} << bits) * entryBytes)
            return false;
    }
    const uint64_t pixelBytes = RowBytes(header) * header.height;
    return header.pixelOffset <= fileBytes && fileBytes - header.pixelOffset >= pixelBytes;
}

// A plain 32-bit image with an info header of 40 bytes or more: stb_image gives its alpha bytes
// as stored, except that when every one it decoded is 0 it makes them all 255. A band of alpha 0
// would then match a band of alpha 255 although the whole image has two colours. One row of
// 0xFF bytes after each band's own keeps every band's alpha as stored.
bool NeedsOpaqueRow(const BmpHeader& header) {
    return header.bitsPerPixel == 32 && header.compression == 0 && header.infoBytes != 12;
}

// One band of rows as a BMP of its own, read by stb_image through its callbacks: the file's
// bytes before the pixels (headers, masks, palette) with the height set to the band's, then the
// band's rows from the file, then the opaque row where one is needed. A failed read, or a file
// that ends before the rows its header promised, ends the data and is noted, so that whatever
// stb_image made of it is not judged: no exception may cross its frames.
class BandReader {
public:
    // `headers`: the file's bytes up to its pixels.
    BandReader(ByteSource& file, const BmpHeader& header, std::string headers)
        : file_(file),
          header_(header),
          headers_(std::move(headers)),
          rowBytes_(RowBytes(header)),
          extraRows_(NeedsOpaqueRow(header) ? 1 : 0) {}

    // The rows stb_image gives for a band beyond its own: the opaque row, or none.
    uint64_t extraRows() const { return extraRows_; }

    // Starts the band of `count` rows from stored row `first` on. The count, with the opaque
    // row, goes into the header's height, negative for an image stored top down.
    void StartBand(uint64_t first, uint64_t count) {
        const auto rows = static_cast<uint32_t>(count + extraRows_);
        if (header_.infoBytes == 12)
            put_le(headers_, kFileHeaderBytes + 6, rows, 2);
        else
            put_le(headers_, kFileHeaderBytes + 8, header_.topDown ? 0 - rows : rows, 4);
        bandAt_ = header_.pixelOffset + first * rowBytes_;
        bandBytes_ = count * rowBytes_;
        extraBytes_ = extraRows_ * rowBytes_;
        next_ = 0;
    }

    bool failed() const { return failed_; }

    int Read(char* data, int size) {
        if (size <= 0 || failed_)
            return 0;
        size_t done = 0;
        while (done < static_cast<size_t>(size)) {
            const size_t got = ReadPart(data + done, static_cast<size_t>(size) - done);
            if (got == 0)
                break;
            done += got;
            next_ += got;
        }
        return static_cast<int>(done);
    }

    void Skip(int count) {
        if (count > 0)
            next_ += static_cast<uint64_t>(count);
    }

    bool AtEnd() const { return failed_ || next_ >= headers_.size() + bandBytes_ + extraBytes_; }

private:
    // Copies what lies at next_ from the one part of the band it falls in.
    size_t ReadPart(char* data, size_t size) {
        uint64_t at = next_;
        if (at < headers_.size()) {
            const size_t count = std::min<size_t>(size, headers_.size() - at);
            std::memcpy(data, headers_.data() + at, count);
            return count;
        }
        at -= headers_.size();
        if (at < bandBytes_)
            return ReadPixels(bandAt_ + at, data, std::min<uint64_t>(size, bandBytes_ - at));
        at -= bandBytes_;
        if (at < extraBytes_) {
            const size_t count = static_cast<size_t>(std::min<uint64_t>(size, extraBytes_ - at));
            std::memset(data, 0xFF, count);
            return count;
        }
        return 0;
    }

    // Copies `size` bytes of the file from `offset`, through a piece read ahead up to the end of
    // the band.
    size_t ReadPixels(uint64_t offset, char* data, uint64_t size) {
        if (offset < pieceAt_ || offset >= pieceAt_ + pieceBytes_) {
            const uint64_t bandEnd = bandAt_ + bandBytes_;
            const size_t want =
                static_cast<size_t>(std::min<uint64_t>(kReadPieceBytes, bandEnd - offset));
            if (!piece_)
                piece_ = std::make_unique_for_overwrite<char[]>(kReadPieceBytes);
            size_t got = 0;
            try {
                got = file_.ReadAt(offset, piece_.get(), want);
            } catch (const OperationFailure&) {
                failed_ = true;
                return 0;
            }
            pieceAt_ = offset;
            pieceBytes_ = got;
            // The file shrank since it was measured.
            if (got < want) {
                failed_ = true;
                return 0;
            }
        }
        const size_t count =
            static_cast<size_t>(std::min<uint64_t>(size, pieceAt_ + pieceBytes_ - offset));
        std::memcpy(data, piece_.get() + (offset - pieceAt_), count);
        return count;
    }

    ByteSource& file_;
    const BmpHeader& header_;
    std::string headers_;
    const uint64_t rowBytes_;
    const uint64_t extraRows_;
    uint64_t bandAt_ = 0;  // where the band's rows start in the file
    uint64_t bandBytes_ = 0;
    uint64_t extraBytes_ = 0;
    uint64_t next_ = 0;  // where the next read starts in the band's BMP
    std::unique_ptr<char[]> piece_;
    uint64_t pieceAt_ = 0;
    uint64_t pieceBytes_ = 0;
    bool failed_ = false;
};

int ReadCallback(void* user, char* data, int size) {
    return static_cast<BandReader*>(user)->Read(data, size);
}

void SkipCallback(void* user, int count) {
    static_cast<BandReader*>(user)->Skip(count);
}

int EofCallback(void* user) {
    return static_cast<BandReader*>(user)->AtEnd();
}

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// Decodes the image band by band and tells whether every pixel has the first one's colour,
// stopping at the first band that shows another. stb_image allocates each band's decoded
// pixels whole: at most kLargestBandBytes and a row (a row is at most STBI_MAX_DIMENSIONS pixels
// of 4 bytes), whatever the image's size.
bool DecodesToOneColour(ByteSource& file, const BmpHeader& header) {
    std::string headers(header.pixelOffset, '\0');
    try {
        if (file.ReadAt(0, headers.data(), headers.size()) != headers.size())
            return false;
    } catch (const OperationFailure&) {
        return false;
    }
    BandReader reader(file, header, std::move(headers));
    const stbi_io_callbacks callbacks{ReadCallback, SkipCallback, EofCallback};
    // stb_image gives rows top first: it turns a band stored bottom up (every band of a 12-byte
    // header), so the opaque row, stored last, comes out first.
    const uint64_t firstRowOut = reader.extraRows() != 0 && !header.topDown ? 1 : 0;
    const uint64_t largestRowOut = uint64_t{header.width} * 4;
    const uint64_t largestRows =
        std::clamp<uint64_t>(kLargestBandBytes / largestRowOut, 1, kLargestBandRows);
    uint64_t rows = std::clamp<uint64_t>(kFirstBandBytes / largestRowOut, 1, largestRows);

    // The first row decoded, once its pixels are known to have one colour: every row must
    // equal it.
    std::vector<stbi_uc> firstRow;
    for (uint64_t start = 0; start < header.height;
         start += rows, rows = std::min(rows * 2, largestRows)) {
        const uint64_t count = std::min<uint64_t>(rows, header.height - start);
        reader.StartBand(start, count);
        int width = 0, height = 0, components = 0;
        const std::unique_ptr<stbi_uc, StbFree> pixels(
            stbi_load_from_callbacks(&callbacks, &reader, &width, &height, &components, 0));
        // The decoder must have read the band the header describes, all of it.
        if (!pixels || reader.failed() || static_cast<uint32_t>(width) != header.width ||
            static_cast<uint64_t>(height) != count + reader.extraRows() || components <= 0)
            return false;
        const auto pixelBytes = static_cast<size_t>(components);
        const size_t rowOut = size_t{header.width} * pixelBytes;
        const stbi_uc* row = pixels.get() + firstRowOut * rowOut;
        if (firstRow.empty()) {
            for (size_t at = pixelBytes; at < rowOut; at += pixelBytes) {
                if (std::memcmp(row + at, row, pixelBytes) != 0)
                    return false;
            }
            firstRow.assign(row, row + rowOut);
        }
        if (rowOut != firstRow.size())
            return false;
        for (uint64_t y = 0; y < count; ++y, row += rowOut) {
            if (std::memcmp(row, firstRow.data(), rowOut) != 0)
                return false;
        }
    }
    return !firstRow.empty();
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
