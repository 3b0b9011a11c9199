// The explorer's mouse: what a click, the wheel and a drag ask of it, in
// the keys' own terms where a key does the same.
#include <cstdlib>

#include "explore/explorer.h"

namespace talvorin {

bool Explorer::handle_pointer(const PointerEvent& pointer) {
  const Key up = Key::extended(scan::kUp);
  const Key down = Key::extended(scan::kDown);
  switch (pointer.kind) {
    case PointerEvent::Kind::Wheel:
      for (int k = 0; k < std::abs(pointer.wheel_steps); ++k) {
        if (!handle(pointer.wheel_steps > 0 ? up : down)) return false;
      }
      return true;
    case PointerEvent::Kind::Press:
      energy_drag_.reset();
      if (state_.help) {
        // The help stays until a key or a click; that click only closes it.
        state_.help = false;
        state_.refusal.clear();
        return true;
      }
      if (on_energy_axis(pointer.x_px, pointer.y_px)) {
        energy_drag_ = EnergyDrag{.pressed_y_px = pointer.y_px, .steps_moved = 0};
        return true;
      }
      if (const std::optional<std::size_t> rung =
              rung_at(state_, ladder_view(), pointer.x_px, pointer.y_px)) {
        state_.refusal.clear();
        to_state(ladder_.rungs()[*rung].nodes);
      }
      return true;
    case PointerEvent::Kind::Motion:
    case PointerEvent::Kind::Release: {
      if (!energy_drag_) return true;
      // A step for each pixel from where the drag began, up is higher.
      const int wanted = energy_drag_->pressed_y_px - pointer.y_px;
      while (energy_drag_->steps_moved != wanted) {
        const bool higher = energy_drag_->steps_moved < wanted;
        energy_drag_->steps_moved += higher ? 1 : -1;
        handle(higher ? up : down);
      }
      if (pointer.kind == PointerEvent::Kind::Release) energy_drag_.reset();
      return true;
    }
  }
  return true;
}

}  // namespace talvorin
