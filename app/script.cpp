/*
 * Turns the text of a script into commands that are ready to run, or into a list of the wrong
 * lines. load_script reads the file up to its size limit and hands the text to parse_script, which
 * cuts it into lines and each line into words. parse_command then finds the row for the first
 * word, or for the second after expect, in one of two tables; the row gives the argument counts
 * and the parser that fills the ScriptCommand. Faults travel up as text through a string pointer,
 * and one wrong line does not stop the next from being read.
 */
#include "app/script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>

namespace app {

namespace {

// The characters that separate words.
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// A word as messages show it.
std::string quote(std::string_view s) {
  return "'" + std::string(s) + "'";
}

using Args = std::vector<ScriptWord>;

// Reads an argument into the command; false with `error` set when it does not fit.
using ArgParser = bool (*)(const Args& args, ScriptCommand& c, std::string* error);

// Reads a PATH: dotted names, @game or @shell only first.
bool parse_path(const ScriptWord& w, ScriptPath* out, std::string* error) {
  ScriptPath p;
  p.text = w.text;
  if (w.text.empty()) {
    *error = "empty path";
    return false;
  }
  std::size_t start = 0;
  bool first = true;
  while (true) {
    // For walkBg.mute the first dot is at 6, which gives walkBg, and the search goes on from 7,
    // finds no dot and takes the rest. A dot at the very end still leads to one more round with an
    // empty part, so door. is refused like .door and a..b.
    std::size_t dot = w.text.find('.', start);
    std::string part =
        w.text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (part.empty()) {
      *error = quote(w.text) + " is not a path: it has an empty name";
      return false;
    }
    // @game.door sets the root and keeps only door as a name; @game alone leaves the names empty,
    // which the runner's find() takes as the root itself.
    if (part[0] == '@') {
      if (!first) {
        *error = quote(w.text) + " is not a path: " + part + " may only start it";
        return false;
      }
      if (part == "@game") {
        p.root = PathRoot::Game;
      } else if (part == "@shell") {
        p.root = PathRoot::Shell;
      } else {
        *error = quote(w.text) + " is not a path: unknown root " + quote(part) +
                 " (expected @game or @shell)";
        return false;
      }
    } else {
      p.names.push_back(part);
    }
    first = false;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  *out = std::move(p);
  return true;
}

// Reads true or false.
bool parse_bool(const ScriptWord& w, bool* out, std::string* error) {
  if (w.text == "true" || w.text == "false") {
    *out = w.text == "true";
    return true;
  }
  *error = quote(w.text) + " is not true or false";
  return false;
}

// A finite decimal number, the whole word.
bool read_number(std::string_view s, double* out) {
  if (!s.empty() && s[0] == '+') {
    // from_chars reads no plus sign, but it reads the minus sign that may follow one.
    s.remove_prefix(1);
    if (!s.empty() && s[0] == '-') return false;
  }
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  // The whole word must be used up: 12px stops at the p and is refused. from_chars also reads inf
  // and nan, hence the test for a finite value. On failure `out` may still have been written, so
  // callers must go by the result alone.
  auto [ptr, ec] = std::from_chars(s.data(), end, *out, std::chars_format::general);
  return ec == std::errc() && ptr == end && std::isfinite(*out);
}

// Reads a finite number.
bool parse_number(const ScriptWord& w, double* out, std::string* error) {
  if (read_number(w.text, out)) return true;
  *error = quote(w.text) + " is not a number";
  return false;
}

// A whole number from 0 to `max`; `what` names its unit in the message.
bool parse_count(const ScriptWord& w, std::int64_t max, const char* what, std::int64_t* out,
                 std::string* error) {
  std::string_view s = w.text;
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, *out);
  // On overflow from_chars leaves `out` alone, so this test then reads the value the caller put
  // there: it must start at 0 or more, as c.amount and n do, for the next test to report the
  // overflow. 2.5 stops at the dot and is refused here.
  if (s.empty() || ec == std::errc::invalid_argument || ptr != end || *out < 0) {
    *error = quote(w.text) + " is not a whole number of " + what;
    return false;
  }
  if (ec == std::errc::result_out_of_range || *out > max) {
    *error = quote(w.text) + " is too many " + what + " (at most " + std::to_string(max) + ")";
    return false;
  }
  return true;
}

// Reads a word that must not be empty; `what` names it in the message.
bool parse_name(const ScriptWord& w, const char* what, std::string* out, std::string* error) {
  if (w.text.empty()) {
    *error = std::string("empty ") + what;
    return false;
  }
  *out = w.text;
  return true;
}

// Arguments: PATH.
bool one_path(const Args& a, ScriptCommand& c, std::string* e) {
  c.paths.resize(1);
  return parse_path(a[0], &c.paths[0], e);
}

// Arguments: PATH true|false.
bool path_and_bool(const Args& a, ScriptCommand& c, std::string* e) {
  return one_path(a, c, e) && parse_bool(a[1], &c.flag, e);
}

// Arguments: PATH TO.
bool two_paths(const Args& a, ScriptCommand& c, std::string* e) {
  c.paths.resize(2);
  return parse_path(a[0], &c.paths[0], e) && parse_path(a[1], &c.paths[1], e);
}

// Arguments: [PATH].
bool optional_path(const Args& a, ScriptCommand& c, std::string* e) {
  // With no argument c.paths stays empty, which run_input takes as a release where the pointer
  // already is.
  return a.empty() || one_path(a, c, e);
}

// No arguments.
bool nothing(const Args&, ScriptCommand&, std::string*) {
  return true;
}

// Arguments: X Y.
bool point(const Args& a, ScriptCommand& c, std::string* e) {
  return parse_number(a[0], &c.point.x, e) && parse_number(a[1], &c.point.y, e);
}

// Arguments: MS.
bool milliseconds(const Args& a, ScriptCommand& c, std::string* e) {
  return parse_count(a[0], kMaxWaitMs, "milliseconds", &c.amount, e);
}

// Arguments: N frames.
bool frame_count(const Args& a, ScriptCommand& c, std::string* e) {
  return parse_count(a[0], kMaxFrames, "frames", &c.amount, e);
}

// Arguments: LABEL.
bool label(const Args& a, ScriptCommand& c, std::string* e) {
  c.words.resize(1);
  return parse_name(a[0], "label", &c.words[0], e);
}

// Arguments: NAME VALUE, the value typed as the state stores hold it.
bool store_field(const Args& a, ScriptCommand& c, std::string* e) {
  c.words.resize(1);
  if (!parse_name(a[0], "field name", &c.words[0], e)) return false;
  const ScriptWord& v = a[1];
  double number = 0;
  // Quotes choose the type before the text is looked at: 5 is a number and "5" a text, true a bool
  // and "true" a text. This matters because same_value in the runner calls values of different
  // types unequal.
  if (v.quoted) {
    c.value = v.text;
  } else if (v.text == "true" || v.text == "false") {
    c.value = v.text == "true";
  } else if (read_number(v.text, &number)) {
    c.value = number;
  } else {
    *e = quote(v.text) + " is not true, false, a number or a quoted text";
    return false;
  }
  return true;
}

// Arguments: PATH N|LABEL; a word that starts like a number must be a frame number.
bool frame_or_label(const Args& a, ScriptCommand& c, std::string* e) {
  if (!one_path(a, c, e)) return false;
  const std::string& f = a[1].text;
  // The cast is needed because isdigit is undefined for negative values, which a char of a UTF-8
  // label can have. A sign counts as a number's start, so -3 is reported as a bad frame and not
  // looked for as a label.
  bool numeric = !f.empty() && (std::isdigit(static_cast<unsigned char>(f[0])) != 0 ||
                                f[0] == '-' || f[0] == '+');
  if (!numeric) {
    // A filled c.words is what tells run_check to compare a label; for a frame number it stays
    // empty and c.amount is used.
    c.words.resize(1);
    return parse_name(a[1], "frame label", &c.words[0], e);
  }
  std::int64_t n = 0;
  // parse_count lets 0 through, so n is tested as well. Its own message is replaced by one that
  // names both forms the argument can take.
  if (!parse_count(a[1], 1'000'000, "frames", &n, e) || n < 1) {
    *e = quote(f) + " is not a frame number (frames count from 1) nor a label";
    return false;
  }
  c.amount = n;
  return true;
}

// Arguments: PATH TEXT.
bool path_and_text(const Args& a, ScriptCommand& c, std::string* e) {
  // The text is taken as it is, without parse_name, since an empty text is a fair thing to expect
  // of a text field.
  c.words = {a[1].text};
  return one_path(a, c, e);
}

// Arguments: PATH NAME VALUE.
bool path_prop_value(const Args& a, ScriptCommand& c, std::string* e) {
  c.words.resize(1);
  return one_path(a, c, e) && parse_name(a[1], "property name", &c.words[0], e) &&
         parse_number(a[2], &c.number, e);
}

// Arguments: [NAME ...].
bool name_list(const Args& a, ScriptCommand& c, std::string* e) {
  for (const ScriptWord& w : a) {
    // The new entry is filled through its address before the next one is added, as growth may move
    // the entries. No arguments leave the list empty, and the check then expects an empty
    // inventory or no sounds.
    c.words.emplace_back();
    if (!parse_name(w, "name", &c.words.back(), e)) return false;
  }
  return true;
}

// Arguments: ID true|false.
bool id_and_bool(const Args& a, ScriptCommand& c, std::string* e) {
  c.words.resize(1);
  return parse_name(a[0], "sound id", &c.words[0], e) && parse_bool(a[1], &c.flag, e);
}

// Arguments: up|down.
bool up_or_down(const Args& a, ScriptCommand& c, std::string* e) {
  if (a[0].text != "up" && a[0].text != "down") {
    *e = quote(a[0].text) + " is not up or down";
    return false;
  }
  c.flag = a[0].text == "up";
  return true;
}

// Arguments: keepawake|normal.
bool idle_mode(const Args& a, ScriptCommand& c, std::string* e) {
  if (a[0].text != "keepawake" && a[0].text != "normal") {
    *e = quote(a[0].text) + " is not keepawake or normal";
    return false;
  }
  c.flag = a[0].text == "keepawake";
  return true;
}

// Arguments: TEXT|none.
bool url(const Args& a, ScriptCommand& c, std::string* e) {
  // An empty word is refused because an empty c.words[0] is how the bare word none is stored. none
  // gives an empty string, "none" in quotes gives those four letters.
  if (a[0].text.empty()) {
    *e = "empty address (write none for no address)";
    return false;
  }
  // The bare word none means that nothing was opened; an address is never that word.
  c.words = {a[0].quoted || a[0].text != "none" ? a[0].text : std::string()};
  return true;
}

// Matched letter for letter, capitals included. The message in ad_calls puts its closing bracket
// after entry 7, so that index has to follow the last entry when the list changes.
constexpr const char* kAdCalls[] = {
    "isSupported", "initialise",       "destroyBanner",       "refreshBanner",
    "showBanner",  "loadInterstitial", "isInterstitialReady", "showPendingInterstitial"};

// Arguments: [CALL ...], each a call of the ad service.
bool ad_calls(const Args& a, ScriptCommand& c, std::string* e) {
  for (const ScriptWord& w : a) {
    bool known = false;
    for (const char* call : kAdCalls) known = known || w.text == call;
    if (!known) {
      *e = quote(w.text) + " is not an ad service call (calls: ";
      for (const char* call : kAdCalls)
        *e += std::string(call) + (call == kAdCalls[7] ? ")" : ", ");
      return false;
    }
    c.words.push_back(w.text);
  }
  return true;
}

// Arguments: the number of resources left.
bool orphan_count(const Args& a, ScriptCommand& c, std::string* e) {
  return parse_count(a[0], 1'000'000'000, "resources", &c.amount, e);
}

// Arguments: FILE, a path inside the screenshots folder: a script from elsewhere (attached to a
// bug report) must not write over a person's files.
bool file_name(const Args& a, ScriptCommand& c, std::string* e) {
  c.words.resize(1);
  if (!parse_name(a[0], "file name", &c.words[0], e)) return false;
  const std::filesystem::path file = a[0].text;
  // Joining a path that has a root to the screenshots folder would drop the folder. The second
  // test also catches Windows forms such as C:shot.png, which have a root name but are not
  // absolute.
  if (file.is_absolute() || file.has_root_path()) {
    *e = quote(a[0].text) + " is not inside the screenshots folder: name it relative to it";
    return false;
  }
  // Compared part by part, so a..b.png passes while ../a.png does not. shots/../a.png is refused
  // too, although it would end up inside.
  for (const std::filesystem::path& part : file) {
    if (part == "..") {
      *e = quote(a[0].text) + " is not inside the screenshots folder: it climbs out with '..'";
      return false;
    }
  }
  return true;
}

// Arguments: any words, joined by one blank.
bool any_text(const Args& a, ScriptCommand& c, std::string*) {
  // However many words there are, c.words gets exactly one entry, so the runner can read words[0]
  // and a bare echo prints an empty line.
  std::string joined;
  for (std::size_t i = 0; i < a.size(); ++i) joined += (i ? " " : "") + a[i].text;
  c.words = {joined};
  return true;
}

constexpr int kAnyCount = -1;

// A command's spelling, its argument counts and the parser of its arguments.
struct CommandForm {
  const char* name;  // "tap", or "scene" under expect
  ScriptOp op;
  const char* usage;
  int min_args;
  int max_args;
  // Called only after the count has passed, so a parser may read args[0] to args[min_args - 1]
  // without a test of its own.
  ArgParser parse;
};

// A name must stand here only once, since the lookup goes through all rows and keeps the last
// match. A new row also needs a case in ScriptRun: an op without one falls through to a default
// that does nothing.
constexpr CommandForm kCommands[] = {
    {"tap", ScriptOp::Tap, "tap PATH", 1, 1, one_path},
    {"press", ScriptOp::Press, "press PATH", 1, 1, one_path},
    {"release", ScriptOp::Release, "release [PATH]", 0, 1, optional_path},
    {"move", ScriptOp::Move, "move PATH", 1, 1, one_path},
    {"drag", ScriptOp::Drag, "drag PATH TO", 2, 2, two_paths},
    {"down", ScriptOp::Down, "down X Y", 2, 2, point},
    {"up", ScriptOp::Up, "up X Y", 2, 2, point},
    {"moveto", ScriptOp::MoveTo, "moveto X Y", 2, 2, point},
    {"leave", ScriptOp::Leave, "leave", 0, 0, nothing},
    {"deactivate", ScriptOp::Deactivate, "deactivate", 0, 0, nothing},
    {"activate", ScriptOp::Activate, "activate", 0, 0, nothing},
    {"wait", ScriptOp::Wait, "wait MS", 1, 1, milliseconds},
    {"frames", ScriptOp::Frames, "frames N", 1, 1, frame_count},
    {"loaddelay", ScriptOp::LoadDelay, "loaddelay MS", 1, 1, milliseconds},
    {"screenshot", ScriptOp::Screenshot, "screenshot FILE", 1, 1, file_name},
    {"print", ScriptOp::Print, "print PATH", 1, 1, one_path},
    {"dump", ScriptOp::Dump, "dump", 0, 0, nothing},
    {"echo", ScriptOp::Echo, "echo TEXT", 0, kAnyCount, any_text},
};

constexpr CommandForm kChecks[] = {
    {"scene", ScriptOp::ExpectScene, "expect scene LABEL", 1, 1, label},
    {"launcher", ScriptOp::ExpectLauncher, "expect launcher LABEL", 1, 1, label},
    {"var", ScriptOp::ExpectVar, "expect var NAME VALUE", 2, 2, store_field},
    {"data", ScriptOp::ExpectData, "expect data NAME VALUE", 2, 2, store_field},
    {"present", ScriptOp::ExpectPresent, "expect present PATH true|false", 2, 2, path_and_bool},
    {"visible", ScriptOp::ExpectVisible, "expect visible PATH true|false", 2, 2, path_and_bool},
    {"frame", ScriptOp::ExpectFrame, "expect frame PATH N|LABEL", 2, 2, frame_or_label},
    {"playing", ScriptOp::ExpectPlaying, "expect playing PATH true|false", 2, 2, path_and_bool},
    {"text", ScriptOp::ExpectText, "expect text PATH \"TEXT\"", 2, 2, path_and_text},
    {"prop", ScriptOp::ExpectProp, "expect prop PATH NAME VALUE", 3, 3, path_prop_value},
    {"inventory", ScriptOp::ExpectInventory, "expect inventory [NAME ...]", 0, kAnyCount,
     name_list},
    {"sounds", ScriptOp::ExpectSounds, "expect sounds [ID ...]", 0, kAnyCount, name_list},
    {"audible", ScriptOp::ExpectAudible, "expect audible ID true|false", 2, 2, id_and_bool},
    {"overlay", ScriptOp::ExpectOverlay, "expect overlay up|down", 1, 1, up_or_down},
    {"idle", ScriptOp::ExpectIdle, "expect idle keepawake|normal", 1, 1, idle_mode},
    {"url", ScriptOp::ExpectUrl, "expect url TEXT|none", 1, 1, url},
    {"adlog", ScriptOp::ExpectAdlog, "expect adlog [CALL ...]", 0, kAnyCount, ad_calls},
    {"orphans", ScriptOp::ExpectOrphans, "expect orphans 0", 1, 1, orphan_count},
};

// The names of the checks, for messages.
std::string check_names() {
  std::string names;
  for (const CommandForm& s : kChecks) names += std::string(names.empty() ? "" : ", ") + s.name;
  return names;
}

// "1 argument", "2 arguments".
std::string count_words(int n) {
  return std::to_string(n) + (n == 1 ? " argument" : " arguments");
}

// Parses one line that holds words; false with `error` set when it is wrong.
bool parse_command(const std::vector<ScriptWord>& words, ScriptCommand& c, std::string* error) {
  // words must hold at least one entry; parse_script skips blank lines before it splits.
  const std::string& head = words[0].text;
  const CommandForm* form = nullptr;
  std::size_t first_arg = 1;
  if (head == "expect") {
    if (words.size() < 2) {
      *error = "'expect' needs what to check: " + check_names();
      return false;
    }
    for (const CommandForm& s : kChecks) {
      if (words[1].text == s.name) form = &s;
    }
    if (form == nullptr) {
      *error =
          "unknown check " + quote("expect " + words[1].text) + " (checks: " + check_names() + ")";
      return false;
    }
    first_arg = 2;
  } else {
    for (const CommandForm& s : kCommands) {
      if (head == s.name) form = &s;
    }
    if (form == nullptr) {
      *error = "unknown command " + quote(head);
      return false;
    }
  }
  Args args(words.begin() + static_cast<std::ptrdiff_t>(first_arg), words.end());
  int n = static_cast<int>(args.size());
  if (n < form->min_args || (form->max_args != kAnyCount && n > form->max_args)) {
    *error = "wrong number of arguments: got " + count_words(n) + ", usage: " + form->usage;
    return false;
  }
  c.op = form->op;
  if (!form->parse(args, c, error)) {
    *error += " (usage: " + std::string(form->usage) + ")";
    return false;
  }
  return true;
}

// The line without blanks or a carriage return at either end.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (is_blank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (is_blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Works by the declaration order of ScriptOp: each check has to stand between these two. A check
// declared outside them would be sent to run_other, which ignores it, and would count neither as
// passed nor as failed.
bool is_check(ScriptOp op) {
  return op >= ScriptOp::ExpectScene && op <= ScriptOp::ExpectOrphans;
}

ParsedScript parse_script(std::string file, std::string_view text) {
  ParsedScript result;
  result.script.file = std::move(file);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  int number = 0;
  std::size_t start = 0;
  // Two lines that each end in a newline give two rounds: after the second, start equals the size
  // and the loop ends, so a final newline adds no empty line. Text after the last newline counts
  // as a line too.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trim(text.substr(start, end - start));
    start = end + 1;
    // Blank lines and comments are counted as well, so the number is the one an editor shows.
    // Faults found before the limit stay in the list.
    if (++number > kMaxScriptLines) {
      result.errors.push_back(
          {0, "the script has more than " + std::to_string(kMaxScriptLines) + " lines"});
      break;
    }
    if (line.size() > kMaxScriptLineLength) {
      result.errors.push_back({number, "the line is longer than " +
                                           std::to_string(kMaxScriptLineLength) + " characters"});
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    std::string error;
    auto words = split_script_line(line, &error);
    ScriptCommand c;
    c.line = number;
    c.source = std::string(line);
    // Without words parse_command is not called, and the message is the one from the split. A
    // command that failed halfway may be partly filled; it is dropped here.
    if (words && parse_command(*words, c, &error)) {
      result.script.commands.push_back(std::move(c));
    } else {
      result.errors.push_back({number, error});
    }
  }
  return result;
}

std::optional<Script> load_script(const std::string& path, std::ostream& err) {
  std::string text;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  int problem = f == nullptr ? errno : 0;
  if (f != nullptr) {
    // Each read asks for no more than the buffer and no more than is left to the limit plus one:
    // with exactly 16 MiB read, that is 1 byte. The loop condition keeps the size at or below the
    // limit, so the subtraction cannot wrap.
    char buffer[8192];
    std::size_t n = 0;
    errno = 0;
    // One byte past the limit tells a file that is too long, and no more is read: the file may
    // never end.
    while (text.size() <= kMaxScriptBytes &&
           (n = std::fread(buffer, 1, std::min(sizeof buffer, kMaxScriptBytes + 1 - text.size()),
                           f)) > 0) {
      text.append(buffer, n);
    }
    // A folder, for instance, can be opened on Linux and fails only when read. errno was cleared
    // above so that an old value is not taken for the cause; when it is still 0, EIO stands in.
    if (std::ferror(f) != 0) problem = errno != 0 ? errno : EIO;
    std::fclose(f);
  }
  // Messages show the file's name and the script's words made printable: each stays one line.
  const std::string name = runtime::printable(path);
  if (problem != 0) {
    err << name << ": error: cannot read the script: " << std::strerror(problem) << "\n";
    return std::nullopt;
  }
  if (text.size() > kMaxScriptBytes) {
    err << name << ": error: the script is longer than " << kMaxScriptBytes / (1024 * 1024)
        << " MiB\n";
    return std::nullopt;
  }
  // The printable name goes into the script as well, so the runner can print script_.file as it
  // is.
  ParsedScript parsed = parse_script(name, text);
  for (const ScriptError& e : parsed.errors) {
    err << name;
    if (e.line > 0) err << ":" << e.line;
    err << ": error: " << runtime::printable(e.message) << "\n";
  }
  // One wrong line is enough to withhold the whole script, so nothing runs from a script that is
  // partly wrong.
  if (!parsed.errors.empty()) return std::nullopt;
  return std::move(parsed.script);
}

std::string quoted(const std::string& text) {
  std::string q = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

}  // namespace app
