#include "results/listing_texts.h"

#include <charconv>
#include <cstdint>

namespace talvorin {

namespace {

// The power of ten of x's leading digit once x is rounded to `digits`
// significant digits (9.9999999999 to 9 digits leads with 10^1).
int decimal_exponent(double x, int digits) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, digits - 1);
  const std::string text(buffer, result.ptr);
  return std::stoi(text.substr(text.find('e') + 1));
}

}  // namespace

std::string fixed_text(double x, int decimals) {
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string significant_text(double x, int digits) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, digits);
  return {buffer, result.ptr};
}

int kept_decimals(double x, int digits) { return digits - 1 - decimal_exponent(x, digits); }

std::string significant_kept_text(double x, int digits) {
  const int exponent = decimal_exponent(x, digits);
  if (exponent < -5 || exponent >= digits) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, digits - 1);
    return {buffer, result.ptr};
  }
  return fixed_text(x, digits - 1 - exponent);
}

std::string shortest_text(Real x) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x.value());
  return {buffer, result.ptr};
}

nlohmann::ordered_json json_number(const std::string& text) {
  if (text.empty()) return nullptr;
  if (text.find_first_of(".eE") == std::string::npos) {
    std::int64_t whole = 0;
    std::from_chars(text.data(), text.data() + text.size(), whole);
    return whole;
  }
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace talvorin
