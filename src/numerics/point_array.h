// The point array P[0 … upper bound] of Reals: the radial function on the
// grid. It is created once, from the point count, and lives until the
// program ends; every access converts its index to an integer and checks it
// against the bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "numerics/real.h"

namespace talvorin {

class PointArray {
 public:
  // The largest array the program may create, in bytes: 16384 Reals, so
  // the largest point count (upper bound) is 16383.
  static constexpr std::size_t kMostBytes = 65536;
  static constexpr int kMostPoints = static_cast<int>(kMostBytes / sizeof(Real)) - 1;

  // An array that does not exist yet: every access is out of range.
  PointArray() = default;

  // Creates P[0 … npts] with every element +0. The point count is converted
  // to an integer ("Overflow" above 32767); an upper bound below 0 or an
  // array above 65536 bytes is "Subscript out of range"; memory that cannot
  // be had is "Out of memory".
  static PointArray create(Real npts);

  // The element at `index` converted to an integer; outside 0 … upper bound
  // is "Subscript out of range".
  Real& operator[](Extended index) { return elements_[checked_offset(index)]; }
  Real operator[](Extended index) const { return elements_[checked_offset(index)]; }

  // Number of elements, upper bound + 1 (0 before creation).
  std::size_t size() const { return size_; }

 private:
  std::size_t checked_offset(Extended index) const {
    const int offset = to_integer(index);
    if (__builtin_expect(offset < 0 || static_cast<std::size_t>(offset) >= size_, 0)) {
      raise_out_of_range();
    }
    return static_cast<std::size_t>(offset);
  }
  [[noreturn]] static void raise_out_of_range();

  std::unique_ptr<Real[]> elements_;
  std::size_t size_ = 0;
};

}  // namespace talvorin
