#include "dialogue/dialogue_flow.h"

#include "numerics/numerov.h"
#include "numerics/potential_kinds.h"
#include "plots/charge_density_plot.h"
#include "plots/wave_function_plot.h"
#include "results/output_items.h"

namespace talvorin {

namespace {

// The prompts, in code page 437 ("\xA0" is á).
constexpr std::string_view kPointCountPrompt = "numero de puntos para el calculo [500] ";
constexpr std::string_view kPotentialPrompt;  // the empty prompt: only "? " shows
constexpr std::string_view kAngularMomentumPrompt = "momento angular=";
constexpr std::string_view kEnergyPrompt = "energia=";
constexpr std::string_view kRadiusPrompt = "Radio maximo de calculo=";
constexpr std::string_view kZoomPrompt = "Ampliar origen un factor escala... [no]";
constexpr std::string_view kNewEnergyPrompt = "nuevo valor de la energia? [no]";
constexpr std::string_view kAnotherPrompt = "otro c\xA0lculo con el mismo potencial? (s/n) [n]";
constexpr std::string_view kFileNamePrompt =
    "nombre del fichero para guardar funcion de onda: [ninguno]";

// The progress counter of the integration: each index at row 20, column 1,
// followed by a line end, so it overwrites itself; then the presenter may
// show it.
class ScreenProgress final : public ProgressCounter {
 public:
  explicit ScreenProgress(TextScreen& screen) : screen_(screen) {}
  void show(Real i) override {
    screen_.set_cursor(20, 1);
    write_number(screen_, i, Ending::LineEnd);
    screen_.between_steps();
  }

 private:
  TextScreen& screen_;
};

}  // namespace

void DialogueFlow::run() {
  setup();
  do {
    calculation();
    do {
      radius_and_solution();
      result();
    } while (energy_question());
    density();
  } while (another_calculation());
  save();
}

void DialogueFlow::show_line(std::string_view text) { write_text(screen_, text, Ending::LineEnd); }

void DialogueFlow::setup() {
  step_ = 1;
  screen_.clear_screen();
  screen_.select_graphics_screen();
  screen_.set_colours(1, 7);

  NumerovRecord& solver = rec_.solver;
  step_ = 3;
  solver.npts = input_.read_real(kPointCountPrompt, PromptForm::Q);
  if (solver.npts == 0_r) solver.npts = 500_r;
  step_ = 4;
  solver.npts = store(integer_part(solver.npts / 2_r) * 2_r + 1_r);

  step_ = 5;
  solver.P = PointArray::create(solver.npts);
  screen_.hide_key_line();

  step_ = 6;
  show_line("Elegir potencial central:");
  for (const PotentialKind& kind : potential_kinds()) show_line(kind.menu_line);
  PotentialInputs& potential = solver.potential;
  potential.pot = input_.read_real(kPotentialPrompt, PromptForm::Q);

  step_ = 7;
  const PotentialParameterInfo& charge = nuclear_charge_parameter();
  potential.*charge.field = input_.read_real(charge.prompt, PromptForm::P);
  // The kind's own parameters; an answer of no kind has none.
  if (const PotentialKind* kind = potential_kind_of(potential.pot)) {
    if (!kind->parameters.empty()) step_ = kind->dialogue_parameters_step;
    for (const PotentialParameterInfo& parameter : kind->parameters)
      potential.*parameter.field = input_.read_real(parameter.prompt, PromptForm::P);
  }
}

void DialogueFlow::calculation() {
  step_ = 10;
  rec_.solver.L = input_.read_real(kAngularMomentumPrompt, PromptForm::P);
  rec_.solver.E = input_.read_real(kEnergyPrompt, PromptForm::P);
}

void DialogueFlow::radius_and_solution() {
  for (;;) {
    step_ = 11;
    rec_.solver.Rmax = input_.read_real(kRadiusPrompt, PromptForm::P);
    step_ = 12;
    if (start_values(rec_.solver)) break;
    show_line("radio maximo demasiado grande");
  }

  step_ = 13;
  show_line("CALCULO DE LA FUNCION POR METODO DE NUMEROV");
  ScreenProgress progress(screen_);
  integrate(rec_.solver, progress);

  step_ = 14;
  show_line("NORMALIZO EL ORBITAL CALCULADO Y BUSCO SU MAXIMO");
  normalise(rec_.solver);
  if (export_ != nullptr) export_->computed(rec_.solver);
}

void DialogueFlow::result() {
  step_ = 15;
  screen_.clear_screen();
  write_text(screen_, "maximo valor de la funcion ", Ending::None);
  write_number(screen_, rec_.solver.Pmax, Ending::None);
  write_text(screen_, " en r=", Ending::None);
  write_number(screen_, rec_.solver.rpos, Ending::LineEnd);

  step_ = 16;
  rec_.escala = 1_r;
  for (;;) {
    step_ = 17;
    draw_wave_function_plot(rec_.solver, rec_.escala, rec_.plots, screen_.canvas());
    step_ = 18;
    rec_.escala = input_.read_real(kZoomPrompt, PromptForm::Q);
    if (rec_.escala <= 0_r) {
      rec_.escala = 1_r;
      return;
    }
    screen_.clear_screen();
  }
}

bool DialogueFlow::energy_question() {
  step_ = 19;
  rec_.Esave = rec_.solver.E;
  rec_.solver.E = input_.read_real(kNewEnergyPrompt, PromptForm::Q);
  return rec_.solver.E < 0_r;
}

void DialogueFlow::density() {
  step_ = 20;
  screen_.clear_screen();
  show_line("/p(r)/^2 (densidad de carga)");
  draw_charge_density_plot(rec_.solver, rec_.plots, screen_.canvas());
  step_ = 21;
  screen_.wait_key(keys_);
}

bool DialogueFlow::another_calculation() {
  step_ = 22;
  rec_.answer = input_.read_text(kAnotherPrompt, PromptForm::Q);
  return texts_equal(rec_.answer, "s");
}

void DialogueFlow::save() {
  step_ = 23;
  rec_.file_name = input_.read_text(kFileNamePrompt, PromptForm::Q);
  if (texts_equal(rec_.file_name, "")) return;
  step_ = 24;
  write_results(results_file_, rec_.file_name, rec_.solver, rec_.Esave, clock_);
}

}  // namespace talvorin
