#pragma once
// The drawing helpers every text, button and panel is built from.
// Positions are relative to the parent group on the 640 x 960 logical screen.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Display.h"

namespace DrawUtility {

// "HuiFontP109" on Android, "HuiFontP" everywhere else.
std::string fontName();
// An image name under the image directory ("images/" + name, once).
std::string imageFile(const std::string& name);

// Two copies of one text: a black shadow at (3, 3), opacity 0.2, and the front copy.
class ShadowText : public engine::Group {
 public:
  void setFillColor(float r, float g, float b);  // the front copy only
  void setText(const std::string& text);         // both copies
  const std::shared_ptr<engine::TextObject>& front() const { return front_; }
  const std::shared_ptr<engine::TextObject>& shadow() const { return shadow_; }

 private:
  friend std::shared_ptr<ShadowText> newTextWithShadow(engine::Group*, const std::string&, float, float, float,
                                                       std::optional<float>);
  std::shared_ptr<engine::TextObject> front_, shadow_;
};

// Lines of one text cut at each newline, centred on the group's position.
class TextBlock : public engine::Group {
 public:
  std::vector<engine::DisplayPtr> texts;  // top line first
  void setFillColor(float r, float g, float b);
};

struct TextLineOptions {
  bool isShadow = false;
};

// A pressable image. The release callback runs when a touch that began on it
// ends while still on it; a touch that slides off cancels the press.
class Button : public engine::Group {
 public:
  using Callback = std::function<void(Button&)>;
  bool isEnabled = true;
  bool isFocus = false;
  // Whether the arrows and the gamepad's d-pad may put their ring on it (the
  // race's pause button has keys of its own: Start and the back key).
  bool keyFocusable = true;
  std::shared_ptr<engine::ImageObject> image;
  std::shared_ptr<engine::TextObject> text;  // text buttons only
  Callback onRelease;
  // Runs the release callback as a press would (the back key uses this).
  void press();

 private:
  friend void attachPress(const std::shared_ptr<Button>& b);
  bool handleTouch(const engine::TouchEvent& e);
};

std::shared_ptr<engine::TextObject> newText(engine::Group* parent, const std::string& text, float x, float y,
                                            float size, std::optional<float> anchorX = std::nullopt);
std::shared_ptr<ShadowText> newTextWithShadow(engine::Group* parent, const std::string& text, float x, float y,
                                              float size, std::optional<float> anchorX = std::nullopt);
std::shared_ptr<TextBlock> newTextLine(engine::Group* parent, const std::string& text, float x, float y, float size,
                                       float lineHeight, TextLineOptions options = {});
std::shared_ptr<Button> newButton(engine::Group* parent, const std::string& file, float x, float y, float xScale,
                                  float yScale, Button::Callback onRelease);
// kind: "close", "next" or "pause" (symbol "button_kind_" + kind + ".png" on "button_true.png").
std::shared_ptr<Button> newCircleButton(engine::Group* parent, const std::string& kind, float x, float y, float xScale,
                                        float yScale, Button::Callback onRelease);
std::shared_ptr<Button> newTextButton(engine::Group* parent, const std::string& file, const std::string& label, float x,
                                      float y, float xScale, float yScale, float labelX, float labelY, float labelSize,
                                      Button::Callback onRelease);
// A white panel with a 5-point black rim.
engine::GroupPtr newRoudRectDouble(engine::Group* parent, float x, float y, float width, float height, float radius);
// A black rectangle over the whole logical screen that swallows every touch,
// also at opacity 0.
std::shared_ptr<engine::RectObject> createBlocker(engine::Group* parent, float opacity);

}  // namespace DrawUtility
