// Which of SDL's renderers the window draws with, decided from what the graphics stack says
// without creating a GL context.
#include "platform/sdl/renderer_choice.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace platform::sdl {

namespace {

// A variable of the process's environment; empty when it is not set.
std::string env_value(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr ? std::string() : std::string(v);
}

// The driver that Mesa's own variables force: software everywhere, a loader's driver, or one of
// its gallium drivers; empty when none is set.
std::string mesa_override() {
  std::string always = env_value("LIBGL_ALWAYS_SOFTWARE");
  if (!always.empty() && always != "0" && always != "false") {
    std::string gallium = env_value("GALLIUM_DRIVER");
    return gallium.empty() ? "llvmpipe" : gallium;
  }
  std::string loader = env_value("MESA_LOADER_DRIVER_OVERRIDE");
  if (!loader.empty()) return loader;
  return env_value("GALLIUM_DRIVER");
}

// Whether the X server behind `window` offers DRI3 or DRI2, through the Xlib that SDL has
// already loaded; true when that cannot be asked.
bool x_server_direct(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return true;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  auto query = reinterpret_cast<QueryExtension>(dlsym(xlib, "XQueryExtension"));
  bool direct = true;
  if (query != nullptr) {
    int op = 0, event = 0, error = 0;
    direct = query(info.info.x11.display, "DRI3", &op, &event, &error) != 0 ||
             query(info.info.x11.display, "DRI2", &op, &event, &error) != 0;
  }
  dlclose(xlib);
  return direct;
#else
  (void)window;
  return true;
#endif
}

// The kernel driver of the first render node ("i915", "amdgpu", ...); empty when there is none.
std::string render_node_driver() {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> nodes;
  for (const fs::directory_entry& e : fs::directory_iterator("/sys/class/drm", ec)) {
    std::string name = e.path().filename().string();
    if (name.rfind("renderD", 0) == 0) nodes.push_back(name);
  }
  std::sort(nodes.begin(), nodes.end());
  for (const std::string& node : nodes) {
    fs::path driver = fs::read_symlink("/sys/class/drm/" + node + "/device/driver", ec);
    if (!ec) return driver.filename().string();
  }
  return {};
}

}  // namespace

std::string gl_driver_name(const GraphicsFacts& facts) {
  if (!facts.mesa_override.empty()) return facts.mesa_override;
  bool x11 = facts.video_driver == "x11";
  if (!x11 && facts.video_driver != "wayland" && facts.video_driver != "kmsdrm") return {};
  // An X server without DRI gives GLX no device: Mesa then draws in software (Xvfb, Xvnc).
  if (x11 && !facts.x_server_direct) return "swrast";
  // Kernel drivers that make buffers but draw nothing leave Mesa its software path too.
  if (facts.kernel_driver == "vgem" || facts.kernel_driver == "vkms") return "swrast";
  if (facts.kernel_driver.empty()) return x11 ? std::string() : std::string("swrast");
  return facts.kernel_driver;
}

bool is_software_rasteriser(std::string_view gl_driver) {
  return gl_driver == "llvmpipe" || gl_driver == "softpipe" ||
         gl_driver.find("swrast") != std::string_view::npos;
}

bool picks_software(RendererChoice choice, std::string_view gl_driver) {
  if (choice == RendererChoice::Auto) return is_software_rasteriser(gl_driver);
  return choice == RendererChoice::Software;
}

GraphicsFacts probe_graphics(SDL_Window* window) {
  GraphicsFacts facts;
  const char* video = SDL_GetCurrentVideoDriver();
  facts.video_driver = video == nullptr ? "" : video;
  facts.mesa_override = mesa_override();
  if (!facts.mesa_override.empty()) return facts;
  if (facts.video_driver == "x11") facts.x_server_direct = x_server_direct(window);
  facts.kernel_driver = render_node_driver();
  return facts;
}

}  // namespace platform::sdl
