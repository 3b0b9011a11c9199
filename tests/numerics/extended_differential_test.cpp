// The software Extended gives the x87's bits for every correctly rounded
// operation; a few thousand hard cases per operation here, 10^8 by hand:
//   build/release/tests/numerics/extended_differential --count=100000000
#include "numerics/extended_differential.h"

#include <gtest/gtest.h>

namespace talvorin::differential {
namespace {

TEST(ExtendedDifferential, SoftwareGivesTheX87BitsOperationByOperation) {
  constexpr std::uint64_t kSeed = 20261223;
  constexpr std::uint64_t kCount = 30000;
  for (const OperationName& operation : operations()) {
    const Report report = compare(operation.operation, kSeed, 0, kCount);
    EXPECT_EQ(report.differences, 0u) << operation.name << ": " << report.first_difference;
  }
}

}  // namespace
}  // namespace talvorin::differential
