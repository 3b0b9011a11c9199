// Random spectrum sessions for the soak (session_plan.h).
#include <random>
#include <string>
#include <string_view>

#include "support/random_session_parts.h"
#include "support/session_plan.h"

namespace talvorin::soak {

namespace {

// Each option left out (the command's default) or given.
constexpr std::string_view kMostL[] = {"",         "",         "",         "--lmax=0", "--lmax=1",
                                       "--lmax=2", "--lmax=3", "--lmax=4", "--lmax=6"};
constexpr std::string_view kCounts[] = {"",          "",          "",           "--count=1",
                                        "--count=2", "--count=5", "--count=10", "--count=20"};
constexpr std::string_view kLowestEnergies[] = {
    "", "", "", "--emin=-0.01", "--emin=-0.1", "--emin=-1E-6", "--emin=-5"};
constexpr std::string_view kFormats[] = {"table", "csv", "json"};
constexpr std::string_view kTables[] = {"", "levels", "lines"};
// Options the command refuses, one now and then: beyond a range, no
// number, an unknown form or table, a table without the CSV.
constexpr std::string_view kRefusedOptions[] = {
    "--lmax=7",    "--lmax=-1",     "--lmax=two",   "--count=0",    "--count=21",
    "--count=1.5", "--emin=0",      "--format=xml", "--table=both", "--table=lines --format=json",
    "--z=-1",      "--potential=4", "--bogus"};
constexpr std::string_view kPictures[] = {kSpectrumPicture, kSpectrumPicture, "sub/diagram.png",
                                          "missing/diagram.png"};

// The diagram's keys, one entry a step; the mouse's entries come besides.
constexpr std::string_view kKeys[] = {"{Tab}",       "{Tab}", "{Tab}", "{Shift+Tab}",
                                      "{Shift+Tab}", "\n",    "{Up}",  "{PrtSc}",
                                      "x",           "G",     "{F1}",  "{Home}"};

class SpectrumWalk : RandomWalk {
 public:
  explicit SpectrumWalk(std::uint64_t seed) : RandomWalk(seed) {}

  SessionPlan run() {
    plan_.command.push_back("spectrum");
    const Words cases = potential_cases();
    add_options(cases[below(static_cast<unsigned>(cases.size()))]);
    for (const Words words : {Words(kMostL), Words(kCounts), Words(kLowestEnergies)}) {
      add_options(pick(words));
    }
    const bool diagram = below(3) == 0;
    if (!diagram) {
      plan_.listing_format = pick(kFormats);
      // The default form is the table: left out now and then.
      if (plan_.listing_format != "table" || below(2) == 0)
        add_options("--format=" + plan_.listing_format);
      if (plan_.listing_format == "csv") {
        plan_.listing_table = pick(kTables);
        if (!plan_.listing_table.empty()) add_options("--table=" + plan_.listing_table);
      }
    }
    if (below(8) == 0) add_options(pick(kRefusedOptions));
    if (below(4) == 0) {
      plan_.picture = std::string(pick(kPictures));
      add_options("--picture=" + *plan_.picture);
    }
    if (below(8) == 0) {
      plan_.csv_folder = std::string(kSubFolder);
      add_options("--csv-files=" + *plan_.csv_folder);
    }
    if (diagram) {
      add_options(std::string("--display=none --keys=") + kKeyScript +
                  " --screenshots=" + kScreenshotFolder);
      add_keys();
    }
    plan_.walk = "talvorin";
    for (const std::string& word : plan_.command) plan_.walk += " " + word;
    plan_.walk += "\n";
    return std::move(plan_);
  }

 private:
  void add_keys() {
    const int keys = static_cast<int>(below(30));
    for (int k = 0; k < keys; ++k) {
      const std::string key = below(3) == 0 ? mouse_entry(random_) : std::string(pick(kKeys));
      add_key(key);
    }
    // Mostly Esc; else the script's end ends the diagram, or the break.
    const unsigned ending = below(10);
    if (ending < 8) add_key("{Esc}");
    if (ending == 8) add_key("{Ctrl+C}");
  }

  void add_key(const std::string& key) {
    plan_.key_script += key;
    plan_.walk += "key: " + (key == "\n" ? std::string("{Enter}") : key) + "\n";
  }
};

}  // namespace

SessionPlan make_spectrum_session_plan(std::uint64_t seed) { return SpectrumWalk(seed).run(); }

}  // namespace talvorin::soak
