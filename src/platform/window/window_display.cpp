#include "platform/window/window_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys/window_keys.h"
#include "platform/posix/fd_wait.h"
#include "platform/posix/frame_clock.h"
#include "platform/screen_view.h"
#include "platform/startup_error.h"
#include "platform/window/window_geometry.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xproto.h>
#endif

namespace talvorin::platform {

namespace {

constexpr const char* kTitle = "TALVORIN";
constexpr int kBellRate_hz = 44100;
constexpr int kBellTone_hz = 800;
constexpr int kBellLength_ms = 150;
// While a descriptor is waited on, the window's events are looked at this
// often.
constexpr int kEventSlice_ms = 10;
// How long a screenshot's outcome stays in the title: it goes at the first
// event or frame after that (a key wait with nothing else to do waits no
// longer than this).
constexpr std::chrono::milliseconds kTitleNoteLength{3000};

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Library noise kept off standard error while the window opens: the
// libraries behind SDL's video drivers write their own complaints there
// ("XDG_RUNTIME_DIR is invalid", a graphics driver's warnings), which are
// not the program's to show; what failed is said once, by the start-up's
// own message. Standard error is given back when this goes.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = ::fcntl(kStandardError, F_DUPFD_CLOEXEC, 0);
    const int null_device = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null_device >= 0) ::dup2(null_device, kStandardError);
    if (null_device >= 0) ::close(null_device);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, kStandardError);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  static constexpr int kStandardError = 2;
  int saved_ = -1;
};

// SDL's X11 driver wakes its own wait for events (SDL_WaitEvent) with a
// message that it sends to the window over a second connection to the X
// server whenever an event comes in during the wait. The server serves its
// clients in no set order: when the window is destroyed through the first
// connection just after such an event (the key that ends the program), the
// server may take the message only afterwards. Its failure (BadWindow for
// X_SendEvent) is read when SDL closes the second connection, and Xlib's
// default error handler would print "X Error of failed request" and end the
// process with status 1. This handler ignores that one failure once the
// window is going; it passes every other on to the handler in place before.
// It is put in place before SDL's video starts: SDL's driver sets its own
// handler over it, which passes errors on to it, and puts it back before it
// closes its connections.
class LateWakeupsIgnored {
 public:
  LateWakeupsIgnored() {
#if defined(SDL_VIDEO_DRIVER_X11)
    library_ = SDL_LoadObject("libX11.so.6");
    if (library_ == nullptr) return;
    set_handler_ = reinterpret_cast<SetHandler>(SDL_LoadFunction(library_, "XSetErrorHandler"));
    if (set_handler_ == nullptr) return;
    window_ = 0;
    previous_ = set_handler_(&handle);
#endif
  }
  ~LateWakeupsIgnored() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (set_handler_ != nullptr) set_handler_(previous_);
    if (library_ != nullptr) SDL_UnloadObject(library_);
#endif
  }
  LateWakeupsIgnored(const LateWakeupsIgnored&) = delete;
  LateWakeupsIgnored& operator=(const LateWakeupsIgnored&) = delete;

  // From now on, the failed messages to `window`, about to be destroyed,
  // are ignored.
  static void window_going(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
      window_ = info.info.x11.window;
    }
#else
    (void)window;
#endif
  }

#if defined(SDL_VIDEO_DRIVER_X11)

 private:
  using SetHandler = XErrorHandler (*)(XErrorHandler);

  static int handle(::Display* display, XErrorEvent* error) {
    if (window_ != 0 && error->error_code == BadWindow && error->request_code == X_SendEvent &&
        error->resourceid == window_) {
      return 0;
    }
    return previous_ != nullptr ? previous_(display, error) : 0;
  }

  // Xlib keeps one error handler for the process, so these are the
  // process's too (there is one window).
  static inline XID window_ = 0;
  static inline XErrorHandler previous_ = nullptr;
  void* library_ = nullptr;
  SetHandler set_handler_ = nullptr;
#endif
};

// A graphical display the environment names, and the SDL video driver that
// reaches it.
struct NamedDisplay {
  const char* driver = nullptr;  // null: SDL's own choice, by SDL_VIDEODRIVER
  std::string description;       // "the X display :0", for the messages
};

// The displays to try, in SDL's own order of drivers. Only a display that
// is named is tried: SDL would otherwise go on to drivers that show nothing
// (an invisible window in memory), or that complain on standard error.
std::vector<NamedDisplay> named_displays() {
  if (named("SDL_VIDEODRIVER")) {
    return {{nullptr, std::string("the video driver ") + std::getenv("SDL_VIDEODRIVER")}};
  }
  std::vector<NamedDisplay> displays;
  if (named("DISPLAY"))
    displays.push_back({"x11", std::string("the X display ") + std::getenv("DISPLAY")});
  if (named("WAYLAND_DISPLAY")) {
    displays.push_back(
        {"wayland", std::string("the Wayland display ") + std::getenv("WAYLAND_DISPLAY")});
  }
  return displays;
}

// Starts SDL's video on the first named display that takes it and returns
// its description; otherwise returns nothing and sets `failure` to the end
// of the sentence "cannot open a window…": each display tried, with SDL's
// reason, or that none is named.
std::optional<std::string> start_video(std::string& failure) {
  const std::vector<NamedDisplay> displays = named_displays();
  if (displays.empty()) {
    failure = ": no graphical display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return std::nullopt;
  }
  failure.clear();
  for (const NamedDisplay& display : displays) {
    if (display.driver != nullptr) {
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, display.driver, SDL_HINT_OVERRIDE);
    }
    int status = 0;
    {
      const QuietStandardError quiet;
      status = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (status == 0) return display.description;
    failure += failure.empty() ? " on " : " or on ";
    failure += display.description + " (SDL: " + SDL_GetError() + ")";
  }
  return std::nullopt;
}

void set_hints() {
  // The program handles its signals itself, and presents when it wants to.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "talvorin");
}

// The PC's bell: a short square-wave tone, softened at both ends.
std::vector<std::int16_t> bell_samples() {
  constexpr int kCount = kBellRate_hz * kBellLength_ms / 1000;
  constexpr int kRamp = kBellRate_hz * 5 / 1000;
  std::vector<std::int16_t> samples(kCount);
  for (int i = 0; i < kCount; ++i) {
    const bool high = (i * 2 * kBellTone_hz / kBellRate_hz) % 2 == 0;
    const int ramp = std::min({i, kCount - 1 - i, kRamp});
    samples[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>((high ? 6000 : -6000) * ramp / kRamp);
  }
  return samples;
}

// The program's screen, read through the module's C table.
class ProgramScreen {
 public:
  explicit ProgramScreen(const TalvorinWindowScreen& screen) : screen_(screen) {}

  const ColourNumber* pixels() const { return screen_.pixels(screen_.context); }
  std::array<Rgb, kPaletteSize> palette() const {
    std::uint8_t rgb[3 * kPaletteSize] = {};
    screen_.palette(screen_.context, rgb);
    std::array<Rgb, kPaletteSize> colours{};
    for (int i = 0; i < kPaletteSize; ++i)
      colours[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    return colours;
  }
  std::uint64_t change_count() const { return screen_.change_count(screen_.context); }
  PixelRows rows_changed_since(std::uint64_t count) const {
    PixelRows rows;
    screen_.rows_changed_since(screen_.context, count, &rows.top, &rows.bottom);
    return rows;
  }
  void take_screenshot() const { screen_.take_screenshot(screen_.context); }

 private:
  const TalvorinWindowScreen& screen_;
};

char32_t unmodified_character(SDL_Scancode scancode) {
  const SDL_Keycode keycode = SDL_GetKeyFromScancode(scancode);
  if ((keycode & SDLK_SCANCODE_MASK) != 0 || keycode <= 0 || keycode > 0x10FFFF) return 0;
  return static_cast<char32_t>(keycode);
}

}  // namespace

struct WindowDisplay::Sdl {
  ProgramScreen screen;
  bool keyboard_in_use = false;

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* frame = nullptr;   // 640 × 200, the colour numbers through the palette
  SDL_Texture* scaled = nullptr;  // whole multiples of 640 × 200
  PixelSize scaled_size;
  // Whether `scaled` holds the frame as it was at its last update, and the
  // rows of `frame` updated since, which it has still to take.
  bool scaled_valid = false;
  PixelRows rows_to_scale;
  bool targets_supported = false;

  WindowKeyTranslator translator;
  std::vector<KeyAction> actions;
  std::vector<KeyAction> keys;
  bool closed = false;
  bool full_screen = false;
  bool present_pending = true;
  bool frame_valid = false;
  std::uint64_t shown_change_count = 0;
  FrameClock clock;

  // When the title's screenshot note is due to go, while one is shown.
  std::optional<std::chrono::steady_clock::time_point> title_note_ends;

  std::optional<LateWakeupsIgnored> late_wakeups;

  SDL_AudioDeviceID audio = 0;
  bool audio_tried = false;
  bool restored = false;

  Sdl(const TalvorinWindowScreen& screen_, bool keyboard_in_use_)
      : screen(screen_), keyboard_in_use(keyboard_in_use_) {}

  void open() {
    set_hints();
    late_wakeups.emplace();
    std::string failure;
    const std::optional<std::string> display = start_video(failure);
    if (!display) {
      close_all();
      throw StartupError{"cannot open a window" + failure};
    }
    const std::string on_display = "cannot open a window on " + *display;
    // The graphics libraries behind the renderer may complain too.
    const QuietStandardError quiet;
    SDL_Rect usable = {0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    const PixelSize size = initial_window_size({usable.w, usable.h});
    // The window is made for OpenGL, the accelerated renderer's need, so
    // that SDL does not make it anew for the renderer; without OpenGL it is
    // made plain, for a software renderer. It is shown only once its
    // renderer exists: the desktop sees one window, once.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                              size.height, flags | SDL_WINDOW_OPENGL);
    if (window == nullptr) {
      window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                size.height, flags);
    }
    if (window == nullptr) fail(on_display);
    SDL_SetWindowMinimumSize(window, 320, 240);
    renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) fail("cannot draw in the window on " + *display);
    SDL_RendererInfo info = {};
    SDL_GetRendererInfo(renderer, &info);
    targets_supported = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              kScreenWidthPx, kScreenHeightPx);
    if (frame == nullptr) fail("cannot draw in the window on " + *display);
    SDL_SetTextureScaleMode(frame, SDL_ScaleModeNearest);
    SDL_ShowWindow(window);
    SDL_StartTextInput();
  }

  [[noreturn]] void fail(const std::string& what) {
    const std::string message = what + ": " + SDL_GetError();
    close_all();
    throw StartupError{message};
  }

  void close_all() {
    if (restored) return;
    restored = true;
    if (audio != 0) SDL_CloseAudioDevice(audio);
    if (scaled != nullptr) SDL_DestroyTexture(scaled);
    if (frame != nullptr) SDL_DestroyTexture(frame);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) {
      if (late_wakeups) LateWakeupsIgnored::window_going(window);
      SDL_DestroyWindow(window);
    }
    audio = 0, scaled = nullptr, frame = nullptr, renderer = nullptr, window = nullptr;
    SDL_Quit();
    late_wakeups.reset();
  }

  // Puts the rows that changed since the frame shown last (all of them for
  // a first frame) into the frame texture, and nothing else.
  void update_frame() {
    PixelRows rows{0, kScreenHeightPx};
    if (frame_valid) {
      if (screen.change_count() == shown_change_count) return;
      rows = screen.rows_changed_since(shown_change_count);
    }
    std::array<std::uint32_t, kPaletteSize> argb{};
    const std::array<Rgb, kPaletteSize> palette = screen.palette();
    for (int i = 0; i < kPaletteSize; ++i) {
      argb[i] = 0xFF000000u | (std::uint32_t{palette[i].red} << 16) |
                (std::uint32_t{palette[i].green} << 8) | palette[i].blue;
    }
    void* pixels = nullptr;
    int pitch_bytes = 0;
    if (!rows.empty()) {
      const SDL_Rect band = {0, rows.top, kScreenWidthPx, rows.bottom - rows.top};
      if (SDL_LockTexture(frame, &band, &pixels, &pitch_bytes) != 0) return;
      const ColourNumber* numbers = screen.pixels();
      for (int row = rows.top; row < rows.bottom; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                     static_cast<std::ptrdiff_t>(row - rows.top) *
                                                         pitch_bytes);
        const ColourNumber* in = numbers + static_cast<std::ptrdiff_t>(row) * kScreenWidthPx;
        for (int column = 0; column < kScreenWidthPx; ++column) out[column] = argb[in[column] & 15];
      }
      SDL_UnlockTexture(frame);
      rows_to_scale = rows_to_scale.empty()
                          ? rows
                          : PixelRows{std::min(rows_to_scale.top, rows.top),
                                      std::max(rows_to_scale.bottom, rows.bottom)};
    }
    shown_change_count = screen.change_count();
    frame_valid = true;
  }

  // The target texture of whole multiples for the picture rectangle, made
  // anew when the rectangle changes size; null when the renderer has none.
  SDL_Texture* scaled_for(const PixelRect& rect) {
    if (!targets_supported) return nullptr;
    const PixelSize wanted = sharp_scale_size({rect.width, rect.height});
    if (scaled != nullptr && wanted == scaled_size) return scaled;
    if (scaled != nullptr) SDL_DestroyTexture(scaled);
    scaled = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                               wanted.width, wanted.height);
    scaled_size = wanted;
    scaled_valid = false;
    if (scaled != nullptr) SDL_SetTextureScaleMode(scaled, SDL_ScaleModeLinear);
    return scaled;
  }

  void present() {
    if (restored || closed) return;
    present_pending = false;
    update_frame();
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    const PixelRect rect = picture_rect({width, height});
    const SDL_Rect destination = {rect.x, rect.y, rect.width, rect.height};

    SDL_Texture* target = scaled_for(rect);
    if (target != nullptr && SDL_SetRenderTarget(renderer, target) == 0) {
      // Whole multiples: the frame's rows top … bottom − 1 are the scaled
      // rows `down` times as far down.
      if (!scaled_valid) {
        SDL_RenderCopy(renderer, frame, nullptr, nullptr);
      } else if (!rows_to_scale.empty()) {
        const int down = scaled_size.height / kScreenHeightPx;
        const int height = rows_to_scale.bottom - rows_to_scale.top;
        const SDL_Rect from = {0, rows_to_scale.top, kScreenWidthPx, height};
        const SDL_Rect to = {0, rows_to_scale.top * down, scaled_size.width, height * down};
        SDL_RenderCopy(renderer, frame, &from, &to);
      }
      scaled_valid = true;
      rows_to_scale = {};
      SDL_SetRenderTarget(renderer, nullptr);
    } else {
      target = frame;  // no target textures: one nearest-neighbour step
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, target, nullptr, &destination);
    SDL_RenderPresent(renderer);
    clock.frame_shown();
  }

  void show_title_note(const ScreenshotOutcome& outcome) {
    if (restored) return;
    const std::string title = std::string(kTitle) +
                              (outcome.saved ? " - saved " : " - screenshot not saved: ") +
                              outcome.detail;
    SDL_SetWindowTitle(window, title.c_str());
    title_note_ends = std::chrono::steady_clock::now() + kTitleNoteLength;
  }

  // The time left of the title's note, in milliseconds; -1 without one.
  int title_note_left_ms() const {
    if (!title_note_ends) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        *title_note_ends - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
  }

  void end_title_note_when_due() {
    if (!title_note_ends || title_note_left_ms() > 0) return;
    title_note_ends.reset();
    SDL_SetWindowTitle(window, kTitle);
  }

  void close_window() {
    if (closed) return;
    closed = true;
    SDL_HideWindow(window);
  }

  void key_down(const SDL_KeyboardEvent& event) {
    const auto mod = static_cast<SDL_Keymod>(event.keysym.mod);
    const SDL_Scancode scancode = event.keysym.scancode;
    const bool alt = (mod & KMOD_ALT) != 0;
    if (alt && (mod & KMOD_CTRL) == 0 &&
        (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER)) {
      if (event.repeat == 0) {
        full_screen = !full_screen;
        SDL_SetWindowFullscreen(window, full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        present_pending = true;
      }
      return;
    }
    const WindowModifiers modifiers = {
        .shift = (mod & KMOD_SHIFT) != 0,
        .ctrl = (mod & KMOD_CTRL) != 0,
        .left_alt = (mod & KMOD_LALT) != 0,
        .right_alt = (mod & KMOD_RALT) != 0,
        .num_lock = (mod & KMOD_NUM) != 0,
    };
    translator.key_down(static_cast<UsbKey>(scancode), modifiers, unmodified_character(scancode),
                        actions);
  }

  // The screen pixel under a point of the window (in the window's units,
  // which on a high-density display are fewer than the renderer's pixels).
  ScreenPixel screen_pixel_at(int x, int y) {
    int window_width = 0;
    int window_height = 0;
    int output_width = 0;
    int output_height = 0;
    SDL_GetWindowSize(window, &window_width, &window_height);
    SDL_GetRendererOutputSize(renderer, &output_width, &output_height);
    const double x_scale = window_width > 0 ? static_cast<double>(output_width) / window_width : 1;
    const double y_scale =
        window_height > 0 ? static_cast<double>(output_height) / window_height : 1;
    const PixelRect rect = picture_rect({output_width, output_height});
    return screen_pixel_under(x * x_scale, y * y_scale, rect.x, rect.y, rect.width, rect.height);
  }

  void pointer(PointerEvent::Kind kind, int x, int y) {
    const ScreenPixel at = screen_pixel_at(x, y);
    actions.push_back(KeyAction::of(PointerEvent::at(kind, at.x_px, at.y_px)));
  }

  void wheel(const SDL_MouseWheelEvent& event) {
    int steps = event.y;
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
    if (steps == 0) return;
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    const ScreenPixel at = screen_pixel_at(x, y);
    actions.push_back(KeyAction::of(PointerEvent::wheel(steps, at.x_px, at.y_px)));
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
          pointer(PointerEvent::Kind::Press, event.button.x, event.button.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
          pointer(PointerEvent::Kind::Release, event.button.x, event.button.y);
        break;
      case SDL_MOUSEMOTION:
        // Only a drag: the pointer moving with the left button held.
        if ((event.motion.state & SDL_BUTTON_LMASK) != 0)
          pointer(PointerEvent::Kind::Motion, event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEWHEEL:
        wheel(event.wheel);
        break;
      case SDL_QUIT:
        close_window();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          close_window();
        } else {
          present_pending = true;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        if (scaled != nullptr) SDL_DestroyTexture(scaled);
        scaled = nullptr;
        scaled_valid = false;
        frame_valid = false;
        present_pending = true;
        break;
      case SDL_KEYDOWN:
        key_down(event.key);
        break;
      case SDL_TEXTINPUT:
        translator.text_input(event.text.text, actions);
        break;
      default:
        break;
    }
  }

  void handle_events() {
    if (restored) return;
    end_title_note_when_due();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event);
    translator.events_done(actions);
    for (const KeyAction& action : actions) {
      if (action.kind == KeyAction::Kind::Screenshot) {
        screen.take_screenshot();
      } else if (keyboard_in_use) {
        keys.push_back(action);
      }
    }
    actions.clear();
    if (present_pending) present();
  }

  void ring() {
    if (!audio_tried) {
      audio_tried = true;
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec wanted = {};
        wanted.freq = kBellRate_hz;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = 1024;
        audio = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
      }
    }
    // No sound device: the bell is silent.
    if (audio == 0) return;
    static const std::vector<std::int16_t> kSamples = bell_samples();
    // A bell rung while one sounds starts it again rather than queueing up.
    SDL_ClearQueuedAudio(audio);
    SDL_QueueAudio(audio, kSamples.data(),
                   static_cast<Uint32>(kSamples.size() * sizeof(std::int16_t)));
    SDL_PauseAudioDevice(audio, 0);
  }

  bool wait(int fd, int timeout_ms) const {
    if (restored) return fd >= 0 && poll_readable(fd, -1, timeout_ms).first_ready;
    // The title's note ends the wait when it is due to go.
    const int note_left_ms = title_note_left_ms();
    if (note_left_ms >= 0 && (timeout_ms < 0 || note_left_ms < timeout_ms)) {
      timeout_ms = note_left_ms;
    }
    if (fd < 0) {
      if (timeout_ms < 0) {
        SDL_WaitEvent(nullptr);
      } else {
        SDL_WaitEventTimeout(nullptr, timeout_ms);
      }
      return false;
    }
    // SDL cannot wait on a descriptor: look at the window's events between
    // short waits on it.
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      int slice_ms = kEventSlice_ms;
      if (timeout_ms >= 0) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
        if (waited >= timeout_ms) return false;
        slice_ms = std::min<int>(slice_ms, static_cast<int>(timeout_ms - waited));
      }
      if (poll_readable(fd, -1, slice_ms).first_ready) return true;
      SDL_PumpEvents();
      if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        return false;
    }
  }
};

bool WindowDisplay::can_open() {
  set_hints();
  std::string failure;
  if (start_video(failure)) return true;
  SDL_Quit();
  return false;
}

WindowDisplay::WindowDisplay(const TalvorinWindowScreen& screen, bool keyboard_in_use)
    : sdl_(std::make_unique<Sdl>(screen, keyboard_in_use)) {
  sdl_->open();
  sdl_->present();
}

WindowDisplay::~WindowDisplay() { restore(); }

void WindowDisplay::screen_changed() {
  if (!sdl_->clock.frame_due()) return;
  sdl_->present_pending = true;
  sdl_->handle_events();
}

void WindowDisplay::ring() { sdl_->ring(); }
void WindowDisplay::screenshot_taken(const ScreenshotOutcome& outcome) {
  sdl_->show_title_note(outcome);
}
void WindowDisplay::show_now() { sdl_->present(); }
void WindowDisplay::handle_events() { sdl_->handle_events(); }
bool WindowDisplay::wait_readable(int fd, int timeout_ms) { return sdl_->wait(fd, timeout_ms); }
void WindowDisplay::wait_for_event(int timeout_ms) { sdl_->wait(-1, timeout_ms); }
bool WindowDisplay::closed() const { return sdl_->closed; }

void WindowDisplay::take_keys(std::vector<KeyAction>& keys) {
  keys.insert(keys.end(), sdl_->keys.begin(), sdl_->keys.end());
  sdl_->keys.clear();
}

void WindowDisplay::restore() { sdl_->close_all(); }

}  // namespace talvorin::platform
