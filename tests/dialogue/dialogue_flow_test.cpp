#include "dialogue/dialogue_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "app/program.h"
#include "platform/posix/posix_file_system.h"
#include "support/expect_error.h"
#include "support/fixed_clock.h"
#include "support/recording_sink.h"
#include "support/scripted_keys.h"
#include "support/silent_bell.h"
#include "support/temporary_folder.h"

namespace talvorin {
namespace {

using testing::ScriptedKeys;
using testing::typed;

using testing::FixedClock;
using testing::RecordingSink;
using testing::SilentBell;

// Row `row` of the screen as text, trailing blanks included up to column 80.
std::string row_text(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= kTextColumns; ++column) {
    text += static_cast<char>(screen.cell(CellPos{row, column}).character);
  }
  return text;
}

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// One whole session: the keys of `script`, the screen rows recorded at every
// key wait, and the results file (if any) under a temporary folder.
struct Session {
  explicit Session(std::string_view script) : keys(typed(script)) {
    keys.on_wait = [this](std::size_t read) {
      std::vector<std::string> rows;
      for (int row = 1; row <= kTextRows; ++row) rows.push_back(trimmed(row_text(screen, row)));
      screens[read] = rows;
      cursors[read] = screen.cursor();
    };
  }

  // The dialogue alone: a run-time error reaches the test.
  void run() { program.run_dialogue(); }

  // The screen rows at the key wait that follows the keys of `typed_so_far`.
  const std::vector<std::string>& after(std::string_view typed_so_far) const {
    return screens.at(typed_so_far.size());
  }

  TextScreen screen;
  ScriptedKeys keys;
  SilentBell bell;
  PosixFileSystem file_system;
  FixedClock clock;  // noon of 22 December 2026
  RecordingSink standard_output;
  Program program{screen,
                  {.keys = keys,
                   .bell = bell,
                   .clock = clock,
                   .file_system = file_system,
                   .standard_output = standard_output,
                   .console = {}}};
  RunRecord& record = program.record();
  ResultsFile& results_file = program.results_file();
  const DialogueFlow& flow = program.flow();
  std::map<std::size_t, std::vector<std::string>> screens;  // by keys read before the wait
  std::map<std::size_t, CellPos> cursors;
};

// The default hydrogen run: every default, Z = 1, L = 0, E = −0.5, Rmax = 20.
constexpr std::string_view kDefaultRun = "\n1\n1\n0\n-0.5\n20\n";

TEST(DialogueFlow, DefaultRunFromTheFirstPromptToTheEnd) {
  const std::string script = std::string(kDefaultRun) + "\n\nx\n\n";
  Session s(script);
  s.run();
  EXPECT_EQ(s.keys.left(), 0u);
  EXPECT_EQ(s.record.solver.npts.value(), 501.0f);
  EXPECT_EQ(s.record.escala.value(), 1.0f);
  EXPECT_EQ(s.record.Esave.value(), -0.5f);
  EXPECT_EQ(s.record.solver.E.value(), 0.0f);
  EXPECT_FALSE(s.results_file.is_open()) << "no file name, no file";

  // The first prompt on row 1, column 1, with nothing before it.
  EXPECT_EQ(s.after("")[0], "numero de puntos para el calculo [500] ?");
  EXPECT_EQ(s.cursors.at(0), (CellPos{1, 42}));
  // The potential menu and its empty prompt.
  const auto& menu = s.after("\n");
  EXPECT_EQ(menu[1], "Elegir potencial central:");
  EXPECT_EQ(menu[2], "1 -> Hidrogenoide Z/r");
  EXPECT_EQ(menu[3], "2 -> de Velarquin");
  EXPECT_EQ(menu[4], "3 -> de Green-Sellin-Zachor");
  EXPECT_EQ(menu[5], "?");
  // Potential 1 asks nothing between the charge and the angular momentum.
  EXPECT_EQ(s.after("\n1\n1\n")[6], "carga nuclear=1");
  EXPECT_EQ(s.after("\n1\n1\n")[7], "momento angular=");

  // At the zoom question: the line with the maximum on row 1, the question
  // on row 2.
  const std::string zoom(kDefaultRun);
  EXPECT_EQ(s.after(zoom)[0], "maximo valor de la funcion  .7357596  en r= .998004");
  EXPECT_EQ(s.after(zoom)[1], "Ampliar origen un factor escala... [no]?");
  EXPECT_EQ(s.after(zoom + "\n")[2], "nuevo valor de la energia? [no]?");
  // The density page and its key wait; then the question over the picture
  // on row 2.
  EXPECT_EQ(s.after(zoom + "\n\n")[0], "/p(r)/^2 (densidad de carga)");
  EXPECT_EQ(s.cursors.at(zoom.size() + 2), (CellPos{2, 1}));
  EXPECT_EQ(s.after(zoom + "\n\nx")[1], "otro c\xA0lculo con el mismo potencial? (s/n) [n]?");
  EXPECT_EQ(s.after(zoom + "\n\nx\n")[2],
            "nombre del fichero para guardar funcion de onda: [ninguno]?");
}

TEST(DialogueFlow, ThePointCountIsMadeOdd) {
  struct Row {
    const char* answer;
    float npts;
  };
  for (const Row row :
       {Row{"", 501}, Row{"1", 1}, Row{"2", 3}, Row{"7", 7}, Row{"20", 21}, Row{"500", 501}}) {
    // The run ends at the potential prompt, by the end of the input.
    Session s(std::string(row.answer) + "\n");
    EXPECT_RUN_TIME_ERROR(s.run(), ErrorNumber::InputPastEndOfFile);
    EXPECT_EQ(s.record.solver.npts.value(), row.npts) << row.answer;
    EXPECT_EQ(s.record.solver.P.size(), static_cast<std::size_t>(row.npts) + 1) << row.answer;
    EXPECT_EQ(s.flow.step(), 6);
  }
  Session negative("-1\n");
  EXPECT_RUN_TIME_ERROR(negative.run(), ErrorNumber::SubscriptOutOfRange);
  EXPECT_EQ(negative.flow.step(), 5);
  Session too_many("16384\n");
  EXPECT_RUN_TIME_ERROR(too_many.run(), ErrorNumber::SubscriptOutOfRange);
  Session far_too_many("40000\n");
  EXPECT_RUN_TIME_ERROR(far_too_many.run(), ErrorNumber::Overflow);
}

TEST(DialogueFlow, ParametersAreAskedForPotentialsTwoAndThreeOnly) {
  struct Row {
    const char* pot;
    std::vector<std::string> prompts;  // the rows after "carga nuclear=…"
  };
  const Row rows[] = {
      {"2",
       {"parametro A del potencial=", "parametro a1 del potencial=",
        "parametro a2 del potencial="}},
      {"3",
       {"parametro H del potencial=", "parametro D del potencial=",
        "Num electrones en el atomo N="}},
      {"2.5", {}},
      {"4", {}},
  };
  for (const Row& row : rows) {
    std::string script = std::string("21\n") + row.pot + "\n1\n";
    for (std::size_t k = 0; k < row.prompts.size(); ++k) script += "1\n";
    Session s(script);
    EXPECT_RUN_TIME_ERROR(s.run(), ErrorNumber::InputPastEndOfFile);
    const auto& last = s.screens.rbegin()->second;
    for (std::size_t k = 0; k < row.prompts.size(); ++k) {
      EXPECT_EQ(last[7 + k], row.prompts[k] + "1") << "pot " << row.pot;
    }
    EXPECT_EQ(last[7 + row.prompts.size()], "momento angular=") << "pot " << row.pot;
  }
}

TEST(DialogueFlow, AnUnderflowingStartAsksForTheRadiusAgain) {
  // The input ends at the zoom question.
  Session s("\n1\n1\n0\n-0.5\n111\n20\n");
  EXPECT_RUN_TIME_ERROR(s.run(), ErrorNumber::InputPastEndOfFile);
  const auto& asked_again = s.screens.at(std::string_view("\n1\n1\n0\n-0.5\n111\n").size());
  const auto radius_row =
      std::find(asked_again.begin(), asked_again.end(), "Radio maximo de calculo=111");
  ASSERT_NE(radius_row, asked_again.end());
  EXPECT_EQ(*(radius_row + 1), "radio maximo demasiado grande");
  EXPECT_EQ(*(radius_row + 2), "Radio maximo de calculo=");
  EXPECT_EQ(s.record.solver.Rmax.value(), 20.0f);
}

TEST(DialogueFlow, ZoomAndEnergyLoops) {
  // Zoom 2 redraws without the line of the maximum; an empty answer goes on.
  // A negative energy asks the radius again and recomputes with the old L.
  const std::string script = std::string(kDefaultRun) + "2\n\n-0.125\n40\n\n\n";
  Session s(script);
  EXPECT_THROW(s.run(), NormalEndRequest);  // the input ends at the density key wait
  const std::string zoom(kDefaultRun);
  // The redrawn page has no line with the maximum: the question is on row 1.
  EXPECT_EQ(s.after(zoom + "2\n")[0], "Ampliar origen un factor escala... [no]?");
  EXPECT_EQ(s.after(zoom + "2\n\n")[1], "nuevo valor de la energia? [no]?");
  EXPECT_EQ(s.after(zoom + "2\n\n-0.125\n")[1], "nuevo valor de la energia? [no]? -0.125");
  EXPECT_EQ(s.after(zoom + "2\n\n-0.125\n")[2], "Radio maximo de calculo=");
  // The recomputed function has its own maximum line and zoom question.
  EXPECT_EQ(s.after(zoom + "2\n\n-0.125\n40\n")[1], "Ampliar origen un factor escala... [no]?");
  EXPECT_EQ(s.record.escala.value(), 1.0f) << "the empty answer sets it back to 1";
  EXPECT_EQ(s.record.solver.L.value(), 0.0f);
  EXPECT_EQ(s.record.solver.Rmax.value(), 40.0f);
  EXPECT_EQ(s.record.Esave.value(), -0.125f) << "the energy of the last integration";
}

TEST(DialogueFlow, AnotherCalculationOnlyForALowerCaseS) {
  // "  s  " reads as "s": L and E are asked again, over the density plot.
  const std::string again = std::string(kDefaultRun) + "\n\nx  s  \n1\n-0.125\n";
  Session s(again);
  EXPECT_RUN_TIME_ERROR(s.run(), ErrorNumber::InputPastEndOfFile);
  EXPECT_EQ(s.record.solver.L.value(), 1.0f);
  EXPECT_EQ(s.record.solver.E.value(), -0.125f);
  EXPECT_EQ(s.screens.rbegin()->second[2], "momento angular=1");
  EXPECT_EQ(s.screens.rbegin()->second[3], "energia=-0.125");

  // "S" is not "s": the file name is asked next.
  const std::string upper = std::string(kDefaultRun) + "\n\nxS\n";
  Session u(upper);
  EXPECT_RUN_TIME_ERROR(u.run(), ErrorNumber::InputPastEndOfFile);
  EXPECT_EQ(u.screens.rbegin()->second[2],
            "nombre del fichero para guardar funcion de onda: [ninguno]?");
}

TEST(DialogueFlow, ANamedFileIsWrittenAndLeftForTheClosingSteps) {
  testing::TemporaryFolder folder;
  const std::string name = folder.file("hidrogeno.txt");
  Session s(std::string(kDefaultRun) + "\n\nx\n" + name + "\n");
  s.run();
  ASSERT_TRUE(s.results_file.is_open());
  s.results_file.close();
  std::ifstream in(name, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(0, 24), "12-22-2026    12:00:00\r\n");
  EXPECT_NE(bytes.find("Energia E=-.5               Radio m\xA0ximo de c\xA0lculo= 20 \r\n"),
            std::string::npos);
  // 7 header lines, then one data line of 19 characters for each point.
  std::istringstream lines(bytes);
  std::string line;
  std::string last_line;
  int count = 0;
  while (std::getline(lines, line)) {
    last_line = line;
    ++count;
    ASSERT_TRUE(line.ends_with('\r')) << "line " << count;
    if (count > 7) {
      EXPECT_EQ(line.size(), 20u) << "line " << count;
    }
  }
  EXPECT_EQ(count, 7 + 501);
  EXPECT_EQ(last_line.substr(0, 9), "  501    ");
  EXPECT_EQ(s.flow.step(), 24);
}

TEST(DialogueFlow, APositiveEnergyFailsAtTheStartValues) {
  Session s("\n1\n1\n0\n0.5\n20\n");
  EXPECT_RUN_TIME_ERROR(s.run(), ErrorNumber::IllegalFunctionCall);
  EXPECT_EQ(s.flow.step(), 12);
}

}  // namespace
}  // namespace talvorin
