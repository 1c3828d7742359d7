#pragma once

#include <cstdint>
#include <string_view>

#include "core/byte_source.h"
#include "core/operation_failure.h"

namespace pixanote::fuzzing {

// The bytes of a memory source, with every read that starts at or after failFrom failing as a
// disk error would.
class FailingFrom final : public ByteSource {
public:
    FailingFrom(std::string_view bytes, uint64_t failFrom) : memory_(bytes), failFrom_(failFrom) {}
    uint64_t Size() const override { return memory_.Size(); }
    size_t ReadAt(uint64_t offset, void* buffer, size_t size) override {
        if (offset >= failFrom_)
            throw OperationFailure("Input/output error");
        return memory_.ReadAt(offset, buffer, size);
    }

private:
    MemorySource memory_;
    uint64_t failFrom_;
};

}  // namespace pixanote::fuzzing
