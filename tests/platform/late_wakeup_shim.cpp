// A library preloaded (LD_PRELOAD) into the back-end probe that makes the X
// server take SDL's wake-up messages late, as a busy server may. SDL's X11
// driver sends such a message to its window over a second connection when
// an event comes in while it waits; the server serves its clients in no set
// order, so it may take the message after the window is destroyed through
// the first connection. Here each wake-up is held back until the next one
// is sent, and the last one until its connection is closed, which SDL does
// after the window is gone: the message then always meets a window that no
// longer exists. The file named by LATE_WAKEUP_LOG gets a line for each one
// held back and for each one sent at the close, with the window.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

using SendEvent = Status (*)(Display*, Window, Bool, long, XEvent*);
using CloseDisplay = int (*)(Display*);

struct HeldWakeup {
  Display* display = nullptr;  // null: none held
  Window window = 0;
  XEvent event = {};
};

HeldWakeup held;

SendEvent real_send_event() {
  static const auto function = reinterpret_cast<SendEvent>(dlsym(RTLD_NEXT, "XSendEvent"));
  return function;
}

CloseDisplay real_close_display() {
  static const auto function = reinterpret_cast<CloseDisplay>(dlsym(RTLD_NEXT, "XCloseDisplay"));
  return function;
}

bool is_wakeup(Display* display, const XEvent* event) {
  if (event->type != ClientMessage) return false;
  // SDL names the message's atom when its video starts.
  const Atom wakeup = XInternAtom(display, "_SDL_WAKEUP", True);
  return wakeup != None && event->xclient.message_type == wakeup;
}

void log_line(const char* what, Window window) {
  const char* path = std::getenv("LATE_WAKEUP_LOG");
  if (path == nullptr) return;
  if (FILE* log = std::fopen(path, "a")) {
    std::fprintf(log, "%s 0x%lx\n", what, window);
    std::fclose(log);
  }
}

void send_held() {
  if (held.display == nullptr) return;
  real_send_event()(held.display, held.window, False, NoEventMask, &held.event);
  held.display = nullptr;
}

}  // namespace

extern "C" Status XSendEvent(Display* display, Window window, Bool propagate, long event_mask,
                             XEvent* event) {
  if (propagate || event_mask != NoEventMask || !is_wakeup(display, event)) {
    return real_send_event()(display, window, propagate, event_mask, event);
  }
  send_held();
  held = {display, window, *event};
  log_line("wake-up held back for", window);
  return 1;
}

extern "C" int XCloseDisplay(Display* display) {
  if (held.display == display) {
    log_line("wake-up sent at the close to", held.window);
    send_held();
  }
  return real_close_display()(display);
}
