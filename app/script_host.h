// What the script runner asks of the rest of the app: the runtime it drives, and the answers that
// only the shell and the game modules can give.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/script.h"
#include "runtime/runtime.h"

namespace app {

// A host's answer to one question: a value, or in words why there is none.
template <class T>
struct Answer {
  std::optional<T> value;
  std::string why;  // set when there is no value; shown as "got no answer (WHY)"

  static Answer of(T v) { return {std::move(v), {}}; }
  static Answer none(std::string reason) { return {std::nullopt, std::move(reason)}; }
};

// The app as a script sees it. Only `runtime` is required; every other question has a default
// that says this build cannot answer it, so the check fails with that reason (never a pass).
// The shell and the game engine override what they know.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;

  virtual runtime::Runtime& runtime() = 0;

  // The `GameRoot` of the game module shown now (`@game`).
  virtual Answer<runtime::ObjectPtr> game_root();
  // The shell's document object (`@shell`).
  virtual Answer<runtime::ObjectPtr> shell_root();
  // The current scene's label of the module shown now, or the launcher's with none shown;
  // a scene without a label is `#N`.
  virtual Answer<std::string> scene();
  // The launcher's current scene: `#1`, `start`, `s1` ... `s10`.
  virtual Answer<std::string> launcher();
  // A field of the shown module's state store `Var`.
  virtual Answer<ScriptValue> var(const std::string& name);
  // A field of the shell's `Data`.
  virtual Answer<ScriptValue> data(const std::string& name);
  // The items in the inventory bar, oldest first.
  virtual Answer<std::vector<std::string>> inventory();
  // Whether the pause overlay is up.
  virtual Answer<bool> overlay();
  // The ad service calls since the previous call of this, oldest first; the record restarts.
  virtual Answer<std::vector<std::string>> take_adlog();
  // What is left of modules that were unloaded.
  virtual Answer<runtime::LiveCount> orphans();
  // Every module load started from now on takes at least `ms` of virtual time.
  virtual bool set_load_delay(runtime::Millis ms, std::string* why);
  // Writes the stage as an 800 x 480 PNG at `path` (its folder exists).
  virtual bool screenshot(const std::string& path, std::string* why);
  // The state stores and whatever else helps to read a `dump`; one or more lines.
  virtual std::string dump_state();
};

// The reasons the default answers give, for a host that runs scripts without the shell (the
// script runner's own tests).
inline constexpr const char* kNoShell = "this host has no shell";
inline constexpr const char* kNoGame = "this host has no game module";
inline constexpr const char* kNoShellOrGame = "this host has no shell or game module";
inline constexpr const char* kNoAds = "this host has no ad service";
inline constexpr const char* kNoPainter = "this build cannot draw screenshots";

}  // namespace app
