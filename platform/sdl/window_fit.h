// Keeps the real window the size SDL draws for. Under an X server with no window manager a
// switch to or from full screen changes only SDL's idea of the window's size (nothing is there to
// carry the request out), so the picture would be drawn for one size and shown in another.
#pragma once

struct SDL_Rect;
struct SDL_Window;

namespace platform::sdl {

// Where no window manager carries out a switch, puts the window where it belongs itself: over
// its display in full screen, else at `windowed` (its place before full screen). True when it
// had to move it.
bool fit_window_to_drawn_size(SDL_Window* window, const SDL_Rect& windowed);

}  // namespace platform::sdl
