// The app's window: real-time loop, pointer and lifecycle input, drawing, sound and device
// services.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdl/mixer.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/renderer_choice.h"
#include "runtime/runtime.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Cursor;
union SDL_Event;

namespace platform::sdl {

class FontMeasure;

// How the window opens.
struct WindowOptions {
  bool fullscreen = false;
  std::string title = "Escape Trio";
  std::string font_dir;  // empty: the system's DejaVu folder
  RendererChoice renderer = RendererChoice::Auto;
};

// The folder of the running program, ending in '/'; empty when the system cannot tell.
std::string executable_dir();

#ifdef __EMSCRIPTEN__
// Where the page stands with the package of module `name` (`Game1` ...), which it downloads when
// first asked: 1 here, 0 coming, -1 it cannot come (with `error` saying why).
int page_package(const std::string& name, std::string* error);
#endif

// Keep-awake and opening web addresses on a device with a window.
class DeviceServices : public runtime::SystemServices {
 public:
  void set_idle_mode(runtime::IdleMode mode) override;
  bool open_url(const std::string& url) override;
};

// The one window of the app, with its renderer, painter, text measure, mixer and device services.
// Its lifetime brackets SDL's. The runtime must not use `sound()`, `services()` or `text_measure()`
// after the window is gone: unhook them first or destroy the runtime before the window.
class Window {
 public:
  // A resizable 800 x 480 window (or the desktop's full screen); nullptr with `error` set when
  // no window can be made. Opens the audio device as well (silence when there is none).
  static std::unique_ptr<Window> open(const WindowOptions& opts, std::string* error);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  // Runs the real-time loop: input to the stage, the runtime's clock following real time,
  // `tick` once per turn, a redraw whenever the picture changed. Ends when `tick` returns false
  // or the window is closed; returns 0. In a web page the browser's animation frames drive the
  // turns: the call hands the loop to the page and does not return.
  int run(runtime::Runtime& rt, const std::function<bool()>& tick);

  // The parts to hand to the runtime: its sound device and its device services.
  // The clock never runs past what `limit` returns (a script's next command waits for it).
  void set_time_limit(std::function<runtime::Millis()> limit) { time_limit_ = std::move(limit); }
  // Whether the mouse and touches act on the stage (off while a script drives it).
  void set_pointer_input(bool on) { pointer_input_ = on; }

  MixerDevice& sound() { return mixer_; }
  DeviceServices& services() { return services_; }
  // How text measures as the painter draws it at the window's size when it is measured.
  runtime::TextMeasure& text_measure();
  // The painter and the SDL objects underneath, for tools and tests.
  Painter& painter() { return *painter_; }
  SDL_Window* sdl_window() const { return window_; }
  SDL_Renderer* sdl_renderer() const { return renderer_; }
  // The renderer's name ("opengl", "software", ...).
  std::string renderer_name() const;

  // One turn of the loop (`run` makes them; public for tests): the clock to `clock()` (within the
  // time limit), then pending input, which so acts at the time it comes, `tick`, the cursor and
  // a redraw when the picture changed. False when the loop ends.
  bool turn(runtime::Runtime& rt, const std::function<bool()>& tick,
            const std::function<runtime::Millis()>& clock);

 private:
  Window() = default;
  // When the next turn is due after one at `now`: when something can change next, or a script's
  // next command; sooner while a picture is still a stand-in.
  runtime::Millis next_turn_time(runtime::Runtime& rt, runtime::Millis now) const;
  // False when the event ends the loop.
  bool handle(const SDL_Event& ev, runtime::Runtime& rt);
  runtime::Point from_window(double x, double y) const;
  void flush_move(runtime::Runtime& rt);
  void set_active(runtime::Runtime& rt, bool active);
  void toggle_fullscreen();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  bool hand_shown_ = false;
  bool sdl_started_ = false;
  std::unique_ptr<Painter> painter_;
  std::unique_ptr<FontMeasure> measure_;
  MixerDevice mixer_;
  DeviceServices services_;

  std::function<runtime::Millis()> time_limit_;
  bool pointer_input_ = true;
  bool active_ = true;
  bool background_ = false;
  bool dirty_ = true;
  bool fit_pending_ = false;  // the window's real size is to be checked after a switch
  SDL_Rect windowed_{};       // the window's place and size out of full screen
  bool pointer_changed_ = true;
  std::uint64_t drawn_ = 0;           // the runtime's change count last drawn
  std::uint64_t cursor_changes_ = 0;  // the change count the cursor was last chosen at
  std::optional<runtime::Point> pending_move_;
  long long finger_ = -1;  // the touch that acts as the pointer, or -1
#ifdef __EMSCRIPTEN__
  // One turn on the browser's animation frame.
  static void page_turn(void* self);
  // The page's visibility as the app's background and foreground (an SDL event watch).
  static int on_page_event(void* self, SDL_Event* ev);
  runtime::Runtime* page_rt_ = nullptr;
  std::function<bool()> page_tick_;
  std::function<runtime::Millis()> page_clock_;
  bool page_asleep_ = false;  // the next turn waits for its time, not for an animation frame
#endif
};

}  // namespace platform::sdl
