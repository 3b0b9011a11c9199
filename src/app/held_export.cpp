/*
 * Routes the export's faults through one callback that prints them at once or queues them for
 * later.
 */
#include "app/held_export.h"

#include <iostream>

namespace talvorin {

HeldExport::HeldExport(Platform& platform, const std::optional<std::string>& file) {
  if (!file) return;
  const bool hold = platform.display() == DisplayChoice::Terminal;
  // The callback captures `this`, which stays valid because the class can be neither copied nor
  // moved.
  export_.emplace(platform.file_system(), *file, [this, hold](const std::string& message) {
    if (hold) {
      held_.push_back(message);
    } else {
      std::cerr << "talvorin: " << message << std::endl;
    }
  });
}

void HeldExport::close() {
  if (export_) export_->close();
}

void HeldExport::tell_held_faults() {
  for (const std::string& message : held_) std::cerr << "talvorin: " << message << "\n";
  held_.clear();
}

}  // namespace talvorin
