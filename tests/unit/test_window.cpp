// The window's loop: input acts at the time it comes.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/window.h"
#include "runtime/runtime.h"

namespace {

using runtime::Millis;

// The loop slept through a second with nothing to draw; a press comes as it wakes. The press
// acts at the clock's time, after the frames and timers of the sleep, so that what it starts
// plays from then: before, it acted at the time the loop went to sleep, and the first frames of
// what it started (a tap ring, a door's swing) ran all at once on the same turn.
TEST(WindowLoop, APressActsAtTheTimeItComesAfterTheLoopSlept) {
  // SDL's dummy video driver: a window of pixels in memory, no display needed.
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  auto window = platform::sdl::Window::open({}, &error);
  ASSERT_TRUE(window) << error;
  runtime::Runtime rt;
  Millis pressed_at = -1;
  int frames_at_press = -1;
  rt.stage().on(runtime::EventType::Press, [&](runtime::Event&) {
    pressed_at = rt.now();
    frames_at_press = static_cast<int>(rt.frames_done());
  });
  Millis now = 0;
  auto clock = [&] { return now; };
  auto tick = [] { return true; };
  ASSERT_TRUE(window->turn(rt, tick, clock));
  now = 1000;
  SDL_Event ev{};
  ev.type = SDL_MOUSEBUTTONDOWN;
  ev.button.windowID = SDL_GetWindowID(window->sdl_window());
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.state = SDL_PRESSED;
  ev.button.x = 400;
  ev.button.y = 240;
  ASSERT_EQ(SDL_PushEvent(&ev), 1);
  ASSERT_TRUE(window->turn(rt, tick, clock));
  EXPECT_EQ(pressed_at, 1000);
  EXPECT_EQ(frames_at_press, 30);  // the 30 frames of the second, before the press
}

}  // namespace
