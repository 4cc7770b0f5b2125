// The horizontally scrolling view.
#include "engine/render/ScrollView.h"

#include <algorithm>

#include "engine/Input.h"

namespace engine {

std::shared_ptr<ScrollView> ScrollView::create(Group* parent, float left, float top, float w, float h) {
  auto v = std::make_shared<ScrollView>(w, h);
  // Runs after make_shared because build calls shared_from_this, which needs an owning shared_ptr
  // and so cannot work in the constructor.
  v->build();
  v->setPosition(left, top);
  if (parent) parent->insert(v);
  return v;
}

ScrollView::ScrollView(float w, float h) : w_(w), h_(h) {}

ScrollView::~ScrollView() {
  if (tween_) tween_->cancel();
}

void ScrollView::build() {
  // An invisible pad under the content catches touches anywhere in the view.
  hitArea_ = newRect(this, w_ / 2, h_ / 2, w_, h_);
  hitArea_->setAlpha(0);
  // Held weakly: the view owns the pad and the pad its listener, so a strong pointer would keep
  // the view alive for good.
  std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
  hitArea_->setTouchListener([weak](const TouchEvent& e) {
    auto self = weak.lock();
    return self ? self->onTouch(e) : false;
  });
  content_ = newGroup(this);
}

float ScrollView::scrollWidth() const {
  return scrollWidth_ >= 0 ? scrollWidth_ : content_->width();
}

float ScrollView::minContentX() const {
  // A 300 point view over 800 points of content gives -500. Content narrower than the view gives
  // 0, which pins it left and keeps the clamp's bounds in order.
  return std::min(0.0f, w_ - scrollWidth());
}

void ScrollView::setContentX(float x) {
  content_->setX(std::clamp(x, minContentX(), 0.0f));
}

void ScrollView::stopScrolling() {
  if (tween_) tween_->cancel();
  tween_.reset();
}

void ScrollView::scrollToPosition(float x, double timeMs, std::function<void()> onComplete) {
  stopScrolling();
  float target = std::clamp(x, minContentX(), 0.0f);
  // Here onComplete runs before this call returns.
  if (timeMs <= 0) {
    content_->setX(target);
    if (onComplete) onComplete();
    return;
  }
  TweenParams p;
  p.x = target;
  p.time = timeMs;
  p.easing = Easing::OutCubic;
  std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
  p.onComplete = [weak, done = std::move(onComplete)](DisplayObject&) {
    auto self = weak.lock();
    if (!self || self->isRemoved()) return;
    // Cleared before the callback, so a new scroll started from it is not wiped out afterwards.
    self->tween_.reset();
    if (done) done();
  };
  tween_ = startTween(content_, std::move(p));
}

bool ScrollView::onTouch(const TouchEvent& e) {
  auto keep = shared_from_this();  // the listener may remove the view
  switch (e.phase) {
    case TouchPhase::Began:
      stopScrolling();
      // Read after the tween stops, so a drag picks up where the slide was caught. From -100, a
      // finger moving from 200 to 150 puts the content at -150.
      dragStartX_ = content_->x();
      setFocus(hitArea_.get(), e.id);
      break;
    case TouchPhase::Moved:
      if (scrollEnabled_) setContentX(dragStartX_ + (e.x - e.xStart));
      break;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      setFocus(nullptr, e.id);
      break;
  }
  if (listener_) {
    // Called through a copy, since the listener may replace listener_ while it runs.
    TouchListener fn = listener_;
    fn(e);
  }
  return true;
}

void ScrollView::onRemoved() {
  stopScrolling();
  Group::onRemoved();
}

}  // namespace engine
