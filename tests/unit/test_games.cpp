// What the three games' rooms and close-ups draw holds together with where their items are taken
// and placed: a room's picture of an item lies inside the hotspot that leads to the close-up where
// the item is taken, so a tap on the picture opens it, and a placed piece never wears the picture
// (with its number badge) that the item wears in the bar. Bounds come from the layout data.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/package.h"
#include "games/game1/game1.h"
#include "games/game2/game2.h"
#include "games/game3/game3.h"

namespace games {
namespace {

struct Game {
  const char* module;
  engine::GameDefinition (*define)();
  const char* dir;
};

// Names the game in a failed test's parameters.
void PrintTo(const Game& g, std::ostream* out) {
  *out << g.module;
}

const Game kGames[] = {{"Game1", game1, "/games/game1"},
                       {"Game2", game2, "/games/game2"},
                       {"Game3", game3, "/games/game3"}};

// The game's package as the app loads it, its data checked against its layout.
std::unique_ptr<engine::GamePackage> load(const Game& g) {
  std::string error;
  auto package = engine::load_game_package(
      g.define(),
      {std::string(ESCAPE_TRIO_SOURCE) + g.dir, ESCAPE_TRIO_SOURCE "/assets/engine/", "", true},
      &error);
  EXPECT_EQ(error, "");
  return package;
}

// A rectangle as "(x y w h)".
std::string text(const runtime::Rect& r) {
  std::ostringstream out;
  out << "(" << r.x << " " << r.y << " " << r.w << " " << r.h << ")";
  return out.str();
}

// Whether `inner` lies wholly inside `outer`, edges included.
bool inside(const runtime::Rect& inner, const runtime::Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// The first node of that name among `nodes`, or null.
const engine::NodeSpec* node_in(const std::vector<engine::NodeSpec>& nodes,
                                const std::string& name) {
  for (const engine::NodeSpec& n : nodes) {
    if (n.name == name) return &n;
  }
  return nullptr;
}

// The clip layout of the clip at `path` in a scene: instance names joined by dots.
const engine::ClipLayout* clip_at(const engine::Layout& layout, const engine::SceneLayout& scene,
                                  const std::string& path) {
  const std::vector<engine::NodeSpec>* nodes = &scene.nodes;
  const engine::ClipLayout* clip = nullptr;
  std::istringstream names(path);
  for (std::string name; std::getline(names, name, '.');) {
    const engine::NodeSpec* n = node_in(*nodes, name);
    clip = n ? layout.clip(n->clip) : nullptr;
    if (!clip) return nullptr;
    nodes = &clip->children;
  }
  return clip;
}

// Where an item is taken: the close-up that offers it and the picture it wears in the bar.
struct Taken {
  std::string scene;
  std::string art;
};

// Every item a close-up or a clip of one offers, with where it is taken.
std::map<std::string, std::vector<Taken>> where_taken(const engine::GamePackage& p) {
  std::map<std::string, std::vector<Taken>> out;
  for (const auto& [k, entry] : p.def.scenes) {
    const std::string label = "p" + std::to_string(k);
    const engine::SceneLayout* scene = p.layout.scene(label);
    for (const std::string& item : entry.items) {
      const engine::NodeSpec* n = scene ? node_in(scene->nodes, item) : nullptr;
      out[item].push_back({label, n ? n->art : ""});
    }
  }
  for (const engine::ClipSpec& c : p.def.clips) {
    const engine::SceneLayout* scene = p.layout.scene(c.scene);
    const engine::ClipLayout* clip = scene ? clip_at(p.layout, *scene, c.path) : nullptr;
    for (const std::string& item : c.kind->offered_items()) {
      const engine::NodeSpec* n = clip ? node_in(clip->children, item) : nullptr;
      out[item].push_back({c.scene, n ? n->art : ""});
    }
  }
  return out;
}

// The controls of a room that lead to a scene: its hotspots, by the game's tables or by their
// numbers, and its links.
std::vector<std::string> controls_to(const engine::GameDefinition& def, const std::string& room,
                                     const std::string& scene) {
  std::vector<std::string> out;
  if (def.hotspots_by_number) {
    out.push_back("hit" + std::to_string(std::stoi(scene.substr(1)) - 3));
  } else if (auto it = def.hotspots.find(room); it != def.hotspots.end()) {
    for (const auto& [n, to] : it->second) {
      if (to == scene) out.push_back("hit" + std::to_string(n));
    }
  }
  for (const engine::SceneLink& link : def.scenes.at(std::stoi(room.substr(1))).links) {
    if (link.to == scene) out.push_back(link.control);
  }
  return out;
}

class Games : public ::testing::TestWithParam<Game> {};

TEST_P(Games, EachRoomPictureOfAnItemLiesInsideTheHotspotOfTheCloseUpWhereItIsTaken) {
  auto p = load(GetParam());
  ASSERT_TRUE(p);
  const auto taken = where_taken(*p);
  for (const auto& [k, entry] : p->def.scenes) {
    if (entry.kind != engine::SceneKind::Room) continue;
    const std::string room = "p" + std::to_string(k);
    const engine::SceneLayout* scene = p->layout.scene(room);
    ASSERT_TRUE(scene) << room;
    // Its pictures of items: those hidden once taken, and anything else shown only until an
    // item is taken (a prize in an opened drawer).
    std::vector<std::pair<std::string, std::string>> pictures(entry.taken_pictures.begin(),
                                                              entry.taken_pictures.end());
    for (const engine::ShownWhile& s : entry.shown_while) {
      const std::string suffix = "Taken";
      if (s.set || !s.flag.ends_with(suffix)) continue;
      const std::string item = s.flag.substr(0, s.flag.size() - suffix.size());
      if (taken.contains(item)) pictures.emplace_back(s.object, item);
    }
    for (const auto& [picture, item] : pictures) {
      const std::string where =
          p->def.name + ": room " + room + ": picture " + picture + " of item " + item;
      const engine::NodeSpec* drawn = node_in(scene->nodes, picture);
      ASSERT_TRUE(drawn) << where << ": not in the layout";
      ASSERT_TRUE(taken.contains(item)) << where << ": no close-up offers it";
      std::vector<std::string> misses;
      bool opens = false;
      for (const Taken& t : taken.at(item)) {
        for (const std::string& control : controls_to(p->def, room, t.scene)) {
          const engine::NodeSpec* hotspot = node_in(scene->nodes, control);
          if (!hotspot) continue;
          if (inside(drawn->rect, hotspot->rect)) opens = true;
          misses.push_back(control + " of " + t.scene + " at " + text(hotspot->rect));
        }
      }
      if (misses.empty()) {
        ADD_FAILURE() << where << ": no control of the room leads to where it is taken";
      } else {
        EXPECT_TRUE(opens) << where << " at " << text(drawn->rect) << " is not inside "
                           << misses.front();
      }
    }
  }
}

TEST_P(Games, APlacedPieceNeverWearsThePictureItsItemWearsInTheBar) {
  auto p = load(GetParam());
  ASSERT_TRUE(p);
  const auto taken = where_taken(*p);
  auto check = [&](const std::string& where, const engine::NodeSpec& drawn,
                   const std::string& item) {
    auto it = taken.find(item);
    if (it == taken.end()) return;
    for (const Taken& t : it->second) {
      EXPECT_NE(drawn.art, t.art) << p->def.name << ": " << where << ": " << drawn.name << " draws "
                                  << item << " placed as it is in the bar";
    }
  };
  // The pieces a target shows as placed.
  for (const engine::UseRule& r : p->def.rules) {
    const engine::SceneLayout* scene = p->layout.scene(r.scene);
    const engine::ClipLayout* clip = scene ? clip_at(p->layout, *scene, r.target) : nullptr;
    ASSERT_TRUE(clip) << p->def.name << ": " << r.scene << "." << r.target;
    for (const std::string& piece : r.pieces()) {
      if (const engine::NodeSpec* n = node_in(clip->children, piece))
        check(r.scene + "." + r.target, *n, piece);
    }
  }
  // The pictures a room shows once a piece is placed.
  for (const auto& [k, entry] : p->def.scenes) {
    const std::string label = "p" + std::to_string(k);
    const engine::SceneLayout* scene = p->layout.scene(label);
    for (const engine::ShownWhile& s : entry.shown_while) {
      const std::string suffix = "Hitted";
      if (!s.set || !s.flag.ends_with(suffix) || !scene) continue;
      if (const engine::NodeSpec* n = node_in(scene->nodes, s.object))
        check(label, *n, s.flag.substr(0, s.flag.size() - suffix.size()));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllThree, Games, ::testing::ValuesIn(kGames),
                         [](const auto& game) { return std::string(game.param.module); });

}  // namespace
}  // namespace games
