// The explorer: the trial energy under the arrow keys, its function drawn
// at once by the dialogue's own solver, the bound states on a ladder.
//
// It is the main view of the interactive loop (interactive_loop.h): each
// frame solves the function for the energy shown and draws it; the
// ladder is searched as the loop's background work (ladder.h) and drawn
// as its states come in. G runs the case's Grotrian diagram as a view of
// its own (grotrian_view.h), computed in the same way beside the keys,
// and a level chosen there opens its state here.
//
// The mouse comes in the same queue as the keys, to the view on the screen:
// here a click on a rung goes to its state as Tab does, the wheel moves E
// as Up and Down do, and a drag on the plot's energy axis moves E by a step
// for each pixel (up is higher, as Up); on the diagram a click on a level
// opens it as Enter does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dialogue/text_screen.h"
#include "explore/explorer_state.h"
#include "explore/explorer_view.h"
#include "explore/interactive_loop.h"
#include "explore/ladder.h"
#include "explore/spectrum_view.h"
#include "explore/trial.h"
#include "numerics/numerov.h"
#include "platform/bell.h"
#include "platform/key_source.h"
#include "platform/state_link.h"
#include "results/function_export.h"

namespace talvorin {

// What the explorer starts from, every default resolved.
struct ExplorerStart {
  PotentialInputs potential;
  int l = 0;
  Real npts;
  Real rmax;
  Real E;
  std::optional<Real> step;  // none: starting_step(E)
  // Where the plot's radius ends (none: fitted to the state at E).
  std::optional<double> view_rmax;
  bool density = false;         // |P|² drawn, not P
  bool potential_shown = true;  // the effective potential drawn
  std::optional<Real> marked;   // the eigenvalue marked, as Enter marks it …
  int marked_nodes = 0;         // … of the state with this many nodes
};

class Explorer final : private InteractiveView {
 public:
  // `threads`: the target can search the ladder on a thread of its own.
  // `export_to`: each function Enter marks goes there too (none: no export).
  Explorer(TextScreen& screen, KeySource& keys, Bell& bell, const ExplorerStart& start,
           bool threads, FunctionExport* export_to);

  // Runs until Esc or the end of the input. The break keys end it with
  // BreakRequest; a run-time error outside the solver's (a screen or file
  // fault) leaves it as any run-time error does.
  void run();

  const ExplorerState& state() const { return state_; }

  // Where the state on the screen is handed out: its arguments after each
  // frame that changed them, and O's command line (none: O does nothing).
  void link_state_to(StateLink* link) { link_ = link; }

  // After a run that C ended: the dialogue's answers for the case on the
  // screen, one a line, as a student would type them: the points, the
  // potential and its parameters, L, E and the radius.
  const std::optional<std::string>& dialogue_answers() const { return dialogue_answers_; }

 private:
  // The graphics screen in the explorer's colours, cleared.
  void prepare_screen();
  // The loop's view: the frame, the events, the ladder's search as the
  // work between them.
  void draw() override;
  ViewStep handle_event(const KeyPoll& event) override;
  bool work_left() const override { return !ladder_.ready(); }
  bool work_in_background() const override { return ladder_.in_background(); }
  bool do_work() override { return ladder_.work(); }
  void finish_work() override { ladder_.wait(); }
  // The function of the energy shown, on record_: solved again only when
  // the energy, L or the grid changed since (a frame for the ladder's new
  // state, or for a key that changes only what is drawn, takes the one
  // solved before, so that it costs the drawing alone).
  const Trial& shown_trial();
  // Carries out what the key asks; false where the exploration ends.
  bool handle(Key key);
  bool handle_pointer(const PointerEvent& pointer);
  // What the ladder shows now (drawn, and under the pointer).
  LadderView ladder_view() const;
  void to_next_state(bool upward);
  // E at the state of the ladder with `nodes` nodes, as Tab takes it there.
  void to_state(int nodes);
  void go_to_energy(Real E);
  void converge();
  // Whether E is the eigenvalue marked and the ladder's energy of its state.
  bool at_marked_rung() const;
  // Row 2's news of the eigenvalue marked.
  std::string marked_note() const;
  std::optional<int> nodes_at(Real E);
  Real eigenvalue_between(Real inside, Real beyond, int nodes);
  std::optional<Real> count_change_from(Real E, int nodes, bool upward);
  void type_energy();
  // G: the case's Grotrian diagram until G or Esc, or until Enter opens
  // the level highlighted; false when the input ends there.
  bool show_spectrum();
  // The state of a level of the diagram, at its L: E at its grid
  // eigenvalue on the explorer's grid, marked as Enter marks it, or at its
  // converged energy where the grid does not hold it.
  void open_level(const SpectrumState& level);
  void type_grid();
  // The plot's radius for the state at E (view_radius.h).
  void fit_view();
  std::string answers_for_dialogue() const;
  // The arguments that reopen the state, to the link when they changed.
  void follow_link();
  void start_ladder();
  // Once the ladder is in: its states' energies, as Enter finds them.
  void settle_ladder();

  TextScreen& screen_;
  KeySource& keys_;
  Bell& bell_;
  FunctionExport* export_ = nullptr;
  ExplorerState state_;
  NumerovRecord record_;
  GridTerms grid_terms_;  // record_'s grid terms, for every trial on it
  // What record_ holds solved: for which energy, L and grid, and its trial
  // (none once record_ was solved for another energy).
  struct Solved {
    Real E, L, npts, rmax;
    Trial trial;
  };
  std::optional<Solved> solved_;
  Ladder ladder_;
  // The ladder's states at the energies the explorer takes them at: each
  // state's grid_energy, or the Real just below it where the function there
  // already has the next state's nodes (the search keeps the side of the
  // sign change where the origin value is smaller), as Enter finds them.
  std::vector<std::optional<Real>> state_energies_;
  bool ladder_settled_ = false;
  CaseSpectrum spectrum_;
  std::optional<std::string> dialogue_answers_;
  // A drag on the energy axis under way: where it was pressed and how many
  // steps up (or, below 0, down) it has moved E so far.
  struct EnergyDrag {
    int pressed_y_px = 0;
    int steps_moved = 0;
  };
  std::optional<EnergyDrag> energy_drag_;
  std::optional<double> start_view_rmax_;
  StateLink* link_ = nullptr;
  std::vector<CommandArgument> linked_;  // what the link was given last
};

}  // namespace talvorin
