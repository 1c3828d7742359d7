#include "formats/jpeg_check.h"

#include <string>

#include "formats/jpeg_decompressor.h"

namespace pixanote {
namespace {

struct HeaderSize {
    JDIMENSION width = 0;
    JDIMENSION height = 0;
};

void ReadHeader(j_decompress_ptr cinfo, void* context) {
    // With an image required, a header without a frame and a scan is an error.
    jpeg_read_header(cinfo, TRUE);
    auto* size = static_cast<HeaderSize*>(context);
    size->width = cinfo->image_width;
    size->height = cinfo->image_height;
}

}  // namespace

bool JpegHeaderAccepted(ByteSource& source) {
    // An empty file is loaded without reading a header, so it measures 0 by 0.
    if (source.Size() == 0)
        return true;
    // Reads the header up to the first scan: the frame's dimensions in pixels.
    HeaderSize size;
    if (RunJpegDecompressor(source, {}, ReadHeader, &size) != JpegRun::Done)
        return false;
    return !(size.width == kJpegThumbnailWidth && size.height == kJpegThumbnailHeight);
}

ImageVerdict InspectJpeg(ByteSource& source, std::string_view fileName, bool /*tellAllZeroAlpha*/) {
    if (JpegHeaderAccepted(source))
        return ImageVerdict::Pass(AlphaKind::None);
    return ImageVerdict::Refuse("No JPEG header, or a thumbnail's size : \"" +
                                std::string(fileName) + "\"");
}

}  // namespace pixanote
