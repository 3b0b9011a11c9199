#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dialogue/run_record.h"
#include "numerics/numerov.h"
#include "plots/charge_density_plot.h"
#include "plots/wave_function_plot.h"
#include "support/expect_error.h"
#include "support/hydrogen_run.h"

namespace talvorin {
namespace {

// The default hydrogen calculation: 501 points, Z = 1, L = 0, E = −0.5,
// Rmax = 20, solved as the dialogue solves it.
RunRecord solved_hydrogen(float npts = 501) {
  RunRecord rec;
  rec.solver = testing::hydrogen_run(npts, 0, -0.5f, 20);
  testing::solve(rec.solver);
  return rec;
}

// The record of a hydrogen-like calculation not yet solved.
RunRecord hydrogen_record(float npts, float L, float E, float Rmax) {
  RunRecord rec;
  rec.solver = testing::hydrogen_run(npts, L, E, Rmax);
  return rec;
}

// A canvas as the dialogue leaves it after start-up: foreground 1 (blue).
Canvas started_canvas() {
  Canvas canvas;
  canvas.set_foreground_colour(1);
  canvas.set_palette_entry(0, 7);
  return canvas;
}

// Round to nearest, ties to even, in plain double arithmetic: an independent
// reckoning of where the canvas puts a logical coordinate.
int nearest(double value) { return static_cast<int>(std::nearbyint(value)); }

// The window's scale as the canvas keeps it: a Real.
double scale(double pixels, double logical_width) {
  return static_cast<float>(pixels / logical_width);
}

int count_in_column(const Canvas& canvas, int column, ColourNumber colour) {
  int count = 0;
  for (int row = 0; row < kScreenHeightPx; ++row) count += canvas.pixel(column, row) == colour;
  return count;
}

int count_colour(const Canvas& canvas, ColourNumber colour) {
  int count = 0;
  for (const ColourNumber pixel : canvas.pixels()) count += pixel == colour;
  return count;
}

TEST(WaveFunctionPlot, WholeGridAtZoomOne) {
  RunRecord rec = solved_hydrogen();
  rec.escala = 1_r;
  Canvas canvas = started_canvas();
  draw_wave_function_plot(rec.solver, rec.escala, rec.plots, canvas);

  EXPECT_EQ(rec.plots.ymax.bits(), rec.solver.Pmax.bits()) << "every point is visible";
  EXPECT_EQ(rec.plots.Rtot.bits(), store(501_r * rec.solver.h).bits());

  // The vertical axis fills column 0 from row 0 to 199, except where the
  // curve's first rings and its start repaint it.
  int axis_rows = 0;
  for (int row = 0; row < kScreenHeightPx; ++row) axis_rows += canvas.pixel(0, row) == 1;
  EXPECT_GE(axis_rows, 190);

  // The first ticks stand clear of the curve: five pixels, rows 99 … 103.
  const double sx = scale(639, 255);
  for (int i = 1; i <= 4; ++i) {
    const int column = nearest(i * 255.0 / rec.plots.Rtot.value() * sx);
    for (int row = 99; row <= 103; ++row) {
      EXPECT_EQ(canvas.pixel(column, row), 1) << "tick " << i << " row " << row;
    }
  }

  // The axis row outside the curve's rings is foreground; far out, where P
  // is tiny, the rings sit on the axis and turn it green.
  EXPECT_EQ(canvas.pixel(639, 101), 2) << "the last ring covers the end of the axis";
  // Red curve pixels exist, above the axis only (the 1s state has no node).
  EXPECT_GT(count_colour(canvas, 4), 0);
  for (int row = 102; row < kScreenHeightPx; ++row) {
    for (int column = 0; column < kScreenWidthPx; ++column) {
      EXPECT_NE(canvas.pixel(column, row), 4) << column << "," << row;
    }
  }
  // The maximum, at grid point 25, is a ring centred on row 3.
  const int max_column = nearest(255.0 * 25 / 501 * sx);
  EXPECT_EQ(canvas.pixel(max_column - 3, 3), 2);
  EXPECT_EQ(canvas.pixel(max_column + 3, 3), 2);
  EXPECT_EQ(canvas.pixel(max_column, 2), 2);
  EXPECT_EQ(canvas.pixel(max_column, 4), 2);
  // The last point is the last ring's centre, at i = npts.
  EXPECT_EQ(canvas.last_point().column, 639);
  EXPECT_EQ(rec.plots.i.value(), 502.0f) << "the loop index ends one past the bound";
}

TEST(WaveFunctionPlot, ZoomTwoShowsTheFirstHalf) {
  RunRecord rec = solved_hydrogen();
  rec.escala = 2_r;
  Canvas canvas = started_canvas();
  draw_wave_function_plot(rec.solver, rec.escala, rec.plots, canvas);

  // 501/2 = 250.5: the loops stop at i = 250, whose ring centre is the last point.
  const double sx = scale(639, 127.5);
  EXPECT_EQ(canvas.last_point().column, nearest(255.0 * 250 / 501 * sx));
  float largest = 0;
  for (int k = 1; k <= 250; ++k)
    largest = std::max(largest, std::fabs(rec.solver.P[Real(float(k))].value()));
  EXPECT_EQ(rec.plots.ymax.value(), largest);
  // Past the last ring (centre column 638) nothing but the axis.
  EXPECT_EQ(canvas.pixel(639, 100), 2);
  EXPECT_EQ(count_in_column(canvas, 639, 4), 0);
}

// A record whose every P is `value` (> 0): the curve and its rings run
// along row 3, far from the axis, which with its ticks stands alone.
RunRecord flat_record(float npts, float h, float escala) {
  RunRecord rec;
  rec.solver.npts = Real(npts);
  rec.solver.P = PointArray::create(rec.solver.npts);
  rec.solver.h = Real(h);
  rec.escala = Real(escala);
  for (int k = 0; k <= static_cast<int>(npts); ++k) rec.solver.P[Real(float(k))] = Real(0.25f);
  return rec;
}

// The columns of column 0 … 639 whose rows 99 … 103 are all foreground
// pixels while rows 98 and 104 are not: the ticks.
std::vector<int> tick_columns(const Canvas& canvas) {
  std::vector<int> columns;
  for (int column = 1; column < kScreenWidthPx; ++column) {
    bool tick = canvas.pixel(column, 98) == 0 && canvas.pixel(column, 104) == 0;
    for (int row = 99; row <= 103; ++row) tick = tick && canvas.pixel(column, row) == 1;
    if (tick) columns.push_back(column);
  }
  return columns;
}

TEST(WaveFunctionPlot, TicksOnePerRadiusUpToRtotOverEscala) {
  struct Row {
    const char* why;
    float npts, h, escala;
    std::vector<int> columns;
  };
  const Row rows[] = {
      // Rtot = 20: ticks every 12.75 logical units. Tick 10 is at 319, not
      // 320, although 127.5·639/255 is 319.5: the scale is the Real
      // 2.5058823, a little below 639/255.
      {"whole grid", 20, 1, 1, {32,  64,  96,  128, 160, 192, 224, 256, 288, 319,
                                351, 383, 415, 447, 479, 511, 543, 575, 607, 639}},
      {"half the grid: up to Rtot/2 = 10",
       20,
       1,
       2,
       {64, 128, 192, 256, 319, 383, 447, 511, 575, 639}},
      {"Rtot = 4.5: no tick at 5", 9, 0.5f, 1, {142, 284, 426, 568}},
      {"zoom below 1: the ticks run on over the wider window",
       4,
       1,
       0.5f,
       {80, 160, 240, 319, 399, 479, 559, 639}},
  };
  for (const Row& row : rows) {
    RunRecord rec = flat_record(row.npts, row.h, row.escala);
    Canvas canvas = started_canvas();
    draw_wave_function_plot(rec.solver, rec.escala, rec.plots, canvas);
    EXPECT_EQ(tick_columns(canvas), row.columns) << row.why;
    // The axes: row 101 across the whole width, column 0 the whole height
    // but for the curve's start.
    for (int column = 0; column < kScreenWidthPx; ++column) {
      ASSERT_EQ(canvas.pixel(column, 101), 1) << row.why << ": axis at column " << column;
    }
    EXPECT_EQ(count_in_column(canvas, 0, 1), 199) << row.why;
    EXPECT_EQ(canvas.pixel(0, 3), 4) << row.why << ": the curve starts at (0, 3)";
  }
}

// The loop bounds Rtot/escala and npts/escala are stored as Reals before
// their loops. Each row below is a case where the Extended quotient lies
// just below a whole number and the stored bound is that number: the tick
// or the grid point there is drawn, at the right edge of the screen.
void expect_bound_rounds_up_to(Real numerator, Real escala, float whole, const char* why) {
  EXPECT_LT(Extended(numerator) / escala, Extended(Real(whole))) << why << ": Extended quotient";
  EXPECT_EQ(store(Extended(numerator) / escala).value(), whole) << why << ": stored bound";
}

TEST(WaveFunctionPlot, TheTickAtTheStoredBoundIsDrawn) {
  struct Row {
    const char* why;
    float npts, Rmax, escala;
    float last_tick;
    int column;
  };
  const Row rows[] = {
      {"11 points, Rmax 12, zoom 0.3 (stored 0.300000012): Rtot/escala = 39.9999984", 11, 12, 0.3f,
       40, 639},
      {"501 points, Rmax 12, zoom 1.2: 9.99999960", 501, 12, 1.2f, 10, 639},
      {"501 points, Rmax 24, zoom 2.4: 9.99999960", 501, 24, 2.4f, 10, 639},
      {"501 points, Rmax 37, zoom 3.7: 9.99999987", 501, 37, 3.7f, 10, 639},
      {"3 points, Rmax 1, zoom 0.1: 9.99999985", 3, 1, 0.1f, 10, 639},
  };
  for (const Row& row : rows) {
    // h as the solver sets it; the flat curve keeps clear of the ticks.
    const Real h = store(Extended(Real(row.Rmax)) / Real(row.npts));
    RunRecord rec = flat_record(row.npts, h.value(), row.escala);
    Canvas canvas = started_canvas();
    draw_wave_function_plot(rec.solver, rec.escala, rec.plots, canvas);
    expect_bound_rounds_up_to(rec.plots.Rtot, rec.escala, row.last_tick, row.why);

    const std::vector<int> columns = tick_columns(canvas);
    ASSERT_EQ(columns.size(), static_cast<std::size_t>(row.last_tick)) << row.why;
    EXPECT_EQ(columns.back(), row.column) << row.why;
    for (int pixel_row = 99; pixel_row <= 103; ++pixel_row) {
      EXPECT_EQ(canvas.pixel(row.column, pixel_row), 1) << row.why << ": row " << pixel_row;
    }
  }
}

// A record with P[k] = k: the last visible point is the largest, so it sets
// ymax and lies at y = 172, pixel row 3.
RunRecord rising_record(float npts, float escala) {
  RunRecord rec;
  rec.solver.npts = Real(npts);
  rec.solver.P = PointArray::create(rec.solver.npts);
  rec.solver.h = 1_r;
  rec.escala = Real(escala);
  for (int k = 0; k <= static_cast<int>(npts); ++k) rec.solver.P[Real(float(k))] = Real(float(k));
  return rec;
}

// The ring of radius 3 pixels around `centre`, as far as it lies on the
// screen, is green, and the centre itself, where the curve ends, is red.
void expect_ring_at(const Canvas& canvas, PixelPos centre, const char* why) {
  const int column = centre.column;
  const int row = centre.row;
  EXPECT_EQ(canvas.pixel(column, row), 4) << why << ": the curve ends at the centre";
  EXPECT_EQ(canvas.pixel(column - 3, row), 2) << why;
  if (column + 3 < kScreenWidthPx) {
    EXPECT_EQ(canvas.pixel(column + 3, row), 2) << why;
  }
  for (int offset = -2; offset <= 2; ++offset) {
    if (column + offset >= kScreenWidthPx) continue;
    EXPECT_EQ(canvas.pixel(column + offset, row - 1), 2) << why << ": above, " << offset;
    EXPECT_EQ(canvas.pixel(column + offset, row + 1), 2) << why << ": below, " << offset;
  }
}

TEST(WaveFunctionPlot, TheGridPointAtTheStoredBoundIsDrawn) {
  struct Row {
    const char* why;
    float npts, escala;
    float last_point;
    int column, previous_column;
  };
  const Row rows[] = {
      {"11 points, zoom 1.1: npts/escala = 9.99999978", 11, 1.1f, 10, 639, 575},
      {"185 points, zoom 3.7: 49.9999994", 185, 3.7f, 50, 639, 626},
      {"11 points, zoom 2.2: 4.99999989", 11, 2.2f, 5, 639, 511},
      {"55 points, zoom 1.1: 49.9999989", 55, 1.1f, 50, 639, 626},
  };
  for (const Row& row : rows) {
    RunRecord rec = rising_record(row.npts, row.escala);
    Canvas canvas = started_canvas();
    draw_wave_function_plot(rec.solver, rec.escala, rec.plots, canvas);
    expect_bound_rounds_up_to(rec.solver.npts, rec.escala, row.last_point, row.why);

    EXPECT_EQ(rec.plots.ymax.value(), row.last_point) << row.why << ": the scale counts the point";
    EXPECT_EQ(canvas.last_point(), (PixelPos{static_cast<std::int16_t>(row.column), 3}))
        << row.why << ": the last ring's centre";
    expect_ring_at(canvas, {static_cast<std::int16_t>(row.column), 3}, row.why);
    // The segment from the point before crosses every column between the
    // two rings.
    for (int column = row.previous_column + 4; column <= row.column - 4; ++column) {
      EXPECT_GT(count_in_column(canvas, column, 4), 0) << row.why << ": column " << column;
    }
  }
}

TEST(WaveFunctionPlot, SolvedRunsKeepTheTickAndThePointAtTheStoredBound) {
  // 11 points, E = −0.5, Rmax 12, zoom 0.3: tick 40 lies at x = 850, the
  // right edge of the window.
  RunRecord short_grid = hydrogen_record(11, 0, -0.5f, 12);
  testing::solve(short_grid.solver);
  short_grid.escala = Real(0.3f);
  Canvas canvas = started_canvas();
  draw_wave_function_plot(short_grid.solver, short_grid.escala, short_grid.plots, canvas);
  for (int row = 98; row <= 104; ++row) {
    EXPECT_EQ(canvas.pixel(639, row), row == 98 || row == 104 ? 0 : 1) << "tick 40, row " << row;
  }

  // 185 points, Rmax 20, zoom 3.7: point 50 at column 639 keeps its ring
  // and the segment from point 49 (centre column 626).
  RunRecord zoomed = hydrogen_record(185, 0, -0.5f, 20);
  testing::solve(zoomed.solver);
  zoomed.escala = Real(3.7f);
  Canvas zoomed_canvas = started_canvas();
  draw_wave_function_plot(zoomed.solver, zoomed.escala, zoomed.plots, zoomed_canvas);
  const double y = zoomed.solver.P[50_r].value() * 86.0 / zoomed.plots.ymax.value() + 86;
  const auto row = static_cast<std::int16_t>(nearest((175.0 - y) * scale(199, 175)));
  EXPECT_EQ(zoomed_canvas.last_point(), (PixelPos{639, row}));
  expect_ring_at(zoomed_canvas, {639, row}, "point 50");
  for (int column = 630; column <= 635; ++column) {
    EXPECT_GT(count_in_column(zoomed_canvas, column, 4), 0) << "column " << column;
  }
}

TEST(WaveFunctionPlot, TheCurveStartsAtTheExtrapolatedValueAtTheOrigin) {
  // P[1] = 1, P[2] = 1.5: the line through them meets r = 0 at 0.5, so the
  // start is (0, 0.5·86/1.5 + 86) and the first piece, from there to point 1,
  // repaints the start pixel red whatever colour the start point had.
  RunRecord rec;
  rec.solver.npts = 5_r;
  rec.solver.P = PointArray::create(rec.solver.npts);
  rec.solver.h = 1_r;
  rec.solver.P[1_r] = 1_r;
  rec.solver.P[2_r] = Real(1.5f);
  rec.escala = 1_r;
  Canvas canvas = started_canvas();
  draw_wave_function_plot(rec.solver, rec.escala, rec.plots, canvas);
  const double sy = scale(199, 175);
  const int start_row = nearest((175.0 - (0.5 * 86 / 1.5 + 86)) * sy);
  EXPECT_EQ(canvas.pixel(0, start_row), 4);
  EXPECT_EQ(canvas.pixel(0, start_row - 1), 1) << "the vertical axis above the start";

  // A start far above the screen sets nothing; the first piece is clipped
  // at row 0 and still reaches point 1.
  rec.solver.P[2_r] = Real(-50.0f);
  Canvas clipped = started_canvas();
  draw_wave_function_plot(rec.solver, rec.escala, rec.plots, clipped);
  EXPECT_EQ(clipped.pixel(0, 0), 1) << "the axis, not the curve, at the top of column 0";
  bool red_on_top_row = false;
  for (int column = 0; column < kScreenWidthPx; ++column)
    red_on_top_row |= clipped.pixel(column, 0) == 4;
  EXPECT_TRUE(red_on_top_row) << "the clipped first piece enters at row 0";
}

TEST(WaveFunctionPlot, ZoomBelowOneDrawsTheWholeFunctionOnTheLeft) {
  RunRecord rec = solved_hydrogen();
  rec.escala = Real(0.5f);
  Canvas canvas = started_canvas();
  draw_wave_function_plot(rec.solver, rec.escala, rec.plots, canvas);
  // The window is twice as wide; the points stop at i = npts, halfway.
  EXPECT_EQ(canvas.window().x2.value(), 510.0f);
  EXPECT_EQ(rec.plots.ymax.bits(), rec.solver.Pmax.bits());
  EXPECT_EQ(canvas.last_point().column, nearest(255.0 * scale(639, 510)));
  for (int column = 330; column < kScreenWidthPx; ++column) {
    EXPECT_EQ(count_in_column(canvas, column, 4), 0) << column;
    EXPECT_EQ(count_in_column(canvas, column, 2), 0) << column;
  }
  // The ticks go on beyond the function: up to Rtot/0.5, about 39.9.
  const double sx = scale(639, 510);
  for (int i = 21; i <= 39; ++i) {
    EXPECT_EQ(canvas.pixel(nearest(i * 255.0 / rec.plots.Rtot.value() * sx), 99), 1)
        << "tick " << i;
  }
}

TEST(WaveFunctionPlot, FailuresOfTheData) {
  // A one-interval grid has no P[2] for the start point.
  RunRecord one;
  one.solver.npts = 1_r;
  one.solver.P = PointArray::create(one.solver.npts);
  one.solver.h = 1_r;
  one.solver.P[1_r] = 1_r;
  one.escala = 1_r;
  Canvas canvas = started_canvas();
  EXPECT_RUN_TIME_ERROR(draw_wave_function_plot(one.solver, one.escala, one.plots, canvas),
                        ErrorNumber::SubscriptOutOfRange);

  // Every visible P is 0: ymax = 0 and the start point divides 0 by 0.
  RunRecord flat;
  flat.solver.npts = 5_r;
  flat.solver.P = PointArray::create(flat.solver.npts);
  flat.solver.h = 1_r;
  flat.escala = 1_r;
  EXPECT_RUN_TIME_ERROR(draw_wave_function_plot(flat.solver, flat.escala, flat.plots, canvas),
                        ErrorNumber::Overflow);

  // A nonzero start over ymax = 0 is a division by zero.
  RunRecord hidden;
  hidden.solver.npts = 5_r;
  hidden.solver.P = PointArray::create(hidden.solver.npts);
  hidden.solver.h = 1_r;
  hidden.solver.P[2_r] = 1_r;
  hidden.escala = 5_r;  // only P[1] is visible, and it is 0
  EXPECT_RUN_TIME_ERROR(draw_wave_function_plot(hidden.solver, hidden.escala, hidden.plots, canvas),
                        ErrorNumber::DivisionByZero);

  // A zoom factor below 1/32767.5 makes the start colour overflow.
  RunRecord tiny = solved_hydrogen(21);
  tiny.escala = Real(1e-5f);
  EXPECT_RUN_TIME_ERROR(draw_wave_function_plot(tiny.solver, tiny.escala, tiny.plots, canvas),
                        ErrorNumber::Overflow);

  // The point bound is stored before anything is drawn: 501/1e-36 is too
  // large for a Real, although the window's 255/1e-36 is not.
  RunRecord vast = solved_hydrogen();
  vast.escala = Real(1e-36f);
  Canvas untouched = started_canvas();
  const std::uint64_t changes = untouched.change_count();
  EXPECT_RUN_TIME_ERROR(draw_wave_function_plot(vast.solver, vast.escala, vast.plots, untouched),
                        ErrorNumber::Overflow);
  EXPECT_EQ(untouched.change_count(), changes) << "not even the axes are drawn";
}

TEST(WaveFunctionPlot, CurveWithANodeCrossesTheAxis) {
  // The 2s state (E = −0.125, L = 0) has one node near r = 2.
  RunRecord rec = hydrogen_record(501, 0, -0.125f, 40);
  testing::solve(rec.solver);
  rec.escala = 1_r;
  Canvas canvas = started_canvas();
  draw_wave_function_plot(rec.solver, rec.escala, rec.plots, canvas);
  int below = 0;
  for (int row = 102; row < kScreenHeightPx; ++row) {
    for (int column = 0; column < kScreenWidthPx; ++column) {
      below += canvas.pixel(column, row) == 4;
    }
  }
  EXPECT_GT(below, 0) << "the polyline passes below the axis row";
}

TEST(ChargeDensityPlot, PointsAxisAndTicks) {
  RunRecord rec = solved_hydrogen();
  Canvas canvas = started_canvas();
  draw_charge_density_plot(rec.solver, rec.plots, canvas);
  EXPECT_EQ(rec.plots.ymax.bits(), store(power(rec.solver.Pmax, 2_r)).bits());
  const double sx = scale(639, 255);
  // The axis on row 197, the whole width, under the points.
  for (int column = 0; column < kScreenWidthPx; ++column) {
    EXPECT_EQ(canvas.pixel(column, 197), 1) << column;
  }
  // Ticks: six pixels on rows 194 … 199 at each whole radius.
  const int ticks = static_cast<int>(std::floor(rec.plots.Rtot.value()));
  for (int i = 1; i <= ticks; ++i) {
    const int column = nearest(i * 255.0 / rec.plots.Rtot.value() * sx);
    for (int row = 194; row <= 199; ++row)
      EXPECT_EQ(canvas.pixel(column, row), 1) << i << "," << row;
  }
  // The grid point of Pmax is drawn on the top row.
  EXPECT_EQ(canvas.pixel(nearest(255.0 * 25 / 501 * sx), 0), 1);
  // Every point lies where its density puts it, and nothing but the
  // foreground colour is drawn.
  const double sy = scale(199, 175);
  for (int k = 1; k <= 501; ++k) {
    const double p = rec.solver.P[Real(float(k))].value();
    const double y = p * p * 173.0 / rec.plots.ymax.value() + 2;
    const int column = nearest(255.0 * k / 501 * sx);
    const int row = nearest((175.0 - y) * sy);
    EXPECT_EQ(canvas.pixel(column, row), 1) << "point " << k;
  }
  EXPECT_EQ(count_colour(canvas, 2) + count_colour(canvas, 4), 0);
  // Points are not joined: some columns stay empty above the axis.
  int empty_columns = 0;
  for (int column = 1; column < kScreenWidthPx; ++column) {
    bool any = false;
    for (int row = 0; row < 194; ++row) any = any || canvas.pixel(column, row) != 0;
    empty_columns += !any;
  }
  EXPECT_GT(empty_columns, 0);
}

}  // namespace
}  // namespace talvorin
