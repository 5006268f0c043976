/*
 * Answers scripts' questions about the running app by reading the shell afresh on each call, so
 * the same question can get another answer once virtual time has moved. Questions about the game
 * on screen start at shown_module(), which goes from the launcher to its shown slot to that
 * loader's root. The game's state store and inventory need that root to be a GameRoot. Without one
 * they return `none` with a reason for the script's output.
 */
#include "app/shell_host.h"

#include <sstream>

#include "engine/game_root.h"
#include "platform/headless/headless.h"

namespace app {

runtime::ObjectPtr ShellHost::shown_module() const {
  auto launcher = shell_.launcher();
  auto loader = launcher->slot(launcher->shown_slot());
  return loader ? loader->module_root() : nullptr;
}

Answer<runtime::ObjectPtr> ShellHost::game_root() {
  // A null root still goes through `of`, while var() and inventory() turn the same case into
  // `none`.
  return Answer<runtime::ObjectPtr>::of(shown_module());
}

Answer<runtime::ObjectPtr> ShellHost::shell_root() {
  // shared_from_this() needs the shell to be owned by a shared_ptr already.
  return Answer<runtime::ObjectPtr>::of(shell_.shared_from_this());
}

// The current label names the scene; an unlabelled frame 12 gives "#12". With no module shown, the
// launcher's own scene is the answer.
Answer<std::string> ShellHost::scene() {
  if (auto root = shown_module()) {
    if (auto clip = std::dynamic_pointer_cast<runtime::Clip>(root)) {
      std::string label = clip->current_label();
      return Answer<std::string>::of(label.empty() ? "#" + std::to_string(clip->current_frame())
                                                   : label);
    }
    return Answer<std::string>::none("the module shown now has no scenes");
  }
  return launcher();
}

Answer<std::string> ShellHost::launcher() {
  return Answer<std::string>::of(shell_.launcher()->scene_name());
}

Answer<ScriptValue> ShellHost::data(const std::string& name) {
  if (name == "timeCount")
    return Answer<ScriptValue>::of(static_cast<double>(shell_.data().timeCount));
  return Answer<ScriptValue>::none("the shell's Data has no field '" + name + "'");
}

namespace {

// The game root of the module shown now, or null when none is shown or it is no game.
std::shared_ptr<engine::GameRoot> as_game(const runtime::ObjectPtr& root) {
  return std::dynamic_pointer_cast<engine::GameRoot>(root);
}

constexpr const char* kNoGameShown = "no game module is shown now";

}  // namespace

Answer<ScriptValue> ShellHost::var(const std::string& name) {
  auto game = as_game(shown_module());
  if (!game) return Answer<ScriptValue>::none(kNoGameShown);
  return game_var(*game, name);
}

// Takes the game itself, so it needs no shell. Each stored type becomes a bool, a double or a
// string.
Answer<ScriptValue> game_var(engine::GameRoot& game, const std::string& name) {
  auto value = game.var().value(name);
  if (!value) return Answer<ScriptValue>::none("the state store has no field '" + name + "'");
  if (const bool* b = std::get_if<bool>(&*value)) return Answer<ScriptValue>::of(*b);
  if (const std::int64_t* n = std::get_if<std::int64_t>(&*value)) {
    // A double holds whole numbers exactly only up to 2^53, so larger counters may compare equal
    // to a neighbour.
    return Answer<ScriptValue>::of(static_cast<double>(*n));
  }
  return Answer<ScriptValue>::of(std::get<std::string>(*value));
}

Answer<std::vector<std::string>> ShellHost::inventory() {
  auto game = as_game(shown_module());
  if (!game) return Answer<std::vector<std::string>>::none(kNoGameShown);
  return Answer<std::vector<std::string>>::of(game->inventory_names());
}

Answer<bool> ShellHost::overlay() {
  return Answer<bool>::of(shell_.pauseMclip()->up());
}

Answer<std::vector<std::string>> ShellHost::take_adlog() {
  return Answer<std::vector<std::string>>::of(shell_.ads().take_log());
}

Answer<runtime::LiveCount> ShellHost::orphans() {
  return Answer<runtime::LiveCount>::of(shell_.module_host().orphans());
}

// Always reports success, so the reason string is left untouched.
bool ShellHost::set_load_delay(runtime::Millis ms, std::string*) {
  shell_.module_host().set_load_delay(ms);
  return true;
}

bool ShellHost::screenshot(const std::string& path, std::string* why) {
  return platform::headless::write_snapshot(rt_.stage(), path, font_dir_, why);
}

std::string ShellHost::dump_state() {
  std::ostringstream out;
  out << "Data.timeCount " << shell_.data().timeCount << "\n";
  out << "admobVar " << (shell_.admob_ready() ? "true" : "false") << "\n";
  out << "overlay " << (shell_.pauseMclip()->up() ? "up" : "down") << "\n";
  out << "launcher " << shell_.launcher()->scene_name() << "\n";
  if (auto game = as_game(shown_module())) {
    out << "Var of " << game->def().name << ":\n";
    for (const std::string& name : game->var().names()) {
      // The names come from the same store, which is why value() is dereferenced without a check.
      out << "  " << name << " " << engine::format_value(*game->var().value(name)) << "\n";
    }
    out << "Clips of " << game->def().name << ":\n";
    // Lists the clips as the game's definition declares them, not as they stand on the stage now.
    for (const engine::ClipSpec& clip : game->def().clips) {
      out << "  " << clip.scene << " " << clip.path << ": " << clip.kind->describe() << "\n";
    }
  }
  return out.str();
}

}  // namespace app
