#include "results/output_items.h"

#include <cassert>
#include <cstdint>

#include "results/number_forms.h"
#include "results/private/number_text.h"

namespace talvorin {

namespace {

void write_ending(OutputSink& sink, Ending ending) {
  switch (ending) {
    case Ending::None:
      return;
    case Ending::LineEnd:
      sink.line_end();
      return;
    case Ending::ZoneMove: {
      // 1 to 14 blanks: a column on a zone boundary gets a whole zone.
      const int column = sink.column();
      const int blanks = kPrintZoneColumns - column % kPrintZoneColumns;
      const int width = sink.line_width();
      if (width > 0 && column + blanks + kPrintZoneColumns > width) {
        sink.line_end();
        return;
      }
      for (int i = 0; i < blanks; ++i) sink.write_byte(' ');
      return;
    }
  }
}

}  // namespace

void write_text(OutputSink& sink, std::string_view text, Ending ending) {
  const int width = sink.line_width();
  if (width > 0 && !text.empty()) {
    // An item that does not fit in the rest of a started line starts a new
    // one; at the start of a line it is written whole and wraps.
    const int column = sink.column();
    if (static_cast<int>(text.size()) > width - column && column > 0) sink.line_end();
  }
  sink.write_bytes(text);
  write_ending(sink, ending);
}

// The texts here are built in place, with nothing to free, so that the
// browser edition calls the sink directly (see InlineText): the progress
// counter writes a number at every grid point, the results file a line.
void write_number(OutputSink& sink, Real x, Ending ending) {
  number_digits::FreeFormText text;
  number_digits::append_free_form(text, x);
  assert(text.fits() && "every free form fits in its text");
  write_text(sink, text.view(), ending);
}

namespace {

// A line longer than any data line, in a text that grows as needed.
void write_long_picture(OutputSink& sink, const Picture& picture, std::span<const Real> values) {
  number_digits::NumberText line;
  number_digits::append_picture(line, picture, values);
  sink.write_bytes(line.view());
  sink.line_end();
}

}  // namespace

void write_picture(OutputSink& sink, const Picture& picture, std::span<const Real> values) {
  number_digits::LineText line;
  number_digits::append_picture(line, picture, values);
  if (!line.fits()) {
    write_long_picture(sink, picture, values);
    return;
  }
  sink.write_bytes(line.view());
  sink.line_end();
}

}  // namespace talvorin
