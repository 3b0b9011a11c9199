// The export of every computed function for plotting elsewhere
// (`--export=FILE.csv`).
//
// Each time the dialogue has computed and normalised a function, its rows
//   calculation,E,L,r,P,P2
// are appended to the file: the calculation's number (1, 2, … in the order
// they were computed, a new energy counting as a new calculation), its
// energy and angular momentum, and for each grid point k = 0 … npts the
// radius k·h, P[k] and P[k]² (as the density plot forms it), each with 9
// significant digits. UTF-8 (plain ASCII), LF line ends, one header line.
// The file is created, or emptied, when the first function is computed, and
// each calculation's rows reach it before the dialogue goes on.
//
// Nothing of the run record changes, so the screen and the results file are
// the same with or without the export. A fault of the file (it cannot be
// created, a write or the close fails) is reported, once, through the given
// report with the file's name, and the export stops; the session goes on.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "numerics/numerov.h"
#include "platform/file_system.h"

namespace talvorin {

class FunctionExport {
 public:
  using FaultReport = std::function<void(const std::string& message)>;

  FunctionExport(FileSystem& file_system, std::string file_name, FaultReport report)
      : file_system_(file_system), file_name_(std::move(file_name)), report_(std::move(report)) {}

  // Called by the dialogue after each normalisation.
  void computed(const NumerovRecord& record);

  // Called once at the program's end; closes the file.
  void close();

  // The rows of one calculation (without the header line).
  static std::string rows(int calculation, const NumerovRecord& rec);
  static constexpr std::string_view kHeader = "calculation,E,L,r,P,P2\n";

 private:
  // Runs `step`; a run-time error of the file is reported and stops the
  // export.
  template <class Step>
  void guarded(Step step);

  FileSystem& file_system_;
  std::string file_name_;
  FaultReport report_;
  std::unique_ptr<OutputFile> file_;
  int calculation_ = 0;
  bool failed_ = false;
};

}  // namespace talvorin
