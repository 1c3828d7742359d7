#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace pixanote {

// A readable stream of bytes with a known size: an open file, or memory for tests and fuzzers.
// Parsers read through it in chunks of their own choosing.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Total size in bytes, as it was when the source was opened.
    virtual uint64_t Size() const = 0;
    // Reads up to `size` bytes at `offset` into `buffer` and returns how many arrived; fewer
    // than asked only at the end of the data. Throws OperationFailure when the read fails.
    virtual size_t ReadAt(uint64_t offset, void* buffer, size_t size) = 0;
};

// Bytes held by the caller; the view must outlive the source.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}

    uint64_t Size() const override { return bytes_.size(); }
    size_t ReadAt(uint64_t offset, void* buffer, size_t size) override {
        if (offset >= bytes_.size())
            return 0;
        size_t available = bytes_.size() - static_cast<size_t>(offset);
        size_t count = size < available ? size : available;
        if (count > 0)
            std::memcpy(buffer, bytes_.data() + offset, count);
        return count;
    }

private:
    std::string_view bytes_;
};

}  // namespace pixanote
