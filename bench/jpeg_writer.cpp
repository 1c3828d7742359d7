#include "bench/jpeg_writer.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace pixanote::bench {

std::string MakeJpeg(int width, int height, uint64_t seed, int quality, size_t paddingBytes) {
    // The sizes come from our own tables, so libjpeg's default handler (which ends the
    // process) only fires for a fault of libjpeg itself.
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    jpeg_mem_dest(&cinfo, &output, &outputSize);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);

    // Comment segments hold at most 65533 bytes each.
    std::vector<JOCTET> comment(65533, 'x');
    while (paddingBytes > 0) {
        size_t piece = paddingBytes < comment.size() ? paddingBytes : comment.size();
        jpeg_write_marker(&cinfo, JPEG_COM, comment.data(), static_cast<unsigned>(piece));
        paddingBytes -= piece;
    }

    // Smooth gradients with some noise: compresses like a photograph, not like static.
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    uint32_t noise = static_cast<uint32_t>(seed * 2654435761u) | 1u;
    while (cinfo.next_scanline < cinfo.image_height) {
        unsigned y = cinfo.next_scanline;
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            unsigned grain = noise & 15u;
            row[x * 3] = static_cast<JSAMPLE>((x + seed) * 255 / width / 2 + grain);
            row[x * 3 + 1] = static_cast<JSAMPLE>(y * 255 / height / 2 + grain);
            row[x * 3 + 2] = static_cast<JSAMPLE>(((x ^ y) & 0x3F) + grain);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);

    std::string bytes(reinterpret_cast<const char*>(output), outputSize);
    std::free(output);
    return bytes;
}

}  // namespace pixanote::bench
