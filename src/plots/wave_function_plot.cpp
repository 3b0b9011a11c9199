#include "plots/wave_function_plot.h"

namespace talvorin {

namespace {

// Colour numbers of the plot; −1 is the foreground colour.
constexpr std::int16_t kAxisColour = -1;
constexpr std::int16_t kCurveColour = 4;
constexpr std::int16_t kRingColour = 2;

// The point (255·i/npts, P[i]·86/ymax + 86) of grid point i.
LogicalPoint curve_point(const RunRecord& rec) {
  return {store(255_r * rec.i / rec.npts), store(rec.P[rec.i] * 86_r / rec.ymax + 86_r)};
}

}  // namespace

void draw_wave_function_plot(RunRecord& rec, Canvas& canvas) {
  canvas.set_window(0_r, 0_r, store(255_r / rec.escala), 175_r);

  // Each loop bound is evaluated once and stored as a Real before its loop,
  // as every value of the run is: npts/escala just below a whole number in
  // Extended rounds up to it, and the grid point there is drawn. The point
  // loops stop at npts, so a zoom factor below 1 never reads past P[npts].
  Real point_bound = store(rec.npts / rec.escala);
  if (point_bound > rec.npts) point_bound = rec.npts;

  rec.ymax = 0_r;
  for (rec.i = 1_r; rec.i <= point_bound; rec.i = next_loop_index(rec.i, 1_r)) {
    if (absolute(rec.P[rec.i]) > rec.ymax) rec.ymax = store(absolute(rec.P[rec.i]));
  }

  canvas.draw_line({0_r, 86_r}, {store(255_r / rec.escala), 86_r}, kAxisColour);
  canvas.draw_line({0_r, 0_r}, {0_r, 175_r}, kAxisColour);

  rec.Rtot = store(rec.npts * rec.h);
  const Real tick_bound = store(rec.Rtot / rec.escala);
  for (rec.i = 1_r; rec.i <= tick_bound; rec.i = next_loop_index(rec.i, 1_r)) {
    const Real x = store(rec.i * 255_r / rec.Rtot);
    canvas.draw_line({x, 88_r}, {x, 84_r}, kAxisColour);
  }

  // The value at r = 0, extrapolated through the first two points, starts
  // the polyline; its colour number is 1/escala converted to an integer.
  const Real start_y = store((rec.P[1_r] * 2_r - rec.P[2_r]) * 86_r / rec.ymax + 86_r);
  canvas.plot_point({0_r, start_y}, to_integer(1_r / rec.escala));

  for (rec.i = 1_r; rec.i <= point_bound; rec.i = next_loop_index(rec.i, 1_r)) {
    canvas.draw_line_from_last(curve_point(rec), kCurveColour);
  }
  for (rec.i = 1_r; rec.i <= point_bound; rec.i = next_loop_index(rec.i, 1_r)) {
    canvas.draw_circle(curve_point(rec), store(1_r / rec.escala), kRingColour);
  }
}

}  // namespace talvorin
