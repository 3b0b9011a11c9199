#include "plots/wave_function_plot.h"

namespace talvorin {

namespace {

// Colour numbers of the plot; −1 is the foreground colour.
constexpr std::int16_t kAxisColour = -1;
constexpr std::int16_t kCurveColour = 4;
constexpr std::int16_t kRingColour = 2;

// The point (255·i/npts, P[i]·86/ymax + 86) of grid point i.
LogicalPoint curve_point(const NumerovRecord& solver, const PlotFields& plot) {
  return {store(255_r * plot.i / solver.npts), store(solver.P[plot.i] * 86_r / plot.ymax + 86_r)};
}

}  // namespace

void draw_wave_function_plot(const NumerovRecord& solver, Real escala, PlotFields& plot,
                             Canvas& canvas) {
  canvas.set_window(0_r, 0_r, store(255_r / escala), 175_r);

  // Each loop bound is evaluated once and stored as a Real before its loop,
  // as every value of the run is: npts/escala just below a whole number in
  // Extended rounds up to it, and the grid point there is drawn. The point
  // loops stop at npts, so a zoom factor below 1 never reads past P[npts].
  Real point_bound = store(solver.npts / escala);
  if (point_bound > solver.npts) point_bound = solver.npts;

  plot.ymax = 0_r;
  for (plot.i = 1_r; plot.i <= point_bound; plot.i = next_loop_index(plot.i, 1_r)) {
    if (absolute(solver.P[plot.i]) > plot.ymax) plot.ymax = store(absolute(solver.P[plot.i]));
  }

  canvas.draw_line({0_r, 86_r}, {store(255_r / escala), 86_r}, kAxisColour);
  canvas.draw_line({0_r, 0_r}, {0_r, 175_r}, kAxisColour);

  plot.Rtot = store(solver.npts * solver.h);
  const Real tick_bound = store(plot.Rtot / escala);
  for (plot.i = 1_r; plot.i <= tick_bound; plot.i = next_loop_index(plot.i, 1_r)) {
    const Real x = store(plot.i * 255_r / plot.Rtot);
    canvas.draw_line({x, 88_r}, {x, 84_r}, kAxisColour);
  }

  // The value at r = 0, extrapolated through the first two points, starts
  // the polyline; its colour number is 1/escala converted to an integer.
  const Real start_y = store((solver.P[1_r] * 2_r - solver.P[2_r]) * 86_r / plot.ymax + 86_r);
  canvas.plot_point({0_r, start_y}, to_integer(1_r / escala));

  for (plot.i = 1_r; plot.i <= point_bound; plot.i = next_loop_index(plot.i, 1_r)) {
    canvas.draw_line_from_last(curve_point(solver, plot), kCurveColour);
  }
  for (plot.i = 1_r; plot.i <= point_bound; plot.i = next_loop_index(plot.i, 1_r)) {
    canvas.draw_circle(curve_point(solver, plot), store(1_r / escala), kRingColour);
  }
}

}  // namespace talvorin
