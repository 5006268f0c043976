// The window's loop and device services in a web page: the browser's animation frames drive the
// turns, the page's visibility is the app's background, the wake lock keeps the screen on, and
// web addresses open in a new tab. The page's own script (platform/web/page.js) does the parts
// only the page can do.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cctype>

#include "platform/sdl/window.h"

namespace platform::sdl {

namespace {

// The page's script asks the browser for the wake lock (and again whenever the page shows).
EM_JS(void, page_keep_awake, (int on), {
  if (Module.keepAwake) Module.keepAwake(on != 0);
});

// A new tab at the address; false when the browser refuses to open one.
EM_JS(int, page_open_tab, (const char* url),
      { return Module.openTab ? (Module.openTab(UTF8ToString(url)) ? 1 : 0) : 0; });

// Tells the page that the first whole picture is on the screen (stand-ins all replaced).
EM_JS(void, page_picture_shown, (), {
  if (Module.pictureShown) Module.pictureShown();
});

// Tells the page how long a turn that drew took, in milliseconds.
EM_JS(void, page_turn_drawn, (double ms), {
  if (Module.turnDrawn) Module.turnDrawn(ms);
});

// Tells the page that the app's loop has ended (a script has run to its end).
EM_JS(void, page_loop_ended, (), {
  if (Module.loopEnded) Module.loopEnded();
});

// The page's state of a module's package (1 here, 0 coming, -1 failed), its download started on
// the first ask; a failure's reason is written to `why` (at most `size` bytes with its end).
EM_JS(int, page_package_state, (const char* name, char* why, int size), {
  if (!Module.packageState) return 1;
  var state = Module.packageState(UTF8ToString(name));
  if (state.error) stringToUTF8(state.error, why, size);
  return state.here ? 1 : state.error ? -1 : 0;
});

// Whether the address is one a browser tab may open: http or https only.
bool is_web_address(const std::string& url) {
  auto starts = [&url](const std::string& scheme) {
    if (url.size() <= scheme.size()) return false;
    return std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
      return a == std::tolower(static_cast<unsigned char>(b));
    });
  };
  return starts("http://") || starts("https://");
}

// A turn due sooner than this after the last one comes at the next animation frame.
constexpr runtime::Millis kAwakeWithin = 30;

}  // namespace

int page_package(const std::string& name, std::string* error) {
  char why[256] = {};
  const int state = page_package_state(name.c_str(), why, sizeof why);
  if (state < 0 && error != nullptr) *error = why;
  return state;
}

void DeviceServices::set_idle_mode(runtime::IdleMode mode) {
  page_keep_awake(mode == runtime::IdleMode::KeepAwake ? 1 : 0);
}

bool DeviceServices::open_url(const std::string& url) {
  return is_web_address(url) && page_open_tab(url.c_str()) != 0;
}

void Window::page_turn(void* self) {
  auto* w = static_cast<Window*>(self);
  const double began = emscripten_get_now();
  const std::uint64_t drawn = w->drawn_;
  const bool dirty = w->dirty_;
  if (w->turn(*w->page_rt_, w->page_tick_, w->page_clock_)) {
    if (dirty || w->drawn_ != drawn) page_turn_drawn(emscripten_get_now() - began);
    static bool shown = false;
    if (!shown && !w->dirty_ && !w->painter_->incomplete()) {
      shown = true;
      page_picture_shown();
    }
    // A still scene asks for no animation frames: the next turn comes when something can change
    // next (at most a second on), or at once when input comes (see on_page_event).
    const runtime::Millis wait =
        w->next_turn_time(*w->page_rt_, w->page_clock_()) - w->page_clock_();
    w->page_asleep_ = wait > kAwakeWithin;
    if (w->page_asleep_) {
      emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT,
                                      static_cast<int>(std::min<runtime::Millis>(wait, 1000)));
    } else {
      emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }
    return;
  }
  emscripten_cancel_main_loop();
  SDL_DelEventWatch(&Window::on_page_event, w);
  w->mixer_.set_reporter(nullptr);
  page_loop_ended();
}

int Window::on_page_event(void* self, SDL_Event* ev) {
  auto* w = static_cast<Window*>(self);
  if (w->page_asleep_) {
    // Input wakes the loop: the turn waiting for its time is dropped for one at the next frame.
    w->page_asleep_ = false;
    emscripten_pause_main_loop();
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    emscripten_resume_main_loop();
  }
  if (ev->type != SDL_WINDOWEVENT || w->page_rt_ == nullptr) return 0;
  // Another tab or the phone's home screen hides the page, as the background does an app.
  if (ev->window.event == SDL_WINDOWEVENT_HIDDEN) {
    w->background_ = true;
    w->set_active(*w->page_rt_, false);
  } else if (ev->window.event == SDL_WINDOWEVENT_SHOWN) {
    w->background_ = false;
    w->dirty_ = true;
    w->set_active(*w->page_rt_, true);
  }
  return 0;
}

int Window::run(runtime::Runtime& rt, const std::function<bool()>& tick) {
  mixer_.set_reporter([&rt](const std::string& message) { rt.report(message); });
  const runtime::Millis base = rt.now();
  const Uint64 start = SDL_GetTicks64();
  page_rt_ = &rt;
  page_tick_ = tick;
  page_clock_ = [base, start] {
    return base + static_cast<runtime::Millis>(SDL_GetTicks64() - start);
  };
  SDL_AddEventWatch(&Window::on_page_event, this);
  // Hands the loop to the browser; the caller's frame is kept, so what it holds stays alive.
  emscripten_set_main_loop_arg(&Window::page_turn, this, 0, 1);
  return 0;
}

}  // namespace platform::sdl
