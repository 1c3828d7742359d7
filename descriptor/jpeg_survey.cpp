#include <cstring>

#include "descriptor/image_survey.h"
#include "descriptor/jpeg_decompressor.h"

namespace pixanote {

namespace {

// Decoding takes time in proportion to the pixels, whatever the file's size: a few hundred
// bytes can declare 65500 x 65500 pixels of one grey. Larger images are measured only (their
// size already breaks the dimension rules).
constexpr uint64_t kLargestJudgedPixels = uint64_t{8192} * 8192;

// Plain data only: libjpeg may jump out of DecodeUntilSecondColour at any call.
struct JpegPixels {
    ImageSurvey survey;
    bool decoded = false;  // every row was read and all had the first pixel's colour
};

void DecodeUntilSecondColour(j_decompress_ptr cinfo, void* context) {
    auto* pixels = static_cast<JpegPixels*>(context);
    jpeg_read_header(cinfo, TRUE);
    pixels->survey = {true, cinfo->image_width, cinfo->image_height, false};
    if (uint64_t{cinfo->image_width} * cinfo->image_height > kLargestJudgedPixels)
        return;
    jpeg_start_decompress(cinfo);
    const JDIMENSION components = static_cast<JDIMENSION>(cinfo->output_components);
    const JDIMENSION rowBytes = cinfo->output_width * components;
    // From libjpeg's pool: freed with the decompressor, also when an error jumps past us.
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                 rowBytes, 1);
    JSAMPLE first[4] = {};  // libjpeg's output has at most four components
    bool haveFirst = false;
    while (cinfo->output_scanline < cinfo->output_height) {
        if (jpeg_read_scanlines(cinfo, row, 1) != 1)
            return;
        if (!haveFirst) {
            std::memcpy(first, row[0], components);
            haveFirst = true;
        }
        for (JDIMENSION at = 0; at < rowBytes; at += components) {
            if (std::memcmp(row[0] + at, first, components) != 0)
                return;
        }
    }
    pixels->decoded = haveFirst;
}

}  // namespace

ImageSurvey SurveyJpeg(ByteSource& source) {
    JpegPixels pixels;
    // The whole-image buffers of a progressive JPEG count against the cap; the rest of
    // libjpeg's memory grows with the width only (at most 65500 pixels).
    const JpegLimits limits{true, static_cast<long>(kLargestSurveyMemory / 2)};
    const bool ended = RunJpegDecompressor(source, limits, DecodeUntilSecondColour, &pixels);
    pixels.survey.uniform = ended && pixels.decoded;
    return pixels.survey;
}

}  // namespace pixanote
