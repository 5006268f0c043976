// Layout files: what they place where, and the errors they can hold.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/layout.h"
#include "runtime/runtime.h"

namespace engine {
namespace {

// Feeds small layout texts to parse_layout and checks either the parsed layout or the exact error
// string it leaves behind. Where placement or presses matter, a test hands the parsed NodeSpecs to
// build_node with a Runtime and then inspects the live objects, so parsing has to succeed before
// anything is built. The text below serves the parsing and building tests, which index its nodes
// by position, so reordering its lines changes what they look at. Repeats are checked by
// flattening nodes to strings and comparing them with a version written out by hand.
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
  // Stops the test here on a parse failure and prints the parser's message; the lines after it
  // dereference the layout.
  ASSERT_TRUE(layout) << error;
  ASSERT_EQ(layout->scenes.size(), 2u);
  const SceneLayout& p1 = *layout->scene("p1");
  ASSERT_EQ(p1.nodes.size(), 4u);
  // The trailing "static" on the wall line is what turns input off; hit1, without it, is the usual
  // case.
  EXPECT_FALSE(p1.nodes[0].takes_input);
  EXPECT_EQ(p1.nodes[1].rect, (runtime::Rect{100, 200, 120, 80}));
  EXPECT_EQ(p1.nodes[2].clip, "door");
  // A "-" in the ART place means no picture and is stored as an empty string, not as a dash.
  EXPECT_EQ(p1.nodes[2].art, "");
  EXPECT_EQ(p1.nodes[3].text, "3 4 2 5");
  EXPECT_TRUE(layout->scene("p2")->nodes[0].hidden);
  const ClipLayout& door = *layout->clip("door");
  EXPECT_EQ(door.frames, 20);
  // The label line sits among the clip's children in the text but goes into a name-to-frame map,
  // so children[0] below is still the leaf.
  EXPECT_EQ(door.labels.at("end"), 20);
  ASSERT_EQ(door.children[0].keys.size(), 2u);
  // The "~" between the leaf's two keys marks the first one as tweening towards the second.
  EXPECT_TRUE(door.children[0].keys[0].tween);
  // After "key" come frame, x, y, scale x, scale y, rotation and alpha, so "key 11 0 0 0.2 1 0 1"
  // squeezes the leaf to a fifth of its width at frame 11. The first key stops after x and y, so
  // the later values may be left out.
  EXPECT_DOUBLE_EQ(door.children[0].keys[1].scale_x, 0.2);
  EXPECT_DOUBLE_EQ(door.children[0].keys[1].x, 100);  // origin poses: the rectangle's centre
}

TEST(Layout, BuildsObjectsCentredOnTheirRectanglesAndClipsWithTheirFrames) {
  std::string error;
  auto layout = parse_layout("layout.txt", kLayout, &error);
  ASSERT_TRUE(layout) << error;
  runtime::Runtime rt;
  const SceneLayout& p1 = *layout->scene("p1");
  // The last argument is put in front of the art path as it stands, which is why it ends in a
  // slash.
  auto drawer = build_node(rt, p1.nodes[1], *layout, "/pkg/");
  // An object's position is the centre of its rectangle: 100 + 120 / 2 = 160 across and 200 + 80 /
  // 2 = 240 down. The bounds checked below still come out as the rectangle that was written.
  EXPECT_EQ(drawer->x(), 160);
  EXPECT_EQ(drawer->y(), 240);
  EXPECT_EQ(drawer->paint().image, "/pkg/rooms/drawer.svg");
  EXPECT_EQ(drawer->stage_bounds(), (runtime::Rect{100, 200, 120, 80}));
  // The node's "clip door" option makes build_node return a Clip built from that clip layout; the
  // cast gives null, and the next check fails, if it built a plain object.
  auto door = std::dynamic_pointer_cast<runtime::Clip>(build_node(rt, p1.nodes[2], *layout, ""));
  ASSERT_TRUE(door);
  rt.stage().add_child(door);
  EXPECT_NE(door->find("leaf"), nullptr);
  // "end" is frame 20. The leaf lives on frames 1-19 and the open door on 20-20, so the jump must
  // remove the one and create the other, which the two lookups after it confirm.
  door->goto_and_stop("end");
  EXPECT_EQ(door->find("leaf"), nullptr);
  EXPECT_NE(door->find("open"), nullptr);
}

// A thing of the scene with a remark says it above itself, on top of the scene, at a press; it
// takes the press even when static or of no art, and one of no art over its whole rectangle.
TEST(Layout, ARemarkIsSaidAboveItsThingAtAPress) {
  std::string error;
  auto layout = parse_layout("layout.txt",
                             "scene p1\n"
                             "  put window rooms/window.svg 300 40 100 120 static remark "
                             "\"Dusk over the hills.\"\n"
                             "  put shelf - 500 100 120 60 remark \"Dusty books.\"\n"
                             "  put hit1 rooms/drawer.svg 320 60 40 40\n",
                             &error);
  ASSERT_TRUE(layout) << error;
  runtime::Runtime rt;
  auto scene = rt.make<runtime::DisplayObject>("scene");
  rt.stage().add_child(scene);
  // Children added later lie on top, so adding the nodes in layout order puts hit1 over the window
  // it overlaps.
  for (const NodeSpec& n : layout->scene("p1")->nodes) {
    scene->add_child(build_node(rt, n, *layout, ""));
  }
  // The drawer, on top, keeps its presses; beside it the window takes them.
  EXPECT_EQ(rt.stage().hit_test({340, 80})->name(), "hit1");
  // The window spans 300 to 400 across and 40 to 160 down, while the drawer covers only 320 to 360
  // and 60 to 100, so this point belongs to the window alone. It is written as static, so it is
  // the remark that makes it take the press.
  EXPECT_EQ(rt.stage().hit_test({310, 150})->name(), "window");
  // A point 5 units in from the shelf's lower left corner: with no art to hit, the rectangle
  // itself has to answer right up to its edges.
  EXPECT_EQ(rt.stage().hit_test({505, 155})->name(), "shelf");
  rt.stage().pointer_down({310, 150});
  rt.stage().pointer_up({310, 150});
  auto note = scene->find("remark_note");
  ASSERT_TRUE(note);
  EXPECT_EQ(note->parent(), scene.get());
  // Being the last child keeps the note above the scene's other objects, including the drawer that
  // was added after the window.
  EXPECT_EQ(scene->children().back(), note);
  EXPECT_FALSE(scene->find("window")->find("remark_note"));
  // The note goes away by itself as time passes; no second press is needed.
  rt.advance(3000);
  EXPECT_FALSE(scene->find("remark_note"));
}

// Everything a layout says of a node but the line it was read from, to compare nodes by.
std::string describe(const NodeSpec& n) {
  std::ostringstream o;
  // Seventeen significant digits tell any two different doubles apart. A stepped value such as
  // -226.8 + 2 * 95 must therefore equal the double read from "-36.8" exactly, not just nearly.
  o.precision(17);
  const runtime::Rect& r = n.rect;
  const runtime::TextStyle& s = n.style;
  // The quotes round the text fields make an empty one visible, and the colour channels are turned
  // into int so that they print as numbers even if their type is a character type.
  o << (n.kind == NodeSpec::Kind::Text ? "text " : "put ") << n.name << " '" << n.art << "' " << r.x
    << " " << r.y << " " << r.w << " " << r.h << " input " << n.takes_input << " hidden "
    << n.hidden << " frames " << n.first << "-" << n.last << " clip '" << n.clip << "' text '"
    << n.text << "' remark '" << n.remark << "' style " << s.size << " " << int{s.color.r} << ","
    << int{s.color.g} << "," << int{s.color.b} << " " << s.bold << " " << static_cast<int>(s.align);
  for (const runtime::Keyframe& k : n.keys) {
    o << " key " << k.frame << " " << k.x << " " << k.y << " " << k.scale_x << " " << k.scale_y
      << " " << k.rotation << " " << k.alpha << " " << k.tween;
  }
  return o.str();
}

// Keeps the children in layout order, so a comparison also catches nodes made in the wrong order.
// Labels are not part of the result and have to be compared separately.
std::vector<std::string> describe(const ClipLayout& c) {
  std::vector<std::string> out;
  for (const NodeSpec& n : c.children) out.push_back(describe(n));
  return out;
}

TEST(Layout, RepeatsMakeTheSameNodesAsTheLinesWrittenOut) {
  // Both ends of a range count, so "N 1-3" runs three times. A stepped variable has its start
  // value on the first pass whatever N begins at: with N from 2 to 4, X is -226.8, -131.8, -36.8
  // and Y is 10, 7.5, 5. "$5" names no variable and stays as text, even inside quotes where $N is
  // replaced.
  constexpr const char* kRepeated = R"(clip dial 9
  repeat N 1-3
    text digit -37 -31 74 60 48 bold #efe2c6 centre "$N costs $5" frames $N-$N
    label at$N $N
  end
clip stand 8
  put base - 0 0 10 10 frames 1-8
  repeat N 2-4 X -226.8 step 95 Y 10 step -2.5
    # the rings
    put circle$N art/circle$N.svg $X $Y 80 80 frames 1-8 static key 1 $X 0 key $N 0 $Y
  end
)";
  constexpr const char* kWritten = R"(clip dial 9
  text digit -37 -31 74 60 48 bold #efe2c6 centre "1 costs $5" frames 1-1
  label at1 1
  text digit -37 -31 74 60 48 bold #efe2c6 centre "2 costs $5" frames 2-2
  label at2 2
  text digit -37 -31 74 60 48 bold #efe2c6 centre "3 costs $5" frames 3-3
  label at3 3
clip stand 8
  put base - 0 0 10 10 frames 1-8
  put circle2 art/circle2.svg -226.8 10.0 80 80 frames 1-8 static key 1 -226.8 0 key 2 0 10.0
  put circle3 art/circle3.svg -131.8 7.5 80 80 frames 1-8 static key 1 -131.8 0 key 3 0 7.5
  put circle4 art/circle4.svg -36.8 5.0 80 80 frames 1-8 static key 1 -36.8 0 key 4 0 5.0
)";
  std::string error;
  auto repeated = parse_layout("a.txt", kRepeated, &error);
  ASSERT_TRUE(repeated) << error;
  auto written = parse_layout("b.txt", kWritten, &error);
  ASSERT_TRUE(written) << error;
  for (const char* name : {"dial", "stand"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(describe(*repeated->clip(name)), describe(*written->clip(name)));
    // The labels prove that a variable works inside a name as well as alone: "label at$N $N" gives
    // at1 on frame 1, at2 on 2 and at3 on 3.
    EXPECT_EQ(repeated->clip(name)->labels, written->clip(name)->labels);
  }
  // Each made node is known by the line it was made from.
  const ClipLayout& stand = *repeated->clip("stand");
  // The base and three circles; the comment line inside the repeat makes no node.
  ASSERT_EQ(stand.children.size(), 4u);
  // The last circle comes from the tenth line of the text, the "put" inside the repeat. Comment
  // and "repeat" lines count towards that number, but passes through the repeat do not.
  EXPECT_EQ(stand.children[3].line, 10);
  EXPECT_EQ(repeated->clip("dial")->children[2].line, 3);
}

// Clip layouts c0 to c{n-1}, each holding the next; the last holds a plain object.
std::string clip_chain(int n) {
  std::string text;
  for (int k = 0; k < n; ++k) {
    text += "clip c" + std::to_string(k) + " 1\n  put n - 0 0 1 1";
    text += k + 1 < n ? " clip c" + std::to_string(k + 1) + "\n" : "\n";
  }
  return text;
}

TEST(Layout, ClipsNestUpToThirtyTwoDeep) {
  std::string error;
  // Exactly at the limit: 32 clips pass, and the scene that places c0 does not count as a level.
  // The error cases below hold the other side, a chain of 33.
  EXPECT_TRUE(
      parse_layout("f.txt", "scene p1\n  put a - 0 0 1 1 clip c0\n" + clip_chain(32), &error))
      << error;
}

// The expected strings fix the wording as well as the line. Several cases sit on a limit or check
// how a total is counted: 501 passes of two lines make 1002, and 0-2147483647 makes 2147483648
// lines, one more than a 32-bit int holds. Two layouts of 200 children each multiply to 40000
// objects, past the 20000 allowed. An alpha of -0.5 lies within 1 either way and so gets the alpha
// message, while 2 gets the general range message.
TEST(Layout, ErrorsNameTheFileAndTheLine) {
  struct Case {
    // Owns its text because some cases are put together at run time, from clip_chain or a
    // 5000-character string; the expected errors are plain literals.
    std::string text;
    const char* error;
  } cases[] = {
      {"put a - 0 0 1 1\n", "f.txt:1: 'put' before any scene or clip"},
      {"scene p1\n  put a b.svg 0 0 ten 1\n", "f.txt:2: 'ten' is not a number"},
      {"scene p1\n  put a b.svg 0 0 1\n", "f.txt:2: 'put' wants NAME ART X Y W H"},
      {"scene p1\n  put a b.svg 0 0 1 1 sparkle\n", "f.txt:2: unknown option 'sparkle'"},
      {"scene p1\n  put a b.svg 0 0 1 1 remark\n", "f.txt:2: 'remark' wants a quoted text"},
      {"scene p1\n  put a b.svg 0 0 1 1 remark old\n", "f.txt:2: 'remark' wants a quoted text"},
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
      // Repeats.
      {"clip c 9\n  repeat N 1-9\n    put a - 0 0 1 1\n", "f.txt:2: a repeat with no 'end'"},
      {"clip c 9\n  repeat N\n", "f.txt:2: 'repeat' wants NAME A-B, then any NAME START step STEP"},
      {"clip c 9\n  repeat N 9-1\n", "f.txt:2: 'repeat' wants a range like 1-9, got '9-1'"},
      {"clip c 9\n  repeat N 1-x\n", "f.txt:2: 'repeat' wants a range like 1-9, got '1-x'"},
      {"clip c 9\n  repeat n 1-2\n", "f.txt:2: a repeat's variables are capitals like N, not 'n'"},
      {"clip c 9\n  repeat N 1-2 N 0 step 1\n", "f.txt:2: 'N' twice in one repeat"},
      {"clip c 9\n  repeat N 1-2 X 0 by 1\n",
       "f.txt:2: 'X' wants START step STEP, numbers like -201 or 78.2"},
      {"clip c 9\n  repeat N 1-2 X 1e3 step 1\n",
       "f.txt:2: 'X' wants START step STEP, numbers like -201 or 78.2"},
      {"clip c 9\n  repeat N 1-2\n    repeat M 1-2\n", "f.txt:3: a repeat inside a repeat"},
      {"clip c 9\n  repeat N 1-2\nscene p1\n", "f.txt:3: 'scene' inside a repeat"},
      {"scene p1\n  put a - 0 0 1 1\nend\n", "f.txt:3: 'end' without a repeat"},
      {"clip c 9\n  repeat N 1-2\n    put d$M - 0 0 1 1\n  end\n",
       "f.txt:3: unknown variable '$M'"},
      {"scene p1\n  repeat N 1-2\n    put a - $N 0 x 1\n  end\n", "f.txt:3: 'x' is not a number"},
      {"clip c 3\n  repeat N 1-4\n    put a - 0 0 1 1 frames $N-$N\n  end\n",
       "f.txt:3: frames past the clip's last frame (3)"},
      {"clip c 9\n  repeat N 1-501\n    put a - 0 0 1 1\n    put b - 0 0 1 1\n  end\n",
       "f.txt:2: a repeat makes at most 1000 lines, not 1002"},
      {"scene p1\n  repeat N 0-2147483647\n    put a - 0 0 1 1\n  end\n",
       "f.txt:2: a repeat makes at most 1000 lines, not 2147483648"},
      // Clips holding each other, and nesting beyond any game.
      {"clip a 1\n  put b - 0 0 1 1 clip b\nclip b 1\n  put a - 0 0 1 1 clip a\n",
       "f.txt:4: clip layouts hold each other in a loop: 'a' holds 'b' holds 'a'"},
      {"scene p1\n  put x - 0 0 1 1 clip x\nclip x 1\n  put y - 0 0 1 1 clip y\n"
       "clip y 1\n  put z - 0 0 1 1 clip z\nclip z 1\n  put x - 0 0 1 1 clip x\n",
       "f.txt:8: clip layouts hold each other in a loop: 'x' holds 'y' holds 'z' holds 'x'"},
      {clip_chain(33), "f.txt:1: clip layout 'c0' nests more than 32 clips deep"},
      {"scene p1\n  put a - 0 0 1 1 clip c0\n" + clip_chain(30000),
       "f.txt:3: clip layout 'c0' nests more than 32 clips deep"},
      // Clips whose children fan out into many copies of another clip.
      {"clip b 1\n  repeat N 1-200\n    put x$N - 0 0 1 1\n  end\n"
       "clip a 1\n  repeat N 1-200\n    put b$N - 0 0 1 1 clip b\n  end\n",
       "f.txt:5: clip layout 'a' makes more than 20000 objects"},
      {"scene p1\n  repeat N 1-200\n    put b$N - 0 0 1 1 clip b\n  end\n"
       "clip b 1\n  repeat N 1-200\n    put x$N - 0 0 1 1\n  end\n",
       "f.txt:1: scene 'p1' makes more than 20000 objects"},
      // Numbers beyond any game.
      {"clip c 9\n  put a - 0 0 1 1 frames 1-9 key -2147483648 0 0 ~ key 9 0 0\n",
       "f.txt:2: a key's frame is 1 to 100000, not '-2147483648'"},
      {"clip c 9\n  put a - 0 0 1 1 key 0 0 0\n", "f.txt:2: a key's frame is 1 to 100000, not '0'"},
      {"clip c 100001\n", "f.txt:1: a clip layout has at most 100000 frames, not 100001"},
      {"scene p1\n  put a - 1e9 0 1 1\n", "f.txt:2: '1e9' is beyond 100000 either way"},
      {"scene p1\n  put a - 0 0 -200000 1\n", "f.txt:2: '-200000' is beyond 100000 either way"},
      {"scene p1\n  text t 0 3e5 1 1 20 bold #000000 left \"x\"\n",
       "f.txt:2: '3e5' is beyond 100000 either way"},
      {"clip c 9\n  put a - 0 0 1 1 key 1 0 5e5\n", "f.txt:2: '5e5' is beyond 100000 either way"},
      {"clip c 9\n  put a - 0 0 1 1 key 1 0 0 5000 1\n",
       "f.txt:2: '5000' is beyond 1000 either way"},
      {"clip c 9\n  put a - 0 0 1 1 key 1 0 0 1 1 1e7\n",
       "f.txt:2: '1e7' is beyond 36000 either way"},
      {"clip c 9\n  put a - 0 0 1 1 key 1 0 0 1 1 0 -0.5\n",
       "f.txt:2: a key's alpha is 0 to 1, not '-0.5'"},
      {"clip c 9\n  put a - 0 0 1 1 key 1 0 0 1 1 0 2\n", "f.txt:2: '2' is beyond 1 either way"},
      {"scene p1\n  text t 0 0 1 1 5000 bold #000000 left \"x\"\n",
       "f.txt:2: a text size is at most 1000, not '5000'"},
      {"scene p1\n  text t 0 0 1 1 20 bold #000000 left \"" + std::string(5000, 'x') + "\"\n",
       "f.txt:2: a text is at most 4096 bytes long, not 5000"},
  };
  for (const Case& c : cases) {
    // Prints the layout text of the failing case, since the cases have no names.
    SCOPED_TRACE(c.text);
    // A fresh string for each case, so a message left by an earlier one cannot satisfy the
    // comparison.
    std::string error;
    EXPECT_FALSE(parse_layout("f.txt", c.text, &error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace engine
