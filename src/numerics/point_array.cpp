/*
 * Allocates the zeroed grid array, turning unusable sizes and a failed allocation into the
 * program's own run-time errors.
 */
#include "numerics/point_array.h"

#include <new>

namespace talvorin {

PointArray PointArray::create(Real npts) {
  const int upper_bound = to_integer(npts);
  // Has to come before the cast: −1 would wrap to a count of 0 and pass the size check below.
  if (upper_bound < 0) raise(ErrorNumber::SubscriptOutOfRange, Subsystem::Failures);
  const auto count = static_cast<std::size_t>(upper_bound) + 1;
  if (count * sizeof(Real) > kMostBytes) {
    raise(ErrorNumber::SubscriptOutOfRange, Subsystem::Failures);
  }
  PointArray array;
  array.elements_.reset(new (std::nothrow) Real[count]());
  if (!array.elements_) raise(ErrorNumber::OutOfMemory, Subsystem::Failures);
  array.size_ = count;
  return array;
}

void PointArray::raise_out_of_range() {
  raise(ErrorNumber::SubscriptOutOfRange, Subsystem::Failures);
}

}  // namespace talvorin
