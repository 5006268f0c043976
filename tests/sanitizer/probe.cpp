// Makes one sanitizer finding on purpose, named by its argument, so that the test build shows
// that each kind is caught and ends the run with the sanitizers' own status; "sdl-svg" makes
// the leak of SDL_image that the suppressions forgive, and must end with 0.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Kept out of the optimiser's sight so that each finding really happens.
char* volatile g_sink = nullptr;
volatile double g_far = 3e9;
volatile int g_index = 16;

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "float-to-int") return static_cast<int>(g_far) == 0 ? 0 : 3;
  if (what == "out-of-bounds") {
    g_sink = static_cast<char*>(std::malloc(16));
    char c = g_sink[g_index];
    std::free(g_sink);
    return c == 0 ? 0 : 3;
  }
  if (what == "leak") {
    g_sink = static_cast<char*>(std::malloc(16));
    g_sink = nullptr;
    return 0;
  }
  if (what == "sdl-svg") {
    const char text[] = "<svg></svg>";  // no size: SDL_image refuses it and keeps a little
    SDL_RWops* rw = SDL_RWFromConstMem(text, static_cast<int>(std::strlen(text)));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 10, 10);
    if (s != nullptr) SDL_FreeSurface(s);
    SDL_RWclose(rw);
    return 0;
  }
  return 4;
}
