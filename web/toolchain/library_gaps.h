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
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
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

// The shortest std::to_chars of a float or a double: the fewest
// significant digits that read back as the same value, in fixed or
// scientific notation, whichever is shorter (fixed on a tie), as the
// standard defines it.
template <class Floating>
to_chars_result shortest_to_chars(char* first, char* last, Floating value) {
  // Enough digits to tell every value of the type from its neighbours.
  constexpr int kMostDigits = sizeof(Floating) == sizeof(float) ? 9 : 17;
  const auto reads_back = [value](const char* text) {
    if constexpr (sizeof(Floating) == sizeof(float)) {
      return std::strtof(text, nullptr) == value;
    } else {
      return std::strtod(text, nullptr) == value;
    }
  };
  char digits[40];
  int precision = 1;
  for (; precision < kMostDigits; ++precision) {
    std::snprintf(digits, sizeof digits, "%.*e", precision - 1, static_cast<double>(value));
    if (reads_back(digits)) break;
  }
  std::snprintf(digits, sizeof digits, "%.*e", precision - 1, static_cast<double>(value));
  // digits: [-]d.ddde±XX
  std::string text(digits);
  const bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  const size_t e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string mantissa = text.substr(0, e);
  mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  std::string scientific = mantissa.substr(0, 1);
  if (mantissa.size() > 1) scientific += "." + mantissa.substr(1);
  char exponent_text[16];
  std::snprintf(exponent_text, sizeof exponent_text, "e%c%02d", exponent < 0 ? '-' : '+',
                exponent < 0 ? -exponent : exponent);
  scientific += exponent_text;
  std::string fixed;
  const int count = static_cast<int>(mantissa.size());
  if (value == 0) {
    fixed = "0";
    scientific = "0e+00";
  } else if (exponent < 0) {
    fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  } else if (exponent + 1 >= count) {
    fixed = mantissa + std::string(static_cast<size_t>(exponent + 1 - count), '0');
  } else {
    fixed = mantissa.substr(0, static_cast<size_t>(exponent + 1)) + "." +
            mantissa.substr(static_cast<size_t>(exponent + 1));
  }
  std::string chosen =
      (negative ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
  if (static_cast<ptrdiff_t>(chosen.size()) > last - first) return {last, errc::value_too_large};
  std::memcpy(first, chosen.data(), chosen.size());
  return {first + chosen.size(), errc{}};
}

inline to_chars_result to_chars(char* first, char* last, float value) {
  return shortest_to_chars(first, last, value);
}

inline to_chars_result to_chars(char* first, char* last, double value) {
  return shortest_to_chars(first, last, value);
}

// std::from_chars of a double in the general format, through strtod in
// the C locale the page's C library keeps.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  const std::string text(first, last);
  char* end = nullptr;
  const double read = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  value = read;
  return {first + (end - text.c_str()), errc{}};
}
}  // namespace std
#endif
