// Which of SDL's renderers the window draws with: the GPU's, or SDL's own software renderer
// where the OpenGL driver would itself draw in software, decided without loading any GL library.
#pragma once

#include <string>
#include <string_view>

struct SDL_Window;

namespace platform::sdl {

// What the player or the environment asks for.
enum class RendererChoice { Auto, Gpu, Software };

// What the graphics stack says about the OpenGL driver it would load, each part found without
// creating a GL context (which would map the driver, and for a software one its LLVM library).
struct GraphicsFacts {
  std::string video_driver;     // SDL's video driver: "x11", "wayland", "windows", ...
  std::string mesa_override;    // a driver that Mesa's environment variables force, if any
  bool x_server_direct = true;  // the X server hands out devices (DRI3 or DRI2) to draw with
  std::string kernel_driver;    // the kernel driver of the first render node; empty: none
};

// The name of the GL driver that the facts point to ("llvmpipe", "swrast", "i915", ...), or
// empty when they do not tell (a system other than Linux's X11 or Wayland).
std::string gl_driver_name(const GraphicsFacts& facts);

// Whether the driver draws in software: llvmpipe, softpipe or one of Mesa's swrast loaders.
bool is_software_rasteriser(std::string_view gl_driver);

// Whether the window should use SDL's software renderer.
bool picks_software(RendererChoice choice, std::string_view gl_driver);

// The facts of this process: Mesa's variables, the X server of `window` (when SDL's video driver
// is X11) and the render nodes under /sys/class/drm.
GraphicsFacts probe_graphics(SDL_Window* window);

}  // namespace platform::sdl
