#include "formats/jpeg_decompressor.h"

#include <csetjmp>
#include <cstdint>

// jerror.h's macros need jpeglib.h.
#include <jerror.h>

// libjpeg reports errors by calling error_exit, which must not return. Ours longjmps back to
// RunJpegDecompressor, the only place that sets up libjpeg. Nothing between the setjmp and the
// longjmp may own an object with a destructor: the frames in between are libjpeg's C frames
// and our callbacks, which keep only plain data alive when they raise an error.
namespace pixanote {
namespace {

// Bytes handed to libjpeg per read. The header of a typical JPEG fits in one chunk.
constexpr size_t kChunkSize = 4096;

struct ErrorManager {
    jpeg_error_mgr pub;  // first, so a j_common_ptr's err converts back to us
    std::jmp_buf jump;
    bool warningsAreErrors;
    bool tooMuchWork;  // the error was ours: libjpeg would have gone past a bound
};

// Ends the work because libjpeg would go past a bound of ours.
[[noreturn]] void StopTooMuchWork(j_decompress_ptr cinfo) {
    reinterpret_cast<ErrorManager*>(cinfo->err)->tooMuchWork = true;
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings (extraneous bytes, a premature end of the data) are ignored unless they were asked
// to end the work, and nothing is ever printed. A level of -1 is a warning; higher levels are
// trace messages.
void EmitMessage(j_common_ptr cinfo, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level < 0 && errors->warningsAreErrors)
        std::longjmp(errors->jump, 1);
}
void OutputMessage(j_common_ptr) {}

// Feeds libjpeg from a ByteSource, one chunk at a time, and no more than it may read itself.
struct ChunkSource {
    jpeg_source_mgr pub;  // first, so cinfo->src converts back to us
    ByteSource* bytes;
    uint64_t next;  // offset of the first byte not yet handed to libjpeg
    // Bytes libjpeg has read itself: those handed over, less those it skipped in the buffer.
    // What it skips beyond the buffer (a segment it passes over) is never handed over.
    uint64_t readByLibjpeg;
    uint64_t mostReadByLibjpeg;             // kMostHeaderBytesRead, or what AllowJpegInput set
    alignas(64) JOCTET buffer[kChunkSize];  // aligned: the kernel copies into it faster
};

ChunkSource* SourceOf(j_decompress_ptr cinfo) {
    return reinterpret_cast<ChunkSource*>(cinfo->src);
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
    ChunkSource* source = SourceOf(cinfo);
    // libjpeg asks for more only once the buffer is used up, so everything handed over so far
    // has been read or skipped. Bytes that belong to no marker are read one by one while
    // libjpeg looks for the next marker: past the cap, this is no JPEG worth reading on.
    if (source->readByLibjpeg >= source->mostReadByLibjpeg)
        StopTooMuchWork(cinfo);
    size_t got = 0;
    bool readFailed = false;
    // No exception may unwind through libjpeg's C frames: a failed read becomes a libjpeg
    // error once the exception object is gone.
    try {
        got = source->bytes->ReadAt(source->next, source->buffer, kChunkSize);
    } catch (...) {
        readFailed = true;
    }
    if (readFailed)
        ERREXIT(cinfo, JERR_FILE_READ);
    if (got == 0) {
        // The data ended: hand over an EOI marker, as libjpeg's own sources do, so that a file
        // cut short is an error only while the header is still incomplete.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->next += got;
    source->readByLibjpeg += got;
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = got;
    return TRUE;
}

// Skips what is left in the buffer and moves the read position past the rest without reading
// it, so large marker segments (an embedded thumbnail) cost nothing.
void SkipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0)
        return;
    ChunkSource* source = SourceOf(cinfo);
    auto wanted = static_cast<uint64_t>(count);
    if (wanted <= source->pub.bytes_in_buffer) {
        source->readByLibjpeg -= wanted;
        source->pub.next_input_byte += wanted;
        source->pub.bytes_in_buffer -= wanted;
        return;
    }
    // Marker lengths are at most 65535 bytes, so the offset cannot overflow. A position past
    // the end reads as the end.
    source->next += wanted - source->pub.bytes_in_buffer;
    source->readByLibjpeg -= source->pub.bytes_in_buffer;
    source->pub.bytes_in_buffer = 0;
}

// Counts the blocks of the scans libjpeg reads. libjpeg calls the monitor before it reads each
// row of MCUs of a scan, so the first call that sees a scan's number comes after its header
// was read and before any of its data: each scan is counted once, whole, before it is begun.
// One scan holds all its components' blocks, whole MCUs included; a scan of one component
// that component's blocks.
struct ScanMonitor {
    jpeg_progress_mgr pub;  // first, so cinfo->progress converts back to us
    int countedScan;        // the input_scan_number last counted
    uint64_t scanBlocks;    // blocks of the scans counted so far
    uint64_t mostScanBlocks;
};

void CountScans(j_common_ptr common) {
    if (!common->is_decompressor)
        return;
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto* monitor = reinterpret_cast<ScanMonitor*>(cinfo->progress);
    if (cinfo->input_scan_number == monitor->countedScan)
        return;
    monitor->countedScan = cinfo->input_scan_number;
    monitor->scanBlocks += uint64_t{cinfo->MCUs_per_row} * cinfo->MCU_rows_in_scan *
                           static_cast<uint64_t>(cinfo->blocks_in_MCU);
    if (monitor->scanBlocks > monitor->mostScanBlocks)
        StopTooMuchWork(cinfo);
}

}  // namespace

void AllowJpegInput(j_decompress_ptr cinfo, uint64_t bytes, uint64_t scanBlocks) {
    SourceOf(cinfo)->mostReadByLibjpeg = bytes;
    reinterpret_cast<ScanMonitor*>(cinfo->progress)->mostScanBlocks = scanBlocks;
}

JpegRun RunJpegDecompressor(ByteSource& bytes, const JpegLimits& limits, JpegWork work,
                            void* context) {
    // Plain data only from here on: see the note at the top of the file.
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    ChunkSource source{};
    ScanMonitor monitor{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.emit_message = EmitMessage;
    errors.pub.output_message = OutputMessage;
    errors.warningsAreErrors = limits.warningsAreErrors;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return errors.tooMuchWork ? JpegRun::TooMuchWork : JpegRun::Failed;
    }
    jpeg_create_decompress(&cinfo);
    source.pub.init_source = InitSource;
    source.pub.fill_input_buffer = FillInputBuffer;
    source.pub.skip_input_data = SkipInputData;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = TermSource;
    source.bytes = &bytes;
    source.mostReadByLibjpeg = kMostHeaderBytesRead;
    cinfo.src = &source.pub;
    if (limits.maxMemory > 0)
        cinfo.mem->max_memory_to_use = limits.maxMemory;
    monitor.pub.progress_monitor = CountScans;
    monitor.mostScanBlocks = UINT64_MAX;
    cinfo.progress = &monitor.pub;
    work(&cinfo, context);
    jpeg_destroy_decompress(&cinfo);
    return JpegRun::Done;
}

}  // namespace pixanote
