/*
 * Turns one key press into a change of the explorer's state or a request to its caller. The break
 * keys are tested first, then the open help, then the extended keys, then the characters, and the
 * first that applies decides. Values that would leave their range are refused and the old ones
 * stay. Nothing is solved or drawn here.
 */
#include "explore/explorer_state.h"

#include <cmath>

namespace talvorin {

namespace {

// The steps a Real holds with room to spare around the energies of atoms.
constexpr float kSmallestStep = 1e-9f;
constexpr float kLargestStep = 1e3f;

// E + delta, kept below 0: the explorer looks at bound states only, and the
// dialogue's start values need E ≤ 0.
void move_energy(ExplorerState& state, Extended delta) {
  const Real moved = store(Extended(state.E) + delta);
  // Zero is refused too: from E = −0.001 a step of 0.001 up only sets the note, and E stays.
  if (!(moved < 0_r)) {
    state.note = "la energia debe ser negativa";
    return;
  }
  state.E = moved;
  state.note.clear();
}

void scale_step(ExplorerState& state, Real factor, bool up) {
  const Real scaled =
      up ? store(Extended(state.step) * factor) : store(Extended(state.step) / factor);
  // A refused step stays as it was, without a note: PgUp at 1000 would give 10000 and does
  // nothing.
  if (scaled.value() < kSmallestStep || scaled.value() > kLargestStep) return;
  state.step = scaled;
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
  if (key.kind == Key::Kind::CtrlBreak) return KeyRequest::Break;
  // Tested before the help, so that a break gets through while the help is open.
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
        // draw_ladder knows the marked rung by its node count alone, so a mark kept from the old L
        // would colour a rung of the new one.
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
  if (is_letter(key, 'E')) return KeyRequest::TypeEnergy;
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

}  // namespace talvorin
