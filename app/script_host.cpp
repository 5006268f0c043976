/*
 * Gives every optional question and action of a script host a default refusal that carries its
 * reason, so that a host for the runner's tests has to supply only its runtime.
 */
#include "app/script_host.h"

namespace app {

Answer<runtime::ObjectPtr> ScriptHost::game_root() {
  return Answer<runtime::ObjectPtr>::none(kNoGame);
}

Answer<runtime::ObjectPtr> ScriptHost::shell_root() {
  return Answer<runtime::ObjectPtr>::none(kNoShell);
}

Answer<std::string> ScriptHost::scene() {
  return Answer<std::string>::none(kNoShellOrGame);
}

Answer<std::string> ScriptHost::launcher() {
  return Answer<std::string>::none(kNoShell);
}

Answer<ScriptValue> ScriptHost::var(const std::string&) {
  return Answer<ScriptValue>::none(kNoGame);
}

Answer<ScriptValue> ScriptHost::data(const std::string&) {
  return Answer<ScriptValue>::none(kNoShell);
}

Answer<std::vector<std::string>> ScriptHost::inventory() {
  return Answer<std::vector<std::string>>::none(kNoGame);
}

Answer<bool> ScriptHost::overlay() {
  return Answer<bool>::none(kNoShell);
}

Answer<std::vector<std::string>> ScriptHost::take_adlog() {
  return Answer<std::vector<std::string>>::none(kNoAds);
}

Answer<runtime::LiveCount> ScriptHost::orphans() {
  return Answer<runtime::LiveCount>::none(kNoShellOrGame);
}

// `why` must point to a string, as it is written without a test; the runner turns this refusal
// into a note, while a refused screenshot fails its line.
bool ScriptHost::set_load_delay(runtime::Millis, std::string* why) {
  *why = kNoShellOrGame;
  return false;
}

bool ScriptHost::screenshot(const std::string&, std::string* why) {
  *why = kNoPainter;
  return false;
}

// Not empty, so a dump still shows its state part.
std::string ScriptHost::dump_state() {
  return std::string("no state store: ") + kNoGame;
}

}  // namespace app
