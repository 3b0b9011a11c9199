#include "spectrum/grotrian_diagram.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>
#include <vector>

#include "numerics/potential_kinds.h"
#include "results/listing_texts.h"
#include "spectrum/spectrum_listing.h"

namespace talvorin {

namespace {

// The screen's parts, in pixels and text rows (counted from 1).
constexpr int kTitleRow = 1;
constexpr int kLetterRow = 2;
// The row under the diagram: the highlighted level's facts, else the keys.
// It is the last of the 24 rows every display shows apart (a terminal of 24
// rows shows the screen's rows 24 and 25 as one), so row 25 stays empty.
constexpr int kFactsRow = 24;
constexpr int kPlotTopPx = 20;
constexpr int kPlotBottomPx = 183;
constexpr int kFirstLabelRow = 3;
constexpr int kLastLabelRow = 23;
constexpr int kAxisPx = 60;
constexpr int kColumnsLeftPx = 64;
constexpr int kLabelCells = 4;  // "20s" and a blank

constexpr ColourNumber kText = 15;
constexpr ColourNumber kAxisColour = 7;

// Text written in place, cut at the row's end.
void put_text(TextScreen& screen, CellPos at, std::string_view text, ColourNumber colour) {
  Canvas& canvas = screen.canvas();
  const ColourNumber before = canvas.foreground_colour();
  canvas.set_foreground_colour(colour);
  for (const char c : text) {
    if (at.column > kTextColumns) break;
    screen.put_character(at, static_cast<std::uint8_t>(c));
    ++at.column;
  }
  canvas.set_foreground_colour(before);
}

void line(Canvas& canvas, int x1, int y1, int x2, int y2, ColourNumber colour) {
  canvas.draw_line({Real(static_cast<float>(x1)), Real(static_cast<float>(y1))},
                   {Real(static_cast<float>(x2)), Real(static_cast<float>(y2))}, colour);
}

// The heights of binding energies: log10(−E) from the least bound level
// (at the top) to the deepest (at the bottom).
class EnergyScale {
 public:
  explicit EnergyScale(const Spectrum& spectrum) {
    for (const SpectrumLevel& level : spectrum.levels) {
      const double u = std::log10(-level.state.energy);
      lowest_ = std::min(lowest_, u);
      highest_ = std::max(highest_, u);
    }
  }

  int row_px(double energy) const {
    if (!(highest_ > lowest_)) return (kPlotTopPx + kPlotBottomPx) / 2;
    const double u = std::log10(-energy);
    return kPlotTopPx + static_cast<int>(std::lround((u - lowest_) / (highest_ - lowest_) *
                                                     (kPlotBottomPx - kPlotTopPx)));
  }

  // The decades 10^k of the binding energy within the levels' range.
  std::vector<int> decades() const {
    std::vector<int> list;
    for (int k = static_cast<int>(std::ceil(lowest_ - 1e-9));
         k <= static_cast<int>(std::floor(highest_ + 1e-9)); ++k)
      list.push_back(k);
    return list;
  }

 private:
  double lowest_ = std::numeric_limits<double>::infinity();
  double highest_ = -std::numeric_limits<double>::infinity();
};

// E = −10^k as the axis writes it: -0.001, -0.1, -1, -100.
std::string decade_text(int k) {
  if (k >= 0) return "-1" + std::string(static_cast<std::size_t>(k), '0');
  return "-0." + std::string(static_cast<std::size_t>(-k - 1), '0') + "1";
}

struct Columns {
  int width_px = 0;
  int left_px(int l) const { return kColumnsLeftPx + l * width_px; }
  // The level's segment, then its label's first text column.
  int segment_left_px(int l) const { return left_px(l) + 4; }
  // A third of the column, past the labels, is the lines' own.
  int segment_right_px(int l) const {
    return left_px(l) + width_px - kLabelCells * kCellPx - width_px / 3 / kCellPx * kCellPx;
  }
  int label_column(int l) const { return (segment_right_px(l) + 4 + kCellPx - 1) / kCellPx + 1; }
};

int largest_l(const Spectrum& spectrum) {
  int lmax = 0;
  for (const SpectrumLevel& level : spectrum.levels) lmax = std::max(lmax, level.state.l);
  return lmax;
}

Columns columns_of(const Spectrum& spectrum) {
  const int column_count = std::max(largest_l(spectrum) + 1, 2);
  return Columns{.width_px = (kScreenWidthPx - kColumnsLeftPx) / column_count / kCellPx * kCellPx};
}

char column_letter(int l) {
  constexpr std::string_view kLetters = "SPDFGHI";
  return l < static_cast<int>(kLetters.size()) ? kLetters[static_cast<std::size_t>(l)] : '?';
}

// The colour of light of a wavelength, red, green and blue from 0 to 1,
// dimmed toward the ends of sight (after Bruton's approximation).
std::array<double, 3> light_colour(double nm) {
  double r = 0, g = 0, b = 0;
  if (nm < 440) {
    r = (440 - nm) / 60;
    b = 1;
  } else if (nm < 490) {
    g = (nm - 440) / 50;
    b = 1;
  } else if (nm < 510) {
    g = 1;
    b = (510 - nm) / 20;
  } else if (nm < 580) {
    r = (nm - 510) / 70;
    g = 1;
  } else if (nm < 645) {
    r = 1;
    g = (645 - nm) / 65;
  } else {
    r = 1;
  }
  double dim = 1;
  if (nm < 420) dim = 0.3 + 0.7 * (nm - 380) / 40;
  if (nm > 700) dim = 0.3 + 0.7 * (750 - nm) / 50;
  return {r * dim, g * dim, b * dim};
}

}  // namespace

ColourNumber visible_line_colour(double wavelength_nm) {
  const std::array<double, 3> light = light_colour(wavelength_nm);
  ColourNumber best = 1;
  double best_distance = std::numeric_limits<double>::infinity();
  for (ColourNumber c = 1; c <= 14; ++c) {
    if (c == kStrongGreyLine || c == kWeakGreyLine) continue;
    const Rgb rgb = kStandardColours[c];
    const double dr = light[0] * 255 - rgb.red;
    const double dg = light[1] * 255 - rgb.green;
    const double db = light[2] * 255 - rgb.blue;
    const double distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = c;
    }
  }
  return best;
}

std::string grotrian_title(const PotentialInputs& p) {
  std::string text = "Grotrian  potencial " + shortest_text(p.pot) + "  Z=" + shortest_text(p.Z);
  if (const PotentialKind* kind = potential_kind_of(p.pot)) {
    for (const PotentialParameterInfo& parameter : kind->parameters)
      text.append(" ")
          .append(parameter.symbol)
          .append("=")
          .append(shortest_text(p.*parameter.field));
  }
  return text;
}

std::vector<GrotrianPlace> grotrian_places(const Spectrum& spectrum) {
  const Columns columns = columns_of(spectrum);
  const EnergyScale scale(spectrum);
  std::vector<GrotrianPlace> places;
  places.reserve(spectrum.levels.size());
  for (const SpectrumLevel& level : spectrum.levels) {
    places.push_back({.left_px = columns.segment_left_px(level.state.l),
                      .right_px = columns.segment_right_px(level.state.l),
                      .y_px = scale.row_px(level.state.energy)});
  }
  return places;
}

std::optional<std::size_t> grotrian_level_at(const Spectrum& spectrum, int x_px, int y_px) {
  const std::vector<GrotrianPlace> places = grotrian_places(spectrum);
  std::optional<std::size_t> nearest;
  int nearest_distance = kGrotrianPickReach_px + 1;
  for (std::size_t k = 0; k < places.size(); ++k) {
    const GrotrianPlace& place = places[k];
    // The segment and the name cells after it.
    if (x_px < place.left_px || x_px > place.right_px + 4 + kLabelCells * kCellPx) continue;
    const int distance = std::abs(y_px - place.y_px);
    if (distance < nearest_distance) {
      nearest_distance = distance;
      nearest = k;
    }
  }
  return nearest;
}

std::string grotrian_level_facts(const Spectrum& spectrum, std::size_t level) {
  const SpectrumLevel& shown = spectrum.levels.at(level);
  std::string text = state_name(shown.state.n, shown.state.l) +
                     "  E=" + significant_kept_text(shown.state.energy, 9);
  if (shown.effective_n) {
    text += "  n*=" + significant_text(*shown.effective_n, 6) +
            "  defecto=" + significant_text(*shown.quantum_defect, 4);
  }
  if (shown.state.core) {
    text += "  (del core)";
  } else if (shown.lifetime_s) {
    text += "  vida=" + significant_text(*shown.lifetime_s * 1e9, 4) + " ns";
  }
  return text;
}

std::optional<std::size_t> next_grotrian_level(std::optional<std::size_t> current,
                                               std::size_t count, bool forward) {
  if (count == 0) return std::nullopt;
  if (!current || *current >= count) return forward ? 0 : count - 1;
  return forward ? (*current + 1) % count : (*current + count - 1) % count;
}

void draw_grotrian_diagram(TextScreen& screen, const Spectrum& spectrum, std::string_view title,
                           std::optional<std::size_t> highlighted, std::string_view row24,
                           std::string_view footer) {
  screen.clear_screen();
  screen.select_graphics_screen();
  Canvas& canvas = screen.canvas();
  put_text(screen, {kTitleRow, 1}, title, kText);
  if (row24.empty()) {
    put_text(screen, {kFactsRow, 1}, footer, kAxisColour);
  } else {
    put_text(screen, {kFactsRow, 1}, row24, kText);
  }
  if (spectrum.levels.empty()) return;

  const int lmax = largest_l(spectrum);
  const Columns columns = columns_of(spectrum);
  const EnergyScale scale(spectrum);

  // The axis and its decades.
  line(canvas, kAxisPx, kPlotTopPx, kAxisPx, kPlotBottomPx, kAxisColour);
  for (const int k : scale.decades()) {
    const int y = scale.row_px(-std::pow(10.0, k));
    line(canvas, kAxisPx - 3, y, kAxisPx, y, kAxisColour);
    const std::string text = decade_text(k);
    const int row = std::clamp(y / kCellPx + 1, kFirstLabelRow, kLastLabelRow);
    const int column = std::max(1, 7 - static_cast<int>(text.size()));
    put_text(screen, {row, column}, text, kAxisColour);
  }
  for (int l = 0; l <= lmax; ++l) {
    const int centre = (columns.segment_left_px(l) + columns.segment_right_px(l)) / 2;
    put_text(screen, {kLetterRow, centre / kCellPx + 1}, std::string(1, column_letter(l)), kText);
  }

  // The lines, the weakest first.
  double strongest = 0;
  for (const SpectrumLine& l : spectrum.lines) strongest = std::max(strongest, l.A_per_s);
  std::vector<std::size_t> order(spectrum.lines.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return spectrum.lines[a].A_per_s < spectrum.lines[b].A_per_s;
  });
  for (const std::size_t k : order) {
    const SpectrumLine& spectral = spectrum.lines[k];
    const SpectrumState& upper = spectrum.levels[spectral.upper].state;
    const SpectrumState& lower = spectrum.levels[spectral.lower].state;
    const SpectrumState& left = upper.l < lower.l ? upper : lower;
    const SpectrumState& right = upper.l < lower.l ? lower : upper;
    const int x1 = columns.segment_right_px(left.l);
    const int y1 = scale.row_px(left.energy);
    const int x2 = columns.segment_left_px(right.l);
    const int y2 = scale.row_px(right.energy);
    const double share = strongest > 0 ? spectral.A_per_s / strongest : 0;
    const int width = share >= 0.1 ? 3 : share >= 0.01 ? 2 : 1;
    const double nm = spectral.wavelength_vacuum_nm;
    const bool visible = nm >= kShortestVisible_nm && nm <= kLongestVisible_nm;
    const ColourNumber colour = visible         ? visible_line_colour(nm)
                                : share >= 0.01 ? kStrongGreyLine
                                                : kWeakGreyLine;
    for (int offset = 0; offset < width; ++offset) {
      const int dy = offset == 0 ? 0 : (offset == 1 ? 1 : -1);
      line(canvas, x1, y1 + dy, x2, y2 + dy, colour);
    }
  }

  // The levels over the lines, then their names, lowest first, each in a
  // text row of its own in its column.
  std::vector<std::size_t> by_energy(spectrum.levels.size());
  std::iota(by_energy.begin(), by_energy.end(), 0);
  std::stable_sort(by_energy.begin(), by_energy.end(), [&](std::size_t a, std::size_t b) {
    return spectrum.levels[a].state.energy < spectrum.levels[b].state.energy;
  });
  const std::vector<GrotrianPlace> places = grotrian_places(spectrum);
  for (std::size_t k = 0; k < places.size(); ++k) {
    const GrotrianPlace& place = places[k];
    if (k == highlighted) {
      for (const int dy : {-1, 0, 1}) {
        line(canvas, place.left_px, place.y_px + dy, place.right_px, place.y_px + dy,
             kHighlightedLevelColour);
      }
    } else {
      line(canvas, place.left_px, place.y_px, place.right_px, place.y_px, kLevelColour);
    }
  }
  std::vector<std::set<int>> taken(static_cast<std::size_t>(lmax) + 1);
  for (const std::size_t k : by_energy) {
    const SpectrumState& state = spectrum.levels[k].state;
    const int row = scale.row_px(state.energy) / kCellPx + 1;
    std::set<int>& rows = taken[static_cast<std::size_t>(state.l)];
    for (const int candidate : {row, row - 1, row + 1}) {
      if (candidate < kFirstLabelRow || candidate > kLastLabelRow || rows.contains(candidate))
        continue;
      rows.insert(candidate);
      put_text(screen, {candidate, columns.label_column(state.l)}, state_name(state.n, state.l),
               k == highlighted ? kHighlightedLevelColour : kText);
      break;
    }
  }
}

ScreenPicture grotrian_picture(const Spectrum& spectrum, std::string_view title) {
  TextScreen screen;
  draw_grotrian_diagram(screen, spectrum, title);
  return screen.picture_without_cursor_mark();
}

}  // namespace talvorin
