#include "app/closing_steps.h"

#include <chrono>
#include <string_view>

namespace talvorin {

namespace {

// The error number the break key leaves behind: not 0, and no number of
// the message table.
constexpr int kBreakErrorNumber = 255;

// The exit statuses of --fail-status: 1 after a report, and after a break
// that of a shell's program ended by Ctrl+C (128 + SIGINT).
constexpr int kErrorExitStatus = 1;
constexpr int kBreakExitStatus = 130;

// How long the key prompt stands before the keys typed ahead are dropped.
constexpr std::chrono::milliseconds kKeyWaitPause{200};

void write_characters(OutputSink& sink, std::string_view text) {
  for (const char character : text) sink.write_byte(static_cast<std::uint8_t>(character));
}

std::string four_hex_digits(unsigned value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int position = 3; position >= 0; --position) {
    text[static_cast<std::size_t>(position)] = kDigits[value & 0xFu];
    value >>= 4;
  }
  return text;
}

void report_on(OutputSink& sink, const std::string& text) {
  sink.line_end();
  write_characters(sink, text);
  sink.line_end();
}

void report(const RunTimeError& error, const ClosingServices& services) {
  const int step = services.dialogue_step ? services.dialogue_step() : 0;
  const std::string text = report_text(error, step);
  report_on(services.console, text);
  if (services.report_copy != nullptr) report_on(*services.report_copy, text);
}

}  // namespace

std::string report_text(const RunTimeError& error, int dialogue_step) {
  std::string text(error.message());
  text += " in ";
  text += "module ";
  text += "TALVORIN";
  text += " at address ";
  text += four_hex_digits(static_cast<unsigned>(error.subsystem()));
  text += ':';
  text += four_hex_digits(static_cast<unsigned>(dialogue_step));
  return text;
}

RunEnding run_to_the_end(const std::function<void()>& dialogue, const ClosingServices& services) {
  RunEnding ending;
  bool key_wait_possible = true;
  try {
    dialogue();
  } catch (const RunTimeError& error) {
    ending.error_number = static_cast<int>(error.number());
    report(error, services);
  } catch (const BreakRequest& request) {
    ending.error_number = kBreakErrorNumber;
    write_characters(services.console, "*Break*");
    // On the console the key prompt's line end follows; written elsewhere
    // (a file, a pipe, a log) the line ends like a report's, so that what
    // comes next does not run into it. The copy is such a log.
    if (!services.console_flags.output_is_console) services.console.line_end();
    if (services.report_copy != nullptr) {
      write_characters(*services.report_copy, "*Break*");
      services.report_copy->line_end();
    }
    // A closed window leaves nobody to press the key.
    key_wait_possible = !request.window_closed;
  } catch (const NormalEndRequest&) {
  }

  // Every open file is closed; a file that fails is reported once and has
  // already been forgotten, so the next round finds nothing left to close.
  for (;;) {
    try {
      if (services.close_files) services.close_files();
      break;
    } catch (const RunTimeError& error) {
      ending.error_number = static_cast<int>(error.number());
      report(error, services);
    }
  }

  if (ending.error_number != 0 && key_wait_possible && services.console_flags.input_is_console &&
      services.console_flags.output_is_console) {
    OutputSink& console = services.console;
    console.line_end();
    write_characters(console, "Hit any key to return to system");
    services.clock.pause(kKeyWaitPause);
    try {
      services.keys.discard_waiting_keys();
      services.keys.wait_key();  // the end of the input ends the wait as a key does
    } catch (const BreakRequest&) {
      // The window was closed during the wait: the program ends all the same.
    }
    console.line_end();
  }
  ending.exit_status = exit_status_of(ending.error_number, services.fail_status);
  return ending;
}

int exit_status_of(int error_number, bool fail_status) {
  if (!fail_status || error_number == 0) return 0;
  return error_number == kBreakErrorNumber ? kBreakExitStatus : kErrorExitStatus;
}

}  // namespace talvorin
