// The window display: an SDL2 window showing the 640 × 200 screen at a 4:3
// picture. It is built into the window module (window_module.h), the one
// part of the program linked to SDL, whose entry point hands its calls on
// through the module's C table; the program reaches it through
// window_loader.h. It reads the program's screen, and asks for a
// screenshot, through the module's TalvorinWindowScreen.
//
// Each frame the colour numbers go through the palette into a streaming
// ARGB texture; that is scaled up sharply (nearest neighbour) to whole
// multiples of 640 × 200 in a target texture, and that, smoothly, down to
// the largest 4:3 rectangle of the window's pixels (HiDPI included),
// centred on black. Frames come at most about 60 times a second from
// screen_changed, which also handles the window's events so that it never
// looks hung while the program computes, and at every key wait.
//
// The window takes Alt+Enter (full screen on and off) and PrtSc
// (a screenshot, at once) for itself; a screenshot's outcome, the file's
// name or why it failed, shows in the title for a few seconds. Closing it
// hides it at once; the next key wait ends the program.
#pragma once

#include <memory>
#include <vector>

#include "platform/keys/display.h"
#include "platform/posix/fd_wait.h"
#include "platform/window/window_module.h"

namespace talvorin::platform {

class WindowDisplay final : public Display, public OwnWindow, public DescriptorWait {
 public:
  // Whether SDL's video starts on the graphical display the environment
  // names and shows a window there (the program asks only when one is
  // named: window_display_named of window_loader.h).
  static bool can_open();

  // Opens the window over `screen`, which must outlive it; throws
  // StartupError when it cannot. Keys typed in the window are the
  // program's when `keyboard_in_use` (otherwise a key script or redirected
  // input is the keyboard, and they are dropped).
  WindowDisplay(const TalvorinWindowScreen& screen, bool keyboard_in_use);
  ~WindowDisplay() override;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  void screen_changed() override;
  void ring() override;
  void show_now() override;
  void handle_events() override;
  void restore() override;
  bool closed() const override;
  void take_keys(std::vector<KeyAction>& keys) override;
  void wait_for_event(int timeout_ms) override;
  void screenshot_taken(const ScreenshotOutcome& outcome) override;
  bool wait_readable(int fd, int timeout_ms) override;

 private:
  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
};

}  // namespace talvorin::platform
