// The floor for the window figures: a bare SDL program that opens an 800 x 480 window, draws one
// picture (the launcher's title backdrop rasterised at the window's size) with SDL's software
// renderer, and waits for the window to close. Usage: bench_bare_window [PICTURE.svg]
#include <SDL.h>
#include <SDL_image.h>

#include <string>

#ifndef ESCAPE_TRIO_ASSETS
#define ESCAPE_TRIO_ASSETS "assets"
#endif

int main(int argc, char** argv) {
  std::string picture =
      argc > 1 ? argv[1] : std::string(ESCAPE_TRIO_ASSETS) + "/shell/title_bg.svg";
  // The cheapest way SDL draws where there is no GPU: no GL library is loaded at all.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    SDL_Log("bench_bare_window: %s", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800,
                                        480, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer =
      window == nullptr ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_RWops* src = SDL_RWFromFile(picture.c_str(), "rb");
  SDL_Surface* s = src == nullptr ? nullptr : IMG_LoadSizedSVG_RW(src, 800, 480);
  if (src != nullptr) SDL_RWclose(src);
  if (renderer == nullptr || s == nullptr) {
    SDL_Log("bench_bare_window: %s", SDL_GetError());
    return 1;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
  SDL_FreeSurface(s);
  bool dirty = true;
  for (;;) {
    if (dirty) {
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, t, nullptr, nullptr);
      SDL_RenderPresent(renderer);
      dirty = false;
    }
    SDL_Event ev;
    if (SDL_WaitEvent(&ev) == 0 || ev.type == SDL_QUIT) break;
    if (ev.type == SDL_WINDOWEVENT) dirty = true;
  }
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
