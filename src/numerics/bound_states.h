// The bound states of one potential and one angular momentum, found without
// a guess, lowest first.
//
// The search is a stepper driven by its caller: made from its question, it
// finishes one state at each call of next_state(), lowest first, until it
// says it is done; a caller that wants no more states calls no more. It
// reads no file, writes nothing, and hands back each state it found, or
// what kept it from finding any, as values (a front end words them). Its
// work runs in three steps:
//
// 1. The potential is checked (a nuclear charge, a screening length or a
//    decay constant of the wrong sign, a potential attractive nowhere) and
//    bounded: −r·V(r) lies between two charges, so every state lies between
//    the hydrogen-like states of those charges. A question the arithmetic
//    cannot answer ends here, with the reason.
// 2. The converged energies, on a grid uniform in ρ = ln r + w·√r: fine
//    steps near the nucleus, where the function of a heavy atom oscillates
//    fast, and steps growing as √r far out, where a Coulomb state's
//    wavelength grows so. The radial equation in ρ is integrated with
//    Numerov's recurrence in double precision over the potential evaluated
//    once a grid by the solver's own formulas (in Extended, from the Real
//    parameters). The count of sign changes of the outward solution is the
//    number of states below a trial energy, so each state is bracketed
//    directly by that count on a coarse grid; its root is closed in by the
//    matching of the outward and the inward solution, and only the bracket
//    is carried to the grids of halved steps, whose energies are
//    extrapolated to a vanishing step. The grids share every potential value
//    they have in common, and every state shares the grids (grid_sequence.h,
//    shooter.h, state_brackets.h).
// 3. For each state, independently of the others (and so on several
//    threads where the caller drives it so): its function and moments, its
//    radius, and grid_energy, the energy at which the dialogue's own Real
//    solver on a uniform grid gives a function regular at the origin
//    (state_moments.h, grid_energy.h, dialogue_model.h).
//
// For each state:
//   energy       the eigenvalue extrapolated to a vanishing step, for the
//                potential of the Real parameters as the dialogue stores them;
//   grid_energy  the same with the dialogue's own Real solver on the grid
//                points/rmax: the Real energy to type into the dialogue;
//   mean_r, mean_r2, r_of_max  from the normalised function, extrapolated.
// With no radius given, each state gets the radius where |P| has fallen
// below 1e-8 of its largest value; with no point count, grid_energy's grid
// is chosen where the step's error of the dialogue's grid is about 5e-7
// hartree (101 to the dialogue's 16383 points), and, when the energy found
// there is further off than 1e-6, neighbouring grids are tried too; when
// the grid so chosen does not hold the state (StateFit), point counts from
// 101 to 16383 are tried for one that does. Every figure of a state is
// found from that state alone: the grids of the search are anchored at the
// origin with a fixed step, so that listing more states only adds points
// beyond the ones before.
//
// "Regular at the origin" on a dialogue grid: the value of P extrapolated
// to r = 0 from the first four grid points, 4·P1 − 6·P2 + 4·P3 − P4, changes
// sign. Near the origin h²·F is about L(L+1)/m² at grid point m, whatever
// the step, so for L ≥ 3 the recurrence's weight 1 − h²F/12 of the
// innermost points is small or negative and turns their sign over: those
// points are no part of the function. There it is read from the first point
// m with L(L+1) ≤ 6m², and regular means P[m] in the ratio (m/(m+1))^(L+1)
// to P[m+1].
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "numerics/bound_state.h"
#include "numerics/grid_sequence.h"
#include "numerics/potential_bounds.h"
#include "numerics/state_brackets.h"

namespace talvorin {

// Why a search lists no state.
enum class LevelFailure : unsigned char {
  None,
  WrongSign,         // a parameter of the wrong sign
  NotAttractive,     // −r·V(r) ≤ 0 everywhere: no state at all
  NoStateBelowEmin,  // states, if any, all lie at or above emin
  BeyondReals,       // the states lie beyond what a Real holds
  RadiusTooLarge,    // the given radius is beyond what the search's grid carries
  Arithmetic,        // the potential cannot be evaluated (a run-time error)
};

// How the search knows that no state lies below emin.
enum class EminEvidence : unsigned char {
  BelowLowestBound,  // no state can lie below `energy`, the lowest for the largest charge
  NowhereAllowed,    // the energy is classically allowed nowhere below emin
  NoneCounted,       // no state counted below emin (within the radius, where one is given)
  NoneConverged,     // the lowest state converges at or above emin
};

// What kept a search from listing any state, with the figures that say it.
struct LevelSearchFailure {
  LevelFailure cause = LevelFailure::None;
  WrongSign wrong_sign;                               // WrongSign: which parameter, its value
  EminEvidence evidence = EminEvidence::NoneCounted;  // NoStateBelowEmin
  double charge = 0;  // NotAttractive, BelowLowestBound: the largest −r·V(r)
  double energy = 0;  // BelowLowestBound: the lowest a state can lie; BeyondReals: about
                      // where the lowest state lies
  double radius = 0;  // RadiusTooLarge: the largest radius the search's grid carries
  std::string error;  // Arithmetic: the run-time error's own message
};

struct LevelSearch {
  std::vector<BoundState> states;
  LevelSearchFailure failure;
  bool more_below_emin = false;  // without a count: more than kMostLevels states lie below emin
};

// The most states listed when no count is asked for.
constexpr int kMostLevels = 20;

// What a state's description holds: everything (the default), or only what
// the search's own grids give (the converged energy, the moments, the
// radius and turning point, a given radius's fit), without the dialogue
// grid's figures (grid_energy, grid_eigenvalue, grid_energy_gap, points,
// grid_step_energy and the fits they find), which take most of a state's
// time where the Extended arithmetic is the software one.
enum class StateDescription : unsigned char { WithDialogueGrid, ConvergedOnly };

// A state whose energy has converged and which is still to be described.
struct ConvergedState {
  int k = 0;  // its nodes
  ConvergedEnergy energy;
  // With a given radius: the same state without it, where found.
  std::optional<ConvergedEnergy> unbounded;
};

// The search as a stepper: `BoundStateSearch search(question);` then
// `search.next_state()` until it gives none. The first call checks and
// bounds the potential and brackets the states; each call finishes one.
class BoundStateSearch {
 public:
  explicit BoundStateSearch(const LevelQuestion& question);
  BoundStateSearch(const BoundStateSearch&) = delete;
  BoundStateSearch& operator=(const BoundStateSearch&) = delete;

  // The next state up, finished; none once the search is done: every state
  // listed, or failed (failure() says why; a failure comes before any
  // state is given, or, from the potential's arithmetic, at any call).
  std::optional<BoundState> next_state();

  // next_state() in two halves, for a caller that describes the states on
  // several threads: the next state's energy, in order on one thread; then,
  // once next_energy() has given none, each state's description, in any
  // order and at the same time as others. describe() raises the
  // potential's run-time errors.
  std::optional<ConvergedState> next_energy();
  BoundState describe(const ConvergedState& state,
                      StateDescription description = StateDescription::WithDialogueGrid) const;

  bool done() const { return stage_ == Stage::Done; }
  const LevelSearchFailure& failure() const { return failure_; }
  // Known once the first call has been made.
  bool more_below_emin() const { return more_below_emin_; }
  // How many states the search lists, once the first call has been made
  // and while it has not failed.
  int state_count() const { return state_count_; }

  // A failure of the potential's arithmetic, met describing a state.
  void fail_arithmetic(std::string error);

 private:
  enum class Stage : unsigned char { Unprepared, Listing, Done };
  void prepare();
  bool check_potential();
  bool plan_grids();
  bool count_states();
  void fail(LevelSearchFailure failure);
  void fail_no_state(EminEvidence evidence);
  void fail_beyond_reals(double energy);
  ConvergedEnergy listed_energy(int k);
  GridSequence& listing() { return box_ ? *box_ : *free_; }
  const GridSequence& listing() const { return box_ ? *box_ : *free_; }
  std::optional<double> outer_turning_point(PotentialFunction& v, double energy) const;
  double decay_radius(double turning, double energy, double widest);
  double widest_radius() const;

  LevelQuestion q_;
  Stage stage_ = Stage::Unprepared;
  LevelSearchFailure failure_;
  bool more_below_emin_ = false;
  PotentialFunction v_;
  Charges charges_;
  double floor_ = 0;  // below every state: the lowest for the largest charge
  double top_ = 0;    // above every state listed
  int known_ = 0;     // the states up to this index that must fit in the grid
  double w_ = 0;
  double r_min_ = 0;
  std::optional<GridSequence> free_;
  std::optional<GridSequence> box_;
  std::vector<EnergyBracket> brackets_;
  std::vector<EnergyBracket> free_brackets_;
  std::vector<std::optional<ConvergedEnergy>> energies_;  // converged ahead, by index
  int next_ = 0;
  int state_count_ = 0;
};

// Told as each state is finished, with the number finished so far and the
// number being listed, one call at a time, from the thread that finished it.
class LevelProgress {
 public:
  virtual ~LevelProgress() = default;
  virtual void state_done(const BoundState& state, int done, int total) = 0;
};

// Runs job(0) … job(count − 1), each once, in any order and possibly at the
// same time, and returns when all are done.
class LevelWorkers {
 public:
  virtual ~LevelWorkers() = default;
  virtual void run(std::size_t count, const std::function<void(std::size_t)>& job) = 0;
};

struct LevelSearchOptions {
  LevelProgress* progress = nullptr;
  LevelWorkers* workers = nullptr;  // none: the states are described in order here
  StateDescription description = StateDescription::WithDialogueGrid;
};

// The whole search, driven to its end: the states, lowest first, `count`
// of them, or every one below `emin` (at most kMostLevels). Fewer come
// back when fewer lie below `emin`; none, with the failure, when none can
// be listed. With workers, the states' descriptions are their jobs.
LevelSearch search_bound_states(const LevelQuestion& question,
                                const LevelSearchOptions& options = {});

// The states alone (none when the search fails).
std::vector<BoundState> find_bound_states(const LevelQuestion& question);

// The largest outer radius at which the dialogue's start value,
// exp(−√(−2E)·Rmax)·1000 stored as a Real, does not underflow for E = emin:
// beyond it, it underflows for every state below emin.
double largest_start_radius(Real emin);

}  // namespace talvorin
