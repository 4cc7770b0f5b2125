#pragma once
// The display list: a tree of reference-counted objects in logical points.
// A parent owns its children; removing an object detaches it, destroys its
// physics body and marks it removed, while other holders stay valid.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

struct Vec2 {
  float x = 0, y = 0;
};

struct Bounds {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  float width() const { return xMax - xMin; }
  float height() const { return yMax - yMin; }
  bool contains(float x, float y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
};

class DisplayObject;
class Group;
namespace physics {
class Body;
}

using DisplayPtr = std::shared_ptr<DisplayObject>;
using GroupPtr = std::shared_ptr<Group>;

// Game data attached to an object (the course's body attributes, say).
struct UserData {
  virtual ~UserData() = default;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  float x = 0, y = 0;            // logical screen coordinates
  float xStart = 0, yStart = 0;  // where this touch began
  int id = 0;
  DisplayObject* target = nullptr;
};
// Returns true when the touch was handled (stops the search below it).
using TouchListener = std::function<bool(const TouchEvent&)>;

enum class Align { Left, Center, Right };

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  DisplayObject();
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  // Position in the parent's coordinates. Setting x or y moves the body too.
  float x() const { return x_; }
  float y() const { return y_; }
  void setX(float v);
  void setY(float v);
  void setPosition(float x, float y);
  float rotation() const { return rotation_; }  // degrees, clockwise
  void setRotation(float deg);
  float xScale() const { return xScale_; }
  float yScale() const { return yScale_; }
  void setXScale(float s) {
    xScale_ = s;
    moved();
  }
  void setYScale(float s) {
    yScale_ = s;
    moved();
  }
  void setScale(float s) {
    xScale_ = yScale_ = s;
    moved();
  }
  void setScale(float sx, float sy) {
    xScale_ = sx;
    yScale_ = sy;
    moved();
  }
  float alpha() const { return alpha_; }
  void setAlpha(float a) { alpha_ = a; }
  bool isVisible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  // Touches reach a visible, hit-testable object whatever its opacity (a
  // blocker at opacity 0 still catches them); switch it off to let them pass
  // (on a group: its whole subtree). Hidden objects never get touches.
  bool isHitTestable() const { return hitTestable_; }
  void setHitTestable(bool v) { hitTestable_ = v; }
  // Fill colour of shapes and text; a multiplicative tint on images.
  const Color& fill() const { return fill_; }
  void setFillColor(float r, float g, float b, float a = 1) { fill_ = {r, g, b, a}; }
  void setFillColor(const Color& c) { fill_ = c; }
  const Color& strokeColor() const { return stroke_; }
  float strokeWidth() const { return strokeWidth_; }
  void setStroke(const Color& c, float width) {
    stroke_ = c;
    strokeWidth_ = width;
  }
  // Anchor of the content relative to the position, 0..1 of its size.
  float anchorX() const { return anchorX_; }
  float anchorY() const { return anchorY_; }
  void setAnchor(float ax, float ay) {
    anchorX_ = ax;
    anchorY_ = ay;
  }

  // Unscaled content size (a group: the extent of its children).
  virtual float width() const { return 0; }
  virtual float height() const { return 0; }

  Group* parent() const { return parent_; }
  // Detach from the parent, destroy the physics body, mark removed; a group
  // does the same to its whole subtree and lets go of its children. The touch
  // listener is dropped too, so a listener holding its own object cannot leak.
  void removeSelf();
  bool isRemoved() const { return removed_; }

  // Coordinate conversion between this object's frame and the screen. The
  // frame's origin is the object's position (its anchor point).
  Vec2 localToContent(float lx, float ly) const;
  Vec2 contentToLocal(float sx, float sy) const;
  // Axis-aligned bounds on the logical screen.
  Bounds contentBounds() const;
  // Axis-aligned bounds in an ancestor's own frame (its children's frame):
  // what stays put while the ancestor moves, so callers may keep it.
  Bounds boundsIn(const DisplayObject& ancestor) const;

  void setTouchListener(TouchListener l) { touch_ = std::move(l); }
  const TouchListener& touchListener() const { return touch_; }

  // Physics body attached by a physics world (owned here).
  physics::Body* body() const { return body_.get(); }
  void attachBody(std::unique_ptr<physics::Body> b);
  void destroyBody();

  std::unique_ptr<UserData> userData;
  template <class T>
  T* data() const {
    return dynamic_cast<T*>(userData.get());
  }

  // Free-form name for debugging and tests.
  std::string name;

  // Used by the renderer and by bodies.
  virtual bool isGroup() const { return false; }
  // Called by the body sync after a physics step (no body feedback).
  void syncFromBody(float x, float y, float rotationDeg) {
    x_ = x;
    y_ = y;
    rotation_ = rotationDeg;
    moved();
  }
  // Local affine transform: content point -> parent point.
  void localTransform(float m[6]) const;
  // Content point -> screen point, every ancestor applied. Kept until any
  // object anywhere moves, turns, scales or changes parent.
  void screenTransform(float m[6]) const;
  // Any placement changed: every kept screen transform is stale.
  static void moved() { ++transformEpoch_; }

 protected:
  friend class Group;
  virtual void onRemoved() {}
  float x_ = 0, y_ = 0, rotation_ = 0, xScale_ = 1, yScale_ = 1, alpha_ = 1;
  mutable float turnedBy_ = 0, cos_ = 1, sin_ = 0;  // rotation_'s, as last computed
  mutable float screen_[6] = {1, 0, 0, 1, 0, 0};
  mutable uint64_t screenEpoch_ = 0;  // the epoch screen_ was computed in
  static inline uint64_t transformEpoch_ = 1;
  float anchorX_ = 0.5f, anchorY_ = 0.5f;
  bool visible_ = true, hitTestable_ = true, removed_ = false;
  Color fill_{1, 1, 1, 1};
  Color stroke_{0, 0, 0, 0};
  float strokeWidth_ = 0;
  Group* parent_ = nullptr;
  TouchListener touch_;
  std::unique_ptr<physics::Body> body_;
};

class Group : public DisplayObject {
 public:
  Group();
  ~Group() override;
  bool isGroup() const override { return true; }
  // Appends (on top) or inserts at a 0-based index (clamped); a child of
  // another group moves here, one already here moves to the new place.
  // Inserting a removed object, the group itself or one of its ancestors is ignored.
  void insert(const DisplayPtr& child);
  void insert(int index, const DisplayPtr& child);
  // Detaches without destroying (removeSelf destroys).
  void remove(const DisplayPtr& child);
  int numChildren() const { return static_cast<int>(children_.size()); }
  const DisplayPtr& child(int i) const { return children_[static_cast<size_t>(i)]; }
  const std::vector<DisplayPtr>& children() const { return children_; }
  int indexOf(const DisplayObject* child) const;
  void toFront(DisplayObject* child);
  void toBack(DisplayObject* child);
  float width() const override;
  float height() const override;
  // Groups have no content anchor: their origin is their position.

 protected:
  void onRemoved() override;
  std::vector<DisplayPtr> children_;
};

class ImageObject : public DisplayObject {
 public:
  ImageObject(std::string file, float w, float h) : file_(std::move(file)), w_(w), h_(h) {}
  const std::string& file() const { return file_; }
  float width() const override { return w_; }
  float height() const override { return h_; }
  // Source rectangle in the image (a frame of a sheet); whole image by default.
  int srcX = 0, srcY = 0, srcW = 0, srcH = 0;

 protected:
  std::string file_;
  float w_, h_;
};

class RectObject : public DisplayObject {
 public:
  RectObject(float w, float h, float radius = 0) : w_(w), h_(h), radius_(radius) {}
  float width() const override { return w_; }
  float height() const override { return h_; }
  void setSize(float w, float h) {
    w_ = w;
    h_ = h;
  }
  float cornerRadius() const { return radius_; }

 private:
  float w_, h_, radius_;
};

class CircleObject : public DisplayObject {
 public:
  explicit CircleObject(float r) : r_(r) {}
  float radius() const { return r_; }
  float width() const override { return 2 * r_; }
  float height() const override { return 2 * r_; }

 private:
  float r_;
};

class TextObject : public DisplayObject {
 public:
  TextObject(std::string text, std::string font, float size);
  const std::string& text() const { return text_; }
  void setText(std::string t);
  const std::string& font() const { return font_; }
  float fontSize() const { return size_; }
  void setFontSize(float s);
  // Horizontal anchor of the text block; lines are laid out with this alignment.
  Align align() const { return align_; }
  void setAlign(Align a);
  float width() const override;
  float height() const override;

 private:
  void measure() const;
  std::string text_, font_;
  float size_;
  Align align_ = Align::Center;
  mutable bool measured_ = false;
  mutable float w_ = 0, h_ = 0;
};

// A frame animation cut from an image sheet of equal frames laid out in rows.
class SpriteObject : public ImageObject {
 public:
  SpriteObject(std::string sheet, float sheetW, float sheetH, int frameW, int frameH, int frameCount,
               float frameTimeMs);
  float width() const override { return static_cast<float>(frameW_); }
  float height() const override { return static_cast<float>(frameH_); }
  void setFrame(int frame);  // 1-based, as the game counts frames
  int frame() const { return frame_; }
  int frameCount() const { return frameCount_; }
  void play();
  void pause();
  bool isPlaying() const { return playing_; }
  // Advanced by the frame loop on logic time.
  void advance(float ms);

 private:
  int frameW_, frameH_, frameCount_, frame_ = 1, columns_;
  float frameTimeMs_, elapsed_ = 0;
  bool playing_ = false;

 public:
  bool tracked_ = false;  // frame loop bookkeeping: in the sprite registry
};

// Root of everything drawn. Scenes, toasts and dialogs live in its children.
Group& stage();
GroupPtr stagePtr();
// Drawn above the stage and hit-tested before it: native-looking alerts and
// the text field live here, above every scene and dialog.
Group& systemOverlay();

// The physical screen (window) in logical coordinates: 0, 0, 640, 960 plus
// whatever a taller or wider window shows round it (engine/render/ScreenFit.h).
// Offscreen it is the screen of --window's shape, else the logical screen.
Bounds screenBounds();
constexpr float kContentWidth = 640, kContentHeight = 960;

// Size of an image file in points; throws std::runtime_error when missing,
// so a wrong name fails loudly.
Vec2 imageSize(const std::string& file);
// Reads the size of every picture in the image folder ahead of its first use,
// so that the first crow or ability of a race does not wait for the disk: at
// most `files` more files a call (each file is read once), true once every
// size is known.
bool preloadImageSizes(size_t files = SIZE_MAX);
// Files came into the image folder: the next preloadImageSizes lists it
// again and reads the sizes it does not know yet.
void rescanImageSizes();
// The folder holding images/, audios/ and fonts/ (beside the binary by default).
// Image names are relative to its images/ folder ("images/" in front is accepted).
void setAssetRoot(const std::string& dir);
const std::string& assetRoot();

// Factories. `parent` may be null (then the object is detached). Positions
// are those of the anchor point (the centre by default).
GroupPtr newGroup(Group* parent);
std::shared_ptr<ImageObject> newImage(Group* parent, const std::string& file);
std::shared_ptr<ImageObject> newImage(Group* parent, const std::string& file, float x, float y);
std::shared_ptr<RectObject> newRect(Group* parent, float x, float y, float w, float h);
std::shared_ptr<RectObject> newRoundedRect(Group* parent, float x, float y, float w, float h, float radius);
std::shared_ptr<CircleObject> newCircle(Group* parent, float x, float y, float radius);
std::shared_ptr<TextObject> newText(Group* parent, const std::string& text, float x, float y, const std::string& font,
                                    float size);
std::shared_ptr<SpriteObject> newSprite(Group* parent, const std::string& sheet, int frameW, int frameH, int frameCount,
                                        float frameTimeMs);

// Live display objects in the process (for reports and leak checks).
long liveDisplayObjects();

}  // namespace engine
