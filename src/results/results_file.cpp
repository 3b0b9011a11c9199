#include "results/results_file.h"

#include <algorithm>
#include <cassert>
#include <span>
#include <string>

#include "numerics/potential_kinds.h"
#include "results/number_forms.h"
#include "results/output_items.h"

namespace talvorin {

namespace {

[[noreturn]] void raise_results_error(ErrorNumber number) { raise(number, Subsystem::Results); }

// Characters a file name may not hold: the wildcards, the double quote and
// the separators of a command line.
constexpr std::string_view kRefusedCharacters = "*?\"+,;<=>[]|";

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// `width` digits, zero-padded (more for a larger value).
void append_padded(std::string& text, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) {
    text.append(static_cast<std::size_t>(width) - digits.size(), '0');
  }
  text += digits;
}

// "MM-DD-YYYY".
std::string date_text(const CalendarDate& date) {
  std::string text;
  append_padded(text, date.month, 2);
  text += '-';
  append_padded(text, date.day, 2);
  text += '-';
  append_padded(text, date.year, 4);
  return text;
}

// "HH:MM:SS", the seconds rounded from the hundredths (50 and more round
// up) with the carry into the minutes and the hours. In the last half
// second of a day this reads "24:00:00", with the date of the day that ends.
std::string time_text(const TimeOfDay& time) {
  int seconds = time.hours * 3600 + time.minutes * 60 + time.seconds;
  if (time.hundredths >= 50) ++seconds;
  std::string text;
  append_padded(text, seconds / 3600, 2);
  text += ':';
  append_padded(text, seconds / 60 % 60, 2);
  text += ':';
  append_padded(text, seconds % 60, 2);
  return text;
}

}  // namespace

void check_results_file_name(std::string_view name) {
  // An empty name names no file.
  if (name.empty()) raise_results_error(ErrorNumber::BadFileName);
  const bool drive_prefix = name.size() >= 2 && is_letter(name[0]) && name[1] == ':';
  int dots_in_part = 0;
  std::size_t part_length = 0;
  for (std::size_t at = 0; at < name.size(); ++at) {
    const auto byte = static_cast<std::uint8_t>(name[at]);
    if (byte < 32 || byte >= 127) raise_results_error(ErrorNumber::BadFileName);
    if (kRefusedCharacters.find(static_cast<char>(byte)) != std::string_view::npos) {
      raise_results_error(ErrorNumber::BadFileName);
    }
    if (byte == ':' && !(drive_prefix && at == 1)) raise_results_error(ErrorNumber::BadFileName);
    if (byte == '/') {
      dots_in_part = 0;
      part_length = 0;
      continue;
    }
    ++part_length;
    if (byte == '.') ++dots_in_part;
    // "." and ".." are the folder itself and its parent, not names.
    const bool folder_reference = dots_in_part == static_cast<int>(part_length) && part_length <= 2;
    const bool part_ends = at + 1 == name.size() || name[at + 1] == '/';
    if (part_ends && dots_in_part >= 2 && !folder_reference) {
      raise_results_error(ErrorNumber::BadFileName);
    }
  }
  // The file system here has no drives, so a drive names one that does not
  // exist.
  if (drive_prefix) raise_results_error(ErrorNumber::DeviceUnavailable);
}

void ResultsFile::open(std::string_view name) {
  assert(!file_ && "the results file is opened once");
  check_results_file_name(name);
  file_ = file_system_.open_for_writing(std::string(name));
  block_used_ = 0;
  column_ = 0;
}

void ResultsFile::write_byte(std::uint8_t byte) {
  assert(file_ && "the results file is open");
  block_[block_used_++] = byte;
  if (byte >= 32) ++column_;
  if (block_used_ == kBlockBytes) write_block();
}

void ResultsFile::write_bytes(std::string_view bytes) {
  assert(file_ && "the results file is open");
  while (!bytes.empty()) {
    const std::size_t count = std::min(bytes.size(), kBlockBytes - block_used_);
    for (std::size_t i = 0; i < count; ++i) {
      const auto byte = static_cast<std::uint8_t>(bytes[i]);
      block_[block_used_ + i] = byte;
      if (byte >= 32) ++column_;
    }
    block_used_ += count;
    bytes.remove_prefix(count);
    if (block_used_ == kBlockBytes) write_block();
  }
}

void ResultsFile::line_end() {
  write_byte(13);
  write_byte(10);
  column_ = 0;
}

void ResultsFile::write_block() {
  // Forgotten while it is written: if the write raises, the file is closed
  // (by its destructor) and not written again.
  std::unique_ptr<OutputFile> file = std::move(file_);
  const std::size_t used = block_used_;
  block_used_ = 0;
  file->write(std::span<const std::uint8_t>(block_.data(), used));
  file_ = std::move(file);
}

void ResultsFile::close() {
  if (!file_) return;
  std::unique_ptr<OutputFile> file = std::move(file_);
  const std::size_t used = block_used_;
  block_used_ = 0;
  if (used > 0) file->write(std::span<const std::uint8_t>(block_.data(), used));
  file->close();
}

void write_results(ResultsFile& file, std::string_view file_name, const NumerovRecord& solver,
                   Real Esave, Clock& clock) {
  const PotentialInputs& potential = solver.potential;
  file.open(file_name);

  const CalendarDate date = clock.date();
  const TimeOfDay time = clock.time_of_day();
  write_text(file, date_text(date), Ending::ZoneMove);
  write_text(file, time_text(time), Ending::LineEnd);

  write_text(file, "Solucion ecuaci\xa2n Schrodinger por m\x82todo de Numerov (V 2.1)",
             Ending::LineEnd);
  const PotentialKind* kind = potential_kind_of(potential.pot);
  if (kind != nullptr) write_text(file, kind->results_header, Ending::LineEnd);

  const PotentialParameterInfo& charge = nuclear_charge_parameter();
  write_text(file, charge.results_line, Ending::None);
  write_number(file, potential.*charge.field, Ending::ZoneMove);
  write_text(file, "Momento angular L=", Ending::None);
  write_number(file, solver.L, Ending::None);
  write_text(file, " (todos valores en u.a.)", Ending::LineEnd);

  // The parameters of the kind, one line each: the text, then the value in
  // free form.
  if (kind != nullptr) {
    for (const PotentialParameterInfo& parameter : kind->parameters) {
      write_text(file, parameter.results_line, Ending::None);
      write_number(file, potential.*parameter.field, Ending::LineEnd);
    }
  }

  write_text(file, "Energia E=", Ending::None);
  write_number(file, Esave, Ending::ZoneMove);
  write_text(file, "Radio m\xa0ximo de c\xa0lculo=", Ending::None);
  write_number(file, solver.Rmax, Ending::LineEnd);

  write_text(file, "Valores de la funci\xa2n de onda radial P(r) en", Ending::None);
  write_number(file, solver.npts, Ending::None);
  write_text(file, " puntos", Ending::LineEnd);

  write_text(file, "Formato: i,P(i)  (valores de ri=i*h con h=", Ending::None);
  write_number(file, solver.h, Ending::None);
  write_text(file, ")", Ending::LineEnd);

  // The loop's bound is evaluated once, before the loop.
  const Real last = solver.npts;
  for (Real i = 1_r; Extended(i) <= Extended(last); i = store(i + 1_r)) {
    const Real values[] = {i, solver.P[i]};
    write_picture(file, kDataPicture, values);
  }
}

}  // namespace talvorin
