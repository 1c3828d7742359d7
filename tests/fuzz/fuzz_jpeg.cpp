// Arbitrary bytes as a JPG file: the header check must return without crashing, leaking or
// reading out of bounds, and agree with libjpeg's own memory source reading the same bytes in
// one piece (our source hands them over in chunks and skips large segments without reading).

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "descriptor/jpeg_check.h"
#include "platform/byte_source.h"
#include "tests/fuzz/fuzz_targets.h"

namespace pixanote::fuzzing {
namespace {

struct ReferenceErrors {
    jpeg_error_mgr pub;  // first, so cinfo->err converts back to us
    std::jmp_buf jump;
};

[[noreturn]] void ReferenceErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ReferenceErrors*>(cinfo->err)->jump, 1);
}
void Quiet(j_common_ptr, int) {}
void Silent(j_common_ptr) {}

// The rule read with libjpeg's stock memory source: empty bytes pass; otherwise the header
// must read, and a frame of 240 x 180 pixels is passed over. Only plain data lives between
// the setjmp and the longjmp.
bool ReferenceAccepts(const uint8_t* data, size_t size) {
    if (size == 0)
        return true;
    jpeg_decompress_struct cinfo{};
    ReferenceErrors errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ReferenceErrorExit;
    errors.pub.emit_message = Quiet;
    errors.pub.output_message = Silent;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    const bool rejectedSize = cinfo.image_width == 240 && cinfo.image_height == 180;
    jpeg_destroy_decompress(&cinfo);
    return !rejectedSize;
}

}  // namespace

int JpegOneInput(const uint8_t* data, size_t size) {
    MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
    const bool accepted = JpegHeaderAccepted(source);
    Require(accepted == ReferenceAccepts(data, size),
            "the same verdict as libjpeg reading the bytes in one piece");
    return 0;
}

}  // namespace pixanote::fuzzing

#ifndef PIXANOTE_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return pixanote::fuzzing::JpegOneInput(data, size);
}
#endif
