// A presenter that counts how often the screen model told it of a change.
#pragma once

#include "platform/presenter.h"

namespace talvorin::testing {

struct CountingPresenter : Presenter {
  int calls = 0;
  void screen_changed() override { ++calls; }
};

}  // namespace talvorin::testing
