#include "engine/layout.h"

#include <charconv>
#include <cmath>

#include "runtime/runtime.h"
#include "runtime/words.h"

namespace engine {

using runtime::Word;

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

bool number(const Word& w, double* out) {
  const char* b = w.text.data();
  const char* e = b + w.text.size();
  auto [p, ec] = std::from_chars(b, e, *out);
  return ec == std::errc() && p == e && std::isfinite(*out);
}

bool whole(const Word& w, int* out) {
  const char* b = w.text.data();
  const char* e = b + w.text.size();
  auto [p, ec] = std::from_chars(b, e, *out);
  return ec == std::errc() && p == e;
}

bool colour(const std::string& t, runtime::Color* out) {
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
    } else if (o == "clip" && i + 1 < w.size()) {
      n->clip = w[i + 1].text;
      i += 2;
    } else if (o == "frames" && i + 1 < w.size()) {
      if (!in_clip) return *error = "'frames' is for the children of a clip layout", false;
      const std::string& r = w[i + 1].text;
      std::size_t dash = r.find('-');
      Word a{r.substr(0, dash), false};
      Word b{dash == std::string::npos ? r : r.substr(dash + 1), false};
      if (!whole(a, &n->first) || !whole(b, &n->last) || n->first < 1 || n->last < n->first) {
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
      i += 4;
      for (int j = 2; j < 6 && i < w.size() && number(w[i], &v[j]); ++j) ++i;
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

bool parse_node(const std::vector<Word>& w, bool in_clip, NodeSpec* n, std::string* error) {
  const std::string& kind = w[0].text;
  double r[4];
  if (kind == "put") {
    if (w.size() < 7) return *error = "'put' wants NAME ART X Y W H", false;
    n->name = w[1].text;
    n->art = w[2].text == "-" ? "" : w[2].text;
    for (int j = 0; j < 4; ++j) {
      if (!number(w[3 + j], &r[j]))
        return *error = "'" + w[3 + j].text + "' is not a number", false;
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
  n->takes_input = false;
  n->name = w[1].text;
  for (int j = 0; j < 4; ++j) {
    if (!number(w[2 + j], &r[j])) return *error = "'" + w[2 + j].text + "' is not a number", false;
  }
  n->rect = {r[0], r[1], r[2], r[3]};
  if (!number(w[6], &n->style.size) || n->style.size < 1) {
    return *error = "a text size must be a positive number", false;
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
  n->text = w[10].text;
  return put_options(w, 11, in_clip, n, error);
}

// Checks that every clip a node names exists and that no clip holds itself.
bool check_clips(const Layout& layout, const std::string& file, std::string* error) {
  auto check = [&](const NodeSpec& n) {
    if (!n.clip.empty() && layout.clip(n.clip) == nullptr) {
      *error = file + ":" + std::to_string(n.line) + ": no clip layout named '" + n.clip + "'";
      return false;
    }
    return true;
  };
  for (const SceneLayout& s : layout.scenes) {
    for (const NodeSpec& n : s.nodes) {
      if (!check(n)) return false;
    }
  }
  for (const auto& [name, c] : layout.clips) {
    for (const NodeSpec& n : c.children) {
      if (!check(n)) return false;
      if (n.clip == name) {
        *error = file + ":" + std::to_string(n.line) + ": clip layout '" + name + "' holds itself";
        return false;
      }
      if (n.last > c.frames) {
        *error = file + ":" + std::to_string(n.line) + ": frames past the clip's last frame (" +
                 std::to_string(c.frames) + ")";
        return false;
      }
    }
  }
  return true;
}

}  // namespace

std::optional<Layout> parse_layout(const std::string& file, std::string_view text,
                                   std::string* error) {
  Layout layout;
  SceneLayout* scene = nullptr;
  ClipLayout* clip = nullptr;
  int line_no = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    start = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++line_no;
    std::string why;
    auto fail = [&](const std::string& what) {
      *error = file + ":" + std::to_string(line_no) + ": " + what;
      return std::nullopt;
    };
    auto words = runtime::split_words(line, &why);
    if (!words) return fail(why);
    if (words->empty() || (*words)[0].text[0] == '#') continue;
    const std::vector<Word>& w = *words;
    const std::string& head = w[0].text;
    if (head == "scene") {
      if (w.size() != 2) return fail("'scene' wants one label");
      if (layout.scene(w[1].text) != nullptr) return fail("scene '" + w[1].text + "' again");
      layout.scenes.push_back({w[1].text, {}, line_no});
      scene = &layout.scenes.back();
      clip = nullptr;
    } else if (head == "clip") {
      int frames = 0;
      if (w.size() != 3 || !whole(w[2], &frames) || frames < 1) {
        return fail("'clip' wants a name and a number of frames");
      }
      if (layout.clip(w[1].text) != nullptr) return fail("clip layout '" + w[1].text + "' again");
      clip = &layout.clips[w[1].text];
      *clip = {w[1].text, frames, {}, {}, line_no};
      scene = nullptr;
    } else if (head == "label") {
      int frame = 0;
      if (clip == nullptr) return fail("'label' belongs in a clip layout");
      if (w.size() != 3 || !whole(w[2], &frame) || frame < 1 || frame > clip->frames) {
        return fail("'label' wants a name and a frame of the clip");
      }
      clip->labels[w[1].text] = frame;
    } else if (head == "put" || head == "text") {
      if (scene == nullptr && clip == nullptr)
        return fail("'" + head + "' before any scene or clip");
      NodeSpec node;
      node.line = line_no;
      if (!parse_node(w, clip != nullptr, &node, &why)) return fail(why);
      (clip != nullptr ? clip->children : scene->nodes).push_back(std::move(node));
    } else {
      return fail("unknown line '" + head + "'");
    }
  }
  if (!check_clips(layout, file, error)) return std::nullopt;
  return layout;
}

runtime::ObjectPtr build_node(runtime::Runtime& rt, const NodeSpec& node, const Layout& layout,
                              const std::string& art_root) {
  runtime::ObjectPtr obj;
  const runtime::Rect& r = node.rect;
  runtime::Rect centred{-r.w / 2, -r.h / 2, r.w, r.h};
  if (node.kind == NodeSpec::Kind::Text) {
    auto t = rt.make<runtime::TextField>(node.name, centred, node.style);
    t->set_text(node.text);
    obj = t;
  } else if (const ClipLayout* c = node.clip.empty() ? nullptr : layout.clip(node.clip)) {
    auto clip = rt.make<runtime::Clip>(node.name, c->frames);
    for (const auto& [label, frame] : c->labels) clip->add_label(label, frame);
    for (const NodeSpec& child : c->children) clip->place(placement_of(child, layout, art_root));
    obj = clip;
  } else {
    obj = rt.make<runtime::DisplayObject>(node.name);
  }
  if (!node.art.empty()) obj->set_paint(runtime::Paint::picture(art_root + node.art, centred));
  obj->set_position({r.x + r.w / 2, r.y + r.h / 2});
  obj->set_mouse_enabled(node.takes_input);
  obj->set_visible(!node.hidden);
  return obj;
}

runtime::Placement placement_of(const NodeSpec& node, const Layout& layout,
                                const std::string& art_root) {
  return {[&node, &layout, art_root](runtime::Runtime& rt) {
            return build_node(rt, node, layout, art_root);
          },
          node.first, node.last, node.keys};
}

}  // namespace engine
