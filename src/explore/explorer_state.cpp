#include "explore/explorer_state.h"

#include <cmath>

#include "base/run_time_error.h"

namespace talvorin {

namespace {

double magnitude(Real x) { return std::fabs(static_cast<double>(x.value())); }

// E + delta, kept below 0 and within what a Real holds: the explorer looks
// at bound states only, the dialogue's start values need E ≤ 0, and an
// energy beyond the largest Real is refused as the dialogue's prompt
// refuses it, without ending the exploration.
void move_energy(ExplorerState& state, Extended delta) {
  Real moved;
  try {
    moved = store(Extended(state.E) + delta);
  } catch (const RunTimeError& error) {
    if (error.number() != ErrorNumber::Overflow) throw;
    state.refusal = kEnergyBeyondReals;
    return;
  }
  if (!(moved < 0_r)) {
    state.refusal = kEnergyNotNegative;
    return;
  }
  state.E = moved;
  state.note.clear();
}

// The step times or over `factor` in the Reals' arithmetic, where the
// result stays in the range of steps for E. A step the range has left
// behind (E moved since it was chosen) can always come back towards it.
void scale_step(ExplorerState& state, Real factor, bool up) {
  const double wanted =
      up ? magnitude(state.step) * magnitude(factor) : magnitude(state.step) / magnitude(factor);
  const double E = magnitude(state.E);
  if (up ? wanted > E * kLargestStepOfEnergy : wanted < E * kSmallestStepOfEnergy) return;
  state.step = up ? store(Extended(state.step) * factor) : store(Extended(state.step) / factor);
}

// `letter` has to be a capital, as the small one is derived from it: 'D' matches 68 and 68 − 65 +
// 97 = 100.
bool is_letter(Key key, char letter) {
  return key.kind == Key::Kind::Character &&
         (key.code == static_cast<std::uint8_t>(letter) ||
          key.code == static_cast<std::uint8_t>(letter - 'A' + 'a'));
}

}  // namespace

KeyRequest apply_key(ExplorerState& state, Key key) {
  state.refusal.clear();  // told until the next key
  if (key.kind == Key::Kind::CtrlBreak) return KeyRequest::Break;
  if (key.kind == Key::Kind::Character && key.code == ascii::kCtrlC) return KeyRequest::Break;
  // The help stays until a key; that key only closes it.
  if (state.help) {
    state.help = false;
    return KeyRequest::None;
  }
  if (key.kind == Key::Kind::Extended) {
    switch (key.code) {
      case scan::kUp:
        move_energy(state, state.step);
        return KeyRequest::None;
      case scan::kDown:
        move_energy(state, -state.step);
        return KeyRequest::None;
      case scan::kPgUp:
        scale_step(state, 10_r, true);
        return KeyRequest::None;
      case scan::kPgDn:
        scale_step(state, 10_r, false);
        return KeyRequest::None;
      case scan::kLeft:
      case scan::kRight: {
        const int l = state.l + (key.code == scan::kLeft ? -1 : 1);
        if (l < 0 || l > kMostExploredL) return KeyRequest::None;
        state.l = l;
        state.marked.reset();
        state.note.clear();
        return KeyRequest::NewL;
      }
      case scan::kShiftTab:
        return KeyRequest::PreviousState;
      case scan::kF1:
        state.help = true;
        return KeyRequest::None;
      default:
        return KeyRequest::None;
    }
  }
  if (key.kind != Key::Kind::Character) return KeyRequest::None;
  if (key.code == ascii::kTab) return KeyRequest::NextState;
  if (key.code == ascii::kEnter) return KeyRequest::Converge;
  if (key.code == ascii::kEsc) return KeyRequest::Leave;
  if (is_letter(key, 'D')) {
    state.density = !state.density;
    return KeyRequest::None;
  }
  if (is_letter(key, 'V')) {
    state.potential_shown = !state.potential_shown;
    return KeyRequest::None;
  }
  if (is_letter(key, 'T')) {
    state.whole_radius = !state.whole_radius;
    return KeyRequest::None;
  }
  if (is_letter(key, 'E')) return KeyRequest::TypeEnergy;
  if (is_letter(key, 'G')) return KeyRequest::Spectrum;
  if (is_letter(key, 'R')) return KeyRequest::TypeGrid;
  if (is_letter(key, 'C')) return KeyRequest::ToDialogue;
  if (is_letter(key, 'O')) return KeyRequest::TellLink;
  return KeyRequest::None;
}

Real starting_step(Real E) {
  const double magnitude = std::fabs(static_cast<double>(E.value()));
  // Zero has no logarithm, and a step of 0 could never be scaled away from 0.
  if (magnitude == 0) return Real(1e-3f);
  // For E = −13.6 the logarithm is 1.13, its floor 1, and the step 10^(1 − 2) = 0.1.
  const double order = std::floor(std::log10(magnitude));
  return Real(static_cast<float>(std::pow(10.0, order - 2)));
}

bool step_fits(Real step, Real E) {
  const double size = magnitude(step);
  return size >= magnitude(E) * kSmallestStepOfEnergy &&
         size <= magnitude(E) * kLargestStepOfEnergy;
}

}  // namespace talvorin
