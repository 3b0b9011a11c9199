// Which Extended this build evaluates in: the x87 long double (the default
// on x86-64) or the software type (everywhere else, and on x86-64 with
// -DTALVORIN_EXTENDED=software). Both give the same digits; the rest of the
// program sees only the names declared here.
#pragma once

#if TALVORIN_EXTENDED_SOFTWARE
#include "numerics/private/soft_extended.h"
namespace talvorin {
namespace extended_type = soft;
}
#else
#include "numerics/private/x87_extended.h"
namespace talvorin {
namespace extended_type = x87;
}
#endif

namespace talvorin {

using extended_type::Extended;

using extended_type::operator+;
using extended_type::operator-;
using extended_type::operator*;
using extended_type::operator/;
using extended_type::operator==;
using extended_type::operator<=>;
using extended_type::absolute;
using extended_type::exponential;
using extended_type::exponential_core;
using extended_type::integer_part;
using extended_type::log2_product;
using extended_type::power;
using extended_type::square_root;
using extended_type::store;
using extended_type::to_integer;
using extended_type::two_to_power_minus_one;

}  // namespace talvorin
