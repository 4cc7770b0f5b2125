/*
 * Checks the small helpers for number formatting, text splitting, frame rate and platform queries.
 * The text helpers run without the engine, while the other tests start it and reset it themselves,
 * as there is no fixture to do so.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SystemUtility.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/platform/Platform.h"

namespace {

TEST(SystemUtilityTest, SeparatesThousands) {
  struct Case {
    long long n;
    const char* text;
  };
  // Zeros inside a group must survive: 1005 gives "1,005", not "1,5". Three billion does not fit
  // in 32 bits, and negative numbers come back without separators.
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {1005, "1,005"},
      {25000, "25,000"},
      {100010, "100,010"},
      {1000000, "1,000,000"},
      {1234567, "1,234,567"},
      {3000000000LL, "3,000,000,000"},
      {-5, "-5"},
      {-1000, "-1000"},
      {-1234567, "-1234567"},
  };
  for (const Case& c : cases) EXPECT_EQ(SystemUtility::separeteNumberWithComma(c.n), c.text) << c.n;
}

TEST(SystemUtilityTest, SplitKeepsEmptyPiecesAndLineNumCountsThem) {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  };
  // There is one more piece than there are separators, so an empty text still gives one empty
  // piece and a lone newline gives two. Callers can use index 0 without checking.
  const Case cases[] = {
      {"a\n\nb", {"a", "", "b"}}, {"abc", {"abc"}},         {"", {""}},
      {"\n", {"", ""}},           {"\nx\n", {"", "x", ""}}, {"one\ntwo\nthree", {"one", "two", "three"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SystemUtility::split(c.text, '\n'), c.pieces) << c.text;
    EXPECT_EQ(SystemUtility::lineNum(c.text, '\n'), static_cast<int>(c.pieces.size())) << c.text;
  }
  EXPECT_EQ(SystemUtility::split("1,2,,3", ','), (std::vector<std::string>{"1", "2", "", "3"}));
}

TEST(SystemUtilityTest, FrameRateFactorFollowsTheRateInForce) {
  for (int fps : {30, 60}) {
    engine::initForTests(fps);
    // The factor is relative to 30 frames per second: 1 at 30 and 2 at 60.
    EXPECT_EQ(SystemUtility::fpsC(), fps / 30) << fps;
    engine::resetForTests();
  }
}

TEST(SystemUtilityTest, PlatformQueriesFollowTheEngine) {
  engine::initForTests(60);
  struct Case {
    engine::PlatformKind kind;
    bool android, ios;
  };
  for (Case c : {Case{engine::PlatformKind::Android, true, false}, Case{engine::PlatformKind::IOS, false, true},
                 Case{engine::PlatformKind::Desktop, false, false}}) {
    engine::setPlatform(c.kind);
    EXPECT_EQ(SystemUtility::isAndroid(), c.android);
    EXPECT_EQ(SystemUtility::isIOS(), c.ios);
    EXPECT_EQ(SystemUtility::isSimulator(), engine::environment() == "simulator");
  }
  EXPECT_TRUE(SystemUtility::isSimulator());
  EXPECT_FALSE(engine::exitRequested());
  // Exit only raises a request that the engine reports, so the test goes on running and clears it
  // with the reset.
  SystemUtility::exit();
  EXPECT_TRUE(engine::exitRequested());
  engine::resetForTests();
}

}  // namespace
