// The dialogue flow: the program's one control loop.
//
// It sets up the screen, asks for every input in a fixed order, runs the
// Numerov solver, shows the maximum, draws the wave-function plot with its
// zoom loop, offers new energies (a negative one recomputes with a new
// radius), draws the charge-density plot, offers another calculation with
// the same potential and finally writes the results file. It owns the run
// record; every value of a run lives there.
//
//   Setup        steps 1–9    screen, point count, point array, potential
//   Calculation  step 10      L and E
//   Radius       steps 11–12  Rmax and the start values (again on underflow)
//   Integration  steps 13–14  progress counter, normalisation
//   Result       steps 15–18  the maximum, the plot, the zoom question
//   Energy       step 19      a negative E goes back to Radius
//   Density      steps 20–21  the density plot and the key wait
//   Another      step 22      "s" goes back to Calculation
//   Save         steps 23–24  the file name and the results file
//
// A run-time error anywhere leaves run() by its exception; the closing steps
// report it, with the step that was running (step()).
#pragma once

#include "dialogue/prompted_read.h"
#include "dialogue/run_record.h"
#include "dialogue/text_screen.h"
#include "platform/clock.h"
#include "platform/key_source.h"
#include "results/function_export.h"
#include "results/results_file.h"
#include "target_choices.h"

namespace talvorin {

class DialogueFlow {
 public:
  DialogueFlow(RunRecord& record, TextScreen& screen, PromptedInput& input, KeySource& keys,
               ResultsFile& results_file, Clock& clock)
      : rec_(record),
        screen_(screen),
        input_(input),
        keys_(keys),
        results_file_(results_file),
        clock_(clock) {}

  // Runs the whole dialogue; returns at the program's normal end (after the
  // results file is written, or when no file name is given). The file stays
  // open for the closing steps to close.
  void run();

  // Hands each computed and normalised function to `export_to` as well
  // (none: no export). Set before run().
  void export_functions_to(FunctionExport* export_to) { export_ = export_to; }

  // The step of the flow that runs now, 1 … 24 (0 before the start).
  int step() const { return step_; }

 private:
  // The stages, each kept a function of its own where the target wants it
  // so (target_choices.h).
  TALVORIN_DIALOGUE_STAGE void setup();
  TALVORIN_DIALOGUE_STAGE void calculation();
  TALVORIN_DIALOGUE_STAGE void radius_and_solution();
  TALVORIN_DIALOGUE_STAGE void result();
  TALVORIN_DIALOGUE_STAGE bool energy_question();
  TALVORIN_DIALOGUE_STAGE void density();
  TALVORIN_DIALOGUE_STAGE bool another_calculation();
  TALVORIN_DIALOGUE_STAGE void save();

  void show_line(std::string_view text);

  RunRecord& rec_;
  TextScreen& screen_;
  PromptedInput& input_;
  KeySource& keys_;
  ResultsFile& results_file_;
  Clock& clock_;
  FunctionExport* export_ = nullptr;
  int step_ = 0;
};

}  // namespace talvorin
