#pragma once

#include <cstdint>
#include <vector>

namespace pixanote::bench {

// splitmix64: small, fast and the same everywhere, so a corpus made from a seed is the same
// corpus on every machine.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number from 0 to n - 1.
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[Below(static_cast<uint32_t>(items.size()))];
    }

private:
    uint64_t state_;
};

}  // namespace pixanote::bench
