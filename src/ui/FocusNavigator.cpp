/*
 * Moves a highlight ring between buttons for arrow keys and gamepads, and presses the button it
 * surrounds. The state in uiState() is an active flag, a weak reference to the chosen button and
 * the ring itself. show and move choose among the buttons that focusable() collects, and setFocus
 * stores the choice and places the ring. update repeats the check while active, so the ring
 * follows a moving button or goes to a default when its button can no longer be used.
 */
#include "ui/FocusNavigator.h"

#include <cmath>
#include <limits>

#include "engine/Input.h"
#include "ui/UiState.h"

namespace FocusNavigator {
namespace {

UiState::Focus& st() {
  return uiState().focus;
}

bool shownAllTheWayUp(const engine::DisplayObject& o) {
  const engine::DisplayObject* p = &o;
  float alpha = 1;
  for (; p; p = p->parent()) {
    if (p->isRemoved() || !p->isVisible()) return false;
    // Opacity multiplies down the tree, so parents at 0.2 and 0.04 leave 0.008, which counts as
    // hidden.
    alpha *= p->alpha();
    if (p == &engine::stage() || p == &engine::systemOverlay()) return alpha > 0.01f;
  }
  return false;  // not on the screen at all
}

engine::Vec2 centre(const DrawUtility::Button& b) {
  const engine::Bounds r = b.image->contentBounds();
  return {(r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2};
}

bool canFocus(const DrawUtility::Button& b) {
  // The image test has to come before centre, which dereferences it.
  if (!b.isEnabled || !b.keyFocusable || !b.image || !b.onRelease) return false;
  if (!shownAllTheWayUp(*b.image)) return false;
  const engine::Vec2 c = centre(b);
  // The button must be what a touch at its centre would hit. This keeps the ring off buttons
  // covered by a dialog's blocker, though they are visible and enabled.
  return engine::touchTargetAt(c.x, c.y) == b.image.get();
}

void collect(const engine::DisplayPtr& o, std::vector<std::shared_ptr<DrawUtility::Button>>& out) {
  if (!o->isVisible() || o->isRemoved()) return;
  if (auto b = std::dynamic_pointer_cast<DrawUtility::Button>(o); b && canFocus(*b)) out.push_back(b);
  if (o->isGroup())
    for (const auto& c : static_cast<const engine::Group&>(*o).children()) collect(c, out);
}

std::shared_ptr<DrawUtility::Button> defaultButton(const std::vector<std::shared_ptr<DrawUtility::Button>>& all) {
  // The lowest button, nearest the middle: where a dialog keeps its OK.
  std::shared_ptr<DrawUtility::Button> best;
  float bestY = -std::numeric_limits<float>::max(), bestX = 0;
  for (const auto& b : all) {
    const engine::Vec2 c = centre(*b);
    const float dx = std::fabs(c.x - engine::kContentWidth / 2);
    // Heights within 1 point count as one row, where the smaller distance from the middle wins. On
    // a 640-wide screen, of two buttons at y = 700 the one at x = 330 beats the one at x = 200. An
    // empty list gives null.
    if (c.y > bestY + 1 || (std::fabs(c.y - bestY) <= 1 && dx < bestX)) {
      best = b;
      bestY = c.y;
      bestX = dx;
    }
  }
  return best;
}

void placeRing() {
  auto b = st().button.lock();
  if (!b) {
    if (st().ring) st().ring->setVisible(false);
    return;
  }
  if (!st().ring || st().ring->isRemoved()) {
    st().ring = engine::newRoundedRect(&engine::systemOverlay(), 0, 0, 10, 10, 14);
    st().ring->name = "focusRing";
    st().ring->setFillColor(1, 1, 1, 0);
    st().ring->setStroke({1.0f, 0.85f, 0.1f, 1}, 6);
    // The ring lies over the button's centre, so if it took touches canFocus would find the ring
    // there and reject the button.
    st().ring->setHitTestable(false);
  }
  const engine::Bounds r = b->image->contentBounds();
  // Adds 8 points on each side: a 100 x 60 button gets a 116 x 76 ring.
  st().ring->setSize(r.xMax - r.xMin + 16, r.yMax - r.yMin + 16);
  st().ring->setPosition((r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2);
  st().ring->setVisible(true);
  // Above whatever opened since.
  engine::systemOverlay().toFront(st().ring.get());
}

void setFocus(const std::shared_ptr<DrawUtility::Button>& b) {
  // Null is allowed: it clears the choice and placeRing then hides the ring.
  st().button = b;
  placeRing();
}

}  // namespace

std::vector<std::shared_ptr<DrawUtility::Button>> focusable() {
  std::vector<std::shared_ptr<DrawUtility::Button>> out;
  // The overlay comes first, and on equal terms both choosers keep the earlier button.
  collect(engine::systemOverlay().shared_from_this(), out);
  collect(engine::stagePtr(), out);
  return out;
}

bool show() {
  // Set even if no button is found, so that update can place the ring once one appears.
  st().active = true;
  const auto all = focusable();
  auto cur = st().button.lock();
  if (cur && canFocus(*cur)) {
    placeRing();
    return true;
  }
  auto b = defaultButton(all);
  setFocus(b);
  return b != nullptr;
}

bool move(Direction d) {
  auto cur = st().button.lock();
  // With no usable ring on screen, the first arrow only brings it up and does not move it.
  if (!cur || !canFocus(*cur) || !st().ring || !st().ring->isVisible()) return show();
  const engine::Vec2 from = centre(*cur);
  std::shared_ptr<DrawUtility::Button> best;
  float bestScore = std::numeric_limits<float>::max();
  for (const auto& b : focusable()) {
    if (b == cur) continue;
    const engine::Vec2 c = centre(*b);
    float along = 0, across = 0;
    switch (d) {
      case Direction::Up:
        along = from.y - c.y, across = c.x - from.x;
        break;
      case Direction::Down:
        along = c.y - from.y, across = c.x - from.x;
        break;
      case Direction::Left:
        along = from.x - c.x, across = c.y - from.y;
        break;
      case Direction::Right:
        along = c.x - from.x, across = c.y - from.y;
        break;
    }
    if (along <= 1) continue;
    // Straight on counts most: a button far to the side is a poor "down".
    const float score = along + 2 * std::fabs(across);
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  if (best) setFocus(best);
  return true;
}

bool press() {
  auto cur = st().button.lock();
  // Checked again here because the button may have been disabled or covered since the ring was
  // placed.
  if (!cur || !st().ring || !st().ring->isVisible() || !canFocus(*cur)) return false;
  cur->press();
  return true;
}

bool isShowing() {
  auto cur = st().button.lock();
  return cur && st().ring && !st().ring->isRemoved() && st().ring->isVisible();
}

DrawUtility::Button* focused() {
  return isShowing() ? st().button.lock().get() : nullptr;
}

void hide() {
  st().active = false;
  st().button.reset();
  placeRing();
}

void update() {
  if (!st().active) return;
  auto cur = st().button.lock();
  if (cur && canFocus(*cur)) {
    placeRing();
    return;
  }
  // During a dialog's opening its buttons are disabled, so this may find none and hide the ring; a
  // later call places it once they are enabled.
  setFocus(defaultButton(focusable()));
}

}  // namespace FocusNavigator
