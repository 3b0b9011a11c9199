// The fields the two plots write, kept in the front end's record beside the
// solver's: the vertical scale, the length of the grid and the loop index.
#pragma once

#include "numerics/real.h"

namespace talvorin {

struct PlotFields {
  Real ymax;  // vertical scale
  Real Rtot;  // length of the grid, npts·h
  Real i;     // loop index of the plots
};

}  // namespace talvorin
