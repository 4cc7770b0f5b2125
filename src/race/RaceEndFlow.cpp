#include "race/RaceEndFlow.h"

#include <cstdio>

#include "core/ChallengeList.h"
#include "core/GameConst.h"
#include "core/GameData.h"
#include "core/GoldModeInfo.h"
#include "core/ServiceHooks.h"
#include "engine/Platform.h"
#include "engine/Runtime.h"
#include "meta/CharityDialog.h"
#include "meta/DailyResultDialog.h"
#include "meta/GoldModeDialog.h"
#include "meta/MainMenu.h"
#include "meta/NextChallengeDialog.h"
#include "meta/ResultDialog.h"
#include "meta/RetryGoldModeDialog.h"
#include "progress/LifeTimer.h"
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
  timers_.cancelAll();
}

void RaceEndFlow::onCrash() {
  if (step_ != Step::Racing || disposed_) return;
  step_ = Step::Waiting;
  timers_.set(CRASH_DELAY_MS, [this](const engine::TimerEvent&) { afterCrashSecond(); });
}

void RaceEndFlow::afterCrashSecond() {
  Everyplay::stopRecoding();
  if (GameData::isDaily)
    dailyEnd();
  else if (GameData::gameMode == GameMode::Gold)
    goldStep();
  else
    recordAndShowResult(std::nullopt);
}

void RaceEndFlow::goldStep() {
  step_ = Step::Gold;
  if (GameData::goldDamage == 0) {
    // The pot was never ridden: the player may ride this gold run again.
    openGoldRetryOffer([this](bool retry) {
      if (retry) {
        // The offer's ready dialog restarts the race as a gold continue;
        // nothing of this run is recorded.
        step_ = Step::Retried;
        return;
      }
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
  using namespace GameConst;
  Record r;
  r.score = score;
  r.distance = distance;

  r.newBest = score > SaveData::getBestScore();
  GameService::submitRun(score, distance, r.newBest, SaveData::getCostumeID());
  TobrelAnalytics::send("GameOver", 1);
  TobrelAnalytics::send("GameScore", score);
  TobrelAnalytics::send("GameDistance", distance);

  if (score >= CHARITY_SOCRE && !GameData::isFreeLife) {
    r.lifeSpent = SaveData::getLife() > 0;
    LifeTimer::useLife(false);  // saved with the rest below
  }

  int modeIndex = SaveData::getGameModeIndex() + 1;
  if (modeIndex > static_cast<int>(GAME_MODE_TABLE.size())) modeIndex = 1;
  SaveData::setGameModeIndex(modeIndex);

  const int64_t target = SaveData::getChallengeTargetScore();
  if (target < score) {
    r.challengeBeaten = true;
    r.oldChallenge = SaveData::getChallengeNo();
    r.newChallenge = r.oldChallenge + 1 > ChallengeList::size() ? 1 : r.oldChallenge + 1;
    const int64_t newTarget =
        target > 500000 ? score + engine::random(50000, 100000) : score + score * engine::random(5, 10) / 100;
    SaveData::setChallengeNo(r.newChallenge);
    SaveData::setChallengeTargetScore(newTarget);
  }

  if (r.newBest) SaveData::setBestScore(score);
  SaveData::setSkillNo(0);
  SaveData::setTotalDistance(SaveData::getTotalDistance() + distance);
  SaveData::setLotGemNum(SaveData::getLotGemNum() + GameData::superDropCnt);
  SaveData::setAllLotGemNum(SaveData::getAllLotGemNum() + GameData::superDropCnt);

  if (GameData::gameMode == GameMode::Gold && gold) {
    if (gold->isBroken) {
      if (gold->prizeType == "costume") {
        SaveData::setEnabledCostume(gold->prizeValue, true);
        SaveData::setNewCostumeFlg(true);
      } else if (gold->prizeType == "life") {
        const int lives = SaveData::getLife() + gold->prizeValue;
        SaveData::setLife(lives);
        if (lives >= MAX_LIFE_NUM) SaveData::setLifeTime(0);
      } else if (gold->prizeType == "gem") {
        SaveData::setLotGemNum(SaveData::getLotGemNum() + gold->prizeValue);
      }
      SaveData::setGoldDamage(0);
      const int levels = static_cast<int>(GoldModeInfo::LEVEL_INFO_TABLE.size());
      int level = SaveData::getGoldModeLevel() + 1;
      if (level > levels) {
        level = levels;
        SaveData::setExtraGoldMode(true);
      } else {
        SaveData::setExtraGoldMode(false);
      }
      SaveData::setGoldModeLevel(level);
    } else {
      SaveData::setGoldDamage(SaveData::getGoldDamage() + GameData::goldDamage);
    }
  }

  SaveData::save();

  GameService::unlockHiscoreAchievement(score);
  GameService::unlockLongRideAchievement(distance);
  GameService::unlockTotalRidizGemAchievement(SaveData::getAllLotGemNum());
  GameService::unlockTotalDistanceAchievement(SaveData::getTotalDistance());
  return r;
}

void RaceEndFlow::recordAndShowResult(const std::optional<GoldResult>& gold) {
  const Totals t = totals_ ? totals_() : Totals{};
  const Record r = recordRun(t.score, t.distance, gold);
  record_ = r;
  RaceReport::Run& run = RaceReport::run(reportRun_);
  run.recorded = true;
  run.gameMode = std::string(gameModeName(GameData::gameMode));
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
  } else if (GameData::isFreeLife) {
    openMainMenu();
  } else {
    step_ = Step::Charity;
    CharityDialog::open(dialogLayer_, [this](const DialogEvent& e) {
      if (e.name == "closed") openMainMenu();
    });
  }
}

bool RaceEndFlow::isRatingDue(long long score) {
  return !SaveData::isRateDone() && score >= GameConst::RATE_SOCRE &&
         SaveData::getPlayingDayCount() >= GameConst::RATE_DAY &&
         engine::now() - SaveData::getLastRateTime() >= GameConst::RATE_LATER_TIME;
}

void RaceEndFlow::rateStep(long long score, std::function<void()> then) {
  if (!RateDialog::hasStore() || !isRatingDue(score)) {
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
    SaveData::save();
    then();
  });
}

void RaceEndFlow::dailyEnd() {
  const Totals t = totals_ ? totals_() : Totals{};
  step_ = Step::DailyResult;
  RaceReport::run(reportRun_).gameMode = "daily";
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
  DailyResultDialog::open(dialogLayer_, t.score, t.distance, GameData::dailyDate, [this](const DialogEvent& e) {
    if (e.name == "closed") openMainMenu();
  });
  // The online board sends it in the background (and tells the dialog the
  // rank); offline, it keeps it for later.
  if (dailyClaim_ && ServiceHooks::dailyRaceEnded) ServiceHooks::dailyRaceEnded(raceReplayToText(*dailyClaim_));
}

void RaceEndFlow::openMainMenu() {
  step_ = Step::Menu;
  if (SaveData::getLife() > 0)
    timers_.set(MENU_MUSIC_DELAY_MS, [](const engine::TimerEvent&) { AudioManager::playBGM("title"); });
  MainMenu::open(dialogLayer_);
}
