// The accuracy measurement by hand:
//   extended_accuracy [--count=N] [--seed=S]
// prints, for y · log2 x and 2^f − 1, the errors of the software type and
// of the x87 against the 113-bit reference and the distances between the
// two, in last places of Extended; then how often x² and exp(x) of a Real
// store differently on the two types, with the first such operand.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "numerics/extended_accuracy.h"

int main(int argc, char** argv) {
  using namespace talvorin::accuracy;
  std::uint64_t count = 1'000'000;
  std::uint64_t seed = 1223;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--count=")) {
      count = std::strtoull(argv[i] + 8, nullptr, 10);
    } else if (argument.starts_with("--seed=")) {
      seed = std::strtoull(argv[i] + 7, nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: %s [--count=N] [--seed=S]\n", argv[0]);
      return 2;
    }
  }
  for (const auto& [step, name] :
       {std::pair{Step::Log2Product, "y*log2(x)"}, std::pair{Step::TwoToPowerMinusOne, "2^f-1"}}) {
    const Measurement m = measure(step, seed, count);
    std::printf("%s, seed %llu, %llu cases\n", name, static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(m.cases));
    std::printf("  software error (ulp, rounded up): %s; worst %.4f\n",
                m.software_error.text().c_str(), m.worst_software_error_ulp);
    std::printf("  x87 error      (ulp, rounded up): %s; worst %.4f\n", m.x87_error.text().c_str(),
                m.worst_x87_error_ulp);
    std::printf("  software - x87 distance (ulp):    %s\n", m.distance.text().c_str());
    std::printf("  worst software case: %s\n", m.worst_software_case.c_str());
    std::fflush(stdout);
  }
  int status = 0;
  constexpr std::uint64_t kShortReals = 4096 * 254;
  for (const auto& [use, name] :
       {std::pair{Use::Square, "x^2 stored"}, std::pair{Use::Exponential, "exp(x) stored"},
        std::pair{Use::ShortSquare, "x^2 stored, all x > 0 of <= 13 bits"}}) {
    const StoredComparison c =
        compare_stored(use, seed, use == Use::ShortSquare ? kShortReals : count);
    std::printf("%s, seed %llu: %llu Reals, %llu differences, %llu not at a midpoint\n", name,
                static_cast<unsigned long long>(seed), static_cast<unsigned long long>(c.cases),
                static_cast<unsigned long long>(c.differences),
                static_cast<unsigned long long>(c.differences_off_midpoint));
    if (c.differences != 0) {
      std::printf("  first: %s\n", c.first_difference.c_str());
      if (use != Use::Exponential) {
        std::printf("  the rounded product x*x is the software's in %llu, the x87's in %llu\n",
                    static_cast<unsigned long long>(c.software_is_product),
                    static_cast<unsigned long long>(c.x87_is_product));
      }
    }
    if (c.differences_off_midpoint != 0) {
      std::printf("  first not at a midpoint: %s\n", c.first_off_midpoint.c_str());
      status = 1;
    }
    std::fflush(stdout);
  }
  return status;
}
