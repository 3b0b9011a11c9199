#include "explore/explorer.h"

#include <cmath>
#include <optional>
#include <utility>

#include "explore/energy_prompt.h"
#include "explore/explorer_view.h"
#include "explore/grid_prompt.h"
#include "explore/grotrian_view.h"
#include "explore/reopening.h"
#include "explore/trial.h"
#include "explore/view_radius.h"
#include "numerics/grid_eigenvalue.h"
#include "numerics/potential_kinds.h"
#include "results/number_forms.h"
#include "spectrum/spectrum_listing.h"

namespace talvorin {

Explorer::Explorer(TextScreen& screen, KeySource& keys, Bell& bell, const ExplorerStart& start,
                   bool threads, FunctionExport* export_to)
    : screen_(screen),
      keys_(keys),
      bell_(bell),
      export_(export_to),
      ladder_(threads && keys.live()),
      spectrum_(threads && keys.live()) {
  state_.potential = start.potential;
  state_.l = start.l;
  state_.npts = start.npts;
  state_.rmax = start.rmax;
  state_.E = start.E;
  state_.step = start.step.value_or(starting_step(start.E));
  state_.density = start.density;
  state_.potential_shown = start.potential_shown;
  state_.marked = start.marked;
  state_.marked_nodes = start.marked_nodes;
  start_view_rmax_ = start.view_rmax;
  record_.npts = start.npts;
  record_.potential = start.potential;
  record_.L = Real(static_cast<float>(start.l));
  record_.Rmax = start.rmax;
}

void Explorer::start_ladder() {
  ladder_.start(state_.potential, state_.l, state_.npts, state_.rmax);
  ladder_settled_ = false;
  state_energies_.clear();
}

void Explorer::settle_ladder() {
  if (ladder_settled_ || !ladder_.ready()) return;
  ladder_settled_ = true;
  // Each state's energy as the search found it, by the same rule as Enter's.
  for (const Rung& rung : ladder_.rungs()) state_energies_.push_back(rung.grid_energy);
}

const Trial& Explorer::shown_trial() {
  const auto same = [this](const Solved& solved) {
    return solved.E == state_.E && solved.L == record_.L && solved.npts == record_.npts &&
           solved.rmax == record_.Rmax;
  };
  if (!solved_ || !same(*solved_)) {
    solved_.reset();
    Trial trial = try_energy(record_, state_.E, grid_terms_);
    solved_ = Solved{.E = state_.E,
                     .L = record_.L,
                     .npts = record_.npts,
                     .rmax = record_.Rmax,
                     .trial = std::move(trial)};
  }
  return solved_->trial;
}

LadderView Explorer::ladder_view() const {
  LadderView view;
  // The states found so far, while the rest are searched.
  view.ready = ladder_.ready() || !ladder_.rungs().empty();
  view.rungs = &ladder_.rungs();
  view.failure = ladder_.failure();
  return view;
}

void Explorer::draw() {
  settle_ladder();
  const Trial& trial = shown_trial();
  draw_explorer(screen_, state_, record_, trial, ladder_view());
  follow_link();
}

void Explorer::follow_link() {
  if (link_ == nullptr || !link_->has_address()) return;
  std::vector<CommandArgument> arguments = reopening_arguments(state_);
  if (arguments == linked_) return;
  linked_ = std::move(arguments);
  link_->follow("explore", linked_);
}

void Explorer::prepare_screen() {
  screen_.clear_screen();
  screen_.select_graphics_screen();
  screen_.set_colours(1, 7);
}

void Explorer::run() {
  const PointerWanted mouse(keys_);
  prepare_screen();
  record_.P = PointArray::create(record_.npts);
  fit_view();
  if (start_view_rmax_) {
    state_.view_rmax = *start_view_rmax_;
    state_.view_fitted_at.reset();
  }
  start_ladder();
  run_view(*this, keys_, screen_);
}

ViewStep Explorer::handle_event(const KeyPoll& event) {
  const bool going_on =
      event.kind == KeyPoll::Kind::Pointer ? handle_pointer(event.pointer) : handle(event.key);
  return going_on ? ViewStep::GoOn : ViewStep::End;
}

bool Explorer::handle(Key key) {
  switch (apply_key(state_, key)) {
    case KeyRequest::None:
      break;
    case KeyRequest::NewL:
      record_.L = Real(static_cast<float>(state_.l));
      fit_view();
      start_ladder();
      break;
    case KeyRequest::NextState:
      to_next_state(true);
      break;
    case KeyRequest::PreviousState:
      to_next_state(false);
      break;
    case KeyRequest::Converge:
      converge();
      break;
    case KeyRequest::TypeEnergy:
      type_energy();
      break;
    case KeyRequest::Spectrum: {
      // The diagram is drawn in its own colours: the explorer's again after.
      const bool going_on = show_spectrum();
      prepare_screen();
      return going_on;
    }
    case KeyRequest::TypeGrid:
      type_grid();
      break;
    case KeyRequest::TellLink:
      if (link_ != nullptr)
        state_.note = link_->tell(reopening_command_line(reopening_arguments(state_)));
      break;
    case KeyRequest::ToDialogue:
      dialogue_answers_ = answers_for_dialogue();
      return false;
    case KeyRequest::Leave:
      return false;
    case KeyRequest::Break:
      // Ctrl+C and Ctrl+Break: the loop takes them first (interactive_loop.h).
      break_the_loop(screen_, BreakRow::Cleared);
  }
  return true;
}

void Explorer::to_next_state(bool upward) {
  ladder_.wait();
  settle_ladder();
  std::optional<Real> best;
  for (std::size_t k = 0; k < state_energies_.size(); ++k) {
    const std::optional<Real>& E = state_energies_[k];
    // The states on the ladder: those the grid's radius holds.
    if (!E || !ladder_.rungs()[k].held) continue;
    const bool beyond = upward ? state_.E < *E : *E < state_.E;
    if (!beyond) continue;
    if (!best || (upward ? *E < *best : *best < *E)) best = E;
  }
  if (!best) {
    state_.note = upward ? "no hay nivel mas arriba" : "no hay nivel mas abajo";
    return;
  }
  go_to_energy(*best);
}

void Explorer::to_state(int nodes) {
  ladder_.wait();
  settle_ladder();
  for (std::size_t k = 0; k < state_energies_.size(); ++k) {
    if (ladder_.rungs()[k].nodes != nodes || !state_energies_[k] || !ladder_.rungs()[k].held)
      continue;
    go_to_energy(*state_energies_[k]);
    return;
  }
}

void Explorer::go_to_energy(Real E) {
  state_.E = E;
  state_.step = starting_step(state_.E);
  state_.note.clear();
  fit_view();
}

// The count of nodes at `E`, or none where the dialogue draws nothing.
std::optional<int> Explorer::nodes_at(Real E) {
  solved_.reset();  // record_ holds E's function now
  const Trial trial = try_energy(record_, E, grid_terms_);
  if (!trial.solved) return std::nullopt;
  return trial.nodes;
}

// The grid's eigenvalue of the state with `nodes` nodes, given `inside`,
// an energy at which the count is `nodes`, and `beyond`, one at which it
// is more, by the one rule of a grid eigenvalue (numerics/grid_eigenvalue.h),
// on the explorer's grid: the same Real as `talvorin levels` lists.
Real Explorer::eigenvalue_between(Real inside, Real beyond, int nodes) {
  DialogueGrid grid(record_.potential, state_.l, record_.Rmax, record_.npts);
  const GridShooter shoot = [&grid](Real e) { return grid.try_shoot(e); };
  const GridEigenvalueSearch found = grid_eigenvalue_between(shoot, nodes, inside, beyond);
  return found.eigenvalue ? found.eigenvalue->energy : inside;
}

// An energy on the far side of E at which the count of nodes differs from
// `nodes`: E·(1 + w) below (`upward` false) or E / (1 + w) above, widened
// until the count changes, so that the energy stays below 0.
std::optional<Real> Explorer::count_change_from(Real E, int nodes, bool upward) {
  DialogueGrid grid(record_.potential, state_.l, record_.Rmax, record_.npts);
  const GridShooter shoot = [&grid](Real e) { return grid.try_shoot(e); };
  const std::optional<CountChange> change = grid_count_change(shoot, E, nodes, upward);
  if (!change) return std::nullopt;
  return change->energy;
}

bool Explorer::at_marked_rung() const {
  if (!state_.marked || !(*state_.marked == state_.E) || !ladder_settled_) return false;
  for (std::size_t k = 0; k < state_energies_.size() && k < ladder_.rungs().size(); ++k) {
    if (ladder_.rungs()[k].nodes == state_.marked_nodes && state_energies_[k] &&
        *state_energies_[k] == state_.E)
      return true;
  }
  return false;
}

void Explorer::converge() {
  // Enter again on the eigenvalue marked, where the ladder has that state:
  // the search from there finds that very energy again (the ladder's, as
  // below), so it is not searched again, and nothing is exported again.
  if (at_marked_rung()) {
    state_.note = marked_note();
    return;
  }
  const std::optional<int> nodes = nodes_at(state_.E);
  if (!nodes) {
    state_.note = "no hay funcion en esta energia";
    return;
  }
  // The eigenvalue where the count goes up from `nodes` (above E) and the
  // one where it reaches `nodes` (below E): the nearer of the two.
  struct Found {
    Real E;
    int nodes = 0;
  };
  std::optional<Found> best;
  const auto consider = [&](Real eigenvalue, int state_nodes) {
    const double distance = std::fabs(static_cast<double>(eigenvalue.value()) - state_.E.value());
    if (!best || distance < std::fabs(static_cast<double>(best->E.value()) - state_.E.value())) {
      best = Found{eigenvalue, state_nodes};
    }
  };
  if (const std::optional<Real> above = count_change_from(state_.E, *nodes, true)) {
    consider(eigenvalue_between(state_.E, *above, *nodes), *nodes);
  }
  if (*nodes > 0) {
    if (const std::optional<Real> below = count_change_from(state_.E, *nodes, false)) {
      const std::optional<int> count = nodes_at(*below);
      if (count && *count == *nodes - 1) {
        consider(eigenvalue_between(*below, state_.E, *nodes - 1), *nodes - 1);
      }
    }
  }
  if (!best) {
    state_.note = "no hay autovalor cerca de esta energia";
    return;
  }
  // The Real recurrence's rounding can turn the origin value over more than
  // once within a few millionths of the eigenvalue: the state's energy is
  // then the ladder's (as `talvorin levels` lists it), where the ladder has
  // it, so that Enter and Tab agree with the ladder and with each other.
  if (!keys_.live()) ladder_.wait();
  settle_ladder();
  for (std::size_t k = 0; k < state_energies_.size() && k < ladder_.rungs().size(); ++k) {
    if (ladder_.rungs()[k].nodes == best->nodes && state_energies_[k])
      best->E = *state_energies_[k];
  }
  // The function of an eigenvalue is exported once: an Enter on the one
  // already marked writes nothing new.
  const bool marked_before =
      state_.marked && *state_.marked == best->E && state_.marked_nodes == best->nodes;
  state_.E = best->E;
  fit_view();
  state_.marked = best->E;
  state_.marked_nodes = best->nodes;
  state_.note = marked_note();
  if (marked_before || export_ == nullptr) return;
  if (shown_trial().solved) export_->computed(record_);
}

std::string Explorer::marked_note() const {
  std::string note =
      "autovalor de la red, n=" + std::to_string(state_.marked_nodes + state_.l + 1) +
      ": E=" + significant_text(*state_.marked, 9);
  // Where the dialogue's Real arithmetic moves this grid's eigenvalue far
  // from the same grid's in double precision (`talvorin levels` marks it
  // real-rounding), the row says so, with the double-precision energy.
  for (const Rung& rung : ladder_.rungs()) {
    if (rung.nodes != state_.marked_nodes || rung.fit != StateFit::RealRounding ||
        !rung.grid_step_energy)
      continue;
    note += "  redondeo: en doble " +
            significant_text(Real(static_cast<float>(*rung.grid_step_energy)), 7);
  }
  return note;
}

void Explorer::type_energy() {
  // The frame of the keys before E (a help they closed is gone), then the
  // prompt on its bottom row.
  draw();
  const EnergyAnswer answer = read_energy(screen_, keys_, bell_, kBottomRow);
  switch (answer.kind) {
    case EnergyAnswer::Kind::Kept:
      break;
    case EnergyAnswer::Kind::Refused:
      state_.refusal = answer.refusal;
      break;
    case EnergyAnswer::Kind::Typed:
      state_.E = answer.E;
      // The step the user chose, while it suits the new energy's scale.
      if (!step_fits(state_.step, answer.E)) state_.step = starting_step(answer.E);
      state_.note.clear();
      fit_view();
      break;
  }
}

bool Explorer::show_spectrum() {
  spectrum_.start(state_.potential);
  GrotrianView diagram(screen_, state_.potential, spectrum_,
                       [this](const SpectrumState& level) { open_level(level); });
  return run_view(diagram, keys_, screen_) == LoopEnding::Closed;
}

void Explorer::open_level(const SpectrumState& level) {
  state_.help = false;
  state_.refusal.clear();
  state_.note.clear();
  if (state_.l != level.l) {
    state_.l = level.l;
    state_.marked.reset();
    record_.L = Real(static_cast<float>(state_.l));
    start_ladder();
  }
  ladder_.wait();
  settle_ladder();
  for (std::size_t k = 0; k < state_energies_.size() && k < ladder_.rungs().size(); ++k) {
    if (ladder_.rungs()[k].n != level.n || !state_energies_[k] || !ladder_.rungs()[k].held)
      continue;
    // Enter at the grid's eigenvalue of the state finds and marks it.
    state_.E = *state_energies_[k];
    state_.step = starting_step(state_.E);
    converge();
    return;
  }
  state_.E = Real(static_cast<float>(level.energy));
  state_.step = starting_step(state_.E);
  state_.note =
      "la red no tiene el " + state_name(level.n, level.l) + ": E es su energia convergida";
}

void Explorer::type_grid() {
  draw();
  const GridAnswer answer = read_grid(screen_, keys_, bell_, kBottomRow, state_.npts, state_.rmax);
  switch (answer.kind) {
    case GridAnswer::Kind::Kept:
      break;
    case GridAnswer::Kind::Refused:
      state_.refusal = answer.refusal;
      break;
    case GridAnswer::Kind::Typed:
      if (answer.npts == state_.npts && answer.rmax == state_.rmax) break;
      // Another grid: its own function, states and eigenvalues.
      state_.npts = answer.npts;
      state_.rmax = answer.rmax;
      record_.npts = answer.npts;
      record_.Rmax = answer.rmax;
      record_.P = PointArray::create(record_.npts);
      state_.marked.reset();
      state_.note.clear();
      fit_view();
      start_ladder();
      break;
  }
}

void Explorer::fit_view() {
  state_.view_rmax = fitted_view_radius(state_.potential, state_.l, state_.E, state_.rmax);
  state_.view_fitted_at = state_.E;
}

std::string Explorer::answers_for_dialogue() const {
  const PotentialInputs& potential = state_.potential;
  const auto line = [](Real x) { return significant_text(x, 9) + "\n"; };
  std::string answers = line(state_.npts) + line(potential.pot) + line(potential.Z);
  if (const PotentialKind* kind = potential_kind_of(potential.pot)) {
    for (const PotentialParameterInfo& parameter : kind->parameters)
      answers += line(potential.*parameter.field);
  }
  answers += std::to_string(state_.l) + "\n" + line(state_.E) + line(state_.rmax);
  return answers;
}

}  // namespace talvorin
