// The explorer's screen, drawn whole for each frame on the program's own
// 640 × 200 screen with its font and palette:
//
//   row 1       E (every digit the Real holds), L, the nodes of P, the
//               step and the value of P at the origin
//   row 2       the potential and the grid, the news of the last key, or
//               why the ladder has no state
//   rows 3–23   the plot (P(r) or |P(r)|², the effective potential in a
//               band around E, the line at E, the value at the origin as a
//               bar, the legend on row 3, the radius's ticks on row 23)
//               and, at the right, the ladder of the bound states on a
//               scale of energy, each with its name and energy, with E's
//               marker
//   row 24      the keys, the energy's prompt, or why a key was refused
//
// and the help over the plot while it is asked for. Row 25, the dialogue's
// function-key line, stays empty: the rows are the 24 that every display
// shows apart (a terminal of 24 rows shows rows 24 and 25 as one).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "dialogue/text_screen.h"
#include "explore/explorer_state.h"
#include "explore/ladder.h"
#include "explore/trial.h"
#include "numerics/numerov.h"

namespace talvorin {

// What the ladder has to show: still being searched, or its states (those
// found so far while the rest are searched; none, with the reason in the
// explorer's words, when the search failed).
struct LadderView {
  bool ready = false;
  const std::vector<Rung>* rungs = nullptr;
  std::string failure;
};

// The screen's layout, in pixels.
inline constexpr int kPlotTopPx = 16;       // text rows 3 …
inline constexpr int kPlotBottomPx = 183;   // … to 23
inline constexpr int kCurveBottomPx = 174;  // the curves above the radius's labels
inline constexpr int kBottomRow = 24;
inline constexpr int kPlotRightPx = 471;   // columns 1 … 59
inline constexpr int kLadderLeftPx = 480;  // columns 61 … 80
// The value at the origin, P(0), as a bar from the axis at E up (P(0) > 0)
// or down (P(0) < 0), its length on a scale of kOriginDecades decades of
// |P(0)| over the largest |P| shown: full at 1, none at 10^-kOriginDecades.
inline constexpr int kOriginBarLeftPx = 3;
inline constexpr int kOriginBarRightPx = 14;
inline constexpr double kOriginDecades = 5;
// The row of P = 0 and of E.
inline constexpr int kMiddlePx = (kPlotTopPx + kCurveBottomPx) / 2;

// Draws the frame: `solved` is the record solved at state.E (its P when
// `trial.solved`).
void draw_explorer(TextScreen& screen, const ExplorerState& state, const NumerovRecord& solved,
                   const Trial& trial, const LadderView& ladder);

// The rung of the ladder drawn at the screen pixel (x_px, y_px), as an
// index into `ladder.rungs`: the nearest rung within kRungPickReach_px of
// it between the ladder's axis and the rung's end, or the rung whose label
// is under it; none away from every rung. A click picks a state so, by
// the very layout the ladder is drawn with.
inline constexpr int kRungPickReach_px = 4;
std::optional<std::size_t> rung_at(const ExplorerState& state, const LadderView& ladder, int x_px,
                                   int y_px);

// The plot's energy axis: its left edge, the value at the origin's bar
// beside it, where a drag up or down moves E a step for each pixel.
inline constexpr int kEnergyAxisRightPx = kOriginBarRightPx + 2;
bool on_energy_axis(int x_px, int y_px);

// The radius the plot ends at.
double shown_radius(const ExplorerState& state);

// The text of row 1.
std::string status_line(const ExplorerState& state, const Trial& trial);

}  // namespace talvorin
