// The outcode clipper of the canvas, against columns 0 … 639 and rows
// 0 … 199.
#pragma once

#include <optional>
#include <utility>

#include "plots/canvas.h"

namespace talvorin {

// The part of the segment a–b to draw, its ends on the screen; no value when
// nothing of it is drawn. The ends may come back exchanged, which does not
// change the pixels the rasteriser sets.
std::optional<std::pair<PixelPos, PixelPos>> clip_segment(PixelPos a, PixelPos b);

}  // namespace talvorin
