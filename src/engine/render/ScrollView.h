#pragma once
// A horizontally scrolling view: a group whose content group slides left and
// right under a touch drag, or to a position over a time. The caller's touch
// listener sees every phase (after the drag has moved the content) and can
// use it for taps and snapping. Content is not clipped to the view.
#include <functional>
#include <memory>

#include "engine/Time.h"
#include "engine/render/Display.h"

namespace engine {

class ScrollView : public Group {
 public:
  // Top-left corner at (left, top) in the parent, w by h points.
  static std::shared_ptr<ScrollView> create(Group* parent, float left, float top, float w, float h);
  ScrollView(float w, float h);
  ~ScrollView() override;

  Group& content() { return *content_; }
  const GroupPtr& contentPtr() const { return content_; }
  float viewWidth() const { return w_; }
  float viewHeight() const { return h_; }

  // Width of what scrolls; by default the content's right edge.
  void setScrollWidth(float w) { scrollWidth_ = w; }
  float scrollWidth() const;
  // Horizontal content position: 0 at the left end, down to
  // viewWidth - scrollWidth at the right end. Setting it is clamped.
  float contentX() const { return content_->x(); }
  void setContentX(float x);
  float minContentX() const;
  // Slides to x (clamped) over timeMs of logic time (0: at once); onComplete
  // runs when it gets there, not when a touch or a later scroll cuts it short.
  void scrollToPosition(float x, double timeMs, std::function<void()> onComplete = nullptr);
  bool isScrolling() const { return tween_ && !tween_->isDone(); }
  void stopScrolling();

  // Off: touches still reach the listener but do not move the content.
  void setScrollEnabled(bool on) { scrollEnabled_ = on; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setListener(TouchListener l) { listener_ = std::move(l); }

 protected:
  void onRemoved() override;

 private:
  void build();
  bool onTouch(const TouchEvent& e);

  float w_, h_;
  float scrollWidth_ = -1;
  bool scrollEnabled_ = true;
  float dragStartX_ = 0;
  GroupPtr content_;
  std::shared_ptr<RectObject> hitArea_;
  TweenPtr tween_;
  TouchListener listener_;
};

}  // namespace engine
