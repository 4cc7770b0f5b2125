/*
 * Leads from a crash to the main menu through a chain of dialogs, with step_ naming the current
 * stage. After a short delay a daily run goes to its own result, a gold run first settles its pot,
 * and other runs are recorded and shown directly. Each dialog's listener starts the next stage, so
 * the chain waits for the player. The record made before the result dialog stays in record_,
 * because the later stages choose their way by it.
 */
#include "race/RaceEndFlow.h"

#include <cstdio>

#include "core/ChallengeList.h"
#include "core/GameConst.h"
#include "core/GoldModeInfo.h"
#include "core/RunState.h"
#include "core/ServiceHooks.h"
#include "engine/Runtime.h"
#include "engine/platform/Platform.h"
#include "meta/CharityDialog.h"
#include "meta/DailyResultDialog.h"
#include "meta/GoldModeDialog.h"
#include "meta/MainMenu.h"
#include "meta/NextChallengeDialog.h"
#include "meta/ResultDialog.h"
#include "meta/RetryGoldModeDialog.h"
#include "progress/LifeTimer.h"
#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "race/RaceReport.h"
#include "race/ReadyDialog.h"
#include "services/Everyplay.h"
#include "services/GameService.h"
#include "services/RateDialog.h"
#include "services/TobrelAnalytics.h"
#include "ui/AudioManager.h"

RaceEndFlow::RaceEndFlow(engine::Group& dialogLayer, std::function<Totals()> totals, size_t reportRun)
    : dialogLayer_(dialogLayer), totals_(std::move(totals)), reportRun_(reportRun) {}

RaceEndFlow::~RaceEndFlow() {
  dispose();
}

void RaceEndFlow::dispose() {
  if (disposed_) return;
  disposed_ = true;
  // Pending timers capture this, so they must not fire once the flow is gone.
  timers_.cancelAll();
}

void RaceEndFlow::onCrash() {
  // Accepts one crash per flow; a repeated call would start a second chain of dialogs.
  if (step_ != Step::Racing || disposed_) return;
  step_ = Step::Waiting;
  timers_.set(CRASH_DELAY_MS, [this](const engine::TimerEvent&) { afterCrashSecond(); });
}

void RaceEndFlow::afterCrashSecond() {
  Everyplay::stopRecoding();
  // The daily flag is tested before the mode, so a daily run never reaches the gold dialogs or
  // recordRun().
  if (runState().isDaily)
    dailyEnd();
  else if (runState().gameMode == GameMode::Gold)
    goldStep();
  else
    recordAndShowResult(std::nullopt);
}

void RaceEndFlow::goldStep() {
  step_ = Step::Gold;
  if (runState().goldDamage == 0) {
    // The pot was never ridden: the player may ride this gold run again.
    openGoldRetryOffer([this](bool retry) {
      if (retry) {
        // The offer's ready dialog restarts the race as a gold continue;
        // nothing of this run is recorded.
        step_ = Step::Retried;
        return;
      }
      // Declining records the run as usual, but without a pot result.
      recordAndShowResult(std::nullopt);
    });
    return;
  }
  openGoldDamageDialog([this](const std::optional<GoldResult>& result) { recordAndShowResult(result); });
}

void RaceEndFlow::openGoldDamageDialog(std::function<void(const std::optional<GoldResult>&)> done) {
  GoldModeDialog::open(dialogLayer_, [done = std::move(done)](const GoldPot::Result& r) {
    done(GoldResult{r.isBroken, r.prizeType, r.prizeValue});
  });
}

void RaceEndFlow::openGoldRetryOffer(std::function<void(bool retry)> done) {
  engine::Group* layer = &dialogLayer_;
  RetryGoldModeDialog::open(dialogLayer_, [layer, done = std::move(done)](const DialogEvent& e) {
    // Taken: the ready dialog, on the same layer, restarts the race.
    if (e.name == "retry") ReadyDialog::open(*layer);
    done(e.name == "retry");
  });
}

RaceEndFlow::Record RaceEndFlow::recordRun(long long score, int distance, const std::optional<GoldResult>& gold) {
  // The best score is compared before progress() records the run, while it still excludes this
  // score; an equal score is not a new best.
  GameService::submitRun(score, distance, score > SaveData::getBestScore(), SaveData::getCostumeID());
  TobrelAnalytics::send("GameOver", 1);
  TobrelAnalytics::send("GameScore", score);
  TobrelAnalytics::send("GameDistance", distance);

  const RunState& run = runState();
  RunTotals totals;
  totals.score = score;
  totals.distance = distance;
  // Uses the count of all big gems picked up, not superDropNum, which stops at the maximum.
  totals.bigGems = run.superDropCnt;
  totals.goldDamage = run.goldDamage;
  totals.mode = run.gameMode;
  totals.freeLife = run.isFreeLife;
  if (gold) totals.gold = RunTotals::Gold{gold->isBroken, gold->prizeType, gold->prizeValue};
  const Record r = progress().recordRun(totals);

  // These follow the recording so that the lifetime totals are read after this run has been handed
  // over.
  GameService::unlockHiscoreAchievement(score);
  GameService::unlockLongRideAchievement(distance);
  GameService::unlockTotalRidizGemAchievement(SaveData::getAllLotGemNum());
  GameService::unlockTotalDistanceAchievement(SaveData::getTotalDistance());
  return r;
}

void RaceEndFlow::recordAndShowResult(const std::optional<GoldResult>& gold) {
  // Without a totals callback the run is recorded with default totals.
  const Totals t = totals_ ? totals_() : Totals{};
  const Record r = recordRun(t.score, t.distance, gold);
  // Kept in the member because the dialog listeners need it long after this function has returned.
  record_ = r;
  RaceReport::Run& run = RaceReport::run(reportRun_);
  run.recorded = true;
  run.gameMode = std::string(gameModeName(runState().gameMode));
  run.lifeSpent = r.lifeSpent;
  run.challengeBeaten = r.challengeBeaten;

  AudioManager::stopBGM();
  AudioManager::playSE("result");
  step_ = Step::Result;
  ResultDialog::open(dialogLayer_, r.score, r.newBest, r.distance, [this](const DialogEvent& e) {
    if (e.name == "closed") afterResult();
  });
}

void RaceEndFlow::afterResult() {
  const Record& r = *record_;
  // No advert here: the chain goes straight on.
  if (r.challengeBeaten) {
    step_ = Step::NextChallenge;
    NextChallengeDialog::open(dialogLayer_, r.oldChallenge, r.newChallenge, [this](const DialogEvent& e) {
      if (e.name != "closed") return;
      step_ = Step::Rating;
      rateStep(record_->score, [this] { openMainMenu(); });
    });
  } else if (r.score >= GameConst::CHARITY_SOCRE) {
    step_ = Step::Rating;
    rateStep(r.score, [this] { openMainMenu(); });
  } else if (runState().isFreeLife) {
    openMainMenu();
  } else {
    step_ = Step::Charity;
    CharityDialog::open(dialogLayer_, [this](const DialogEvent& e) {
      if (e.name == "closed") openMainMenu();
    });
  }
}

bool RaceEndFlow::isRatingDue(long long score) {
  // All conditions must hold together. Answering "later" restarts the waiting time, while any
  // other answer sets the done flag and ends the asking.
  return !SaveData::isRateDone() && score >= GameConst::RATE_SOCRE &&
         SaveData::getPlayingDayCount() >= GameConst::RATE_DAY &&
         engine::now() - SaveData::getLastRateTime() >= GameConst::RATE_LATER_TIME;
}

void RaceEndFlow::rateStep(long long score, std::function<void()> then) {
  if (!RateDialog::hasStore() || !isRatingDue(score)) {
    // Continues at once when there is nothing to ask, so the caller's next step runs either way.
    then();
    return;
  }
  RateDialog::show([then = std::move(then)](const std::string& answer) {
    if (answer == "later") {
      SaveData::setLastRateTime(engine::now());
      TobrelAnalytics::send("ReviewLater", 1);
    } else {
      SaveData::setRateDone(true);
      TobrelAnalytics::send(answer == "yes" ? "ReviewYes" : "ReviewNo", 1);
    }
    // Saved before moving on, so the answer is stored by the time the menu opens.
    SaveData::save();
    then();
  });
}

void RaceEndFlow::dailyEnd() {
  const Totals t = totals_ ? totals_() : Totals{};
  step_ = Step::DailyResult;
  RaceReport::run(reportRun_).gameMode = "daily";
  // Without a replay source there is no claim, so nothing is written to a file or passed to the
  // daily hook, but the result dialog still opens.
  if (replaySource_) {
    dailyClaim_ = replaySource_(t);
    const std::string& path = engine::options().raceReplay;
    if (!path.empty() && !saveRaceReplay(path, *dailyClaim_))
      std::fprintf(stderr, "pedalrush: cannot write race replay %s\n", path.c_str());
    // A ride being verified ends here: its claim is what it is asked for.
    if (!engine::options().verifyRace.empty()) return;
  }
  AudioManager::stopBGM();
  AudioManager::playSE("result");
  DailyResultDialog::open(dialogLayer_, t.score, t.distance, runState().dailyDate, [this](const DialogEvent& e) {
    if (e.name == "closed") openMainMenu();
  });
  // The online board sends it in the background (and tells the dialog the
  // rank); offline, it keeps it for later.
  if (dailyClaim_ && ServiceHooks::slots().dailyRaceEnded)
    ServiceHooks::slots().dailyRaceEnded(raceReplayToText(*dailyClaim_));
}

void RaceEndFlow::openMainMenu() {
  step_ = Step::Menu;
  if (menuOpening_) menuOpening_();
  // The title music waits for the delay and needs at least one life left. Its timer belongs to
  // this flow, so dispose() also calls off music that has not started.
  if (SaveData::getLife() > 0)
    timers_.set(MENU_MUSIC_DELAY_MS, [](const engine::TimerEvent&) { AudioManager::playBGM("title"); });
  MainMenu::open(dialogLayer_);
}
