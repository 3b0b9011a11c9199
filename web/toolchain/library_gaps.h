// Standard library pieces of C++20 that the C++ library shipped with
// Debian 12's Emscripten (3.1.6) lacks, given to every file of the browser
// build. Each is defined only where the library has none, with the
// compiler's own built-in that the library's version wraps.
#pragma once

#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>

namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
