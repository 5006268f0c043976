// The script runner on a small display tree: path resolution, input through the stage's hit
// test, time, every check passing and failing, the host's default answers, the output and the
// exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "app/script_run.h"

namespace app {
namespace {

using runtime::Clip;
using runtime::Color;
using runtime::DisplayObject;
using runtime::EventType;
using runtime::ObjectPtr;
using runtime::Rect;

// A host whose answers a test sets; an unset answer falls back to the default, as a build
// without a shell or game would.
class TestHost : public ScriptHost {
 public:
  // The runner and the test work on this same runtime, so what a test sets up or reads here is
  // what the script acts on.
  runtime::Runtime& runtime() override { return rt; }
  // A null pointer selects the base class's answer, so a test can have one root and not the other.
  Answer<ObjectPtr> game_root() override {
    return game ? Answer<ObjectPtr>::of(game) : ScriptHost::game_root();
  }
  Answer<ObjectPtr> shell_root() override {
    return shell ? Answer<ObjectPtr>::of(shell) : ScriptHost::shell_root();
  }
  Answer<std::string> scene() override {
    return scene_label ? Answer<std::string>::of(*scene_label) : ScriptHost::scene();
  }
  Answer<std::string> launcher() override {
    return launcher_label ? Answer<std::string>::of(*launcher_label) : ScriptHost::launcher();
  }
  // There are two ways to have no answer: without a store the default speaks, and with one an
  // unknown name gets a message that names the field. The checks print whichever reason comes
  // back.
  Answer<ScriptValue> var(const std::string& name) override {
    if (!has_store) return ScriptHost::var(name);
    auto it = vars.find(name);
    if (it == vars.end()) return Answer<ScriptValue>::none("Var has no field '" + name + "'");
    return Answer<ScriptValue>::of(it->second);
  }
  // Knows a single name; other names, and this one while unset, fall back to the default.
  Answer<ScriptValue> data(const std::string& name) override {
    if (name == "timeCount" && time_count) return Answer<ScriptValue>::of(*time_count);
    return ScriptHost::data(name);
  }
  Answer<std::vector<std::string>> inventory() override {
    return items ? Answer<std::vector<std::string>>::of(*items) : ScriptHost::inventory();
  }
  Answer<bool> overlay() override {
    return overlay_up ? Answer<bool>::of(*overlay_up) : ScriptHost::overlay();
  }
  // Hands over the calls and forgets them. The copy is made before the clear, and the optional
  // stays set, so the next take answers with an empty list and not with no answer.
  Answer<std::vector<std::string>> take_adlog() override {
    if (!adlog) return ScriptHost::take_adlog();
    auto calls = Answer<std::vector<std::string>>::of(*adlog);
    adlog->clear();
    return calls;
  }
  Answer<runtime::LiveCount> orphans() override {
    return left ? Answer<runtime::LiveCount>::of(*left) : ScriptHost::orphans();
  }
  // Draws nothing: it records the path it was given, which lets a test check the paths the runner
  // built. With paint off the base class refuses and fills in the reason.
  bool screenshot(const std::string& path, std::string* why) override {
    if (!paint) return ScriptHost::screenshot(path, why);
    shots.push_back(path);
    return true;
  }
  std::string dump_state() override {
    return has_store ? "Var: door true" : ScriptHost::dump_state();
  }

  // Declared before the object pointers, so that these are released first: members are destroyed
  // in reverse order.
  runtime::Runtime rt;
  ObjectPtr game, shell;
  // Unset is not the same as empty here: unset means the host has no answer, while an empty value
  // would be an answer.
  std::optional<std::string> scene_label, launcher_label;
  // Switches var and dump_state together from the defaults to this host's own data.
  bool has_store = false;
  std::map<std::string, ScriptValue> vars;
  std::optional<ScriptValue> time_count;
  std::optional<std::vector<std::string>> items, adlog;
  std::optional<bool> overlay_up;
  std::optional<runtime::LiveCount> left;
  // While false, a screenshot fails as it does in a build that cannot draw.
  bool paint = false;
  std::vector<std::string> shots;
};

// What one run left behind. The status starts at -1, which is neither the 0 of a passed run nor
// the 1 of a failed one.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// A room on the stage:
//   room (0,0 800x400)
//     panel (50,50 200x200)  > hit3 id 1 (100,100 40x40 on the stage), ghost (input off)
//     hit3 id 2 (400,100 40x40)
//     secret (hidden, 500,300) > gem
//     door: a stopped clip, frames 1 "shut" and 5 "open" of 10, val 3
//     spinner: a playing clip of 10 frames
//     title: a text field
//   bar (0,400 800x80) > slot > key1
class World {
 public:
  World() {
    auto& stage = host.rt.stage();
    room = box("room", {0, 0, 800, 400}, stage);
    panel = box("panel", {50, 50, 200, 200}, *room);
    // Positions are in the parent: 50 in a panel that itself sits at 50 gives 100 on the stage.
    box("hit3", {50, 50, 40, 40}, *panel)->set_field("id", 1);
    ghost = box("ghost", {150, 150, 40, 40}, *panel);
    // The panel's own art lies under the ghost, so a press there falls to the panel and not
    // through to the room.
    ghost->set_mouse_enabled(false);
    // The same name as the one in the panel, told apart by id. It comes later in the tree, so a
    // plain hit3 finds the other one.
    box("hit3", {400, 100, 40, 40}, *room)->set_field("id", 2);
    auto secret = box("secret", {500, 300, 40, 40}, *room);
    // Hides the gem as well, although the gem's own visible setting stays on; the checks tell
    // these two cases apart.
    secret->set_visible(false);
    box("gem", {0, 0, 10, 10}, *secret);
    door = host.rt.make<Clip>("door", 10);
    door->set_paint(runtime::Paint::box({0, 0, 100, 150}, Color::rgb(0x884400)));
    door->set_position({600, 50});
    door->add_label("shut", 1);
    door->add_label("open", 5);
    door->set_field("val", 3);
    room->add_child(door);
    // Holds the clip at frame 1, its shut label, while the spinner below is left playing to show
    // the frames going by.
    door->stop();
    spinner = host.rt.make<Clip>("spinner", 10);
    room->add_child(spinner);
    auto title =
        host.rt.make<runtime::TextField>("title", Rect{0, 0, 300, 40}, runtime::TextStyle{});
    title->set_text("Find the key");
    room->add_child(title);
    auto bar = box("bar", {0, 400, 800, 80}, stage);
    // The inner call builds the slot in the bar first, then the key goes into it, at (10, 410) on
    // the stage.
    box("key1", {10, 10, 60, 60}, *box("slot", {0, 0, 80, 80}, *bar));
  }

  // The paint starts at the object's own origin and the position is set apart from it, so x and y
  // in a check are the offsets given here, relative to the parent.
  ObjectPtr box(const std::string& name, Rect r, DisplayObject& parent) {
    auto o = host.rt.make<DisplayObject>(name);
    o->set_paint(runtime::Paint::box({0, 0, r.w, r.h}, Color::rgb(0x808080)));
    o->set_position({r.x, r.y});
    parent.add_child(o);
    return o;
  }

  // Answers for every check that goes through the host.
  void fill_host() {
    // Any object can serve as a root. The panel lies inside the room, so @game.hit3 and
    // @shell.hit3 reach the same object, while the door is found from @game but not from @shell.
    host.game = room;
    host.shell = panel;
    host.scene_label = "p2";
    host.launcher_label = "s1";
    host.has_store = true;
    host.vars = {{"door", true}, {"count", 3.0}, {"name", std::string("abc")}};
    host.time_count = 12.0;
    host.items = std::vector<std::string>{"key1", "round3"};
    host.overlay_up = false;
    host.adlog = std::vector<std::string>{"isSupported", "initialise"};
    runtime::LiveCount left;
    // One timer and two handlers make a total of 3, the number the orphan checks expect.
    left.timers = 1;
    left.handlers = 2;
    host.left = left;
  }

  // Parses and runs a text on this world. The world is not reset between calls: the clock, the
  // tree and the host's answers carry over, while the counts of passed and failed start again. A
  // parse error fails the test but the lines that parsed still run.
  Outcome run(const std::string& text, const ScriptSettings& settings = {}) {
    ParsedScript p = parse_script("t.txt", text);
    for (const ScriptError& e : p.errors) ADD_FAILURE() << e.line << ": " << e.message;
    std::ostringstream out, err;
    int status = run_headless(p.script, host, settings, out, err);
    return {status, out.str(), err.str()};
  }

  // Records pointer events as "kind@target" on the stage, where every one bubbles to.
  void log_pointer(bool moves = false) {
    std::vector<std::pair<EventType, const char*>> kinds = {
        {EventType::Press, "press"}, {EventType::Release, "release"}, {EventType::Click, "click"}};
    if (moves) kinds.push_back({EventType::Move, "move"});
    for (auto [type, word] : kinds) {
      // The lambda keeps its own copy of the word and a pointer to this world, so the world has to
      // stay in place while the stage can send events.
      host.rt.stage().on(type, [this, w = std::string(word)](runtime::Event& e) {
        // The target is the object that was hit; the handler sits on the stage, where the event
        // arrives by bubbling.
        log.push_back(w + "@" + e.target->name());
        points.push_back(e.stage_point);
      });
    }
  }

  // First among the members, so the runtime in it outlives the object pointers below.
  TestHost host;
  ObjectPtr room, panel, ghost;
  // Kept as clips, because the tests call clip methods such as goto_and_stop on them.
  std::shared_ptr<Clip> door, spinner;
  std::vector<std::string> log;
  std::vector<runtime::Point> points;
};

using Strings = std::vector<std::string>;

TEST(ScriptPathTest, PreOrderBottomFirstDottedAndHiddenObjectsCount) {
  World w;
  w.fill_host();
  Outcome o = w.run(
      "expect prop hit3 id 1\n"       // the panel's hit3 comes first in pre-order
      "expect prop room.hit3 id 1\n"  // a further name: any depth below the previous match
      "expect prop panel.hit3 id 1\n"
      "expect present secret.gem true\n"  // hidden objects count
      "expect prop @game.hit3 id 1\n"
      "expect present @game true\n"
      "expect prop @shell.hit3 id 1\n"
      "expect present @shell.door false\n"
      "expect present slot.key1 true\n"
      "expect present room.key1 false\n"
      "expect present bar.hit3 false\n");
  // The two absent paths pass as well: the key is on the bar and not in the room, and the bar
  // holds no hit3.
  EXPECT_EQ(o.out, "11 passed, 0 failed\n");
  // Take the first hit3 away: the next in order is found.
  w.panel->set_name("moved");
  // The search starts at the panel, so it takes away the first hit3 and leaves the one in the
  // room.
  w.panel->remove_child(*w.panel->find("hit3"));
  o = w.run("expect prop hit3 id 2\n");
  EXPECT_EQ(o.out, "1 passed, 0 failed\n");
}

TEST(ScriptPathTest, AMissingNameSaysWhichPartFailed) {
  World w;
  w.fill_host();
  Outcome o = w.run("tap nope\ntap room.nope.hit3\nmove @game.panel.nope\n");
  // The message names the part that was not found and where the search stood, with the root word
  // kept in front, so a long path need not be tried piece by piece.
  EXPECT_EQ(o.out,
            "t.txt:1: FAIL: tap nope: expected an object at nope, got no 'nope' on the stage\n"
            "t.txt:2: FAIL: tap room.nope.hit3: expected an object at room.nope.hit3, got no "
            "'nope' in 'room'\n"
            "t.txt:3: FAIL: move @game.panel.nope: expected an object at @game.panel.nope, got "
            "no 'nope' in '@game.panel'\n"
            "0 passed, 3 failed\n");
  EXPECT_EQ(o.status, 1);
}

TEST(ScriptInputTest, InputGoesWhereTheStagesHitTestSends) {
  struct Case {
    const char* script;
    Strings log;
  };
  // In the fourth case the release lands on another object, so no click follows. In the fifth, a
  // release without a path happens where the pointer last was. In the last, x 100 is past the 80
  // wide slot, so the bar itself takes it.
  const Case cases[] = {
      // The panel's hit3 at its centre (120, 120).
      {"tap hit3", {"press@hit3", "release@hit3", "click@hit3"}},
      // Input off: its art is the panel's.
      {"tap ghost", {"press@panel", "release@panel", "click@panel"}},
      // Hidden: what lies below takes it.
      {"tap secret", {"press@room", "release@room", "click@room"}},
      // A click needs press and release on the same object.
      {"press hit3\nrelease door", {"press@hit3", "release@door"}},
      {"press door\nrelease", {"press@door", "release@door", "click@door"}},
      {"down 120 120\nmoveto 650 100\nup 650 100", {"press@hit3", "release@door"}},
      {"down 100 450\nup 100 450", {"press@bar", "release@bar", "click@bar"}},
  };
  for (const Case& c : cases) {
    // A fresh world for each case, so no pressed button or pointer position carries over.
    World w;
    w.log_pointer();
    Outcome o = w.run(c.script);
    EXPECT_EQ(w.log, c.log) << c.script;
    // Input lines that work count neither as passed nor as failed; the totals are for checks and
    // for lines that fail.
    EXPECT_EQ(o.out, "0 passed, 0 failed\n") << c.script;
  }
}

TEST(ScriptInputTest, ACoveredObjectGivesTheTapToTheCover) {
  World w;
  // Added last to the room and so drawn over the panel. It reaches to (130, 130) and thus covers
  // the centre of hit3 at (120, 120).
  auto cover = w.box("cover", {100, 100, 30, 30}, *w.room);  // over the panel's hit3
  w.log_pointer();
  w.run("tap hit3");
  EXPECT_EQ(w.log, (Strings{"press@cover", "release@cover", "click@cover"}));
  // The runner aims at the centre of the object that was named, although another one takes the
  // press.
  EXPECT_EQ(w.points.at(0), (runtime::Point{120, 120}));
}

TEST(ScriptInputTest, MoveRollsOverAndLeaveRollsOut) {
  World w;
  Strings log;
  w.door->on(EventType::RollOver, [&](runtime::Event&) { log.push_back("over"); });
  w.door->on(EventType::RollOut, [&](runtime::Event&) { log.push_back("out"); });
  w.host.rt.stage().on(EventType::Deactivate,
                       [&](runtime::Event&) { log.push_back("deactivate"); });
  w.host.rt.stage().on(EventType::Activate, [&](runtime::Event&) { log.push_back("activate"); });
  // Leaving the stage ends the roll over just as moving to another object does, hence two pairs of
  // over and out.
  w.run("move door\nleave\nmove door\nmove hit3\ndeactivate\nactivate");
  EXPECT_EQ(log, (Strings{"over", "out", "over", "out", "deactivate", "activate"}));
}

TEST(ScriptInputTest, DragPressesMovesInFourStepsAndReleasesOnTheTarget) {
  World w;
  w.log_pointer(/*moves=*/true);
  w.run("drag hit3 door");  // from (120, 120) to the door's centre (650, 125)
  // The first move brings the pointer to the start, and the press follows there. Four equal steps
  // of (132.5, 1.25) come next; the first already leaves the panel, which ends at x 250. The
  // release is on another object, so there is no click.
  EXPECT_EQ(w.log, (Strings{"move@hit3", "press@hit3", "move@room", "move@room", "move@room",
                            "move@door", "release@door"}));
  std::vector<runtime::Point> expected = {{120, 120},   {120, 120},      {252.5, 121.25},
                                          {385, 122.5}, {517.5, 123.75}, {650, 125},
                                          {650, 125}};
  EXPECT_EQ(w.points, expected);
}

TEST(ScriptInputTest, ADraggedPieceEndsOnTheTarget) {
  World w;
  auto key = w.host.rt.stage().find_path("slot.key1");
  runtime::Stage& stage = w.host.rt.stage();
  // The script has no drag logic of its own: the piece follows because its handlers start and stop
  // the stage's drag, as in a real scene.
  key->on(EventType::Press, [&](runtime::Event&) { stage.start_drag(key, false); });
  key->on(EventType::Release, [&](runtime::Event&) { stage.stop_drag(); });
  // Its centre goes from (40, 440) to (650, 125); x and y are in the slot, which sits at (0, 400).
  Outcome o = w.run("drag slot.key1 door\nexpect prop key1 x 620\nexpect prop key1 y -305");
  // The key is 60 by 60, so its corner is 30 before its centre: 650 - 30 = 620, and 125 - 400 - 30
  // = -305 in the slot.
  EXPECT_EQ(o.out, "2 passed, 0 failed\n");
}

TEST(ScriptInputTest, AnInputLineWithAMissingPathDoesNothing) {
  World w;
  w.log_pointer(true);
  // Both paths of a drag are resolved before the pointer moves, so a missing target leaves not
  // even a press behind. The run then goes on, and the last check passes.
  Outcome o = w.run("drag hit3 nope\nrelease nope\nexpect sounds");
  EXPECT_TRUE(w.log.empty());
  EXPECT_EQ(o.out,
            "t.txt:1: FAIL: drag hit3 nope: expected an object at nope, got no 'nope' on the "
            "stage\n"
            "t.txt:2: FAIL: release nope: expected an object at nope, got no 'nope' on the "
            "stage\n"
            "1 passed, 2 failed\n");
}

TEST(ScriptTimeTest, WaitAndFramesMoveTheClockAndRunWhatFallsDue) {
  World w;
  Strings log;
  w.host.rt.delay(
      100, [&] { log.push_back("due at 100"); }, runtime::kAppScope);
  // The spinner starts on frame 1 and gains one with each frame due: 3 at 99 ms, 4 at 100 ms, 6
  // after two more. The zero lines leave the clock alone.
  Outcome o = w.run(
      "wait 99\n"
      "expect frame spinner 3\n"  // frames at 34 and 67
      "wait 1\n"
      "expect frame spinner 4\n"  // the frame due at exactly 100 ran
      "frames 2\n"
      "expect frame spinner 6\n"
      "frames 0\n"
      "wait 0\n"
      "expect frame spinner 6\n");
  EXPECT_EQ(o.out, "4 passed, 0 failed\n");
  EXPECT_EQ(log, Strings{"due at 100"});
  EXPECT_EQ(w.host.rt.now(), 167);  // frame 5 due at 134, 6 at 167
  EXPECT_EQ(w.host.rt.frames_done(), 5);
}

TEST(ScriptTimeTest, TheRunWaitsUntilTheCallerHasMovedTheClock) {
  World w;
  ParsedScript p = parse_script("t.txt", "echo one\nwait 500\necho two\nframes 3\necho three");
  std::ostringstream out, err;
  // Used directly here, without the helper, because the caller has to move the clock itself
  // between the calls.
  ScriptRun run(p.script, w.host, {}, out, err);
  // Runs lines until one needs time to pass, then returns the time to wait for. It does not move
  // the clock.
  ScriptStatus s = run.resume();
  EXPECT_FALSE(s.done);
  EXPECT_EQ(s.until, 500);
  EXPECT_EQ(out.str(), "one\n");
  w.host.rt.advance_to(300);  // a window frame's worth of real time
  // Too early at 300 ms: the call changes nothing and asks for the same time again, so a caller
  // may resume as often as it likes.
  s = run.resume();
  EXPECT_FALSE(s.done);
  EXPECT_EQ(s.until, 500);
  EXPECT_EQ(out.str(), "one\n");
  w.host.rt.advance_to(500);
  s = run.resume();
  EXPECT_FALSE(s.done);
  EXPECT_EQ(s.until, 600);  // frame 15 fell due at 500 ms; 18 is due at 600
  EXPECT_EQ(out.str(), "one\ntwo\n");
  // Once the clock is at the time asked for, the next call carries on with the line after the
  // wait.
  w.host.rt.advance_to(s.until);
  s = run.resume();
  EXPECT_TRUE(s.done);
  EXPECT_EQ(s.exit_status, 0);
  EXPECT_EQ(out.str(), "one\ntwo\nthree\n0 passed, 0 failed\n");
  EXPECT_TRUE(run.resume().done);  // the closing line is printed once
  EXPECT_EQ(out.str(), "one\ntwo\nthree\n0 passed, 0 failed\n");
}

TEST(ScriptCheckTest, EveryCheckPassesAndFailsWithItsMessage) {
  struct Case {
    const char* line;
    const char* fail;  // after "expected "; null when the check passes
  };
  // A number in a prop check may be off a little: 50.5 passes against 50 and 49.4 does not. Values
  // of var keep their types, so a quoted 3 differs from the number 3. For present and visible a
  // missing object counts as false, so nope false passes, while for frame it is a failure.
  const Case cases[] = {
      {"expect scene p2", nullptr},
      {"expect scene p3", "p3, got p2"},
      {"expect launcher s1", nullptr},
      {"expect launcher #1", "#1, got s1"},
      {"expect var door true", nullptr},
      {"expect var door false", "false, got true"},
      {"expect var count 3", nullptr},
      {"expect var count \"3\"", "\"3\", got 3"},
      {"expect var door \"true\"", "\"true\", got true"},
      {"expect var name \"abc\"", nullptr},
      {"expect var name \"ab\"", "\"ab\", got \"abc\""},
      {"expect var missing 1", "1, got no answer (Var has no field 'missing')"},
      {"expect data timeCount 12", nullptr},
      {"expect data timeCount 13", "13, got 12"},
      {"expect present hit3 true", nullptr},
      {"expect present nope true", "true, got false (no 'nope' on the stage)"},
      {"expect present nope false", nullptr},
      {"expect present hit3 false", "false, got true"},
      {"expect visible hit3 true", nullptr},
      {"expect visible secret true", "true, got false (it is hidden)"},
      {"expect visible secret.gem true", "true, got false (its ancestor 'secret' is hidden)"},
      {"expect visible secret.gem false", nullptr},
      {"expect visible nope false", nullptr},
      {"expect frame door 1", nullptr},
      {"expect frame door shut", nullptr},
      {"expect frame door 5", "5, got 1 (shut)"},
      {"expect frame door open", "open, got shut (frame 1)"},
      {"expect frame door ajar", "ajar, got shut (frame 1) (the clip has no label 'ajar')"},
      {"expect frame spinner 2", "2, got 1"},
      {"expect frame hit3 1", "1, got an object 'hit3', not a clip"},
      {"expect frame nope 1", "1, got no 'nope' on the stage"},
      {"expect playing spinner true", nullptr},
      {"expect playing door true", "true, got false"},
      {"expect playing title false", "false, got a text 'title', not a clip"},
      {"expect text title \"Find the key\"", nullptr},
      {"expect text title \"Find the\"", "\"Find the\", got \"Find the key\""},
      {"expect text hit3 \"\"", "\"\", got an object 'hit3', not a text field"},
      {"expect prop hit3 x 50", nullptr},  // in its parent
      {"expect prop hit3 x 50.5", nullptr},
      {"expect prop hit3 x 49.4", "49.4, got 50"},
      {"expect prop panel width 200", nullptr},
      {"expect prop door height 150", nullptr},
      {"expect prop door alpha 1", nullptr},
      {"expect prop door val 3", nullptr},
      {"expect prop door val 4", "4, got 3"},
      {"expect prop door ans 0", "0, got no property or field 'ans'"},
      {"expect inventory key1 round3", nullptr},
      {"expect inventory key1", "key1, got key1 round3"},
      {"expect inventory", "an empty bar, got key1 round3"},
      {"expect sounds", nullptr},
      {"expect sounds click", "click, got no sounds"},
      {"expect audible click false", nullptr},
      {"expect audible click true", "true, got false"},
      {"expect overlay down", nullptr},
      {"expect overlay up", "up, got down"},
      {"expect idle normal", nullptr},
      {"expect idle keepawake", "keepawake, got normal"},
      {"expect url none", nullptr},
      {"expect url https://example.org", "https://example.org, got none"},
      {"expect url \"none\"", "\"none\", got none"},  // the address "none", not nothing
      {"expect adlog isSupported initialise", nullptr},
      {"expect adlog", "no calls, got isSupported initialise"},
      {"expect orphans 3", nullptr},
      {"expect orphans 0", "0, got 3 (1 timer, 2 handlers)"},
  };
  for (const Case& c : cases) {
    // Filled anew for each line, because some checks use up what they read, such as the calls of
    // adlog.
    World w;
    w.fill_host();
    Outcome o = w.run(c.line);
    // The whole output is compared, so a passing line must print nothing but the totals.
    std::string expected = c.fail ? std::string("t.txt:1: FAIL: ") + c.line + ": expected " +
                                        c.fail + "\n0 passed, 1 failed\n"
                                  : "1 passed, 0 failed\n";
    EXPECT_EQ(o.out, expected) << c.line;
    EXPECT_EQ(o.status, c.fail ? 1 : 0) << c.line;
  }
}

TEST(ScriptCheckTest, ALabelNamesOnlyItsOwnFrame) {
  World w;
  w.door->goto_and_stop(5);
  EXPECT_EQ(w.run("expect frame door open\nexpect frame door 5").out, "2 passed, 0 failed\n");
  // One frame past the label. The clip is still in the stretch that the label opens, but the check
  // wants the labelled frame itself, and the message says which label came before.
  w.door->goto_and_stop(6);
  EXPECT_EQ(w.run("expect frame door open").out,
            "t.txt:1: FAIL: expect frame door open: expected open, got frame 6 (after the label "
            "'open' at 5)\n0 passed, 1 failed\n");
}

TEST(ScriptCheckTest, RecordsOfSoundsAndAdCallsStartAfreshAfterEachCheck) {
  World w;
  w.fill_host();
  runtime::SoundLibrary lib;
  lib.add({"click", "click.wav", 100});
  lib.add({"chime", "chime.wav", 300});
  auto& rt = w.host.rt;
  // A press plays the click at once and the chime 50 ms later, so a script can see both a sound
  // that plays now and one still to come.
  w.door->on(EventType::Press, [&](runtime::Event&) {
    rt.play_sound(lib, "click", 0, 1, runtime::kAppScope);
    rt.delay(
        50, [&] { rt.play_sound(lib, "chime", 0, 1, runtime::kAppScope); }, runtime::kAppScope);
  });
  // The audible check after the first tap leaves the record alone, so the sounds check later still
  // sees that click. After it the record is empty. At 100 ms the click has ended, while the chime
  // that began at 50 runs to 350. The two taps there give two clicks, and their chimes follow at
  // 150.
  Outcome o = w.run(
      "expect adlog isSupported initialise\n"
      "expect adlog\n"
      "tap door\n"
      "expect audible click true\n"
      "wait 50\n"
      "expect sounds click chime\n"
      "expect sounds\n"
      "wait 50\n"
      "expect audible click false\n"  // it lasts 100 ms
      "expect audible chime true\n"
      "tap door\n"
      "tap door\n"
      "expect sounds click click\n"  // the chimes are due later
      "wait 50\n"
      "expect sounds chime chime\n");
  EXPECT_EQ(o.out, "9 passed, 0 failed\n");
}

TEST(ScriptCheckTest, SoundsBeyondTheRecordFailAndSaySo) {
  World w;
  runtime::SoundLibrary lib;
  lib.add({"click", "click.wav", 100});
  auto& rt = w.host.rt;
  // Fills the record to its limit; stopping each sound at once keeps them from all playing
  // together. The one after the loop goes past the limit.
  for (std::size_t i = 0; i < runtime::kSoundLogLimit; ++i) {
    rt.sounds().stop(rt.play_sound(lib, "click", 0, 1, runtime::kAppScope));
  }
  rt.play_sound(lib, "click", 0, 1, runtime::kAppScope);
  Outcome o = w.run("expect sounds click\nexpect sounds\n");
  // With starts lost the list cannot be compared, so the check fails even for a matching name. It
  // still starts the record afresh, and the second check passes.
  EXPECT_EQ(o.out,
            "t.txt:1: FAIL: expect sounds click: expected click, got 100001 sounds, more than "
            "the record holds (it keeps the last 100000 starts and stops)\n"
            "1 passed, 1 failed\n");
}

TEST(ScriptCheckTest, IdleAndUrlFollowTheRuntime) {
  World w;
  // The idle mode and the address are read from the runtime, so these checks work without any host
  // answers filled in.
  w.host.rt.set_idle_mode(runtime::IdleMode::KeepAwake);
  w.host.rt.open_url("https://example.org/store");
  Outcome o = w.run("expect idle keepawake\nexpect url https://example.org/store\n");
  EXPECT_EQ(o.out, "2 passed, 0 failed\n");
}

TEST(ScriptHostTest, WithoutShellOrGameEveryHostCheckFailsAndSaysWhy) {
  World w;  // nothing filled in: the defaults answer
  Outcome o = w.run(
      "expect scene p1\n"
      "expect launcher #1\n"
      "expect var door true\n"
      "expect data timeCount 0\n"
      "expect inventory\n"
      "expect overlay down\n"
      "expect adlog\n"
      "expect orphans 0\n"
      "tap @game.back_btn\n"
      "expect present @shell.pauseMclip false\n"
      "loaddelay 500\n"
      "screenshot a.png\n");
  EXPECT_EQ(o.out,
            "t.txt:1: FAIL: expect scene p1: expected p1, got no answer (this host has no "
            "shell or game module)\n"
            "t.txt:2: FAIL: expect launcher #1: expected #1, got no answer (this host has no "
            "shell)\n"
            "t.txt:3: FAIL: expect var door true: expected true, got no answer (this host has "
            "no game module)\n"
            "t.txt:4: FAIL: expect data timeCount 0: expected 0, got no answer (this host has "
            "no shell)\n"
            "t.txt:5: FAIL: expect inventory: expected an empty bar, got no answer (this host "
            "has no game module)\n"
            "t.txt:6: FAIL: expect overlay down: expected down, got no answer (this host has "
            "no shell)\n"
            "t.txt:7: FAIL: expect adlog: expected no calls, got no answer (this host has no "
            "ad service)\n"
            "t.txt:8: FAIL: expect orphans 0: expected 0, got no answer (this host has no "
            "shell or game module)\n"
            "t.txt:9: FAIL: tap @game.back_btn: expected an object at @game.back_btn, got no "
            "@game (this host has no game module)\n"
            "t.txt:12: FAIL: screenshot a.png: expected a PNG written to ./a.png, got this "
            "build cannot draw screenshots\n"
            "1 passed, 10 failed\n");
  // A loaddelay without effect is a note on the error stream, and it counts neither as passed nor
  // as failed.
  EXPECT_EQ(o.err,
            "t.txt:11: note: loaddelay has no effect: this host has no shell or game module\n");
  EXPECT_EQ(o.status, 1);
}

TEST(ScriptOutputTest, PrintDumpAndEcho) {
  World w;
  Outcome o = w.run("echo \"the  start\"\nprint hit3\nprint secret.gem\nprint door\nprint nope");
  // The gem is itself visible, so the line says so and adds why it is not shown. Printing a
  // missing object is no failure, which keeps the totals at zero.
  EXPECT_EQ(o.out,
            "the  start\n"
            "hit3: hit3 (object) bounds 100,100 40x40 x 50 y 50 alpha 1 visible id 1\n"
            "secret.gem: gem (object) bounds 500,300 10x10 x 0 y 0 alpha 1 visible (not shown: "
            "its ancestor 'secret' is hidden)\n"
            "door: door (clip) bounds 600,50 100x150 x 600 y 50 alpha 1 visible val 3 frame "
            "1/10 \"shut\" stopped\n"
            "nope: no object (no 'nope' on the stage)\n"
            "0 passed, 0 failed\n");

  w.fill_host();
  o = w.run("dump");
  std::istringstream lines(o.out);
  Strings got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  // Stops the test if the output is short, as the lines below index into it from both ends.
  ASSERT_GE(got.size(), 6u);
  EXPECT_EQ(got[0], "display tree at 0 ms, frame 0:");
  // Searching backwards from position 0 can match only there, so this tests how the line starts.
  EXPECT_EQ(got[1].rfind("stage (stage) bounds 0,0 800x480", 0), 0u) << got[1];
  EXPECT_EQ(got[2].rfind("  room (object)", 0), 0u) << got[2];
  EXPECT_EQ(got[3].rfind("    panel (object)", 0), 0u) << got[3];
  EXPECT_EQ(got[4].rfind("      hit3 (object)", 0), 0u) << got[4];
  // Six blanks are three levels below the stage: bar, slot, key1. The bounds are on the stage.
  EXPECT_NE(o.out.find("\n      key1 (object) bounds 10,410 60x60"), std::string::npos);
  // The host's state comes after the whole tree and the totals come last, so these are found by
  // counting from the end.
  EXPECT_EQ(got[got.size() - 3], "state:");
  EXPECT_EQ(got[got.size() - 2], "Var: door true");
  EXPECT_EQ(got.back(), "0 passed, 0 failed");
}

TEST(ScriptOutputTest, ScreenshotsGoUnderTheScreenshotFolder) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(::testing::TempDir()) / "script_shots" / "deep";
  // Clears what an earlier run may have left, so that the folder check at the end proves that this
  // run made the folders.
  fs::remove_all(dir.parent_path());
  World w;
  w.host.paint = true;
  ScriptSettings settings;
  settings.screenshot_dir = dir.string();
  Outcome o =
      w.run("screenshot start.png\nscreenshot sub/end.png\nscreenshot ./sub/./more.png", settings);
  EXPECT_EQ(o.out, "0 passed, 0 failed\n");
  // The folder and the name are joined as written, without tidying: the dots of the third path
  // stay in.
  EXPECT_EQ(w.host.shots, (Strings{(dir / "start.png").string(), (dir / "sub/end.png").string(),
                                   (dir / "./sub/./more.png").string()}));
  // Made by the runner before it calls the host, as this host writes no files.
  EXPECT_TRUE(fs::is_directory(dir / "sub"));
  fs::remove_all(dir.parent_path());
}

TEST(ScriptOutputTest, AFailureStaysOneLineWhateverItsLineAndTheAppsTextsHold) {
  World w;
  // The search returns a plain object, and setting the text needs the text field type.
  auto title = std::dynamic_pointer_cast<runtime::TextField>(w.room->find("title"));
  ASSERT_TRUE(title);
  title->set_text("two\nlines");
  // Control characters stand on both sides, in the script line and in the app's own text, and each
  // has to be shown escaped. The carriage return at the end of the line is dropped.
  Outcome o = w.run("expect text title \"\x1b[2J\tcleared\"\r\nexpect text title \"x\"");
  EXPECT_EQ(o.out,
            "t.txt:1: FAIL: expect text title \"\\x1b[2J\\tcleared\": expected "
            "\"\\x1b[2J\\tcleared\", got \"two\\nlines\"\n"
            "t.txt:2: FAIL: expect text title \"x\": expected \"x\", got \"two\\nlines\"\n"
            "0 passed, 2 failed\n");
}

TEST(ScriptOutputTest, FailuresDoNotStopTheRunAndTheClosingLineIsLast) {
  World w;
  w.fill_host();
  Outcome o = w.run("expect scene p9\necho still running\nexpect scene p2\nexpect launcher s1");
  // The echo comes out right after the failure, in the order of the script, and the later passes
  // do not undo the failed status.
  EXPECT_EQ(o.out,
            "t.txt:1: FAIL: expect scene p9: expected p9, got p2\nstill running\n"
            "2 passed, 1 failed\n");
  EXPECT_EQ(o.status, 1);
  // The same world again, but a new run: the failure before is not counted, so the status is back
  // to 0.
  o = w.run("expect scene p2\n");
  EXPECT_EQ(o.status, 0);
  // An empty script has nothing that can fail, so it ends with status 0.
  o = w.run("");
  EXPECT_EQ(o.out, "0 passed, 0 failed\n");
  EXPECT_EQ(o.status, 0);
}

TEST(ScriptOutputTest, AnErrorThrownByTheAppEndsTheRunAsFailed) {
  World w;
  // Thrown from a handler, so it travels through the stage's dispatch to the line that tapped.
  w.door->on(EventType::Press, [](runtime::Event&) { throw std::runtime_error("boom"); });
  Outcome o = w.run("expect present door true\ntap door\necho not reached");
  // The error becomes the failure of its line and ends the run there, unlike a failed check. The
  // totals are still printed, with the earlier pass in them.
  EXPECT_EQ(o.out,
            "t.txt:2: FAIL: tap door: expected the line to run, got an error: boom\n"
            "1 passed, 1 failed\n");
  EXPECT_EQ(o.status, 1);
}

}  // namespace
}  // namespace app
