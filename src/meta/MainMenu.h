#pragma once
// The hub between runs, an overlay over the title or over the finished race:
// lives and the life timer, the rival to beat against the player's best, the
// total distance, the lottery badge and the held skill, the buttons to the
// settings, garage, lottery, leaderboards, achievements and adverts, the
// Sunday gold-pot party's life rule and its announcements, and the play
// button that starts the next run. Two hidden tricks live here.
//
// One menu at a time: open builds a new one (dropping an old one); it ends
// in the scene change of a started run, and the scene that held it drops it
// when it goes (dismiss).
#include <memory>
#include <string>
#include <vector>

#include "core/GameMode.h"
#include "core/Registries.h"
#include "engine/platform/Platform.h"
#include "engine/render/Display.h"
#include "ui/Dialog.h"
#include "ui/DrawUtility.h"
#include "ui/ModalStack.h"

class MainMenu {
 public:
  static constexpr float HEART_SPACING = 50;
  static constexpr float FIRST_HEART_X = 150;
  static constexpr float HEART_ROW_Y = 64;
  static constexpr float HEART_SCALE = 0.42f;
  // The life timer box: under the heart row, between its slots and the
  // panel's banner.
  static constexpr float TIMER_BOX_W = 112;
  static constexpr float TIMER_BOX_H = 38;
  static constexpr float TIMER_BOX_Y = HEART_ROW_Y + 41;
  static constexpr double SLIDE_MS = 500;
  static constexpr double BOX_MS = 250;
  static constexpr double SPIN_MS = 500;
  static constexpr double GROW_MS = 1000;

  static MainMenu& open(engine::Group& parent);
  static MainMenu* current();
  static void dismiss();

  // Sunday from 6:00 up to but not including 18:00, local time.
  static bool isEventTime(const engine::LocalTime& t);
  // The mode of the hearts' position p (1-based, wrapping past the table).
  static GameMode modeAt(int position);
  // The lottery badge: draws the gems pay for, "99+" above 99, empty for none.
  static std::string lotBadgeText(int gems);

  ~MainMenu();
  MainMenu(const MainMenu&) = delete;
  MainMenu& operator=(const MainMenu&) = delete;

  bool isEvent() const { return event_; }
  bool isStarted() const { return started_; }
  int playTaps() const { return playTaps_; }
  // Open and waiting for the player: not started, nothing open above it.
  bool isIdle() const;
  // What the menu shows (tests, screenshots, the autopilot).
  int heartCount() const { return static_cast<int>(hearts_.size()); }
  GameMode heartMode(int i) const { return hearts_.at(static_cast<size_t>(i)).mode; }
  GameMode playMode() const;
  engine::DisplayObject* playHeart() const;
  bool isOverLifeShown() const;
  std::string overLifeText() const;
  bool hasTimerBox() const { return timerBox_ != nullptr && !timerHidden_; }
  engine::Group* timerBox() const { return timerBox_.get(); }
  std::string timerText() const;
  bool isLotBadgeShown() const;
  std::string lotBadge() const;
  std::string skillText() const;
  // The new-costume badge: present, and in its visible part of the blink.
  bool isCostumeBadgeShown() const;
  bool isCostumeBadgeLit() const;
  bool isListeningToLifeTimer() const { return listening_; }
  // Which dialog the menu opened on opening: "repair", "startEvent",
  // "endEvent", "preEvent", or empty for none.
  const std::string& openingDialog() const { return openingDialog_; }
  engine::Group& dialogLayer() { return *dialogLayer_; }
  engine::Group& root() { return *root_; }

  DrawUtility::Button& playButton() { return *play_; }
  DrawUtility::Button& heartFrameButton() { return *heartFrame_; }
  DrawUtility::Button& settingsButton() { return *settings_; }
  DrawUtility::Button& garageButton() { return *garage_; }
  DrawUtility::Button& rankingButton() { return *ranking_; }
  DrawUtility::Button& dailyButton() { return *daily_; }
  // Today's Daily Race: no life asked or spent, nothing of the save rides along.
  void startDaily();
  DrawUtility::Button* achievementButton() { return achievement_.get(); }
  // Null on desktop and in the browser (no store for the adverts to lead to).
  DrawUtility::Button* treasureButton() { return treasure_.get(); }
  DrawUtility::Button& lotteryButton() { return *lottery_; }

  // The back key while the menu is on top.
  void back();

  // What the menu does when its dialogs report; each opener passes its
  // dialog's events here. The back key needs nothing: a dialog takes it
  // while it shows and the menu has it again once the dialog has gone.
  void onSettingsEvent(const DialogEvent& e);     // "willClose": the name again
  void onGarageEvent(const DialogEvent& e);       // "willClose": the chosen costume
  void onLotteryEvent(const DialogEvent& e);      // "addedGems", "lot", "repairedAllBike"
  void onStartEventClosed(const DialogEvent& e);  // "closed": the party has started
  void onEndEventClosed(const DialogEvent& e);    // "closed": it is over until next week
  void onPreEventClosed(const DialogEvent& e);    // "closed": announced
  // Hearts for lives just added (refill, repair, bike repair, extra life).
  void addHearts(int n);

 private:
  explicit MainMenu(engine::Group& parent);
  struct Heart {
    std::shared_ptr<engine::ImageObject> image;
    GameMode mode = GameMode::Normal;
  };

  void buildTopBar();
  void buildHeartRow();
  void buildEventPanel();
  void buildMainPanel();
  void buildButtons();
  void buildPlayButton();
  void dialogAtOpening();
  Heart& newHeart(float x);
  float nextHeartX() const;
  void showOverLife(bool animate);
  void listenToLifeTimer();
  void stopListening();
  void refreshLotBadge();
  void refreshSkill();
  void refreshPlayer();
  void startBlink();
  void onPlay();
  void startRun();
  void repairFlow();
  void onHeartFrame();
  void showServiceScreen(bool achievements);
  void setServiceButtonsEnabled(bool on);

  // The dialogs of the settings, garage, lottery, adverts and the party's
  // announcements, each opened with its handler above (the garage and the
  // adverts on the menu's parent, the others in its dialog layer).
  void openSettings();
  void openDailyBoards();
  void openGarage();
  void openLottery();
  void openHouseAdverts();
  void openStartEventDialog();
  void openEndEventDialog();
  void openPreEventDialog();

  engine::Group& parent_;
  TimerManager timers_;
  TransitionManager tweens_;
  // The top bar (settings, lives, the Daily Race) keeps to the top of the
  // screen, clear of a notch; the rest stays round the screen's centre.
  engine::GroupPtr root_, mainPanel_, topBar_, heartGroup_, eventPanel_, hiddenLayer_, dialogLayer_;
  std::shared_ptr<engine::RectObject> blocker_;
  std::vector<Heart> hearts_;
  int heartsCreated_ = 0;
  std::shared_ptr<engine::ImageObject> eventHeart_;
  engine::GroupPtr overBox_, timerBox_, playerRow_;
  std::shared_ptr<engine::TextObject> overText_, timerText_, nameText_, lotText_;
  std::shared_ptr<DrawUtility::ShadowText> skillText_;
  std::shared_ptr<engine::ImageObject> badge_, lotBadge_;
  std::shared_ptr<DrawUtility::Button> daily_;
  std::shared_ptr<DrawUtility::Button> play_, heartFrame_, settings_, garage_, ranking_, achievement_, treasure_,
      lottery_;
  engine::TimerPtr blinkTimer_;
  bool event_ = false;
  bool started_ = false;
  bool listening_ = false;
  bool timerHidden_ = false;
  int playTaps_ = 0;
  int frameTaps_ = 0;
  std::string openingDialog_;
  ModalStack::Id modal_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
