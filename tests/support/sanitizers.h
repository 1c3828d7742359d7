#pragma once

// Whether this build runs under AddressSanitizer or ThreadSanitizer (GCC says so with its
// macros, clang with __has_feature): tests that hold the process to little memory or few
// descriptors leave those limits out there, since the sanitizers need room of their own.
namespace pixanote::fixtures {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool kAddressSanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kThreadSanitizer = __has_feature(thread_sanitizer);
#else
inline constexpr bool kThreadSanitizer = false;
#endif

inline constexpr bool kSanitized = kAddressSanitizer || kThreadSanitizer;

}  // namespace pixanote::fixtures
