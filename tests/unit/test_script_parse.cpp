// The script parser: words and quotes, comments, every kind of wrong line with its message, and
// the file errors of load_script.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/script.h"

namespace app {
namespace {

// Checks the script parser from single words up to whole files. Words are split first with their
// quoting kept, then a line becomes a command with typed arguments, or an error with its line
// number and message. The file tests go through load_script, which prints errors to a stream and
// returns a script only if there were none. The helpers use EXPECT checks, which let a test go on,
// so on a failed parse they return an empty value instead of reading what is not there.
std::vector<ScriptWord> split(std::string_view line) {
  std::string error;
  auto words = split_script_line(line, &error);
  EXPECT_TRUE(words) << line << ": " << error;
  return words.value_or(std::vector<ScriptWord>{});
}

// The one command of a one-line script that must parse.
ScriptCommand one(std::string_view line) {
  ParsedScript p = parse_script("t.txt", line);
  EXPECT_TRUE(p.errors.empty()) << line << ": " << (p.errors.empty() ? "" : p.errors[0].message);
  EXPECT_EQ(p.script.commands.size(), 1u) << line;
  // The checks above do not stop the test, so a script without commands yields a blank command and
  // not a read past the end.
  return p.script.commands.empty() ? ScriptCommand{} : p.script.commands[0];
}

TEST(ScriptWordsTest, BlanksSeparateAndQuotesGroup) {
  using W = ScriptWord;
  // The flag of a word tells whether it was quoted. Later steps need it to tell the text "true"
  // from the bare word true.
  EXPECT_EQ(split("  tap \t hit3  "), (std::vector<W>{{"tap", false}, {"hit3", false}}));
  EXPECT_EQ(
      split(R"(expect text t "two  words")"),
      (std::vector<W>{{"expect", false}, {"text", false}, {"t", false}, {"two  words", true}}));
  // Inside quotes a backslash escapes a quote or another backslash. Before another letter, as in
  // \n here, it stays as it is, so the result holds a backslash and an n, not a line break.
  EXPECT_EQ(split(R"(echo "" "say \"hi\" \\ \n")"),
            (std::vector<W>{{"echo", false}, {"", true}, {R"(say "hi" \ \n)", true}}));
  EXPECT_EQ(split(""), std::vector<W>{});
}

TEST(ScriptWordsTest, MalformedQuotesAreRefused) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Columns count from 1. In the first line the quote is the 6th character; in the third the
  // column is that of the b after the closing quote, the 9th. In the second line the last quote is
  // escaped, so it does not close the word.
  const Case cases[] = {
      {R"(echo "open)", "unterminated quote (opened at column 6)"},
      {R"(echo "ends with \")", "unterminated quote (opened at column 6)"},
      {R"(echo "a"b)", "a closing quote must end its word (column 9)"},
      {R"(echo a"b")", "a quote inside a word (column 7); quote the whole word"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(split_script_line(c.line, &error)) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
}

TEST(ScriptParseTest, CommentsBlankLinesAndLineNumbers) {
  ParsedScript p = parse_script("walk.txt",
                                "\xEF\xBB\xBF# a walkthrough\r\n"
                                "\r\n"
                                "   # indented comment\n"
                                "tap hit3\r\n"
                                "\t\n"
                                "expect scene #2   \n"
                                "echo # not a comment");
  ASSERT_TRUE(p.errors.empty());
  EXPECT_EQ(p.script.file, "walk.txt");
  ASSERT_EQ(p.script.commands.size(), 3u);
  EXPECT_EQ(p.script.commands[0].line, 4);
  EXPECT_EQ(p.script.commands[0].source, "tap hit3");
  EXPECT_EQ(p.script.commands[1].line, 6);
  // The source text has lost its trailing blanks, and on the line before its carriage return;
  // failure messages quote it.
  EXPECT_EQ(p.script.commands[1].source, "expect scene #2");
  // A # starts a comment only as the first thing on its line, so here and in the echo below it is
  // part of the argument.
  EXPECT_EQ(p.script.commands[1].words, std::vector<std::string>{"#2"});
  EXPECT_EQ(p.script.commands[2].words, std::vector<std::string>{"# not a comment"});
}

TEST(ScriptParseTest, ArgumentsAreReadInTheirTypes) {
  ScriptCommand c = one("drag invMc.mc.key1 @game.door");
  EXPECT_EQ(c.op, ScriptOp::Drag);
  ASSERT_EQ(c.paths.size(), 2u);
  // A path without a root word starts at the stage. With @game or @shell the root is taken out of
  // the names, while text keeps the path as written for messages.
  EXPECT_EQ(c.paths[0].root, PathRoot::Stage);
  EXPECT_EQ(c.paths[0].names, (std::vector<std::string>{"invMc", "mc", "key1"}));
  EXPECT_EQ(c.paths[1].root, PathRoot::Game);
  EXPECT_EQ(c.paths[1].names, std::vector<std::string>{"door"});
  EXPECT_EQ(c.paths[1].text, "@game.door");

  c = one("expect present @shell true");
  EXPECT_EQ(c.paths[0].root, PathRoot::Shell);
  // A root alone is a valid path: no names means the root object itself.
  EXPECT_TRUE(c.paths[0].names.empty());
  EXPECT_TRUE(c.flag);

  EXPECT_TRUE(one("release").paths.empty());
  EXPECT_EQ(one("release a.b").paths.at(0).names.size(), 2u);

  c = one("down 12.5 -3e1");
  // Signs, exponents and a missing digit on one side of the point are read: -3e1 is -30, and the
  // next lines take +5, .5 and 5. as numbers.
  EXPECT_EQ(c.point, (runtime::Point{12.5, -30}));
  EXPECT_EQ(one("down +5 .5").point, (runtime::Point{5, 0.5}));
  EXPECT_EQ(one("down 5. 1E2").point, (runtime::Point{5, 100}));
  EXPECT_EQ(one("down 3e9 -0").point, (runtime::Point{3e9, 0}));  // the stage keeps it in reach
  // Counts and durations take a leading plus but no fraction, exponent or minus, as the table of
  // wrong lines shows.
  EXPECT_EQ(one("wait +1500").amount, 1500);
  EXPECT_EQ(one("frames 0").amount, 0);
  // The largest value allowed, one hour in milliseconds; 3600001 is an error in the table below.
  EXPECT_EQ(one("loaddelay 3600000").amount, 3600000);

  // Typed values: the bare words true and false, numbers, and quoted texts.
  EXPECT_EQ(one("expect var door true").value, ScriptValue(true));
  EXPECT_EQ(one("expect var count -2.5").value, ScriptValue(-2.5));
  // Quoting decides the type: a quoted true is a text and not a boolean, and an empty pair of
  // quotes is an empty text.
  EXPECT_EQ(one(R"(expect var name "true")").value, ScriptValue(std::string("true")));
  EXPECT_EQ(one(R"(expect data timeCount "")").value, ScriptValue(std::string()));

  c = one("expect frame anim5 12");
  // A frame given as a number goes to amount and leaves words empty. A label goes to words, and
  // this is how the two are told apart.
  EXPECT_EQ(c.amount, 12);
  EXPECT_TRUE(c.words.empty());
  c = one("expect frame anim5 open");
  EXPECT_EQ(c.words, std::vector<std::string>{"open"});

  EXPECT_EQ(one("expect prop dial1 val 3").number, 3);
  // A bare none is stored as an empty address, meaning that no address was opened. The quoted form
  // below stays the text none, so the two can be checked separately.
  EXPECT_EQ(one("expect url none").words, std::vector<std::string>{""});
  EXPECT_EQ(one(R"(expect url "none")").words, std::vector<std::string>{"none"});
  // Checks with two fixed words share flag with true and false: up and keepawake set it, down and
  // normal clear it.
  EXPECT_FALSE(one("expect overlay down").flag);
  EXPECT_TRUE(one("expect idle keepawake").flag);
  // No arguments is a valid check here: it expects that no sound was played.
  EXPECT_EQ(one("expect sounds").words, std::vector<std::string>{});
  EXPECT_EQ(one("expect adlog isSupported initialise").words,
            (std::vector<std::string>{"isSupported", "initialise"}));
  // Bare words are joined with one blank, however many stood between them; quotes keep the blanks
  // as written.
  EXPECT_EQ(one("echo   several   words").words, std::vector<std::string>{"several words"});
  EXPECT_EQ(one(R"(echo "kept   apart")").words, std::vector<std::string>{"kept   apart"});
  // A lone echo still carries one word, an empty one, so it prints an empty line.
  EXPECT_EQ(one("echo").words, std::vector<std::string>{""});
  EXPECT_TRUE(is_check(one("expect orphans 0").op));
  EXPECT_FALSE(is_check(one("screenshot a.png").op));
  // The last part merely begins with two dots. It is a file name and not a step up, so it is
  // accepted.
  EXPECT_EQ(one("screenshot shots/p2/..png").words, std::vector<std::string>{"shots/p2/..png"});
}

TEST(ScriptParseTest, EveryKindOfWrongLineIsReportedWithItsLine) {
  struct Case {
    const char* line;
    const char* error;
  };
  // The limits are tried one past their end: 108001 frames, where 108000 is an hour at 30 a
  // second. A whole number too big for any integer is reported as too many and not as malformed.
  // In the path cases a/.. is refused too, although it leads back just to the folder itself.
  const Case cases[] = {
      {"tapp hit3", "unknown command 'tapp'"},
      {"Tap hit3", "unknown command 'Tap'"},
      {"expect",
       "'expect' needs what to check: scene, launcher, var, data, present, visible, "
       "frame, playing, text, prop, inventory, sounds, audible, overlay, idle, url, "
       "adlog, orphans"},
      {"expect colour x red",
       "unknown check 'expect colour' (checks: scene, launcher, var, data, present, visible, "
       "frame, playing, text, prop, inventory, sounds, audible, overlay, idle, url, adlog, "
       "orphans)"},
      {"tap", "wrong number of arguments: got 0 arguments, usage: tap PATH"},
      {"tap a b", "wrong number of arguments: got 2 arguments, usage: tap PATH"},
      {"release a b", "wrong number of arguments: got 2 arguments, usage: release [PATH]"},
      {"drag a", "wrong number of arguments: got 1 argument, usage: drag PATH TO"},
      {"leave now", "wrong number of arguments: got 1 argument, usage: leave"},
      {"expect scene", "wrong number of arguments: got 0 arguments, usage: expect scene LABEL"},
      {"expect prop a x",
       "wrong number of arguments: got 2 arguments, usage: expect prop PATH "
       "NAME VALUE"},
      {"down 10", "wrong number of arguments: got 1 argument, usage: down X Y"},
      {"down 10 y", "'y' is not a number (usage: down X Y)"},
      {"moveto nan 1", "'nan' is not a number (usage: moveto X Y)"},
      {"up 1 inf", "'inf' is not a number (usage: up X Y)"},
      {"down +-5 0", "'+-5' is not a number (usage: down X Y)"},
      {"down --5 0", "'--5' is not a number (usage: down X Y)"},
      {"down ++5 0", "'++5' is not a number (usage: down X Y)"},
      {"down 5e 0", "'5e' is not a number (usage: down X Y)"},
      {"down 0x10 0", "'0x10' is not a number (usage: down X Y)"},
      {"down 1e999 0", "'1e999' is not a number (usage: down X Y)"},
      {"up 1 +inf", "'+inf' is not a number (usage: up X Y)"},
      {"up + 1", "'+' is not a number (usage: up X Y)"},
      {"expect prop a x -nan", "'-nan' is not a number (usage: expect prop PATH NAME VALUE)"},
      {"expect var n +-5",
       "'+-5' is not true, false, a number or a quoted text (usage: expect var NAME VALUE)"},
      {"wait +-5", "'+-5' is not a whole number of milliseconds (usage: wait MS)"},
      {"expect frame a +-5",
       "'+-5' is not a frame number (frames count from 1) nor a label (usage: expect frame PATH "
       "N|LABEL)"},
      {"wait 1.5", "'1.5' is not a whole number of milliseconds (usage: wait MS)"},
      {"wait -10", "'-10' is not a whole number of milliseconds (usage: wait MS)"},
      {"wait soon", "'soon' is not a whole number of milliseconds (usage: wait MS)"},
      {"wait 3600001", "'3600001' is too many milliseconds (at most 3600000) (usage: wait MS)"},
      {"wait 99999999999999999999",
       "'99999999999999999999' is too many milliseconds (at most 3600000) (usage: wait MS)"},
      {"frames 1e3", "'1e3' is not a whole number of frames (usage: frames N)"},
      {"frames 108001", "'108001' is too many frames (at most 108000) (usage: frames N)"},
      {"loaddelay x", "'x' is not a whole number of milliseconds (usage: loaddelay MS)"},
      {"expect present a yes",
       "'yes' is not true or false (usage: expect present PATH "
       "true|false)"},
      {"expect visible a TRUE",
       "'TRUE' is not true or false (usage: expect visible PATH "
       "true|false)"},
      {"expect playing a 1", "'1' is not true or false (usage: expect playing PATH true|false)"},
      {"expect audible click on",
       "'on' is not true or false (usage: expect audible ID "
       "true|false)"},
      {"expect var door open",
       "'open' is not true, false, a number or a quoted text (usage: "
       "expect var NAME VALUE)"},
      {"expect frame a 0",
       "'0' is not a frame number (frames count from 1) nor a label (usage: "
       "expect frame PATH N|LABEL)"},
      {"expect frame a -2",
       "'-2' is not a frame number (frames count from 1) nor a label "
       "(usage: expect frame PATH N|LABEL)"},
      {"expect frame a 2.5",
       "'2.5' is not a frame number (frames count from 1) nor a label "
       "(usage: expect frame PATH N|LABEL)"},
      {R"(expect frame a "")", "empty frame label (usage: expect frame PATH N|LABEL)"},
      {"expect prop a val high", "'high' is not a number (usage: expect prop PATH NAME VALUE)"},
      {"expect overlay half", "'half' is not up or down (usage: expect overlay up|down)"},
      {"expect idle asleep",
       "'asleep' is not keepawake or normal (usage: expect idle "
       "keepawake|normal)"},
      {"expect adlog showBanner showAd",
       "'showAd' is not an ad service call (calls: isSupported, initialise, destroyBanner, "
       "refreshBanner, showBanner, loadInterstitial, isInterstitialReady, "
       "showPendingInterstitial) (usage: expect adlog [CALL ...])"},
      {"expect orphans none",
       "'none' is not a whole number of resources (usage: expect orphans "
       "0)"},
      {"tap a..b", "'a..b' is not a path: it has an empty name (usage: tap PATH)"},
      {"tap .a", "'.a' is not a path: it has an empty name (usage: tap PATH)"},
      {"tap a.", "'a.' is not a path: it has an empty name (usage: tap PATH)"},
      {R"(tap "")", "empty path (usage: tap PATH)"},
      {"tap @stage.a",
       "'@stage.a' is not a path: unknown root '@stage' (expected @game or "
       "@shell) (usage: tap PATH)"},
      {"tap a.@game", "'a.@game' is not a path: @game may only start it (usage: tap PATH)"},
      {"drag a b..c", "'b..c' is not a path: it has an empty name (usage: drag PATH TO)"},
      {R"(screenshot "")", "empty file name (usage: screenshot FILE)"},
      {"screenshot /tmp/abs.png",
       "'/tmp/abs.png' is not inside the screenshots folder: name it relative to it (usage: "
       "screenshot FILE)"},
      {"screenshot ../x.png",
       "'../x.png' is not inside the screenshots folder: it climbs out with '..' (usage: "
       "screenshot FILE)"},
      {"screenshot sub/../../x.png",
       "'sub/../../x.png' is not inside the screenshots folder: it climbs out with '..' (usage: "
       "screenshot FILE)"},
      {"screenshot a/..",
       "'a/..' is not inside the screenshots folder: it climbs out with '..' (usage: "
       "screenshot FILE)"},
      {R"(expect text t "open)", "unterminated quote (opened at column 15)"},
  };
  for (const Case& c : cases) {
    // The wrong line stands third, after a good line and a blank one and before another good one.
    // So the test also shows that the number counts blank lines and that one wrong line gives a
    // single error.
    ParsedScript p = parse_script("s.txt", std::string("echo fine\n\n") + c.line + "\necho ok");
    ASSERT_EQ(p.errors.size(), 1u) << c.line;
    EXPECT_EQ(p.errors[0].line, 3) << c.line;
    EXPECT_EQ(p.errors[0].message, c.error) << c.line;
  }
}

// Gives each test a folder of its own under the temporary directory and removes it afterwards, so
// that real files can be loaded.
class ScriptFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name of the running test is part of the folder name, so two tests of this fixture do not
    // share files.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("script_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Writes a file in the folder and returns its full path. The stream is a temporary that closes
  // at the end of its statement, so the text is on disk before the path is used.
  std::string write(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(ScriptFileTest, EveryWrongLineIsPrintedAndNothingIsReturned) {
  std::string path = write("bad.txt", "tap hit3\nbogus\nwait 10\nexpect present a maybe\n");
  std::ostringstream err;
  EXPECT_FALSE(load_script(path, err));
  EXPECT_EQ(err.str(), path + ":2: error: unknown command 'bogus'\n" + path +
                           ":4: error: 'maybe' is not true or false (usage: expect present PATH "
                           "true|false)\n");
}

TEST_F(ScriptFileTest, AGoodFileLoadsSilently) {
  std::string path = write("good.txt", "# nothing but a comment\n");
  std::ostringstream err;
  auto script = load_script(path, err);
  // Must stop the test on failure, because the next lines read through the result.
  ASSERT_TRUE(script);
  // A file with nothing but comments is a valid, empty script. An empty command list is therefore
  // no sign of an error.
  EXPECT_TRUE(script->commands.empty());
  EXPECT_EQ(script->file, path);
  EXPECT_EQ(err.str(), "");
}

TEST_F(ScriptFileTest, AnUnreadableFileIsOneErrorNamingIt) {
  std::ostringstream err;
  // Never created. Errors about the file as a whole carry no line number, and the reason is the
  // system's own text.
  std::string missing = (dir_ / "missing.txt").string();
  EXPECT_FALSE(load_script(missing, err));
  EXPECT_EQ(err.str(), missing + ": error: cannot read the script: No such file or directory\n");
  // Empties the collected output, so the next check sees one message alone.
  err.str("");
  // A folder exists but cannot be read as a file, so it has to be reported as well and not taken
  // for an empty script.
  EXPECT_FALSE(load_script(dir_.string(), err));
  EXPECT_EQ(err.str(), dir_.string() + ": error: cannot read the script: Is a directory\n");
}

TEST_F(ScriptFileTest, MessagesEscapeWhatWouldBreakTheirLineOrSteerTheTerminal) {
  // Both the name and the content hold control characters: a line break in the name, an escape
  // sequence before the first command, and a carriage return and a bell inside quotes.
  std::string path = write("two\nlines.txt", "\x1b[2Jtap a\nwait \"5\r\x07\"\n");
  // The path as messages must show it, with the line break written as a backslash and an n.
  std::string shown = (dir_ / "two\\nlines.txt").string();
  std::ostringstream err;
  EXPECT_FALSE(load_script(path, err));
  EXPECT_EQ(err.str(), shown + ":1: error: unknown command '\\x1b[2Jtap'\n" + shown +
                           ":2: error: '5\\r\\x07' is not a whole number of milliseconds (usage: "
                           "wait MS)\n");
  err.str("");
  // This longer name matches no file, which shows that the path is escaped in file errors too and
  // not just in line errors.
  EXPECT_FALSE(load_script(path + "\x1b]0;title\x07", err));
  EXPECT_EQ(err.str(), shown +
                           "\\x1b]0;title\\x07: error: cannot read the script: No such file "
                           "or directory\n");
}

TEST_F(ScriptFileTest, AFileBeyondTheLimitsIsRefusedWithOneError) {
  std::ostringstream err;
  // One byte over the limit. These line breaks also far exceed the line limit, but the size is
  // reported alone.
  std::string big = write("big.txt", std::string(kMaxScriptBytes + 1, '\n'));
  EXPECT_FALSE(load_script(big, err));
  EXPECT_EQ(err.str(), big + ": error: the script is longer than 16 MiB\n");

  err.str("");
  // Exactly at the limit, so the file is read. The line is a comment, and it is refused all the
  // same: its length is checked whatever it holds.
  std::string at_limit = write("at_limit.txt", std::string(kMaxScriptBytes, '#'));
  EXPECT_FALSE(load_script(at_limit, err));  // its one line is too long, but it is read
  EXPECT_EQ(err.str(), at_limit + ":1: error: the line is longer than 65536 characters\n");

  err.str("");
  // Well below the byte limit, so this is the line limit at work, again with one error for the
  // whole file.
  std::string lines = write("lines.txt", std::string(kMaxScriptLines + 1, '\n'));
  EXPECT_FALSE(load_script(lines, err));
  EXPECT_EQ(err.str(), lines + ": error: the script has more than 200000 lines\n");
}

TEST(ScriptParseTest, TheLongestLineAndTheMostLinesAreStillAScript) {
  // The 5 characters of the command and its blank count towards the length, so the argument fills
  // the rest.
  std::string longest = "echo " + std::string(kMaxScriptLineLength - 5, 'a');
  EXPECT_EQ(one(longest).words.at(0).size(), kMaxScriptLineLength - 5);
  // One more letter puts the first line over the limit. It gets its error, and the bogus second
  // line is still read.
  ParsedScript p = parse_script("t.txt", longest + "a\nbogus\n");
  ASSERT_EQ(p.errors.size(), 2u);  // the long line, and the parse goes on
  EXPECT_EQ(p.errors[0].line, 1);
  EXPECT_EQ(p.errors[1].line, 2);

  std::string most;
  // Ends with a line break, which must not count as one more, empty line.
  for (int i = 0; i < kMaxScriptLines; ++i) most += "leave\n";
  p = parse_script("t.txt", most);
  EXPECT_TRUE(p.errors.empty());
  EXPECT_EQ(p.script.commands.size(), static_cast<std::size_t>(kMaxScriptLines));
  // The extra line has no line break at its end and still counts, which takes the script over the
  // limit.
  p = parse_script("t.txt", most + "leave");
  ASSERT_EQ(p.errors.size(), 1u);
  EXPECT_EQ(p.errors[0].line, 0);
}

}  // namespace
}  // namespace app
