// The yardstick of the session benchmark: a bare solver that computes what
// one session of the dialogue computes, in the same arithmetic, and nothing
// else. No screen, no plots, no platform, no progress counter, no checks of
// the run-time errors: a session that ends normally, as plainly as it can
// be written in one file.
//
// Standard input holds the answers in the dialogue's order, one a line:
// the point count (empty: 500), the potential, Z, the potential's
// parameters (A, a1, a2 for 2; H, D, N for 3), L, E, the outer radius (again
// on a further line for each radius whose start value vanishes), then the
// results file's name. The file written is the dialogue's, byte for byte
// (its first line holds the date and time of the run).
//
// The arithmetic is the dialogue's: every expression in the x87's long
// double, each assignment rounded once to a float; x² is 2^(2·log2 |x|) and
// exp(x) 2^(x·log2 e), by the processor's FYL2X, F2XM1 and FSCALE; three
// evaluations of the potential a step, none kept for the next.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#if !defined(__x86_64__) && !defined(__i386__)
#error "the bare solver uses the x87 instructions"
#endif

namespace {

using Extended = long double;

Extended y_log2_x(Extended y, Extended x) {
  Extended result = 0.0L;
  __asm__("fyl2x" : "=t"(result) : "0"(x), "u"(y) : "st(1)");
  return result;
}

Extended two_to_x_minus_1(Extended x) {
  Extended result = 0.0L;
  __asm__("f2xm1" : "=t"(result) : "0"(x));
  return result;
}

Extended scale(Extended x, Extended n) {
  Extended result = 0.0L;
  __asm__("fscale" : "=t"(result) : "0"(x), "u"(n));
  return result;
}

Extended round_to_nearest(Extended x) {
  Extended result = 0.0L;
  __asm__("frndint" : "=t"(result) : "0"(x));
  return result;
}

// 2^t.
Extended exponential_core(Extended t) {
  if (!(std::fabs(t) < 32767.5L)) return 0.0L;  // t < 0 in a session that ends normally
  const Extended n = round_to_nearest(t);
  const Extended f = t - n;
  Extended r = two_to_x_minus_1(std::fabs(f)) + 1.0L;
  if (f < 0.0L) r = 1.0L / r;
  if (n != 0.0L) r = scale(r, n);
  return r;
}

Extended exponential(Extended x) {
  constexpr Extended kLog2E = 0x1.71547652b82fe178p+0L;
  if (x == 0.0L) return 1.0L;
  return exponential_core(x * kLog2E);
}

// x²: 2^(2·log2 |x|), never x·x.
Extended squared(Extended x) {
  if (x == 0.0L) return 0.0L;
  return exponential_core(y_log2_x(2.0L, std::fabs(x)));
}

struct Answers {
  float npts = 0, pot = 0, Z = 0, A = 0, a1 = 0, a2 = 0, H = 0, D = 0, N = 0, L = 0, E = 0;
};

std::string read_line() {
  std::string line;
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    if (c != '\r') line += static_cast<char>(c);
  }
  return line;
}

float read_real() { return static_cast<float>(std::strtod(read_line().c_str(), nullptr)); }

struct Solver {
  Answers in;
  float Rmax = 0, h = 0, r = 0, V = 0, F = 0, cm = 0, c0 = 0, S = 0, Pmax = 0, rpos = 0;
  std::vector<float> P;

  void evaluate() {
    if (in.pot == 1.0f) {
      V = static_cast<float>(static_cast<Extended>(-in.Z) / r);
    } else if (in.pot == 2.0f) {
      const Extended z_less_half = static_cast<Extended>(in.Z) - 0.5L;
      const Extended inner = exponential(static_cast<Extended>(-in.a1) * r) * in.A;
      const Extended outer = (1.0L - in.A) * exponential(static_cast<Extended>(-in.a2) * r);
      V = static_cast<float>(-((inner + outer) * z_less_half + 1.0L) / r);
    } else if (in.pot == 3.0f) {
      const Extended charge = static_cast<Extended>(in.Z) - in.N + 1.0L;
      if (static_cast<Extended>(r) / in.D >= 75.0L) {
        V = static_cast<float>(-charge / r);
      } else {
        const Extended screening =
            (static_cast<Extended>(in.N) - 1.0L) /
            (in.H * (exponential(static_cast<Extended>(r) / in.D) - 1.0L) + 1.0L);
        V = static_cast<float>(-(charge + screening) / r);
      }
    }
    const Extended centrifugal = (static_cast<Extended>(in.L) + 1.0L) / squared(r) * in.L;
    F = static_cast<float>(centrifugal - 2.0L * in.E + 2.0L * V);
  }

  Extended start_value(Extended radius) const {
    return exponential(-std::sqrt(-2.0L * in.E) * radius) * 1000.0L;
  }

  bool start() {
    const auto last = static_cast<std::size_t>(in.npts);
    h = static_cast<float>(static_cast<Extended>(Rmax) / in.npts);
    P[last] = static_cast<float>(start_value(Rmax));
    if (P[last] == 0.0f) return false;
    P[last - 1] = static_cast<float>(start_value(static_cast<Extended>(Rmax) - h));
    return true;
  }

  void integrate() {
    for (float i = in.npts - 1.0f; i >= 2.0f; i = i - 1.0f) {
      const auto k = static_cast<std::size_t>(i);
      r = static_cast<float>((static_cast<Extended>(i) - 1.0L) * h);
      evaluate();
      cm = static_cast<float>(1.0L - squared(h) * F / 12.0L);
      r = static_cast<float>(static_cast<Extended>(h) * i);
      evaluate();
      c0 = static_cast<float>(squared(h) * 5.0L * F / 12.0L + 1.0L);
      r = static_cast<float>((static_cast<Extended>(i) + 1.0L) * h);
      evaluate();
      F = static_cast<float>(1.0L - squared(h) * F / 12.0L);
      P[k - 1] = static_cast<float>(
          (static_cast<Extended>(P[k]) * 2.0L * c0 - static_cast<Extended>(P[k + 1]) * F) / cm);
    }
  }

  void normalise() {
    const auto last = static_cast<std::size_t>(in.npts);
    S = 0.0f;
    for (std::size_t i = 1; i <= last; ++i) S = static_cast<float>(squared(P[i]) + S);
    S = static_cast<float>(static_cast<Extended>(S) * h);
    Pmax = 0.0f;
    rpos = 0.0f;
    for (std::size_t i = 1; i <= last; ++i) {
      P[i] = static_cast<float>(P[i] / std::sqrt(static_cast<Extended>(S)));
      if (std::fabs(P[i]) > Pmax) {
        Pmax = std::fabs(P[i]);
        rpos = static_cast<float>(i);
      }
    }
    rpos = static_cast<float>(static_cast<Extended>(rpos) * h);
  }
};

// The decimal digits of |x| (x not 0) rounded to `count` significant
// digits with halves away from zero, without trailing zeros, and k with
// |x| = 0.d1…dn × 10^k. printf, rounding toward zero, gives the exact first
// count + 1 digits; the last of them decides.
std::string rounded_digits(float x, int count, int& k) {
  char exact[48];
  const int rounding = std::fegetround();
  std::fesetround(FE_TOWARDZERO);
  std::snprintf(exact, sizeof exact, "%.*e", count, std::fabs(static_cast<double>(x)));
  std::fesetround(rounding);
  std::string digits(1, exact[0]);
  const char* exponent = std::strchr(exact, 'e');
  digits.append(static_cast<const char*>(exact) + 2, exponent);
  k = std::atoi(exponent + 1) + 1;
  const bool up = digits[static_cast<std::size_t>(count)] >= '5';
  digits.resize(static_cast<std::size_t>(count));
  if (up) {
    int at = count - 1;
    while (at >= 0 && digits[static_cast<std::size_t>(at)] == '9') {
      digits[static_cast<std::size_t>(at)] = '0';
      --at;
    }
    if (at < 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++k;
    } else {
      ++digits[static_cast<std::size_t>(at)];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return digits;
}

std::string two_digit_exponent(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d", value < 0 ? '-' : '+', std::abs(value));
  return text;
}

std::string free_form(float x) {
  if (x == 0.0f) return " 0 ";
  std::string text = x < 0.0f ? "-" : " ";
  int k = 0;
  const std::string d = rounded_digits(x, 7, k);
  const int n = static_cast<int>(d.size());
  if (k <= 7 && n - k <= 7) {
    if (k <= 0) {
      text += "." + std::string(static_cast<std::size_t>(-k), '0') + d;
    } else if (k < n) {
      text +=
          d.substr(0, static_cast<std::size_t>(k)) + "." + d.substr(static_cast<std::size_t>(k));
    } else {
      text += d + std::string(static_cast<std::size_t>(k - n), '0');
    }
  } else {
    text += d.substr(0, 1);
    if (n > 1) text += "." + d.substr(1);
    text += "E" + two_digit_exponent(k - 1);
  }
  return text + " ";
}

// " ####    ###.##^^^^" of a whole i ≥ 1 and of p.
std::string data_line(std::size_t i, float p) {
  char index[16];
  std::snprintf(index, sizeof index, "%4zu", i);
  std::string text = std::string(" ") + (i > 9999 ? "%" : "") + index + "    ";
  if (p == 0.0f) return text + "  0.00E+00";
  int k = 0;
  std::string d = rounded_digits(p, 4, k);
  d.resize(4, '0');
  return text + (p < 0.0f ? "-" : " ") + d.substr(0, 2) + "." + d.substr(2) + "E" +
         two_digit_exponent(k - 2);
}

// The results file as one text, its lines ended by CR LF; zone moves pad
// to the next multiple of 14 columns.
class ResultsText {
 public:
  void add(const std::string& text) { line_ += text; }
  void zone_move() { line_.append(14 - line_.size() % 14, ' '); }
  void end_line() {
    text_ += line_ + "\r\n";
    line_.clear();
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_, line_;
};

std::string clock_line() {
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local = {};
  localtime_r(&now.tv_sec, &local);
  int seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  if (now.tv_nsec / 10000000 >= 50) ++seconds;
  char text[64];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d    %02d:%02d:%02d", local.tm_mon + 1,
                local.tm_mday, local.tm_year + 1900, seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

std::string results(const Solver& s) {
  const Answers& in = s.in;
  ResultsText file;
  file.add(clock_line());
  file.end_line();
  file.add("Solucion ecuaci\xa2n Schrodinger por m\x82todo de Numerov (V 2.1)");
  file.end_line();
  const char* names[] = {"Potencial Hidrogenoide Z/r", "Potencial de Velarquin",
                         "Potencial de Green-Sellin-Zachor"};
  for (int pot = 1; pot <= 3; ++pot) {
    if (in.pot == static_cast<float>(pot)) {
      file.add(names[pot - 1]);
      file.end_line();
    }
  }
  file.add("Carga nuclear Z=" + free_form(in.Z));
  file.zone_move();
  file.add("Momento angular L=" + free_form(in.L) + " (todos valores en u.a.)");
  file.end_line();
  const auto parameter = [&file](const char* text, float value) {
    file.add(text + free_form(value));
    file.end_line();
  };
  if (in.pot == 2.0f) {
    parameter(" Parametro A del potencial=", in.A);
    parameter(" Parametro a1 del potencial=", in.a1);
    parameter(" Parametro a2 del potencial=", in.a2);
  }
  if (in.pot == 3.0f) {
    parameter(" Parametro H del potencial=", in.H);
    parameter(" Parametro D del potencial=", in.D);
    parameter(" Numero de electrones en el atomo N=", in.N);
  }
  file.add("Energia E=" + free_form(in.E));
  file.zone_move();
  file.add("Radio m\xa0ximo de c\xa0lculo=" + free_form(s.Rmax));
  file.end_line();
  file.add("Valores de la funci\xa2n de onda radial P(r) en" + free_form(in.npts) + " puntos");
  file.end_line();
  file.add("Formato: i,P(i)  (valores de ri=i*h con h=" + free_form(s.h) + ")");
  file.end_line();
  for (std::size_t i = 1; i <= static_cast<std::size_t>(in.npts); ++i) {
    file.add(data_line(i, s.P[i]));
    file.end_line();
  }
  return file.text();
}

}  // namespace

int main() {
  Solver s;
  Answers& in = s.in;
  in.npts = read_real();
  if (in.npts == 0.0f) in.npts = 500.0f;
  in.npts = static_cast<float>(std::floor(static_cast<Extended>(in.npts) / 2.0L) * 2.0L + 1.0L);
  s.P.assign(static_cast<std::size_t>(in.npts) + 1, 0.0f);
  in.pot = read_real();
  in.Z = read_real();
  if (in.pot == 2.0f) in.A = read_real(), in.a1 = read_real(), in.a2 = read_real();
  if (in.pot == 3.0f) in.H = read_real(), in.D = read_real(), in.N = read_real();
  in.L = read_real();
  in.E = read_real();
  do {
    s.Rmax = read_real();
  } while (!s.start());
  s.integrate();
  s.normalise();

  const std::string name = read_line();
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) return 1;
  const std::string text = results(s);
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written ? 0 : 1;
}
