#pragma once

#include <cstddef>
#include <memory>

namespace pixanote {

// An array of count elements left uninitialised, for a buffer that a read fills: what
// std::make_unique_for_overwrite makes, which the libc++ of Debian's Emscripten (3.1.6) lacks.
template <typename T>
std::unique_ptr<T[]> MakeUninitializedArray(std::size_t count) {
    return std::unique_ptr<T[]>(new T[count]);
}

}  // namespace pixanote
