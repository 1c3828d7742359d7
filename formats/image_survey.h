#pragma once

#include <cstdint>

#include "core/byte_source.h"

namespace pixanote {

// What the lint learnt of one image's pixels. Untrusted bytes: every survey checks sizes
// against the source's size and its memory cap before it reads or allocates, and keeps within
// kLargestSurveyMemory whatever the header says.
struct ImageSurvey {
    bool measured = false;  // width and height were read from a header the survey accepts
    uint32_t width = 0;     // pixels
    uint32_t height = 0;
    // Every pixel was decoded and all have one colour (alpha included). False when the image
    // has none, when a second colour was found, and when the pixels could not all be decoded.
    bool uniform = false;
    // Measured, but judging the pixels would have cost far more than an image of this size
    // needs (a JPEG's scans repeated, or padding between them), so they were not judged.
    bool tooCostly = false;
};

// The most memory any survey allocates for one image, whatever its size.
inline constexpr uint64_t kLargestSurveyMemory = 16 * 1024 * 1024;

// An uncompressed TGA (types 1 and 2, the kinds the inspection passes), its pixels read in
// chunks; for a colour-mapped image, "one colour" means one index.
ImageSurvey SurveyTga(ByteSource& source);

// A JPEG through libjpeg, decoded one row at a time until a second colour turns up. An image
// that libjpeg reports corrupt (a warning included: it would fill the rest with grey) is
// measured but never uniform; one whose data would take libjpeg past the bounds on what it
// reads and on the passes its scans make over the blocks is measured and tooCostly.
ImageSurvey SurveyJpeg(ByteSource& source);

// A BMP: the size from its info header; the pixels from its stored rows, read in chunks until
// a second colour turns up, each taken through its palette or its bit-field masks, so that the
// verdict is the one a whole decoding by stb_image would give and memory stays small whatever
// the image's size. Only images whose rows all lie in the file are judged, and of palette
// indices only those whose every index has its entry. The few whose masks stb_image reads in a
// way of its own are decoded whole by it, up to kLargestSurveyMemory.
ImageSurvey SurveyBmp(ByteSource& source);

// A PNG through libspng, decoded row by row until a second colour turns up, every colour type
// and depth taken as RGBA (tRNS applied, 16 bits a channel kept). A PNG the inspection would
// refuse is measured when its header is read, and never uniform.
ImageSurvey SurveyPng(ByteSource& source);

}  // namespace pixanote
