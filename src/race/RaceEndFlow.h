#pragma once
// The end of a run, from the player's crash to the main menu over the frozen
// race. The race scene owns one and hands it the crash; a second later it
// runs, in order: the gold step in gold mode (the pot's damage, or the retry
// offer when the pot was never ridden), the recording of the run in one save,
// the result dialog, then the next-challenge dialog, the rating prompt or the
// charity dialog, and finally the main menu, whose play button starts the
// next run.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/Registries.h"
#include "engine/render/Display.h"
#include "progress/Progress.h"
#include "race/RaceReplay.h"

// What the gold damage dialog passes on: whether the pot broke and its prize.
struct GoldResult {
  bool isBroken = false;
  std::string prizeType;  // "costume", "life" or "gem"
  int prizeValue = 0;
};

class RaceEndFlow {
 public:
  static constexpr double CRASH_DELAY_MS = 1000;
  static constexpr double MENU_MUSIC_DELAY_MS = 50;

  // What recording a run decided, for the dialogs that follow.
  using Record = RunRecord;

  // Where the chain stands (tests, the report).
  enum class Step { Racing, Waiting, Gold, Result, NextChallenge, Rating, Charity, Menu, Retried, DailyResult };

  // The run's score and distance, read when the run is recorded.
  struct Totals {
    long long score = 0;
    int distance = 0;
  };
  // Dialogs open on dialogLayer (the race's); reportRun is the run's entry
  // in the runner's report.
  RaceEndFlow(engine::Group& dialogLayer, std::function<Totals()> totals, size_t reportRun);
  ~RaceEndFlow();
  RaceEndFlow(const RaceEndFlow&) = delete;
  RaceEndFlow& operator=(const RaceEndFlow&) = delete;

  // A Daily Race's end takes its race replay from here (the race scene's taps).
  void setRaceReplaySource(std::function<RaceReplay(const Totals&)> source) { replaySource_ = std::move(source); }
  // What a finished Daily Race claims, once its second after the crash is up.
  const std::optional<RaceReplay>& dailyClaim() const { return dailyClaim_; }

  // The player's crash, once the race has frozen itself.
  void onCrash();
  // Called as the main menu opens over the frozen race (the race hides
  // its head-up display, which showed through the menu).
  void setMenuOpening(std::function<void()> fn) { menuOpening_ = std::move(fn); }
  Step step() const { return step_; }
  const std::optional<Record>& record() const { return record_; }
  void dispose();

  // Records a finished run of this score and distance against the save data
  // and the run state, in the fixed order, with exactly one save. gold is the
  // gold damage dialog's result (gold mode only).
  static Record recordRun(long long score, int distance, const std::optional<GoldResult>& gold);
  // The rating prompt when it is due, then `then` (at once when it is not).
  static void rateStep(long long score, std::function<void()> then);
  static bool isRatingDue(long long score);

 private:
  void afterCrashSecond();
  void goldStep();
  // The gold pot's dialogs. done hears the damage dialog's result, or
  // whether the retry offer was taken.
  void openGoldDamageDialog(std::function<void(const std::optional<GoldResult>&)> done);
  void openGoldRetryOffer(std::function<void(bool retry)> done);
  void recordAndShowResult(const std::optional<GoldResult>& gold);
  // A Daily Race records nothing: its claim, its replay and its own result.
  void dailyEnd();
  void afterResult();
  void openMainMenu();

  engine::Group& dialogLayer_;
  std::function<Totals()> totals_;
  size_t reportRun_;
  TimerManager timers_;
  std::function<void()> menuOpening_;
  Step step_ = Step::Racing;
  std::optional<Record> record_;
  std::function<RaceReplay(const Totals&)> replaySource_;
  std::optional<RaceReplay> dailyClaim_;
  bool disposed_ = false;
};
