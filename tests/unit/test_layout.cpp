// Layout files: what they place where, and the errors they can hold.
#include <gtest/gtest.h>

#include "engine/layout.h"
#include "runtime/runtime.h"

namespace engine {
namespace {

constexpr const char* kLayout = R"(# a room and a door
scene p1
  put wall rooms/p1.svg 0 0 800 410 static
  put hit1 rooms/drawer.svg 100 200 120 80
  put anim1 - 400 100 200 300 clip door
  text clue_txt 300 40 200 40 24 bold #2a2118 centre "3 4 2 5"
scene p2
  put key1 items/key1.svg 375 200 50 50 hidden

clip door 20
  label end 20
  put leaf door/leaf.svg 0 0 200 300 frames 1-19 key 1 0 0 ~ key 11 0 0 0.2 1 0 1
  put open door/open.svg 0 0 200 300 frames 20-20
)";

TEST(Layout, ParsesScenesClipsAndTheirOptions) {
  std::string error;
  auto layout = parse_layout("layout.txt", kLayout, &error);
  ASSERT_TRUE(layout) << error;
  ASSERT_EQ(layout->scenes.size(), 2u);
  const SceneLayout& p1 = *layout->scene("p1");
  ASSERT_EQ(p1.nodes.size(), 4u);
  EXPECT_FALSE(p1.nodes[0].takes_input);
  EXPECT_EQ(p1.nodes[1].rect, (runtime::Rect{100, 200, 120, 80}));
  EXPECT_EQ(p1.nodes[2].clip, "door");
  EXPECT_EQ(p1.nodes[2].art, "");
  EXPECT_EQ(p1.nodes[3].text, "3 4 2 5");
  EXPECT_TRUE(layout->scene("p2")->nodes[0].hidden);
  const ClipLayout& door = *layout->clip("door");
  EXPECT_EQ(door.frames, 20);
  EXPECT_EQ(door.labels.at("end"), 20);
  ASSERT_EQ(door.children[0].keys.size(), 2u);
  EXPECT_TRUE(door.children[0].keys[0].tween);
  EXPECT_DOUBLE_EQ(door.children[0].keys[1].scale_x, 0.2);
  EXPECT_DOUBLE_EQ(door.children[0].keys[1].x, 100);  // origin poses: the rectangle's centre
}

TEST(Layout, BuildsObjectsCentredOnTheirRectanglesAndClipsWithTheirFrames) {
  std::string error;
  auto layout = parse_layout("layout.txt", kLayout, &error);
  ASSERT_TRUE(layout) << error;
  runtime::Runtime rt;
  const SceneLayout& p1 = *layout->scene("p1");
  auto drawer = build_node(rt, p1.nodes[1], *layout, "/pkg/");
  EXPECT_EQ(drawer->x(), 160);
  EXPECT_EQ(drawer->y(), 240);
  EXPECT_EQ(drawer->paint().image, "/pkg/rooms/drawer.svg");
  EXPECT_EQ(drawer->stage_bounds(), (runtime::Rect{100, 200, 120, 80}));
  auto door = std::dynamic_pointer_cast<runtime::Clip>(build_node(rt, p1.nodes[2], *layout, ""));
  ASSERT_TRUE(door);
  rt.stage().add_child(door);
  EXPECT_NE(door->find("leaf"), nullptr);
  door->goto_and_stop("end");
  EXPECT_EQ(door->find("leaf"), nullptr);
  EXPECT_NE(door->find("open"), nullptr);
}

TEST(Layout, ErrorsNameTheFileAndTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"put a - 0 0 1 1\n", "f.txt:1: 'put' before any scene or clip"},
      {"scene p1\n  put a b.svg 0 0 ten 1\n", "f.txt:2: 'ten' is not a number"},
      {"scene p1\n  put a b.svg 0 0 1\n", "f.txt:2: 'put' wants NAME ART X Y W H"},
      {"scene p1\n  put a b.svg 0 0 1 1 sparkle\n", "f.txt:2: unknown option 'sparkle'"},
      {"scene p1\n  put a b.svg 0 0 1 1 frames 1-2\n",
       "f.txt:2: 'frames' is for the children of a clip layout"},
      {"scene p1\nscene p1\n", "f.txt:2: scene 'p1' again"},
      {"clip c 0\n", "f.txt:1: 'clip' wants a name and a number of frames"},
      {"clip c 5\n  label end 6\n", "f.txt:2: 'label' wants a name and a frame of the clip"},
      {"clip c 5\n  put a - 0 0 1 1 frames 3-9\n",
       "f.txt:2: frames past the clip's last frame (5)"},
      {"scene p1\n  put a - 0 0 1 1 clip nope\n", "f.txt:2: no clip layout named 'nope'"},
      {"scene p1\n  text t 0 0 1 1 20 heavy #000000 left \"x\"\n",
       "f.txt:2: a text is bold or regular, not 'heavy'"},
      {"scene p1\n  text t 0 0 1 1 20 bold red left \"x\"\n",
       "f.txt:2: a colour is #RRGGBB, not 'red'"},
      {"scene p1\n  put a \"b.svg 0 0 1 1\n", "f.txt:2: unterminated quote (opened at column 9)"},
      {"scene p1\n  put a - 0 0 1 1\n  dance\n", "f.txt:3: unknown line 'dance'"},
      {"clip c 9\n  put a - 0 0 1 1 frames 1-9 key 5 0 0 key 2 0 0\n",
       "f.txt:2: keys must go forward in frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(parse_layout("f.txt", c.text, &error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace engine
