#include "support/session_plan.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "base/run_time_error.h"
#include "dialogue/real_conversion.h"
#include "dialogue/text_conversion.h"
#include "numerics/numerov.h"
#include "platform/codepage/cp437.h"

namespace talvorin::soak {

namespace {

using Words = std::span<const std::string_view>;

// Answers by prompt: the usual ones, and the odd ones that reach a corner
// (each read takes one of these now and then). Repeated entries weigh more.
struct Answers {
  Words usual;
  Words odd;
};

constexpr std::string_view kUsualPointCounts[] = {
    "",    "",      "",        "500",  "501", "101", "101",
    "301", "301",   "1001",    "2001", "21",  "7",   "3",
    "2",   // made 3
    "0",   // the default
    "-0",  // +0, the default
    "1E3", "&H100", " 2 0 1 ",
};
constexpr std::string_view kOddPointCounts[] = {
    "1",    // one interval: the plot's start point does not exist
    "0.4",  // int(0.2)·2 + 1 = 1
    "5001",  "10001", "16383",
    "16384",           // made 16385: "Subscript out of range"
    "-1",              // "Subscript out of range"
    "-3",    "40000",  // "Overflow" in the conversion to an integer
    "32767", "32768", "1E38",  "-1E38", "1E-45",
};
constexpr std::string_view kUsualPotentials[] = {"1", "2", "3", "&H2", "3!", "2#"};
constexpr std::string_view kOddPotentials[] = {
    "",     "0",     "4", "-1",
    "2.5",  // no parameters: the tests on pot are equalities
    "1E38", "1E-38",
};
constexpr std::string_view kUsualCharges[] = {"1", "1", "1", "2", "3", "11", "0.5", "1.5E+1"};
constexpr std::string_view kOddCharges[] = {"",     "0",     "-1",    "100",
                                            "1E38", "1E-38", "1E-45", "-1E38"};
constexpr std::string_view kUsualParameters[] = {"0.5", "2", "0.7", "1.5", "0.8", "11", "3", "1"};
constexpr std::string_view kOddParameters[] = {"", "0", "-1", "1E30", "1E-30", "1E38", "-1E38"};
constexpr std::string_view kUsualAngularMomenta[] = {"0", "0", "0", "1", "1", "2", "3", ""};
constexpr std::string_view kOddAngularMomenta[] = {"-1", "0.5", "40", "1E10", "1E38", "-1E38"};
constexpr std::string_view kUsualEnergies[] = {"-0.5", "-0.5", "-0.125", "-1",
                                               "-2",   "-0.2", "-0.05",  "-5E-1"};
constexpr std::string_view kOddEnergies[] = {
    "-1E-6", "-50",    "",
    "0",    // the decay constant is 0
    "0.5",  // "Illegal function call"
    "-1E30", "-1E-30", "-3.4E38", "1E-45",
};
constexpr std::string_view kUsualRadii[] = {"20", "20", "20", "10", "15", "25", "50", "5", "2E1"};
constexpr std::string_view kOddRadii[] = {"1", "100", "300",  "1000", "1E6",   "",
                                          "0", "-5",  "1E-3", "1E38", "1E-38", "-1E38"};
constexpr std::string_view kSaneRadii[] = {"20", "10", "5", "1"};
constexpr std::string_view kUsualZooms[] = {"", "", "", "", "2", "5", "10", "1", "1.5", "0", "-1"};
constexpr std::string_view kOddZooms[] = {
    "100",
    "0.5",  // reads past the end of the grid
    "1E30", "1E-30", "1E38",
};
constexpr std::string_view kNoZoom[] = {""};
constexpr std::string_view kUsualNewEnergies[] = {"",     "",     "",   "",  "",   "",
                                                  "-0.5", "-0.2", "-1", "0", "0.3"};
constexpr std::string_view kOddNewEnergies[] = {"-1E30", "-1E-30"};
constexpr std::string_view kNoNewEnergy[] = {""};
constexpr std::string_view kOtherCalculation[] = {
    "n", "n", "", "", "s", "s", "  s  ", "\"s\"", "S", "si", "no",
};
constexpr std::string_view kNoOtherCalculation[] = {"n"};

constexpr Answers kPointCounts = {kUsualPointCounts, kOddPointCounts};
constexpr Answers kPotentials = {kUsualPotentials, kOddPotentials};
constexpr Answers kCharges = {kUsualCharges, kOddCharges};
constexpr Answers kParameters = {kUsualParameters, kOddParameters};
constexpr Answers kAngularMomenta = {kUsualAngularMomenta, kOddAngularMomenta};
constexpr Answers kEnergies = {kUsualEnergies, kOddEnergies};
constexpr Answers kRadii = {kUsualRadii, kOddRadii};
constexpr Answers kLastRadii = {kSaneRadii, {}};
constexpr Answers kZooms = {kUsualZooms, kOddZooms};
constexpr Answers kLastZoom = {kNoZoom, {}};
constexpr Answers kNewEnergies = {kUsualNewEnergies, kOddNewEnergies};
constexpr Answers kLastNewEnergy = {kNoNewEnergy, {}};
constexpr Answers kOthers = {kOtherCalculation, {}};
constexpr Answers kLastOther = {kNoOtherCalculation, {}};
constexpr std::string_view kKeyWaitKeys[] = {
    "x",       " ",        "\n",       "{Esc}", "{F1}", "{Up}", "{Ctrl+C}", "{Ctrl+Break}",
    "{Alt+X}", "{PrtSc}x", "\xc3\xa9",
};

// The key-wait keys that a byte of standard input gives.
constexpr std::string_view kKeyWaitByteKeys[] = {"x", " ", "\n", "{Esc}", "{Ctrl+C}", "\xc3\xa9"};

// Answers that are refused for a Real: "Redo from start", "Overflow" or
// "Type mismatch".
constexpr std::string_view kBadReals[] = {
    "abc",
    "12abc",
    "3,4",
    "7 ;",
    "1.2.3",
    "1E39",
    "1E400",
    "1D309",
    "-1E39",
    "1.5%",
    "1E2&",
    "40000%",
    "&HZZ",
    "--5",
    "+-",
    "1e5e5",
    "99999999999999999999999999999999999999999",
    "\"5\"",
    "5 5 x",
    "&H",
    ",",
};
// Answers that are refused for a text.
constexpr std::string_view kBadTexts[] = {"a,b", "\"ab\"c", "x,", ",", "s,n"};

// Keys that ring the bell or are ignored; they leave the answer as it is.
constexpr std::string_view kInertKeys[] = {
    "{Up}",     "{Down}",     "{PgUp}",      "{PgDn}",      "{F1}",      "{F5}",
    "{F12}",    "{Shift+F3}", "{Alt+X}",     "{Alt+1}",     "{Ctrl+Up}", "{Ctrl+Down}",
    "{Ctrl+T}", "{Ctrl+J}",   "{Shift+Tab}", "{Ctrl+Home}", "{Ctrl+G}",
};

// Inert keys that a byte of standard input gives: the bell and the key line.
constexpr std::string_view kInertByteKeys[] = {"{Ctrl+G}", "{Ctrl+T}"};

// The bytes of standard input for the named keys that have one: the
// control-code twins of the editing keys.
struct KeyByte {
  std::string_view name;
  char byte;
};
constexpr KeyByte kKeyBytes[] = {
    {"Esc", 27},     {"Backspace", 8}, {"Tab", 9},    {"Left", 29},     {"Right", 28},
    {"Home", 11},    {"End", 14},      {"Ins", 18},   {"Ctrl+Left", 2}, {"Ctrl+Right", 6},
    {"Ctrl+End", 5}, {"Ctrl+C", 3},    {"Ctrl+G", 7}, {"Ctrl+T", 20},
};

// The bytes of standard input that type the keys of `script`, a key script
// of this generator's own: its characters as their code page 437 bytes, a
// line end as CR, the named keys by kKeyBytes.
std::string standard_input_bytes(std::string_view script) {
  std::string bytes;
  for (std::size_t at = 0; at < script.size();) {
    const auto lead = static_cast<unsigned char>(script[at]);
    if (script.substr(at, 2) == "{{" || script.substr(at, 2) == "}}") {
      bytes += script[at];
      at += 2;
    } else if (lead == '{') {
      const std::size_t end = script.find('}', at);
      const std::string_view name = script.substr(at + 1, end - at - 1);
      const auto* found = std::find_if(std::begin(kKeyBytes), std::end(kKeyBytes),
                                       [&](const KeyByte& key) { return key.name == name; });
      assert(found != std::end(kKeyBytes) && "a named key without a byte");
      bytes += found->byte;
      at = end + 1;
    } else if (lead == '\n') {
      bytes += '\r';
      ++at;
    } else if (lead < 0x80) {
      bytes += script[at++];
    } else {
      // UTF-8 of two or three bytes: a code page 437 character.
      const std::size_t length = lead >= 0xE0 ? 3 : 2;
      char32_t character = lead & (length == 3 ? 0x0F : 0x1F);
      for (std::size_t k = 1; k < length; ++k) {
        character = (character << 6) | (static_cast<unsigned char>(script[at + k]) & 0x3F);
      }
      const auto code = unicode_to_cp437(character);
      assert(code && "a character without a code page 437 code");
      bytes += static_cast<char>(code.value_or('?'));
      at += length;
    }
  }
  return bytes;
}

struct FileName {
  std::string_view typed;
  // The file it names inside the working folder, when the program should
  // write it; none for a name that fails or writes outside.
  std::optional<std::string_view> results_file;
};
constexpr FileName kFileNames[] = {
    {"out.txt", "out.txt"},
    {"out.txt", "out.txt"},
    {"RESULT.DAT", "RESULT.DAT"},
    {"sub/wave.txt", "sub/wave.txt"},
    {"sub/../sub/w.txt", "sub/w.txt"},
    {"./b", "b"},
    {"  padded.txt  ", "padded.txt"},  // the blanks are dropped
    {"\"q r.txt\"", "q r.txt"},        // a quoted name with a blank
    {"existing.txt", "existing.txt"},  // replaced
    {"averylongnamewithoutanydot", "averylongnamewithoutanydot"},
    {"", std::nullopt},                    // no file
    {"/dev/null", std::nullopt},           // written away
    {"no/such/folder.txt", std::nullopt},  // "Path not found"
    {"existing.txt/x", std::nullopt},      // a file as a folder: "Path not found"
    {"sub", std::nullopt},                 // a folder: "Path/File access error"
    {".", std::nullopt},                   // the same
    {"a*b", std::nullopt},                 // "Bad file name"
    {"x..y", std::nullopt},                // "Bad file name"
    {"\xa4.txt", std::nullopt},            // ñ: "Bad file name"
    {"c:x", std::nullopt},                 // "Device unavailable"
    {"/dev/full", std::nullopt},           // "Disk full"
};

class Walk {
 public:
  Walk(std::uint64_t seed, bool bytes_only) : random_(seed), bytes_only_(bytes_only) {
    plan_.seed = seed;
  }

  SessionPlan run() {
    try {
      dialogue();
    } catch (const Stop&) {
    } catch (const RunTimeError& error) {
      plan_.walk += "foreseen: " + std::string(error.message()) + "\n";
    }
    if (bytes_only_) plan_.standard_input = standard_input_bytes(plan_.key_script);
    return std::move(plan_);
  }

 private:
  // The session's keys end here: the walk stops.
  struct Stop {};

  void dialogue() {
    record_.npts = read_real("npts", kPointCounts);
    if (record_.npts == 0_r) record_.npts = 500_r;
    record_.npts = store(integer_part(record_.npts / 2_r) * 2_r + 1_r);
    record_.P = PointArray::create(record_.npts);
    record_.potential.pot = read_real("pot", kPotentials);
    record_.potential.Z = read_real("Z", kCharges);
    if (record_.potential.pot == 2_r) {
      record_.potential.A = read_real("A", kParameters);
      record_.potential.a1 = read_real("a1", kParameters);
      record_.potential.a2 = read_real("a2", kParameters);
    }
    if (record_.potential.pot == 3_r) {
      record_.potential.H = read_real("H", kParameters);
      record_.potential.D = read_real("D", kParameters);
      record_.potential.N = read_real("N", kParameters);
    }
    for (int calculation = 0;; ++calculation) {
      record_.L = read_real("L", kAngularMomenta);
      record_.E = read_real("E", kEnergies);
      for (int energy = 0;; ++energy) {
        solve();
        zoom_loop();
        record_.E = read_real("new E", energy < 2 ? kNewEnergies : kLastNewEnergy);
        if (!(record_.E < 0_r)) break;
      }
      key_wait();
      const std::string answer = read_text("another", calculation < 2 ? kOthers : kLastOther);
      if (answer != "s") break;
    }
    save();
  }

  // The radius until the start values exist, then the integration.
  void solve() {
    for (int attempt = 0;; ++attempt) {
      if (attempt == 6) stop_typing("radius never fits");
      record_.Rmax = read_real("Rmax", attempt < 2 ? kRadii : kLastRadii);
      if (start_values(record_)) break;
    }
    NoProgress progress;
    integrate(record_, progress);
    normalise(record_);
  }

  void zoom_loop() {
    for (int zoom = 0;; ++zoom) {
      const Real escala = read_real("escala", zoom < 4 ? kZooms : kLastZoom);
      if (escala <= 0_r) return;
    }
  }

  void key_wait() {
    if (chance(40)) {
      plan_.walk += "keys end at the key wait\n";
      throw Stop{};
    }
    const std::string_view key = pick(bytes_only_ ? Words(kKeyWaitByteKeys) : Words(kKeyWaitKeys));
    plan_.key_script += key;
    plan_.walk += "key wait: " + std::string(key) + "\n";
  }

  void save() {
    const FileName& name = kFileNames[below(std::size(kFileNames))];
    read_text("file name", Answers{Words(&name.typed, 1), {}});
    if (name.results_file) plan_.results_file = std::string(*name.results_file);
    plan_.points = to_integer(record_.npts);
    plan_.potential = record_.potential.pot.value();
  }

  // One of the answers: an odd one one time in `kOddOneIn`.
  std::string answer_from(const Answers& answers) {
    static constexpr std::size_t kOddOneIn = 14;
    return std::string(!answers.odd.empty() && chance(kOddOneIn) ? pick(answers.odd)
                                                                 : pick(answers.usual));
  }

  Real read_real(std::string_view field, const Answers& answers) {
    for (;;) {
      const std::string line = chance(8)    ? std::string(pick(kBadReals))
                               : chance(16) ? garbage()
                                            : answer_from(answers);
      const RealAnswer answer = convert_real_answer(type_line(field, line));
      if (answer.refusal == Refusal::None) return answer.value;
    }
  }

  std::string read_text(std::string_view field, const Answers& answers) {
    for (;;) {
      const std::string line = chance(8) ? std::string(pick(kBadTexts)) : answer_from(answers);
      const TextAnswer answer = convert_text_answer(type_line(field, line));
      if (answer.refusal == Refusal::None) return answer.text;
    }
  }

  // Types `line` with some editing that leaves it as it is (or with blanks
  // around it), then Enter; returns the line the editor holds. A few
  // answers are cut short: by a break key, or by the end of the keys.
  std::string type_line(std::string_view field, const std::string& line) {
    std::string held = line;
    std::string& keys = plan_.key_script;
    std::size_t variant = below(16);
    // Del and PrtSc have no byte.
    if (bytes_only_ && (variant == 2 || variant == 12)) variant = 15;
    const Words inert_keys = bytes_only_ ? Words(kInertByteKeys) : Words(kInertKeys);
    switch (variant) {
      case 0: {  // typed, erased with Esc, typed again
        keys += typed(garbage()) + "{Esc}" + typed(line);
        break;
      }
      case 1: {  // one character too many, taken back
        keys += typed(line) + typed(std::string(1, garbage_character())) + "{Backspace}";
        break;
      }
      case 2: {  // one character too many, deleted from the left
        keys += typed(line) + typed(std::string(1, garbage_character())) + "{Left}{Del}";
        break;
      }
      case 3: {  // a tab in front: 8 blanks
        keys += "{Tab}" + typed(line);
        held = std::string(8, ' ') + line;
        break;
      }
      case 4: {  // the end first, then the start in insert mode
        const std::size_t split = below(line.size() + 1);
        keys += typed(line.substr(split)) + "{Home}{Ins}" + typed(line.substr(0, split));
        break;
      }
      case 5: {  // overwritten from the start
        keys += typed(garbage_of_length(line.size())) + "{Home}" + typed(line);
        break;
      }
      case 6: {  // far too long: the bell past 255 characters, then erased
        keys += typed(garbage_of_length(250 + below(60))) + "{Esc}" + typed(line);
        break;
      }
      case 7: {  // erased to the end from the start
        keys += typed(garbage()) + "{Home}{Ctrl+End}" + typed(line);
        break;
      }
      case 8: {  // Backspace at the start deletes the character under the cursor
        keys += typed(std::string(1, garbage_character()) + line) + "{Home}{Backspace}";
        break;
      }
      case 9: {  // Right at the end types a blank
        keys += typed(line) + "{Right}";
        held = line + " ";
        break;
      }
      case 10: {  // moves that change nothing
        keys += typed(line) + "{Ctrl+Left}{Ctrl+Right}{Home}{End}{Left}{Right}";
        break;
      }
      case 11: {  // keys that only ring the bell or are ignored
        const std::size_t split = below(line.size() + 1);
        keys += typed(line.substr(0, split)) + std::string(pick(inert_keys)) +
                typed(line.substr(split)) + std::string(pick(inert_keys));
        break;
      }
      case 12: {  // a screenshot while typing
        keys += typed(line) + "{PrtSc}";
        break;
      }
      default:
        keys += typed(line);
        break;
    }
    if (chance(200)) {
      keys += chance(2) || bytes_only_ ? "{Ctrl+C}" : "{Ctrl+Break}";
      plan_.walk += std::string(field) + ": break\n";
      throw Stop{};
    }
    if (chance(200)) {
      plan_.walk += std::string(field) + ": keys end in the answer\n";
      throw Stop{};
    }
    keys += "\n";
    plan_.walk += std::string(field) + ": [" + line + "]\n";
    return held;
  }

  void stop_typing(std::string_view why) {
    plan_.walk += std::string(why) + "\n";
    throw Stop{};
  }

  // The key-script text that types `bytes` (code page 437).
  static std::string typed(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
      const auto code = static_cast<std::uint8_t>(c);
      if (c == '{') {
        text += "{{";
      } else if (c == '}') {
        text += "}}";
      } else if (code >= 32 && code < 127) {
        text += c;
      } else {
        text += cp437_to_utf8(code);
      }
    }
    return text;
  }

  // A typed character: printable ASCII mostly, code page 437 letters and
  // symbols, and the control codes that are typed characters.
  char garbage_character() {
    static constexpr std::array<std::uint8_t, 11> kTypedControls = {1,  4,  15, 16, 17, 19,
                                                                    22, 23, 24, 25, 26};
    switch (below(8)) {
      case 0:
        return static_cast<char>(128 + below(128));
      case 1:
        return static_cast<char>(kTypedControls[below(kTypedControls.size())]);
      default:
        return static_cast<char>(32 + below(95));
    }
  }
  std::string garbage_of_length(std::size_t length) {
    std::string text;
    for (std::size_t k = 0; k < length; ++k) text += garbage_character();
    return text;
  }
  std::string garbage() { return garbage_of_length(1 + below(20)); }

  std::size_t below(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
  }
  bool chance(std::size_t one_in) { return below(one_in) == 0; }
  std::string_view pick(Words words) { return words[below(words.size())]; }

  class NoProgress final : public ProgressCounter {
   public:
    void show(Real) override {}
  };

  std::mt19937_64 random_;
  bool bytes_only_ = false;
  NumerovRecord record_;
  SessionPlan plan_;
};

}  // namespace

std::string existing_file_contents(std::size_t length) {
  constexpr std::string_view kLine = "old contents of the file\r\n";
  std::string text;
  while (text.size() < length) text += kLine;
  return text;
}

SessionPlan make_session_plan(std::uint64_t seed, bool for_standard_input) {
  return Walk(seed, for_standard_input).run();
}

}  // namespace talvorin::soak
