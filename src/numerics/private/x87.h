// The x87 instructions behind the exponential core and the power.
//
// They run under the process's x87 control word (round to nearest, 64-bit
// precision, every exception masked), so overflow and underflow inside them
// give +infinity and zero or a subnormal without any report, as the
// exponential core requires.
#pragma once

#if !defined(__x86_64__) && !defined(__i386__)
#error "the exponential core needs the x87 instructions"
#endif

namespace talvorin::x87 {

// y · log2(x) in one operation (FYL2X), for x > 0.
inline long double y_log2_x(long double y, long double x) {
  long double result = 0.0L;
  __asm__("fyl2x" : "=t"(result) : "0"(x), "u"(y) : "st(1)");
  return result;
}

// 2^x − 1 (F2XM1), for −1 ≤ x ≤ 1.
inline long double two_to_x_minus_1(long double x) {
  long double result = 0.0L;
  __asm__("f2xm1" : "=t"(result) : "0"(x));
  return result;
}

// x · 2^n (FSCALE), n a whole number: exact unless the result leaves the
// Extended range.
inline long double scale(long double x, long double n) {
  long double result = 0.0L;
  __asm__("fscale" : "=t"(result) : "0"(x), "u"(n));
  return result;
}

// The nearest whole number, ties to even (FRNDINT under round to nearest).
inline long double round_to_nearest(long double x) {
  long double result = 0.0L;
  __asm__("frndint" : "=t"(result) : "0"(x));
  return result;
}

// A whole number held in a long double, as a 64-bit integer (FISTP, which
// rounds by the control word: exact for a whole number, and with no switch
// of the control word that a C++ cast to an integer would make).
inline long long whole_to_integer(long double whole) {
  long long result = 0;
  __asm__("fistpll %0" : "=m"(result) : "t"(whole) : "st");
  return result;
}

}  // namespace talvorin::x87
