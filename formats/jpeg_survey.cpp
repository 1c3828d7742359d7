#include <cstring>

#include "formats/image_survey.h"
#include "formats/jpeg_decompressor.h"

namespace pixanote {

namespace {

// Decoding takes time in proportion to the pixels, whatever the file's size: a few hundred
// bytes can declare 65500 x 65500 pixels of one grey. Larger images are measured only (their
// size already breaks the dimension rules).
constexpr uint64_t kLargestJudgedPixels = uint64_t{8192} * 8192;

// What the decoding may read of the scans, for each block of 8 x 8 values of a component. In
// one sequential scan a block takes at most 64 codes of 16 bits and 11 bits of value each, 216
// bytes, and twice that when every byte is an FF followed by its stuffed zero; the rest is
// room for the extra codes of a progressive image's scans. A file that needs more (bytes that
// belong to no marker between scans or before a restart marker, scans repeated) is not judged.
constexpr uint64_t kMostScanBytesPerBlock = 1024;

// How many times over the scans may go over the image's blocks in all: what decoding costs
// beyond its fixed part (the inverse transforms, the colours, the rows compared) grows with
// the scans. One sequential scan goes over each block once; libjpeg's simple progression
// (ten scans) three to six times; the progressions other encoders write a few more. Repeated
// scans (the same coefficients again, which libjpeg takes without a warning) cost a pass over
// their blocks each, however few their bytes: a file of 1 MiB can hold some 50,000 of them,
// and took half a minute to judge at 1440 x 1440 pixels. A file that needs more is not judged.
constexpr uint64_t kMostPassesOverTheBlocks = 32;

// The blocks the scans of a read header hold: each component's, whole MCUs included.
uint64_t BlocksOfScans(j_decompress_ptr cinfo) {
    uint64_t blocks = 0;
    for (int c = 0; c < cinfo->num_components; ++c) {
        const jpeg_component_info& component = cinfo->comp_info[c];
        const auto across = static_cast<uint64_t>(component.h_samp_factor);
        const auto down = static_cast<uint64_t>(component.v_samp_factor);
        const uint64_t width = (component.width_in_blocks + across - 1) / across * across;
        const uint64_t height = (component.height_in_blocks + down - 1) / down * down;
        blocks += width * height;
    }
    return blocks;
}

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
    // The decoding reads every scan (a progressive image's all at the start): bound it by what
    // the image's blocks can hold, so padding cannot keep it reading, and by the passes its
    // scans make over them, so repeated scans cannot keep it working.
    const uint64_t blocks = BlocksOfScans(cinfo);
    AllowJpegInput(cinfo, kMostHeaderBytesRead + blocks * kMostScanBytesPerBlock,
                   blocks * kMostPassesOverTheBlocks);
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
    const JpegRun run = RunJpegDecompressor(source, limits, DecodeUntilSecondColour, &pixels);
    pixels.survey.uniform = run == JpegRun::Done && pixels.decoded;
    pixels.survey.tooCostly = run == JpegRun::TooMuchWork && pixels.survey.measured;
    return pixels.survey;
}

}  // namespace pixanote
