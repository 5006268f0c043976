// The app's command line: what to run (a window, a script, headless) and the settings beside it,
// each of which an environment variable can give too.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/sdl/renderer_choice.h"

namespace app {

// How the ad service behaves: not there, a working stand-in, or one whose loads all fail.
enum class AdMode { None, Demo, Failing };

inline constexpr const char* kDefaultStoreUrl =
    "https://play.google.com/store/apps/dev?id=escape.trio";
inline constexpr const char* kDefaultBannerId = "escape-trio-banner";
inline constexpr const char* kDefaultInterstitialId = "escape-trio-interstitial";

inline constexpr const char* kStoreUrlVariable = "ESCAPE_TRIO_STORE_URL";
inline constexpr const char* kBannerIdVariable = "ESCAPE_TRIO_BANNER_ID";
inline constexpr const char* kInterstitialIdVariable = "ESCAPE_TRIO_INTERSTITIAL_ID";
inline constexpr const char* kRendererVariable = "ESCAPE_TRIO_RENDERER";

// Everything the command line and the environment decide.
struct Options {
  bool headless = false;
  std::string script;  // empty: no script, a person plays
  std::string screenshots = ".";
  AdMode ads = AdMode::None;
  bool fullscreen = false;
  std::string store_url = kDefaultStoreUrl;
  std::string banner_id = kDefaultBannerId;
  std::string interstitial_id = kDefaultInterstitialId;
  platform::sdl::RendererChoice renderer = platform::sdl::RendererChoice::Auto;
};

// Looks up an environment variable; nullopt when it is not set.
using Env = std::function<std::optional<std::string>(const std::string& name)>;

// The process's own environment.
Env process_env();

// What `parse_options` decided. With `exit_status` set, main prints `output` on stdout and
// `error` on stderr and returns that status without starting anything.
struct ParseResult {
  Options options;
  std::optional<int> exit_status;
  std::string output;
  std::string error;
};

// Reads argv (argv[0] is the program) and the settings' environment variables; an option given
// on the command line wins over its variable.
ParseResult parse_options(int argc, char** argv, const Env& env);

// The text that --help prints.
std::string usage();

// The option's spelling of an ad mode: "none", "demo" or "failing".
const char* ad_mode_name(AdMode mode);

}  // namespace app
