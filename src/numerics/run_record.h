// The run record: every value of a run, from the first prompt to the end of
// the program. The dialogue owns it; the solver, the plots and the results
// file read and write the fields their own steps name. Every number is a
// Real and starts at 0; the two texts start empty.
#pragma once

#include <string>

#include "numerics/point_array.h"
#include "numerics/real.h"

namespace talvorin {

struct RunRecord {
  // Inputs of the dialogue.
  Real npts;       // number of grid intervals, made odd
  PointArray P;    // P[0 … npts]: the radial function at r = k·h
  Real pot;        // the potential: 1 hydrogen-like, 2 Velarquin, 3 Green–Sellin–Zachor
  Real Z;          // nuclear charge
  Real A, a1, a2;  // parameters of potential 2
  Real H, D, N;    // parameters of potential 3 (N: electrons of the atom)
  Real L;          // angular momentum
  Real E;          // trial energy; also the answer to the new-energy question
  Real Rmax;       // outer radius

  // Written by the solver.
  Real h;       // grid step, Rmax / npts
  Real Pmax;    // largest |P| after normalisation
  Real rpos;    // first the index of Pmax, then its radius
  Real i;       // loop index of the solver and the plots
  Real r;       // radius of the last potential evaluation
  Real V;       // last potential value; kept between evaluations
  Real F;       // last Numerov coefficient; also the weight cp
  Real cm, c0;  // Numerov weights at the points i−1 and i
  Real S;       // norm integral

  // Written by the plots.
  Real ymax;  // vertical scale
  Real Rtot;  // length of the grid, npts·h

  // The dialogue's own.
  Real escala;            // zoom factor of the wave-function plot
  Real Esave;             // the energy of the last integration, for the results file
  std::string answer;     // answer to "otro cálculo…"
  std::string file_name;  // answer naming the results file
};

}  // namespace talvorin
