// How the screen model tells the display that its picture changed.
#pragma once

namespace talvorin {

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Called by the screen model after each operation that changed pixels,
  // colours or text cells, from the moment the screen is given the
  // presenter (TextScreen::set_presenter) to the platform's restore(), and
  // never while a key is waited for (KeySource::wait_key shows the screen
  // itself). Must be cheap: a back end shows the screen at most about 60
  // times a second from here, reading only the rows changed since it last
  // showed it (ScreenView::rows_changed_since), and a window also handles
  // its pending events (so it never looks hung while the program computes).
  virtual void screen_changed() = 0;
};

}  // namespace talvorin
