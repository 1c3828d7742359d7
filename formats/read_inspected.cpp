#include "formats/read_inspected.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/operation_failure.h"
#include "platform/path_rules.h"

namespace pixanote {

namespace {

// A file whose reading ends early once the reader is no longer wanted.
class AbandonableSource final : public ByteSource {
public:
    AbandonableSource(ByteSource& source, const std::atomic<bool>& abandon)
        : source_(source), abandon_(abandon) {}

    uint64_t Size() const override { return source_.Size(); }
    size_t ReadAt(uint64_t offset, void* buffer, size_t size) override {
        if (abandon_.load(std::memory_order_relaxed))
            throw OperationFailure("Reading abandoned");
        return source_.ReadAt(offset, buffer, size);
    }

private:
    ByteSource& source_;
    const std::atomic<bool>& abandon_;
};

}  // namespace

InspectionReading ReadInspected(const fs::Place& image, ImageKind kind, bool tellAllZeroAlpha,
                                const std::atomic<bool>* abandon) {
    const ImageInspector inspect = InfoOf(kind).inspect;
    const std::string_view fileName = path::FileNamePart(image.path);
    InspectionReading reading;
    try {
        // Missing files, folders, FIFOs and devices all fail to open here, and so does a file
        // we may not read: each is refused as not found. When the system itself fails (no
        // descriptor left), the open throws, and the command ends.
        std::optional<fs::InputFile> file = fs::InputFile::Open(image).file;
        if (!file) {
            reading.verdict =
                ImageVerdict::Refuse("File not found : \"" + std::string(fileName) + "\"");
        } else if (abandon) {
            AbandonableSource source(*file, *abandon);
            reading.verdict = inspect(source, fileName, tellAllZeroAlpha);
        } else {
            reading.verdict = inspect(*file, fileName, tellAllZeroAlpha);
        }
    } catch (...) {
        reading.failure = std::current_exception();
    }  // the file is closed before anything is reported
    return reading;
}

}  // namespace pixanote
