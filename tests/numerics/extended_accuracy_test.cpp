// y · log2 x and 2^f − 1 of the software type lie within one last place of
// Extended of the exact value; x² and exp(x) of a Real store alike on the
// software type and the x87. By hand, with the x87's own errors and the
// distances between the two:
//   build/release/tests/numerics/extended_accuracy --count=100000000
#include "numerics/extended_accuracy.h"

#include <gtest/gtest.h>

namespace talvorin::accuracy {
namespace {

constexpr std::uint64_t kSeed = 1223;
constexpr std::uint64_t kCount = 20000;

TEST(ExtendedAccuracy, Log2ProductIsWithinOneLastPlace) {
  const Measurement measurement = measure(Step::Log2Product, kSeed, kCount);
  EXPECT_LE(measurement.worst_software_error_ulp, 1.0) << measurement.worst_software_case;
}

TEST(ExtendedAccuracy, TwoToPowerMinusOneIsWithinOneLastPlace) {
  const Measurement measurement = measure(Step::TwoToPowerMinusOne, kSeed, kCount);
  EXPECT_LE(measurement.worst_software_error_ulp, 1.0) << measurement.worst_software_case;
}

TEST(ExtendedAccuracy, SquaresAndExponentialsStoreAsOnTheX87ButAtMidpoints) {
  // x² of a Real with 13 significant bits or fewer can be exactly the
  // midpoint between two Reals; there the last-place error of each type
  // decides, and the two may differ. Nowhere else.
  for (const Use use : {Use::Square, Use::Exponential}) {
    const StoredComparison comparison = compare_stored(use, kSeed, 5 * kCount);
    EXPECT_EQ(comparison.differences_off_midpoint, 0u) << comparison.first_off_midpoint;
  }
}

}  // namespace
}  // namespace talvorin::accuracy
