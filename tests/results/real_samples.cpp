#include "real_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace talvorin::testing {

namespace {

constexpr std::uint32_t kSignBit = 0x80000000u;

bool is_finite(std::uint32_t bits) { return (bits & 0x7f800000u) != 0x7f800000u; }

// The Real at `bits` and up to `reach` neighbours on each side, in both signs.
void add_with_neighbours(std::vector<Real>& reals, float value, int reach) {
  const std::uint32_t bits = Real(std::fabs(value)).bits();
  for (int offset = -reach; offset <= reach; ++offset) {
    const auto neighbour = static_cast<std::uint32_t>(static_cast<std::int64_t>(bits) + offset);
    if (neighbour > 0x7f7fffffu) continue;  // below zero or beyond the largest Real
    reals.push_back(Real::from_bits(neighbour));
    reals.push_back(Real::from_bits(neighbour | kSignBit));
  }
}

}  // namespace

std::vector<Real> spread_reals(std::uint32_t seed, int significant_digits) {
  std::mt19937 random(seed);
  std::vector<Real> reals;

  // Random bit patterns: every binade and both signs alike.
  for (int i = 0; i < 80'000; ++i) {
    const std::uint32_t bits = random();
    if (is_finite(bits)) reals.push_back(Real::from_bits(bits));
  }

  // Subnormals: the first and last ones, and random ones.
  for (std::uint32_t bits = 1; bits <= 256; ++bits) reals.push_back(Real::from_bits(bits));
  for (std::uint32_t bits = 0x7fff00u; bits <= 0x800100u; ++bits) {
    reals.push_back(Real::from_bits(bits));
  }
  std::uniform_int_distribution<std::uint32_t> subnormal(1, 0x7fffffu);
  for (int i = 0; i < 20'000; ++i)
    reals.push_back(Real::from_bits(subnormal(random) | (random() & kSignBit)));

  // Powers of ten from 1e-45 to 1e38 with 16 neighbours each side.
  for (int power = -45; power <= 38; ++power) {
    const float value = std::strtof(("1e" + std::to_string(power)).c_str(), nullptr);
    if (value != 0.0f && std::isfinite(value)) add_with_neighbours(reals, value, 16);
  }

  // Rounding boundaries: D.5 × 10^q for random D of `significant_digits`
  // digits, and the all-nines D whose rounding carries into a new digit.
  std::uint64_t lowest = 1;
  for (int i = 1; i < significant_digits; ++i) lowest *= 10;
  std::uniform_int_distribution<std::uint64_t> leading(lowest, lowest * 10 - 1);
  std::uniform_int_distribution<int> decimal_power(-52, 38);
  auto add_boundary = [&](std::uint64_t digits, int power) {
    const std::string text = std::to_string(digits) + "5e" + std::to_string(power);
    const float value = std::strtof(text.c_str(), nullptr);
    if (value != 0.0f && std::isfinite(value)) add_with_neighbours(reals, value, 2);
  };
  for (int i = 0; i < 20'000; ++i) add_boundary(leading(random), decimal_power(random));
  for (int power = -52; power <= 38; ++power) add_boundary(lowest * 10 - 1, power);
  return reals;
}

void expect_for_spread_reals(std::uint32_t seed, int significant_digits,
                             const std::function<std::string(Real)>& form,
                             const std::function<const char*(Real, const std::string&)>& check) {
  int failures = 0;
  for (const Real x : spread_reals(seed, significant_digits)) {
    const std::string text = form(x);
    const char* problem = check(x, text);
    if (problem == nullptr) continue;
    ADD_FAILURE() << problem << ": bits " << std::hex << x.bits() << " gave \"" << text
                  << "\" (seed " << std::dec << seed << ")";
    if (++failures == 10) return;
  }
}

}  // namespace talvorin::testing
