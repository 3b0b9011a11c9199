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

#if !defined(__cpp_lib_to_chars)
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace std {
// The floating-point std::to_chars with a precision, which the standard
// defines as printf's %.*f, %.*e, %.*g or %.*a (without its 0x) in the C
// locale: the page's C library formats the number exactly so.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  const char* pattern = "%.*g";
  if (format == chars_format::fixed) pattern = "%.*f";
  if (format == chars_format::scientific) pattern = "%.*e";
  if (format == chars_format::hex) pattern = "%.*a";
  const int length = std::snprintf(nullptr, 0, pattern, precision, value);
  const ptrdiff_t prefix = format == chars_format::hex ? 2 : 0;
  if (length < 0 || length - prefix > last - first) return {last, errc::value_too_large};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), pattern, precision, value);
  text.pop_back();
  if (format == chars_format::hex) text.erase(text.find("0x"), 2);
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), errc{}};
}
}  // namespace std
#endif
