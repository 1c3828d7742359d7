/*
 * Gets a JPEG's frame size from libjpeg, whose fatal errors come back by longjmp instead of ending
 * the process.
 */
#include "bench/reference_jpeg.h"

#include <csetjmp>

namespace pixanote::reference {

namespace {

struct Errors {
    jpeg_error_mgr pub;  // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<Errors*>(cinfo->err)->jump, 1);
}
void IgnoreMessage(j_common_ptr, int) {}
void IgnoreOutput(j_common_ptr) {}

}  // namespace

bool ReadJpegSize(void (*attach)(j_decompress_ptr, void*), void* context, unsigned& width,
                  unsigned& height) {
    jpeg_decompress_struct cinfo{};
    Errors errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.emit_message = IgnoreMessage;
    errors.pub.output_message = IgnoreOutput;
    // Set before the decompress object is created, because every libjpeg call after it, those into
    // the attached source included, may jump back here. cinfo starts zeroed, so destroying it does
    // nothing if creation itself failed.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    attach(&cinfo, context);
    jpeg_read_header(&cinfo, TRUE);
    width = cinfo.image_width;
    height = cinfo.image_height;
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace pixanote::reference
