// Which Extended this build evaluates in: the x87 long double (the default
// on x86-64) or the software type (everywhere else, and on x86-64 with
// -DTALVORIN_EXTENDED=software). Both give the same digits; the rest of the
// program sees the chosen one as talvorin::Extended, through real.h.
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

}  // namespace talvorin
