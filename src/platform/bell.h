// The console's bell.
#pragma once

namespace talvorin {

class Bell {
 public:
  virtual ~Bell() = default;

  // Called by the line editor for a refused or meaningless key: a short
  // sound (BEL on a terminal, a tone in a window, nothing when invisible).
  virtual void ring() = 0;
};

}  // namespace talvorin
