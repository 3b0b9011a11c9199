// The window back end is a module of its own, lib/talvorin/talvorin-window.so
// beside the program's bin/ folder: the one part of the program linked to
// SDL. The program loads it only when a window is wanted, so that a session
// in the terminal or without a display maps no SDL library (and starts as
// fast as a bare program), and so that the program runs where SDL is not
// installed.
//
// Program and module meet through C alone: the module exports one entry
// point, talvorin_window_module(), giving the table below of plain C
// functions over C structs. No C++ type, allocation or exception crosses
// between them, so each may carry a C++ run-time of its own: the program
// links its run-time into itself (which spares every start the dynamic
// linking of libstdc++), while the module uses the system's shared one.
// Module and program are built together from the same sources; the
// interface number and the program's version in the table make sure a
// module of another build is never used.
//
// The calls and their order are those of a display (platform/keys/display.h)
// with a window of its own (OwnWindow) that waits on descriptors
// (DescriptorWait): the program's side (window_loader.h) turns the table
// back into those interfaces. Every call is made from the program's one
// thread.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Changes whenever this table or a struct it passes changes.
#define TALVORIN_WINDOW_MODULE_INTERFACE 5

// The program's screen as the module reads it, and the one thing the
// module asks of the program. `context` is the program's, passed back to
// each function. The module keeps the struct's address while the window is
// open; the program keeps the struct alive until it has closed the window.
// None of the functions raises anything.
typedef struct TalvorinWindowScreen {
  void* context;
  // The 640 × 200 colour numbers (0 … 15), row by row from the top.
  const uint8_t* (*pixels)(void* context);
  // The displayed colour of each colour number: 16 × (red, green, blue).
  void (*palette)(void* context, uint8_t rgb[48]);
  // Counts every change of pixels or palette since the screen was made.
  uint64_t (*change_count)(void* context);
  // The band of pixel rows [*top, *bottom) that the changes after the
  // `count`th touched; empty (top = bottom) when nothing changed since.
  void (*rows_changed_since)(void* context, uint64_t count, int* top, int* bottom);
  // A PrtSc typed in the window: the program takes its screenshot (and
  // tells its outcome through screenshot_taken).
  void (*take_screenshot)(void* context);
} TalvorinWindowScreen;

// What the window's events gave the program, in their order: a key typed
// (TALVORIN_WINDOW_KEY: `kind` is the value of platform::Key::Kind, `code`
// the character or scan code) or the mouse (TALVORIN_WINDOW_POINTER:
// `pointer_kind` the value of platform::PointerEvent::Kind at the screen's
// pixel `x_px`, `y_px`, and the wheel's `wheel_steps`).
#define TALVORIN_WINDOW_KEY 0
#define TALVORIN_WINDOW_POINTER 1
typedef struct TalvorinWindowKey {
  uint8_t event;
  uint8_t kind;
  uint8_t code;
  uint8_t pointer_kind;
  int16_t x_px;
  int16_t y_px;
  int32_t wheel_steps;
} TalvorinWindowKey;

// An open window, the module's own.
typedef struct TalvorinWindow TalvorinWindow;

// What a call that can run out of memory did: a failed call has changed
// nothing the program can see, and the program reports the memory it
// lacked as its own failure.
#define TALVORIN_WINDOW_DONE 1
#define TALVORIN_WINDOW_OUT_OF_MEMORY 0

typedef struct TalvorinWindowModule {
  int interface_number;
  const char* program_version;

  // Whether SDL's video starts on the graphical display named in the
  // environment and shows a window there: 1 or 0.
  int (*can_open)(void);

  // Opens the window over `screen`, or gives null and writes why in
  // `error` (a sentence of `error_size` bytes at most, its end included).
  // Keys typed in the window are the program's when `keyboard_in_use`.
  TalvorinWindow* (*open)(const TalvorinWindowScreen* screen, int keyboard_in_use, char* error,
                          size_t error_size);
  // Restores the display if it is not yet, and frees the window.
  void (*close)(TalvorinWindow* window);

  // The display's calls (Presenter, Bell, Display).
  int (*screen_changed)(TalvorinWindow* window);
  int (*ring)(TalvorinWindow* window);
  int (*show_now)(TalvorinWindow* window);
  int (*handle_events)(TalvorinWindow* window);
  void (*restore)(TalvorinWindow* window);

  // The window's own (OwnWindow): closed gives 1 or 0; take_keys moves up
  // to `capacity` of the keys typed since into `keys` and gives how many
  // (fewer than `capacity`: all were moved).
  int (*closed)(const TalvorinWindow* window);
  size_t (*take_keys)(TalvorinWindow* window, TalvorinWindowKey* keys, size_t capacity);
  void (*wait_for_event)(TalvorinWindow* window, int timeout_ms);
  int (*screenshot_taken)(TalvorinWindow* window, int saved, const char* detail);

  // Its wait on a descriptor (DescriptorWait): 1 when `fd` is readable.
  int (*wait_readable)(TalvorinWindow* window, int fd, int timeout_ms);
} TalvorinWindowModule;

// The entry point's name, for dlsym.
#define TALVORIN_WINDOW_MODULE_ENTRY "talvorin_window_module"

const TalvorinWindowModule* talvorin_window_module(void);

#ifdef __cplusplus
}
#endif
