#include "app/Title.h"

#include "core/MultiLanguage.h"
#include "core/SystemUtility.h"
#include "engine/LateAssets.h"
#include "engine/Scene.h"
#include "meta/LoginBonusDialog.h"
#include "meta/MainMenu.h"
#include "meta/QuitDialog.h"
#include "meta/TobrelAd.h"
#include "progress/SaveData.h"
#include "race/GameScene.h"
#include "services/TobrelAnalytics.h"
#include "ui/AudioManager.h"
#include "ui/DrawUtility.h"

Title::Title() = default;

Title::~Title() {
  if (!destroyed_) destroy();
}

void Title::create() {
  physics_ = std::make_unique<engine::physics::World>();
  physics_->setGravity(0, 40);
  physics_->start();

  background_ = engine::newGroup(&view());
  world_ = WorldGroup::create(&view(), physics_.get());
  world_->setY(1200);
  engine::TweenParams rise;
  rise.y = 750;
  rise.time = 500;
  rise.easing = engine::Easing::OutExpo;
  tweens_.to(world_, rise);
  interface_ = engine::newGroup(&view());
  menuLayer_ = engine::newGroup(&view());

  course_ = CourseManager::create("title", world_);
  course_->createBG(background_.get());
  course_->createRoad(640, 0);
  course_->start();
  riderCourse_ = std::make_unique<CourseLink>(*course_);

  if (SystemUtility::DEBUG_MODE) {
    auto label = DrawUtility::newText(interface_.get(), "debug mode", 320, 30, 30);
    label->setFillColor(1, 0, 0);
  }

  logo_ = DrawUtility::newButton(interface_.get(), "title.png", 320, 220, 2, 2, [](DrawUtility::Button&) {
    if (!SystemUtility::DEBUG_MODE) return;
    AudioManager::playSE("start");
    SaveData::init();
    SaveData::save();
  });
  engine::TweenParams settle;
  settle.xScale = 1.2f;
  settle.yScale = 1.2f;
  settle.time = 1000;
  settle.easing = engine::Easing::OutElastic;
  tweens_.to(logo_, settle);

  startButton_ = DrawUtility::newCircleButton(interface_.get(), "next", 320, 550, 0.8f, 0.8f,
                                              [this](DrawUtility::Button&) { start(); });
  auto label = DrawUtility::newText(interface_.get(), MultiLanguage::get("label_start"), 320, 550 - 130, 55);
  label->setFillColor(0, 0, 0);

  chara_ = std::make_unique<CharaManager>();

  // The race the menu starts reads every picture's size and its tips' glyphs
  // as it is built: read here a piece a frame, so that frame stays short.
  // Pictures that come late (the browser's) are read when they are in.
  prepare_.add([this] {
    if (GameScene::prepareAhead() && engine::allAssetsHere()) prepare_.clearAll();
  });
}

void Title::didShow() {
  if (started_) return;
  started_ = true;
  // From the fourth play day a house advert comes first, one row after
  // another; the title starts once it is closed. Where there is no store
  // for the advert to lead to, the title starts at once.
  if (TobrelAd::hasStore() && SaveData::getPlayingDayCount() > START_AD_AFTER_DAYS) {
    TobrelAd::Options ad;
    ad.type = "single";
    ad.analytics = "LinkAtStart";
    ad.index = SaveData::getTobrelADIndex();
    ad.listener = [this](const DialogEvent& e) {
      if (e.name != "closed" || destroyed_) return;
      backExits_ = true;
      titleStart();
    };
    TobrelAd::show(*menuLayer_, std::move(ad));
    int next = SaveData::getTobrelADIndex() + 1;
    if (next > TobrelAd::getAdNum()) next = 1;
    SaveData::setTobrelADIndex(next);
    SaveData::save();
    TobrelAnalytics::send("ViewedTitleTobrelAd", 1);
    return;
  }
  titleStart();
}

void Title::titleStart() {
  timers_.set(50, [](const engine::TimerEvent&) { AudioManager::playBGM("title"); });
  // One after a second, then the other five every three seconds from the
  // start: at 1, 3, 6, 9, 12 and 15 seconds.
  timers_.set(FIRST_RIDER_MS, [this](const engine::TimerEvent&) { addDemoRider(); });
  timers_.set(
      RIDER_EVERY_MS, [this](const engine::TimerEvent&) { addDemoRider(); }, DEMO_RIDERS - 1);
  // The back key is the exit; a due login bonus, paid here on a cold start,
  // takes it first while its dialog shows.
  backExits_ = true;
  LoginBonusDialog::payIfDue(*menuLayer_, nullptr);
}

void Title::onBack() {
  if (backExits_ && !destroyed_) QuitDialog::ask(*menuLayer_);
}

void Title::addDemoRider() {
  if (destroyed_) return;
  ++demoRidersMade_;
  chara_->spawnDemoRider(*world_, *riderCourse_, [this](const RiderReport& r) {
    if (r.action != RiderAction::Gameover) return;
    // Keep six going: a demo rider that fell or ran out of road comes back.
    timers_.set(RESPAWN_MS, [this](const engine::TimerEvent&) { addDemoRider(); });
  });
}

void Title::start() {
  if (!engine::allAssetsHere()) {
    if (waiting_) return;
    startButton_->isEnabled = false;
    waiting_ = DrawUtility::newText(interface_.get(), MultiLanguage::get("label_loading"), 320, 550 + 110, 30);
    waiting_->setFillColor(0, 0, 0);
    waitLoop_.add([this] {
      if (!engine::allAssetsHere()) return;
      waitLoop_.clearAll();
      waiting_->removeSelf();
      waiting_.reset();
      start();
    });
    return;
  }
  AudioManager::playSE("start");
  // The logo and the start button make way for the menu's panel; the demo
  // race rides on behind it.
  startButton_->isEnabled = false;
  engine::TweenParams fade;
  fade.alpha = 0;
  fade.time = 250;
  tweens_.to(interface_, fade);
  MainMenu::open(*menuLayer_);
}

void Title::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  MainMenu::dismiss();
  // The exit is the title's own back key; the race has none.
  backExits_ = false;
  if (chara_) chara_->dispose();
  if (course_) course_->dispose();
  tweens_.cancelAll();
  timers_.cancelAll();
  prepare_.clearAll();
  waitLoop_.clearAll();
}
