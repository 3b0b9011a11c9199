// What the explorer shows and what its keys change: the trial energy and
// its step, the angular momentum, what is drawn, the eigenvalue marked.
//
// apply_key is the keys' meaning, and nothing more: it changes the state
// where a key says so at once (the energy by its step, the step, L, what
// is drawn) and tells the explorer what else the key asks for (a state of
// the ladder, the eigenvalue, an energy typed, the end).
#pragma once

#include <optional>
#include <string>

#include "numerics/potential.h"
#include "numerics/real.h"
#include "platform/key.h"

namespace talvorin {

// The angular momenta the explorer shows, as `talvorin levels` lists them.
inline constexpr int kMostExploredL = 30;

struct ExplorerState {
  PotentialInputs potential;
  int l = 0;
  Real npts;  // grid intervals, odd
  Real rmax;  // outer radius
  Real E;     // the trial energy, always below 0
  Real step;  // what Up and Down add to it and take from it

  bool density = false;         // |P|² instead of P
  bool potential_shown = true;  // the effective potential drawn
  bool help = false;            // the help over the plot
  bool whole_radius = false;    // the plot out to rmax, not to view_rmax
  // Where the plot's radius ends: where the state looked at has decayed
  // (view_radius.h), chosen when the state changes, not as E moves.
  double view_rmax = 0;
  // The energy view_rmax was fitted at; none where it was given.
  std::optional<Real> view_fitted_at;
  std::optional<Real> marked;  // the eigenvalue Enter found, for this L …
  int marked_nodes = 0;        // … of the state with this many nodes
  std::string note;            // a line of news for row 2, or empty
  // Why the last key could not do what it asks (an energy out of bounds),
  // told on the bottom row in place of the keys until the next key.
  std::string refusal;
};

// The refusals of an energy, told on the bottom row.
inline constexpr const char* kEnergyNotNegative = "la energia debe ser negativa";
inline constexpr const char* kEnergyBeyondReals = "la energia no cabe en un Real";

// What a key asks of the explorer beyond the state it changed.
enum class KeyRequest : unsigned char {
  None,           // nothing: the state changed (or not), draw it
  NewL,           // L changed: the ladder again, the mark forgotten
  NextState,      // Tab: E to the next state up the ladder, its step anew
  PreviousState,  // Shift+Tab: E to the next state down, its step anew
  Converge,       // Enter: the eigenvalue nearest E, marked
  TypeEnergy,     // E: an energy typed on the bottom row
  Spectrum,       // G: the case's Grotrian diagram, a level of it to open
  TypeGrid,       // R: the points and Rmax typed on the bottom row
  ToDialogue,     // C: the dialogue, with this case's answers typed
  TellLink,       // O: the command line that reopens this state, written out
  Leave,          // Esc: the end of the exploration
  Break,          // Ctrl+C or Ctrl+Break: the break, as in the dialogue
};

KeyRequest apply_key(ExplorerState& state, Key key);

// The step of a starting energy: a hundredth of its order of magnitude,
// as a power of ten (−0.45 steps by 0.001).
Real starting_step(Real E);

// The steps PgUp and PgDn reach at E: from |E|/10⁶ (the Real still tells
// E from E plus the step) up to |E| itself, so that the range follows the
// energy's scale whatever it is.
inline constexpr double kSmallestStepOfEnergy = 1e-6;
inline constexpr double kLargestStepOfEnergy = 1.0;
bool step_fits(Real step, Real E);

}  // namespace talvorin
