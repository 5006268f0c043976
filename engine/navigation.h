// Moving between scenes: the rooms' arrows and hotspots, close-ups with their back button, and
// examine views opened from the inventory bar and closed by their close rule.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace engine {

class PlayContext;

class Navigator {
 public:
  explicit Navigator(PlayContext& game);
  ~Navigator();

  // How a close-up offers its items and how closing an examine view takes one out of the bar.
  void on_offer(std::function<void(runtime::DisplayObject& item)> fn);
  void on_remove(std::function<void(const std::string& name)> fn);

  // What makes `back_btn`, `left_btn`, `right_btn` and the examine views' cue `drop_cue` (a
  // line over the top of the stage that takes no input), as the playing scenes show them.
  std::vector<std::function<runtime::ObjectPtr(runtime::Runtime&)>> controls();
  // A new play: the back lists `bg1Array` to `bg3Array`, built anew.
  void build_back_lists();
  // A new play: hides `back_btn`, `left_btn`, `right_btn` and the cue `drop_cue`, which the
  // play's first examine view that takes an item shows again.
  void hide_controls();
  // A new play: subscribes the clicks of `back_btn`, `right_btn` and `left_btn`.
  void wire_controls();
  // The entry script of playing scene "p" + k, by the scene's kind (room, close-up, examine view).
  void enter_scene(int k);
  // The examine branch of a press on a bar item: when the item opens a view and no view is open,
  // hides it, remembers it and the scene, and opens the view; true when it did.
  bool open_examine(runtime::DisplayObject& item);
  // The item being examined (`zomMc`), if any.
  runtime::ObjectPtr zomMc() const;

 private:
  struct State;
  PlayContext& game_;
  std::unique_ptr<State> s_;
};

}  // namespace engine
