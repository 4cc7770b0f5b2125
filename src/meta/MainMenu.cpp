/*
 * Builds the menu from the save and keeps its parts in step with it. The constructor decides once
 * whether the party is on, then builds the top bar, both heart rows, the panel and the buttons;
 * open stores the menu and only then lets dialogAtOpening pick a first dialog. Timers, tweens and
 * the modal entry call back into the menu, so the destructor drops them before the display tree.
 * The small refresh methods read the save again and rewrite their own part of the screen.
 */
#include "meta/MainMenu.h"

#include <algorithm>

#include "core/ChallengeList.h"
#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "core/SecretMode.h"
#include "core/SkillList.h"
#include "core/SystemUtility.h"
#include "engine/platform/Alert.h"
#include "engine/platform/Platform.h"
#include "engine/render/ScreenFit.h"
#include "meta/MetaState.h"
#include "meta/TobrelAd.h"
#include "progress/LifeTimer.h"
#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "services/GameService.h"
#include "services/TobrelAnalytics.h"
#include "ui/Dialog.h"

namespace {

constexpr float ROW_BUTTON_Y = 676;
constexpr float SKILL_Y = 772;
constexpr float PLAY_Y = 866;

// Only y is set, so a row slides vertically from wherever it stands; both heart rows start at -100
// and end at 0.
engine::TweenParams slideIn(float y) {
  engine::TweenParams p;
  p.y = y;
  p.time = MainMenu::SLIDE_MS;
  p.easing = engine::Easing::OutExpo;
  return p;
}

std::shared_ptr<engine::TextObject> blackText(engine::Group* parent, const std::string& text, float x, float y,
                                              float size, std::optional<float> anchor = std::nullopt) {
  auto t = DrawUtility::newText(parent, text, x, y, size, anchor);
  t->setFillColor(0.1f, 0.1f, 0.12f);
  return t;
}

}  // namespace

// ---- One menu at a time ----

MainMenu& MainMenu::open(engine::Group& parent) {
  // The old menu is destroyed before the new one is constructed. With the second reset alone, the
  // new menu would be built while the old one still had its modal entry and timers.
  metaState().menu.reset();
  metaState().menu.reset(new MainMenu(parent));
  // Runs after the pointer is stored, so current() already returns this menu while the first
  // dialog opens.
  metaState().menu->dialogAtOpening();
  return *metaState().menu;
}

MainMenu* MainMenu::current() {
  return metaState().menu.get();
}

void MainMenu::dismiss() {
  metaState().menu.reset();
}

bool MainMenu::isEventTime(const engine::LocalTime& t) {
  // Weekday 1 is Sunday. 17:59 still counts and 18:00 does not.
  return t.weekday == 1 && t.hour >= 6 && t.hour < 18;
}

GameMode MainMenu::modeAt(int position) {
  const int n = static_cast<int>(GameConst::GAME_MODE_TABLE.size());
  // The remainder is taken twice because C++ gives a negative one for a negative left side. With a
  // table of five, position 1 gives index 0, position 6 gives 0 again, and position 0 gives -1,
  // then 4.
  const int i = ((position - 1) % n + n) % n;
  return GameConst::GAME_MODE_TABLE[static_cast<size_t>(i)];
}

std::string MainMenu::lotBadgeText(int gems) {
  // Whole draws only: at a price of 10, 25 gems make 2. A negative count is treated as 0 and gives
  // the empty text.
  const int draws = std::max(gems, 0) / GameConst::NEED_LOT_GEM_NUM;
  if (draws == 0) return {};
  return draws > 99 ? "99+" : std::to_string(draws);
}

// ---- Building ----

MainMenu::MainMenu(engine::Group& parent) : parent_(parent) {
  root_ = engine::newGroup(&parent);
  root_->name = "mainMenu";
  // Dimmed, so the title's demo race or the frozen race reads as background.
  blocker_ = DrawUtility::createBlocker(root_.get(), 0.45f);
  mainPanel_ = engine::newGroup(root_.get());
  topBar_ = engine::newGroup(root_.get());
  topBar_->name = "menuTopBar";
  engine::fitToScreen(topBar_, engine::Fit::Top);
  heartGroup_ = engine::newGroup(topBar_.get());
  eventPanel_ = engine::newGroup(topBar_.get());
  hiddenLayer_ = engine::newGroup(topBar_.get());
  hiddenLayer_->setAlpha(0);  // invisible, yet it takes touches
  dialogLayer_ = engine::newGroup(root_.get());

  // 1. The Sunday party: a full set of lives, and the gold heart to play.
  event_ = isEventTime(engine::localNow());
  // event_ is fixed here for the life of the menu. The lives are filled before the heart row is
  // built and before dialogAtOpening checks for an empty set, so the order matters.
  if (event_) {
    heartGroup_->setVisible(false);
    progress().fillLives();
  } else {
    eventPanel_->setVisible(false);
  }

  // Both heart rows are built whichever one is visible, so overBox_, overText_ and eventHeart_
  // exist in every menu.
  buildTopBar();
  buildHeartRow();
  buildEventPanel();
  buildMainPanel();
  buildButtons();
  SecretMode::setSecretSound(false);
  buildPlayButton();

  std::weak_ptr<int> alive = alive_;
  // The callback holds a weak token, so a back key that arrives after the menu has gone does
  // nothing.
  modal_ = ModalStack::push(
      [this, alive] {
        if (!alive.expired()) back();
      },
      blocker_);
}

MainMenu::~MainMenu() {
  // Everything that can call back into the menu is stopped first. The root may already have been
  // removed along with its parent, hence the check below.
  stopListening();
  ModalStack::remove(modal_);
  timers_.cancelAll();
  tweens_.cancelAll();
  if (root_ && !root_->isRemoved()) root_->removeSelf();
}

void MainMenu::buildTopBar() {
  // 2. Settings, top left.
  settings_ = DrawUtility::newButton(topBar_.get(), "button_setting.png", 52, HEART_ROW_Y, 0.72f, 0.72f,
                                     [this](DrawUtility::Button&) { openSettings(); });
  // Top right: the Daily Race, its boards and its start; as far from the
  // right edge as the settings button is from the left.
  daily_ = DrawUtility::newTextButton(topBar_.get(), "mydialog_button_black.png",
                                      MultiLanguage::get("button_daily_race"), 566, HEART_ROW_Y, 0.44f, 0.7f, 0, 0, 34,
                                      [this](DrawUtility::Button&) { openDailyBoards(); });
}

float MainMenu::nextHeartX() const {
  // The slot after the last heart: 150 with no hearts, 300 with three.
  return FIRST_HEART_X + HEART_SPACING * static_cast<float>(hearts_.size());
}

// The reference returned points into hearts_, so it holds only until the next heart is added.
MainMenu::Heart& MainMenu::newHeart(float x) {
  ++heartsCreated_;
  Heart h;
  // heartsCreated_ has already been raised, hence the -1: with a saved index of 4, the first heart
  // gets modeAt(4) and the second modeAt(5). The mode follows the number of hearts ever made by
  // this menu, not the number now in the row.
  h.mode = modeAt(SaveData::getGameModeIndex() + heartsCreated_ - 1);
  h.image = engine::newImage(
      heartGroup_.get(),
      DrawUtility::imageFile(h.mode == GameMode::Gold ? "button_heart_gold.png" : "button_heart.png"), x, HEART_ROW_Y);
  h.image->setScale(HEART_SCALE);
  hearts_.push_back(h);
  // The play heart, the first made, stays in front of the others.
  heartGroup_->toFront(hearts_.front().image.get());
  return hearts_.back();
}

void MainMenu::buildHeartRow() {
  // 3. The frame and one heart per life, up to seven.
  engine::newImage(heartGroup_.get(), DrawUtility::imageFile("frame_heart.png"), 300, HEART_ROW_Y);
  const int lives = SaveData::getLife();
  // Nine lives give seven hearts here and the extra box below; zero lives give none, and hearts_
  // stays empty.
  for (int i = 0; i < std::min(lives, GameConst::MAX_LIFE_NUM); ++i) newHeart(nextHeartX());

  // Lives above seven: a small box right of the row.
  overBox_ = engine::newGroup(heartGroup_.get());
  overBox_->setPosition(548, HEART_ROW_Y);
  DrawUtility::newRoudRectDouble(overBox_.get(), 0, 0, 104, 56, 14);
  engine::newImage(overBox_.get(), DrawUtility::imageFile("button_heart.png"), -24, 0)->setScale(0.3f);
  overText_ = blackText(overBox_.get(), "", 22, 0, 30);
  overBox_->setVisible(false);
  if (lives > GameConst::MAX_LIFE_NUM) showOverLife(false);

  // 4. The life timer box, while lives are coming back: right of the last
  // heart, hanging under the row from the next slot, so the empty slots
  // still show how many lives can come back.
  if (SaveData::getLifeTime() > 0 && lives < GameConst::MAX_LIFE_NUM) {
    timerBox_ = engine::newGroup(heartGroup_.get());
    // The box's left edge falls halfway between the last heart and the next slot. With four lives
    // the last heart is at 300 and the next slot at 350, so the centre is 350 - 25 + 56 = 381 and
    // the left edge 325.
    timerBox_->setPosition(nextHeartX() - HEART_SPACING / 2 + TIMER_BOX_W / 2, TIMER_BOX_Y);
    DrawUtility::newRoudRectDouble(timerBox_.get(), 0, 0, TIMER_BOX_W, TIMER_BOX_H, 14);
    timerText_ = blackText(timerBox_.get(), LifeTimer::getString(), 0, 0, 24);
    listenToLifeTimer();
  }

  // 5. The hidden heart-frame button, then the row slides in.
  heartFrame_ = DrawUtility::newButton(hiddenLayer_.get(), "frame_heart.png", 300, HEART_ROW_Y, 1, 1,
                                       [this](DrawUtility::Button&) { onHeartFrame(); });
  // Only the group with the hearts slides; the hidden button is in another layer and stands in its
  // final place from the start.
  heartGroup_->setY(-100);
  tweens_.to(heartGroup_, slideIn(0));
}

void MainMenu::buildEventPanel() {
  // 6. The party's panel: the frame, its hours and the gold heart to play.
  engine::newImage(eventPanel_.get(), DrawUtility::imageFile("frame_heart.png"), 300, HEART_ROW_Y);
  // A plate over the frame's empty heart slots keeps the party's hours legible.
  auto plate = engine::newRoundedRect(eventPanel_.get(), 332, HEART_ROW_Y, 310, 58, 16);
  plate->setFillColor(1, 0.97f, 0.86f);
  auto text = DrawUtility::newTextLine(eventPanel_.get(), MultiLanguage::get("label_event_life"), 332, HEART_ROW_Y, 24,
                                       26, {.isShadow = true});
  text->setFillColor(0.78f, 0.32f, 0.02f);
  // At the first heart's place, since it serves as the play heart during the party.
  eventHeart_ =
      engine::newImage(eventPanel_.get(), DrawUtility::imageFile("button_heart_gold.png"), FIRST_HEART_X, HEART_ROW_Y);
  eventHeart_->setScale(HEART_SCALE);
  eventPanel_->setY(-100);
  tweens_.to(eventPanel_, slideIn(0));
}

void MainMenu::buildMainPanel() {
  // 7. The panel: the banner and the two rows of the ranking.
  DrawUtility::newRoudRectDouble(mainPanel_.get(), 320, 385, 600, 440, 30);
  engine::newImage(mainPanel_.get(), DrawUtility::imageFile("frame_pazuno.png"), 320, 170);

  const ChallengeList::Challenge& rival = ChallengeList::getData(SaveData::getChallengeNo());
  engine::newImage(mainPanel_.get(), DrawUtility::imageFile(rival.image), 95, 270)->setScale(0.5f);
  // Anchor 0 makes names run right from x 160, and anchor 1 makes scores end at x 585 whatever
  // their length.
  blackText(mainPanel_.get(), rival.name, 160, 255, 32, 0.0f);
  blackText(mainPanel_.get(), SystemUtility::separeteNumberWithComma(SaveData::getChallengeTargetScore()), 585, 295, 34,
            1.0f);
  engine::newImage(mainPanel_.get(), DrawUtility::imageFile("ranking_line.png"), 320, 340);

  // The picture and name have their own group, so refreshPlayer can empty and refill it without
  // touching the score or the badge.
  playerRow_ = engine::newGroup(mainPanel_.get());
  refreshPlayer();
  blackText(mainPanel_.get(), SystemUtility::separeteNumberWithComma(SaveData::getBestScore()), 585, 430, 34, 1.0f);
  if (SaveData::hasNewCostume()) {
    badge_ = engine::newImage(mainPanel_.get(), DrawUtility::imageFile("badge.png"), 135, 370);
    badge_->setScale(0.45f);
    startBlink();
  }

  // 10. The total distance.
  blackText(mainPanel_.get(), MultiLanguage::get("label_total"), 320, 500, 26);
  blackText(
      mainPanel_.get(),
      SystemUtility::separeteNumberWithComma(SaveData::getTotalDistance()) + MultiLanguage::get("label_distance_unit"),
      320, 542, 36);
}

void MainMenu::refreshPlayer() {
  while (playerRow_->numChildren() > 0) playerRow_->child(0)->removeSelf();
  // Costume 3, for example, gives "player3.png".
  const std::string picture = "player" + std::to_string(SaveData::getCostumeID()) + ".png";
  engine::newImage(playerRow_.get(), DrawUtility::imageFile(picture), 95, 405)->setScale(0.7f);
  nameText_ = blackText(playerRow_.get(), SaveData::getPlayerName(), 160, 390, 32, 0.0f);
}

void MainMenu::startBlink() {
  // Shown 800 ms, hidden 200 ms, over and over.
  badge_->setVisible(true);
  // Two timers hand over to each other, and blinkTimer_ holds whichever is pending, so that the
  // garage button can cancel it. The badge_ checks end the chain once the badge is gone.
  blinkTimer_ = timers_.set(800, [this](const engine::TimerEvent&) {
    if (!badge_) return;
    badge_->setVisible(false);
    blinkTimer_ = timers_.set(200, [this](const engine::TimerEvent&) {
      if (badge_) startBlink();
    });
  });
}

void MainMenu::buildButtons() {
  // 8, 9, 11, 14: one row of round buttons.
  std::vector<std::shared_ptr<DrawUtility::Button>*> row;
  // The buttons are made at x 0 and spread out below, once it is known how many there are.
  auto make = [this](const char* image, std::function<void()> onTap) {
    return DrawUtility::newButton(mainPanel_.get(), image, 0, ROW_BUTTON_Y, 0.9f, 0.9f,
                                  [onTap = std::move(onTap)](DrawUtility::Button&) { onTap(); });
  };
  garage_ = make("button_garage.png", [this] {
    // Opening the garage counts as having seen the new costume: the blink stops before its badge
    // is removed, and the cleared flag is saved before the garage opens.
    if (badge_) {
      timers_.cancel(blinkTimer_);
      badge_->removeSelf();
      badge_.reset();
      SaveData::setNewCostumeFlg(false);
      SaveData::save();
    }
    TobrelAnalytics::send("Garage", 1);
    openGarage();
  });
  ranking_ = make("button_ranking.png", [this] { showServiceScreen(false); });
  // Game Center has no achievements button of its own here; Android and our
  // own service (desktop, the browser) do.
  if (SystemUtility::isAndroid() || GameService::localService())
    achievement_ = make("button_achievement.png", [this] { showServiceScreen(true); });
  if (TobrelAd::hasStore())
    treasure_ = make("button_treasure.png", [this] {
      openHouseAdverts();
      TobrelAnalytics::send("ViewedMoreGames", 1);
    });
  lottery_ = make("button_lot_icon.png", [this] { openLottery(); });

  // Left to right order; the two optional buttons go between the ranking and the lottery.
  std::vector<DrawUtility::Button*> all = {garage_.get(), ranking_.get()};
  if (achievement_) all.push_back(achievement_.get());
  if (treasure_) all.push_back(treasure_.get());
  all.push_back(lottery_.get());
  // The row is centred on 320. Three buttons stand at 190, 320 and 450, four run from 125 to 515,
  // and five use the narrower step to run from 96 to 544.
  const float step = all.size() > 4 ? 112.0f : 130.0f;
  float x = 320 - step * static_cast<float>(all.size() - 1) / 2;
  // This has to come before the lottery badge is made, because the badge takes its place from the
  // lottery button's x.
  for (DrawUtility::Button* b : all) {
    b->setX(x);
    x += step;
  }

  // 12. The lottery badge on the lottery button.
  lotBadge_ = engine::newImage(mainPanel_.get(), DrawUtility::imageFile("badge_base.png"), lottery_->x() + 38,
                               ROW_BUTTON_Y - 38);
  lotBadge_->setScale(0.8f);
  lotText_ = DrawUtility::newText(mainPanel_.get(), "", lottery_->x() + 38, ROW_BUTTON_Y - 38, 24);
  refreshLotBadge();

  // 13. The held skill.
  skillText_ = DrawUtility::newTextWithShadow(mainPanel_.get(), "", 320, SKILL_Y, 30);
  refreshSkill();
}

// Text and visibility change together, so the badge is hidden as soon as the gems no longer pay
// for a draw.
void MainMenu::refreshLotBadge() {
  const std::string text = lotBadgeText(SaveData::getLotGemNum());
  lotText_->setText(text);
  lotText_->setVisible(!text.empty());
  lotBadge_->setVisible(!text.empty());
}

void MainMenu::refreshSkill() {
  skillText_->setText(SkillList::getData(SaveData::getSkillNo()).name);
}

void MainMenu::buildPlayButton() {
  // 16, 17: play, and the back key leaves the app.
  play_ = DrawUtility::newTextButton(mainPanel_.get(), "button_play.png", MultiLanguage::get("button_play"), 320,
                                     PLAY_Y, 1, 1, 0, -4, 56, [this](DrawUtility::Button&) { onPlay(); });
}

void MainMenu::dialogAtOpening() {
  // 18. The first that applies.
  const bool sunday = engine::localNow().weekday == 1;
  // An empty set of lives comes before any announcement. After that, a started flag that disagrees
  // with event_ means the party has just begun or ended. The Sunday test is separate because
  // Sunday before 6:00 and from 18:00 is outside the party, yet should not bring up the advance
  // notice.
  if (SaveData::getLife() <= 0) {
    openingDialog_ = "repair";
    repairFlow();
  } else if (event_ && !SaveData::isStartedEvent()) {
    openingDialog_ = "startEvent";
    openStartEventDialog();
  } else if (!event_ && SaveData::isStartedEvent()) {
    openingDialog_ = "endEvent";
    openEndEventDialog();
  } else if (!event_ && !sunday && !SaveData::isShownPreEventDialog()) {
    openingDialog_ = "preEvent";
    openPreEventDialog();
  }
}

// ---- What the menu shows ----

bool MainMenu::isIdle() const {
  // System alerts are counted apart, so being on top of the modal stack is not enough.
  return !started_ && ModalStack::isTop(modal_) && engine::Alert::openCount() == 0;
}

GameMode MainMenu::playMode() const {
  // The party overrides the hearts, which are hidden then. With no hearts the answer is Normal,
  // although there is no life to play with.
  if (event_) return GameMode::Gold;
  return hearts_.empty() ? GameMode::Normal : hearts_.front().mode;
}

// The menu keeps ownership of the image. Outside the party the result is null when there are no
// hearts, so callers must check it.
engine::DisplayObject* MainMenu::playHeart() const {
  if (event_) return eventHeart_.get();
  return hearts_.empty() ? nullptr : hearts_.front().image.get();
}

bool MainMenu::isOverLifeShown() const {
  return overBox_->isVisible();
}

std::string MainMenu::overLifeText() const {
  return overText_->text();
}

std::string MainMenu::timerText() const {
  // The text exists only if a timer box was built, so its absence reads as an empty string.
  return timerText_ ? timerText_->text() : std::string();
}

bool MainMenu::isLotBadgeShown() const {
  return lotBadge_->isVisible();
}

std::string MainMenu::lotBadge() const {
  return lotText_->text();
}

std::string MainMenu::skillText() const {
  return skillText_->front()->text();
}

bool MainMenu::isCostumeBadgeShown() const {
  // Stays true through the hidden part of the blink; isCostumeBadgeLit is the one that follows it.
  return badge_ != nullptr;
}

bool MainMenu::isCostumeBadgeLit() const {
  return badge_ && badge_->isVisible();
}
