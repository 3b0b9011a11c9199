// The charge-density plot: |P(r)|² over the whole grid as single points in
// the foreground colour, scaled so that Pmax² reaches the top row, over a
// horizontal axis at the density 0 (pixel row 197) with one tick per Bohr
// radius and a vertical axis at r = 0.
#pragma once

#include "numerics/numerov.h"
#include "plots/canvas.h"
#include "plots/plot_fields.h"

namespace talvorin {

// Draws the plot of the solver's normalised function. Writes the plot's
// ymax (= Pmax²), Rtot and i.
void draw_charge_density_plot(const NumerovRecord& solver, PlotFields& plot, Canvas& canvas);

}  // namespace talvorin
