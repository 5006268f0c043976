// The state store: typed fields by name, names built at run time, reset, content errors.
#include <gtest/gtest.h>

#include "engine/content_error.h"
#include "engine/var.h"

namespace engine {
namespace {

// Exercises a store whose fields are fixed at construction and then reached by name through typed
// getters and setters. The store() helper gives each test a fresh Var with four game fields, to
// which Var adds its own. The tests write through names put together from strings, reset the
// store, and check that unknown names, wrong types and clashing declarations are refused.
Var store() {
  return Var({{"key1Taken", false},
              {"star2Hitted", false},
              {"hittedNum3", std::int64_t{0}},
              {"clueseen1", false}});
}

TEST(Var, HoldsTheEngineFieldsAndTheGamesWithTheirInitialValues) {
  Var v = store();
  // Four fields from store() plus the engine's Pause, gameScore and cframe.
  EXPECT_EQ(v.size(), 7u);
  EXPECT_FALSE(v.flag("Pause"));
  EXPECT_EQ(v.number("gameScore"), 0);
  EXPECT_EQ(v.text("cframe"), "");
  EXPECT_EQ(v.number("hittedNum3"), 0);
  EXPECT_EQ(v.names().front(), "Pause");
}

TEST(Var, KeysBuiltAtRunTimeReachTheSameFields) {
  Var v = store();
  std::string family = "star";
  int piece = 2;
  v.set_flag(family + std::to_string(piece) + "Hitted", true);
  EXPECT_TRUE(v.flag("star2Hitted"));
  std::string item = "key1";
  v.set_flag(item + "Taken", true);
  EXPECT_TRUE(v.flag("key1Taken"));
  v.set_number("hittedNum" + std::to_string(3), v.number("hittedNum3") + 1);
  EXPECT_EQ(v.number("hittedNum3"), 1);
  EXPECT_EQ(v.value("star2Hitted"), FieldValue{true});
  EXPECT_EQ(v.value("star9Hitted"), std::nullopt);  // asking is not an error
}

TEST(Var, ResetBringsEveryFieldBack) {
  Var v = store();
  v.set_flag("Pause", true);
  v.set_number("gameScore", 1000);
  v.set_text("cframe", "p12");
  v.set_flag("clueseen1", true);
  v.resetVar();
  for (const std::string& name : v.names()) {
    SCOPED_TRACE(name);
    // Only a set flag prints as bare true, since text prints in quotes; the number and the text
    // are therefore checked separately below.
    EXPECT_NE(format_value(*v.value(name)), "true");
  }
  EXPECT_EQ(v.number("gameScore"), 0);
  EXPECT_EQ(v.text("cframe"), "");
}

TEST(Var, UnknownNamesAndWrongTypesAreContentErrorsThatNeverAddAField) {
#ifdef NDEBUG
  // The skip returns from the test, so the throw checks below run only without NDEBUG.
  GTEST_SKIP() << "release builds report content errors instead of throwing";
#endif
  Var v = store();
  EXPECT_THROW(v.set_flag("key7Taken", true), ContentError);
  EXPECT_THROW((void)v.flag("keyTaken"), ContentError);
  EXPECT_THROW(v.set_number("key1Taken", 3), ContentError);  // a flag, not a number
  EXPECT_THROW((void)v.text("hittedNum3"), ContentError);
  EXPECT_FALSE(v.has("key7Taken"));
  EXPECT_EQ(v.size(), 7u);
  // A repeated name is refused while constructing, even though the two initial values differ.
  EXPECT_THROW(Var({{"a", false}, {"a", true}}), ContentError);
  EXPECT_THROW(Var({{"Pause", true}}), ContentError);  // the engine's own name
}

TEST(Var, ValuesPrintAsScriptsWriteThem) {
  EXPECT_EQ(format_value(true), "true");
  EXPECT_EQ(format_value(std::int64_t{-42}), "-42");
  EXPECT_EQ(format_value(std::string("p3")), "\"p3\"");
}

}  // namespace
}  // namespace engine
