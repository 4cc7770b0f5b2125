#pragma once
// The house adverts for the maker's other games: full-screen pictures that
// open the game's store page when tapped (through the native bridge; with
// no bridge a tap opens nothing). "list" mode is a carousel of all of them,
// sliding pages that snap; "single" mode shows one row, zooming in. Both
// close with the close button or the back key once that button shows, and
// report "closed".
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Registries.h"
#include "engine/render/Display.h"
#include "engine/render/ScrollView.h"
#include "ui/Dialog.h"
#include "ui/ModalStack.h"

namespace TobrelAd {

struct Row {
  const char* picture;    // 640 x 960, in the image folder
  const char* iosId;      // store identifier
  const char* androidId;  // package identifier
  const char* label;      // analytics label
};
std::span<const Row> table();
int getAdNum();
// The adverts lead to store pages: desktop and the browser have none, so
// neither the title's advert nor the menu's list shows there.
bool hasStore();

struct Options {
  std::string type = "list";  // "list" or "single"
  std::string analytics;      // placement: "LinkAtButton", "LinkAtStart"
  int index = 1;              // the row shown in single mode, from 1
  DialogListener listener;    // hears "closed"
};

inline constexpr float PAGE = 640;
inline constexpr double INTRO_MS = 1000;
inline constexpr double ZOOM_MS = 500;
inline constexpr float FLICK = 30;

// What a release after a drag snaps to: the page position (0, -640, ...,
// -2560) for the content position at release and the last three recorded
// positions (oldest first).
float snapTarget(float contentX, const std::vector<float>& recent, int pages);
// How long the snap takes for a distance in points.
double snapMs(float distance);

class Carousel {
 public:
  Carousel(engine::Group& parent, Options options);
  ~Carousel();
  Carousel(const Carousel&) = delete;
  Carousel& operator=(const Carousel&) = delete;

  void close();
  // Closes without reporting.
  void dismiss();
  void backKey();

  bool isList() const { return list_; }
  engine::ScrollView& view() { return *view_; }
  DrawUtility::Button* closeButton() const { return close_.get(); }
  bool hasBlocker() const { return blocker_ && !blocker_->isRemoved(); }
  bool isTapCandidate() const { return tapCandidate_; }
  // The page in view, from 1 (list mode), or the row shown (single mode).
  int row() const;

 private:
  bool onTouch(const engine::TouchEvent& e);
  void putBlocker();
  void removeBlocker();
  void showClose();
  void tapped();

  engine::Group* parent_;
  Options options_;
  bool list_ = true;
  bool closed_ = false;
  bool tapCandidate_ = false;
  std::vector<float> recent_;
  TransitionManager tweens_;
  std::shared_ptr<engine::RectObject> back_;
  std::shared_ptr<engine::ScrollView> view_;
  std::shared_ptr<engine::ImageObject> single_;
  std::shared_ptr<DrawUtility::Button> close_;
  std::shared_ptr<DrawUtility::Button> blocker_;
  ModalStack::Id modal_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Shows the adverts on parent; one at a time (a second show replaces the
// first without events).
void show(engine::Group& parent, Options options);
// The carousel on screen, or null.
Carousel* current();
// Drops it at once without events (the app's way out, tests).
void dismiss();

}  // namespace TobrelAd
