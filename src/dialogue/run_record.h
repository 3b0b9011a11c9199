// The run record: every value of a run, from the first prompt to the end of
// the program. The dialogue owns it; the solver, the plots and the results
// file each get the part their own steps name. Every number is a Real and
// starts at 0; the two texts start empty.
#pragma once

#include <string>

#include "numerics/numerov.h"
#include "numerics/real.h"
#include "plots/plot_fields.h"

namespace talvorin {

struct RunRecord {
  // The solver's fields, with the inputs the dialogue asks for: npts, the
  // point array, the potential (pot, Z, A, a1, a2, H, D, N), L, E and Rmax.
  NumerovRecord solver;
  // The plots' fields: ymax, Rtot and their loop index.
  PlotFields plots;

  // The dialogue's own.
  Real escala;            // zoom factor of the wave-function plot
  Real Esave;             // the energy of the last integration, for the results file
  std::string answer;     // answer to "otro cálculo…"
  std::string file_name;  // answer naming the results file
};

}  // namespace talvorin
