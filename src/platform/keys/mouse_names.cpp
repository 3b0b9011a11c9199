/*
 * Turns the text of a braced mouse entry into pointer actions, or into the reason why it is none.
 * mouse_entry_of_name() picks click(), drag() or wheel() by the first word and passes on the rest,
 * which they split with words_of() and read with position_of() and number_of(). Those readers give
 * no value for malformed text, and the three builders answer that with refused(), whose text is
 * worded to follow the entry's name in an error message.
 */
#include "platform/keys/mouse_names.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace talvorin::platform {

namespace {

constexpr int kDragStep_px = 8;  // a scripted drag moves at most this far between two motions

// Ignores case and looks only at the start; what follows the word is the caller's to check.
bool starts_with_word(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  }
  return true;
}

// A whole decimal number of at most four digits, with an optional sign when
// `signed_allowed`.
std::optional<int> number_of(std::string_view text, bool signed_allowed) {
  int sign = 1;
  if (signed_allowed && !text.empty() && (text.front() == '+' || text.front() == '-')) {
    sign = text.front() == '-' ? -1 : 1;
    text.remove_prefix(1);
  }
  // At most four digits keep value within 9999, so the sum below cannot overflow. A sign alone
  // leaves nothing here and is refused.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return sign * value;
}

struct Position {
  int x_px = 0;
  int y_px = 0;
};

// "X,Y" on the screen; none when malformed or off the screen.
std::optional<Position> position_of(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<int> x = number_of(text.substr(0, comma), false);
  const std::optional<int> y = number_of(text.substr(comma + 1), false);
  // number_of() took no sign, so neither value is negative and only the upper bounds need a check:
  // X 639 passes, X 640 does not.
  if (!x || !y || *x >= kScreenWidthPx || *y >= kScreenHeightPx) return std::nullopt;
  return Position{*x, *y};
}

// The blank-separated words after the entry's first word.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    // After the last word find() gives npos, which min() turns into the end of the text.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

KeyAction pointer_action(PointerEvent::Kind kind, Position at) {
  return KeyAction::of(PointerEvent::at(kind, at.x_px, at.y_px));
}

constexpr std::string_view kPositionForm =
    "X,Y a pixel of the 640x200 screen (X 0 to 639, Y 0 to 199)";

MouseEntry refused(std::string_view form) {
  return {
      {},
      "is not a mouse event: write " + std::string(form) + ", with " + std::string(kPositionForm)};
}

MouseEntry click(std::string_view rest) {
  const std::vector<std::string_view> words = words_of(rest);
  const std::optional<Position> at = words.size() == 1 ? position_of(words[0]) : std::nullopt;
  if (!at) return refused("{Click X,Y}");
  return {{pointer_action(PointerEvent::Kind::Press, *at),
           pointer_action(PointerEvent::Kind::Release, *at)},
          {}};
}

MouseEntry drag(std::string_view rest) {
  const std::vector<std::string_view> words = words_of(rest);
  const std::optional<Position> from = words.size() == 2 ? position_of(words[0]) : std::nullopt;
  const std::optional<Position> to = words.size() == 2 ? position_of(words[1]) : std::nullopt;
  if (!from || !to) return refused("{Drag X1,Y1 X2,Y2}");
  MouseEntry entry;
  entry.actions.push_back(pointer_action(PointerEvent::Kind::Press, *from));
  // Motions along the way, as a hand's drag reports them.
  const int distance = std::max(std::abs(to->x_px - from->x_px), std::abs(to->y_px - from->y_px));
  // Rounded up, so that no motion exceeds kDragStep_px: 20 pixels give (20 + 7) / 8 = 3 steps. A
  // drag to the same pixel still makes one motion.
  const int steps = std::max(1, (distance + kDragStep_px - 1) / kDragStep_px);
  for (int k = 1; k <= steps; ++k) {
    // Each point is reckoned from the start, so rounding does not add up: from X 0 to 20 the
    // motions stand at 6, 13 and 20, the last exactly on the target.
    const Position along{from->x_px + (to->x_px - from->x_px) * k / steps,
                         from->y_px + (to->y_px - from->y_px) * k / steps};
    entry.actions.push_back(pointer_action(PointerEvent::Kind::Motion, along));
  }
  entry.actions.push_back(pointer_action(PointerEvent::Kind::Release, *to));
  return entry;
}

MouseEntry wheel(std::string_view rest) {
  constexpr std::string_view kForm = "{Wheel+N} or {Wheel-N} (N 1 to 100) or {Wheel+N X,Y}";
  const std::vector<std::string_view> words = words_of(rest);
  // The sign must touch the word: for "Wheel +1" the rest begins with a blank and is refused.
  const bool signed_first = !rest.empty() && (rest.front() == '+' || rest.front() == '-');
  if (!signed_first || words.empty() || words.size() > 2) return refused(kForm);
  // A malformed number becomes 0 and so shares the refusal of a wheel of no steps.
  const int steps = number_of(words[0], true).value_or(0);
  if (steps == 0 || std::abs(steps) > kMostWheelSteps) return refused(kForm);
  Position at{kScreenWidthPx / 2, kScreenHeightPx / 2};
  if (words.size() == 2) {
    const std::optional<Position> given = position_of(words[1]);
    if (!given) return refused(kForm);
    at = *given;
  }
  return {{KeyAction::of(PointerEvent::wheel(steps, at.x_px, at.y_px))}, {}};
}

}  // namespace

std::optional<MouseEntry> mouse_entry_of_name(std::string_view name) {
  // The word alone, or followed by what it needs: "Click 1,2", "Wheel+1".
  const auto begins = [&](std::string_view word) {
    return starts_with_word(name, word) &&
           (name.size() == word.size() || name[word.size()] == ' ' ||
            (word == "Wheel" && (name[word.size()] == '+' || name[word.size()] == '-')));
  };
  if (begins("Click")) return click(name.substr(5));
  if (begins("Drag")) return drag(name.substr(4));
  if (begins("Wheel")) return wheel(name.substr(5));
  return std::nullopt;
}

}  // namespace talvorin::platform
