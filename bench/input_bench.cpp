// The costs of a prompted read that do not wait for the user: converting an
// answer (ordinary ones, and the slowest: a full line of digits, a magnitude
// near the bottom of the double range that needs the long division) and
// editing a full line (255 characters inserted at the front, the editor's
// worst case).
#include <benchmark/benchmark.h>

#include <string>

#include "dialogue/line_editor.h"
#include "dialogue/real_conversion.h"
#include "dialogue/text_conversion.h"

namespace talvorin {
namespace {

void BM_ConvertReal(benchmark::State& state, std::string answer) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(convert_real_answer(answer));
  }
}
BENCHMARK_CAPTURE(BM_ConvertReal, small_whole, std::string("500"));
BENCHMARK_CAPTURE(BM_ConvertReal, energy, std::string("-0.125"));
BENCHMARK_CAPTURE(BM_ConvertReal, exponent, std::string("1.5E+3"));
BENCHMARK_CAPTURE(BM_ConvertReal, eighteen_digits, std::string("3.14159265358979323846"));
BENCHMARK_CAPTURE(BM_ConvertReal, subnormal, std::string("1.401298E-45"));
BENCHMARK_CAPTURE(BM_ConvertReal, near_double_minimum, std::string("123456789012345678E-341"));
BENCHMARK_CAPTURE(BM_ConvertReal, full_line_of_digits, std::string(255, '7'));
BENCHMARK_CAPTURE(BM_ConvertReal, hexadecimal, std::string("&HFFFF"));

void BM_ConvertText(benchmark::State& state) {
  const std::string answer = "  otro calculo, con comas  ";
  for (auto _ : state) {
    benchmark::DoNotOptimize(convert_text_answer("\"" + answer + "\""));
  }
}
BENCHMARK(BM_ConvertText);

void BM_EditFullLineInsertingAtTheFront(benchmark::State& state) {
  for (auto _ : state) {
    LineEditor editor;
    editor.press(Key::extended(scan::kIns));
    for (int i = 0; i < 255; ++i) {
      editor.press(Key::character('a'));
      editor.press(Key::extended(scan::kHome));
      editor.press(Key::extended(scan::kIns));  // Home turns insert off
    }
    benchmark::DoNotOptimize(editor.line().data());
  }
}
BENCHMARK(BM_EditFullLineInsertingAtTheFront);

}  // namespace
}  // namespace talvorin
