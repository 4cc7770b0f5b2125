// The menu's actions: lives coming and going, starting a run, the hidden
// extra life, the leaderboards, and what its dialogs report.
#include <algorithm>

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "core/RunState.h"
#include "core/SceneNames.h"
#include "core/SecretMode.h"
#include "core/SkillList.h"
#include "core/SystemUtility.h"
#include "engine/Scene.h"
#include "engine/platform/Alert.h"
#include "meta/AchievementsDialog.h"
#include "meta/BoardDialog.h"
#include "meta/EventDialogs.h"
#include "meta/GarageDialog.h"
#include "meta/LotDialog1.h"
#include "meta/MainMenu.h"
#include "meta/QuitDialog.h"
#include "meta/RepairDialog.h"
#include "meta/SettingDialog.h"
#include "meta/TobrelAd.h"
#include "progress/LifeTimer.h"
#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "services/GameService.h"
#include "services/LocalGameService.h"
#include "services/TobrelAnalytics.h"
#include "ui/AudioManager.h"

// ---- Lives ----

void MainMenu::showOverLife(bool animate) {
  // Only the lives beyond the row are counted: with a maximum of seven, nine lives show 2. The
  // text is set before the early return, so a box already on show still gets the new number.
  overText_->setText(std::to_string(SaveData::getLife() - GameConst::MAX_LIFE_NUM));
  if (overBox_->isVisible()) return;
  overBox_->setVisible(true);
  if (!animate) return;
  // The drop starts 60 units off the row and ends on it. Without animate the box is only made
  // visible, at whatever place it already has.
  overBox_->setY(HEART_ROW_Y - 60);
  engine::TweenParams drop;
  drop.y = HEART_ROW_Y;
  drop.time = BOX_MS;
  drop.easing = engine::Easing::OutExpo;
  tweens_.to(overBox_, drop);
}

void MainMenu::listenToLifeTimer() {
  listening_ = true;
  std::weak_ptr<int> alive = alive_;
  LifeTimer::setEventListener([this, alive](const LifeTimer::Event& e) {
    // The token is tested first because listening_ is itself a member, and reading it would be
    // wrong once the menu is gone.
    if (alive.expired() || !listening_) return;
    if (e.name == "updatedTime") {
      if (timerText_) timerText_->setText(LifeTimer::getString());
    } else if (e.name == "addedLife") {
      if (timerText_) timerText_->setText(MultiLanguage::get("label_ready"));
      addHearts(e.added);
    }
  });
}

void MainMenu::stopListening() {
  // Only a menu that is listening clears the timer's listener, so a repeated call can't remove one
  // that somebody else has set since.
  if (!listening_) return;
  listening_ = false;
  LifeTimer::setEventListener({});
}

void MainMenu::addHearts(int n) {
  // The count is read from the save, so callers must have granted the lives already; n only says
  // how many are new. Above the maximum the row and the timer box stay as they are and the number
  // box tells the rest.
  const int lives = SaveData::getLife();
  if (lives > GameConst::MAX_LIFE_NUM) {
    showOverLife(true);
    return;
  }
  // A row already full (seven hearts) gets none: the box above counts them.
  const int room = GameConst::MAX_LIFE_NUM - static_cast<int>(hearts_.size());
  // The smaller of n and the free places is the limit, so a room of zero or less adds no heart.
  for (int i = 0; i < std::min(n, room); ++i) {
    Heart& h = newHeart(nextHeartX());
    h.image->setScale(0.01f);
    engine::TweenParams grow;
    grow.xScale = HEART_SCALE;
    grow.yScale = HEART_SCALE;
    grow.time = SLIDE_MS;
    grow.easing = engine::Easing::OutExpo;
    tweens_.to(h.image, grow);
  }
  if (!timerBox_ || timerHidden_) return;
  engine::TweenParams move;
  move.time = BOX_MS;
  move.easing = engine::Easing::OutExpo;
  // At exactly the maximum there is nothing left to wait for: the timer box moves 40 units and
  // fades out, and timerHidden_ keeps later calls from moving it again. Below the maximum it makes
  // way by one HEART_SPACING for each new life, so two lives shift it by two.
  if (lives == GameConst::MAX_LIFE_NUM) {
    timerHidden_ = true;
    move.y = timerBox_->y() - 40;
    move.alpha = 0;
    stopListening();
  } else {
    move.x = timerBox_->x() + HEART_SPACING * static_cast<float>(n);
  }
  tweens_.to(timerBox_, move);
}

// ---- Playing ----

void MainMenu::repairFlow() {
  AudioManager::stopBGM();
  AudioManager::playSE("start");
  // The title music stopped above comes back only on "closed"; "addedLife" leaves it silent while
  // the dialog is still up.
  RepairDialog::open(*dialogLayer_, [this](const DialogEvent& e) {
    if (e.name == "addedLife") {
      addHearts(1);
    } else if (e.name == "closed") {
      AudioManager::playBGM("title");
    }
  });
}

void MainMenu::onPlay() {
  // Without a life the tap leads to the repair dialog and isn't counted, unless an event is on,
  // whose runs need none. started_ is tested first so that taps made after the start still count,
  // whatever the save says about lives.
  if (!started_ && SaveData::getLife() <= 0 && !event_) {
    repairFlow();
    return;
  }
  AudioManager::stopBGM();
  ++playTaps_;
  // The start sound plays up to and including the threshold tap, and further taps are silent. The
  // equality test below switches the secret sound on, and reports it, at that one tap and not
  // again at the later ones.
  if (playTaps_ <= SecretMode::SECRET_SOUND_THRESHOLD) AudioManager::playSE("start");
  if (playTaps_ == SecretMode::SECRET_SOUND_THRESHOLD) {
    SecretMode::setSecretSound(true);
    TobrelAnalytics::send("TrickPlay", 1);
  }
  if (!started_) startRun();
}

// Locks the menu, fills in the run state, then chains two tweens on the heart: a spin to the
// centre, then the growth, whose end changes the scene. The started_ flag makes onPlay call this
// once only, however often play is tapped meanwhile.
void MainMenu::startRun() {
  started_ = true;
  // Everything but play (which counts the secret taps) rests from here on.
  for (DrawUtility::Button* b : {settings_.get(), garage_.get(), ranking_.get(), achievement_.get(), treasure_.get(),
                                 lottery_.get(), heartFrame_.get()})
    if (b) b->isEnabled = false;
  stopListening();

  const GameMode mode = playMode();
  runState().reset();
  // The mode, the super drop and the free life are written after reset(), which would otherwise
  // wipe them.
  runState().gameMode = mode;
  if (SaveData::getSkillNo() == SkillList::BIG_GEM_BONUS) runState().superDropNum = 1;
  runState().isFreeLife = event_;

  engine::DisplayObject* heart = playHeart();
  if (!heart) heart = play_.get();  // never without a heart, but never stuck either
  engine::DisplayPtr target;
  // playHeart() gives a plain pointer, while the tween callbacks need an owning one, so the
  // matching child is looked up in its group. If the heart isn't among the children, the play
  // button itself is animated.
  for (const auto& c : (event_ ? eventPanel_ : heartGroup_)->children())
    if (c.get() == heart) target = c;
  if (!target) target = play_;
  // Above every other layer of the menu while it grows.
  target->parent()->toFront(target.get());
  // Raising the heart within its own group isn't enough, so each group above it is raised in its
  // parent too, up to but not including root_.
  for (engine::Group* g = target->parent(); g && g != root_.get() && g->parent(); g = g->parent())
    g->parent()->toFront(g);
  // The tween moves x and y in the parent's own coordinates, so the content point 320, 480 is
  // converted first.
  const engine::Vec2 centre = target->parent()->contentToLocal(320, 480);
  engine::TweenParams spin;
  spin.x = centre.x;
  spin.y = centre.y;
  // Adding to the present angle gives one full turn for a tilted heart too: from 10 degrees it
  // ends at 370, looking as it began.
  spin.rotation = target->rotation() + 360;
  spin.time = SPIN_MS;
  spin.onComplete = [this, target](engine::DisplayObject&) {
    engine::TweenParams grow;
    // Ten times the heart picture's own size: the retry bounce shows that
    // same picture at that size, so the change of scene does not jump.
    grow.xScale = 10;
    grow.yScale = 10;
    grow.time = GROW_MS;
    grow.onComplete = [this](engine::DisplayObject&) {
      // The menu's remaining timers and tweens are stopped before the scene changes, so that none
      // of their callbacks runs into the next scene.
      timers_.cancelAll();
      tweens_.cancelAll();
      // A menu shown over the game scene is already in GAME, so it goes by way of FOR_RETRY; from
      // elsewhere GAME is entered directly.
      const bool fromRace = engine::SceneManager::currentName() == SceneNames::GAME;
      engine::SceneManager::gotoScene(fromRace ? SceneNames::FOR_RETRY : SceneNames::GAME);
    };
    tweens_.to(target, grow);
  };
  tweens_.to(target, spin);
}

void MainMenu::openDailyBoards() {
  // The board screen on today's board, whose ride button starts the race.
  BoardDialog::open(
      *dialogLayer_, GameService::localService(),
      [this](const DialogEvent& e) {
        if (e.name == "ride") startDaily();
      },
      BoardDialog::Tab::Today);
}

// Starts today's race at once, without the heart's animation, and without looking at the lives.
// Play is disabled here as well, since no secret taps are counted on this path, and started_ keeps
// a second "ride" or a normal start from following.
void MainMenu::startDaily() {
  if (started_) return;
  started_ = true;
  for (DrawUtility::Button* b : {settings_.get(), garage_.get(), ranking_.get(), achievement_.get(), treasure_.get(),
                                 lottery_.get(), heartFrame_.get(), play_.get(), daily_.get()})
    if (b) b->isEnabled = false;
  stopListening();
  AudioManager::stopBGM();
  timers_.cancelAll();
  tweens_.cancelAll();
  // The run state must be set up before gotoScene(), so that the race entered finds today's
  // settings.
  runState().initToday(engine::now());
  const bool fromRace = engine::SceneManager::currentName() == SceneNames::GAME;
  engine::SceneManager::gotoScene(fromRace ? SceneNames::FOR_RETRY : SceneNames::GAME);
}

void MainMenu::back() {
  if (started_) return;  // the run is on its way
  QuitDialog::ask(*dialogLayer_);
}

// ---- Hidden extra life ----

void MainMenu::onHeartFrame() {
  // The taps count only with exactly zero lives, before a run starts, and while the daily flag is
  // unset.
  if (started_ || SaveData::getLife() != 0 || SaveData::isDailySecretLife()) return;
  ++frameTaps_;
  // Taps short of the threshold just sound; the tap that reaches it falls through to the reward.
  if (frameTaps_ < SecretMode::EXTRA_LIFE_THRESHOLD) {
    AudioManager::playSE("hit");
    return;
  }
  SaveData::setDailySecretLife(true);
  // The life is granted before addHearts(), which reads the saved count to choose between the row
  // and the number box.
  progress().grantLives(1);
  addHearts(1);
  AudioManager::playSE("crow");
  frameTaps_ = 0;
  TobrelAnalytics::send("TrickLife", 1);
}

// ---- Leaderboards and achievements ----

void MainMenu::setServiceButtonsEnabled(bool on) {
  ranking_->isEnabled = on;
  if (achievement_) achievement_->isEnabled = on;
}

void MainMenu::showServiceScreen(bool achievements) {
  // Our own service's screens are ours to draw.
  if (const LocalGameService* local = GameService::localService()) {
    if (achievements)
      AchievementsDialog::open(*dialogLayer_, *local, nullptr);
    else
      BoardDialog::open(*dialogLayer_, local, nullptr);
    TobrelAnalytics::send(achievements ? "ViewedAchievement" : "ViewedRanking", 1);
    return;
  }
  // A true result means the platform's screen opened, and only then is the view reported;
  // otherwise the player is told why nothing appeared.
  if (achievements ? GameService::showAchievements() : GameService::showLeaderboards()) {
    TobrelAnalytics::send(achievements ? "ViewedAchievement" : "ViewedRanking", 1);
    return;
  }
  const std::string message = MultiLanguage::get("sys_message_no_gameservice");
  if (SystemUtility::isIOS()) {
    engine::Alert::show(MultiLanguage::get("sys_title_no_gamecenter"), message, {MultiLanguage::get("button_ok")},
                        nullptr);
    return;
  }
  std::weak_ptr<int> alive = alive_;
  engine::Alert::show(
      MultiLanguage::get("sys_title_no_googleplay"), message,
      {MultiLanguage::get("sys_button_gameservice_login"), MultiLanguage::get("sys_button_gameservice_cancel")},
      [this, alive](int button) {
        // Only button 1, the login label, goes on. The service buttons rest until the login
        // answers, whatever the answer is, and stay off if a run has started meanwhile, because
        // startRun() disabled them for good.
        if (alive.expired() || button != 1) return;
        setServiceButtonsEnabled(false);
        GameService::login([this, alive](const std::string&) {
          if (!alive.expired() && !started_) setServiceButtonsEnabled(true);
        });
      });
}

// ---- What the menu's dialogs report ----

void MainMenu::onSettingsEvent(const DialogEvent& e) {
  // The name is taken over on "willClose", so it is up to date before the dialog has gone.
  if (e.name == "willClose" && nameText_) nameText_->setText(SaveData::getPlayerName());
}

void MainMenu::onGarageEvent(const DialogEvent& e) {
  if (e.name == "willClose") refreshPlayer();
}

void MainMenu::onLotteryEvent(const DialogEvent& e) {
  if (e.name == "addedGems") {
    refreshLotBadge();
  } else if (e.name == "lot") {
    refreshLotBadge();
    refreshSkill();
  } else if (e.name == "repairedAllBike") {
    if (timerText_) timerText_->setText(MultiLanguage::get("label_ready"));
    // The event's value carries the number of lives the repair gave, which addHearts() needs for
    // the row and the timer's shift.
    addHearts(e.value);
  }
}

void MainMenu::onStartEventClosed(const DialogEvent& e) {
  if (e.name != "closed") return;
  SaveData::setStartedEventFlg(true);
  SaveData::save();
}

// Mirrors onStartEventClosed(): the started flag is cleared, so the two dialogs leave opposite
// states in the save. Nothing is written until "closed" arrives.
void MainMenu::onEndEventClosed(const DialogEvent& e) {
  if (e.name != "closed") return;
  SaveData::setStartedEventFlg(false);
  SaveData::setShownPreEventDialogFlg(true);
  SaveData::save();
}

void MainMenu::onPreEventClosed(const DialogEvent& e) {
  if (e.name != "closed") return;
  SaveData::setShownPreEventDialogFlg(true);
  SaveData::save();
}

// ---- The dialogs behind the buttons ----

namespace {
// A dialog's report reaches the menu only while the menu is there.
template <class Handler>
DialogListener toMenu(const std::shared_ptr<int>& alive, Handler handler) {
  // The listener keeps a weak copy: a shared one would hold the token alive itself, and the test
  // below would pass even after the menu had gone.
  std::weak_ptr<int> weak = alive;
  return [weak, handler](const DialogEvent& e) {
    if (!weak.expired()) handler(e);
  };
}
}  // namespace

void MainMenu::openSettings() {
  SettingDialog::open(*dialogLayer_, toMenu(alive_, [this](const DialogEvent& e) { onSettingsEvent(e); }));
}

void MainMenu::openGarage() {
  GarageDialog::open(parent_, toMenu(alive_, [this](const DialogEvent& e) { onGarageEvent(e); }));
}

void MainMenu::openLottery() {
  LotDialog1::open(*dialogLayer_, toMenu(alive_, [this](const DialogEvent& e) { onLotteryEvent(e); }));
}

void MainMenu::openHouseAdverts() {
  TobrelAd::Options list;
  list.type = "list";
  list.analytics = "LinkAtButton";
  TobrelAd::show(parent_, std::move(list));
}

void MainMenu::openStartEventDialog() {
  EventStartDialog::open(*dialogLayer_, toMenu(alive_, [this](const DialogEvent& e) { onStartEventClosed(e); }));
}

void MainMenu::openEndEventDialog() {
  EventEndDialog::open(*dialogLayer_, toMenu(alive_, [this](const DialogEvent& e) { onEndEventClosed(e); }));
}

void MainMenu::openPreEventDialog() {
  EventPreDialog::open(*dialogLayer_, toMenu(alive_, [this](const DialogEvent& e) { onPreEventClosed(e); }));
}
