#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>

#include "core/little_endian.h"
#include "core/operation_failure.h"
#include "core/uninitialized_array.h"
#include "formats/image_survey.h"

// stb_image, built here alone and for BMP only.
#include "formats/stb_image_bmp.h"

namespace pixanote {

namespace {

constexpr size_t kFileHeaderBytes = 14;
// The file header and the first 16 bytes of an info header: up to the bits per pixel.
constexpr size_t kHeaderBytesRead = kFileHeaderBytes + 20;

// The largest width and height judged, in pixels: what stb_image is built to decode
// (stb_image_bmp.h), so that the lint never calls one colour an image it refuses.
constexpr uint64_t kLargestSide = STBI_MAX_DIMENSIONS;

// A palette holds at most 256 entries. Its length comes from where the pixels start, so the
// headers, the palette and the pixels' start take at most this many bytes: a 124-byte info
// header, 256 entries of 4 bytes and the 3 bytes that make no whole entry.
constexpr size_t kLargestFrontBytes = kFileHeaderBytes + 124 + 256 * 4 + 3;

// The stored rows come from the file in chunks of whole rows. The first chunk is small, so that
// an image whose colour changes early costs a few rows; each chunk after it doubles, up to the
// largest, so that a long uniform image costs few reads. A chunk holds one row at least (a row
// is at most 256 KiB: 65,536 pixels of 4 bytes).
constexpr uint64_t kFirstChunkBytes = 4 * 1024;
constexpr uint64_t kLargestChunkBytes = 256 * 1024;

// The header fields the survey uses.
struct BmpHeader {
    uint32_t pixelOffset = 0;
    uint32_t infoBytes = 0;
    uint32_t width = 0;  // pixels
    uint32_t height = 0;
    uint16_t planes = 0;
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
    header.pixelOffset = ReadU32Le(bytes + 10);
    const uint32_t infoBytes = ReadU32Le(bytes + 14);
    header.infoBytes = infoBytes;
    if (infoBytes == 12) {
        header.width = ReadU16Le(bytes + 18);
        header.height = ReadU16Le(bytes + 20);
        header.planes = ReadU16Le(bytes + 22);
        header.bitsPerPixel = ReadU16Le(bytes + 24);
        return header;
    }
    if (infoBytes < 16 || got < kFileHeaderBytes + 16)
        return std::nullopt;
    const auto width = static_cast<int32_t>(ReadU32Le(bytes + 18));
    const auto height = static_cast<int32_t>(ReadU32Le(bytes + 22));
    if (width <= 0 || height == INT32_MIN)
        return std::nullopt;
    header.width = static_cast<uint32_t>(width);
    header.height = static_cast<uint32_t>(height < 0 ? -height : height);
    header.planes = ReadU16Le(bytes + 26);
    header.bitsPerPixel = ReadU16Le(bytes + 28);
    if (infoBytes >= 20 && got >= kFileHeaderBytes + 20)
        header.compression = ReadU32Le(bytes + 30);
    return header;
}

// The bytes of one stored row, padded to four bytes.
uint64_t RowBytes(const BmpHeader& header) {
    return (uint64_t{header.width} * header.bitsPerPixel + 31) / 32 * 4;
}

// A colour no palette entry has: entries are 24 bits.
constexpr uint32_t kNoEntry = 0xFFFFFFFF;

// How stored pixels give colours. Two pixels are of one colour exactly when stb_image would
// decode them to the same bytes.
struct PixelFormat {
    uint16_t bits = 0;
    // At 8 bits or fewer, the colour of each index (blue, green and red in the low three bytes),
    // kNoEntry past the palette's entries: stb_image would read such an entry from a table it
    // never filled, so an image that uses one is not judged.
    std::array<uint32_t, 256> palette{};
    // At 16 and 32 bits, the bits of a stored pixel that some colour mask (alpha included)
    // takes: with masks of contiguous bits, no more than 8 each, two pixels that agree in these
    // bits decode alike and two that differ in one of them do not.
    uint32_t colourBits = 0;
};

// How a BMP's colours are judged.
enum class Reading {
    None,    // not at all: stb_image refuses it, or would make up the rows missing from a file
             // cut short
    Stored,  // from its stored rows, through the palette or the masks
    Whole,   // by stb_image, the whole image at once (within kLargestSurveyMemory)
};

struct BmpLayout {
    Reading reading = Reading::None;
    PixelFormat format;
};

// True for a mask of one run of set bits, or none.
bool Contiguous(uint32_t mask) {
    if (mask == 0)
        return true;
    const uint32_t run = mask >> std::countr_zero(mask);
    return (run & (run + 1)) == 0;
}

// The reading for a BMP with pixels, from its headers, masks and palette. The rules are those
// under which stb_image decodes a BMP, in the order it reads the file; where it takes the
// colours in its own way (a mask of bits that are not one run, the masks of a 56-byte header,
// an alpha mask beside plain 16-bit pixels), it decodes the image itself.
BmpLayout LayoutOf(ByteSource& source, const BmpHeader& header) {
    const uint32_t info = header.infoBytes;
    // 12 bytes; 40, 56, 108 and 124 bytes, each the one before with more fields.
    if (info != 12 && info != 40 && info != 56 && info != 108 && info != 124)
        return {};
    if (header.planes != 1)
        return {};
    const uint16_t bits = header.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return {};
    // Run-length (1, 2), JPEG or PNG inside (4, 5) and the rest are not decoded; bit fields
    // only for pixels of 16 and 32 bits. A 12-byte header has no compression field.
    if (header.compression != 0 && header.compression != 3)
        return {};
    if (header.compression == 3 && bits != 16 && bits != 32)
        return {};
    if (header.width > kLargestSide || header.height > kLargestSide)
        return {};
    // stb_image would make the rows missing from a file cut short black.
    const uint64_t fileBytes = source.Size();
    if (header.pixelOffset > fileBytes ||
        fileBytes - header.pixelOffset < RowBytes(header) * header.height)
        return {};

    const uint64_t headersEnd = kFileHeaderBytes + info;
    const uint64_t pixelsAt = header.pixelOffset;
    BmpLayout layout{Reading::Stored, {.bits = bits}};
    if (bits <= 8) {
        // The palette follows the info header, its length taken from where the pixels start
        // (for a 12-byte header, counted from 12 bytes further on): at least one entry, at most
        // 256.
        const uint64_t entryBytes = info == 12 ? 3 : 4;
        const uint64_t countedFrom = kFileHeaderBytes + std::max<uint32_t>(info, 24);
        if (pixelsAt < countedFrom + entryBytes)
            return {};
        const uint64_t entries = (pixelsAt - countedFrom) / entryBytes;
        if (entries > 256)
            return {};
        // Within kLargestFrontBytes: the headers, 256 entries at most and less than one more.
        const auto frontBytes = static_cast<size_t>(pixelsAt);
        unsigned char front[kLargestFrontBytes];
        if (source.ReadAt(0, front, frontBytes) != frontBytes)
            return {};
        layout.format.palette.fill(kNoEntry);
        for (size_t i = 0; i < entries; ++i) {
            const unsigned char* entry = front + headersEnd + i * entryBytes;
            layout.format.palette[i] =
                entry[0] | uint32_t{entry[1]} << 8 | uint32_t{entry[2]} << 16;
        }
        return layout;
    }

    // Without a palette the pixels follow the headers at once, or the three masks that follow
    // a 40- or 56-byte header with bit fields.
    const bool masksAfterHeader = header.compression == 3 && (info == 40 || info == 56);
    if (pixelsAt != headersEnd + (masksAfterHeader ? 12 : 0))
        return {};
    if (bits == 24)
        return layout;
    // Pixels of 16 and 32 bits need masks, which a 12-byte header cannot hold.
    if (info == 12)
        return {};
    if (header.compression == 3 && info == 56)
        return {Reading::Whole, {}};
    // The headers and the masks after them, no more than the largest header.
    const auto frontBytes = static_cast<size_t>(pixelsAt);
    unsigned char front[kFileHeaderBytes + 124];
    if (source.ReadAt(0, front, frontBytes) != frontBytes)
        return {};
    // Red, green, blue, alpha. Plain 32-bit pixels are blue, green, red and a fourth byte that
    // stb_image takes for alpha (all of them 0: opaque), so every byte counts.
    uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    if (header.compression == 0 && bits == 16) {
        if (info >= 108 && ReadU32Le(front + kFileHeaderBytes + 52) != 0)
            return {Reading::Whole, {}};
        masks[0] = 0x7C00;  // 5 bits each, the top bit unused
        masks[1] = 0x3E0;
        masks[2] = 0x1F;
        masks[3] = 0;
    }
    if (masksAfterHeader) {
        for (int i = 0; i < 3; ++i)
            masks[i] = ReadU32Le(front + headersEnd + 4 * i);
        masks[3] = 0;
        if (masks[0] == masks[1] && masks[1] == masks[2])
            return {};
    } else if (header.compression == 3) {
        for (int i = 0; i < 4; ++i)
            masks[i] = ReadU32Le(front + kFileHeaderBytes + 40 + 4 * i);
    }
    if (masks[0] == 0 || masks[1] == 0 || masks[2] == 0)
        return {};
    for (const uint32_t mask : masks) {
        if (std::popcount(mask) > 8)
            return {};
    }
    for (const uint32_t mask : masks) {
        if (!Contiguous(mask))
            return {Reading::Whole, {}};
        layout.format.colourBits |= mask;
    }
    return layout;
}

// The colour of pixel x of a stored row: a palette entry, or the bits of the pixel that its
// masks take.
uint32_t ColourAt(const unsigned char* row, uint32_t x, const PixelFormat& format) {
    switch (format.bits) {
        case 1:
            return format.palette[row[x / 8] >> (7 - x % 8) & 1];
        case 4:
            return format.palette[x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0xF];
        case 8:
            return format.palette[row[x]];
        case 16:
            return ReadU16Le(row + 2 * size_t{x}) & format.colourBits;
        case 24: {
            const unsigned char* pixel = row + 3 * size_t{x};
            return pixel[0] | uint32_t{pixel[1]} << 8 | uint32_t{pixel[2]} << 16;
        }
        case 32:
            return ReadU32Le(row + 4 * size_t{x}) & format.colourBits;
    }
    return kNoEntry;
}

bool RowHasColour(const unsigned char* row, uint32_t width, const PixelFormat& format,
                  uint32_t colour) {
    for (uint32_t x = 0; x < width; ++x) {
        if (ColourAt(row, x, format) != colour)
            return false;
    }
    return true;
}

// Reads the stored rows in chunks and tells whether every pixel has the first one's colour,
// stopping at the first row that shows another. A row whose pixel bytes equal the first row's
// has its colours; any other is looked at pixel by pixel. A file that ends before its rows do
// (it shrank since it was measured) is not judged; a failed read throws.
bool StoredRowsHaveOneColour(ByteSource& source, const BmpHeader& header,
                             const PixelFormat& format) {
    const uint64_t rowBytes = RowBytes(header);
    // The bytes of a row that hold its pixels: the padding after them is never decoded.
    const auto pixelBytes = static_cast<size_t>((uint64_t{header.width} * format.bits + 7) / 8);
    const uint64_t largestRows =
        std::clamp<uint64_t>(kLargestChunkBytes / rowBytes, 1, header.height);
    uint64_t rows = std::clamp<uint64_t>(kFirstChunkBytes / rowBytes, 1, largestRows);
    // One row, or the rows that fit in kLargestChunkBytes.
    const auto chunk =
        MakeUninitializedArray<unsigned char>(static_cast<size_t>(largestRows * rowBytes));
    const auto firstRow = MakeUninitializedArray<unsigned char>(pixelBytes);
    uint32_t colour = 0;
    for (uint64_t start = 0; start < header.height;
         start += rows, rows = std::min(rows * 2, largestRows)) {
        rows = std::min<uint64_t>(rows, header.height - start);
        const auto want = static_cast<size_t>(rows * rowBytes);
        if (source.ReadAt(header.pixelOffset + start * rowBytes, chunk.get(), want) != want)
            return false;
        for (uint64_t y = 0; y < rows; ++y) {
            const unsigned char* row = chunk.get() + y * rowBytes;
            if (start + y == 0) {
                colour = ColourAt(row, 0, format);
                if ((format.bits <= 8 && colour == kNoEntry) ||
                    !RowHasColour(row, header.width, format, colour))
                    return false;
                std::memcpy(firstRow.get(), row, pixelBytes);
                continue;
            }
            if (std::memcmp(row, firstRow.get(), pixelBytes) != 0 &&
                !RowHasColour(row, header.width, format, colour))
                return false;
        }
    }
    return true;
}

// The file from its start, for stb_image through its callbacks. A failed read, or one that
// finds the file shorter than it was measured, ends the data and is noted, so that whatever
// stb_image made of it is not judged: no exception may cross its frames.
class WholeFileReader {
public:
    explicit WholeFileReader(ByteSource& file) : file_(file), size_(file.Size()) {}

    bool failed() const { return failed_; }

    int Read(char* data, int size) {
        if (size <= 0 || failed_ || next_ >= size_)
            return 0;
        const auto want = static_cast<size_t>(std::min<uint64_t>(size, size_ - next_));
        size_t got = 0;
        try {
            got = file_.ReadAt(next_, data, want);
        } catch (const OperationFailure&) {
            failed_ = true;
            return 0;
        }
        failed_ = got < want;
        next_ += got;
        return static_cast<int>(got);
    }

    void Skip(int count) {
        if (count > 0)
            next_ += static_cast<uint64_t>(count);
    }

    bool AtEnd() const { return failed_ || next_ >= size_; }

private:
    ByteSource& file_;
    const uint64_t size_;
    uint64_t next_ = 0;
    bool failed_ = false;
};

int ReadCallback(void* user, char* data, int size) {
    return static_cast<WholeFileReader*>(user)->Read(data, size);
}

void SkipCallback(void* user, int count) {
    static_cast<WholeFileReader*>(user)->Skip(count);
}

int EofCallback(void* user) {
    return static_cast<WholeFileReader*>(user)->AtEnd();
}

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// Decodes the whole image with stb_image and tells whether every pixel has the first one's
// colour. It allocates the decoded image whole, so an image of more than kLargestSurveyMemory
// at 4 bytes a pixel is not judged.
bool DecodesToOneColour(ByteSource& file, const BmpHeader& header) {
    if (uint64_t{header.width} * header.height * 4 > kLargestSurveyMemory)
        return false;
    WholeFileReader reader(file);
    const stbi_io_callbacks callbacks{ReadCallback, SkipCallback, EofCallback};
    int width = 0, height = 0, components = 0;
    const std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_callbacks(&callbacks, &reader, &width, &height, &components, 0));
    if (!pixels || reader.failed() || static_cast<uint32_t>(width) != header.width ||
        static_cast<uint32_t>(height) != header.height || components <= 0)
        return false;
    const auto pixelBytes = static_cast<size_t>(components);
    const size_t total = size_t{header.width} * header.height * pixelBytes;
    for (size_t at = pixelBytes; at < total; at += pixelBytes) {
        if (std::memcmp(pixels.get() + at, pixels.get(), pixelBytes) != 0)
            return false;
    }
    return true;
}

}  // namespace

ImageSurvey SurveyBmp(ByteSource& source) {
    const std::optional<BmpHeader> header = ReadHeader(source);
    if (!header)
        return {};
    ImageSurvey survey{true, header->width, header->height, false};
    if (header->width == 0 || header->height == 0)
        return survey;
    try {
        const BmpLayout layout = LayoutOf(source, *header);
        switch (layout.reading) {
            case Reading::None:
                break;
            case Reading::Stored:
                survey.uniform = StoredRowsHaveOneColour(source, *header, layout.format);
                break;
            case Reading::Whole:
                survey.uniform = DecodesToOneColour(source, *header);
                break;
        }
    } catch (const OperationFailure&) {
        // A read of the masks, the palette or the pixels failed: measured, not judged.
    }
    return survey;
}

}  // namespace pixanote
