#pragma once

namespace plat {

// Whether this build runs under a sanitizer that brings its own allocator: the memory tricks that
// hand the C library's or SDL's allocations other pages are left out there, so the sanitizer still
// sees every block.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

} // namespace plat
