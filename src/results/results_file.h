// The results file: the header of a calculation and one line per grid
// point, written at the end of a run to the file the user names.
//
// write_results opens the file and writes every line through the output
// items; the file is the second OutputSink, with no line width, CR LF line
// ends and 512-byte blocks. The text stays buffered in the last block until
// the program's closing steps call close(). Every failure of the file ends
// the run with its run-time error; what was written before stays in the
// file, and a file that failed is forgotten, so nothing is tried twice.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "numerics/numerov.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/output_sink.h"

namespace talvorin {

class ResultsFile final : public OutputSink {
 public:
  // Output reaches the file in blocks of this size.
  static constexpr std::size_t kBlockBytes = 512;

  explicit ResultsFile(FileSystem& file_system) : file_system_(file_system) {}

  // Checks the name ("Bad file name", and "Device unavailable" for a drive
  // prefix such as "c:", since this system has no drives), then creates or
  // replaces the file. Called once.
  void open(std::string_view name);
  bool is_open() const { return file_ != nullptr; }

  // OutputSink. A full block is written at once.
  void write_byte(std::uint8_t byte) override;
  void write_bytes(std::string_view bytes) override;
  int column() const override { return column_; }
  void line_end() override;

  // The closing steps: writes the buffered rest and closes the file. The
  // file is forgotten first, so a failure is raised once and never retried.
  // Does nothing when no file is open.
  void close();

 private:
  void write_block();

  FileSystem& file_system_;
  std::unique_ptr<OutputFile> file_;
  std::array<std::uint8_t, kBlockBytes> block_ = {};
  std::size_t block_used_ = 0;
  int column_ = 0;  // bytes of code 32 or more since the last line end
};

// The checks made on the typed name before anything is opened: a byte below
// 32 or of 127 and above, one of * ? " + , ; < = > [ ] |, a ":" other than
// the one after a drive letter, or two dots in one part of the path ("." and
// ".." excepted) is "Bad file name"; a drive prefix is "Device unavailable".
void check_results_file_name(std::string_view name);

// Writes the results file of the run: opens `file` under `file_name` and
// writes header lines 1 to 15 and the data lines i = 1 … npts, leaving the
// last block buffered for file.close(). The date is read from the clock
// first, the time right after it. The solver's inputs and its normalised
// function make the file; `Esave` is the energy reported (that of the last
// integration).
void write_results(ResultsFile& file, std::string_view file_name, const NumerovRecord& solver,
                   Real Esave, Clock& clock);

}  // namespace talvorin
