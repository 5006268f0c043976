/*
 * Builds a game's rules and clips from short calls and works out the store fields they imply.
 * add_target() makes a clip kind and its use rule from the same data, so both rely on the same
 * flag or counter names. derive_fields() reads the scenes, clips, examine views and rules, so it
 * has to run after the last of them is added.
 */
#include "engine/game.h"

#include <set>

#include "engine/kinds.h"

namespace engine {

// A set "gear" with count 3 gives gear1, gear2, gear3; a single rule gives its item unnumbered and
// ignores `count`.
std::vector<std::string> UseRule::pieces() const {
  if (kind == Kind::Single) return {item};
  std::vector<std::string> out;
  for (int m = 1; m <= count; ++m) out.push_back(item + std::to_string(m));
  return out;
}

UseRule single_rule(std::string scene, std::string target, std::string item) {
  UseRule r;
  r.scene = std::move(scene);
  r.target = std::move(target);
  r.item = std::move(item);
  return r;
}

UseRule counted_rule(std::string scene, std::string target, std::string base, int count,
                     std::string counter) {
  UseRule r = single_rule(std::move(scene), std::move(target), std::move(base));
  r.kind = UseRule::Kind::CountedSet;
  r.count = count;
  r.counter = std::move(counter);
  return r;
}

UseRule flagged_rule(std::string scene, std::string target, std::string base, int count) {
  UseRule r = single_rule(std::move(scene), std::move(target), std::move(base));
  r.kind = UseRule::Kind::FlaggedSet;
  r.count = count;
  return r;
}

void GameDefinition::add_clip(std::string scene, std::string path, std::shared_ptr<ClipKind> kind) {
  clips.push_back({std::move(scene), std::move(path), std::move(kind)});
}

void GameDefinition::add_target(UseRule rule, InputLock lock, LastFrameWork work) {
  TargetSpec t;
  switch (rule.kind) {
    case UseRule::Kind::Single:
      t.done_flag = rule.item + "Hitted";
      break;
    case UseRule::Kind::CountedSet:
      t.counter = rule.counter;
      t.count = rule.count;
      break;
    case UseRule::Kind::FlaggedSet:
      t.all_pieces = true;
      break;
  }
  if (rule.kind != UseRule::Kind::Single) {
    t.piece_base = rule.item;
    t.pieces = rule.count;
  }
  t.lock = lock;
  t.work = std::move(work);
  // The clip takes copies of the scene and target, so the rule is still whole when the next line
  // moves it away.
  add_clip(rule.scene, rule.target, clip_kind(std::move(t)));
  rules.push_back(std::move(rule));
}

// emplace() leaves an id that is already there alone, so a game's own file wins over the engine's
// default.
std::map<std::string, std::string> sound_files(const GameDefinition& def) {
  std::map<std::string, std::string> files = def.sounds;
  for (const char* id : kEngineSounds) files.emplace(id, std::string("sounds/") + id + ".wav");
  return files;
}

void derive_fields(GameDefinition& def) {
  std::set<std::string> declared;
  for (const FieldSpec& f : def.fields) declared.insert(f.name);
  std::vector<FieldSpec> derived;
  // The first mention of a name wins: a field the game declared keeps its own initial value, and
  // an item found in several places gets one flag.
  auto add = [&](const std::string& name, FieldValue initial) {
    if (declared.insert(name).second) derived.push_back({name, std::move(initial)});
  };
  for (const auto& [k, scene] : def.scenes) {
    for (const std::string& item : scene.items) add(item + "Taken", false);
    for (const auto& [picture, item] : scene.taken_pictures) add(item + "Taken", false);
  }
  for (const ClipSpec& c : def.clips) {
    for (const std::string& item : c.kind->offered_items()) add(item + "Taken", false);
  }
  for (const ExamineView& v : def.examine_views) {
    for (const std::string& item : v.items) add(item + "Taken", false);
  }
  for (const UseRule& r : def.rules) {
    // A counted set "gear" of 2 adds gear1Hitted and gear2Hitted, plus its counter at 0. The
    // counter is an int64 because KindBinder::number() asks the store for that type.
    for (const std::string& piece : r.pieces()) add(piece + "Hitted", false);
    if (r.kind == UseRule::Kind::CountedSet) add(r.counter, std::int64_t{0});
  }
  // Derived fields go before the declared ones, in the order they were found. A second call with
  // unchanged data adds nothing, since their names now count as declared.
  def.fields.insert(def.fields.begin(), derived.begin(), derived.end());
}

}  // namespace engine
