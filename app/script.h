// Automation scripts: their lines and words, the commands they hold, and the parser that checks a
// whole file before anything of it runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/types.h"
#include "runtime/words.h"

namespace app {

// One word of a script line.
using ScriptWord = runtime::Word;

// Splits a script line into words (see `runtime::split_words`).
inline std::optional<std::vector<ScriptWord>> split_script_line(std::string_view line,
                                                                std::string* error) {
  return runtime::split_words(line, error);
}

// Where a path's first name is looked for.
enum class PathRoot { Stage, Game, Shell };

// A dotted path of instance names, e.g. walkBg.mute or @shell.pauseMclip.back_btn.
struct ScriptPath {
  PathRoot root = PathRoot::Stage;
  std::vector<std::string> names;  // may be empty only under @game or @shell: the root itself
  std::string text;                // as written
};

// A value of a state store field as `expect var` and `expect data` compare it, in its type.
using ScriptValue = std::variant<bool, double, std::string>;

// Every command a script line can hold.
enum class ScriptOp {
  Tap,
  Press,
  Release,
  Move,
  Drag,
  Down,
  Up,
  MoveTo,
  Leave,
  Deactivate,
  Activate,
  Wait,
  Frames,
  LoadDelay,
  ExpectScene,
  ExpectLauncher,
  ExpectVar,
  ExpectData,
  ExpectPresent,
  ExpectVisible,
  ExpectFrame,
  ExpectPlaying,
  ExpectText,
  ExpectProp,
  ExpectInventory,
  ExpectSounds,
  ExpectAudible,
  ExpectOverlay,
  ExpectIdle,
  ExpectUrl,
  ExpectAdlog,
  ExpectOrphans,
  Screenshot,
  Print,
  Dump,
  Echo,
};

// Whether the command is an `expect` line (one check).
bool is_check(ScriptOp op);

// One parsed line. Only the members that its command uses are set.
struct ScriptCommand {
  ScriptOp op = ScriptOp::Echo;
  int line = 0;
  std::string source;              // the line without surrounding blanks
  std::vector<ScriptPath> paths;   // PATH, and TO for drag
  std::vector<std::string> words;  // names, ids, labels, texts, list items
  runtime::Point point;            // down, up, moveto
  std::int64_t amount = 0;         // milliseconds, frames, a frame number, an orphan count
  double number = 0;               // expect prop
  bool flag = false;               // true/false, up/down, keepawake/normal
  ScriptValue value;               // expect var, expect data
};

// A script line that cannot be run; line 0 names the whole file.
struct ScriptError {
  int line = 0;
  std::string message;
};

// A whole script, checked.
struct Script {
  std::string file;  // as named on the command line; prefixes every message
  std::vector<ScriptCommand> commands;
};

struct ParsedScript {
  Script script;
  std::vector<ScriptError> errors;  // every wrong line, in line order
};

// The most a script may hold; no script that tests or reports a game comes near these, and
// they keep a file that is no script (an endless device, a big binary) from filling memory.
inline constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;
inline constexpr int kMaxScriptLines = 200'000;
inline constexpr std::size_t kMaxScriptLineLength = 64 * 1024;

// Parses a script's text; `file` is the name that messages give. More than kMaxScriptLines
// lines is one error (line 0) and stops the parse; a line longer than kMaxScriptLineLength is
// an error of that line.
ParsedScript parse_script(std::string file, std::string_view text);

// `text` in double quotes, as one word of a script line.
std::string quoted(const std::string& text);

// Reads and parses a script file, reading no more than kMaxScriptBytes and one byte. On an
// unreadable or too long file or any wrong line: prints one `FILE:LINE: error: ...` (or
// `FILE: error: ...`) line per problem on `err`, returns nullopt.
std::optional<Script> load_script(const std::string& path, std::ostream& err);

// The longest `wait`, `frames` and `loaddelay` a line may ask for: one hour of virtual time.
inline constexpr std::int64_t kMaxWaitMs = 3'600'000;
inline constexpr std::int64_t kMaxFrames = kMaxWaitMs * runtime::kFrameRate / 1000;

}  // namespace app
