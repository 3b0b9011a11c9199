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

  // Called through the screen model (TextScreen::between_steps) when a long
  // computation has shown its progress (the integration's counter, at each
  // step) and draws nothing more until its next step. A back end whose host paints only when the
  // program hands it control (the page: the browser paints between its
  // tasks) shows a frame and hands control over here, at most about 60
  // times a second, and nowhere else but the key waits: no drawing is
  // under way. The others show their frames from screen_changed.
  virtual void between_steps() {}
};

}  // namespace talvorin
