// The table of potential kinds: what every entry promises its readers, on
// every kind the table holds, each with a sample of its parameters.
#include "numerics/potential_kinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include "numerics/numerov.h"
#include "numerics/potential_bounds.h"

namespace talvorin {
namespace {

// A sample value of each parameter, by option: a case with a lowest state.
const std::map<std::string_view, float>& sample_values() {
  static const std::map<std::string_view, float> values = {
      {"--z", 11.0f},   {"--a", 0.6f},   {"--a1", 2.0f}, {"--a2", 1.0f},
      {"--h", 1.6644f}, {"--d", 0.584f}, {"--n", 11.0f}};
  return values;
}

PotentialInputs sample_of(const PotentialKind& kind) {
  PotentialInputs p;
  p.pot = Real(static_cast<float>(kind.number));
  p.Z = Real(sample_values().at("--z"));
  for (const PotentialParameterInfo& parameter : kind.parameters)
    p.*parameter.field = Real(sample_values().at(parameter.option));
  return p;
}

TEST(PotentialKinds, EachIsFoundByItsNumberAndNoOtherNumberFindsOne) {
  for (const PotentialKind& kind : potential_kinds())
    EXPECT_EQ(potential_kind_of(Real(static_cast<float>(kind.number))), &kind) << kind.name;
  const auto past_last = static_cast<float>(potential_kinds().size() + 1);
  for (const float none : {0.0f, -1.0f, 1.5f, past_last})
    EXPECT_EQ(potential_kind_of(Real(none)), nullptr) << none;
}

TEST(PotentialKinds, EveryParameterHasItsOwnFieldOptionAndTexts) {
  for (const PotentialParameterInfo* parameter : every_potential_parameter()) {
    EXPECT_TRUE(sample_values().contains(parameter->option))
        << "no sample of " << parameter->option;
    EXPECT_EQ(parameter->option.substr(0, 2), "--");
    EXPECT_FALSE(parameter->prompt.empty()) << parameter->option;
    EXPECT_FALSE(parameter->results_line.empty()) << parameter->option;
    EXPECT_EQ(parameter->sign == SignRule::Any, parameter->wrong_sign.english.empty())
        << parameter->option << ": a sign rule needs its words, and words their rule";
    for (const PotentialParameterInfo* other : every_potential_parameter()) {
      if (other == parameter) continue;
      EXPECT_NE(other->field, parameter->field) << parameter->option << " " << other->option;
      EXPECT_NE(other->option, parameter->option);
    }
  }
}

// V(r) is one formula for both records: the Real record stores the
// Extended record's value at the same radius.
TEST(PotentialKinds, VIsTheSameFormulaInTheRealAndTheExtendedRecord) {
  for (const PotentialKind& kind : potential_kinds()) {
    for (const float r : {0.001f, 0.37f, 1.0f, 4.5f, 60.0f}) {
      NumerovRecord real;
      real.potential = sample_of(kind);
      real.r = Real(r);
      evaluate(real);
      ExtendedNumerovRecord extended;
      extended.potential = sample_of(kind);
      extended.r = Real(r);
      evaluate(extended);
      EXPECT_EQ(real.V, store(extended.V)) << kind.name << " at r=" << r;
      EXPECT_LT(real.V.value(), 0.0f) << kind.name << " attracts at r=" << r;
    }
  }
}

// −r·V(r) lies between the kind's charges, tends to the origin's charge
// at the origin and to the charge far out far away.
TEST(PotentialKinds, TheChargesBoundMinusRTimesV) {
  for (const PotentialKind& kind : potential_kinds()) {
    const PotentialInputs p = sample_of(kind);
    const Charges charges = charges_of(p);
    PotentialFunction v(p);
    const double slack = 1e-6 * charges.largest;
    for (double r = 1e-5; r < 1e3; r *= 1.3) {
      const double charge = -r * v.at(r);
      EXPECT_LE(charge, charges.largest + slack) << kind.name << " at r=" << r;
      EXPECT_GE(charge, charges.smallest - slack) << kind.name << " at r=" << r;
    }
    EXPECT_NEAR(-1e-7 * v.at(1e-7), charges.origin, 1e-4 * charges.origin) << kind.name;
    EXPECT_NEAR(-1e3 * v.at(1e3), kind.charge_far_out(p), 1e-6) << kind.name;
  }
}

// Each parameter with a sign rule is refused, by name, where its value
// breaks the rule; the sample breaks none.
TEST(PotentialKinds, ASignRuleRefusesItsParameterByName) {
  for (const PotentialKind& kind : potential_kinds()) {
    EXPECT_FALSE(wrong_sign(sample_of(kind)).has_value()) << kind.name;
    PotentialInputs negative_charge = sample_of(kind);
    negative_charge.Z = Real(-1.0f);
    ASSERT_TRUE(wrong_sign(negative_charge).has_value());
    EXPECT_EQ(wrong_sign(negative_charge)->parameter, &nuclear_charge_parameter());
    for (const PotentialParameterInfo& parameter : kind.parameters) {
      if (parameter.sign == SignRule::Any) continue;
      PotentialInputs p = sample_of(kind);
      p.*parameter.field = Real(-1.0f);
      const auto wrong = wrong_sign(p);
      ASSERT_TRUE(wrong.has_value()) << parameter.option;
      EXPECT_EQ(wrong->parameter, &parameter);
      EXPECT_EQ(wrong->value.value(), -1.0f);
      p.*parameter.field = Real(0.0f);
      EXPECT_EQ(wrong_sign(p).has_value(), parameter.sign == SignRule::Positive)
          << parameter.option << " = 0";
    }
  }
}

}  // namespace
}  // namespace talvorin
