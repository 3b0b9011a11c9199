/*
 * Plots the squared function as single points above two axes in a fixed 255 by 175 window, both
 * loops using plot.i as index.
 */
#include "plots/charge_density_plot.h"

namespace talvorin {

namespace {

constexpr std::int16_t kAxisColour = -1;  // the foreground colour

}  // namespace

void draw_charge_density_plot(const NumerovRecord& solver, PlotFields& plot, Canvas& canvas) {
  canvas.set_window(0_r, 0_r, 255_r, 175_r);
  plot.ymax = store(power(solver.Pmax, 2_r));

  canvas.draw_line({0_r, 2_r}, {255_r, 2_r}, kAxisColour);
  canvas.draw_line({0_r, 0_r}, {0_r, 175_r}, kAxisColour);

  plot.Rtot = store(solver.npts * solver.h);
  const Real tick_bound = plot.Rtot;  // evaluated once
  for (plot.i = 1_r; plot.i <= tick_bound; plot.i = next_loop_index(plot.i, 1_r)) {
    const Real x = store(plot.i * 255_r / plot.Rtot);
    canvas.draw_line({x, 4_r}, {x, 0_r}, kAxisColour);
  }

  // The density is the power P[i]², not a product.
  const Real point_bound = solver.npts;
  for (plot.i = 1_r; plot.i <= point_bound; plot.i = next_loop_index(plot.i, 1_r)) {
    // Adding 2 puts density 0 on the horizontal axis: P = Pmax/2 gives 173/4 + 2 = 45.25, and Pmax
    // gives 175, the window's top. The last point has x = 255.
    canvas.plot_point({store(255_r * plot.i / solver.npts),
                       store(power(solver.P[plot.i], 2_r) * 173_r / plot.ymax + 2_r)});
  }
}

}  // namespace talvorin
