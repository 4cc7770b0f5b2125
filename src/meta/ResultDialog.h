#pragma once
// The result of a run over the frozen race: the score and the distance, the
// rival's picture with a balloon inviting a big score to be shared, a row of
// share buttons, and OK. The first completed share of the day earns extra
// lives (announced by DailySNSBonusDialog), and two invisible spots hide
// tricks that switch the next run's background. It drops in from above and
// leaves at once; it reports only "closed".
#include <functional>
#include <memory>

#include "core/Registries.h"
#include "ui/Dialog.h"

namespace engine {
class BackgroundVideo;
}

class ResultDialog : public DialogBase {
 public:
  static constexpr float START_Y = -170;
  static constexpr float LAND_Y = 660;
  static constexpr double DROP_MS = 1000;

  ResultDialog(engine::Group& parent, long long score, bool newBest, int distance, DialogListener listener);
  ~ResultDialog() override;
  static ResultDialog& open(engine::Group& parent, long long score, bool newBest, int distance,
                            DialogListener listener);

  // Null where the dialog has none (no balloon below the share score, no
  // replay button where replays are not recorded).
  DrawUtility::Button* balloon() const { return balloon_.get(); }
  DrawUtility::Button* replayButton() const { return replay_.get(); }
  // Desktop and the browser: the one share button (the others are null).
  DrawUtility::Button* shareButton() const { return share_.get(); }
  // The "New best!" mark (desktop and the browser), or null.
  engine::DisplayObject* newBestMark() const { return newBestMark_.get(); }
  // The desktop's video while it is being made, or null.
  const engine::BackgroundVideo* video() const { return video_.get(); }
  long long score() const { return score_; }
  int distance() const { return distance_; }
  DrawUtility::Button& okButton() { return *ok_; }
  // Phones only (null on desktop and in the browser).
  DrawUtility::Button* instagramButton() { return instagram_.get(); }
  DrawUtility::Button* twitterButton() { return twitter_.get(); }
  DrawUtility::Button* facebookButton() { return facebook_.get(); }
  DrawUtility::Button& pauseSpot() { return *pauseSpot_; }
  DrawUtility::Button& sunSpot() { return *sun_; }
  engine::Group& topGroup() { return *top_; }
  bool isBonusPending() const { return bonusPending_; }
  bool isShareAway() const { return shareAway_; }
  // Our own share was started from this dialog (desktop and the browser).
  bool hasShared() const { return shared_; }

  // The daily share bonus. Claim: today's bonus, if not yet taken, is taken
  // (and saved) and becomes pending. Grant: a pending bonus adds
  // SNS_BONUS_LIFE lives, saves and opens the bonus dialog.
  void claimBonus();
  void grantBonus();

 protected:
  void prepareOpening() override;
  engine::TweenParams openingTween() override;
  engine::TweenParams closingTween() override;
  void onOpened() override;
  void onCloseStarted() override;

 private:
  void shareTwitter();
  void shareFacebook();
  void shareInstagram();
  void shareReplay();
  void shareBalloon();
  // Desktop: the run's video made in the background, saved in the videos
  // folder, the text on the clipboard. Browser: the page's share sheet.
  void shareOwn();
  void shareDesktop();
  void shareBrowser();
  void pollVideo();
  void videoEnded();
  // Every completed share: the achievement and the share's analytics event.
  void completed(const char* event);
  // Android: the buttons rest while the player is away in the other app.
  void setShareAway(bool away);
  // Runs once when the app comes back (the share away has ended).
  void armResume(std::function<void()> onResume);

 public:
  // The app came back (the scene on top hands it on): runs what was armed, once.
  void appResumed();

 private:
  void disarmResume();
  void hiddenTap(int& count, int threshold, const char* mode, const char* event);
  void removeLayers();

  long long score_;
  int distance_;
  std::shared_ptr<DrawUtility::Button> balloon_, instagram_, twitter_, facebook_, replay_, share_, ok_, pauseSpot_,
      sun_;
  engine::DisplayPtr newBestMark_;
  std::unique_ptr<engine::BackgroundVideo> video_;
  engine::GroupPtr progress_;
  std::shared_ptr<engine::RectObject> progressFill_;
  std::shared_ptr<engine::TextObject> progressText_;
  LoopManager loops_;
  engine::GroupPtr hidden_, top_;
  bool bonusPending_ = false;
  bool shareAway_ = false;
  bool shared_ = false;
  bool resumeArmed_ = false;
  std::function<void()> onResume_;
  int pauseTaps_ = 0, sunTaps_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // share callbacks answer later
};
