#include "engine/package.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

namespace engine {

namespace {

// The pictures of the shared look; a package's own look/ folder replaces them all.
const char* const kLookArt[] = {
    "btn_again.svg",      "btn_back.svg",        "btn_close.svg",       "btn_left.svg",
    "btn_more.svg",       "btn_next.svg",        "btn_options.svg",     "btn_pause.svg",
    "btn_play.svg",       "btn_resume.svg",      "btn_right.svg",       "btn_sound_off.svg",
    "btn_sound_on.svg",   "btn_text.svg",        "examine_mark.svg",    "fade_cover.svg",
    "howto_drag.svg",     "howto_family.svg",    "howto_look.svg",      "howto_take.svg",
    "inv_arrow_left.svg", "inv_arrow_right.svg", "inv_bar.svg",         "inv_bar_4.svg",
    "options_panel.svg",  "pause_cover.svg",     "screen_gameover.svg", "screen_instructions.svg",
    "screen_title.svg",   "scroll_thumb.svg",    "tap_no.svg",          "tap_ring.svg",
    "tap_wait.svg",       "walk_panel.svg"};

// The folder of the look a package shows: its own look/ when it has one, else the shared one;
// empty with `error` set when a picture of it is missing.
std::string look_folder(const std::string& dir, const std::string& shared, std::string* error) {
  // `dir` is joined as it is, so it must already end in '/'; `load_game_package` sees to that.
  std::string own = dir + "look/";
  std::string folder = std::filesystem::is_directory(own) ? own : shared;
  for (const char* name : kLookArt) {
    // There is no falling back picture by picture: a look/ folder lacking one name of the list
    // fails the load, even if the shared folder has that picture.
    if (!std::filesystem::is_regular_file(folder + name)) {
      *error = folder + name + ": missing" +
               (folder == own ? " (a package's look/ folder replaces the whole shared look)" : "");
      return {};
    }
  }
  return folder;
}

// False for a file that is not there, not a file (a folder opens but reads as nothing) or fails
// while it is read.
bool read_file(const std::string& path, std::string* out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return false;
  *out = s.str();
  return true;
}

// Bounds of the size an SVG picture gives itself, far beyond any real picture's.
constexpr double kMaxPictureSide = 100000;
constexpr double kMaxPictureShape = 1000;  // the longer side over the shorter

// An SVG length in pixels (px, pt, pc, mm, cm, in or none), or nullopt for one that is relative
// (%, em, ex) or no length at all.
std::optional<double> svg_length(const std::string& text) {
  // `from_chars` does not skip leading blanks, so they are passed over here.
  std::size_t i = text.find_first_not_of(" \t\r\n");
  if (i == std::string::npos) return std::nullopt;
  const char* b = text.data() + i;
  const char* e = text.data() + text.size();
  double v = 0;
  // The number ends at the first character that cannot belong to it, and `p` then marks where the
  // unit starts: "12.5mm" gives 12.5 and "mm".
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec != std::errc()) return std::nullopt;
  std::string unit(p, e);
  // With nothing but blanks left, the search gives npos, and npos + 1 wraps to 0, so the whole
  // unit is erased and the length counts as pixels.
  unit.erase(unit.find_last_not_of(" \t\r\n") + 1);
  // The factors rest on 96 pixels to the inch: 72pt, 6pc and 25.4mm each come to 96.
  static const std::pair<const char*, double> kUnits[] = {
      {"", 1},           {"px", 1},         {"pt", 96.0 / 72}, {"pc", 16},
      {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}};
  for (const auto& [name, px] : kUnits) {
    if (unit == name) return v * px;
  }
  return std::nullopt;
}

// The value of attribute `name` in an element's opening tag, or nullopt.
std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    // A blank must stand before the name, or "width" would be found inside "stroke-width".
    if (at == 0 || std::isspace(static_cast<unsigned char>(tag[at - 1])) == 0) continue;
    std::size_t i = tag.find_first_not_of(" \t\r\n", at + name.size());
    if (i == std::string_view::npos || tag[i] != '=') continue;
    i = tag.find_first_not_of(" \t\r\n", i + 1);
    if (i == std::string_view::npos || (tag[i] != '"' && tag[i] != '\'')) continue;
    // The value ends at the same kind of quote that opened it, so the other kind may stand inside.
    // Without a closing quote the search gives up.
    std::size_t end = tag.find(tag[i], i + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(tag.substr(i + 1, end - i - 1));
  }
  return std::nullopt;
}

// Bounds of the work an SVG picture asks of the rasteriser, far beyond any real picture's: its
// file's bytes, the numbers it holds (its paths' points among them), and the dashes its dash
// patterns lay along its outlines (a pattern of a millionth of a unit froze the reader).
constexpr std::uintmax_t kMaxPictureBytes = 4 << 20;
constexpr std::size_t kMaxPictureNumbers = 50000;
constexpr double kMaxDashes = 20000;
// Straight pieces a picture's outlines make, a curve, an arc or a round shape counting as 8 (the
// reader cuts it into pieces like those): the fill and stroke of each are drawn row by row.
constexpr double kMaxPieces = 20000;
constexpr double kCurvePieces = 8;

// A picture file of `bytes` beyond the bound, or empty.
std::string size_fault(std::uintmax_t bytes) {
  if (bytes <= kMaxPictureBytes) return {};
  return "it is " + std::to_string(bytes) + " bytes; a picture file is at most " +
         std::to_string(kMaxPictureBytes);
}

// An element's opening tag as the document's reading found it: its name, its text from '<' up to
// its '>', and where the text after it begins.
struct StartTag {
  std::string_view name;
  std::string_view tag;
  std::size_t after = 0;
};

// What is wrong with the size an SVG picture's root element gives it (its width and height,
// and its view box), or empty when it gives one in bounds.
std::string picture_size_fault(const std::string& text) {
  std::size_t open = text.find("<svg");
  while (open != std::string::npos && open + 4 < text.size() &&
         std::isspace(static_cast<unsigned char>(text[open + 4])) == 0 && text[open + 4] != '>' &&
         text[open + 4] != '/') {
    open = text.find("<svg", open + 4);
  }
  if (open == std::string::npos) return {};
  std::string_view tag(text);
  tag = tag.substr(open, tag.find('>', open) - open);
  auto fault = [](const char* what, double w, double h) -> std::string {
    bool ok = std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0 && w <= kMaxPictureSide &&
              h <= kMaxPictureSide && std::max(w, h) <= kMaxPictureShape * std::min(w, h);
    if (ok) return {};
    std::ostringstream out;
    out << what << " is " << w << " x " << h << "; a picture's sides are above 0, at most "
        << kMaxPictureSide << " and at most " << kMaxPictureShape << " times each other";
    return out.str();
  };
  double box_w = 0, box_h = 0;
  bool box = false;
  if (auto view = attribute(tag, "viewBox")) {
    std::string numbers = *view;
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    std::istringstream in(numbers);
    double x = 0, y = 0;
    box = static_cast<bool>(in >> x >> y >> box_w >> box_h);
    if (box) {
      if (std::string why = fault("its view box", box_w, box_h); !why.empty()) return why;
    }
  }
  auto side = [&](const char* name, double from_box) -> std::optional<double> {
    auto value = attribute(tag, name);
    std::optional<double> length = value ? svg_length(*value) : std::nullopt;
    if (length) return length;
    return box ? std::optional<double>(from_box) : std::nullopt;
  };
  auto w = side("width", box_w);
  auto h = side("height", box_h);
  // The reader cannot fit a picture that gives itself no size (and leaks a little on one).
  if (!w || !h) return "it gives itself no size: a view box, or a width and a height in units";
  return fault("its size", *w, *h);
}

// The numbers in a picture's text: a run of digits (with its point) counts once.
std::size_t numbers_in(const std::string& text) {
  std::size_t count = 0;
  bool in_number = false;
  for (char c : text) {
    bool part = std::isdigit(static_cast<unsigned char>(c)) != 0 || (in_number && c == '.');
    if (part && !in_number) ++count;
    in_number = part;
  }
  return count;
}

// The numbers of a list (a path's data, a polyline's points), in order; letters between them
// are left to the caller through `on_letter`.
template <typename OnNumber, typename OnLetter>
void walk_numbers(std::string_view list, OnNumber on_number, OnLetter on_letter) {
  const char* p = list.data();
  const char* end = p + list.size();
  while (p < end) {
    const char c = *p;
    if (std::isalpha(static_cast<unsigned char>(c)) != 0 && c != 'e' && c != 'E') {
      on_letter(c);
      ++p;
    } else if (std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '+' ||
               c == '.') {
      double v = 0;
      auto [next, ec] = std::from_chars(p, end, v);
      if (ec != std::errc() || next == p) {
        ++p;
        continue;
      }
      on_number(v);
      p = next;
    } else {
      ++p;
    }
  }
}

// What a shape's outline asks of the reader: how long it is at most, and its pieces.
struct Outline {
  double length = 0;
  double pieces = 0;
};

// A path's outline: its points joined by straight lines, a curve by its control points (which it
// stays within), an arc by half its larger radius's circle and its chord.
Outline path_outline(std::string_view d) {
  struct Point2 {
    double x = 0, y = 0;
  };
  auto dist = [](Point2 a, Point2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
  double length = 0, pieces = 0;
  Point2 cur, start;
  char cmd = 'M';
  std::vector<double> args;
  auto wants = [](char c) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'H':
      case 'V':
        return 1;
      case 'M':
      case 'L':
      case 'T':
        return 2;
      case 'S':
      case 'Q':
        return 4;
      case 'C':
        return 6;
      case 'A':
        return 7;
      default:
        return 0;
    }
  };
  auto run = [&] {
    const bool rel = std::islower(static_cast<unsigned char>(cmd)) != 0;
    auto at = [&](double x, double y) { return rel ? Point2{cur.x + x, cur.y + y} : Point2{x, y}; };
    Point2 to = cur;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
    pieces += kind == 'M' ? 0 : std::strchr("CSQTA", kind) != nullptr ? kCurvePieces : 1;
    switch (kind) {
      case 'M':
        to = at(args[0], args[1]);
        start = to;
        cmd = rel ? 'l' : 'L';  // pairs after a move are lines
        break;
      case 'L':
      case 'T':
        to = at(args[0], args[1]);
        length += dist(cur, to);
        break;
      case 'H':
        to = {rel ? cur.x + args[0] : args[0], cur.y};
        length += dist(cur, to);
        break;
      case 'V':
        to = {cur.x, rel ? cur.y + args[0] : args[0]};
        length += dist(cur, to);
        break;
      case 'S':
      case 'Q': {
        Point2 c1 = at(args[0], args[1]);
        to = at(args[2], args[3]);
        length += dist(cur, c1) + dist(c1, to);
        break;
      }
      case 'C': {
        Point2 c1 = at(args[0], args[1]), c2 = at(args[2], args[3]);
        to = at(args[4], args[5]);
        length += dist(cur, c1) + dist(c1, c2) + dist(c2, to);
        break;
      }
      case 'A':
        to = at(args[5], args[6]);
        length +=
            std::acos(-1.0) * std::max(std::fabs(args[0]), std::fabs(args[1])) + dist(cur, to);
        break;
      default:
        break;
    }
    cur = to;
    args.clear();
  };
  walk_numbers(
      d,
      [&](double v) {
        if (wants(cmd) == 0) return;
        args.push_back(v);
        if (static_cast<int>(args.size()) == wants(cmd)) run();
      },
      [&](char c) {
        args.clear();
        cmd = c;
        if (std::toupper(static_cast<unsigned char>(c)) == 'Z') {
          length += dist(cur, start);
          pieces += 1;
          cur = start;
        }
      });
  return {length, pieces};
}

// The value of a presentation property in an element's opening tag: its attribute, or the same
// name in its style attribute.
std::optional<std::string> property(std::string_view tag, std::string_view name) {
  if (auto v = attribute(tag, name)) return v;
  auto style = attribute(tag, "style");
  if (!style) return std::nullopt;
  std::size_t at = style->find(name);
  if (at == std::string::npos) return std::nullopt;
  std::size_t colon = style->find(':', at + name.size());
  if (colon == std::string::npos) return std::nullopt;
  std::size_t end = style->find(';', colon);
  return style->substr(colon + 1, end == std::string::npos ? end : end - colon - 1);
}

double number_attribute(std::string_view tag, std::string_view name) {
  auto v = attribute(tag, name);
  if (!v) return 0;
  double out = 0;
  std::from_chars(v->data(), v->data() + v->size(), out);
  return std::isfinite(out) ? std::fabs(out) : 0;
}

// A shape element's outline, from its opening tag; none for what is no shape.
Outline shape_outline(std::string_view name, std::string_view tag) {
  const double pi = std::acos(-1.0);
  if (name == "path") return path_outline(attribute(tag, "d").value_or(""));
  if (name == "polyline" || name == "polygon") {
    return path_outline("M" + attribute(tag, "points").value_or("") +
                        (name == "polygon" ? "Z" : ""));
  }
  if (name == "line") {
    return {std::hypot(number_attribute(tag, "x2") - number_attribute(tag, "x1"),
                       number_attribute(tag, "y2") - number_attribute(tag, "y1")),
            1};
  }
  if (name == "rect") {
    return {2 * (number_attribute(tag, "width") + number_attribute(tag, "height")), kCurvePieces};
  }
  if (name == "circle") return {2 * pi * number_attribute(tag, "r"), kCurvePieces};
  if (name == "ellipse") {
    return {2 * pi * std::max(number_attribute(tag, "rx"), number_attribute(tag, "ry")),
            kCurvePieces};
  }
  return {};
}

// The length of a dash pattern (its numbers summed), 0 for none.
double pattern_length(std::string value) {
  std::replace(value.begin(), value.end(), ',', ' ');
  std::istringstream in(value);
  double sum = 0, v = 0;
  while (in >> v) sum += std::fabs(v);
  return std::isfinite(sum) ? sum : 0;
}

// What is wrong with the outlines a picture asks the reader to draw, or empty: their pieces come
// to at most kMaxPieces, and the dashes its patterns lay along them to at most kMaxDashes (the
// reader makes and fills each dash apart; millions keep it drawing for minutes). A pattern on a
// shape counts along that shape; one that shapes take from elsewhere (a group, a style sheet)
// counts along every outline of the picture.
std::string outline_fault(const std::string& text, const std::vector<StartTag>& tags) {
  double dashes = 0, all_outlines = 0, shortest_shared = 0, pieces = 0;
  for (const auto& [name, tag, end] : tags) {
    const Outline shape = shape_outline(name, tag);
    const double outline = shape.length;
    all_outlines += outline;
    pieces += shape.pieces;
    double pattern = pattern_length(property(tag, "stroke-dasharray").value_or(""));
    if (name == "style") {
      // A style sheet's patterns: any shape may take them.
      std::size_t close = text.find("</style", end);
      std::string sheet = text.substr(end, close == std::string::npos ? close : close - end);
      for (std::size_t p = sheet.find("stroke-dasharray"); p != std::string::npos;
           p = sheet.find("stroke-dasharray", p + 1)) {
        std::size_t colon = sheet.find(':', p);
        if (colon == std::string::npos) break;
        std::size_t stop = sheet.find_first_of(";}", colon);
        double shared = pattern_length(
            sheet.substr(colon + 1, stop == std::string::npos ? stop : stop - colon - 1));
        if (shared > 0 && (shortest_shared == 0 || shared < shortest_shared))
          shortest_shared = shared;
      }
    }
    if (pattern <= 0) continue;
    if (outline > 0) {
      dashes += outline / pattern;
    } else if (shortest_shared == 0 || pattern < shortest_shared) {
      shortest_shared = pattern;
    }
  }
  if (!(pieces <= kMaxPieces)) {
    std::ostringstream out;
    out << "its outlines come to " << std::llround(std::min(pieces, 1e15))
        << " pieces (a curve counting " << kCurvePieces << "); a picture draws at most "
        << kMaxPieces;
    return out.str();
  }
  if (shortest_shared > 0) dashes += all_outlines / shortest_shared;
  if (!(dashes <= kMaxDashes)) {
    std::ostringstream out;
    out << "its dash patterns lay about " << std::llround(std::min(dashes, 1e15))
        << " dashes along its outlines; a picture draws at most " << kMaxDashes;
    return out.str();
  }
  return {};
}

// What keeps a picture's text from being one whole XML document with an `svg` root: a byte no
// text holds (a control character), a tag cut short, an element left open or closed out of
// turn, anything but comments and space after the root; empty when it is whole, with its
// elements' opening tags in `tags`. The SVG reader draws what it understands of a broken file,
// so a file cut in half would show in part.
std::string document_fault(const std::string& text, std::vector<StartTag>* tags) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f) {
      return "it holds a byte no picture's text holds (" + std::to_string(c) + ") at byte " +
             std::to_string(i + 1);
    }
  }
  std::vector<std::string> open;
  bool root_seen = false;
  for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at)) {
    if (root_seen && open.empty()) break;
    auto skip_to = [&](const char* end) {
      std::size_t e = text.find(end, at);
      at = e == std::string::npos ? e : e + std::strlen(end);
      return e != std::string::npos;
    };
    if (text.compare(at, 4, "<!--") == 0) {
      if (!skip_to("-->")) return "a comment is never closed";
      continue;
    }
    if (text.compare(at, 9, "<![CDATA[") == 0) {
      if (!skip_to("]]>")) return "a CDATA section is never closed";
      continue;
    }
    if (text.compare(at, 2, "<?") == 0 || text.compare(at, 2, "<!") == 0) {
      if (!skip_to(">")) return "a declaration is never closed";
      continue;
    }
    // A tag: its name, then attributes name="value" (or 'value') apart by space, then > or />.
    const bool closing = text[at + 1] == '/';
    const std::size_t name_at = at + (closing ? 2 : 1);
    auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    auto name_end_at = [&](std::size_t i) {
      while (i < text.size() && !is_space(text[i]) && std::strchr("/>=\"'<", text[i]) == nullptr) {
        ++i;
      }
      return i;
    };
    std::size_t i = name_end_at(name_at);
    std::string name = text.substr(name_at, i - name_at);
    const std::string no_attribute =
        "the tag '" + name + "' holds something that is no name=\"value\"";
    bool self_closed = false;
    for (;;) {
      const std::size_t before_space = i;
      while (i < text.size() && is_space(text[i])) ++i;
      if (i >= text.size()) return "a tag is cut short";
      if (text[i] == '>') break;
      if (!closing && text.compare(i, 2, "/>") == 0) {
        self_closed = true;
        ++i;
        break;
      }
      std::size_t attr_end = name_end_at(i);
      if (closing || attr_end == i || i == before_space) return no_attribute;
      i = attr_end;
      while (i < text.size() && is_space(text[i])) ++i;
      if (i >= text.size()) return "a tag is cut short";
      if (text[i] != '=') return no_attribute;
      ++i;
      while (i < text.size() && is_space(text[i])) ++i;
      if (i >= text.size()) return "a tag is cut short";
      if (text[i] != '"' && text[i] != '\'') return no_attribute;
      std::size_t close = text.find(text[i], i + 1);
      if (close == std::string::npos) return "a tag is cut short";
      i = close + 1;
    }
    const std::size_t end = i;
    if (name.empty()) return "a tag has no name";
    if (!closing) {
      tags->push_back({std::string_view(text).substr(name_at, name.size()),
                       std::string_view(text).substr(at, end - at), end + 1});
    }
    if (closing) {
      if (open.empty() || open.back() != name) return "'</" + name + ">' closes no open element";
      open.pop_back();
    } else if (!self_closed) {
      if (open.empty() && root_seen) return "it holds more than one root element";
      if (open.empty() && name != "svg") return "its root element is '" + name + "', not 'svg'";
      root_seen = true;
      open.push_back(name);
    } else if (open.empty()) {
      if (root_seen || name != "svg") return "its root element is '" + name + "', not 'svg'";
      root_seen = true;
    }
    at = end + 1;
  }
  if (!open.empty()) return "it ends with '<" + open.back() + ">' still open (is it cut short?)";
  if (!root_seen) return "it has no 'svg' element";
  return {};
}

// The first picture of the layout that is missing, is no SVG picture or gives itself a size out
// of all bounds, as an error naming the file; empty when every one can be drawn.
std::string art_fault(const std::string& dir, const Layout& layout, const std::string& title_art) {
  std::vector<std::string> files;
  for (const SceneLayout& scene : layout.scenes) {
    for (const NodeSpec& n : scene.nodes) files.push_back(n.art);
  }
  for (const auto& [name, clip] : layout.clips) {
    for (const NodeSpec& n : clip.children) files.push_back(n.art);
  }
  files.push_back(title_art);
  std::set<std::string> seen;
  for (const std::string& file : files) {
    if (file.empty() || !seen.insert(file).second) continue;
    std::string text;
    if (!std::filesystem::is_regular_file(dir + file)) return dir + file + ": missing";
    // A file beyond the bound is not read at all.
    std::error_code ec;
    if (std::uintmax_t bytes = std::filesystem::file_size(dir + file, ec); !ec) {
      if (std::string why = size_fault(bytes); !why.empty()) return dir + file + ": " + why;
    }
    if (!read_file(dir + file, &text)) return dir + file + ": missing";
    if (std::string why = picture_fault(text); !why.empty()) return dir + file + ": " + why;
  }
  return {};
}

// Looks at the scene's own nodes, not inside its clips. An unknown scene gives false, so callers
// report the name as missing there.
bool scene_has(const Layout& layout, const std::string& label, const std::string& name) {
  const SceneLayout* s = layout.scene(label);
  if (s == nullptr) return false;
  for (const NodeSpec& n : s->nodes) {
    if (n.name == name) return true;
  }
  return false;
}

// The clip layout at `path` in a scene (instance names joined by dots), or null.
const ClipLayout* clip_at(const Layout& layout, const std::string& label, const std::string& path) {
  const SceneLayout* s = layout.scene(label);
  if (s == nullptr) return nullptr;
  const std::vector<NodeSpec>* nodes = &s->nodes;
  const ClipLayout* at = nullptr;
  std::size_t start = 0;
  // Each round resolves one part of the path and steps into that clip's children: "a.b" finds "a"
  // in the scene, then "b" in the clip of "a". The result points into `layout` and is not owned by
  // the caller.
  while (start <= path.size()) {
    std::size_t dot = path.find('.', start);
    std::string part = path.substr(start, dot == std::string::npos ? dot : dot - start);
    const NodeSpec* found = nullptr;
    for (const NodeSpec& n : *nodes) {
      // A node of that name without a clip is ignored; of several with one, the last counts.
      if (n.name == part && !n.clip.empty()) found = &n;
    }
    at = found != nullptr ? layout.clip(found->clip) : nullptr;
    if (at == nullptr) return nullptr;
    if (dot == std::string::npos) break;
    nodes = &at->children;
    start = dot + 1;
  }
  return at;
}

}  // namespace

std::string picture_fault(const std::string& text) {
  if (std::string why = size_fault(text.size()); !why.empty()) return why;
  if (text.find("<svg") == std::string::npos) return "not an SVG picture";
  std::vector<StartTag> tags;
  if (std::string why = document_fault(text, &tags); !why.empty()) return why;
  if (std::string why = picture_size_fault(text); !why.empty()) return why;
  if (std::size_t n = numbers_in(text); n > kMaxPictureNumbers) {
    return "it holds " + std::to_string(n) + " numbers; a picture holds at most " +
           std::to_string(kMaxPictureNumbers);
  }
  return outline_fault(text, tags);
}

std::vector<std::string> check_game(GameDefinition& def, const Layout& layout,
                                    const runtime::SoundLibrary& sounds) {
  std::vector<std::string> faults;
  // Comes before `var`, which is built from the fields as this call leaves them.
  derive_fields(def);
  Var var(def.fields);
  auto fault = [&](const std::string& scene, const std::string& what) {
    faults.push_back(def.name + ": " + (scene.empty() ? "" : "scene " + scene + ": ") + what);
  };
  auto need_flag = [&](const std::string& scene, const std::string& field) {
    if (!var.ref<bool>(field).valid()) fault(scene, "the state store has no flag '" + field + "'");
  };
  auto need_number = [&](const std::string& scene, const std::string& field) {
    if (!var.ref<std::int64_t>(field).valid())
      fault(scene, "the state store has no whole number '" + field + "'");
  };
  for (const char* id : kEngineSounds) {
    if (sounds.find(id) == nullptr)
      fault("", "the sound library has no sound '" + std::string(id) + "'");
  }
  // A scene label is 'p' and a number, such as "p12" for scene 12. `stoi` throws when no number
  // follows or it is too large, and the catch makes that an unknown scene.
  auto known_scene = [&](const std::string& label) {
    if (label.size() < 2 || label[0] != 'p') return false;
    try {
      return def.scenes.count(std::stoi(label.substr(1))) != 0;
    } catch (...) {
      return false;
    }
  };
  // The map is ordered, so its last key is the highest number. Scenes must run from 1 without
  // gaps: with 1, 2 and 4 defined, p3 is reported.
  int last = def.scenes.empty() ? 0 : def.scenes.rbegin()->first;
  for (int k = 1; k <= last; ++k) {
    if (def.scenes.count(k) == 0) fault("p" + std::to_string(k), "the scene has no definition");
  }
  for (const auto& [k, scene] : def.scenes) {
    std::string label = "p" + std::to_string(k);
    for (const std::string& item : scene.items) {
      if (!scene_has(layout, label, item)) fault(label, "the layout has no item '" + item + "'");
      // The flag's name is built from the item's: an item "key" needs a flag "keyTaken".
      need_flag(label, item + "Taken");
    }
    for (const auto& [picture, item] : scene.taken_pictures) {
      if (!scene_has(layout, label, picture))
        fault(label, "the layout has no picture '" + picture + "'");
      // The flag belongs to the item the picture stands for, not to the picture's own name.
      need_flag(label, item + "Taken");
    }
    for (const std::string& flag : scene.flags_on_entry) need_flag(label, flag);
    for (const ShownWhile& w : scene.shown_while) {
      if (!scene_has(layout, label, w.object))
        fault(label, "the layout has no object '" + w.object + "'");
      need_flag(label, w.flag);
    }
    for (const SceneLink& link : scene.links) {
      if (!scene_has(layout, label, link.control))
        fault(label, "the layout has no control '" + link.control + "'");
      if (!known_scene(link.to))
        fault(label, link.control + " leads to '" + link.to + "', which is no scene");
    }
  }
  for (const auto& [room, table] : def.hotspots) {
    for (const auto& [number, target] : table) {
      // Hotspot number 3 of a room must be an object named "hit3" in its layout.
      std::string hit = "hit" + std::to_string(number);
      if (!scene_has(layout, room, hit)) fault(room, "the layout has no hotspot '" + hit + "'");
      if (!known_scene(target)) fault(room, hit + " leads to '" + target + "', which is no scene");
    }
  }
  for (const auto* arrows : {&def.right_arrows, &def.left_arrows}) {
    for (const auto& [from, to] : *arrows) {
      if (!known_scene(from) || !known_scene(to)) fault(from, "an arrow leads to '" + to + "'");
    }
  }
  for (const ExamineView& v : def.examine_views) {
    if (!known_scene(v.label)) fault(v.label, "the examine view is no scene");
    if (!scene_has(layout, v.label, "closebtn")) fault(v.label, "the layout has no 'closebtn'");
    // An empty name means the view has no such flag, so there is nothing to look up.
    if (!v.remove_when_flag.empty()) need_flag(v.label, v.remove_when_flag);
  }
  for (const UseRule& r : def.rules) {
    if (!scene_has(layout, r.scene, r.target)) {
      fault(r.scene, "the layout has no target '" + r.target + "'");
    }
    // Each piece of a rule needs its own flag, and a counted set needs a whole number for its
    // counter besides.
    for (const std::string& piece : r.pieces()) need_flag(r.scene, piece + "Hitted");
    if (r.kind == UseRule::Kind::CountedSet) need_number(r.scene, r.counter);
  }
  // Each clip kind checks the names its data holds, and keeps their handles.
  for (ClipSpec& c : def.clips) {
    const ClipLayout* clip = clip_at(layout, c.scene, c.path);
    if (clip == nullptr) {
      fault(c.scene, "the layout has no clip '" + c.path + "'");
      // Without a layout there is nothing to bind against; this kind stays unbound and the others
      // still get their turn.
      continue;
    }
    KindBinder binder(
        var, layout, *clip,
        [&](const std::string& what) { fault(c.scene, "clip " + c.path + ": " + what); },
        known_scene);
    // Binding writes into the kind itself, as the puzzles keep their children's names and flag
    // handles, so `def` has to be the definition that will be played.
    c.kind->bind(binder);
  }
  return faults;
}

std::unique_ptr<GamePackage> load_game_package(GameDefinition def, const PackagePlace& place,
                                               std::string* error) {
  auto package = std::make_unique<GamePackage>();
  const std::string dir =
      place.dir.empty() || place.dir.back() == '/' ? place.dir : place.dir + "/";
  const std::string layout_file = dir + "layout.txt";
  std::string text;
  if (!read_file(layout_file, &text)) {
    *error = layout_file + ": cannot be read";
    return nullptr;
  }
  auto layout = parse_layout(layout_file, text, error);
  if (!layout) return nullptr;
  for (const auto& [id, file] : sound_files(def)) {
    std::string path = dir + file;
    // A package made smaller (the web page's) may have a sound's WAV as an Ogg Vorbis file of
    // the same name.
    const std::string ogg = std::filesystem::path(path).replace_extension(".ogg").string();
    const bool as_ogg =
        ogg != path && !std::filesystem::exists(path) && std::filesystem::is_regular_file(ogg);
    if (as_ogg) path = ogg;
    std::string why;
    auto duration =
        as_ogg ? runtime::ogg_vorbis_duration(path, &why) : runtime::wav_duration(path, &why);
    if (!duration) {
      *error = path +
               (as_ogg ? ": cannot be read as an Ogg Vorbis sound: "
                       : ": cannot be read as a PCM WAV sound: ") +
               why;
      return nullptr;
    }
    package->sounds.add({id, path, *duration});
  }
  std::string look = look_folder(dir, place.engine_art, error);
  if (look.empty()) return nullptr;
  if (std::string fault = art_fault(dir, *layout, def.theme.title_art); !fault.empty()) {
    *error = fault;
    return nullptr;
  }
  // A draft's faults are let through, but its clips are bound all the same.
  std::vector<std::string> faults = check_game(def, *layout, package->sounds);
  if (!place.check) faults.clear();
  if (!faults.empty()) {
    // One line: the first fault, and how many more `check_game` lists.
    *error = layout_file + ": " + faults.front();
    if (std::size_t more = faults.size() - 1; more > 0) {
      *error += " (and " + std::to_string(more) + " more fault" + (more > 1 ? "s" : "") + ")";
    }
    return nullptr;
  }
  package->def = std::move(def);
  package->layout = std::move(*layout);
  package->art_root = dir;
  package->engine_art = look;
  package->store_url = place.store_url;
  return package;
}

}  // namespace engine
