// Arbitrary bytes as a case of `talvorin explore` and the keys of its
// exploration: the explorer on an invisible screen, its ladder searched
// between keys, every function Enter marks exported to a file in memory,
// and the closing steps after it, as the command assembles them.
//
// The first eight bytes are the case: the potential (1, 2 or 3) and L (0 to
// 3), the point count (5 to 604, made odd as the command makes it), the
// radius (0.25 to 64), the potential's parameters and the starting energy
// (-1e-4 to -1e3). The case goes through the command line's own parsing,
// so a case the command refuses ends the input there.
//
// The rest are the keys. Bytes 0x80 to 0x8b are the extended keys the
// explorer and its energy editor take (Up, Down, PgUp, PgDn, Left, Right,
// Shift+Tab, F1, Home, End, Del, Ins); 0x8c and the byte after it type an
// energy: E, a number of either sign from 1e-40 to 9e39, then Enter. The
// mouse: 0x8d X Y clicks at (X, Y) on the screen (X scaled to its 640
// pixels, Y to its 200), 0x8e W turns the wheel by W - 128 steps (at most
// a hundred either way), 0x8f X Y drags from (X, Y) to the axis's pixel
// row Y2 of the byte after (press, motions, release). Any
// other byte is a key as fuzz_keys.h decodes it (Tab, Enter, Esc, Ctrl+C,
// D, V, E and the characters of a typed energy among them; a line feed is
// Enter). So that one input stays fast, only the first kMostKeys bytes of
// keys are read (each Enter bisects over the grid's Reals) and only the
// first kMostLChanges Left and Right keys (each L searches its ladder
// anew, a tenth of a second or more under the sanitizers).
//
// What must hold: the closing steps end the run with status 0; the error
// number is 0, the break's, or one of the table, and its report is one
// line; the trial energy and a marked eigenvalue stay finite and below 0
// and L within the explorer's range; the export holds its header and whole
// calculations of npts + 1 rows each.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/closing_steps.h"
#include "app/explore_command.h"
#include "app/program.h"
#include "dialogue/text_screen.h"
#include "fuzz_keys.h"
#include "fuzz_session.h"
#include "platform/key_source.h"
#include "platform/pointer.h"
#include "results/function_export.h"
#include "results/listing_texts.h"

namespace {

using namespace talvorin;

using talvorin::fuzzing::check;
using talvorin::fuzzing::decode_keys;

constexpr std::size_t kCaseBytes = 8;
constexpr std::size_t kMostKeys = 256;
// Each L searches its ladder anew: the L keys after these are left out.
constexpr int kMostLChanges = 2;

// The shortest text that reads back as the same Real, as the listings write it.
std::string text_of(float x) { return shortest_text(Real(x)); }

// `byte` spread over [low, high] on a logarithmic scale.
float spread(std::uint8_t byte, float low, float high) {
  return static_cast<float>(low * std::pow(static_cast<double>(high) / low, byte / 255.0));
}

// The command line of the case the first bytes describe.
std::vector<std::string> case_arguments(const std::uint8_t* bytes) {
  const int potential = 1 + bytes[0] % 3;
  const int l = (bytes[0] / 3) % 4;
  const int points = 5 + (bytes[1] | bytes[2] << 8) % 600;
  std::vector<std::string> arguments = {
      "--potential=" + std::to_string(potential),
      "--l=" + std::to_string(l),
      "--points=" + std::to_string(points),
      "--rmax=" + text_of(spread(bytes[3], 0.25f, 64.0f)),
      "--e=" + text_of(-spread(bytes[4], 1e-4f, 1e3f)),
      "--display=none",
  };
  if (potential == 1) {
    arguments.push_back("--z=" + text_of(spread(bytes[5], 0.1f, 100.0f)));
  } else if (potential == 2) {
    arguments.push_back("--z=" + std::to_string(1 + bytes[5] % 92));
    arguments.push_back("--a=" + text_of(spread(bytes[6], 0.01f, 10.0f)));
    arguments.push_back("--a1=" + text_of(bytes[7] % 16 * 0.5f));
    arguments.push_back("--a2=" + text_of(bytes[7] / 16 * 0.5f));
  } else {
    const int z = 1 + bytes[5] % 92;
    arguments.push_back("--z=" + std::to_string(z));
    arguments.push_back("--h=" + text_of(spread(bytes[6], 0.1f, 10.0f)));
    arguments.push_back("--d=" + text_of(spread(bytes[7], 0.05f, 5.0f)));
    arguments.push_back("--n=" + std::to_string(1 + bytes[6] % z));
  }
  return arguments;
}

// The text of a typed energy: its sign and digit from the low bits, its
// exponent from the high ones, past what a Real holds at both ends.
std::string typed_energy(std::uint8_t byte) {
  constexpr int kExponents[] = {-40, -10, -6, -4, -3, -2, -1, 0, 1, 2, 3, 5, 10, 30, 38, 39};
  return std::string(byte & 0x80 ? "" : "-") + std::to_string(1 + (byte & 7)) + "E" +
         std::to_string(kExponents[(byte >> 3) & 15]);
}

// The explorer's input: keys and mouse events in their order, as a key
// script gives them (all there from the start). What reads keys alone
// drops the mouse events on its way, as the displays' sources do.
class ExplorationInput final : public KeySource {
 public:
  explicit ExplorationInput(std::vector<KeyPoll> events) : events_(std::move(events)) {}

  std::optional<Key> wait_key() override {
    while (next_ < events_.size() && events_[next_].kind == KeyPoll::Kind::Pointer) ++next_;
    if (next_ == events_.size()) return std::nullopt;
    return events_[next_++].key;
  }
  KeyPoll poll_key(int /*timeout_ms*/) override {
    if (next_ == events_.size()) return {KeyPoll::Kind::Ended, {}, {}};
    return events_[next_++];
  }
  bool live() const override { return false; }
  void discard_waiting_keys() override { next_ = events_.size(); }

 private:
  std::vector<KeyPoll> events_;
  std::size_t next_ = 0;
};

KeyPoll pointer(PointerEvent::Kind kind, std::uint8_t x, std::uint8_t y) {
  return {KeyPoll::Kind::Pointer,
          {},
          PointerEvent::at(kind, x * kScreenWidthPx / 256, y * kScreenHeightPx / 256)};
}

std::vector<KeyPoll> exploration_keys(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint8_t kExtended[] = {scan::kUp,   scan::kDown,  scan::kPgUp,     scan::kPgDn,
                                        scan::kLeft, scan::kRight, scan::kShiftTab, scan::kF1,
                                        scan::kHome, scan::kEnd,   scan::kDel,      scan::kIns};
  constexpr std::uint8_t kFirstExtended = 0x80;
  constexpr std::uint8_t kTypedEnergy = 0x8c;
  constexpr std::uint8_t kClick = 0x8d;
  constexpr std::uint8_t kWheel = 0x8e;
  constexpr std::uint8_t kDrag = 0x8f;
  constexpr int kMostWheelSteps = 100;
  std::vector<KeyPoll> keys;
  const auto push = [&keys](Key key) { keys.push_back({KeyPoll::Kind::Key, key, {}}); };
  std::size_t start = 0;
  const auto flush_plain = [&](std::size_t end) {
    for (const Key key : decode_keys(data + start, end - start, true)) push(key);
  };
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = data[i];
    // The second byte of a two-byte key is left to decode_keys.
    if (byte == 0) {
      ++i;
      continue;
    }
    if (byte >= kFirstExtended && byte < kFirstExtended + std::size(kExtended)) {
      flush_plain(i);
      push(Key::extended(kExtended[byte - kFirstExtended]));
      start = i + 1;
    } else if (byte == kTypedEnergy && i + 1 < size) {
      flush_plain(i);
      push(Key::character('E'));
      for (const char c : typed_energy(data[i + 1]))
        push(Key::character(static_cast<std::uint8_t>(c)));
      push(Key::character(ascii::kEnter));
      start = i + 2;
      ++i;
    } else if (byte == kClick && i + 2 < size) {
      flush_plain(i);
      keys.push_back(pointer(PointerEvent::Kind::Press, data[i + 1], data[i + 2]));
      keys.push_back(pointer(PointerEvent::Kind::Release, data[i + 1], data[i + 2]));
      start = i + 3;
      i += 2;
    } else if (byte == kWheel && i + 1 < size) {
      flush_plain(i);
      KeyPoll wheel = pointer(PointerEvent::Kind::Wheel, 128, 128);
      wheel.pointer.wheel_steps =
          std::clamp(static_cast<int>(data[i + 1]) - 128, -kMostWheelSteps, kMostWheelSteps);
      keys.push_back(wheel);
      start = i + 2;
      ++i;
    } else if (byte == kDrag && i + 3 < size) {
      flush_plain(i);
      keys.push_back(pointer(PointerEvent::Kind::Press, data[i + 1], data[i + 2]));
      keys.push_back(pointer(PointerEvent::Kind::Motion, data[i + 1], data[i + 3]));
      keys.push_back(pointer(PointerEvent::Kind::Release, data[i + 1], data[i + 3]));
      start = i + 4;
      i += 3;
    }
  }
  flush_plain(size);
  int l_changes = 0;
  std::erase_if(keys, [&](const KeyPoll& event) {
    const Key& key = event.key;
    const bool l_change = event.kind == KeyPoll::Kind::Key && key.kind == Key::Kind::Extended &&
                          (key.code == scan::kLeft || key.code == scan::kRight);
    return l_change && l_changes++ >= kMostLChanges;
  });
  return keys;
}

bool finite_below_zero(Real x) { return std::isfinite(x.value()) && x < 0_r; }

// The export's rows: its header, then whole calculations of `rows_each`.
bool whole_calculations(const std::string& contents, long rows_each) {
  if (contents.empty()) return true;
  if (!contents.starts_with(FunctionExport::kHeader) || !contents.ends_with('\n')) return false;
  const long lines = std::count(contents.begin(), contents.end(), '\n') - 1;
  return lines % rows_each == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t case_bytes[kCaseBytes] = {};
  std::copy_n(data, std::min(size, kCaseBytes), case_bytes);
  const std::vector<std::string> words = case_arguments(case_bytes);
  const std::vector<std::string_view> arguments(words.begin(), words.end());
  ExplorerStart start;
  try {
    start = resolve_explorer_start(parse_explore_arguments(arguments));
  } catch (const ExploreUsageError&) {
    return 0;
  }
  const std::size_t key_bytes = size > kCaseBytes ? std::min(size - kCaseBytes, kMostKeys) : 0;

  TextScreen screen;
  ExplorationInput input(exploration_keys(data + kCaseBytes, key_bytes));
  fuzzing::SessionDoubles doubles({});
  std::vector<std::string> export_faults;
  FunctionExport function_export(
      doubles.file_system, "export.csv",
      [&](const std::string& message) { export_faults.push_back(message); });
  Explorer explorer(screen, input, doubles.bell, start, false, &function_export);
  const RunEnding ending =
      run_to_the_end([&explorer] { explorer.run(); }, closing_services(screen, doubles.services()));
  function_export.close();

  fuzzing::check_run_ending(ending, doubles.console.text);
  const ExplorerState& state = explorer.state();
  check(finite_below_zero(state.E));
  check(!state.marked || finite_below_zero(*state.marked));
  check(state.l >= 0 && state.l <= kMostExploredL);
  check(export_faults.empty());
  check(whole_calculations(doubles.file_system.log.contents, std::lround(start.npts.value()) + 1));
  return 0;
}
