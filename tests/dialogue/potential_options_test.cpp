// The potential's options over every kind of the table: each kind takes
// its own parameters, needs each of them and refuses the others'.
#include "dialogue/potential_options.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "numerics/potential_kinds.h"

namespace talvorin {
namespace {

// Keyed by option name and read with at(), which throws std::out_of_range for an unknown key, so a
// parameter added to the table of kinds needs a sample here too.
const std::map<std::string_view, std::string>& sample_texts() {
  static const std::map<std::string_view, std::string> texts = {
      {"--z", "11"},     {"--a", "0.6"},   {"--a1", "2"}, {"--a2", "1"},
      {"--h", "1.6644"}, {"--d", "0.584"}, {"--n", "11"}};
  return texts;
}

// Builds a complete set for one kind: its number, the charge and a sample for each of its
// parameters. The tests start from it and add one thing to provoke a refusal.
GivenOptions given_for(const PotentialKind& kind) {
  GivenOptions given;
  given.add("--potential", std::to_string(kind.number));
  given.add("--z", sample_texts().at("--z"));
  for (const PotentialParameterInfo& parameter : kind.parameters)
    given.add(parameter.option, sample_texts().at(parameter.option));
  return given;
}

// An accepted set gives the empty string, so a comparison with an expected message also fails when
// nothing was refused. Exceptions other than OptionError pass through to the test.
std::string refusal(const GivenOptions& given) {
  try {
    read_potential_options(given, false);
  } catch (const OptionError& error) {
    return error.message;
  }
  return "";
}

TEST(PotentialOptions, EachKindReadsItsParametersIntoTheirFields) {
  for (const PotentialKind& kind : potential_kinds()) {
    const PotentialInputs p = read_potential_options(given_for(kind), false).potential;
    // Compares addresses: the lookup must return the table's own entry, which is why the loop
    // takes each kind by reference.
    EXPECT_EQ(potential_kind_of(p.pot), &kind);
    EXPECT_EQ(p.Z.value(), 11.0f);
    for (const PotentialParameterInfo& parameter : kind.parameters) {
      // The field is reached through the table's member pointer. The expected value converts the
      // same text with dialogue_number, so a fraction such as 0.584 is rounded alike on both
      // sides.
      EXPECT_EQ(p.*parameter.field,
                dialogue_number(parameter.option, sample_texts().at(parameter.option)))
          << parameter.option;
    }
  }
}

TEST(PotentialOptions, EachKindNeedsEachOfItsParametersAndRefusesTheOthers) {
  for (const PotentialKind& kind : potential_kinds()) {
    const std::string number = std::to_string(kind.number);
    for (const PotentialParameterInfo& missing : kind.parameters) {
      GivenOptions given;
      given.add("--potential", number);
      for (const PotentialParameterInfo& parameter : kind.parameters) {
        // Identity, not equal contents, picks the one parameter to leave out.
        if (&parameter != &missing)
          given.add(parameter.option, sample_texts().at(parameter.option));
      }
      // No --z was given either, yet the message must name the parameter left out.
      EXPECT_EQ(refusal(given),
                std::string(missing.option) + " is missing (potential " + number + " needs it)");
    }
    for (const PotentialParameterInfo* other : every_potential_parameter()) {
      if (belongs_to(kind, *other)) continue;
      GivenOptions given = given_for(kind);
      // The set was complete before this, so the foreign option is its only fault.
      given.add(other->option, sample_texts().at(other->option));
      EXPECT_EQ(refusal(given), std::string(other->option) + " belongs to potential " +
                                    std::to_string(owner_of(*other).number));
    }
  }
}

TEST(PotentialOptions, ThePotentialsNumbersAreTheTables) {
  GivenOptions given;
  // The first number past the table: with three kinds, 4 is refused as not from 1 to 3.
  given.add("--potential", std::to_string(potential_kinds().size() + 1));
  EXPECT_EQ(refusal(given), "--potential must be from 1 to " +
                                std::to_string(potential_kinds().size()) + ", not '" +
                                std::to_string(potential_kinds().size() + 1) + "'");
}

}  // namespace
}  // namespace talvorin
