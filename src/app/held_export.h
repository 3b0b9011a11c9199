// --export beside a front end that shows the screen: the function export
// (results/function_export.h) with its faults told on standard error, at
// once, or, while the terminal shows the screen, once the terminal is
// restored.
//
// Call order: made after the platform is open; function_export() handed to
// the front end before it runs; after the run close(), then the
// platform's restore(), then tell_held_faults().
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "results/function_export.h"

namespace talvorin {

class HeldExport {
 public:
  // No export when `file` is none.
  HeldExport(Platform& platform, const std::optional<std::string>& file);
  HeldExport(const HeldExport&) = delete;
  HeldExport& operator=(const HeldExport&) = delete;

  // The export, or null without one.
  FunctionExport* function_export() { return export_ ? &*export_ : nullptr; }
  void close();
  void tell_held_faults();

 private:
  std::vector<std::string> held_;
  std::optional<FunctionExport> export_;
};

}  // namespace talvorin
