/*
 * Routes touches, keys, system events and typed text to the listeners currently set. dispatchTouch
 * works in a fixed order: the observer on Began, the interceptor, then the focused object or,
 * without focus, the objects hit in the overlay and the stage until one consumes the touch.
 * gTouches keeps the start point and focus by touch id until Ended or Cancelled, and setFocus
 * writes to it, so a listener can claim the touch it is handling. Listeners are copied before the
 * call because one may replace or clear itself while it runs.
 */
#include "engine/Input.h"

#include <map>
#include <vector>

#include "engine/platform/Alert.h"
#include "engine/render/Affine.h"
#include "engine/render/TextField.h"

namespace engine {
namespace {

KeyListener gKeyListener;
SystemListener gSystemListener;
TextInputListener gTextListener;
std::function<bool(const TouchEvent&)> gInterceptor;
std::function<void()> gTouchObserver;

struct TouchState {
  float xStart = 0, yStart = 0;
  std::weak_ptr<DisplayObject> focus;
  // Tells a touch that never had focus from one whose focused object is gone; the weak pointer is
  // empty in both cases.
  bool focused = false;
};
std::map<int, TouchState> gTouches;
int gCurrentTouch = 0;

bool hits(const DisplayObject& o, float x, float y) {
  if (o.isGroup()) {
    const Bounds b = o.contentBounds();
    return static_cast<const Group&>(o).numChildren() > 0 && b.contains(x, y);
  }
  // Against the transformed rectangle, so a turned button is hit where it is drawn.
  const Affine inv = worldTransform(o).inverse();
  const Vec2 p = inv.apply(x, y);
  const Bounds r = contentRect(o);
  if (auto* c = dynamic_cast<const CircleObject*>(&o)) {
    const float cx = (r.xMin + r.xMax) / 2, cy = (r.yMin + r.yMax) / 2;
    const float dx = p.x - cx, dy = p.y - cy;
    // Squares spare the root: with radius 10, an offset of (6, 8) gives 36 + 64 = 100 <= 100, a
    // hit on the rim.
    return dx * dx + dy * dy <= c->radius() * c->radius();
  }
  return r.contains(p.x, p.y);
}

// Top-down: later children first, a group after its children.
void collect(const DisplayPtr& o, float x, float y, std::vector<DisplayPtr>& out) {
  // Returning here also skips the children, so a hidden or non-testable group shields its whole
  // subtree.
  if (!o->isVisible() || !o->isHitTestable() || o->isRemoved()) return;
  if (o->isGroup()) {
    const auto& kids = static_cast<const Group&>(*o).children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) collect(*it, x, y, out);
  }
  if (o->touchListener() && hits(*o, x, y)) out.push_back(o);
}

bool deliver(const DisplayPtr& o, TouchEvent ev) {
  // Checked again although collect has already tested it: a listener called earlier for the same
  // touch may have removed this object or its listener.
  if (!o || o->isRemoved() || !o->touchListener()) return false;
  ev.target = o.get();
  TouchListener fn = o->touchListener();  // the listener may remove its own object
  return fn(ev);
}

}  // namespace

void setKeyListener(KeyListener l) {
  gKeyListener = std::move(l);
}
bool dispatchKey(const KeyEvent& e) {
  // Overlays first: an open alert, then the text field being edited.
  if (Alert::handleKey(e) || TextField::handleKey(e)) return true;
  if (!gKeyListener) return false;
  KeyListener fn = gKeyListener;
  return fn(e);
}

void setSystemListener(SystemListener l) {
  gSystemListener = std::move(l);
}
void dispatchSystem(SystemEventType t) {
  if (!gSystemListener) return;
  SystemListener fn = gSystemListener;
  fn(t);
}

void setTextInputListener(TextInputListener l) {
  gTextListener = std::move(l);
}
void dispatchTextInput(const std::string& text, bool editing) {
  if (!gTextListener) return;
  TextInputListener fn = gTextListener;
  fn(text, editing);
}

void setTouchInterceptor(std::function<bool(const TouchEvent&)> fn) {
  gInterceptor = std::move(fn);
}

void resetInput() {
  gKeyListener = nullptr;
  gSystemListener = nullptr;
  gTextListener = nullptr;
  gInterceptor = nullptr;
  gTouchObserver = nullptr;
  gTouches.clear();
}

void setFocus(DisplayObject* obj, int touchId) {
  if (touchId < 0) touchId = gCurrentTouch;
  auto& st = gTouches[touchId];
  st.focus.reset();
  st.focused = obj != nullptr;
  if (obj) st.focus = obj->weak_from_this();
}

DisplayObject* touchTargetAt(float x, float y) {
  std::vector<DisplayPtr> hit;
  collect(systemOverlay().shared_from_this(), x, y, hit);
  if (hit.empty()) collect(stagePtr(), x, y, hit);
  return hit.empty() ? nullptr : hit.front().get();
}

void setTouchObserver(std::function<void()> fn) {
  gTouchObserver = std::move(fn);
}

void dispatchTouch(TouchPhase phase, float x, float y, int id) {
  if (phase == TouchPhase::Began) {
    // Overwrites whatever an earlier touch with the same id left behind, its focus included.
    gTouches[id] = TouchState{x, y, {}, false};
    if (gTouchObserver) {
      auto fn = gTouchObserver;
      fn();
    }
  }
  auto& st = gTouches[id];
  TouchEvent ev;
  ev.phase = phase;
  ev.x = x;
  ev.y = y;
  ev.xStart = st.xStart;
  ev.yStart = st.yStart;
  ev.id = id;
  const bool last = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
  gCurrentTouch = id;

  if (gInterceptor) {
    auto fn = gInterceptor;
    if (fn(ev)) {
      if (last) gTouches.erase(id);
      return;
    }
  }

  // Looked up again because the interceptor may have called resetInput, which would leave st
  // dangling.
  const TouchState& now = gTouches[id];
  if (phase != TouchPhase::Began && now.focused) {
    // The touch belongs to its focus; if that has gone, the rest of the touch
    // goes nowhere rather than landing on whatever lies beneath.
    DisplayPtr focused = now.focus.lock();
    if (focused && !focused->isRemoved()) deliver(focused, ev);
  } else {
    std::vector<DisplayPtr> hit;
    collect(systemOverlay().shared_from_this(), x, y, hit);
    // Appended after the overlay's hits, so the stage gets the touch only if no overlay object
    // consumes it. The vector's shared pointers keep objects alive while listeners remove them.
    collect(stagePtr(), x, y, hit);
    for (const auto& o : hit)
      if (deliver(o, ev)) break;
  }
  if (last) gTouches.erase(id);
}

}  // namespace engine
