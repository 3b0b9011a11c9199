// The wave-function plot: P(r) as a red polyline with a green ring on every
// grid point, over a horizontal axis at P = 0 (pixel row 101) with one tick
// per Bohr radius and a vertical axis at r = 0.
//
// The zoom factor `escala` shows the first 1/escala of the grid: the window
// runs from x = 0 to 255/escala, grid point i lies at x = 255·i/npts, and
// the vertical scale ymax is the largest |P| among the visible points
// (P = ±ymax at y = 172 and y = 0, P = 0 at y = 86).
#pragma once

#include "numerics/numerov.h"
#include "plots/canvas.h"
#include "plots/plot_fields.h"

namespace talvorin {

// Draws the plot of the solver's normalised function for the zoom factor
// `escala` (> 0). Writes the plot's ymax, Rtot and i. A zoom factor below 1 widens the window as
// any other does, but the point loops stop at i = npts: the whole function is drawn in the left
// part of the screen and the ticks go on beyond it.
void draw_wave_function_plot(const NumerovRecord& solver, Real escala, PlotFields& plot,
                             Canvas& canvas);

}  // namespace talvorin
