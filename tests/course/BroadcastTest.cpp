/*
 * Checks the race commentator: the shape of its line table, the order in which lines are read, and
 * how names are put into them. A category is a series of numbered keys, each with one or more
 * alternative lines, and init or change selects it. Each get returns a line and may already move
 * the status to the next category, so tests read the status after the call to learn what comes
 * next.
 */
#include <gtest/gtest.h>

#include <set>

#include "course/Broadcast.h"
#include "engine/Runtime.h"
#include "engine/platform/Platform.h"

namespace {

class Commentator : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::initForTests(30);
    // A fixed seed makes the random draws repeat from run to run.
    engine::seedRandom(7);
    // The names come through a callback that reads the fixture's member when called, so a test
    // could change them after setup.
    b.setNameSource([this] { return names; });
  }
  void TearDown() override { engine::resetForTests(); }
  Broadcast b;
  Broadcast::Names names{"Alice", "Lucifer", "James"};
};

TEST_F(Commentator, DefaultTableHasTheFixedShape) {
  const auto& t = Broadcast::defaultTable();
  struct Cat {
    std::string name;
    std::vector<size_t> alternatives;
  };
  // The position in each list is the key's number and the value its count of alternatives:
  // "feature" has one line under feature_1 and five under feature_2.
  const std::vector<Cat> cats = {
      {"greet", {1, 1, 2, 2, 2}},
      {"situation", {2, 2, 2, 2}},
      {"goodsituation", {2, 2, 2, 2}},
      {"badsituation", {2, 2, 2, 2}},
      {"feature", {1, 5}},
      {"jump3", {1, 1}},
      {"jump4", {1, 1}},
      {"jump5", {1, 1}},
      {"jump6", {1, 1}},
      {"jump7", {1, 1}},
      {"jump8", {1, 1}},
      {"jumpa", {1, 1}},
      {"rival", {5}},
      {"final", {3, 3}},
  };
  for (const Cat& c : cats) {
    for (size_t n = 1; n <= c.alternatives.size(); ++n) {
      auto it = t.find(c.name + "_" + std::to_string(n));
      ASSERT_NE(it, t.end()) << c.name << " " << n;
      EXPECT_EQ(it->second.size(), c.alternatives[n - 1]) << c.name << " " << n;
    }
    // The key after the last one must be absent, so an extra line added to a category is noticed
    // too.
    EXPECT_EQ(t.count(c.name + "_" + std::to_string(c.alternatives.size() + 1)), 0u) << c.name;
  }
  // The second half of the feature continues the first on screen, so its leading space is what
  // separates the words.
  for (const auto& line : t.at("feature_2")) EXPECT_EQ(line.front(), ' ');
  EXPECT_NE(t.at("feature_1")[0].find("@1"), std::string::npos);
  for (const auto& line : t.at("rival_1")) EXPECT_NE(line.find("@2"), std::string::npos);
  for (const auto& line : t.at("greet_3")) EXPECT_NE(line.find("@3"), std::string::npos);
}

TEST_F(Commentator, GreetingInOrderThenSituation) {
  b.init("greet");
  EXPECT_FALSE(b.getStatus().isRandom) << "the greeting is read in order";
  std::vector<std::string> lines;
  for (int i = 0; i < 5; ++i) lines.push_back(b.get().text);
  EXPECT_EQ(lines[0], Broadcast::defaultTable().at("greet_1")[0]);
  EXPECT_NE(lines[2].find("James"), std::string::npos);
  // The fifth get was the last greeting line and has already moved on to the situation lines,
  // which are drawn at random.
  EXPECT_EQ(b.getStatus().category, "situation");
  EXPECT_TRUE(b.getStatus().isRandom);
  const auto next = b.get();
  std::set<std::string> situation;
  const Broadcast::LineTable table = Broadcast::defaultTable();
  for (int n = 1; n <= 4; ++n)
    for (const auto& l : table.at("situation_" + std::to_string(n))) situation.insert(l);
  EXPECT_TRUE(situation.count(next.text)) << next.text;
  EXPECT_EQ(next.length, next.text.size());
}

TEST_F(Commentator, AlternativesAreDrawnOncePerRace) {
  b.init("final");
  b.get();
  const std::string second = b.get().text;
  // The final category has two lines and no successor, so reading past its end gives the second
  // one again.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.get().text, second) << "the last final line repeats";
  // Selecting the category again starts at its first line but keeps the alternatives drawn before;
  // a fresh draw among three could give another text.
  b.change("final");
  b.get();
  EXPECT_EQ(b.get().text, second);
}

TEST_F(Commentator, FeatureComesAsTwoLinesThenSituation) {
  // One alternative per key makes each text predictable, leaving only the moment of the switch to
  // chance.
  b.setTable({{"situation_1", {"calm"}}, {"feature_1", {"@1 is"}}, {"feature_2", {" brave!"}}});
  b.init("situation");
  // Lines at random with a one-in-ten switch to the feature: it comes.
  bool featured = false;
  for (int i = 0; i < 200 && !featured; ++i) {
    EXPECT_EQ(b.get().text, "calm");
    // The switch is visible in the status before any feature text is returned, so the loop stops
    // in time to read both halves below.
    featured = b.getStatus().category == "feature";
  }
  ASSERT_TRUE(featured);
  EXPECT_EQ(b.get().text, "Alice is");
  EXPECT_EQ(b.get().text, " brave!");
  EXPECT_EQ(b.getStatus().category, "situation");
}

TEST_F(Commentator, PlaceholdersAreInsertedLiterally) {
  struct Case {
    std::string player, line, want;
  };
  // Names can hold characters that formatting or regex replacement would treat as special, and
  // they must come out unchanged. A name is not scanned again either: the player "@2 me" stays as
  // it is and does not turn into the rival's name. Every occurrence is filled, and an unknown
  // number such as @9 is left in the line.
  const std::vector<Case> cases = {
      {"100%s %d", "@1 is", "100%s %d is"},
      {"@2 me", "@1 is", "@2 me is"},
      {"a\\1$&", "Go @1, go @1!", "Go a\\1$&, go a\\1$&!"},
      {"x", "no placeholder", "no placeholder"},
      {"x", "@9 unknown", "@9 unknown"},
  };
  for (const Case& c : cases) {
    Broadcast::Names n{c.player, "R", "H"};
    EXPECT_EQ(Broadcast::fillPlaceholders(c.line, n), c.want) << c.player;
  }
  // The first placeholder picks the value for all of them.
  EXPECT_EQ(Broadcast::fillPlaceholders("@2 and @1", Broadcast::Names{"P", "R", "H"}), "R and R");
}

TEST_F(Commentator, JumpCategoriesThenBackToSituation) {
  b.init("greet");
  // A change takes effect at once, even though no greeting line has been read yet.
  b.change("jump3");
  EXPECT_EQ(b.get().text, Broadcast::defaultTable().at("jump3_1")[0]);
  EXPECT_EQ(b.get().text, Broadcast::defaultTable().at("jump3_2")[0]);
  EXPECT_EQ(b.getStatus().category, "situation");
  b.change("rival");
  // The rival category has a single line, so one get is enough to return to the situation.
  EXPECT_NE(b.get().text.find("Lucifer"), std::string::npos);
  EXPECT_EQ(b.getStatus().category, "situation");
}

}  // namespace
