// Output items: a text or a number in free form, each followed by an ending.
//
// The items of one output request follow each other on a line of an
// OutputSink (the text screen or the results file). On a sink with a line
// width (the screen, 80) an item that does not fit in the rest of a started
// line begins a new one, and a zone move that would leave no room for a
// whole zone ends the line instead; the results file has no width and never
// breaks a line.
#pragma once

#include <span>
#include <string_view>

#include "numerics/real.h"
#include "platform/output_sink.h"
#include "results/number_forms.h"

namespace talvorin {

// What follows an item.
enum class Ending {
  None,      // the next item continues the line
  ZoneMove,  // blanks up to the next print zone (columns 0, 14, 28, …)
  LineEnd,   // the sink's line end
};

// The width of a print zone.
inline constexpr int kPrintZoneColumns = 14;

// Writes the text's bytes unchanged, then the ending.
void write_text(OutputSink& sink, std::string_view text, Ending ending);

// Writes the free form of x, final blank included, then the ending.
void write_number(OutputSink& sink, Real x, Ending ending);

// Writes picture_text(picture, values), then a line end, with no check of
// the line width.
void write_picture(OutputSink& sink, const Picture& picture, std::span<const Real> values);

}  // namespace talvorin
