// A game's layout file: which object sits where in each scene, its size, its art, the frames it
// is present on within its clip and its key-framed poses. Behaviour is code; this is only
// placement.
//
//   # a comment
//   scene p1                                   a scene of the game root, by label
//     put wall rooms/p1.svg 0 0 800 410 static
//     put hit1 rooms/p1_drawer.svg 120 210 140 90
//     put anim1 - 420 80 220 300 clip door     an instance of the clip layout "door"
//     text clue_txt 300 40 200 40 24 bold #2a2118 centre "3 4 2 5"
//   clip door 20                               a clip layout of 20 frames
//     label end 20
//     put leaf door/leaf.svg 0 0 220 300 frames 1-20 key 1 0 0 key 12 0 0 0.2 1 0 1
//
// `put NAME ART X Y W H` places an object whose art (a path in the package, or - for none) fills
// the rectangle X Y W H of its parent (top-left corner and size); its origin is the rectangle's
// centre. Options: `static` (takes no input), `hidden`, `frames A-B` (inside a clip layout; a
// scene's objects are on its one frame), `clip LAYOUT`, and `key F X Y [SX SY ROT ALPHA] [~]`
// (a pose at frame F, its rectangle's top-left at X Y; ~ moves it evenly to the next key), and
// `remark "TEXT"`: a press on it says TEXT in a line just above it for a moment (a thing of the
// scene that does nothing else: a window, a painting, a lamp), so that no tap goes unanswered.
// An object with a remark takes input even when `static`, and one of no art takes presses over
// its whole rectangle. Put remarks before the objects that do something, so that those stay on
// top.
//
// A repeat says lines once that would be written out with only numbers changing:
//
//   clip dial_red 9
//     repeat N 1-9                             the lines up to `end` for N = 1, 2, ... 9
//       text digit -37 -31 74 60 48 bold #efe2c6 centre "$N" frames $N-$N
//     end
//   clip dial1 8
//     repeat N 1-4 X -201 step 104             X = -201, -97, 7, 111 alongside N
//       put d$N art/dial_red.svg $X -94 90 90 frames 1-8 clip dial_red
//     end
//
// `repeat NAME A-B` reads the lines up to its `end` once for each whole NAME from A to B
// (0 <= A <= B), with each `$NAME` in them (in names, paths, numbers or quoted texts) replaced by
// it; each further `NAME START step STEP` is a variable that starts at START and grows by STEP on
// each turn, written with as many decimals as START and STEP have. Variables are capitals (N, X,
// COL2); a $ before anything else is kept as it is, as is every $ outside a repeat. A repeat holds
// `put`, `text` and `label` lines, no `scene`, `clip` or other repeat, and makes at most 1000
// lines.
// Errors name the written line the bad one was made from.
//
// Limits no real game comes near: a clip layout has at most 100000 frames and key frames are
// 1 to 100000; positions and sizes are at most 100000 either way, a key's scales 1000, its turn
// 36000 degrees and its alpha 0 to 1; a text size is at most 1000 and a text 4096 bytes; clip
// layouts nest at most 32 deep and never hold each other in a loop. A line holds no control
// characters but tabs (and a carriage return at its end).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display.h"

namespace engine {

struct NodeSpec {
  enum class Kind { Object, Text };
  Kind kind = Kind::Object;
  std::string name;
  std::string art;  // path relative to the package, empty for none
  runtime::Rect rect;
  bool takes_input = true;
  bool hidden = false;
  int first = 1;
  int last = 1;
  std::vector<runtime::Keyframe> keys;  // in the parent's space, origin poses
  std::string clip;                     // clip layout name, empty for a plain object
  std::string remark;                   // what a press on it says, empty for nothing
  // Text nodes.
  std::string text;
  runtime::TextStyle style;
  int line = 0;  // where the layout file gives it
};

struct ClipLayout {
  std::string name;
  int frames = 1;
  std::map<std::string, int> labels;
  std::vector<NodeSpec> children;
  int line = 0;
};

struct SceneLayout {
  std::string label;
  std::vector<NodeSpec> nodes;
  int line = 0;
};

struct Layout {
  std::vector<SceneLayout> scenes;
  std::map<std::string, ClipLayout> clips;

  const SceneLayout* scene(std::string_view label) const;
  const ClipLayout* clip(std::string_view name) const;
};

// Parses a layout file; on the first error: nullopt and `error` reads "FILE:LINE: what".
std::optional<Layout> parse_layout(const std::string& file, std::string_view text,
                                   std::string* error);

// Told of every clip a node builds, at any depth, with its path from the scene (instance names
// joined by dots), before the clip's first frame runs.
using ClipMade = std::function<void(const std::string& path, runtime::Clip& clip)>;

// Builds the display object of a node; clip nodes become `runtime::Clip`s with their children
// placed on their frame ranges. `art_root` is prefixed to art paths. `parent` is the path of the
// clip the node sits in (empty for a scene's own objects).
runtime::ObjectPtr build_node(runtime::Runtime& rt, const NodeSpec& node, const Layout& layout,
                              const std::string& art_root, const ClipMade& made = {},
                              const std::string& parent = {});

// The placement of a node on a clip's timeline (frames `node.first` to `node.last`).
runtime::Placement placement_of(const NodeSpec& node, const Layout& layout,
                                const std::string& art_root, const ClipMade& made = {},
                                const std::string& parent = {});

}  // namespace engine
