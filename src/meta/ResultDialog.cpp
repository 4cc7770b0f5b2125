/*
 * Shows a finished run and drives its shares, whose route depends on the platform. Each route
 * meets the same three steps: claimBonus() takes the day's bonus, grantBonus() pays it once the
 * share counts as done, and completed() reports the share. What differs is how the end is learned:
 * from a callback, from appResumed() when another app gives no answer, or from polling the
 * desktop's video. Callbacks that can come late hold a weak copy of alive_ and do nothing once the
 * dialog is gone.
 */
#include "meta/ResultDialog.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "core/SecretMode.h"
#include "core/SystemUtility.h"
#include "engine/Runtime.h"
#include "engine/platform/Alert.h"
#include "engine/platform/DesktopShare.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Share.h"
#include "meta/DailySNSBonusDialog.h"
#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "services/Everyplay.h"
#include "services/Facebook.h"
#include "services/GameService.h"
#include "services/Instagram.h"
#include "services/SocialShare.h"
#include "services/TobrelAnalytics.h"
#include "services/Twitter.h"
#include "ui/AudioManager.h"

namespace {

// Takes text keys, not texts. It returns void so that a share can end in one line with "return
// noApp(...)".
void noApp(const char* message, const char* button) {
  engine::Alert::show("", MultiLanguage::get(message), {MultiLanguage::get(button)}, nullptr);
}

// Takes finished text, unlike noApp(), because some messages are put together first, such as the
// one with the video's path.
void tell(const std::string& message) {
  engine::Alert::show("", message, {MultiLanguage::get("button_ok")}, nullptr);
}

// Desktop and the browser have no share apps: one share of our own instead.
bool ownShare() {
  return SystemUtility::isSimulator();
}

// Date and time are padded with zeros, so names sort by age: two minutes and five seconds past
// nine ends in "-090205.mp4". Names differ only from one second to the next.
std::string videoFileName() {
  const engine::LocalTime t = engine::localNow();
  char name[64];
  std::snprintf(name, sizeof name, "pedalrush-%04d%02d%02d-%02d%02d%02d.mp4", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return name;
}

// Shared by the share button and the progress bar that takes its place.
constexpr float SHARE_Y = 85;
constexpr float BAR_W = 300;

}  // namespace

ResultDialog::ResultDialog(engine::Group& parent, long long score, bool newBest, int distance, DialogListener listener)
    : score_(score), distance_(distance) {
  using DrawUtility::Button;
  begin(parent, std::move(listener), 0);
  // Above the panel: the hidden spots, then the group the bonus dialog opens in.
  hidden_ = engine::newGroup(&parent);
  hidden_->setAlpha(0);
  // Both groups hang on parent, not on the panel: they stay put while the panel drops, and
  // removeLayers() has to take them down separately.
  top_ = engine::newGroup(&parent);

  addFrame(0.85f, 0.6f);
  // The rival leans out over the frame's top edge.
  engine::newImage(panel(), DrawUtility::imageFile("result_normal.png"), -130, -215);
  // At most one of these is true. With own there is a single share button; without it there is the
  // phones' row, which replays makes one longer.
  const bool own = ownShare();
  const bool replays = !own && Everyplay::isSupported();
  if (score >= GameConst::SHARE_SOCRE) {
    balloon_ =
        DrawUtility::newButton(panel(), "result_balloon2.png", 105, -225, 1, 1, [this](Button&) { shareBalloon(); });
    // A new best decides the wording first, whether or not replays are there; the other two keys
    // tell a replay share from a plain one.
    const char* key = newBest ? "label_share_1" : replays ? "label_share_2" : "label_share_3";
    auto label = DrawUtility::newText(balloon_.get(), MultiLanguage::get(key), 8, -8, 30);
    label->setFillColor(0.9f, 0.05f, 0.05f);
    balloon_->isEnabled = false;  // not one of the share-away buttons, but quiet during the drop
  }

  auto scoreLine = DrawUtility::newTextWithShadow(
      panel(), MultiLanguage::get("label_game_score") + SystemUtility::separeteNumberWithComma(score), 0, -60, 60);
  scoreLine->setFillColor(0, 0, 0);
  auto distanceLine = DrawUtility::newText(panel(),
                                           MultiLanguage::get("label_game_distance") +
                                               SystemUtility::separeteNumberWithComma(distance) +
                                               MultiLanguage::get("label_distance_unit"),
                                           0, 0, 40);
  distanceLine->setFillColor(0, 0, 0);

  // Phones keep their platform's own way of telling a new best.
  if (newBest && own) {
    auto mark = DrawUtility::newTextWithShadow(panel(), MultiLanguage::get("label_new_best"), 170, -128, 38);
    mark->setFillColor(0.9f, 0.1f, 0.1f);
    mark->setRotation(-10);
    newBestMark_ = mark;
  }

  if (own) {
    share_ = DrawUtility::newButton(panel(), engine::isBrowser() ? "button_share.png" : "button_movie.png", 0, SHARE_Y,
                                    1, 1, [this](Button&) { shareOwn(); });
    addButton(share_);
  }
  const int shares = own ? 0 : replays ? 4 : 3;
  // Centres a row of buttons 100 apart on 0: four start at -150 and end at 150, three start at
  // -100 and end at 100. With no shares x goes unused.
  float x = -50.0f * static_cast<float>(shares - 1);
  // Puts a button at x and moves x on, so the order of the calls is the order from left to right.
  auto share = [&](const char* image, std::function<void()> onTap) {
    auto b = DrawUtility::newButton(panel(), image, x, 85, 1, 1, [onTap = std::move(onTap)](Button&) { onTap(); });
    addButton(b);
    x += 100;
    return b;
  };
  if (!own) {
    instagram_ = share("button_instagram.png", [this] { shareInstagram(); });
    twitter_ = share("button_twitter.png", [this] { shareTwitter(); });
    facebook_ = share("button_facebook.png", [this] { shareFacebook(); });
  }
  if (replays) replay_ = share("button_movie.png", [this] { shareReplay(); });

  ok_ = DrawUtility::newTextButton(panel(), "mydialog_button_black.png", MultiLanguage::get("button_ok"), 0, 180, 1, 1,
                                   0, 0, 50, [this](Button&) { close(); });
  addButton(ok_);
  setBackButton(ok_);

  // Where the race's pause button and the background's sun stand.
  pauseSpot_ = DrawUtility::newButton(hidden_.get(), "button_true.png", 50, 50, 0.5f, 0.5f, [this](Button&) {
    hiddenTap(pauseTaps_, SecretMode::DARK_BG_THRESHOLD, "dark", "TrickPause");
  });
  sun_ = DrawUtility::newButton(hidden_.get(), "gimmick_sun.png", 610, 40, 0.7f, 0.7f, [this](Button&) {
    hiddenTap(sunTaps_, SecretMode::COLORFUL_BG_THRESHOLD, "colorful", "TrickSun");
  });
  addButton(pauseSpot_);
  addButton(sun_);

  // Each result starts with no trick chosen. hiddenTap() ignores taps while a mode is set, so
  // without this an earlier trick would block both spots.
  SecretMode::setSecretBGMode("none");
  startOpening();
}

// Covers a dialog destroyed without having been closed. After a normal close both calls find
// nothing left to do.
ResultDialog::~ResultDialog() {
  disarmResume();
  removeLayers();
}

ResultDialog& ResultDialog::open(engine::Group& parent, long long score, bool newBest, int distance,
                                 DialogListener listener) {
  return DialogBase::open<ResultDialog>(parent, score, newBest, distance, std::move(listener));
}

// Sets the start of the drop; openingTween() moves only y, from here down to LAND_Y, 830 units in
// one second.
void ResultDialog::prepareOpening() {
  panel()->setY(START_Y);
}

engine::TweenParams ResultDialog::openingTween() {
  engine::TweenParams p;
  p.y = LAND_Y;
  p.time = DROP_MS;
  p.easing = engine::Easing::OutBounce;
  return p;
}

engine::TweenParams ResultDialog::closingTween() {
  engine::TweenParams p;
  p.time = 0;  // no way out: everything goes at once
  return p;
}

void ResultDialog::onOpened() {
  if (balloon_) balloon_->isEnabled = true;
}

// Disarming matters here: the armed function uses this dialog, and an app coming back after the
// close must not run it.
void ResultDialog::onCloseStarted() {
  if (balloon_) balloon_->isEnabled = false;
  disarmResume();
  removeLayers();
}

// Called from both the close and the destructor, so each group is checked for having been removed
// already.
void ResultDialog::removeLayers() {
  if (hidden_ && !hidden_->isRemoved()) hidden_->removeSelf();
  if (top_ && !top_->isRemoved()) top_->removeSelf();
}

// Any of these may be null, as the set of buttons depends on the platform. OK rests too, which
// keeps the dialog there for the share's end. The balloon is not in the list.
void ResultDialog::setShareAway(bool away) {
  shareAway_ = away;
  for (auto* b : {instagram_.get(), twitter_.get(), facebook_.get(), replay_.get(), share_.get(), ok_.get(),
                  pauseSpot_.get(), sun_.get()})
    if (b) b->isEnabled = !away;
}

// Holds one function at a time: arming again replaces the one before.
void ResultDialog::armResume(std::function<void()> onResume) {
  resumeArmed_ = true;
  onResume_ = std::move(onResume);
}

void ResultDialog::appResumed() {
  if (!resumeArmed_) return;
  // Taken out and disarmed before it runs, so a second resume finds nothing, and the function may
  // arm a new one without having it wiped afterwards.
  std::function<void()> run = std::move(onResume_);
  disarmResume();
  if (run) run();
}

void ResultDialog::disarmResume() {
  if (!resumeArmed_) return;
  resumeArmed_ = false;
  onResume_ = nullptr;
}

// The day is marked and saved when a share starts, not when it ends. A share given up leaves the
// bonus pending, so a later one from this same dialog can still earn it, although this method then
// returns at its first line.
void ResultDialog::claimBonus() {
  if (SaveData::isDailyShareBonus()) return;
  SaveData::setDailyShareBonus(true);
  SaveData::save();
  bonusPending_ = true;
}

void ResultDialog::grantBonus() {
  if (!bonusPending_) return;
  // Cleared before the lives are added, so one claim pays once however many shares end.
  bonusPending_ = false;
  progress().grantLives(GameConst::SNS_BONUS_LIFE);  // no upper cap
  DailySNSBonusDialog::open(*top_, nullptr);
}

void ResultDialog::completed(const char* event) {
  GameService::unlockAchievement("share");
  TobrelAnalytics::send(event, 1);
}

// On iOS the share sheet answers, and only "sent" earns anything. On Android no answer comes, so
// the player's return to the game counts as a completed share.
void ResultDialog::shareTwitter() {
  std::weak_ptr<int> alive = alive_;
  if (SystemUtility::isIOS()) {
    if (!engine::share::canPost("twitter")) return noApp("sys_message_no_twitter_ios", "sys_button_no_twitter");
    claimBonus();
    // The capture comes before the sheet, which is handed the picture's path.
    SocialShare::capture("capture.png");
    engine::share::show("twitter", SocialShare::message(score_), engine::tempPath("capture.png"), "",
                        [this, alive](const std::string& action) {
                          if (alive.expired() || action != "sent") return;
                          grantBonus();
                          completed("SharedViaTwitter");
                        });
    return;
  }
  if (!Twitter::isInstalled()) return noApp("sys_message_no_twitter_android", "sys_button_no_twitter");
  setShareAway(true);
  // Armed before the other app is opened, so that the return finds something to run.
  armResume([this] {
    setShareAway(false);
    grantBonus();
    completed("SharedViaTwitter");
  });
  claimBonus();
  Twitter::send(score_);
}

// The same two routes as shareTwitter(), except that on Android the score is not passed on.
void ResultDialog::shareFacebook() {
  std::weak_ptr<int> alive = alive_;
  if (SystemUtility::isIOS()) {
    if (!engine::share::canPost("facebook")) return noApp("sys_message_no_facebook_ios", "sys_button_no_facebook");
    claimBonus();
    SocialShare::capture("capture.png");
    engine::share::show("facebook", SocialShare::message(score_), engine::tempPath("capture.png"), "",
                        [this, alive](const std::string& action) {
                          if (alive.expired() || action != "sent") return;
                          grantBonus();
                          completed("SharedViaFacebook");
                        });
    return;
  }
  if (!Facebook::isInstalled()) return noApp("sys_message_no_facebook_android", "sys_button_no_facebook");
  setShareAway(true);
  armResume([this] {
    setShareAway(false);
    grantBonus();
    completed("SharedViaFacebook");
  });
  claimBonus();
  Facebook::send();
}

// Both platforms end at the app's return, but the buttons rest only on Android. The claim waits
// for "opened": if that never comes, the return finds no new bonus to pay.
void ResultDialog::shareInstagram() {
  if (!Instagram::isInstalled()) return noApp("sys_message_no_instagram", "sys_button_no_instagram");
  const bool android = !SystemUtility::isIOS();
  if (android) setShareAway(true);
  armResume([this, android] {
    if (android) setShareAway(false);
    grantBonus();
    completed("SharedViaInstagram");
  });
  std::weak_ptr<int> alive = alive_;
  Instagram::send(score_, [this, alive](const std::string& action) {
    if (!alive.expired() && action == "opened") claimBonus();
  });
}

void ResultDialog::shareReplay() {
  if (!Everyplay::isSupported()) return;
  std::weak_ptr<int> alive = alive_;
  // One callback hears the whole visit: opening the view claims the bonus, and closing it counts
  // as a completed share.
  Everyplay::showView(score_, [this, alive](const std::string& action) {
    if (alive.expired()) return;
    if (action == "opened") {
      claimBonus();
    } else if (action == "closed") {
      grantBonus();
      completed("SharedViaEveryplay");
    }
  });
}

// Takes the first share this platform has, in the order the constructor used for the balloon's
// words: our own, then the replay, then Twitter.
void ResultDialog::shareBalloon() {
  if (share_)
    shareOwn();
  else if (Everyplay::isSupported())
    shareReplay();
  else
    shareTwitter();
}

// The count is a reference, so each spot keeps its own tally. With a threshold of 3, two taps
// sound "hit" and the third sets the mode and sounds "crow"; from then on both spots are silent,
// since the mode is no longer "none".
void ResultDialog::hiddenTap(int& count, int threshold, const char* mode, const char* event) {
  if (SecretMode::getSecretBGMode() != "none") return;
  ++count;
  if (count == threshold) {
    SecretMode::setSecretBGMode(mode);
    AudioManager::playSE("crow");
    TobrelAnalytics::send(event, 1);
  } else {
    AudioManager::playSE("hit");
  }
}

void ResultDialog::shareOwn() {
  // setShareAway() leaves the balloon enabled, and the balloon leads here too, so a share already
  // under way has to be caught here.
  if (shareAway_) return;
  shared_ = true;
  if (engine::isBrowser())
    shareBrowser();
  else
    shareDesktop();
}

// The buttons rest until the page answers. An answer other than the three named here just wakes
// them again, and a bonus claimed but not granted stays pending for the next try.
void ResultDialog::shareBrowser() {
  claimBonus();
  setShareAway(true);
  std::weak_ptr<int> alive = alive_;
  engine::webShare(SocialShare::message(score_), [this, alive](const std::string& action) {
    if (alive.expired()) return;
    setShareAway(false);
    if (action == "shared" || action == "copied") {
      grantBonus();
      completed("SharedViaEveryplay");
      if (action == "copied") tell(MultiLanguage::get("sys_message_share_copied"));
    } else if (action == "failed") {
      tell(MultiLanguage::get("sys_message_share_failed_web"));
    }
  });
}

void ResultDialog::shareDesktop() {
  // The text first: it is on the clipboard whatever becomes of the video.
  engine::copyToClipboard(SocialShare::message(score_));
  const std::string folder = engine::videosFolder();
  const auto run = Everyplay::saveLastRun(engine::tempPath("share.replay"));
  std::string error;
  auto video = std::make_unique<engine::BackgroundVideo>();
  // The order of the tests matters: run is used by start() only once it is known to hold
  // something. The video stays local until it has started, so a failure leaves video_ null and the
  // buttons awake.
  if (folder.empty() || !run ||
      !video->start(run->path, folder + "/" + videoFileName(), run->startFrame, engine::tempPath("share-export"),
                    &error)) {
    tell(MultiLanguage::get("sys_message_share_failed"));
    return;
  }
  // Claimed only after the start, so a video that cannot begin does not use up the day's bonus.
  claimBonus();
  video_ = std::move(video);
  setShareAway(true);
  share_->setVisible(false);
  // Where the share button stood: a bar and how far it has got.
  progress_ = engine::newGroup(panel());
  progress_->setY(SHARE_Y);
  auto track = engine::newRoundedRect(progress_.get(), 0, 12, BAR_W + 8, 26, 13);
  track->setFillColor(0.2f, 0.16f, 0.25f);
  progressFill_ = engine::newRect(progress_.get(), -BAR_W / 2, 12, BAR_W, 18);
  progressFill_->setFillColor(0.25f, 0.75f, 0.35f);
  // Anchored at its left edge, the fill grows to the right: at half way it reaches from -150 to 0.
  progressFill_->setAnchor(0, 0.5f);
  progressFill_->setScale(0.001f, 1);
  progressText_ = DrawUtility::newText(progress_.get(), MultiLanguage::get("label_share_progress") + "0%", 0, -22, 26);
  progressText_->setFillColor(0.1f, 0.1f, 0.15f);
  // Polls until videoEnded() clears the loop.
  loops_.add([this] { pollVideo(); });
}

void ResultDialog::pollVideo() {
  if (!video_) return;
  video_->poll();
  const double p = video_->progress();
  // The bar keeps the small width it started with rather than going down to zero. The text drops
  // fractions, so 0.427 reads "42%".
  progressFill_->setScale(static_cast<float>(std::max(0.001, p)), 1);
  progressText_->setText(MultiLanguage::get("label_share_progress") + std::to_string(static_cast<int>(p * 100)) + "%");
  // Comes last, because videoEnded() lets go of video_.
  if (!video_->isRunning()) videoEnded();
}

void ResultDialog::videoEnded() {
  loops_.clearAll();
  if (progress_ && !progress_->isRemoved()) progress_->removeSelf();
  share_->setVisible(true);
  setShareAway(false);
  // The result and the path are read out now, as the video is destroyed below. The report section
  // holds its own copy of the figures and so does not depend on this dialog.
  const bool ok = video_->succeeded();
  const std::string path = video_->outPath();
  // What the share took, for the report.
  nlohmann::json figures = {
      {"file", path}, {"ok", ok}, {"seconds", video_->seconds()}, {"longest_frame_ms", video_->longestFrameMs()}};
  engine::setReportSection("video_share", [figures] { return figures; });
  video_.reset();
  // No bonus is granted here, but the claim stays pending and another try can still earn it.
  if (!ok) {
    tell(MultiLanguage::get("sys_message_share_failed"));
    return;
  }
  tell(MultiLanguage::get("sys_message_share_saved_1") + path + MultiLanguage::get("sys_message_share_saved_2"));
  grantBonus();
  completed("SharedViaEveryplay");
}
