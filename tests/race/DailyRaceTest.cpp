/*
 * Checks the daily race from its replay text to a full ride. The text tests start from one good
 * replay and spoil it one field at a time. The date tests pin the UTC day and the seed made from
 * it. The ride tests enter the scene, step it frame by frame until the end flow hands out a claim,
 * and compare claims whole, since a claim is itself a replay. Two rides must agree whatever came
 * before them, and a claim's taps played into a new race must give the same claim.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RaceTestSupport.h"
#include "autoplay/RacePilot.h"
#include "core/DailySeed.h"
#include "core/SkillList.h"
#include "engine/Input.h"
#include "meta/DailyResultDialog.h"
#include "race/GameScene.h"
#include "race/RaceReplay.h"

namespace {

using racetest::frames;

// The edit cases below search for these exact values in the written text, so changing one here
// means changing its cases too. Two taps share frame 100 to show that equal frames count as being
// in order.
RaceReplay sample() {
  RaceReplay r;
  r.game = "0.1.0";
  r.fps = 60;
  r.date = "2026-12-26";
  r.seed = DailySeed::seedFor(r.date);
  r.name = "Ann";
  r.frames = 900;
  r.taps = {{100, RaceReplay::Slot::AfterLoop}, {100, RaceReplay::Slot::Input}, {250, RaceReplay::Slot::Input}};
  r.distance = 120;
  r.score = 12000;
  return r;
}

TEST(RaceReplayTest, ReadsBackWhatItWrote) {
  const RaceReplay r = sample();
  std::string error;
  const auto back = raceReplayFromText(raceReplayToText(r), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, r);
}

// Every field is checked for its type and range; the reader names the fault.
TEST(RaceReplayTest, RefusesWhatIsNotARaceReplayOfItsOwn) {
  const std::string good = raceReplayToText(sample());
  // Replaces the first match only. A pattern that is not found is reported, since the case would
  // otherwise feed the good text to the reader.
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  // The field given as written, past what a JSON library would keep.
  auto with = [&](const char* key, const std::string& raw) {
    // Takes the field out, cuts the closing brace and appends the field as raw text. Going through
    // the library would not do for 18446744073709551616, which is 2^64 and would be turned into a
    // floating-point number.
    auto j = nlohmann::json::parse(good);
    j.erase(key);
    const std::string t = j.dump();
    return t.substr(0, t.size() - 1) + ",\"" + key + "\":" + raw + "}";
  };
  // Each text has one fault, and why is a piece of the message it must give. Several sit just past
  // an edge: seed 4294967296 is 2^32, and a tap at frame 901 lies beyond a race of 900 frames. A
  // tap at 50 after one at 100 breaks the order. The last case adds only spaces, which JSON
  // allows, so its size alone can be the reason.
  const struct {
    std::string text, why;
  } cases[] = {
      {"not json", "not JSON"},
      {"[1,2]", "not an object"},
      {std::string(10, '[') + std::string(10, ']'), "nested"},
      {std::string(100000, '[') + std::string(100000, ']'), "nested"},
      {edit("\"taps\":[[", "\"taps\":[[[0]],["), "nested"},
      {edit("\"kind\":\"pedalrush-race\"", "\"kind\":\"pedalrush-replay\""), "\"kind\""},
      {edit("\"format\":1", "\"format\":2"), "format 2"},
      {edit("\"format\":1", "\"format\":1.0"), "\"format\""},
      {edit("\"game\":\"0.1.0\"", "\"game\":\"\""), "\"game\""},
      {edit("\"game\":\"0.1.0\"", "\"game\":\"0.1.0\\u0000\\u001b[2J\""), "\"game\""},
      {edit("\"game\":\"0.1.0\"", "\"game\":\"" + std::string(33, '1') + "\""), "\"game\""},
      {edit("\"fps\":60", "\"fps\":45"), "\"fps\""},
      {edit("\"fps\":60", "\"fps\":60.0"), "\"fps\""},
      {edit("\"fps\":60", "\"fps\":60.7"), "\"fps\""},
      {edit("\"fps\":60", "\"fps\":\"60\""), "\"fps\""},
      {edit("\"seed\":", "\"seed\":-"), "\"seed\""},
      {with("seed", "18446744073709551616"), "\"seed\""},
      {with("seed", "4294967296"), "\"seed\""},
      {with("seed", "1.5"), "\"seed\""},
      {with("taps", "{}"), "\"taps\""},
      {edit("\"date\":\"2026-12-26\"", "\"date\":\"2026-02-30\""), "\"date\""},
      {edit("\"name\":\"Ann\"", "\"name\":\"A\\u0007n\""), "\"name\""},
      {edit("\"name\":\"Ann\"", "\"name\":\"A\\u0000n\""), "\"name\""},
      {edit("\"name\":\"Ann\"", "\"name\":\"sixteen bytes!!!\""), "\"name\""},
      {edit("\"frames\":900", "\"frames\":0"), "\"frames\""},
      {edit("\"frames\":900", "\"frames\":-5"), "\"frames\""},
      {edit("\"frames\":900", "\"frames\":1e300"), "\"frames\""},
      {edit("\"frames\":900", "\"frames\":9223372036854775807"), "\"frames\""},
      {edit("\"frames\":900", "\"frames\":216001"), "\"frames\""},
      {edit("[250,1]", "[901,1]"), "\"taps\"[2]"},
      {edit("[250,1]", "[250,2]"), "\"taps\"[2]"},
      {edit("[250,1]", "[250.5,1]"), "\"taps\"[2]"},
      {edit("[250,1]", "[50,1]"), "order"},
      {edit("\"distance\":120", "\"distance\":-1"), "\"distance\""},
      {edit("\"distance\":120", "\"distance\":120.5"), "\"distance\""},
      {edit("\"score\":12000", "\"score\":-12000"), "\"score\""},
      {edit("\"score\":12000", "\"score\":\"12000\""), "\"score\""},
      {edit("\"score\":12000", "\"score\":1e300"), "\"score\""},
      {edit("\"score\":12000", "\"score\":12000,\"save\":{}"), "other fields"},
      {good + std::string(RaceReplay::MAX_BYTES, ' '), "larger"},
  };
  for (const auto& c : cases) {
    std::string error;
    // Only the first 80 characters are printed, as some of these texts run to 200000.
    EXPECT_FALSE(raceReplayFromText(c.text, &error)) << c.text.substr(0, 80);
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    // The reason names the field; it never carries the file along.
    EXPECT_LT(error.size(), 120u) << error;
  }
  RaceReplay many = sample();
  many.frames = 100000;
  // All taps share frame 5, well inside the race and validly ordered, so only their number is
  // wrong.
  many.taps.assign(RaceReplay::MAX_TAPS + 1, {5, RaceReplay::Slot::Input});
  std::string error;
  EXPECT_FALSE(raceReplayFromText(raceReplayToText(many), &error));
  EXPECT_NE(error.find("taps"), std::string::npos) << error;
}

TEST(DailySeedTest, TheDayIsTheUtcDateAndEachDayHasItsOwnSeed) {
  EXPECT_EQ(DailySeed::utcDate(0), "1970-01-01");
  // These two seconds are neighbours on either side of midnight UTC: 1798243200 is 20813 whole
  // days of 86400 seconds.
  EXPECT_EQ(DailySeed::utcDate(1798243199), "2026-12-25");
  EXPECT_EQ(DailySeed::utcDate(1798243200), "2026-12-26");
  EXPECT_EQ(DailySeed::utcDate(951782400), "2000-02-29");
  for (const char* d : {"2026-12-26", "2028-02-29", "2000-01-01"})
    EXPECT_EQ(DailySeed::utcDate(*DailySeed::dayNumber(d) * 86400), d);
  // 2027 has no leap day and 2026 no 13th month. 1999-12-31 is a real date but lies before
  // 2000-01-01, the earliest day accepted above.
  for (const char* bad : {"2026-13-01", "2027-02-29", "2026-1-01", "1999-12-31", "2026-12-26x"})
    EXPECT_FALSE(DailySeed::dayNumber(bad)) << bad;
  // The server and every client agree on this value: it must not drift.
  EXPECT_EQ(DailySeed::seedFor("2026-12-26"), 972885274u);
  EXPECT_NE(DailySeed::seedFor("2026-12-27"), DailySeed::seedFor("2026-12-26"));
}

class DailyRaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!racetest::haveAssets()) GTEST_SKIP() << "the generated images are not built";
  }
  // This runs after a skipped test as well, when no scene was entered.
  void TearDown() override { racetest::leave(); }

  // Enters the day's race after the process has drawn `drawsBefore`
  // numbers and with `skill` held, as a menu, a title or earlier races would.
  GameScene& enterDaily(int drawsBefore, int skill) {
    // The draws move the random generator on before the day's seed is set, so a race that still
    // leaned on the generator's earlier state would ride differently.
    racetest::enterScene("Game", 60, skill, [drawsBefore] {
      for (int i = 0; i < drawsBefore; ++i) engine::random(0, 1000);
      runState().initDaily("2026-12-26", DailySeed::seedFor("2026-12-26"));
    });
    return *GameScene::current();
  }
  // Rides until the race claims its totals (a second after the crash).
  static RaceReplay rideToClaim(GameScene& g, const std::vector<int>& touchFrames, int autopilotFrames) {
    if (autopilotFrames > 0) g.setDriver(std::make_unique<RacePilot>());
    // The frame limit turns a race that never ends into a failed check below instead of a hang.
    for (int f = 0; f < 20000 && !g.endFlow().dailyClaim(); ++f) {
      // With autopilotFrames at 0 this clears the driver on the first frame, so the ride is by
      // touch alone.
      if (f == autopilotFrames) g.setDriver(nullptr);
      for (const int t : touchFrames)
        if (t == f) {
          // Press and release both go in ahead of the frame, making one tap that belongs to frame
          // f.
          engine::dispatchTouch(engine::TouchPhase::Began, 320, 600);
          engine::dispatchTouch(engine::TouchPhase::Ended, 320, 600);
        }
      frames(1);
    }
    EXPECT_TRUE(g.endFlow().dailyClaim());
    // Without a claim an empty replay comes back, so the caller's comparisons still run after the
    // failure.
    return g.endFlow().dailyClaim().value_or(RaceReplay{});
  }
};

TEST_F(DailyRaceTest, RidesTheSameWhateverCameBeforeAndRecordsNothing) {
  GameScene& first = enterDaily(0, 0);
  const RaceReplay a = rideToClaim(first, {100, 160, 400, 430}, 0);
  racetest::leave();
  GameScene& second = enterDaily(777, SkillList::NO_MORE_LUCIFER);
  // Small values are planted once the race is entered; adding even a short ride to the total
  // distance would change the 7.
  SaveData::setBestScore(5);
  SaveData::setTotalDistance(7);
  const int lives = SaveData::getLife();
  const RaceReplay b = rideToClaim(second, {100, 160, 400, 430}, 0);
  EXPECT_EQ(a, b);
  EXPECT_GT(b.distance, 0);
  EXPECT_EQ(b.seed, DailySeed::seedFor("2026-12-26"));
  // No life, no best, no distance, and the held skill waits for the next run.
  EXPECT_EQ(SaveData::getBestScore(), 5);
  EXPECT_EQ(SaveData::getTotalDistance(), 7);
  EXPECT_EQ(SaveData::getLife(), lives);
  EXPECT_EQ(SaveData::getSkillNo(), SkillList::NO_MORE_LUCIFER);
  EXPECT_NE(DialogBase::showing<DailyResultDialog>(), nullptr);
}

// A race ridden by touches and by the autopilot, played back from its own
// replay in a fresh race, gives the same claim tap for tap.
TEST_F(DailyRaceTest, ARaceReplayRidesAgainToTheSameClaim) {
  GameScene& live = enterDaily(3, 0);
  // The autopilot rides the first 600 frames and the touches come after it has let go, so the two
  // ways of tapping do not mix.
  const RaceReplay claim = rideToClaim(live, {700, 760}, 600);
  ASSERT_FALSE(claim.taps.empty());
  bool both = false;
  for (const auto& t : claim.taps) both |= t.slot == RaceReplay::Slot::AfterLoop;
  EXPECT_TRUE(both) << "the autopilot's taps are recorded after the race loop";
  racetest::leave();

  GameScene& again = enterDaily(50, 0);
  // The taps are loaded before the first frame. The hook plays those from the input slot at input
  // time, because a tap moved to another point of the frame could change the ride.
  again.playTaps(claim.taps);
  engine::setInputHook([&again] { again.playInputTaps(); });
  // No touches and no autopilot here: whatever the rider does comes from the replay.
  const RaceReplay ridden = rideToClaim(again, {}, 0);
  EXPECT_EQ(ridden, claim);
  // A refused tap would mean that the race had already drifted from the recorded one.
  EXPECT_EQ(again.refusedTaps(), 0);
}

}  // namespace
