/*
 * Decides from the arguments and the environment what the app is to do. parse_options first walks
 * the arguments, storing plain choices at once and holding back the values that a variable can
 * also give. It then settles each of those from the option, the variable or the default, and last
 * checks the combinations that need a script. The first problem found ends the parse through fail,
 * which returns a fresh result with a status and a message in place of the options read so far.
 */
#include "app/options.h"

#include <cstdlib>
#include <string_view>

#include "runtime/runtime.h"
#include "runtime/words.h"

namespace app {

namespace {

constexpr int kUsageError = 2;

// One setting that has an option, an environment variable and a default.
enum class Setting { StoreUrl, BannerId, InterstitialId };

// Checks a setting's value; empty when it is good, else what is wrong with it.
std::string setting_problem(Setting s, const std::string& value) {
  if (s == Setting::StoreUrl) {
    if (!runtime::is_web_address(value)) {
      return "'" + value + "' is not an http or https address";
    }
    return {};
  }
  if (value.empty()) {
    return std::string("the ") + (s == Setting::BannerId ? "banner" : "interstitial") +
           " unit id is empty";
  }
  return {};
}

// A result that stops the app with the usage status and one message. The message echoes values
// as given, so what in them could break the line or steer the terminal is escaped.
ParseResult fail(const std::string& message) {
  ParseResult r;
  r.exit_status = kUsageError;
  r.error = "escape-trio: " + runtime::printable(message) + "\n";
  return r;
}

}  // namespace

Env process_env() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    // A variable set to nothing differs from one that is not set: it gives an empty string, which
    // then counts as a value and takes the place of the default.
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  };
}

const char* ad_mode_name(AdMode mode) {
  switch (mode) {
    case AdMode::None:
      return "none";
    case AdMode::Demo:
      return "demo";
    case AdMode::Failing:
      return "failing";
  }
  // Reached only by a value outside the enum.
  return "none";
}

std::string usage() {
  // The text starts as a std::string because + cannot join two C strings, and the variable names
  // are constants of that kind.
  return std::string(
             "Usage: escape-trio [OPTION...]\n"
             "Three room-escape games in one app. With no option it opens its window.\n"
             "\n"
             "  --script FILE           play the automation script FILE (in the window at real\n"
             "                          speed, or with --headless at full speed)\n"
             "  --headless              no window and no audio: run the script, print its\n"
             "                          results and exit (0 all passed, 1 a check failed,\n"
             "                          2 the script is wrong)\n"
             "  --screenshots DIR       where the script's screenshots go (default: .)\n"
             "  --ads none|demo|failing the ad service: absent (default), a working stand-in,\n"
             "                          or one whose interstitial loads all fail\n"
             "  --fullscreen            open the window full screen\n"
             "  --store-url URL         the store page the games link to (an http or https\n"
             "                          address; environment ") +
         kStoreUrlVariable +
         ")\n"
         "  --banner-id ID          the banner ad unit id (environment " +
         kBannerIdVariable +
         ")\n"
         "  --interstitial-id ID    the interstitial ad unit id (environment " +
         kInterstitialIdVariable +
         ")\n"
         "  --renderer auto|gpu|software  how the window draws: the GPU, SDL's software\n"
         "                          renderer, or (auto, the default) software where the\n"
         "                          OpenGL driver draws in software anyway (environment " +
         kRendererVariable +
         ")\n"
         "  --help                  print this help and exit\n"
         "\n"
         "An option wins over its environment variable. Options take their value as\n"
         "'--option VALUE' or '--option=VALUE'.\n";
}

ParseResult parse_options(int argc, char** argv, const Env& env) {
  ParseResult result;
  Options& o = result.options;
  bool screenshots_given = false;
  // These stay unset until an option gives them, which is how the steps after the loop tell a
  // given value from a missing one. A repeated option keeps its last value.
  std::optional<std::string> store_url, banner_id, interstitial_id, renderer;

  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view name = arg;
    std::optional<std::string> inline_value;
    if (arg.rfind("--", 0) == 0) {
      // Only the first = splits, so --banner-id=a=b gives the value a=b. An argument with a single
      // dash is not split, so -h=x ends as an unknown option.
      if (auto eq = arg.find('='); eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        inline_value = std::string(arg.substr(eq + 1));
      }
    }
    const std::string opt(name);

    if (opt == "--help" || opt == "-h" || opt == "--headless" || opt == "--fullscreen") {
      if (inline_value) return fail(opt + " takes no value (got '" + *inline_value + "')");
      if (opt == "--headless") {
        o.headless = true;
      } else if (opt == "--fullscreen") {
        o.fullscreen = true;
      } else {
        // Help wins over whatever follows it, but a mistake before it has already been reported.
        ParseResult help;
        help.exit_status = 0;
        help.output = usage();
        return help;
      }
      continue;
    }

    // This chain turns away unknown names before a value is looked for, so a stray word is not
    // reported as an option that lacks one. For the names it knows, it holds the wording for that
    // message.
    const char* what = nullptr;
    if (opt == "--script") {
      what = "a script file";
    } else if (opt == "--screenshots") {
      what = "a folder";
    } else if (opt == "--ads") {
      what = "none, demo or failing";
    } else if (opt == "--store-url") {
      what = "an http or https address";
    } else if (opt == "--banner-id" || opt == "--interstitial-id") {
      what = "a unit id";
    } else if (opt == "--renderer") {
      what = "auto, gpu or software";
    } else if (arg.rfind("-", 0) == 0) {
      return fail("unknown option '" + opt + "' (try --help)");
    } else {
      return fail("unexpected argument '" + std::string(arg) + "' (try --help)");
    }

    // A following word that starts with -- is taken as the next option, so --script --headless
    // reports a missing value; a value of that form has to be joined with =. A single dash is
    // accepted: --script -x names the file -x.
    std::string value;
    if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < argc && std::string_view(argv[i + 1]).rfind("--", 0) != 0) {
      value = argv[++i];
    } else {
      return fail(opt + " needs a value: " + what);
    }

    if (opt == "--script") {
      if (value.empty()) return fail("--script needs a value: the script file name is empty");
      o.script = value;
    } else if (opt == "--screenshots") {
      if (value.empty()) return fail("--screenshots needs a value: the folder name is empty");
      o.screenshots = value;
      screenshots_given = true;
    } else if (opt == "--ads") {
      if (value == "none") {
        o.ads = AdMode::None;
      } else if (value == "demo") {
        o.ads = AdMode::Demo;
      } else if (value == "failing") {
        o.ads = AdMode::Failing;
      } else {
        return fail("--ads: unknown mode '" + value + "' (expected none, demo or failing)");
      }
    } else if (opt == "--store-url") {
      store_url = value;
    } else if (opt == "--banner-id") {
      banner_id = value;
    } else if (opt == "--renderer") {
      renderer = value;
    } else {
      // Only --interstitial-id is left here, as the first chain has turned away unknown names.
      interstitial_id = value;
    }
  }

  // Each setting: the option if given, else the environment, else the default; whichever gave
  // a bad value is the one the message names.
  struct Source {
    Setting setting;
    const char* option;
    const char* variable;
    const std::optional<std::string>& given;
    std::string& slot;
  };
  const Source sources[] = {
      {Setting::StoreUrl, "--store-url", kStoreUrlVariable, store_url, o.store_url},
      {Setting::BannerId, "--banner-id", kBannerIdVariable, banner_id, o.banner_id},
      {Setting::InterstitialId, "--interstitial-id", kInterstitialIdVariable, interstitial_id,
       o.interstitial_id},
  };
  // Only the value that wins is checked: a bad variable does not matter when its option is given,
  // and a default is left as it is. An empty env function counts as no variables set.
  for (const Source& s : sources) {
    std::string origin;
    if (s.given) {
      s.slot = *s.given;
      origin = s.option;
    } else if (auto from_env = env ? env(s.variable) : std::nullopt) {
      s.slot = *from_env;
      origin = std::string("environment variable ") + s.variable;
    } else {
      continue;
    }
    std::string problem = setting_problem(s.setting, s.slot);
    if (!problem.empty()) return fail(origin + ": " + problem);
  }

  std::string renderer_origin = "--renderer";
  // The origin names the variable even when that is not set, which does not show, since only a
  // value that is present can fail below.
  if (!renderer && env) {
    renderer = env(kRendererVariable);
    renderer_origin = std::string("environment variable ") + kRendererVariable;
  }
  if (renderer) {
    if (*renderer == "auto") {
      o.renderer = platform::sdl::RendererChoice::Auto;
    } else if (*renderer == "gpu") {
      o.renderer = platform::sdl::RendererChoice::Gpu;
    } else if (*renderer == "software") {
      o.renderer = platform::sdl::RendererChoice::Software;
    } else {
      return fail(renderer_origin + ": unknown renderer '" + *renderer +
                  "' (expected auto, gpu or software)");
    }
  }

  // These checks wait until all arguments are read, so --headless may come before or after
  // --script.
  if (o.headless && o.script.empty()) {
    return fail("--headless needs --script FILE: a headless run plays a script");
  }
  // The flag is needed because the folder has a default, so o.screenshots alone cannot show
  // whether the option was given.
  if (screenshots_given && o.script.empty()) {
    return fail("--screenshots needs --script FILE: only a script takes screenshots");
  }
  return result;
}

}  // namespace app
