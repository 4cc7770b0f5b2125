/*
 * Offers a life for a video and carries a yes through to it: watch() picks a network and asks for
 * the video, onVideo() counts the answer, and grant() adds the life, reports it and closes. An
 * unwatched video takes a detour through an alert and still ends in grant(). The video and the
 * alert answer through callbacks, so each checks a weak copy of alive_ before it touches the
 * dialog.
 */
#include "meta/RepairDialog.h"

#include "core/MultiLanguage.h"
#include "engine/Alert.h"
#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "services/TobrelAnalytics.h"
#include "services/VideoAd.h"

RepairDialog::RepairDialog(engine::Group& parent, DialogListener listener) {
  begin(parent, std::move(listener));
  addFrame(1.0f, 0.8f);
  auto bike = engine::newSprite(panel(), DrawUtility::imageFile("sumanee.png"), 200, 200, 2, 500);
  bike->setY(-150);
  bike->play();
  addMessage(MultiLanguage::get("label_repair"), 30);
  yes_ = addActionButton(
      MultiLanguage::get("button_yes"), -128, 200, [this](DrawUtility::Button&) { watch(); }, 0.82f);
  no_ = addActionButton(
      MultiLanguage::get("button_no"), 128, 200,
      [this](DrawUtility::Button&) {
        close();
        TobrelAnalytics::send("CancelLifeVideoAd", 1);
      },
      0.82f);
  setBackButton(no_);
  startOpening();
}

RepairDialog& RepairDialog::open(engine::Group& parent, DialogListener listener) {
  return DialogBase::open<RepairDialog>(parent, std::move(listener));
}

const char* RepairDialog::networkFor(int videoCount) {
  return videoCount % 2 == 0 ? "unityad" : "vungle";
}

void RepairDialog::watch() {
  // Both buttons rest until the answer, so a second press can neither ask for another video nor
  // close the dialog under the first.
  yes_->isEnabled = false;
  no_->isEnabled = false;
  // Read before onVideo() adds one: at 4 this video goes to "unityad", and the 5 stored afterwards
  // sends the next to "vungle".
  const int count = SaveData::getLifeVideoCount();
  const std::string network = networkFor(count);
  TobrelAnalytics::send(network == "unityad" ? "ViewdGetLifeUnityAds" : "ViewdGetLifeVungle", 1);
  std::weak_ptr<int> alive = alive_;
  VideoAd::show(network, [this, alive](bool watched) {
    if (!alive.expired()) onVideo(watched);
  });
}

void RepairDialog::onVideo(bool watched) {
  SaveData::setLifeVideoCount(SaveData::getLifeVideoCount() + 1);
  if (watched) {
    grant("GetLifeViaVideoAd");
    return;
  }
  SaveData::save();  // the count moves on even when no video played
  std::weak_ptr<int> alive = alive_;
  // The life waits for the alert to be dismissed, by when the dialog may be gone.
  engine::Alert::show("", MultiLanguage::get("sys_message_no_life_video"), {MultiLanguage::get("button_ok")},
                      [this, alive](int) {
                        if (!alive.expired()) grant("GetLifeViaEmptyVideoAd");
                      });
}

void RepairDialog::grant(const char* event) {
  // Lives were 0, so the refill interval is already running: the life
  // leaves it alone.
  progress().grantLives(1);
  emit(DialogEvent{"addedLife", 1});
  close();
  TobrelAnalytics::send(event, 1);
}
