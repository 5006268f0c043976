#include "platform/sdl/window.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/sdl/fonts.h"
#include "platform/sdl/window_fit.h"

namespace platform::sdl {

namespace {
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 480;
// Time a draw may spend on new raster sizes of pictures already shown, so animation stays even.
constexpr double kRasterBudgetMs = 8;
// Time a draw may spend on pictures not shown before; a real scene's new pictures take far less,
// and a heavier scene shows in parts over a few turns of the loop, which stays responsive. In
// the browser no worker prepares a scene's pictures ahead, so each turn takes fewer of them
// (a phone's frame should stay within 50 ms).
#if defined(__EMSCRIPTEN__)
constexpr double kNewPictureBudgetMs = 12;
#else
constexpr double kNewPictureBudgetMs = 100;
#endif
#if defined(__GLIBC__)
// Allocations from this size up get memory of their own (a raster of 256 x 256 pixels and up).
constexpr int kOwnMappingBytes = 256 * 1024;
#endif
}  // namespace

std::string executable_dir() {
  // SDL reads it from the system (/proc/self/exe on Linux) and needs no SDL_Init for it.
  char* base = SDL_GetBasePath();
  if (base == nullptr) return {};
  std::string dir = base;
  SDL_free(base);
  return dir;
}

#ifndef __EMSCRIPTEN__
void DeviceServices::set_idle_mode(runtime::IdleMode mode) {
  if (mode == runtime::IdleMode::KeepAwake) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

bool DeviceServices::open_url(const std::string& url) {
  return SDL_OpenURL(url.c_str()) == 0;
}
#endif

std::unique_ptr<Window> Window::open(const WindowOptions& opts, std::string* error) {
  auto fail = [error](const std::string& what) {
    if (error != nullptr) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
#if defined(__GLIBC__)
  // Rasters come and go as scenes change. A fixed threshold keeps each one in memory of its own
  // that goes back to the system when it is freed; glibc would otherwise raise the threshold
  // after the first free and serve later rasters from a heap that does not shrink.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The screen saver stays allowed until the app asks to keep the device awake.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Touches arrive as finger events only; mouse events made from them are ignored below.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  std::unique_ptr<Window> w(new Window());
  // The app takes no typed text, so X11's input method need not read the locale's whole table
  // of compose sequences (about 15 ms of the start); the variable goes again right after, so
  // that what the app opens (a browser for a store page) gets the user's own table.
  const bool quiet_compose = std::getenv("XCOMPOSEFILE") == nullptr;
  if (quiet_compose) setenv("XCOMPOSEFILE", "/dev/null", 1);
  const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
  if (quiet_compose) unsetenv("XCOMPOSEFILE");
  if (!started) return fail("cannot start the video system");
  w->sdl_started_ = true;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (opts.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kWindowWidth, kWindowHeight, flags);
  if (w->window_ == nullptr) return fail("cannot open the window");
  w->fit_pending_ = opts.fullscreen;
  w->windowed_ = {0, 0, kWindowWidth, kWindowHeight};
  SDL_GetWindowPosition(w->window_, &w->windowed_.x, &w->windowed_.y);
  if (opts.fullscreen) {
    // Out of full screen it comes back at its first size, in the middle of its display.
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w->window_), &bounds) == 0) {
      w->windowed_.x = bounds.x + (bounds.w - kWindowWidth) / 2;
      w->windowed_.y = bounds.y + (bounds.h - kWindowHeight) / 2;
    }
  }
  SDL_SetWindowMinimumSize(w->window_, kWindowWidth / 4, kWindowHeight / 4);
  if (picks_software(opts.renderer, gl_driver_name(probe_graphics(w->window_)))) {
    // Without this SDL would make a GL context to ask whether the window's framebuffer should
    // be a GL texture, which maps the whole GL stack for a software renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  } else {
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED);
  }
  if (w->renderer_ == nullptr) {
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (w->renderer_ == nullptr) return fail("cannot draw in the window");
  w->painter_ = std::make_unique<Painter>(w->renderer_, opts.font_dir);
  w->painter_->set_raster_budget_ms(kRasterBudgetMs);
  w->painter_->set_new_picture_budget_ms(kNewPictureBudgetMs);
  // The software renderer draws into the window's own pixels, which keep the last picture, so
  // a redraw need only draw what changed.
  w->painter_->redraw_changes_only(true);
  // Text shows at the larger of the two scales of the stage on the window's pixels.
  w->measure_ = std::make_unique<FontMeasure>(opts.font_dir, [renderer = w->renderer_] {
    int pw = 0, ph = 0;
    if (SDL_GetRendererOutputSize(renderer, &pw, &ph) != 0 || pw <= 0 || ph <= 0) return 1.0;
    return std::max(pw / runtime::kStageWidth, ph / runtime::kStageHeight);
  });
  w->arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  w->hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  w->mixer_.open();
  return w;
}

Window::~Window() {
  mixer_.close();
  measure_.reset();
  painter_.reset();
  if (hand_ != nullptr) SDL_FreeCursor(hand_);
  if (arrow_ != nullptr) SDL_FreeCursor(arrow_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_Quit();
}

runtime::TextMeasure& Window::text_measure() {
  return *measure_;
}

std::string Window::renderer_name() const {
  SDL_RendererInfo info;
  if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) return {};
  return info.name;
}

runtime::Point Window::from_window(double x, double y) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return {x, y};
  return {x * runtime::kStageWidth / w, y * runtime::kStageHeight / h};
}

void Window::flush_move(runtime::Runtime& rt) {
  if (!pending_move_) return;
  runtime::Point p = *pending_move_;
  pending_move_.reset();
  rt.stage().pointer_move(p);
}

void Window::set_active(runtime::Runtime& rt, bool active) {
  if (active == active_) return;
  active_ = active;
  if (active) {
    rt.activate();
  } else {
    rt.deactivate();
  }
}

void Window::toggle_fullscreen() {
  // The place out of full screen is not read back here: it matters only where no window manager
  // runs (one that does restores the window itself), and there nothing but these switches moves
  // or sizes the window, while the size SDL reports lags behind a quick run of them: a switch
  // made before the last one has landed would take the screen's size for the window's own.
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  dirty_ = true;
  fit_pending_ = true;
}

namespace {

bool is_pointer_event(Uint32 type) {
  switch (type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool Window::handle(const SDL_Event& ev, runtime::Runtime& rt) {
  runtime::Stage& stage = rt.stage();
  if (!pointer_input_ && is_pointer_event(ev.type)) return true;
  // Moves are merged until something else happens, so a burst of them costs one hit test.
  if (ev.type != SDL_MOUSEMOTION && ev.type != SDL_FINGERMOTION) flush_move(rt);
  switch (ev.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          return false;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          dirty_ = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          stage.pointer_leave();
          pointer_changed_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          set_active(rt, false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          set_active(rt, true);
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      background_ = true;
      set_active(rt, false);
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      dirty_ = true;
      set_active(rt, true);
      break;
    case SDL_RENDER_TARGETS_RESET:
      dirty_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      painter_->forget_textures();
      dirty_ = true;
      break;
    case SDL_KEYDOWN:
      if (ev.key.keysym.sym == SDLK_F11 && ev.key.repeat == 0) toggle_fullscreen();
      // Ctrl+Q quits, also in full screen where the window has no close button.
      if (ev.key.keysym.sym == SDLK_q && (ev.key.keysym.mod & KMOD_CTRL) != 0) return false;
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      pending_move_ = from_window(ev.motion.x, ev.motion.y);
      pointer_changed_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      stage.pointer_down(from_window(ev.button.x, ev.button.y));
      pointer_changed_ = true;
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      stage.pointer_up(from_window(ev.button.x, ev.button.y));
      pointer_changed_ = true;
      break;
    case SDL_MOUSEWHEEL: {
      // SDL's y is positive when the wheel turns away from the player, back toward the start.
      double steps = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? ev.wheel.y : -ev.wheel.y;
      stage.pointer_wheel(steps);
      pointer_changed_ = true;
      break;
    }
    case SDL_FINGERDOWN:
      if (finger_ != -1) break;  // one finger is the pointer; others are ignored
      finger_ = static_cast<long long>(ev.tfinger.fingerId);
      stage.pointer_down(
          {ev.tfinger.x * runtime::kStageWidth, ev.tfinger.y * runtime::kStageHeight});
      pointer_changed_ = true;
      break;
    case SDL_FINGERMOTION:
      if (static_cast<long long>(ev.tfinger.fingerId) != finger_) break;
      pending_move_ =
          runtime::Point{ev.tfinger.x * runtime::kStageWidth, ev.tfinger.y * runtime::kStageHeight};
      pointer_changed_ = true;
      break;
    case SDL_FINGERUP:
      if (static_cast<long long>(ev.tfinger.fingerId) != finger_) break;
      finger_ = -1;
      stage.pointer_up({ev.tfinger.x * runtime::kStageWidth, ev.tfinger.y * runtime::kStageHeight});
      // A lifted finger no longer hovers anything.
      stage.pointer_leave();
      pointer_changed_ = true;
      break;
    default:
      break;
  }
  return true;
}

bool Window::turn(runtime::Runtime& rt, const std::function<bool()>& tick,
                  const std::function<runtime::Millis()>& clock) {
  auto catch_up = [&] {
    runtime::Millis target = clock();
    if (time_limit_) target = std::min(target, time_limit_());
    rt.advance_to(std::max(target, rt.now()));
  };
  // Input acts at the time it comes: the runtime first catches up with the clock (the frames
  // and timers of a sleep), so that what a press starts plays from now and not from when the
  // loop went to sleep, with its first frames run all at once.
  catch_up();
  SDL_Event ev;
  while (SDL_PollEvent(&ev) != 0) {
    if (!handle(ev, rt)) return false;
  }
  flush_move(rt);
  catch_up();
  if (!tick()) return false;
  // The cursor depends on what lies under the pointer, which only input or a change moves.
  if (pointer_changed_ || rt.changes() != cursor_changes_) {
    pointer_changed_ = false;
    cursor_changes_ = rt.changes();
    bool hand = rt.stage().wants_hand_cursor();
    if (hand != hand_shown_) {
      hand_shown_ = hand;
      SDL_SetCursor(hand ? hand_ : arrow_);
    }
  }
  // After a switch the window must have the size the picture is drawn for.
  if (fit_pending_) {
    fit_pending_ = false;
    if (fit_window_to_drawn_size(window_, windowed_)) dirty_ = true;
  }
  if (!background_ && (dirty_ || rt.changes() != drawn_ || painter_->incomplete())) {
    if (dirty_) painter_->redraw_whole();
    dirty_ = false;
    drawn_ = rt.changes();
    painter_->draw(rt.stage());
    if (painter_->last_drawn().w > 0) SDL_RenderPresent(renderer_);
  }
  return true;
}

runtime::Millis Window::next_turn_time(runtime::Runtime& rt, runtime::Millis now) const {
  // A still scene sleeps until something can change or input comes; a script's next command
  // is due on the virtual clock too, and the turn that reaches it runs it.
  runtime::Millis next = rt.next_change_time().value_or(now + 1000);
  if (time_limit_) {
    const runtime::Millis limit = time_limit_();
    next = std::min(next, limit > rt.now() ? limit : rt.next_event_time());
  }
  // A stand-in picture is replaced on the next turn rather than at the next frame.
  if (painter_->incomplete()) next = std::min<runtime::Millis>(next, now + 1);
  return next;
}

#ifndef __EMSCRIPTEN__
int Window::run(runtime::Runtime& rt, const std::function<bool()>& tick) {
  mixer_.set_reporter([&rt](const std::string& message) { rt.report(message); });
  const runtime::Millis base = rt.now();
  const Uint64 start = SDL_GetTicks64();
  auto clock = [&] { return base + static_cast<runtime::Millis>(SDL_GetTicks64() - start); };
  while (turn(rt, tick, clock)) {
    const runtime::Millis now = clock();
    const runtime::Millis wait = next_turn_time(rt, now) - now;
    if (wait <= 0) continue;
    const int ms = static_cast<int>(std::min<runtime::Millis>(wait, 1000));
    // An event ends the wait and stays queued for the next turn, which handles it on time.
    SDL_WaitEventTimeout(nullptr, ms);
  }
  mixer_.set_reporter(nullptr);
  return 0;
}
#endif

}  // namespace platform::sdl
