// One term of the normalisation's sum of squares, S = P(i)^2 + S, as the
// dialogue's arithmetic forms it: power(P(i), 2) + S in Extended, stored as
// a Real. The power goes through a logarithm and an exponential; the
// square of a Real is exact in an Extended, and wherever the sum lies far
// from a point halfway between two Reals both give the same stored Real.
#pragma once

#include "numerics/real.h"

namespace talvorin {

// power(p, 2) + s, or where that cannot change the Real it stores as,
// p · p + s (exact square, one rounding): store() of the result is
// store(power(p, 2) + s) always, with any error raised as there.
Extended square_plus(Real p, Real s);

}  // namespace talvorin
