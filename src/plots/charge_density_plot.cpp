#include "plots/charge_density_plot.h"

namespace talvorin {

namespace {

constexpr std::int16_t kAxisColour = -1;  // the foreground colour

}  // namespace

void draw_charge_density_plot(RunRecord& rec, Canvas& canvas) {
  canvas.set_window(0_r, 0_r, 255_r, 175_r);
  rec.ymax = store(power(rec.Pmax, 2_r));

  canvas.draw_line({0_r, 2_r}, {255_r, 2_r}, kAxisColour);
  canvas.draw_line({0_r, 0_r}, {0_r, 175_r}, kAxisColour);

  rec.Rtot = store(rec.npts * rec.h);
  const Real tick_bound = rec.Rtot;  // evaluated once
  for (rec.i = 1_r; rec.i <= tick_bound; rec.i = next_loop_index(rec.i, 1_r)) {
    const Real x = store(rec.i * 255_r / rec.Rtot);
    canvas.draw_line({x, 4_r}, {x, 0_r}, kAxisColour);
  }

  // The density is the power P[i]², not a product.
  const Real point_bound = rec.npts;
  for (rec.i = 1_r; rec.i <= point_bound; rec.i = next_loop_index(rec.i, 1_r)) {
    canvas.plot_point({store(255_r * rec.i / rec.npts),
                       store(power(rec.P[rec.i], 2_r) * 173_r / rec.ymax + 2_r)});
  }
}

}  // namespace talvorin
