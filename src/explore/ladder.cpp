#include "explore/ladder.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "numerics/bound_states.h"
#include "numerics/potential_kinds.h"
#include "results/number_forms.h"

namespace talvorin {

namespace {

Rung rung_of(const BoundState& state) {
  Rung rung;
  rung.n = state.n;
  rung.nodes = state.nodes;
  rung.grid_energy = state.grid_energy;
  rung.grid_eigenvalue = state.grid_eigenvalue;
  rung.held = state.fit != StateFit::RadiusCuts;
  rung.fit = state.fit;
  rung.grid_step_energy = state.grid_step_energy;
  return rung;
}

std::string figure(double x) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%.6g", x);
  return {text, static_cast<std::size_t>(length > 0 ? length : 0)};
}

std::string wrong_sign_words(const WrongSign& wrong) {
  const PotentialParameterInfo& parameter = *wrong.parameter;
  return std::string(parameter.symbol) + "=" + significant_text(wrong.value, 9) + " " +
         std::string(parameter.wrong_sign.explorer);
}

// Why the ladder has no state, in the explorer's words, for its row 2.
std::string failure_words(const LevelSearchFailure& failure, const LevelQuestion& q) {
  const std::string none = "ningun nivel con L=" + std::to_string(q.l) +
                           " por debajo de E=" + significant_text(q.emin, 7);
  switch (failure.cause) {
    case LevelFailure::WrongSign:
      return wrong_sign_words(failure.wrong_sign);
    case LevelFailure::NotAttractive:
      return "el potencial no atrae en ningun punto: no tiene niveles";
    case LevelFailure::NoStateBelowEmin:
      if (failure.evidence == EminEvidence::BelowLowestBound)
        return none + ": ninguno puede estar por debajo de " + figure(failure.energy);
      if (failure.evidence == EminEvidence::NoneCounted && q.rmax)
        return none + " dentro de Rmax=" + significant_text(*q.rmax, 7);
      return none;
    case LevelFailure::BeyondReals:
      return "el nivel mas bajo, hacia " + figure(failure.energy) +
             ", esta fuera de lo que guarda un Real";
    case LevelFailure::RadiusTooLarge:
      return "Rmax es mayor de lo que admite la red de la busqueda (hasta " +
             figure(failure.radius) + ")";
    case LevelFailure::Arithmetic:
      return "el potencial no se puede evaluar: " + failure.error;
    case LevelFailure::None:
      break;
  }
  return {};
}

}  // namespace

// One question and its search. A thread that searches holds it too, so a
// question dropped for a newer one lives until its thread is done with it.
struct Ladder::Search {
  explicit Search(const LevelQuestion& q) : question(q), stepper(question) {}

  LevelQuestion question;
  BoundStateSearch stepper;  // driven by one thread at a time
  std::thread thread;
  // Set when a newer question (or the explorer's end) drops this one: its
  // thread drives the search no further than the state it is finishing.
  std::atomic<bool> dropped = false;
  std::mutex mutex;
  // Under `mutex`: the states found, and whether the search is done.
  std::vector<Rung> found;
  bool done = false;
  std::string failure;

  // Finishes the next state; false once the search is done.
  bool step() {
    std::optional<BoundState> state = stepper.next_state();
    const std::lock_guard<std::mutex> lock(mutex);
    if (state) {
      found.push_back(rung_of(*state));
      return true;
    }
    done = true;
    if (found.empty()) failure = failure_words(stepper.failure(), question);
    return false;
  }
};

Ladder::Ladder(bool in_background) : in_background_(in_background) {}

Ladder::~Ladder() {
  if (search_ && search_->thread.joinable()) {
    search_->dropped = true;
    search_->thread.join();
  }
}

void Ladder::start(const PotentialInputs& potential, int l, Real npts, Real rmax) {
  // The search before this one is not waited for: it is dropped, and its
  // thread stops at its next state alone.
  if (search_ && search_->thread.joinable()) {
    search_->dropped = true;
    search_->thread.detach();
  }
  LevelQuestion question;
  question.potential = potential;
  question.l = l;
  question.points = npts;
  question.rmax = rmax;
  search_ = std::make_shared<Search>(question);
  rungs_.clear();
  failure_.clear();
  ready_ = false;
  if (!in_background_) return;
  search_->thread = std::thread([search = search_] {
    while (!search->dropped && search->step()) {
    }
  });
}

bool Ladder::take() {
  const std::lock_guard<std::mutex> lock(search_->mutex);
  const bool more = search_->found.size() > rungs_.size();
  rungs_.insert(rungs_.end(), search_->found.begin() + static_cast<long>(rungs_.size()),
                search_->found.end());
  if (search_->done) {
    failure_ = search_->failure;
    ready_ = true;
  }
  return more || ready_;
}

bool Ladder::work() {
  if (!search_ || ready_) return false;
  if (!in_background_) search_->step();
  const bool came = take();
  if (ready_ && search_->thread.joinable()) search_->thread.join();
  return came;
}

void Ladder::wait() {
  if (!search_ || ready_) return;
  if (in_background_) {
    if (search_->thread.joinable()) search_->thread.join();
  } else {
    while (search_->step()) {
    }
  }
  take();
}

}  // namespace talvorin
