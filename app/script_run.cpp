/*
 * Runs a parsed script line by line against a host and writes the failures and totals. resume()
 * goes through the lines until one asks for time to pass, then returns the virtual time to wait
 * for; the caller advances the runtime and calls it again, as run_headless does in a loop. Each
 * line goes through execute() to the input, check or other group, where find() turns paths into
 * objects and check() or fail() records the outcome. The member until_ holds a wait that is still
 * open, and done_ makes the totals appear once.
 */
#include "app/script_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <ostream>

namespace app {

using runtime::DisplayObject;
using runtime::ObjectPtr;
using runtime::Point;

namespace {

// The moves between press and release of a drag; the last one lands on the target.
constexpr int kDragSteps = 4;
// The edges count: expect prop with x 100 passes from 99.5 to 100.5.
constexpr double kPropTolerance = 0.5;

// A number as messages show it: no trailing zeros, no -0.
std::string format_number(double v) {
  if (std::abs(v) < 1e-9) v = 0;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.10g", v);
  return buffer;
}

// true or false.
std::string bool_word(bool b) {
  return b ? "true" : "false";
}

// A state store value as a script would write it.
std::string format_value(const ScriptValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return bool_word(*b);
  if (const double* d = std::get_if<double>(&v)) return format_number(*d);
  return quoted(std::get<std::string>(v));
}

// Equal in type and value; numbers allow for rounding.
bool same_value(const ScriptValue& a, const ScriptValue& b) {
  if (a.index() != b.index()) return false;
  if (const double* x = std::get_if<double>(&a)) {
    double y = std::get<double>(b);
    // The allowance grows with the value: about 0.002 at 2000000, but not less than 1e-9, so
    // values near 0 still have some.
    return std::abs(*x - y) <= 1e-9 * std::max(1.0, std::abs(*x));
  }
  return a == b;
}

// Items joined by blanks, or `if_empty`.
std::string format_list(const std::vector<std::string>& items, const char* if_empty) {
  if (items.empty()) return if_empty;
  std::string s;
  for (const std::string& item : items) s += (s.empty() ? "" : " ") + item;
  return s;
}

// What a check got when the host could not answer.
std::string no_answer(const std::string& why) {
  return "no answer (" + why + ")";
}

// The total and, when it is not 0, what is left of each kind.
std::string format_orphans(const runtime::LiveCount& n) {
  std::string s = std::to_string(n.total());
  std::string parts;
  auto add = [&parts](std::size_t count, const char* one, const char* many) {
    // With one timer and two tweens left, parts becomes "1 timer, 2 tweens"; kinds with nothing
    // left are not named.
    if (count == 0) return;
    parts += (parts.empty() ? "" : ", ") + std::to_string(count) + " " + (count == 1 ? one : many);
  };
  add(n.timers, "timer", "timers");
  add(n.tweens, "tween", "tweens");
  add(n.handlers, "handler", "handlers");
  add(n.voices, "playing sound", "playing sounds");
  add(n.objects, "object on the stage", "objects on the stage");
  return parts.empty() ? s : s + " (" + parts + ")";
}

// Where input aimed at an object lands: the centre of its bounds on the stage, or its origin
// when it draws nothing at all.
Point aim_at(const DisplayObject& o) {
  // Taken when the line runs, so a moving object is aimed at where it is now. A drag has both its
  // points before the first event is sent.
  runtime::Rect b = o.stage_bounds();
  if (b.empty()) return o.local_to_stage({0, 0});
  return b.centre();
}

// Empty when the object and all its ancestors are visible and it is on the stage; else why not.
std::string why_not_shown(const DisplayObject& o) {
  if (!o.on_stage()) return "it is not on the stage";
  // The print command compares the answer with this exact text, so the two must be changed
  // together.
  if (!o.visible()) return "it is hidden";
  for (const DisplayObject* p = o.parent(); p != nullptr; p = p->parent()) {
    if (!p->visible()) return "its ancestor '" + p->name() + "' is hidden";
  }
  return {};
}

// The value of a property or numeric field named in `expect prop`; nullopt when it has none.
std::optional<double> property(const DisplayObject& o, const std::string& name) {
  if (name == "x") return o.x();
  if (name == "y") return o.y();
  if (name == "width") return o.width();
  if (name == "height") return o.height();
  if (name == "alpha") return o.alpha();
  if (name == "rotation") return o.rotation();
  if (name == "scale_x") return o.scale_x();
  if (name == "scale_y") return o.scale_y();
  // Fields come last, so a field that shares a name with a property above cannot be read from
  // here.
  if (o.has_field(name)) return o.field(name);
  return std::nullopt;
}

// For a frame without a label: the nearest label before it, which a reader may have meant.
std::string after_label(const runtime::Clip& clip) {
  std::string best;
  int at = 0;
  for (const auto& [label, frame] : clip.labels()) {
    // With labels open at 5 and close at 12 and the clip on 9, open is chosen: 12 is not below 9,
    // and 5 beats the 0 it starts from. Labels may come in any order.
    if (frame < clip.current_frame() && frame > at) best = label, at = frame;
  }
  return best.empty() ? "" : " (after the label '" + best + "' at " + std::to_string(at) + ")";
}

// E.g. "a clip 'door'", for a check that needs another kind.
std::string kind_phrase(const DisplayObject& o) {
  std::string kind = o.kind();
  bool vowel = !kind.empty() && std::string("aeiou").find(kind[0]) != std::string::npos;
  return (vowel ? "an " : "a ") + kind + " '" + o.name() + "'";
}

// One line per object, indented by depth.
void dump_tree(std::ostream& out, const DisplayObject& o, int depth) {
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << o.describe() << "\n";
  for (const ObjectPtr& child : o.children()) dump_tree(out, *child, depth + 1);
}

}  // namespace

// The host and both streams are kept by reference and must outlive the run; the script and the
// settings are taken over.
ScriptRun::ScriptRun(Script script, ScriptHost& host, ScriptSettings settings, std::ostream& out,
                     std::ostream& err)
    : script_(std::move(script)),
      host_(host),
      settings_(std::move(settings)),
      out_(out),
      err_(err) {}

ScriptStatus ScriptRun::resume() {
  runtime::Runtime& rt = host_.runtime();
  if (until_) {
    // An early call runs nothing and gives the same time again, so the caller may resume as often
    // as it likes.
    if (rt.now() < *until_) return {false, *until_, 0};
    until_.reset();
  }
  while (!done_ && next_ < script_.commands.size()) {
    // next_ moves on before the line runs, so after a wait the run goes on with the line behind it
    // instead of waiting again.
    const ScriptCommand& c = script_.commands[next_++];
    try {
      execute(c);
    } catch (const std::exception& e) {
      // The app cannot be trusted after this; the run ends as failed.
      fail(c, "the line to run", std::string("an error: ") + e.what());
      next_ = script_.commands.size();
    }
    // Even wait 0 sets until_ and hands control back once. Output is flushed so that it can be
    // read during the wait.
    if (until_) {
      out_.flush();
      return {false, *until_, 0};
    }
  }
  // Reached again when resume() is called after the end; finish() then does nothing and the same
  // result comes back.
  finish();
  return {true, 0, failed_ == 0 ? 0 : 1};
}

void ScriptRun::finish() {
  if (done_) return;
  // Also ends the loop in resume(): after a finish() called early the remaining lines do not run.
  done_ = true;
  out_ << passed_ << " passed, " << failed_ << " failed\n";
  out_.flush();
}

void ScriptRun::fail(const ScriptCommand& c, const std::string& expected, const std::string& got) {
  // Lines that are no checks come here too, such as a tap on a missing object, so the failed count
  // can hold more than checks.
  ++failed_;
  // The line, texts of the app and addresses may hold anything; the message stays one line.
  out_ << script_.file << ":" << c.line << ": FAIL: " << runtime::printable(c.source)
       << ": expected " << runtime::printable(expected) << ", got " << runtime::printable(got)
       << "\n";
}

void ScriptRun::check(const ScriptCommand& c, bool ok, const std::string& expected,
                      const std::string& got) {
  if (ok) {
    pass();
  } else {
    fail(c, expected, got);
  }
}

// Walks from the root one name at a time and keeps what has matched in prefix: for a.b.c without b
// the message is "no 'b' in 'a'". Without names, which the parser allows only under @game and
// @shell, the root itself is the result.
ScriptRun::Found ScriptRun::find(const ScriptPath& path) {
  ObjectPtr at;
  std::string prefix;  // the part of the path matched so far
  if (path.root == PathRoot::Stage) {
    at = host_.runtime().stage_ptr();
  } else {
    const bool game = path.root == PathRoot::Game;
    Answer<ObjectPtr> root = game ? host_.game_root() : host_.shell_root();
    const char* word = game ? "@game" : "@shell";
    if (!root.value) return {nullptr, std::string("no ") + word + " (" + root.why + ")"};
    // Two kinds of nothing are kept apart: above, the host cannot answer at all; here it answers
    // that there is no such object at the moment.
    if (!*root.value) {
      return {nullptr, std::string("no ") + word +
                           (game ? " (no game module is shown)" : " (the shell is not loaded)")};
    }
    at = *root.value;
    prefix = word;
  }
  for (const std::string& name : path.names) {
    ObjectPtr next = at->find(name);
    if (!next) {
      return {nullptr,
              "no '" + name + "' " + (prefix.empty() ? "on the stage" : "in '" + prefix + "'")};
    }
    at = next;
    prefix += (prefix.empty() ? "" : ".") + name;
  }
  return {at, {}};
}

void ScriptRun::execute(const ScriptCommand& c) {
  runtime::Runtime& rt = host_.runtime();
  switch (c.op) {
    case ScriptOp::Tap:
    case ScriptOp::Press:
    case ScriptOp::Release:
    case ScriptOp::Move:
    case ScriptOp::Drag:
    case ScriptOp::Down:
    case ScriptOp::Up:
    case ScriptOp::MoveTo:
    case ScriptOp::Leave:
    case ScriptOp::Deactivate:
    case ScriptOp::Activate:
      run_input(c);
      return;
    case ScriptOp::Wait:
      // Only notes the time; the clock moves when the caller advances the runtime after resume()
      // has returned.
      until_ = rt.now() + c.amount;
      return;
    case ScriptOp::Frames:
      // The wait is for the due time of the frame that lies c.amount after the last one done; max
      // keeps it from lying in the past.
      until_ = std::max(rt.now(), runtime::frame_due_time(rt.frames_done() + c.amount));
      return;
    default:
      break;
  }
  if (is_check(c.op)) {
    run_check(c);
  } else {
    run_other(c);
  }
}

void ScriptRun::run_input(const ScriptCommand& c) {
  runtime::Runtime& rt = host_.runtime();
  runtime::Stage& stage = rt.stage();
  // Every path first: a line whose path matches nothing does nothing at all.
  std::vector<Point> at;
  for (const ScriptPath& p : c.paths) {
    Found f = find(p);
    if (!f.object) {
      fail(c, "an object at " + p.text, f.missing);
      return;
    }
    // Only the point is kept, not the object: if the move of a tap makes the object go away, the
    // press still goes to that place.
    at.push_back(aim_at(*f.object));
  }
  switch (c.op) {
    case ScriptOp::Tap:
      stage.pointer_move(at[0]);
      stage.pointer_down(at[0]);
      stage.pointer_up(at[0]);
      break;
    case ScriptOp::Press:
      stage.pointer_move(at[0]);
      stage.pointer_down(at[0]);
      break;
    case ScriptOp::Release:
      if (at.empty()) {
        stage.pointer_up(stage.pointer());
      } else {
        stage.pointer_move(at[0]);
        stage.pointer_up(at[0]);
      }
      break;
    case ScriptOp::Move:
      stage.pointer_move(at[0]);
      break;
    case ScriptOp::Drag: {
      Point from = at[0], to = at[1];
      stage.pointer_move(from);
      stage.pointer_down(from);
      for (int i = 1; i <= kDragSteps; ++i) {
        // From (100, 100) to (200, 140) the moves go to (125, 110), (150, 120) and (175, 130). The
        // fourth uses `to` itself, so rounding cannot make it miss.
        double t = static_cast<double>(i) / kDragSteps;
        stage.pointer_move(i == kDragSteps
                               ? to
                               : Point{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      }
      stage.pointer_up(to);
      break;
    }
    case ScriptOp::Down:
      // down, up and moveto send just their one event; no move is put before them as for press.
      stage.pointer_down(c.point);
      break;
    case ScriptOp::Up:
      stage.pointer_up(c.point);
      break;
    case ScriptOp::MoveTo:
      stage.pointer_move(c.point);
      break;
    case ScriptOp::Leave:
      stage.pointer_leave();
      break;
    case ScriptOp::Deactivate:
      rt.deactivate();
      break;
    case ScriptOp::Activate:
      rt.activate();
      break;
    default:
      break;
  }
}

void ScriptRun::run_check(const ScriptCommand& c) {
  runtime::Runtime& rt = host_.runtime();
  switch (c.op) {
    case ScriptOp::ExpectScene:
    case ScriptOp::ExpectLauncher: {
      Answer<std::string> a = c.op == ScriptOp::ExpectScene ? host_.scene() : host_.launcher();
      if (!a.value) return fail(c, c.words[0], no_answer(a.why));
      return check(c, *a.value == c.words[0], c.words[0], *a.value);
    }
    case ScriptOp::ExpectVar:
    case ScriptOp::ExpectData: {
      Answer<ScriptValue> a =
          c.op == ScriptOp::ExpectVar ? host_.var(c.words[0]) : host_.data(c.words[0]);
      std::string expected = format_value(c.value);
      if (!a.value) return fail(c, expected, no_answer(a.why));
      return check(c, same_value(*a.value, c.value), expected, format_value(*a.value));
    }
    case ScriptOp::ExpectPresent: {
      Found f = find(c.paths[0]);
      // An object can be found and yet be off the stage, so both are needed. With false expected,
      // a path that matches nothing passes.
      bool present = f.object && f.object->on_stage();
      std::string got = bool_word(present);
      if (!f.object) {
        got += " (" + f.missing + ")";
      } else if (!present) {
        got += " (it is not on the stage)";
      }
      return check(c, present == c.flag, bool_word(c.flag), got);
    }
    case ScriptOp::ExpectVisible: {
      Found f = find(c.paths[0]);
      // A missing object counts as not shown, so expect visible with false passes for it, too; the
      // checks of frame, text and prop fail instead.
      std::string why = f.object ? why_not_shown(*f.object) : f.missing;
      bool shown = why.empty();
      return check(c, shown == c.flag, bool_word(c.flag), shown ? "true" : "false (" + why + ")");
    }
    case ScriptOp::ExpectFrame:
    case ScriptOp::ExpectPlaying: {
      bool want_frame = c.op == ScriptOp::ExpectFrame;
      std::string expected = want_frame ? (c.words.empty() ? std::to_string(c.amount) : c.words[0])
                                        : bool_word(c.flag);
      Found f = find(c.paths[0]);
      // Fails even for expect playing with false: a path that matches nothing is no stopped clip.
      if (!f.object) return fail(c, expected, f.missing);
      auto* clip = dynamic_cast<runtime::Clip*>(f.object.get());
      if (clip == nullptr) return fail(c, expected, kind_phrase(*f.object) + ", not a clip");
      if (!want_frame) {
        return check(c, clip->playing() == c.flag, expected, bool_word(clip->playing()));
      }
      int frame = clip->current_frame();
      std::string label = clip->current_label();
      if (c.words.empty()) {
        return check(c, frame == c.amount, expected,
                     std::to_string(frame) + (label.empty() ? "" : " (" + label + ")"));
      }
      // The clip must stand on the label's own frame: with open at 5, an unlabelled frame 7 fails
      // and the message says "frame 7 (after the label 'open' at 5)". Since frames are compared, a
      // second label on the same frame matches as well.
      auto wanted = clip->frame_of(c.words[0]);
      std::string got = label.empty() ? "frame " + std::to_string(frame) + after_label(*clip)
                                      : label + " (frame " + std::to_string(frame) + ")";
      if (!wanted) got += " (the clip has no label '" + c.words[0] + "')";
      return check(c, wanted && *wanted == frame, expected, got);
    }
    case ScriptOp::ExpectText: {
      Found f = find(c.paths[0]);
      std::string expected = quoted(c.words[0]);
      if (!f.object) return fail(c, expected, f.missing);
      auto* field = dynamic_cast<runtime::TextField*>(f.object.get());
      if (field == nullptr) return fail(c, expected, kind_phrase(*f.object) + ", not a text field");
      return check(c, field->text() == c.words[0], expected, quoted(field->text()));
    }
    case ScriptOp::ExpectProp: {
      Found f = find(c.paths[0]);
      std::string expected = format_number(c.number);
      if (!f.object) return fail(c, expected, f.missing);
      auto value = property(*f.object, c.words[0]);
      if (!value) return fail(c, expected, "no property or field '" + c.words[0] + "'");
      return check(c, std::abs(*value - c.number) <= kPropTolerance, expected,
                   format_number(*value));
    }
    case ScriptOp::ExpectInventory: {
      Answer<std::vector<std::string>> a = host_.inventory();
      std::string expected = format_list(c.words, "an empty bar");
      if (!a.value) return fail(c, expected, no_answer(a.why));
      // The order counts as well as the items: oldest first, and nothing more or less.
      return check(c, *a.value == c.words, expected, format_list(*a.value, "an empty bar"));
    }
    case ScriptOp::ExpectSounds: {
      // A record that let its oldest starts go cannot tell the whole list.
      std::size_t lost = rt.sounds().lost_starts();
      // Taken after lost has been read, so that the count belongs to this same list.
      std::vector<std::string> started = rt.sounds().take_started();
      std::string got = format_list(started, "no sounds");
      // With 3 lost and 20 kept the message says 23. The check fails even when the 20 match, as
      // the first 3 are unknown.
      if (lost > 0) {
        got = std::to_string(lost + started.size()) +
              " sounds, more than the record holds (it keeps the last " +
              std::to_string(runtime::kSoundLogLimit) + " starts and stops)";
      }
      return check(c, lost == 0 && started == c.words, format_list(c.words, "no sounds"), got);
    }
    case ScriptOp::ExpectAudible: {
      bool playing = rt.sounds().playing(c.words[0]);
      return check(c, playing == c.flag, bool_word(c.flag), bool_word(playing));
    }
    case ScriptOp::ExpectOverlay: {
      Answer<bool> a = host_.overlay();
      std::string expected = c.flag ? "up" : "down";
      if (!a.value) return fail(c, expected, no_answer(a.why));
      return check(c, *a.value == c.flag, expected, *a.value ? "up" : "down");
    }
    case ScriptOp::ExpectIdle: {
      bool awake = rt.idle_mode() == runtime::IdleMode::KeepAwake;
      return check(c, awake == c.flag, c.flag ? "keepawake" : "normal",
                   awake ? "keepawake" : "normal");
    }
    case ScriptOp::ExpectUrl: {
      const std::string& last = rt.last_url();
      // The word none is nothing opened; an address that reads "none" is shown quoted.
      auto show = [](const std::string& u) {
        return u.empty() ? std::string("none") : u == "none" ? quoted(u) : u;
      };
      // For the bare word none c.words[0] is empty, which equals an empty last address; show is
      // used only for the message.
      return check(c, last == c.words[0], show(c.words[0]), show(last));
    }
    case ScriptOp::ExpectAdlog: {
      // This starts the record anew even when the check fails, so each adlog line sees only calls
      // made since the one before.
      Answer<std::vector<std::string>> a = host_.take_adlog();
      std::string expected = format_list(c.words, "no calls");
      if (!a.value) return fail(c, expected, no_answer(a.why));
      return check(c, *a.value == c.words, expected, format_list(*a.value, "no calls"));
    }
    case ScriptOp::ExpectOrphans: {
      Answer<runtime::LiveCount> a = host_.orphans();
      std::string expected = std::to_string(c.amount);
      if (!a.value) return fail(c, expected, no_answer(a.why));
      return check(c, static_cast<std::int64_t>(a.value->total()) == c.amount, expected,
                   format_orphans(*a.value));
    }
    default:
      return;
  }
}

void ScriptRun::run_other(const ScriptCommand& c) {
  runtime::Runtime& rt = host_.runtime();
  switch (c.op) {
    case ScriptOp::LoadDelay: {
      std::string why;
      // A refusal is only a note on the error stream; it does not fail the script.
      if (!host_.set_load_delay(c.amount, &why)) {
        err_ << script_.file << ":" << c.line
             << ": note: loaddelay has no effect: " << runtime::printable(why) << "\n";
      }
      return;
    }
    case ScriptOp::Screenshot: {
      namespace fs = std::filesystem;
      // The parser lets through only names inside the folder.
      fs::path path = fs::path(settings_.screenshot_dir) / c.words[0];
      std::string why;
      std::error_code ec;
      // A name such as menu/start.png may need a folder that is not there yet. With `ec` a failure
      // is stored instead of thrown, and a folder that exists already is no error.
      if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
      if (ec) {
        why = "cannot make the folder " + path.parent_path().string() + ": " + ec.message();
      } else if (host_.screenshot(path.string(), &why)) {
        return;
      }
      return fail(c, "a PNG written to " + path.string(), why);
    }
    case ScriptOp::Print: {
      Found f = find(c.paths[0]);
      out_ << c.paths[0].text << ": ";
      // A missing object is printed as such and not counted as a failure.
      if (!f.object) {
        out_ << "no object (" << f.missing << ")\n";
        return;
      }
      out_ << f.object->describe();
      std::string why = why_not_shown(*f.object);
      if (!why.empty() && why != "it is hidden") out_ << " (not shown: " << why << ")";
      out_ << "\n";
      return;
    }
    case ScriptOp::Dump:
      out_ << "display tree at " << rt.now() << " ms, frame " << rt.frames_done() << ":\n";
      dump_tree(out_, rt.stage(), 0);
      if (std::string state = host_.dump_state(); !state.empty()) {
        // Adds a newline only when the state does not end with one, so that the next output starts
        // on its own line.
        out_ << "state:\n" << state << (state.back() == '\n' ? "" : "\n");
      }
      return;
    case ScriptOp::Echo:
      out_ << c.words[0] << "\n";
      return;
    default:
      return;
  }
}

int run_headless(Script script, ScriptHost& host, const ScriptSettings& settings, std::ostream& out,
                 std::ostream& err) {
  ScriptRun run(std::move(script), host, settings, out, err);
  while (true) {
    ScriptStatus s = run.resume();
    if (s.done) return s.exit_status;
    // Moves the virtual clock to the end of the wait. If the runtime stopped short of it, resume()
    // would return the same time and the loop would ask again.
    host.runtime().advance_to(s.until);
  }
}

}  // namespace app
