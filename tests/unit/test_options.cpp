// The command line: good and bad argument lists, the settings' environment variables, --help.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/options.h"

namespace app {
namespace {

using Vars = std::map<std::string, std::string>;

// Builds the argument list as a program's main gets it and runs parse_options on it. Taking args
// by value gives the helper strings of its own to extend and to hand out as char*. Variables come
// from vars alone, so a test states its whole environment.
ParseResult parse(std::vector<std::string> args, const Vars& vars = {}) {
  args.insert(args.begin(), "escape-trio");
  // The pointers aim into the strings of args, so the program name has to be inserted before this
  // loop: a later insert could move the strings and leave argv dangling. The closing null is not
  // counted in argc: parse({"--headless"}) passes 2 with three entries in argv.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // A variable that is absent gives nullopt, while one set to nothing gives an empty string. The
  // two must stay apart: an empty ESCAPE_TRIO_BANNER_ID is a mistake with its own message, but an
  // absent one leaves the default in place.
  Env env = [vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
  // args and argv are gone once this returns and the tests read the result afterwards, so a
  // ParseResult must not keep pointers into them.
  return parse_options(static_cast<int>(args.size()), argv.data(), env);
}

TEST(OptionsTest, NoArgumentsOpenTheWindowWithTheDefaults) {
  ParseResult r = parse({});
  ASSERT_FALSE(r.exit_status);
  EXPECT_FALSE(r.options.headless);
  EXPECT_EQ(r.options.script, "");
  EXPECT_EQ(r.options.screenshots, ".");
  EXPECT_EQ(r.options.ads, AdMode::None);
  EXPECT_FALSE(r.options.fullscreen);
  EXPECT_EQ(r.options.store_url, "https://play.google.com/store/apps/dev?id=escape.trio");
  EXPECT_EQ(r.options.banner_id, "escape-trio-banner");
  EXPECT_EQ(r.options.interstitial_id, "escape-trio-interstitial");
}

// Mixes "--name value" with "--name=value" in one line and sets each option checked here to
// something other than its default, so an option that was ignored would show. --script is given
// too because --headless is refused without it.
TEST(OptionsTest, BothSpellingsOfAValueAndEveryOption) {
  ParseResult r =
      parse({"--headless", "--script", "a.txt", "--screenshots=shots", "--ads=demo", "--fullscreen",
             "--store-url", "http://example.org/x", "--banner-id=b1", "--interstitial-id", "i1"});
  ASSERT_FALSE(r.exit_status) << r.error;
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.script, "a.txt");
  EXPECT_EQ(r.options.screenshots, "shots");
  EXPECT_EQ(r.options.ads, AdMode::Demo);
  EXPECT_TRUE(r.options.fullscreen);
  EXPECT_EQ(r.options.store_url, "http://example.org/x");
  EXPECT_EQ(r.options.banner_id, "b1");
  EXPECT_EQ(r.options.interstitial_id, "i1");
  // A value may hold '=' and the later of two options wins.
  r = parse({"--script=a=b.txt", "--ads", "failing", "--ads", "none"});
  // Only the first '=' divides name from value: "--script=a=b.txt" is the option --script with the
  // value "a=b.txt".
  EXPECT_EQ(r.options.script, "a=b.txt");
  EXPECT_EQ(r.options.ads, AdMode::None);
  // Above, "failing" was overruled by the later "none", so its own meaning is checked here alone.
  EXPECT_EQ(parse({"--ads", "failing"}).options.ads, AdMode::Failing);
}

// Runs the same three variables twice, first with no options and then with all three options
// given, so the second half shows each option displacing a variable that is really set.
TEST(OptionsTest, TheOptionWinsOverTheEnvironmentWhichWinsOverTheDefault) {
  Vars vars{{"ESCAPE_TRIO_STORE_URL", "https://env.example/store"},
            {"ESCAPE_TRIO_BANNER_ID", "env-banner"},
            {"ESCAPE_TRIO_INTERSTITIAL_ID", "env-inter"}};
  ParseResult r = parse({}, vars);
  EXPECT_EQ(r.options.store_url, "https://env.example/store");
  EXPECT_EQ(r.options.banner_id, "env-banner");
  EXPECT_EQ(r.options.interstitial_id, "env-inter");
  r = parse({"--store-url", "https://opt.example", "--banner-id", "opt-banner", "--interstitial-id",
             "opt-inter"},
            vars);
  EXPECT_EQ(r.options.store_url, "https://opt.example");
  EXPECT_EQ(r.options.banner_id, "opt-banner");
  EXPECT_EQ(r.options.interstitial_id, "opt-inter");
  // A bad variable is not looked at when the option overrides it.
  r = parse({"--store-url", "https://opt.example"}, {{"ESCAPE_TRIO_STORE_URL", "ftp://x"}});
  // An ftp address is a mistake when it is looked at, as the table of mistakes below shows for the
  // option, so a clean result here means that the variable was skipped.
  EXPECT_FALSE(r.exit_status) << r.error;
}

// The renderer: auto unless the option or ESCAPE_TRIO_RENDERER says otherwise, the option first.
TEST(OptionsTest, TheRendererComesFromTheOptionOrItsVariable) {
  using platform::sdl::RendererChoice;
  EXPECT_EQ(parse({}).options.renderer, RendererChoice::Auto);
  EXPECT_EQ(parse({"--renderer", "software"}).options.renderer, RendererChoice::Software);
  EXPECT_EQ(parse({"--renderer=gpu"}).options.renderer, RendererChoice::Gpu);
  Vars vars{{"ESCAPE_TRIO_RENDERER", "software"}};
  EXPECT_EQ(parse({}, vars).options.renderer, RendererChoice::Software);
  // An option counts as given even when it names the default: "--renderer auto" still overrides
  // the variable's "software". Comparing the parsed value with the default would not be enough to
  // tell whether the option was there.
  EXPECT_EQ(parse({"--renderer", "auto"}, vars).options.renderer, RendererChoice::Auto);
  // A bad variable is not looked at when the option overrides it.
  ParseResult r = parse({"--renderer", "gpu"}, {{"ESCAPE_TRIO_RENDERER", "vulkan"}});
  EXPECT_FALSE(r.exit_status) << r.error;
  EXPECT_NE(usage().find("--renderer auto|gpu|software"), std::string::npos);
  EXPECT_NE(usage().find("ESCAPE_TRIO_RENDERER"), std::string::npos);
}

// The help word ends the parse where it stands. The valid --ads before it does no harm, and
// --bogus after it, an error on its own, is not reported.
TEST(OptionsTest, HelpPrintsUsageOnStdoutAndExitsZero) {
  for (const char* spelling : {"--help", "-h"}) {
    ParseResult r = parse({"--ads", "demo", spelling, "--bogus"});
    ASSERT_EQ(r.exit_status, 0) << spelling;
    EXPECT_EQ(r.output, usage());
    EXPECT_EQ(r.error, "");
  }
  // Ties the help text to the parser's options and variables: whoever renames one has to change
  // usage() and this list together.
  for (const char* word :
       {"--headless", "--script FILE", "--screenshots DIR", "--ads", "--store-url", "--banner-id",
        "--interstitial-id", "--fullscreen", "ESCAPE_TRIO_STORE_URL", "ESCAPE_TRIO_BANNER_ID",
        "ESCAPE_TRIO_INTERSTITIAL_ID"}) {
    EXPECT_NE(usage().find(word), std::string::npos) << word;
  }
}

// One faulty start of the program: the arguments, the variables and the message expected. Rows
// with empty args have their fault in a variable.
struct BadLine {
  std::vector<std::string> args;
  Vars vars;
  // The message without the "escape-trio: " in front and the newline behind, which the loop adds
  // to each row.
  std::string error;
};

// Each row holds a single fault, so that it is clear which message must come. That is why
// "--screenshots" without a folder comes after "--script a": a script is needed for screenshots,
// and without it there would be two mistakes.
TEST(OptionsTest, EachMistakeGetsOneMessageNamingTheOptionAndExitsTwo) {
  // An unknown option is named without its value, so "--frob=1" is reported as '--frob'. In
  // "--script --headless" the second word is not taken as the file name, so the value counts as
  // missing; "--script=" has a value, but an empty one, and gets another message. In the escaped
  // rows a newline in the value comes back as a backslash and an n, and byte 1b as the four
  // characters \x1b.
  const BadLine cases[] = {
      {{"--frobnicate"}, {}, "unknown option '--frobnicate' (try --help)"},
      {{"--frob=1"}, {}, "unknown option '--frob' (try --help)"},
      {{"-x"}, {}, "unknown option '-x' (try --help)"},
      {{"script.txt"}, {}, "unexpected argument 'script.txt' (try --help)"},
      {{"--script"}, {}, "--script needs a value: a script file"},
      {{"--script", "--headless"}, {}, "--script needs a value: a script file"},
      {{"--script="}, {}, "--script needs a value: the script file name is empty"},
      {{"--script", "a", "--screenshots"}, {}, "--screenshots needs a value: a folder"},
      {{"--ads"}, {}, "--ads needs a value: none, demo or failing"},
      {{"--ads", "sometimes"},
       {},
       "--ads: unknown mode 'sometimes' (expected none, demo or failing)"},
      {{"--ads="}, {}, "--ads: unknown mode '' (expected none, demo or failing)"},
      {{"--headless=yes", "--script", "a"}, {}, "--headless takes no value (got 'yes')"},
      {{"--store-url"}, {}, "--store-url needs a value: an http or https address"},
      {{"--store-url", "ftp://files.example/x"},
       {},
       "--store-url: 'ftp://files.example/x' is not an http or https address"},
      {{"--store-url=javascript:alert(1)"},
       {},
       "--store-url: 'javascript:alert(1)' is not an http or https address"},
      {{},
       {{"ESCAPE_TRIO_STORE_URL", "file:///etc/passwd"}},
       "environment variable ESCAPE_TRIO_STORE_URL: 'file:///etc/passwd' is not an http or "
       "https address"},
      {{"--banner-id="}, {}, "--banner-id: the banner unit id is empty"},
      {{"--interstitial-id", ""}, {}, "--interstitial-id: the interstitial unit id is empty"},
      {{"--interstitial-id"}, {}, "--interstitial-id needs a value: a unit id"},
      {{},
       {{"ESCAPE_TRIO_BANNER_ID", ""}},
       "environment variable ESCAPE_TRIO_BANNER_ID: the banner unit id is empty"},
      // Values are echoed with what would break the line or steer the terminal escaped.
      {{"--ads", "some\ntimes"},
       {},
       "--ads: unknown mode 'some\\ntimes' (expected none, demo or failing)"},
      {{"--\x1b[2Jx"}, {}, "unknown option '--\\x1b[2Jx' (try --help)"},
      {{"a\rb"}, {}, "unexpected argument 'a\\rb' (try --help)"},
      {{"--fullscreen=\x07"}, {}, "--fullscreen takes no value (got '\\x07')"},
      {{},
       {{"ESCAPE_TRIO_STORE_URL", "https://a\n\x1b]0;owned\x07"}},
       "environment variable ESCAPE_TRIO_STORE_URL: 'https://a\\n\\x1b]0;owned\\x07' is not an "
       "http or https address"},
      {{"--renderer"}, {}, "--renderer needs a value: auto, gpu or software"},
      {{"--renderer=opengl"},
       {},
       "--renderer: unknown renderer 'opengl' (expected auto, gpu or software)"},
      {{},
       {{"ESCAPE_TRIO_RENDERER", "fast"}},
       "environment variable ESCAPE_TRIO_RENDERER: unknown renderer 'fast' (expected auto, gpu "
       "or software)"},
      {{"--headless"}, {}, "--headless needs --script FILE: a headless run plays a script"},
      {{"--screenshots", "out"},
       {},
       "--screenshots needs --script FILE: only a script takes screenshots"},
  };
  for (const BadLine& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    ParseResult r = parse(c.args, c.vars);
    EXPECT_EQ(r.exit_status, 2) << joined;
    // Compares the whole text, so a second message or a missing newline fails as well. For
    // {"--ads"} it expects "escape-trio: --ads needs a value: none, demo or failing" and one
    // newline.
    EXPECT_EQ(r.error, "escape-trio: " + c.error + "\n") << joined;
    EXPECT_EQ(r.output, "") << joined;
  }
}

}  // namespace
}  // namespace app
