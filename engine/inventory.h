// The inventory bar and the use of items: offering and collecting items with their fly-in,
// the scrolling strip, removal with the gap closed, and dragging an item onto a target under the
// scene's use rule.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace engine {

class PlayContext;

class Inventory {
 public:
  explicit Inventory(PlayContext& game);
  ~Inventory();

  // What a press on a bar item may do before its drag starts (open an examine view: true when
  // it did).
  void on_pick_up(std::function<bool(runtime::DisplayObject& item)> fn);
  // What any press on the stage does while a play runs (the tap effect).
  void on_stage_press(std::function<void(runtime::Point)> fn);
  // What an item let go over the scene and not taken there does at the point it was let go
  // (the "no" mark), besides its own answer.
  void on_refused_drop(std::function<void(runtime::Point)> fn);

  // The bar `invMc` (at the origin, unscaled) with its arrows `Lbtn`, `Rbtn`, its strip `mc` and
  // the counts `Lcount`, `Rcount` of the items out of sight beyond each end ("+2", hidden at 0),
  // as the playing scenes show it.
  runtime::ObjectPtr make_bar();
  // "init": prepares the roll-over glow, then resets the play state (not scrolling, nothing held,
  // an empty list, the strip = `invMc`'s `mc`).
  void prepare_glow();
  void reset();
  // The set-up 1 ms after "init" (`Main`): the strip at its start, the arrows wired, and the four
  // stage handlers (press: the tap effect; release; leaving the stage; every frame).
  void Main();

  // Offers a scene's item: hidden when already taken, else pressable to collect.
  void add_list_fun(runtime::DisplayObject& item);
  // Removes the first item of that name from the bar and closes the gap; no match does nothing.
  void remove_inv_item(const std::string& name);
  // Game over: the stage handlers go, the bar empties.
  void removeAllFun();

  // Items in the bar, oldest first.
  std::vector<std::string> names() const;
  bool dragging() const;

 private:
  struct State;
  PlayContext& game_;
  std::unique_ptr<State> s_;
};

}  // namespace engine
