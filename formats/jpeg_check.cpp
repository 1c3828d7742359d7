#include "formats/jpeg_check.h"

#include <optional>

#include "formats/jpeg_decompressor.h"
#include "platform/file_system.h"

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

bool JpegFileAccepted(const fs::Place& image) {
    std::optional<fs::InputFile> file = fs::InputFile::Open(image).file;
    return file && JpegHeaderAccepted(*file);
}

bool TestJPG(UserInterface& ui, const fs::Place& image) {
    return TestJPG(ui, image, [&] { return JpegFileAccepted(image); });
}

bool TestJPG(UserInterface& ui, const fs::Place& image, const JpegReader& read) {
    if (!read())
        return false;
    ui.AppendLog(image.path);
    return true;
}

}  // namespace pixanote
