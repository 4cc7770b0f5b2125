/*
 * Builds texts, buttons, panels and touch blockers as display objects and inserts them into a
 * parent group. The button makers share one path: makeButton creates the group with its callback,
 * the image goes in, and attachPress puts the touch listener on that image. Touches then arrive in
 * handleTouch, which tracks a press through isFocus and finishes it in press. The back key and the
 * focus ring skip the touch part and call press directly.
 */
#include "ui/DrawUtility.h"

#include <algorithm>

#include "core/GameConst.h"
#include "core/SystemUtility.h"
#include "engine/Input.h"

namespace DrawUtility {

namespace {

// Subtracted from both scales when a press begins and added back when it ends, so each button
// keeps its own size: a half-scale button goes from 0.5 to 0.45 and back to 0.5.
constexpr float PRESS_SCALE_STEP = 0.05f;

// Lines of text align to the side the anchor is on: 0 or less gives left, 1 or more right,
// anything between centre. No anchor counts as 0.5. Vertically the text is centred on its position
// in each case.
void applyAnchor(engine::TextObject& t, std::optional<float> anchorX) {
  const float ax = anchorX.value_or(0.5f);
  t.setAnchor(ax, 0.5f);
  t.setAlign(ax <= 0.0f ? engine::Align::Left : ax >= 1.0f ? engine::Align::Right : engine::Align::Center);
}

// The image is still null on return; the caller has to set it before attachPress, which
// dereferences it. With no parent, the returned pointer is the only owner.
std::shared_ptr<Button> makeButton(engine::Group* parent, float x, float y, float xScale, float yScale,
                                   Button::Callback onRelease) {
  auto b = std::make_shared<Button>();
  b->setPosition(x, y);
  b->setScale(xScale, yScale);
  b->onRelease = std::move(onRelease);
  if (parent) parent->insert(b);
  return b;
}

}  // namespace

void attachPress(const std::shared_ptr<Button>& b) {
  // The hit area is the image; the label and symbol have no listener, so a
  // touch on them falls through to it. Weak: the image may outlive the button.
  std::weak_ptr<Button> weak = b;
  b->image->setTouchListener([weak](const engine::TouchEvent& e) {
    std::shared_ptr<Button> self = weak.lock();
    return self && self->handleTouch(e);
  });
}

std::string imageFile(const std::string& name) {
  const std::string dir(GameConst::IMAGE_DIR);
  // The prefix test lets a name pass through twice without gaining a second directory.
  return name.rfind(dir, 0) == 0 ? name : dir + name;
}

std::string fontName() {
  return SystemUtility::isAndroid() ? "HuiFontP109" : "HuiFontP";
}

// ---- text

std::shared_ptr<engine::TextObject> newText(engine::Group* parent, const std::string& text, float x, float y,
                                            float size, std::optional<float> anchorX) {
  auto t = engine::newText(parent, text, x, y, fontName(), size);
  applyAnchor(*t, anchorX);
  t->setFillColor(1, 1, 1);
  return t;
}

// The shadow keeps its black, so recolouring a title does not tint what lies behind it.
void ShadowText::setFillColor(float r, float g, float b) {
  front_->setFillColor(r, g, b);
}

void ShadowText::setText(const std::string& text) {
  shadow_->setText(text);
  front_->setText(text);
}

std::shared_ptr<ShadowText> newTextWithShadow(engine::Group* parent, const std::string& text, float x, float y,
                                              float size, std::optional<float> anchorX) {
  auto g = std::make_shared<ShadowText>();
  g->setPosition(x, y);
  if (parent) parent->insert(g);
  // The shadow is inserted before the front copy so that the front is drawn over it.
  g->shadow_ = newText(g.get(), text, 3, 3, size, anchorX);
  g->shadow_->setFillColor(0, 0, 0);
  g->shadow_->setAlpha(0.2f);
  g->front_ = newText(g.get(), text, 0, 0, size, anchorX);
  return g;
}

void TextBlock::setFillColor(float r, float g, float b) {
  for (const auto& line : texts) {
    // A shadowed line is a group holding two copies. The cast reaches ShadowText's own
    // setFillColor, which colours the front and leaves the shadow alone.
    if (auto* s = dynamic_cast<ShadowText*>(line.get()))
      s->setFillColor(r, g, b);
    else
      line->setFillColor(r, g, b);
  }
}

std::shared_ptr<TextBlock> newTextLine(engine::Group* parent, const std::string& text, float x, float y, float size,
                                       float lineHeight, TextLineOptions options) {
  auto block = std::make_shared<TextBlock>();
  block->setPosition(x, y);
  if (parent) parent->insert(block);
  const std::vector<std::string> lines = SystemUtility::split(text, '\n');
  // Half the distance between first and last line, upwards, so the block is centred on its
  // position. Three lines at height 30 sit at -30, 0 and 30; two sit at -15 and 15.
  const float top = -static_cast<float>(lines.size() - 1) * lineHeight / 2;
  for (size_t i = 0; i < lines.size(); ++i) {
    const float ly = top + static_cast<float>(i) * lineHeight;
    if (options.isShadow)
      block->texts.push_back(newTextWithShadow(block.get(), lines[i], 0, ly, size));
    else
      block->texts.push_back(newText(block.get(), lines[i], 0, ly, size));
  }
  return block;
}

// ---- buttons

void Button::press() {
  // isEnabled is not tested here: handleTouch, the back key and the focus ring each check it
  // before calling.
  if (!onRelease) return;
  // Keep this alive and the callback intact even if it removes the button.
  std::shared_ptr<DisplayObject> keep = shared_from_this();
  Callback cb = onRelease;
  cb(*this);
}

// Returns true for each phase while enabled, so the touch goes no further even when it did not
// begin on this button. Moved and Ended act only after a Began has set isFocus.
bool Button::handleTouch(const engine::TouchEvent& e) {
  if (!isEnabled) return false;  // let the touch reach what lies beneath
  auto letGo = [&] {
    isFocus = false;
    engine::setFocus(nullptr, e.id);
    setScale(xScale() + PRESS_SCALE_STEP, yScale() + PRESS_SCALE_STEP);
  };
  switch (e.phase) {
    case engine::TouchPhase::Began:
      if (!isFocus) {
        // Ties the rest of this touch to the image, so the button still hears about it once the
        // finger has left and can undo the shrink.
        engine::setFocus(image.get(), e.id);
        isFocus = true;
        setScale(xScale() - PRESS_SCALE_STEP, yScale() - PRESS_SCALE_STEP);
      }
      break;
    case engine::TouchPhase::Moved:
      if (isFocus) {
        // Sliding off clears isFocus for good: coming back does not resume the press, and the
        // Ended that follows does nothing.
        if (!contentBounds().contains(e.x, e.y)) letGo();
      }
      break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Cancelled:
      if (isFocus) {
        // Scale and focus are restored before the callback runs, because the callback may remove
        // the button or open a dialog over it.
        letGo();
        press();
      }
      break;
  }
  return true;
}

std::shared_ptr<Button> newButton(engine::Group* parent, const std::string& file, float x, float y, float xScale,
                                  float yScale, Button::Callback onRelease) {
  auto b = makeButton(parent, x, y, xScale, yScale, std::move(onRelease));
  b->image = engine::newImage(b.get(), imageFile(file));
  attachPress(b);
  return b;
}

std::shared_ptr<Button> newCircleButton(engine::Group* parent, const std::string& kind, float x, float y, float xScale,
                                        float yScale, Button::Callback onRelease) {
  auto b = makeButton(parent, x, y, xScale, yScale, std::move(onRelease));
  b->image = engine::newImage(b.get(), imageFile("button_true.png"));
  engine::newImage(b.get(), imageFile("button_kind_" + kind + ".png"));
  attachPress(b);
  return b;
}

std::shared_ptr<Button> newTextButton(engine::Group* parent, const std::string& file, const std::string& label, float x,
                                      float y, float xScale, float yScale, float labelX, float labelY, float labelSize,
                                      Button::Callback onRelease) {
  auto b = makeButton(parent, x, y, xScale, yScale, std::move(onRelease));
  b->image = engine::newImage(b.get(), imageFile(file));
  // The label is a child of the scaled group, so an xScale other than 1 stretches it along with
  // the image. labelX and labelY count from the button's centre, before scaling.
  b->text = newText(b.get(), label, labelX, labelY, labelSize);
  attachPress(b);
  return b;
}

// ---- panels

engine::GroupPtr newRoudRectDouble(engine::Group* parent, float x, float y, float width, float height, float radius) {
  auto g = engine::newGroup(parent);
  g->setPosition(x, y);
  auto rim = engine::newRoundedRect(g.get(), 0, 0, width, height, radius);
  rim->setFillColor(0, 0, 0);
  // Ten less in each direction, centred on the rim, leaves 5 points of black on every side: a 300
  // x 200 panel gets a 290 x 190 face.
  auto face = engine::newRoundedRect(g.get(), 0, 0, width - 10, height - 10, radius);
  face->setFillColor(1, 1, 1);
  return g;
}

std::shared_ptr<engine::RectObject> createBlocker(engine::Group* parent, float opacity) {
  // Cover the screen whatever the parent's offset, and a taller or wider
  // screen's edges too, wherever a sliding dialog takes it.
  engine::Vec2 centre{320, 480};
  if (parent) centre = parent->contentToLocal(320, 480);
  // Three times the larger of the real and the logical screen, so at least 1920 x 2880. Centred on
  // a 640-wide screen it reaches 640 past either edge, which is how far a dialog can slide
  // sideways before an edge shows.
  const engine::Bounds v = engine::screenBounds();
  auto r =
      engine::newRect(parent, centre.x, centre.y, 3 * std::max(v.width(), 640.0f), 3 * std::max(v.height(), 960.0f));
  r->setFillColor(0, 0, 0);
  r->setAlpha(opacity);
  r->setHitTestable(true);
  // Answering true consumes the touch, so nothing beneath the blocker receives it.
  r->setTouchListener([](const engine::TouchEvent&) { return true; });
  return r;
}

}  // namespace DrawUtility
