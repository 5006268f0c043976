#include "engine/layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/feedback.h"
#include "runtime/runtime.h"
#include "runtime/words.h"

namespace engine {

using runtime::Word;

// The pointer leads into `scenes`, so it should not be kept while scenes are still being added.
const SceneLayout* Layout::scene(std::string_view label) const {
  for (const SceneLayout& s : scenes) {
    if (s.label == label) return &s;
  }
  return nullptr;
}

const ClipLayout* Layout::clip(std::string_view name) const {
  auto it = clips.find(std::string(name));
  return it == clips.end() ? nullptr : &it->second;
}

namespace {

// The whole word must be a number: "12px" stops at the p and is refused, yet leaves 12 in `out`,
// so callers should use the value just on true. `from_chars` also reads "inf" and "nan", which the
// finite test turns away.
bool number(const Word& w, double* out) {
  const char* b = w.text.data();
  const char* e = b + w.text.size();
  auto [p, ec] = std::from_chars(b, e, *out);
  return ec == std::errc() && p == e && std::isfinite(*out);
}

// "3.5" is refused because reading stops at the dot, and a number too large for an int because
// `from_chars` reports it as out of range.
bool whole(const Word& w, int* out) {
  const char* b = w.text.data();
  const char* e = b + w.text.size();
  auto [p, ec] = std::from_chars(b, e, *out);
  return ec == std::errc() && p == e;
}

// Bounds no real game comes near, so that a broken file is an error rather than a clip that
// never ends, a picture far off the screen or a text that fills the memory.
constexpr int kMaxFrames = 100000;
constexpr double kMaxExtent = 100000;  // positions and sizes, either way
constexpr double kMaxScale = 1000;
constexpr double kMaxTurn = 36000;  // degrees: a hundred turns
constexpr double kMaxTextSize = 1000;
constexpr std::size_t kMaxTextLength = 4096;
constexpr int kMaxClipDepth = 32;
// The line a remark's press shows.
constexpr const char* kRemarkNote = "remark_note";
// The most objects one clip or one scene may make, its clips' children counted in: far beyond
// any real game (its fullest scene makes about a hundred), and few enough that a clip whose
// children fan out into many copies of another cannot fill the memory when its scene shows.
constexpr long long kMaxObjects = 20000;

// Reads a number of at most `bound` either way; false with `error` naming the word.
bool bounded(const Word& w, double bound, double* out, std::string* error) {
  // The comma form used throughout this code: the message is assigned first, then the false after
  // the comma is what is returned.
  if (!number(w, out)) return *error = "'" + w.text + "' is not a number", false;
  if (std::abs(*out) > bound) {
    return *error = "'" + w.text + "' is beyond " + std::to_string(static_cast<long>(bound)) +
                    " either way",
           false;
  }
  return true;
}

// Reads "A-B" (or "A", for A-A) with `lowest` <= A <= B.
bool span(const std::string& r, int lowest, int* a, int* b) {
  // "2-14" gives 2 and 14, and "5" gives 5 and 5. The first dash is taken as the separator, so
  // "-3" has an empty start and is refused.
  std::size_t dash = r.find('-');
  Word from{r.substr(0, dash), false};
  Word to{dash == std::string::npos ? r : r.substr(dash + 1), false};
  return whole(from, a) && whole(to, b) && lowest <= *a && *a <= *b;
}

bool colour(const std::string& t, runtime::Color* out) {
  // Seven characters leave exactly six hex digits after the #. The end test below catches a bad
  // one in the middle, such as the G in "#12G456".
  if (t.size() != 7 || t[0] != '#') return false;
  unsigned v = 0;
  auto [p, ec] = std::from_chars(t.data() + 1, t.data() + 7, v, 16);
  if (ec != std::errc() || p != t.data() + 7) return false;
  *out = runtime::Color::rgb(v);
  return true;
}

// Reads the line's words from `i`: the options of a `put`.
bool put_options(const std::vector<Word>& w, std::size_t i, bool in_clip, NodeSpec* n,
                 std::string* error) {
  while (i < w.size()) {
    const std::string& o = w[i].text;
    if (o == "static") {
      n->takes_input = false;
      ++i;
    } else if (o == "hidden") {
      n->hidden = true;
      ++i;
    } else if (o == "remark") {
      if (i + 1 >= w.size() || !w[i + 1].quoted || w[i + 1].text.empty()) {
        return *error = "'remark' wants a quoted text", false;
      }
      if (w[i + 1].text.size() > kMaxTextLength) {
        return *error = "a remark is at most " + std::to_string(kMaxTextLength) + " bytes", false;
      }
      n->remark = w[i + 1].text;
      i += 2;
    } else if (o == "clip" && i + 1 < w.size()) {
      n->clip = w[i + 1].text;
      i += 2;
    } else if (o == "frames" && i + 1 < w.size()) {
      if (!in_clip) return *error = "'frames' is for the children of a clip layout", false;
      const std::string& r = w[i + 1].text;
      if (!span(r, 1, &n->first, &n->last)) {
        return *error = "'frames' wants a range like 2-14, got '" + r + "'", false;
      }
      i += 2;
    } else if (o == "key") {
      // key F X Y [SX SY ROT ALPHA] [~]
      runtime::Keyframe k;
      double v[6] = {0, 0, 1, 1, 0, 1};
      if (i + 3 >= w.size() || !whole(w[i + 1], &k.frame) || !number(w[i + 2], &v[0]) ||
          !number(w[i + 3], &v[1])) {
        return *error = "'key' wants a frame and a position: key F X Y [SX SY ROT ALPHA] [~]",
               false;
      }
      if (k.frame < 1 || k.frame > kMaxFrames) {
        return *error = "a key's frame is 1 to " + std::to_string(kMaxFrames) + ", not '" +
                        w[i + 1].text + "'",
               false;
      }
      const double limits[6] = {kMaxExtent, kMaxExtent, kMaxScale, kMaxScale, kMaxTurn, 1};
      for (int j = 0; j < 2; ++j) {
        if (!bounded(w[i + 2 + j], limits[j], &v[j], error)) return false;
      }
      i += 4;
      for (int j = 2; j < 6 && i < w.size() && number(w[i], &v[j]); ++j, ++i) {
        if (!bounded(w[i], limits[j], &v[j], error)) return false;
      }
      if (v[5] < 0) return *error = "a key's alpha is 0 to 1, not '" + w[i - 1].text + "'", false;
      if (i < w.size() && w[i].text == "~") {
        k.tween = true;
        ++i;
      }
      // Poses place the rectangle's top-left; the object's origin is its centre.
      k.x = v[0] + n->rect.w / 2;
      k.y = v[1] + n->rect.h / 2;
      k.scale_x = v[2];
      k.scale_y = v[3];
      k.rotation = v[4];
      k.alpha = v[5];
      if (!n->keys.empty() && k.frame <= n->keys.back().frame) {
        return *error = "keys must go forward in frames", false;
      }
      n->keys.push_back(k);
    } else {
      return *error = "unknown option '" + o + "'", false;
    }
  }
  return true;
}

// Expects at least one word. A kind other than `put` is read as a text, so the caller must have
// checked the head already.
bool parse_node(const std::vector<Word>& w, bool in_clip, NodeSpec* n, std::string* error) {
  const std::string& kind = w[0].text;
  double r[4];
  if (kind == "put") {
    if (w.size() < 7) return *error = "'put' wants NAME ART X Y W H", false;
    n->name = w[1].text;
    // A dash stands for no picture; `build_node` then sets no paint.
    n->art = w[2].text == "-" ? "" : w[2].text;
    for (int j = 0; j < 4; ++j) {
      if (!bounded(w[3 + j], kMaxExtent, &r[j], error)) return false;
    }
    n->rect = {r[0], r[1], r[2], r[3]};
    return put_options(w, 7, in_clip, n, error);
  }
  // text NAME X Y W H SIZE bold|regular #RRGGBB left|centre|right "TEXT" [frames A-B]
  if (w.size() < 11) {
    return *error =
               "'text' wants NAME X Y W H SIZE bold|regular #RRGGBB left|centre|right \"TEXT\"",
           false;
  }
  n->kind = NodeSpec::Kind::Text;
  // A text starts without input, and no option turns it on; a `put` takes input unless it says
  // `static`.
  n->takes_input = false;
  n->name = w[1].text;
  for (int j = 0; j < 4; ++j) {
    if (!bounded(w[2 + j], kMaxExtent, &r[j], error)) return false;
  }
  n->rect = {r[0], r[1], r[2], r[3]};
  if (!number(w[6], &n->style.size) || n->style.size < 1) {
    return *error = "a text size must be a positive number", false;
  }
  if (n->style.size > kMaxTextSize) {
    return *error = "a text size is at most " + std::to_string(static_cast<int>(kMaxTextSize)) +
                    ", not '" + w[6].text + "'",
           false;
  }
  if (w[7].text != "bold" && w[7].text != "regular") {
    return *error = "a text is bold or regular, not '" + w[7].text + "'", false;
  }
  n->style.bold = w[7].text == "bold";
  if (!colour(w[8].text, &n->style.color)) {
    return *error = "a colour is #RRGGBB, not '" + w[8].text + "'", false;
  }
  const std::string& a = w[9].text;
  if (a == "left") {
    n->style.align = runtime::Align::Left;
  } else if (a == "centre") {
    n->style.align = runtime::Align::Centre;
  } else if (a == "right") {
    n->style.align = runtime::Align::Right;
  } else {
    return *error = "a text aligns left, centre or right, not '" + a + "'", false;
  }
  if (w[10].text.size() > kMaxTextLength) {
    return *error = "a text is at most " + std::to_string(kMaxTextLength) + " bytes long, not " +
                    std::to_string(w[10].text.size()),
           false;
  }
  n->text = w[10].text;
  return put_options(w, 11, in_clip, n, error);
}

// Checks that every clip a node names exists, that no clip holds itself, directly or through
// others, and that clips nest at most kMaxClipDepth deep: showing a scene builds its clips
// inside each other, one call deeper for each.
bool check_clips(const Layout& layout, const std::string& file, std::string* error) {
  // Returns false itself, so a check can report and fail in one expression.
  auto fail = [&](int line, const std::string& what) {
    *error = file + ":" + std::to_string(line) + ": " + what;
    return false;
  };
  // The alternatives are tried in turn, so the message is written just when the node names a clip
  // that does not exist.
  auto known = [&](const NodeSpec& n) {
    return n.clip.empty() || layout.clip(n.clip) != nullptr ||
           fail(n.line, "no clip layout named '" + n.clip + "'");
  };
  // Names are checked in full before the walk below, which follows `layout.clip` without testing
  // for null.
  for (const SceneLayout& s : layout.scenes) {
    for (const NodeSpec& n : s.nodes) {
      if (!known(n)) return false;
    }
  }
  for (const auto& [name, c] : layout.clips) {
    for (const NodeSpec& n : c.children) {
      if (!known(n)) return false;
      // A clip directly inside itself is caught here with a shorter message; longer loops come up
      // in the walk.
      if (n.clip == name) return fail(n.line, "clip layout '" + name + "' holds itself");
      if (n.last > c.frames) {
        return fail(n.line, "frames past the clip's last frame (" + std::to_string(c.frames) + ")");
      }
    }
  }
  // Walked without recursion, each clip once: how deep each nests, itself counted, and how
  // many objects one of it makes.
  std::map<std::string, int> depth;
  std::map<std::string, long long> objects;
  // Stands in for a call's local variables: `path` holds the clips from the starting one down to
  // the one being counted, and `child` is the next child to look at.
  struct Step {
    const ClipLayout* clip;
    std::size_t child = 0;
    int deepest = 0;     // of the clips it holds so far
    long long made = 1;  // the objects it makes so far, itself counted
  };
  auto too_many = [&](int line, const std::string& what) {
    return fail(line, what + " makes more than " + std::to_string(kMaxObjects) + " objects");
  };
  auto too_deep = [&](const ClipLayout& c) {
    return fail(c.line, "clip layout '" + c.name + "' nests more than " +
                            std::to_string(kMaxClipDepth) + " clips deep");
  };
  for (const auto& [name, top] : layout.clips) {
    if (depth.count(name) != 0) continue;
    std::vector<Step> path{{&top}};
    while (!path.empty()) {
      // A reference into `path`, no longer valid once a step is pushed or popped; this is why
      // `made` is copied before the pop.
      Step& at = path.back();
      if (at.child == at.clip->children.size()) {
        // A clip that holds no clips has depth 1. If A holds B and B holds C, then C gets 1, B
        // gets 2 and A gets 3.
        int d = at.deepest + 1;
        if (d > kMaxClipDepth) return too_deep(*at.clip);
        depth[at.clip->name] = d;
        objects[at.clip->name] = at.made;
        const long long made = at.made;
        path.pop_back();
        if (!path.empty()) {
          path.back().deepest = std::max(path.back().deepest, d);
          path.back().made += made;
          // The total is tested after each addition. No finished clip is above the limit, so a sum
          // cannot pass twice the limit before it is caught, and a wide fan-out cannot overflow
          // it.
          if (path.back().made > kMaxObjects) {
            return too_many(path.back().clip->line, "clip layout '" + path.back().clip->name + "'");
          }
        }
        continue;
      }
      // Advanced before going deeper, so that the walk resumes at the following child when it
      // comes back.
      const NodeSpec& n = at.clip->children[at.child++];
      if (n.clip.empty()) {
        if (++at.made > kMaxObjects)
          return too_many(at.clip->line, "clip layout '" + at.clip->name + "'");
        continue;
      }
      // A finished clip is not walked again, but it counts once for each use: a clip of 5 objects
      // put twice into another makes that one 11 objects, itself included.
      if (auto done = depth.find(n.clip); done != depth.end()) {
        at.deepest = std::max(at.deepest, done->second);
        at.made += objects[n.clip];
        if (at.made > kMaxObjects)
          return too_many(at.clip->line, "clip layout '" + at.clip->name + "'");
        continue;
      }
      // A clip still on the path is being counted further up, so it holds itself through others.
      // The message spells out the way round, as in 'a' holds 'b' holds 'a'.
      auto open = std::find_if(path.begin(), path.end(),
                               [&](const Step& s) { return s.clip->name == n.clip; });
      if (open != path.end()) {
        std::string loop;
        for (auto s = open; s != path.end(); ++s) loop += "'" + s->clip->name + "' holds ";
        return fail(n.line, "clip layouts hold each other in a loop: " + loop + "'" + n.clip + "'");
      }
      // Stops a long chain before the path grows past the limit. The test at the end of a clip is
      // needed too, for a chain that ends in a clip finished earlier, whose depth never appears on
      // this path.
      if (path.size() == static_cast<std::size_t>(kMaxClipDepth)) return too_deep(top);
      path.push_back({layout.clip(n.clip)});
    }
  }
  // The walk above has finished all clips, so each total is on hand and a scene is a plain sum of
  // its nodes.
  for (const SceneLayout& scene : layout.scenes) {
    long long made = 0;
    for (const NodeSpec& n : scene.nodes) {
      made += n.clip.empty() ? 1 : objects[n.clip];
      if (made > kMaxObjects) return too_many(scene.line, "scene '" + scene.label + "'");
    }
  }
  return true;
}

// The most lines one repeat may make, so that a broken file cannot fill the memory.
constexpr long long kMaxRepeatLines = 1000;

// A `repeat` being read: its counter, the values that step along with it and the lines up to
// its `end`, as written.
struct Repeat {
  // A variable's value on turn n is its start plus its step times the turns already made.
  struct Value {
    std::string name;
    double start = 0;
    double step = 0;
    int places = 0;  // decimals the value is written with
  };
  std::string counter;
  int first = 0;
  int last = 0;
  std::vector<Value> values;
  std::vector<std::pair<std::string, int>> body;  // a line and its number
  int line = 0;
};

bool is_capital(char c) {
  return c >= 'A' && c <= 'Z';
}

bool is_name_char(char c) {
  return is_capital(c) || (c >= '0' && c <= '9') || c == '_';
}

// A repeat's variable: capitals, digits and _, starting with a capital.
bool repeat_name(const std::string& t) {
  if (t.empty() || !is_capital(t[0])) return false;
  for (char c : t) {
    if (!is_name_char(c)) return false;
  }
  return true;
}

// Reads a plain decimal like -201 or 78.25 (at most 9 digits, then at most 6 decimals), and how
// many decimals it has.
bool decimal(const Word& w, double* out, int* places) {
  // Stricter than `number`, which would also take an exponent. For "-78.25", `i` is 1 to pass the
  // minus, the dot is at 3, and so there are 2 digits and 2 decimals.
  const std::string& t = w.text;
  std::size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
  std::size_t dot = t.find('.');
  std::size_t digits = (dot == std::string::npos ? t.size() : dot) - i;
  *places = dot == std::string::npos ? 0 : static_cast<int>(t.size() - dot - 1);
  if (digits < 1 || digits > 9 || (dot != std::string::npos && (*places < 1 || *places > 6))) {
    return false;
  }
  // Just the first dot is passed over; a second one is not a digit and fails here.
  for (std::size_t j = i; j < t.size(); ++j) {
    if (j != dot && (t[j] < '0' || t[j] > '9')) return false;
  }
  return number(w, out);
}

// Reads `repeat NAME A-B [NAME START step STEP]...`.
bool repeat_header(const std::vector<Word>& w, Repeat* r, std::string* error) {
  // Three words, then groups of four: 3, 7 or 11 words fit. The size is tested first, since
  // subtracting from a smaller unsigned size would wrap around.
  if (w.size() < 3 || (w.size() - 3) % 4 != 0) {
    return *error = "'repeat' wants NAME A-B, then any NAME START step STEP", false;
  }
  std::vector<std::string> names{w[1].text};
  // A repeat may count from 0, unlike a `frames` range.
  if (!span(w[2].text, 0, &r->first, &r->last)) {
    return *error = "'repeat' wants a range like 1-9, got '" + w[2].text + "'", false;
  }
  r->counter = w[1].text;
  for (std::size_t i = 3; i < w.size(); i += 4) {
    Repeat::Value v{w[i].text};
    int start_places = 0;
    int step_places = 0;
    if (w[i + 2].text != "step" || !decimal(w[i + 1], &v.start, &start_places) ||
        !decimal(w[i + 3], &v.step, &step_places)) {
      return *error = "'" + w[i].text + "' wants START step STEP, numbers like -201 or 78.2", false;
    }
    // The finer of the two, so that no step is rounded away: a start of -201 with a step of 78.25
    // is written with 2 decimals.
    v.places = std::max(start_places, step_places);
    names.push_back(v.name);
    r->values.push_back(v);
  }
  // The counter is in this list too, so a value may not take its name. `values_at` keys its result
  // by name and would lose one of two alike.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!repeat_name(names[i])) {
      return *error = "a repeat's variables are capitals like N, not '" + names[i] + "'", false;
    }
    if (std::find(names.begin(), names.begin() + i, names[i]) != names.begin() + i) {
      return *error = "'" + names[i] + "' twice in one repeat", false;
    }
  }
  return true;
}

// The repeat's variables and their values on its turn for `n`: the counter is n, the others step
// from their start, written with as many decimals as their start and step.
std::map<std::string, std::string> values_at(const Repeat& r, int n) {
  std::map<std::string, std::string> out{{r.counter, std::to_string(n)}};
  for (const Repeat::Value& v : r.values) {
    // Large enough: `parse_layout` allows at most 1000 turns, and a start and step of up to 9
    // digits then stay below 14 digits, with at most 6 decimals.
    char buf[64];
    // Worked out from the start on each turn, so rounding errors do not add up. For the range 1-3,
    // a start of 10 and a step of 2.5 give 10.0, 12.5 and 15.0.
    double x = v.start + v.step * (n - r.first);
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, v.places);
    out[v.name] = std::string(buf, res.ptr);
  }
  return out;
}

// The line with each $NAME replaced by its value; a $ before anything but a capital is kept.
bool substitute(const std::string& line, const std::map<std::string, std::string>& values,
                std::string* out, std::string* error) {
  out->clear();
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Works on the raw line, so a variable inside a quoted text is replaced as well.
    if (line[i] != '$' || i + 1 >= line.size() || !is_capital(line[i + 1])) {
      out->push_back(line[i]);
      continue;
    }
    // The name runs as far as it can: "$Npx" is N followed by px, but "$N_1" asks for a variable
    // called N_1.
    std::size_t e = i + 1;
    while (e < line.size() && is_name_char(line[e])) ++e;
    std::string name = line.substr(i + 1, e - i - 1);
    auto it = values.find(name);
    if (it == values.end()) return *error = "unknown variable '$" + name + "'", false;
    *out += it->second;
    // The loop's own step then lands on the first character after the name. The inserted value is
    // not searched for variables.
    i = e - 1;
  }
  return true;
}

// Reads a layout file's lines, one at a time, into a `Layout`.
class LayoutReader {
 public:
  Layout layout;

  // Takes the line's words; false with `error` saying what is wrong.
  bool read(const std::vector<Word>& w, int line_no, std::string* error) {
    // Expects at least one word, which `parse_layout` sees to by skipping blank lines.
    const std::string& head = w[0].text;
    if (head == "scene") {
      if (w.size() != 2) return *error = "'scene' wants one label", false;
      if (layout.scene(w[1].text) != nullptr) {
        return *error = "scene '" + w[1].text + "' again", false;
      }
      layout.scenes.push_back({w[1].text, {}, line_no});
      // Taken after the push, which may move the scenes already there. Clearing `clip_` means the
      // lines that follow go to this scene.
      scene_ = &layout.scenes.back();
      clip_ = nullptr;
    } else if (head == "clip") {
      int frames = 0;
      if (w.size() != 3 || !whole(w[2], &frames) || frames < 1) {
        return *error = "'clip' wants a name and a number of frames", false;
      }
      if (frames > kMaxFrames) {
        return *error = "a clip layout has at most " + std::to_string(kMaxFrames) +
                        " frames, not " + w[2].text,
               false;
      }
      // Must come before the indexing below, which would return the existing clip and have it
      // overwritten.
      if (layout.clip(w[1].text) != nullptr) {
        return *error = "clip layout '" + w[1].text + "' again", false;
      }
      clip_ = &layout.clips[w[1].text];
      *clip_ = {w[1].text, frames, {}, {}, line_no};
      scene_ = nullptr;
    } else if (head == "label") {
      int frame = 0;
      if (clip_ == nullptr) return *error = "'label' belongs in a clip layout", false;
      if (w.size() != 3 || !whole(w[2], &frame) || frame < 1 || frame > clip_->frames) {
        return *error = "'label' wants a name and a frame of the clip", false;
      }
      // The same label given twice in one clip keeps the later frame.
      clip_->labels[w[1].text] = frame;
    } else if (head == "put" || head == "text") {
      if (scene_ == nullptr && clip_ == nullptr) {
        return *error = "'" + head + "' before any scene or clip", false;
      }
      // The node remembers its line so that `check_clips` can name it once the whole file is read.
      // A node made by a repeat carries the line it was written on in the body.
      NodeSpec node;
      node.line = line_no;
      if (!parse_node(w, clip_ != nullptr, &node, error)) return false;
      (clip_ != nullptr ? clip_->children : scene_->nodes).push_back(std::move(node));
    } else {
      return *error = "unknown line '" + head + "'", false;
    }
    return true;
  }

 private:
  // At most one of these two is set: starting a scene ends the clip and the other way round. Both
  // are null until the first `scene` or `clip` line.
  SceneLayout* scene_ = nullptr;
  ClipLayout* clip_ = nullptr;
};

// Where a line holds a byte below the space other than a tab or a carriage return (which no
// name, number or text of a layout holds, and which would cut a message naming it), or empty.
std::string control_character(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02x", c);
      return std::string("a control character (byte ") + hex + ") in column " +
             std::to_string(i + 1);
    }
  }
  return {};
}

}  // namespace

std::optional<Layout> parse_layout(const std::string& file, std::string_view text,
                                   std::string* error) {
  LayoutReader reader;
  std::optional<Repeat> repeat;
  int line_no = 0;
  std::size_t start = 0;
  std::string why;
  auto fail = [&](int at, const std::string& what) {
    *error = file + ":" + std::to_string(at) + ": " + what;
    return std::nullopt;
  };
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    start = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++line_no;
    if (std::string control = control_character(line); !control.empty()) {
      return fail(line_no, control);
    }
    auto words = runtime::split_words(line, &why);
    if (!words) return fail(line_no, why);
    if (words->empty() || (*words)[0].text[0] == '#') continue;
    const std::string& head = (*words)[0].text;
    if (repeat && head == "end") {
      long long count = static_cast<long long>(repeat->last) - repeat->first + 1;
      long long lines = count * static_cast<long long>(repeat->body.size());
      if (lines > kMaxRepeatLines) {
        return fail(repeat->line, "a repeat makes at most " + std::to_string(kMaxRepeatLines) +
                                      " lines, not " + std::to_string(lines));
      }
      for (int n = repeat->first; !repeat->body.empty() && n <= repeat->last; ++n) {
        auto values = values_at(*repeat, n);
        for (const auto& [body, body_no] : repeat->body) {
          std::string made;
          if (!substitute(body, values, &made, &why)) return fail(body_no, why);
          auto made_words = runtime::split_words(made, &why);
          if (!made_words) return fail(body_no, why);
          if (!reader.read(*made_words, body_no, &why)) return fail(body_no, why);
        }
      }
      repeat.reset();
    } else if (repeat) {
      if (head == "repeat") return fail(line_no, "a repeat inside a repeat");
      if (head == "scene" || head == "clip") return fail(line_no, "'" + head + "' inside a repeat");
      repeat->body.emplace_back(std::string(line), line_no);
    } else if (head == "repeat") {
      repeat.emplace();
      repeat->line = line_no;
      if (!repeat_header(*words, &*repeat, &why)) return fail(line_no, why);
    } else if (head == "end") {
      return fail(line_no, "'end' without a repeat");
    } else if (!reader.read(*words, line_no, &why)) {
      return fail(line_no, why);
    }
  }
  if (repeat) return fail(repeat->line, "a repeat with no 'end'");
  if (!check_clips(reader.layout, file, error)) return std::nullopt;
  return std::move(reader.layout);
}

runtime::ObjectPtr build_node(runtime::Runtime& rt, const NodeSpec& node, const Layout& layout,
                              const std::string& art_root, const ClipMade& made,
                              const std::string& parent) {
  runtime::ObjectPtr obj;
  const runtime::Rect& r = node.rect;
  runtime::Rect centred{-r.w / 2, -r.h / 2, r.w, r.h};
  if (node.kind == NodeSpec::Kind::Text) {
    auto t = rt.make<runtime::TextField>(node.name, centred, node.style);
    t->set_text(node.text);
    obj = t;
  } else if (const ClipLayout* c = node.clip.empty() ? nullptr : layout.clip(node.clip)) {
    auto clip = rt.make<runtime::Clip>(node.name, c->frames);
    const std::string path = parent.empty() ? node.name : parent + "." + node.name;
    for (const auto& [label, frame] : c->labels) clip->add_label(label, frame);
    for (const NodeSpec& child : c->children) {
      clip->place(placement_of(child, layout, art_root, made, path));
    }
    if (made) made(path, *clip);
    obj = clip;
  } else {
    obj = rt.make<runtime::DisplayObject>(node.name);
  }
  if (!node.art.empty()) obj->set_paint(runtime::Paint::picture(art_root + node.art, centred));
  obj->set_position({r.x + r.w / 2, r.y + r.h / 2});
  obj->set_mouse_enabled(node.takes_input);
  obj->set_visible(!node.hidden);
  if (!node.remark.empty()) {
    // A clear box where there is no art, so that the whole rectangle takes the press.
    if (node.art.empty() && node.clip.empty()) {
      obj->set_paint(runtime::Paint::box(centred, runtime::Color{0, 0, 0, 0}));
    }
    obj->set_mouse_enabled(true);
    runtime::DisplayObject* self = obj.get();
    obj->on(runtime::EventType::Press, [self, words = node.remark](runtime::Event&) {
      feedback::say_beside(*self, kRemarkNote, words);
    });
  }
  return obj;
}

// The function in the result holds `node` and `layout` by reference and the rest by copy. Both
// must stay alive and in place for as long as the placement may still be used, for instance by a
// clip holding it.
runtime::Placement placement_of(const NodeSpec& node, const Layout& layout,
                                const std::string& art_root, const ClipMade& made,
                                const std::string& parent) {
  return {[&node, &layout, art_root, made, parent](runtime::Runtime& rt) {
            return build_node(rt, node, layout, art_root, made, parent);
          },
          node.first, node.last, node.keys};
}

}  // namespace engine
