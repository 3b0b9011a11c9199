#include "explore/explorer_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/run_time_error.h"
#include "explore/view_radius.h"
#include "results/number_forms.h"

namespace talvorin {

namespace {

// Colour numbers: the text's blue, and the plot's.
constexpr ColourNumber kText = 1;
constexpr ColourNumber kFunction = 1;
constexpr ColourNumber kEnergyLine = 2;
constexpr ColourNumber kPotential = 4;
constexpr ColourNumber kAxis = 8;
constexpr ColourNumber kMarker = 4;
constexpr ColourNumber kMarked = 2;
constexpr ColourNumber kOriginBar = 5;

constexpr int kHalfHeightPx = (kCurveBottomPx - kPlotTopPx) / 2 - 1;
constexpr int kLadderAxisPx = kLadderLeftPx + 8;
constexpr int kLadderTopPx = 40;  // under its title and scale, rows 3 and 4
constexpr int kLadderColumn = kLadderLeftPx / kCellPx + 1;
constexpr int kLadderLabelColumn = kLadderColumn + 4;
constexpr int kLadderFirstLabelRow = 5;
constexpr int kLadderLastLabelRow = 23;
constexpr int kPlotColumns = kPlotRightPx / kCellPx + 1;
constexpr int kTickLabelRow = 23;
// The curve is scaled without the first 1/kUnscaledPart of its points.
constexpr int kUnscaledPart = 20;

// Text written in place, cut at the row's end: nothing wraps or scrolls.
void put_text(TextScreen& screen, CellPos at, std::string_view text, ColourNumber colour = kText) {
  Canvas& canvas = screen.canvas();
  // The colour is borrowed for this text and put back below, so the canvas keeps the caller's.
  const ColourNumber before = canvas.foreground_colour();
  canvas.set_foreground_colour(colour);
  for (const char c : text) {
    if (at.column > kTextColumns) break;
    // A plain char may be signed; the cast keeps the codes above 127, which the accents and the
    // frame use, from turning negative.
    screen.put_character(at, static_cast<std::uint8_t>(c));
    ++at.column;
  }
  canvas.set_foreground_colour(before);
}

void line(Canvas& canvas, double x1, double y1, double x2, double y2, ColourNumber colour) {
  canvas.draw_line({Real(static_cast<float>(x1)), Real(static_cast<float>(y1))},
                   {Real(static_cast<float>(x2)), Real(static_cast<float>(y2))}, colour);
}

// A signed value with three digits: the sign is the signal.
std::string signed_text(Real x) {
  const std::string text = significant_text(x, 3);
  return text.front() == '-' ? text : "+" + text;
}

// The letter of an angular momentum, as spectroscopy names it.
char l_letter(int l) {
  // These are 21 letters, for L = 0 to 20: j is not used, and s and p do not come twice. The
  // explorer goes on to kMostExploredL = 30, and L = 21 to 30 show as '?'.
  constexpr std::string_view kLetters = "spdfghiklmnoqrtuvwxyz";
  return l < static_cast<int>(kLetters.size()) ? kLetters[static_cast<std::size_t>(l)] : '?';
}

// The polyline of `row_of(k)` for k = 0 … last, point k at column
// k · columns_per_point, one pixel column at a time: within a column the
// line runs from its lowest point to its highest, so a grid of more points
// than columns keeps every peak.
template <class Row>
void draw_curve(Canvas& canvas, int last, double columns_per_point, Row row_of,
                ColourNumber colour) {
  int column = 0;
  double first = row_of(0);
  double low = first;
  double high = first;
  double last_row = first;
  double previous_last = first;
  bool drawn_before = false;
  const auto flush = [&] {
    if (drawn_before) line(canvas, column - 1, previous_last, column, first, colour);
    line(canvas, column, low, column, high, colour);
    previous_last = last_row;
    drawn_before = true;
  };
  for (int k = 1; k <= last; ++k) {
    const int here = std::min(static_cast<int>(std::lround(k * columns_per_point)), kPlotRightPx);
    const double row = row_of(k);
    if (here != column) {
      flush();
      column = here;
      first = low = high = row;
    }
    low = std::min(low, row);
    high = std::max(high, row);
    last_row = row;
  }
  flush();
}

double clamp_row(double row) {
  return std::clamp(row, static_cast<double>(kPlotTopPx), static_cast<double>(kCurveBottomPx));
}

// A tick's value as few characters as it needs ("0.5", "12", "150").
std::string tick_text(double r) {
  char text[24];
  std::snprintf(text, sizeof text, "%.4g", r);
  return text;
}

// The radius axis along the curves' bottom: a tick and its value at each
// round step, the value centred under its tick where it fits.
void draw_radius_axis(TextScreen& screen, double radius) {
  Canvas& canvas = screen.canvas();
  line(canvas, 0, kCurveBottomPx, kPlotRightPx, kCurveBottomPx, kAxis);
  const double step = tick_step(radius, 6);
  int free_column = 1;
  for (int k = 0;; ++k) {
    const double r = k * step;
    if (r > radius * (1 + 1e-9)) break;
    const double x = r / radius * kPlotRightPx;
    line(canvas, x, kCurveBottomPx - 2, x, kCurveBottomPx + 1, kAxis);
    const std::string text = tick_text(r);
    const int width = static_cast<int>(text.size());
    int column = static_cast<int>(std::lround(x / kCellPx)) + 1 - width / 2;
    column = std::clamp(column, free_column, kPlotColumns - width);
    if (column < free_column) continue;
    put_text(screen, {kTickLabelRow, column}, text, kAxis);
    free_column = column + width + 1;
  }
  put_text(screen, {kTickLabelRow, kPlotColumns}, "r", kAxis);
}

// What each colour of the plot is, on row 3 at the plot's right.
void draw_legend(TextScreen& screen, const ExplorerState& state) {
  struct Entry {
    std::string_view text;
    ColourNumber colour;
  };
  const Entry entries[] = {
      {state.density ? "|P(r)|\xfd" : "P(r)", kFunction},
      {state.potential_shown ? "V efectivo" : "", kPotential},
      {"E", kEnergyLine},
      {"\xdb P(0), escala log", kOriginBar},
  };
  int width = 0;
  for (const Entry& entry : entries) {
    if (!entry.text.empty()) width += static_cast<int>(entry.text.size()) + 2;
  }
  int column = kPlotColumns - width + 2;
  for (const Entry& entry : entries) {
    if (entry.text.empty()) continue;
    put_text(screen, {3, column}, entry.text, entry.colour);
    column += static_cast<int>(entry.text.size()) + 2;
  }
}

// The shooting method's signal: P(0) is 0 at an eigenvalue and runs off,
// up or down, as E leaves it. Its bar's length follows log |P(0)|, so that
// a thousandth of an energy away from a level shows as plainly as a tenth.
void draw_origin_bar(Canvas& canvas, Real origin, double largest) {
  const double ratio = std::fabs(static_cast<double>(origin.value())) / largest;
  if (!(ratio > 0)) return;
  const double fraction = std::clamp(1 + std::log10(ratio) / kOriginDecades, 0.0, 1.0);
  const double length = fraction * kHalfHeightPx;
  if (length < 1) return;
  const double sign = origin.value() > 0 ? -1 : 1;  // rows grow downwards
  for (int x = kOriginBarLeftPx; x <= kOriginBarRightPx; ++x) {
    line(canvas, x, kMiddlePx + sign, x, kMiddlePx + sign * length, kOriginBar);
  }
  // Its arrow's head at the end, wider than the bar.
  const double tip = kMiddlePx + sign * length;
  const double middle = (kOriginBarLeftPx + kOriginBarRightPx) / 2.0;
  line(canvas, kOriginBarLeftPx - 2, tip - sign * 4, middle, tip + sign * 2, kOriginBar);
  line(canvas, kOriginBarRightPx + 2, tip - sign * 4, middle, tip + sign * 2, kOriginBar);
}

void draw_plot(TextScreen& screen, const ExplorerState& state, const NumerovRecord& solved,
               const Trial& trial) {
  Canvas& canvas = screen.canvas();
  const int npts = static_cast<int>(solved.npts.value());
  const double rmax = state.rmax.value();
  const double radius = shown_radius(state);
  line(canvas, 0, kMiddlePx, kPlotRightPx, kMiddlePx, kEnergyLine);
  line(canvas, 0, kPlotTopPx, 0, kCurveBottomPx, kAxis);
  draw_radius_axis(screen, radius);
  draw_legend(screen, state);

  if (state.potential_shown) {
    // V(r) + L(L+1)/2r², from the solver's own coefficient F at each
    // column's radius, in the band E ± |E|: 0 at the top, 2E at the bottom.
    NumerovRecord at;
    at.potential = state.potential;
    at.L = Real(static_cast<float>(state.l));
    at.E = state.E;
    const double E = state.E.value();
    const double band = std::max(std::fabs(E), 1e-30);
    double previous = 0;
    for (int column = 1; column <= kPlotRightPx; ++column) {
      at.r = Real(static_cast<float>(radius * column / kPlotRightPx));
      double row = kCurveBottomPx;
      try {
        const double effective = evaluate(at).value() / 2 + E;
        row = clamp_row(kMiddlePx - (effective - E) / band * kHalfHeightPx);
      } catch (const RunTimeError&) {
        row = kPlotTopPx;  // beyond the arithmetic: off the band
      }
      if (column > 1) line(canvas, column - 1, previous, column, row, kPotential);
      previous = row;
    }
  }

  if (!trial.solved) return;
  const auto value = [&](int k) {
    return static_cast<double>(solved.P[Real(static_cast<float>(k))].value());
  };
  // The points out to the plot's radius, scaled to the largest among them
  // outside the origin's neighbourhood, where P off a level with L > 0 runs
  // off as r^-L: the curve there leaves the plot, the state stays in it.
  const int last = std::min(npts, static_cast<int>(std::ceil(radius / rmax * npts)));
  const int first_scaled = last / kUnscaledPart;
  double largest = 0;
  for (int k = first_scaled; k <= last; ++k) largest = std::max(largest, std::fabs(value(k)));
  largest = std::max(largest, 1e-300);
  draw_origin_bar(canvas, trial.origin, largest);
  const double columns_per_point = kPlotRightPx * (rmax / npts) / radius;
  if (state.density) {
    const double squared = largest * largest;
    draw_curve(
        canvas, last, columns_per_point,
        [&](int k) {
          return clamp_row(kMiddlePx + kHalfHeightPx -
                           value(k) * value(k) / squared * 2 * kHalfHeightPx);
        },
        kFunction);
  } else {
    draw_curve(
        canvas, last, columns_per_point,
        [&](int k) { return clamp_row(kMiddlePx - value(k) / largest * kHalfHeightPx); },
        kFunction);
  }
}

// The ladder's vertical scale: the effective quantum number n* = 1/√(−2E),
// linear, 0 at the bottom: a Coulomb tail's states, crowding below E = 0,
// come at even steps of n* (hydrogen's at n* = n).
double effective_n(double E) { return 1 / std::sqrt(-2 * E); }

// The text rows of the labels of rungs at `rows` (pixel rows, lowest rung
// first, so descending): each as near its rung as the others leave room
// for, in the rungs' order, one a row; none where there are more labels
// than rows (every other one is left out, from the second up, until they
// fit).
std::vector<int> label_rows(const std::vector<double>& rows, std::vector<bool>& labelled) {
  const int available = kLadderLastLabelRow - kLadderFirstLabelRow + 1;
  labelled.assign(rows.size(), true);
  auto count = static_cast<int>(rows.size());
  for (std::size_t stride = 2; count > available; stride *= 2) {
    for (std::size_t k = 1; k < rows.size() && count > available; k += 2) {
      if (labelled[k] && k % stride != 0) {
        labelled[k] = false;
        --count;
      }
    }
  }
  std::vector<int> placed(rows.size(), 0);
  int below = kLadderLastLabelRow + 1;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (!labelled[k]) continue;
    const int natural = static_cast<int>(rows[k]) / kCellPx + 1;
    placed[k] = std::min(natural, below - 1);
    below = placed[k];
  }
  int above = kLadderFirstLabelRow - 1;
  for (std::size_t k = rows.size(); k-- > 0;) {
    if (!labelled[k]) continue;
    placed[k] = std::max(placed[k], above + 1);
    above = placed[k];
  }
  return placed;
}

// Where the ladder draws its rungs: the states shown (found, and held by
// the grid's radius), lowest first, each at its row on the scale of n*,
// with its label's text row where it has one; and the row of E.
struct PlacedRung {
  std::size_t index = 0;  // into the ladder's rungs
  double row_px = 0;
  bool labelled = false;
  int label_row = 0;
};
struct LadderLayout {
  std::vector<PlacedRung> rungs;
  double energy_row_px = 0;
};

LadderLayout ladder_layout(const ExplorerState& state, const LadderView& ladder) {
  LadderLayout layout;
  if (!ladder.ready || ladder.rungs == nullptr) return layout;
  const std::vector<Rung>& rungs = *ladder.rungs;
  std::vector<std::size_t> shown;
  for (std::size_t k = 0; k < rungs.size(); ++k) {
    if (rungs[k].grid_energy && rungs[k].held) shown.push_back(k);
  }
  std::sort(shown.begin(), shown.end(), [&](std::size_t a, std::size_t b) {
    return rungs[a].grid_energy->value() < rungs[b].grid_energy->value();
  });
  double top_n = effective_n(state.E.value());
  for (const std::size_t k : shown)
    top_n = std::max(top_n, effective_n(rungs[k].grid_energy->value()));
  top_n *= 1.1;
  const auto row_of = [&](double E) {
    return kPlotBottomPx - effective_n(E) / top_n * (kPlotBottomPx - kLadderTopPx);
  };
  std::vector<double> rows;
  for (const std::size_t k : shown) rows.push_back(row_of(rungs[k].grid_energy->value()));
  std::vector<bool> labelled;
  const std::vector<int> placed = label_rows(rows, labelled);
  for (std::size_t k = 0; k < shown.size(); ++k) {
    layout.rungs.push_back({.index = shown[k],
                            .row_px = rows[k],
                            .labelled = static_cast<bool>(labelled[k]),
                            .label_row = placed[k]});
  }
  // Within the plot's rows however low E lies.
  layout.energy_row_px = std::min(row_of(state.E.value()), kPlotBottomPx - 3.0);
  return layout;
}

constexpr int kRungRightPx = kLadderAxisPx + 10;
constexpr int kLabelLeftPx = (kLadderLabelColumn - 1) * kCellPx;

void draw_ladder(TextScreen& screen, const ExplorerState& state, const LadderView& ladder) {
  Canvas& canvas = screen.canvas();
  put_text(screen, {3, kLadderColumn}, "niveles");
  put_text(screen, {4, kLadderColumn}, "escala 1/\xfb(-2E)", kAxis);
  if (!ladder.ready) {
    put_text(screen, {5, kLadderColumn}, "calculo..");
    return;
  }
  const LadderLayout layout = ladder_layout(state, ladder);
  if (layout.rungs.empty()) {
    put_text(screen, {5, kLadderColumn}, "ninguno");
    return;
  }
  line(canvas, kLadderAxisPx, kLadderTopPx, kLadderAxisPx, kPlotBottomPx, kAxis);
  for (const PlacedRung& placed : layout.rungs) {
    const Rung& rung = (*ladder.rungs)[placed.index];
    const double row = placed.row_px;
    const bool marked = state.marked && state.marked_nodes == rung.nodes;
    const ColourNumber colour = marked ? kMarked : kText;
    line(canvas, kLadderAxisPx - 4, row, kRungRightPx, row, colour);
    if (!placed.labelled) continue;
    // A label moved off its rung's row is tied to it by a short line.
    const double label_middle = (placed.label_row - 1) * kCellPx + 3.5;
    line(canvas, kRungRightPx, row, kLabelLeftPx - 2, label_middle, colour);
    const std::string label =
        std::to_string(rung.n) + l_letter(state.l) + " " + significant_text(*rung.grid_energy, 4);
    put_text(screen, {placed.label_row, kLadderLabelColumn}, label, colour);
  }
  // E's marker: a small triangle pointing at the axis.
  const double row = layout.energy_row_px;
  line(canvas, kLadderLeftPx, row - 3, kLadderAxisPx - 2, row, kMarker);
  line(canvas, kLadderLeftPx, row + 3, kLadderAxisPx - 2, row, kMarker);
  line(canvas, kLadderLeftPx, row - 3, kLadderLeftPx, row + 3, kMarker);
}

// The help over the plot, in a frame.
void draw_help(TextScreen& screen) {
  static constexpr std::string_view kLines[] = {
      " Teclas del explorador",
      "",
      " \x18 \x19            energ\xa1"
      "a m\xa0s / menos un paso",
      " RePag AvPag    paso por 10 / entre 10,",
      "                de |E|/10^6 a |E|",
      " Tab May\xa3s+Tab  al nivel siguiente / anterior",
      " Intro          el autovalor de la red, marcado",
      " \x1b \x1a            L menos / m\xa0s uno",
      " D              P(r) o |P(r)|\xfd",
      " V              el potencial efectivo s\xa1 / no",
      " E              teclear una energ\xa1"
      "a",
      " G              el diagrama de Grotrian del caso",
      " T              el radio entero / el del estado",
      " R              teclear los puntos y Rmax",
      " C              este caso al cuadro de di\xa0logo",
      " O              la orden que reabre este estado",
      " ImprPant       una captura de la pantalla",
      " Esc            salir      Ctrl+C  interrumpir",
      "",
      " Una tecla cierra esta ayuda.",
  };
  constexpr int kTop = 3;
  constexpr int kLeft = 11;
  constexpr int kWidth = 52;
  const int height = static_cast<int>(std::size(kLines)) + 2;
  for (int row = kTop; row < kTop + height; ++row) {
    const bool edge_row = row == kTop || row == kTop + height - 1;
    std::string text(kWidth, ' ');
    if (edge_row) text = std::string(kWidth, '\xcd');
    text.front() = row == kTop ? '\xc9' : row == kTop + height - 1 ? '\xc8' : '\xba';
    text.back() = row == kTop ? '\xbb' : row == kTop + height - 1 ? '\xbc' : '\xba';
    if (!edge_row) {
      const std::string_view words = kLines[static_cast<std::size_t>(row - kTop - 1)];
      text.replace(1, words.size(), words);
    }
    put_text(screen, {row, kLeft}, text);
  }
}

}  // namespace

std::optional<std::size_t> rung_at(const ExplorerState& state, const LadderView& ladder, int x_px,
                                   int y_px) {
  if (x_px < kLadderLeftPx || y_px < kLadderTopPx - kRungPickReach_px ||
      y_px > kPlotBottomPx + kRungPickReach_px)
    return std::nullopt;
  std::optional<std::size_t> nearest;
  double nearest_distance = kRungPickReach_px + 0.5;
  for (const PlacedRung& placed : ladder_layout(state, ladder).rungs) {
    // On its label's text row, the label is the rung.
    const int label_top_px = (placed.label_row - 1) * kCellPx;
    if (placed.labelled && x_px >= kLabelLeftPx && y_px >= label_top_px &&
        y_px < label_top_px + kCellPx)
      return placed.index;
    if (x_px > kRungRightPx) continue;
    const double distance = std::fabs(y_px - placed.row_px);
    if (distance < nearest_distance) {
      nearest_distance = distance;
      nearest = placed.index;
    }
  }
  return nearest;
}

bool on_energy_axis(int x_px, int y_px) {
  return x_px <= kEnergyAxisRightPx && y_px >= kPlotTopPx && y_px <= kCurveBottomPx;
}

double shown_radius(const ExplorerState& state) {
  const double rmax = state.rmax.value();
  if (state.whole_radius || !(state.view_rmax > 0)) return rmax;
  return std::min(state.view_rmax, rmax);
}

std::string status_line(const ExplorerState& state, const Trial& trial) {
  std::string text = "E=" + significant_text(state.E, 9) + "  L=" + std::to_string(state.l);
  // The nodes and P(0) of a failed trial are only the defaults of Trial, so they are not shown.
  if (trial.solved) text += "  nodos=" + std::to_string(trial.nodes);
  text += "  paso=" + significant_text(state.step, 3);
  if (trial.solved) text += "  P(0)=" + signed_text(trial.origin);
  return text;
}

void draw_explorer(TextScreen& screen, const ExplorerState& state, const NumerovRecord& solved,
                   const Trial& trial, const LadderView& ladder) {
  screen.clear_screen();
  put_text(screen, {1, 1}, status_line(state, trial));

  std::string second;
  if (!trial.solved) {
    second = trial.failure;
  } else if (!state.note.empty()) {
    second = state.note;
  } else if (ladder.ready && !ladder.failure.empty()) {
    second = ladder.failure;  // why the ladder has no state
  } else {
    second = "potencial " + significant_text(state.potential.pot, 1) +
             "  Z=" + significant_text(state.potential.Z, 7) +
             "  puntos=" + significant_text(state.npts, 9) +
             "  Rmax=" + significant_text(state.rmax, 7);
    // The eigenvalue while E is at it: E moved on, the mark is old news.
    if (state.marked && *state.marked == state.E)
      second += "  autovalor " + significant_text(*state.marked, 9);
  }
  put_text(screen, {2, 1}, second);

  draw_plot(screen, state, solved, trial);
  draw_ladder(screen, state, ladder);
  if (state.refusal.empty()) {
    put_text(screen, {kBottomRow, 1},
             "F1 ayuda  \x18\x19 energ\xa1"
             "a  RePag/AvPag paso  \x1b\x1a L  Tab nivel  Intro "
             "autovalor  Esc");
  } else {
    put_text(screen, {kBottomRow, 1}, state.refusal);
  }
  if (state.help) draw_help(screen);
}

}  // namespace talvorin
