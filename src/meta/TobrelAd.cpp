/*
 * Runs one full-screen advert at a time, held in metaState().ad. show() replaces the carousel
 * there; the constructor lays a dimmer, a scroll view and a close button on the parent, then plays
 * an intro that ends by showing the button. Touches on the view go through onTouch(), which leads
 * to tapped() or to a snap onto a page. close() clears the screen, parks the carousel on the
 * retired list and reports last, so the listener may show another.
 */
#include "meta/TobrelAd.h"

#include <algorithm>
#include <cmath>

#include "core/SystemUtility.h"
#include "engine/Time.h"
#include "meta/MetaState.h"
#include "services/NativeBridge.h"
#include "services/TobrelAnalytics.h"
#include "ui/DrawUtility.h"

namespace TobrelAd {

namespace {
constexpr Row ROWS[] = {
    {"tobrel_ad_slimepop.png", "1100000001", "com.tobrel.slimepop", "SlimePop"},
    {"tobrel_ad_skyhopper.png", "1100000002", "com.tobrel.skyhopper", "SkyHopper"},
    {"tobrel_ad_sushitower.png", "1100000003", "com.tobrel.sushitower", "SushiTower"},
    {"tobrel_ad_nekocafe.png", "1100000004", "com.tobrel.nekocafe", "NekoCafe"},
    {"tobrel_ad_rocketgolf.png", "1100000005", "com.tobrel.rocketgolf", "RocketGolf"},
};
}  // namespace

std::span<const Row> table() {
  return ROWS;
}

bool hasStore() {
  return !SystemUtility::isSimulator();
}

int getAdNum() {
  return static_cast<int>(table().size());
}

// Content positions run from 0 down to -(pages - 1) * PAGE, so a positive v is a move towards
// earlier pages. At -700, a slow release gives floor(-380 / 640) = -1, page position -640; a flick
// with v = -40 gives floor(-700 / 640) = -2, position -1280.
float snapTarget(float contentX, const std::vector<float>& recent, int pages) {
  float x = contentX;
  if (recent.size() >= 3) {
    const float v = recent[1] - recent[0];
    if (std::fabs(v) >= FLICK) {
      // A flick towards earlier pages goes one page back; one towards later
      // pages takes the page it is moving into.
      if (v > 0) x += PAGE;
    } else {
      x += PAGE / 2;
    }
  } else {
    x += PAGE / 2;
  }
  // Pulling past either end comes back to the first or last page.
  const int page = std::clamp(static_cast<int>(std::floor(x / PAGE)), -(pages - 1), 0);
  return static_cast<float>(page) * PAGE;
}

// 320 points or more take 200 ms, 240 take 150, and 160 or fewer take 100.
double snapMs(float distance) {
  return std::min(200.0, std::max(100.0, 200.0 * std::fabs(distance) / 320.0));
}

namespace {
// Carousels closed from inside their own callbacks go on the next frame.

void retire() {
  // Destroying the carousel here would free it while its own close() is still running, so
  // ownership moves to a list that a zero-delay timer empties.
  if (!metaState().ad) return;
  metaState().retiredAds.push_back(std::move(metaState().ad));
  engine::startTimer(0, [](const engine::TimerEvent&) { metaState().retiredAds.clear(); });
}
}  // namespace

// Any type other than "single" is treated as a list.
Carousel::Carousel(engine::Group& parent, Options options)
    : parent_(&parent), options_(std::move(options)), list_(options_.type != "single") {
  // Dims a taller or wider screen's edges too.
  const engine::Bounds seen = engine::screenBounds();
  back_ = engine::newRect(parent_, 320, 480, 3 * std::max(seen.width(), engine::kContentWidth),
                          3 * std::max(seen.height(), engine::kContentHeight));
  back_->setFillColor(0, 0, 0, 1);
  back_->setAlpha(0.5f);
  back_->setTouchListener([](const engine::TouchEvent&) { return true; });

  view_ = engine::ScrollView::create(parent_, 0, 0, engine::kContentWidth, engine::kContentHeight);
  // Scroll, touch and back-key callbacks hold this weak pointer and test it before using this, as
  // they may fire after the carousel is gone.
  std::weak_ptr<int> alive = alive_;
  view_->setListener([this, alive](const engine::TouchEvent& e) { return !alive.expired() && onTouch(e); });

  close_ =
      DrawUtility::newButton(parent_, "tobrel_ad_close.png", 590, 50, 1, 1, [this](DrawUtility::Button&) { close(); });

  if (list_) {
    const auto& rows = table();
    for (size_t i = 0; i < rows.size(); ++i)
      engine::newImage(&view_->content(), DrawUtility::imageFile(rows[i].picture), PAGE * static_cast<float>(i) + 320,
                       480);
    view_->setScrollWidth(PAGE * static_cast<float>(rows.size()));
    close_->setVisible(false);
    // The list opens on its far end and slides to the first page. Until it arrives the blocker
    // keeps touches off the pages, and the hidden close button makes backKey() do nothing.
    putBlocker();
    view_->setContentX(view_->minContentX());
    view_->scrollToPosition(0, INTRO_MS, [this, alive] {
      if (alive.expired()) return;
      showClose();
      removeBlocker();
    });
  } else {
    view_->setScrollEnabled(false);
    // An index of 0 shows row 1 and one past the end shows the last row, so the lookup stays
    // inside the table.
    const int n = std::clamp(options_.index, 1, getAdNum());
    single_ = engine::newImage(&view_->content(), DrawUtility::imageFile(table()[static_cast<size_t>(n - 1)].picture),
                               320, 480);
    single_->setScale(0.5f);
    close_->setVisible(false);
    engine::TweenParams zoom;
    zoom.xScale = 1;
    zoom.yScale = 1;
    zoom.time = ZOOM_MS;
    zoom.easing = engine::Easing::OutExpo;
    // No alive check here: close() and the destructor cancel this tween instead.
    zoom.onComplete = [this](engine::DisplayObject&) { showClose(); };
    tweens_.to(single_, zoom);
  }

  modal_ = ModalStack::push(
      [this, alive] {
        if (!alive.expired()) backKey();
      },
      back_);
}

// Also covers a carousel dropped without close(). After a close() the pieces are already removed
// and are skipped.
Carousel::~Carousel() {
  ModalStack::remove(modal_);
  tweens_.cancelAll();
  for (engine::DisplayObject* o :
       {static_cast<engine::DisplayObject*>(back_.get()), static_cast<engine::DisplayObject*>(view_.get()),
        static_cast<engine::DisplayObject*>(close_.get()), static_cast<engine::DisplayObject*>(blocker_.get())})
    if (o && !o->isRemoved()) o->removeSelf();
}

// In list mode -1280 gives page 3. While pulled past the first page, at +50 say, it gives 0, which
// is why tapped() clamps the result.
int Carousel::row() const {
  if (!list_) return std::clamp(options_.index, 1, getAdNum());
  return static_cast<int>(std::floor(-view_->contentX() / PAGE)) + 1;
}

void Carousel::putBlocker() {
  if (hasBlocker()) return;
  // Under the close button: it swallows touches on the pages, not on it.
  blocker_ = DrawUtility::newButton(parent_, "scroll_blocker.png", 320, 480, 1, 1, nullptr);
  parent_->insert(parent_->indexOf(view_.get()) + 1, blocker_);
  blocker_->isEnabled = true;
  blocker_->setTouchListener([](const engine::TouchEvent&) { return true; });
}

void Carousel::removeBlocker() {
  if (blocker_ && !blocker_->isRemoved()) blocker_->removeSelf();
  blocker_.reset();
}

void Carousel::showClose() {
  close_->setVisible(true);
  close_->setAlpha(1);
}

// A press starts as a possible tap. In list mode the first move ends that and puts up the blocker,
// which stays until the snap finishes; in single mode moving does not cancel the tap.
bool Carousel::onTouch(const engine::TouchEvent& e) {
  switch (e.phase) {
    case engine::TouchPhase::Began:
      tapCandidate_ = true;
      recent_.clear();
      break;
    case engine::TouchPhase::Moved:
      recent_.push_back(view_->contentX());
      // Keeps the last three positions, the number snapTarget() needs to detect a flick.
      if (recent_.size() > 3) recent_.erase(recent_.begin());
      if (list_ && !hasBlocker()) {
        if (tapCandidate_) putBlocker();
        tapCandidate_ = false;
      }
      break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Cancelled:
      if (tapCandidate_) {
        tapped();
        break;
      }
      if (list_) {
        const float target = snapTarget(view_->contentX(), recent_, getAdNum());
        std::weak_ptr<int> alive = alive_;
        view_->scrollToPosition(target, snapMs(target - view_->contentX()), [this, alive] {
          if (alive.expired()) return;
          removeBlocker();
          tapCandidate_ = false;
        });
      }
      break;
  }
  return true;
}

void Carousel::tapped() {
  services::NativeBridge* bridge = services::bridge();
  if (!bridge) return;
  const Row& r = table()[static_cast<size_t>(std::clamp(row(), 1, getAdNum()) - 1)];
  bridge->showTobrelApp(SystemUtility::isAndroid() ? r.androidId : r.iosId);
  // Sends the placement and the label joined, such as "LinkAtStart:SkyHopper". Without a bridge
  // the method has returned before this, so nothing is counted.
  TobrelAnalytics::send(options_.analytics + ":" + r.label, 1);
}

void Carousel::backKey() {
  if (close_ && close_->isVisible() && close_->alpha() >= 1) close();
}

void Carousel::dismiss() {
  options_.listener = nullptr;
  close();
}

// Runs once; later calls return at the guard. The listener is moved to a local before retire(),
// and by the time it is called metaState().ad is empty if this was the current carousel.
void Carousel::close() {
  if (closed_) return;
  closed_ = true;
  ModalStack::remove(modal_);
  modal_ = 0;
  tweens_.cancelAll();
  view_->stopScrolling();
  back_->removeSelf();
  view_->removeSelf();
  close_->removeSelf();
  removeBlocker();
  DialogListener l = std::move(options_.listener);
  if (metaState().ad.get() == this) retire();
  if (l) l(DialogEvent("closed"));
}

// The old carousel is retired rather than destroyed, so this can be called from inside its
// callbacks.
void show(engine::Group& parent, Options options) {
  if (metaState().ad) metaState().ad->dismiss();
  retire();
  metaState().ad = std::make_unique<Carousel>(parent, std::move(options));
}

Carousel* current() {
  return metaState().ad.get();
}

// Destroys the carousels immediately, unlike close(), so it must not be called from inside one of
// their callbacks.
void dismiss() {
  metaState().ad.reset();
  metaState().retiredAds.clear();
}

}  // namespace TobrelAd
