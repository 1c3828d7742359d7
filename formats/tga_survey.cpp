/*
 * Tells whether all pixels of a TGA hold the same bytes: TgaLayoutOf gives their place and size,
 * then one chunk at a time is read and compared with the first pixel.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "core/uninitialized_array.h"
#include "formats/image_survey.h"
#include "formats/tga_inspection.h"

namespace pixanote {

ImageSurvey SurveyTga(ByteSource& source) {
    const std::optional<TgaPixelLayout> layout = TgaLayoutOf(source);
    if (!layout)
        return {};
    ImageSurvey survey{true, layout->width, layout->height, false};
    const size_t pixelBytes = layout->bytesPerPixel;
    const uint64_t total = uint64_t{layout->width} * layout->height * pixelBytes;
    // An image without pixels counts as measured but not uniform.
    if (total == 0)
        return survey;
    // Whole pixels per chunk, so that each chunk starts on a pixel.
    const size_t chunkBytes = kTgaChunkBytes / pixelBytes * pixelBytes;
    // With 3-byte pixels, 262144 / 3 * 3 gives 262143 bytes, which is 87381 pixels.
    auto chunk = MakeUninitializedArray<unsigned char>(chunkBytes);
    unsigned char first[4];
    for (uint64_t done = 0; done < total;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(chunkBytes, total - done));
        // A file that shrank since it was measured cannot be judged.
        if (source.ReadAt(layout->start + done, chunk.get(), want) != want)
            return survey;
        // The first pixel is copied out because the next read overwrites the chunk, and later
        // chunks are compared with it too.
        if (done == 0)
            std::memcpy(first, chunk.get(), pixelBytes);
        for (size_t at = 0; at < want; at += pixelBytes) {
            if (std::memcmp(chunk.get() + at, first, pixelBytes) != 0)
                return survey;
        }
        done += want;
    }
    survey.uniform = true;
    return survey;
}

}  // namespace pixanote
