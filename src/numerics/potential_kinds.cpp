/*
 * Holds the table of potentials the solver can evaluate, and the lookups over it. An entry ties
 * one formula, instantiated for a Real and for an Extended radius, to its parameters' texts and
 * sign rules and to the functions that describe the charge −r·V(r) in double. The solver gets from
 * a `pot` to an entry through potential_kind_of() and calls the formula by its pointer. The charge
 * functions restate their formula by hand, so a change to a formula has to be carried into them
 * too.
 */
#include "numerics/potential_kinds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace talvorin {

namespace {

// The literal constants of the formulas. They are named here because clang
// does not evaluate a consteval literal inside a function template.
constexpr Real half = 0.5_r;
constexpr Real one = 1_r;
constexpr Real seventy_five = 75_r;

// Widening a Real is exact, so the charge functions start from the same parameter values as the
// formulas; only their arithmetic, in double, differs.
double to_double(Real x) { return static_cast<double>(x.value()); }

// ---------------------------------------------------------------------------
// 1: the hydrogen-like potential −Z/r.

template <class Radius>
Extended hydrogen_like(const PotentialInputs& p, Radius r) {
  return -p.Z / r;
}

// −r·V(r) is Z at every radius, so the two bounds and the origin value coincide.
Charges hydrogen_like_charges(const PotentialInputs& p) {
  const double z = to_double(p.Z);
  return {.largest = z, .smallest = z, .origin = z};
}

double hydrogen_like_charge_far_out(const PotentialInputs& p) { return to_double(p.Z); }

double hydrogen_like_energy(const PotentialInputs& p, int n) {
  const double z = to_double(p.Z);
  // −Z²/(2n²), for n from 1 on: Z = 2 gives −2 at n = 1 and −0.5 at n = 2. The leading 2.0 keeps
  // the whole product in double, where n * n alone could overflow an int.
  return -z * z / (2.0 * n * n);
}

// ---------------------------------------------------------------------------
// 2: the Velarquin potential. The effective charge runs from Z + 0.5 at the
// origin to 1 far out. The order of the operations is part of the result.

template <class Radius>
Extended velarquin(const PotentialInputs& p, Radius r) {
  const Extended z_less_half = p.Z - half;
  const Extended inner = exponential(-p.a1 * r) * p.A;
  const Extended outer = (one - p.A) * exponential(-p.a2 * r);
  // As r goes to 0 both exponentials go to 1, inner + outer to A + (1 − A) = 1 and the charge to
  // (Z − 0.5) + 1; once both have decayed only the 1 is left. For Z = 10 that is 10.5 at the
  // origin and 1 far out.
  return -((inner + outer) * z_less_half + one) / r;
}

// The part of A·e^(−a1·r) + (1 − A)·e^(−a2·r) that never decays.
double velarquin_undecayed(const PotentialInputs& p) {
  const double a = to_double(p.A);
  // A rate of exactly 0 makes its exponential 1 at every radius, so its weight stays: A = 0.3, a1
  // = 2 and a2 = 0 give 0.7, both rates 0 give 1, and neither 0 gives 0.
  return (to_double(p.a1) == 0 ? a : 0) + (to_double(p.a2) == 0 ? 1 - a : 0);
}

// 1 + (Z − 0.5)·u(r), u = A·e^(−a1·r) + (1 − A)·e^(−a2·r): a sum of two
// decaying exponentials, u(0) = 1, with at most one extremum between, as
// wide as its decay lengths; sampled across them.
Charges velarquin_charges(const PotentialInputs& p) {
  const double z = to_double(p.Z);
  const double a = to_double(p.A);
  const double a1 = to_double(p.a1);
  const double a2 = to_double(p.a2);
  const auto u = [&](double r) { return a * std::exp(-a1 * r) + (1 - a) * std::exp(-a2 * r); };
  double most = 1;
  double least = 1;
  const double far = velarquin_undecayed(p);
  // The limit far out joins u(0) = 1 as a starting bound, because the sweep below ends at a finite
  // radius.
  most = std::max(most, far);
  least = std::min(least, far);
  const double fast = std::max(a1, a2);
  // The smaller of the rates above 0. A rate of 0 gives way to the other one, so a1 = 0 and a2 = 2
  // make slow = 2 and the end radius is not divided by 0.
  const double slow = std::min(a1 > 0 ? a1 : a2, a2 > 0 ? a2 : a1);
  // With both rates 0, u is 1 throughout and the starting values already are the bounds. Otherwise
  // the radius grows by 5 % a step, which takes about 380 samples for equal rates and more the
  // further they lie apart.
  if (fast > 0) {
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter): a sweep bounded by radius
    for (double r = 1e-4 / fast; r < 1e4 / slow; r *= 1.05) {
      most = std::max(most, u(r));
      least = std::min(least, u(r));
    }
  }
  const double scale = z - 0.5;
  // A Z below 0.5 makes scale negative and turns the order over, so both products are compared: Z
  // = 0.25 with u between 0 and 1 gives −0.25 and 0, hence smallest 0.75 and largest 1.
  return {.largest = 1 + std::max(scale * most, scale * least),
          .smallest = 1 + std::min(scale * most, scale * least),
          .origin = 1 + scale};
}

double velarquin_charge_far_out(const PotentialInputs& p) {
  // With both rates above 0 nothing is left over and the charge is 1; Z = 10.5 with 0.7 undecayed
  // gives 1 + 10 · 0.7 = 8.
  return 1 + (to_double(p.Z) - 0.5) * velarquin_undecayed(p);
}

// ---------------------------------------------------------------------------
// 3: the Green–Sellin–Zachor potential; r / D is computed afresh in the test
// and in the formula, and exactly 75 takes the asymptotic branch.

template <class Radius>
Extended green_sellin_zachor(const PotentialInputs& p, Radius r) {
  // From this ratio on the screening term is dropped, which also keeps the exponential below from
  // being given an argument of 75 or more. With D = 0.5 the change comes at r = 37.5.
  if (r / p.D >= seventy_five) return -(p.Z - p.N + one) / r;
  // As r goes to 0 the denominator goes to 1 and the term to N − 1, which brings the charge up to
  // Z; as the exponential grows the term dies away and leaves Z − N + 1. For Z = N = 10 that is 10
  // at the origin and 1 far out.
  const Extended screening = (p.N - one) / (p.H * (exponential(r / p.D) - one) + one);
  return -((p.Z - p.N + one) + screening) / r;
}

// (Z − N + 1) + (N − 1)·s(r), the screening s falling from 1 to 0.
Charges green_sellin_zachor_charges(const PotentialInputs& p) {
  const double z = to_double(p.Z);
  const double outer = z - to_double(p.N) + 1;
  // With H and D positive the charge moves steadily between its two ends, so they bound it. Which
  // end is larger depends on N: N = 10 puts outer 9 below Z, N = 0.5 puts it 0.5 above, hence the
  // max and min.
  return {.largest = std::max(z, outer), .smallest = std::min(z, outer), .origin = z};
}

double green_sellin_zachor_charge_far_out(const PotentialInputs& p) {
  return to_double(p.Z) - to_double(p.N) + 1;
}

// ---------------------------------------------------------------------------
// The table.

constexpr PotentialParameterInfo kNuclearCharge = {
    .field = &PotentialInputs::Z,
    .symbol = "Z",
    .option = "--z",
    .option_value = "Z",
    .option_help = "nuclear charge (default 1)",
    .json_name = "z",
    .prompt = "carga nuclear=",
    .results_line = "Carga nuclear Z=",
    .page_label = "Z, carga nuclear",
    .sign = SignRule::Positive,
    .wrong_sign = {.english = "is not a nuclear charge: it must be positive",
                   .explorer = "no es una carga nuclear: debe ser positiva",
                   .page = "no es una carga nuclear, que debe ser positiva"},
};

// wrong_sign() tests in this order: with a1 and a2 both negative it reports a1. Zero is allowed
// for either, since velarquin_undecayed() accounts for a term that never decays.
constexpr std::array<PotentialParameterInfo, 3> kVelarquinParameters = {{
    {.field = &PotentialInputs::A,
     .symbol = "A",
     .option = "--a",
     .option_value = "A",
     .option_help = "parameter A of potential 2",
     .json_name = "a",
     .prompt = "parametro A del potencial=",
     .results_line = " Parametro A del potencial=",
     .page_label = "A"},
    {.field = &PotentialInputs::a1,
     .symbol = "a1",
     .option = "--a1",
     .option_value = "A1",
     .option_help = "parameter a1 of potential 2",
     .json_name = "a1",
     .prompt = "parametro a1 del potencial=",
     .results_line = " Parametro a1 del potencial=",
     .page_label = "a1",
     .sign = SignRule::NotNegative,
     .wrong_sign = {.english = "must not be negative: exp(-a1*r) would grow without bound and "
                               "the potential with it",
                    .explorer = "no puede ser negativo: exp(-a1*r) crece sin limite",
                    .page = "no puede ser negativo: exp(−a1·r) crecería sin límite, y el "
                            "potencial con él"}},
    {.field = &PotentialInputs::a2,
     .symbol = "a2",
     .option = "--a2",
     .option_value = "A2",
     .option_help = "parameter a2 of potential 2",
     .json_name = "a2",
     .prompt = "parametro a2 del potencial=",
     .results_line = " Parametro a2 del potencial=",
     .page_label = "a2",
     .sign = SignRule::NotNegative,
     .wrong_sign = {.english = "must not be negative: exp(-a2*r) would grow without bound and "
                               "the potential with it",
                    .explorer = "no puede ser negativo: exp(-a2*r) crece sin limite",
                    .page = "no puede ser negativo: exp(−a2·r) crecería sin límite, y el "
                            "potencial con él"}},
}};

// D divides r in the formula, and it is the one entry that sets options_refuse_zero.
constexpr std::array<PotentialParameterInfo, 3> kGreenSellinZachorParameters = {{
    {.field = &PotentialInputs::H,
     .symbol = "H",
     .option = "--h",
     .option_value = "H",
     .option_help = "parameter H of potential 3",
     .json_name = "h",
     .prompt = "parametro H del potencial=",
     .results_line = " Parametro H del potencial=",
     .page_label = "H",
     .sign = SignRule::Positive,
     .wrong_sign = {.english = "must be positive: with H < 0 the screening H*(exp(r/D)-1)+1 "
                               "passes through 0, a pole with no lowest state, and H = 0 "
                               "screens nothing",
                    .explorer = "debe ser positivo",
                    .page = "debe ser positivo: con H < 0 el apantallamiento H·(exp(r/D) − 1) "
                            "+ 1 pasa por 0, un polo sin estado más bajo, y con H = 0 no "
                            "apantalla nada"}},
    {.field = &PotentialInputs::D,
     .symbol = "D",
     .option = "--d",
     .option_value = "D",
     .option_help = "parameter D of potential 3",
     .json_name = "d",
     .prompt = "parametro D del potencial=",
     .results_line = " Parametro D del potencial=",
     .page_label = "D",
     .sign = SignRule::Positive,
     .options_refuse_zero = true,
     .wrong_sign = {.english = "must be positive: D is the screening length",
                    .explorer = "debe ser positivo: es la longitud de apantallamiento",
                    .page = "debe ser positivo: D es la longitud de apantallamiento"}},
    {.field = &PotentialInputs::N,
     .symbol = "N",
     .option = "--n",
     .option_value = "N",
     .option_help = "parameter N of potential 3: the electrons of the atom",
     .json_name = "electrons",
     .prompt = "Num electrones en el atomo N=",
     .results_line = " Numero de electrones en el atomo N=",
     .page_label = "N, electrones",
     .sign = SignRule::Positive,
     .wrong_sign = {.english = "must be positive: N counts the atom's electrons",
                    .explorer = "debe ser positivo: cuenta los electrones del atomo",
                    .page = "debe ser positivo: N cuenta los electrones del átomo"}},
}};

// A field not named takes its default: exact_energy is given for the first kind alone, electrons
// for the third, and a dialogue step for the two with parameters. A new kind goes at the end with
// the next number, and its parameter array has to be defined above the table.
constexpr std::array<PotentialKind, 3> kPotentialKinds = {{
    {.number = 1,
     .name = "hydrogen-like",
     .option_help = "hydrogen-like -Z/r",
     .menu_line = "1 -> Hidrogenoide Z/r",
     .results_header = "Potencial Hidrogenoide Z/r",
     .page_name = "1 hidrogenoide −Z/r",
     .parameters = {},
     .potential_at = hydrogen_like<Real>,
     .potential_at_extended = hydrogen_like<Extended>,
     .charges = hydrogen_like_charges,
     .charge_far_out = hydrogen_like_charge_far_out,
     .exact_energy = hydrogen_like_energy},
    {.number = 2,
     .name = "Velarquin",
     .option_help = "Velarquin",
     .menu_line = "2 -> de Velarquin",
     .results_header = "Potencial de Velarquin",
     .page_name = "2 de Velarquin",
     .parameters = kVelarquinParameters,
     .dialogue_parameters_step = 8,
     .potential_at = velarquin<Real>,
     .potential_at_extended = velarquin<Extended>,
     .charges = velarquin_charges,
     .charge_far_out = velarquin_charge_far_out},
    {.number = 3,
     .name = "Green-Sellin-Zachor",
     .option_help = "Green-Sellin-Zachor",
     .menu_line = "3 -> de Green-Sellin-Zachor",
     .results_header = "Potencial de Green-Sellin-Zachor",
     .page_name = "3 de Green–Sellin–Zachor",
     .parameters = kGreenSellinZachorParameters,
     .dialogue_parameters_step = 9,
     .potential_at = green_sellin_zachor<Real>,
     .potential_at_extended = green_sellin_zachor<Extended>,
     .charges = green_sellin_zachor_charges,
     .charge_far_out = green_sellin_zachor_charge_far_out,
     .electrons = &PotentialInputs::N},
}};

// The kinds are numbered 1, 2, … in the table's order, which the options'
// range and the dialogue's menu read.
constexpr bool numbered_in_order() {
  for (std::size_t k = 0; k < kPotentialKinds.size(); ++k) {
    if (kPotentialKinds[k].number != static_cast<int>(k) + 1) return false;
  }
  return true;
}
// Checked while compiling, so an entry inserted or moved without renumbering stops the build.
static_assert(numbered_in_order());

}  // namespace

std::span<const PotentialKind> potential_kinds() { return kPotentialKinds; }

// The comparison is exact: 2 finds the second entry, while 0, 2.5 or 4 find none and give null,
// which callers must expect because `pot` is not validated. Small whole numbers are exact in a
// float, so equality misses no kind.
const PotentialKind* potential_kind_of(Real pot) {
  for (const PotentialKind& kind : kPotentialKinds) {
    if (pot == Real(static_cast<float>(kind.number))) return &kind;
  }
  return nullptr;
}

const PotentialParameterInfo& nuclear_charge_parameter() { return kNuclearCharge; }

std::span<const PotentialParameterInfo* const> every_potential_parameter() {
  // Built on the first call and kept, so the span and the pointers in it stay valid for later
  // callers. The order is Z, then the kinds' parameters as the table has them: A, a1, a2, H, D, N.
  static const std::vector<const PotentialParameterInfo*> every = [] {
    std::vector<const PotentialParameterInfo*> list = {&kNuclearCharge};
    for (const PotentialKind& kind : kPotentialKinds) {
      for (const PotentialParameterInfo& parameter : kind.parameters) {
        // Parameters are told apart by their option: one that two kinds shared would be listed
        // once, as the first of them describes it.
        const bool listed = std::any_of(list.begin(), list.end(), [&](const auto* known) {
          return known->option == parameter.option;
        });
        if (!listed) list.push_back(&parameter);
      }
    }
    return list;
  }();
  return every;
}

bool belongs_to(const PotentialKind& kind, const PotentialParameterInfo& parameter) {
  // Z stands in no kind's own list though every formula uses it, so it is matched here for
  // whichever kind is asked about.
  if (parameter.option == kNuclearCharge.option) return true;
  return std::any_of(
      kind.parameters.begin(), kind.parameters.end(),
      [&](const PotentialParameterInfo& own) { return own.option == parameter.option; });
}

const PotentialKind& owner_of(const PotentialParameterInfo& parameter) {
  for (const PotentialKind& kind : kPotentialKinds) {
    // The first match wins: H gives the third kind, and Z, which belongs to all of them, the
    // first.
    if (belongs_to(kind, parameter)) return kind;
  }
  // Reached by a parameter whose option no kind has; the function returns a reference, so it has
  // to name some entry.
  return kPotentialKinds.front();
}

}  // namespace talvorin
