// What the engine's parts (navigation, the inventory bar, the heads-up display) get of the game
// they run in: its data and store, the scene shown and the way to another, the sounds, the input
// lock and the play's scope. The game root gives it and alone wires the parts to each other.
#pragma once

#include <string>

#include "engine/game.h"
#include "engine/var.h"
#include "runtime/runtime.h"

namespace engine {

struct GamePackage;

// The `Taken` and `Hitted` flags of one item, looked up once.
struct ItemFlags {
  FlagRef taken;
  FlagRef hitted;
};

class PlayContext {
 public:
  virtual runtime::Runtime& runtime() const = 0;
  virtual const GamePackage& package() const = 0;
  virtual const GameDefinition& def() const = 0;
  virtual Var& var() = 0;
  // The flags of an item of the game, or null when the store has no `Taken` flag for it.
  virtual const ItemFlags* item_flags(const std::string& item) const = 0;
  // The display object holding the scene shown now and the controls around it.
  virtual runtime::DisplayObject& stage_root() = 0;
  // The label of the scene shown now.
  virtual std::string scene_label() const = 0;
  // Goes to a scene now.
  virtual void go(const std::string& label) = 0;
  virtual void playSound(const std::string& id) = 0;
  virtual void start_music() = 0;
  virtual int soundStatus() const = 0;
  virtual void set_soundStatus(int s) = 0;
  virtual void mouse_disable_fun() = 0;
  virtual void mouse_enable_fun() = 0;
  // Whether input waits for something playing its answer (mouse_disable_fun until enabled).
  virtual bool input_locked() const = 0;
  virtual bool gameEnd() const = 0;
  virtual runtime::ScopeId play_scope() = 0;

 protected:
  ~PlayContext() = default;
};

}  // namespace engine
