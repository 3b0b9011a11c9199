/*
 * Checks how PointArray is created and indexed, and which error each bad count or index raises.
 * The count is an upper bound, rounded to an integer, and gives one element more than its value,
 * each starting at +0. An index goes through the same kind of rounding before it meets the bounds.
 */
#include "numerics/point_array.h"

#include <gtest/gtest.h>

#include "support/expect_error.h"

namespace talvorin {
namespace {

TEST(PointArrayCreate, AcceptedCountsGiveZeroedElements) {
  struct Row {
    float npts;
    std::size_t size;
  };
  // 16383 is the largest upper bound: 16384 Reals are exactly 65536 bytes.
  for (const Row row : {Row{1, 2}, Row{0, 1}, Row{501, 502}, Row{16383, 16384}, Row{2.5f, 3}}) {
    // The bound 2.5 is a tie and rounds to the even 2, leaving elements 0, 1 and 2, so the size is
    // 3.
    const PointArray array = PointArray::create(Real(row.npts));
    ASSERT_EQ(array.size(), row.size) << row.npts;
    for (std::size_t k = 0; k < array.size(); ++k) {
      const Real element = array[Real(static_cast<float>(k))];
      ASSERT_EQ(element.bits(), 0u) << "element " << k << " is not +0";
    }
  }
}

TEST(PointArrayCreate, LimitsRaiseTheirErrors) {
  EXPECT_RUN_TIME_ERROR(PointArray::create(Real(-1.0f)), ErrorNumber::SubscriptOutOfRange);
  EXPECT_RUN_TIME_ERROR(PointArray::create(Real(-3.0f)), ErrorNumber::SubscriptOutOfRange);
  EXPECT_RUN_TIME_ERROR(PointArray::create(Real(16385.0f)), ErrorNumber::SubscriptOutOfRange);
  EXPECT_RUN_TIME_ERROR(PointArray::create(Real(32767.0f)), ErrorNumber::SubscriptOutOfRange);
  // The conversion to an integer fails first above 32767.
  EXPECT_RUN_TIME_ERROR(PointArray::create(Real(40001.0f)), ErrorNumber::Overflow);
  // This tie rounds to the even 32768, one past the 16-bit range, so the conversion fails before
  // the bound is looked at.
  EXPECT_RUN_TIME_ERROR(PointArray::create(Real(32767.5f)), ErrorNumber::Overflow);
}

TEST(PointArrayAccess, IndicesOutsideTheBoundsRaise) {
  PointArray array = PointArray::create(3_r);
  array[3_r] = 7_r;
  EXPECT_EQ(array[3_r].value(), 7.0f);
  // An index is converted to the nearest integer, ties to even.
  EXPECT_EQ(array[Real(2.5f)].value(), 0.0f);
  EXPECT_EQ(array[Real(3.4f)].value(), 7.0f);
  EXPECT_RUN_TIME_ERROR(array[4_r], ErrorNumber::SubscriptOutOfRange);
  EXPECT_RUN_TIME_ERROR(array[Real(-1.0f)], ErrorNumber::SubscriptOutOfRange);
  EXPECT_RUN_TIME_ERROR(array[Real(40000.0f)], ErrorNumber::Overflow);

  // A default-constructed array has no element 0 either.
  const PointArray missing;
  EXPECT_RUN_TIME_ERROR(missing[0_r], ErrorNumber::SubscriptOutOfRange);
}

}  // namespace
}  // namespace talvorin
