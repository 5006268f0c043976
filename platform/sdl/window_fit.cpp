/*
 * Compares the size the X server reports for a window with the size it should have, and moves the
 * window with Xlib when they differ. It acts only on an X11 window with no window manager running;
 * otherwise, or when a query fails, it returns false and leaves the window alone.
 */
#include "platform/sdl/window_fit.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(ESCAPE_TRIO_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform::sdl {

#if defined(ESCAPE_TRIO_X11)
namespace {

// Whether a window manager runs on the display (it names its check window on the root).
bool window_manager_runs(Display* display) {
  // True means look up only: None says no client has named this atom yet, so no manager can have
  // set it.
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                  XA_WINDOW, &type, &format, &count, &after, &data);
  bool runs = status == Success && type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return runs;
}

}  // namespace
#endif

bool fit_window_to_drawn_size(SDL_Window* window, const SDL_Rect& windowed) {
#if defined(ESCAPE_TRIO_X11)
  SDL_SysWMinfo info;
  // SDL checks this version before filling `info`, so it must be set first.
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  Display* display = info.info.x11.display;
  if (window_manager_runs(display)) return false;
  XWindowAttributes real;
  if (XGetWindowAttributes(display, info.info.x11.window, &real) == 0) return false;
  SDL_Rect target = windowed;
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0 &&
      SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &target) != 0) {
    return false;
  }
  // Only the size counts: a window of the right size in another place is left there.
  if (target.w <= 0 || target.h <= 0 || (real.width == target.w && real.height == target.h)) {
    return false;
  }
  XMoveResizeWindow(display, info.info.x11.window, target.x, target.y,
                    static_cast<unsigned>(target.w), static_cast<unsigned>(target.h));
  XFlush(display);
  return true;
#else
  (void)window;
  (void)windowed;
  return false;
#endif
}

}  // namespace platform::sdl
