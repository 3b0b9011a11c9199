/*
 * Turns each computed function into CSV rows and appends them to one output file. The first
 * computed call opens the file and writes the header; later calls add rows through the same handle
 * until close gives it up. Both do their file work inside guarded, where the first RunTimeError
 * sets a flag that makes later steps do nothing.
 */
#include "results/function_export.h"

#include <charconv>
#include <cstdint>
#include <span>

#include "base/run_time_error.h"

namespace talvorin {

namespace {

void append_number(std::string& text, Real x) {
  char buffer[32];
  // to_chars ignores the locale, so the decimal point cannot become a comma and split a field.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(x.value()),
                                    std::chars_format::general, 9);
  text.append(buffer, result.ptr);
}

void write_text(OutputFile& file, std::string_view text) {
  file.write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace

std::string FunctionExport::rows(int calculation, const NumerovRecord& rec) {
  std::string text;
  const std::string lead = std::to_string(calculation) + ",";
  // P holds points 0 to npts: 201 elements give npts = 200, and an empty P gives no rows.
  const long npts = static_cast<long>(rec.P.size()) - 1;
  for (long k = 0; k <= npts; ++k) {
    const Real index = Real(static_cast<float>(k));
    // The radius as the solver forms it, h·i rounded to a Real.
    const Real r = store(rec.h * index);
    const Real p = rec.P[index];
    text += lead;
    append_number(text, rec.E);
    text += ',';
    append_number(text, rec.L);
    text += ',';
    append_number(text, r);
    text += ',';
    append_number(text, p);
    text += ',';
    append_number(text, store(power(p, 2_r)));
    text += '\n';
  }
  return text;
}

template <class Step>
void FunctionExport::guarded(Step step) {
  if (failed_) return;
  try {
    step();
  } catch (const RunTimeError& error) {
    // The export's own file: its fault is told and the export stops, but it
    // is no fault of the dialogue's.
    failed_ = true;
    file_.reset();
    report_("the export file '" + file_name_ + "' fails: " + std::string(error.message()) +
            "; nothing more is exported");
  }
}

void FunctionExport::computed(const NumerovRecord& record) {
  // Counted outside guarded, so the number advances even after the export has stopped.
  ++calculation_;
  guarded([&] {
    if (!file_) {
      file_ = file_system_.open_for_writing(file_name_);
      write_text(*file_, kHeader);
    }
    write_text(*file_, rows(calculation_, record));
  });
}

void FunctionExport::close() {
  guarded([&] {
    if (!file_) return;
    // Moving the handle out first leaves file_ empty, so a repeated close does nothing.
    std::unique_ptr<OutputFile> file = std::move(file_);
    file->close();
  });
}

}  // namespace talvorin
