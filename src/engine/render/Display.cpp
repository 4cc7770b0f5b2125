/*
 * Keeps the tree of display objects, works out where each lies on the screen and how large it is,
 * and finds the size of image files. Placement setters raise one shared epoch; screenTransform
 * compares its kept matrix with that epoch and recomputes through the parents when it is behind,
 * and the bounds and coordinate conversions build on the result. Removal runs from removeSelf
 * through onRemoved down the subtree. The factories look up image sizes first, then build an
 * object and insert it into its parent. Apart from the live count, the shared state has no
 * locking, so the tree and the size table need one thread at a time.
 */
#include "engine/render/Display.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

#include "engine/Maths.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Affine.h"
#include "engine/render/Fonts.h"

namespace engine {
namespace {

// Raised by the DisplayObject constructor and lowered by its destructor, so it also counts removed
// objects that somebody still holds.
std::atomic<long> gLive{0};
std::string gAssetRoot;
// Keyed by the name as callers give it, not by full path, so the entries hold for the current
// asset root only.
std::unordered_map<std::string, Vec2> gImageSizes;
// The image folder's pictures whose sizes preloadImageSizes reads, and how far
// it has got: the folder is listed once, each file read once.
struct SizeScan {
  std::vector<std::filesystem::path> files;
  // Index of the first file not yet handled; the scan is finished when it reaches files.size().
  size_t next = 0;
  bool listed = false;
};
SizeScan gSizeScan;

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// The first point replaces the box instead of widening it: otherwise the default box at 0, 0 would
// drag the origin into bounds that lie, say, between 100 and 200.
void grow(Bounds& b, bool& any, Vec2 p) {
  if (!any) {
    b = {p.x, p.y, p.x, p.y};
    any = true;
    return;
  }
  b.xMin = std::min(b.xMin, p.x);
  b.yMin = std::min(b.yMin, p.y);
  b.xMax = std::max(b.xMax, p.x);
  b.yMax = std::max(b.yMax, p.y);
}

// Bounds of o's content (for a group: its subtree) under m, which maps o's
// local frame to the frame the bounds are wanted in.
void accumulate(const DisplayObject& o, const Affine& m, Bounds& b, bool& any) {
  if (o.isGroup()) {
    // A child's local transform is applied first, then m. A group adds no point of its own, so an
    // empty one leaves any as it was. Visibility is not looked at: hidden children count too.
    for (const auto& c : static_cast<const Group&>(o).children()) accumulate(*c, m * Affine::local(*c), b, any);
    return;
  }
  const Bounds r = contentRect(o);
  // All four corners are needed once the object is turned. For a centred 100 by 100 square at 45
  // degrees, the corners (-50, -50) and (50, 50) both land on x = 0; the other two give the true
  // width of about 141.
  grow(b, any, m.apply(r.xMin, r.yMin));
  grow(b, any, m.apply(r.xMax, r.yMin));
  grow(b, any, m.apply(r.xMin, r.yMax));
  grow(b, any, m.apply(r.xMax, r.yMax));
}

// A non-empty environment variable wins unchecked. Otherwise a folder counts as the root when it
// holds "fonts", tried beside the binary, one level up, then in the installed layout; if none
// fits, the binary's own folder is returned.
std::string defaultAssetRoot() {
  if (const char* env = std::getenv("PEDALRUSH_ASSET_ROOT"); env && *env) return env;
  char* base = SDL_GetBasePath();
  std::string root = base ? base : ".";
  // SDL allocated the path, and root already holds a copy of it.
  SDL_free(base);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // Tools built in a subfolder of the build (benchmarks) use the assets above them.
  std::error_code ec;
  // The trailing slashes had to go first: parent_path of "/a/b/" is "/a/b", not "/a".
  const std::filesystem::path here(root);
  if (std::filesystem::exists(here / "fonts", ec)) return root;
  if (std::filesystem::exists(here.parent_path() / "fonts", ec)) return here.parent_path().string();
  // Installed: bin/pedalrush with its assets in share/pedalrush.
  const std::filesystem::path shared = here.parent_path() / "share" / "pedalrush";
  if (std::filesystem::exists(shared / "fonts", ec)) return shared.string();
  return root;
}

// Reads only the first 24 bytes, so no pixels are decoded. False means a short, missing or non-PNG
// file, and out is then left untouched.
bool readPngSize(const std::string& path, Vec2& out) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[24];
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(sig, sig + 8, h)) return false;
  auto be = [&](int i) {
    return (uint32_t(h[i]) << 24) | (uint32_t(h[i + 1]) << 16) | (uint32_t(h[i + 2]) << 8) | h[i + 3];
  };
  // PNG stores width at byte 16 and height at byte 20, high byte first: 00 00 02 80 is 640.
  out = {static_cast<float>(be(16)), static_cast<float>(be(20))};
  return true;
}

}  // namespace

// ---- DisplayObject ----
DisplayObject::DisplayObject() {
  ++gLive;
}
DisplayObject::~DisplayObject() {
  --gLive;
}

// The placement setters share one pattern: store, mark kept screen transforms stale, then hand the
// whole placement to the body. syncFromBody is the way back and leaves the body alone, so the two
// do not echo each other.
void DisplayObject::setX(float v) {
  x_ = v;
  moved();
  if (body_) body_->setTransform(x_, y_, rotation_);
}
void DisplayObject::setY(float v) {
  y_ = v;
  moved();
  if (body_) body_->setTransform(x_, y_, rotation_);
}
void DisplayObject::setPosition(float x, float y) {
  x_ = x;
  y_ = y;
  moved();
  if (body_) body_->setTransform(x_, y_, rotation_);
}
void DisplayObject::setRotation(float deg) {
  rotation_ = deg;
  moved();
  if (body_) body_->setTransform(x_, y_, rotation_);
}

// Scales first, then turns, then moves. With a rotation of 90 and an x scale of 2, the point (10,
// 0) lands 20 below the position, as y grows downwards.
void DisplayObject::localTransform(float m[6]) const {
  // Most objects never turn, and those that do keep an angle for a while:
  // the sine and cosine are kept with the angle they belong to.
  if (rotation_ != turnedBy_) {
    const float r = rotation_ * kDegToRad;
    cos_ = engine::math::cos(r);
    sin_ = engine::math::sin(r);
    turnedBy_ = rotation_;
  }
  const float c = cos_, s = sin_;
  m[0] = c * xScale_;
  m[1] = s * xScale_;
  m[2] = -s * yScale_;
  m[3] = c * yScale_;
  m[4] = x_;
  m[5] = y_;
}

// Epochs start at 1 and screenEpoch_ at 0, so the first call always computes. The recursion
// refreshes each stale ancestor on the way, so siblings asked later reuse their parent's matrix.
// Code that changes a placement field without calling moved() would leave old matrices in use.
void DisplayObject::screenTransform(float out[6]) const {
  if (screenEpoch_ != transformEpoch_) {
    Affine m = Affine::local(*this);
    if (parent_) {
      float pm[6];
      parent_->screenTransform(pm);
      m = Affine::fromArray(pm) * m;
    }
    screen_[0] = m.a;
    screen_[1] = m.b;
    screen_[2] = m.c;
    screen_[3] = m.d;
    screen_[4] = m.tx;
    screen_[5] = m.ty;
    screenEpoch_ = transformEpoch_;
  }
  std::copy(screen_, screen_ + 6, out);
}

Affine worldTransform(const DisplayObject& o) {
  float m[6];
  o.screenTransform(m);
  return Affine::fromArray(m);
}

Vec2 DisplayObject::localToContent(float lx, float ly) const {
  return worldTransform(*this).apply(lx, ly);
}

// With a scale of 0 there is no inverse; Affine then gives an all-zero matrix and the answer is
// (0, 0).
Vec2 DisplayObject::contentToLocal(float sx, float sy) const {
  return worldTransform(*this).inverse().apply(sx, sy);
}

namespace {
// The bounds of o's pictures under m; an empty object is its origin's point.
Bounds boundsUnder(const DisplayObject& o, const Affine& m) {
  Bounds b;
  bool any = false;
  accumulate(o, m, b, any);
  if (!any) {
    const Vec2 p = m.apply(0, 0);
    b = {p.x, p.y, p.x, p.y};
  }
  return b;
}
}  // namespace

Bounds DisplayObject::contentBounds() const {
  return boundsUnder(*this, worldTransform(*this));
}

Bounds DisplayObject::boundsIn(const DisplayObject& ancestor) const {
  Affine m = Affine::local(*this);
  // The ancestor's own transform is left out, which keeps the result in its children's frame. If
  // the given object is not above this one, the walk runs to the root and the root's transform is
  // included.
  for (const Group* p = parent(); p && p != &ancestor; p = p->parent()) m = Affine::local(*p) * m;
  return boundsUnder(*this, m);
}

void DisplayObject::removeSelf() {
  if (removed_) return;
  auto keep = weak_from_this().lock();  // the parent may hold the last reference
  // Set before anything is detached, so a repeated call during the teardown returns at once.
  removed_ = true;
  if (parent_) parent_->remove(keep ? keep : DisplayPtr());
  parent_ = nullptr;
  moved();
  destroyBody();
  touch_ = nullptr;
  onRemoved();
}

void DisplayObject::attachBody(std::unique_ptr<physics::Body> b) {
  body_ = std::move(b);
}
void DisplayObject::destroyBody() {
  // Moved out first: the body's teardown may look back at its owner.
  auto b = std::move(body_);
  b.reset();
}

// ---- Group ----
Group::Group() {
  anchorX_ = anchorY_ = 0;
}

// Children held elsewhere outlive the group, so their raw parent pointers are cleared, and their
// kept transforms, which included this group, are made stale.
Group::~Group() {
  for (auto& c : children_) c->parent_ = nullptr;
  moved();
}

void Group::insert(const DisplayPtr& child) {
  insert(numChildren(), child);
}

void Group::insert(int index, const DisplayPtr& child) {
  if (!child || child->isRemoved()) return;
  for (const DisplayObject* p = this; p; p = p->parent_)
    if (p == child.get()) return;  // would make a cycle
  // child may be a reference into the very vector that is erased from below; the copy keeps the
  // object alive and the pointer valid.
  DisplayPtr keep = child;
  if (Group* old = child->parent_) {
    auto& v = old->children_;
    auto it = std::find(v.begin(), v.end(), child);
    if (it != v.end()) {
      // Erasing an earlier entry shifts the rest down by one. In [A, B, C], moving A to index 2
      // becomes index 1 of [B, C] and gives [B, A, C], so A still lands in front of C.
      if (old == this && it - v.begin() < index) --index;
      v.erase(it);
    }
  }
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, keep);
  keep->parent_ = this;
  moved();
}

void Group::remove(const DisplayPtr& child) {
  if (!child || child->parent_ != this) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // As in insert, child may refer to the slot being erased, so the object is held here until its
  // parent pointer is cleared.
  DisplayPtr keep = *it;
  children_.erase(it);
  keep->parent_ = nullptr;
  moved();
}

int Group::indexOf(const DisplayObject* child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

// The last child is on top. Reordering changes no transform, so moved() is not needed here or in
// toBack.
void Group::toFront(DisplayObject* child) {
  const int i = indexOf(child);
  if (i < 0) return;
  DisplayPtr keep = children_[static_cast<size_t>(i)];
  children_.erase(children_.begin() + i);
  children_.push_back(std::move(keep));
}

void Group::toBack(DisplayObject* child) {
  const int i = indexOf(child);
  if (i < 0) return;
  DisplayPtr keep = children_[static_cast<size_t>(i)];
  children_.erase(children_.begin() + i);
  children_.insert(children_.begin(), std::move(keep));
}

// Measured under the identity transform: the group's own scale and rotation are left out, while
// those of its children count.
float Group::width() const {
  Bounds b;
  bool any = false;
  accumulate(*this, Affine{}, b, any);
  return any ? b.width() : 0;
}

float Group::height() const {
  Bounds b;
  bool any = false;
  accumulate(*this, Affine{}, b, any);
  return any ? b.height() : 0;
}

void Group::onRemoved() {
  // The list is taken out and each parent pointer cleared first, so a child's removeSelf does not
  // search or change the list being walked.
  auto kids = std::move(children_);
  children_.clear();
  for (auto& c : kids) {
    c->parent_ = nullptr;
    c->removeSelf();
  }
  moved();
}

// ---- Text ----
TextObject::TextObject(std::string text, std::string font, float size)
    : text_(std::move(text)), font_(std::move(font)), size_(size) {}

void TextObject::setText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  measured_ = false;
}
void TextObject::setFontSize(float s) {
  size_ = s;
  measured_ = false;
}
void TextObject::setAlign(Align a) {
  align_ = a;
  anchorX_ = a == Align::Left ? 0.0f : a == Align::Right ? 1.0f : 0.5f;
}
// Runs on the first size query after a change, so several changes in a row cost one measurement.
void TextObject::measure() const {
  const Vec2 s = fonts::measure(text_, size_);
  w_ = s.x;
  h_ = s.y;
  measured_ = true;
}
float TextObject::width() const {
  if (!measured_) measure();
  return w_;
}
float TextObject::height() const {
  if (!measured_) measure();
  return h_;
}

// ---- Sprite ----
SpriteObject::SpriteObject(std::string sheet, float sheetW, float sheetH, int frameW, int frameH, int frameCount,
                           float frameTimeMs)
    : ImageObject(std::move(sheet), sheetW, sheetH),
      frameW_(std::max(1, frameW)),
      frameH_(std::max(1, frameH)),
      frameCount_(std::max(1, frameCount)),
      columns_(std::max(1, static_cast<int>(sheetW) / std::max(1, frameW))),
      frameTimeMs_(frameTimeMs > 0 ? frameTimeMs : 1) {
  setFrame(1);
}

// Out-of-range frames are clamped. With 4 columns of 64 by 64 frames, frame 6 has i = 5, so column
// 1, row 1, and the source starts at (64, 64).
void SpriteObject::setFrame(int frame) {
  frame_ = std::clamp(frame, 1, frameCount_);
  const int i = frame_ - 1;
  srcX = (i % columns_) * frameW_;
  srcY = (i / columns_) * frameH_;
  srcW = frameW_;
  srcH = frameH_;
  elapsed_ = 0;
}

void SpriteObject::play() {
  playing_ = true;
  // Empty when no shared_ptr owns the sprite; it is then marked as playing but not registered for
  // advancing.
  auto self = std::dynamic_pointer_cast<SpriteObject>(weak_from_this().lock());
  if (self) trackSprite(self);
}
void SpriteObject::pause() {
  playing_ = false;
}

void SpriteObject::advance(float ms) {
  if (!playing_) return;
  float e = elapsed_ + ms;
  int f = frame_;
  // One long step may pass several frames: from frame 3 of 4 with 30 ms elapsed and 40 ms frames,
  // a step of 50 ms passes 4 and ends on 1. The constructor keeps the frame time above 0, without
  // which this loop would not end.
  while (e + 1e-3f >= frameTimeMs_) {  // frame lengths like 16.67 ms are not exact
    e -= frameTimeMs_;
    f = f % frameCount_ + 1;
  }
  // The tolerance can let a frame end slightly early and leave a tiny negative rest.
  e = std::max(0.0f, e);
  if (f != frame_) setFrame(f);
  // Stored last, because setFrame resets elapsed_ and the leftover time would be lost.
  elapsed_ = e;
}

// ---- Roots, assets, factories ----
Group& stage() {
  return *stagePtr();
}
GroupPtr stagePtr() {
  static GroupPtr s = std::make_shared<Group>();
  return s;
}
Group& systemOverlay() {
  static GroupPtr s = std::make_shared<Group>();
  return *s;
}

void setAssetRoot(const std::string& dir) {
  gAssetRoot = dir;
  while (gAssetRoot.size() > 1 && gAssetRoot.back() == '/') gAssetRoot.pop_back();
  // Sizes, the scan and open fonts all belong to the old root. An empty dir makes the next
  // assetRoot() work out the default again.
  gImageSizes.clear();
  gSizeScan = {};
  fonts::closeAll();
}

const std::string& assetRoot() {
  if (gAssetRoot.empty()) gAssetRoot = defaultAssetRoot();
  return gAssetRoot;
}

// "a.png" and "images/a.png" give the same path; an absolute path passes through unchanged.
std::string imagePath(const std::string& file) {
  if (!file.empty() && file.front() == '/') return file;
  if (file.rfind("images/", 0) == 0) return assetRoot() + "/" + file;
  return assetRoot() + "/images/" + file;
}

bool preloadImageSizes(size_t files) {
  SizeScan& scan = gSizeScan;
  if (!scan.listed) {
    // Set before listing, so a folder that cannot be opened is not tried on every call: the list
    // stays empty and the scan counts as finished.
    scan.listed = true;
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(assetRoot()) / "images";
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
      if (entry.is_regular_file(ec) && entry.path().extension() == ".png") scan.files.push_back(entry.path());
  }
  for (size_t n = 0; n < files && scan.next < scan.files.size(); ++n, ++scan.next) {
    const std::filesystem::path& path = scan.files[scan.next];
    // Files already known and files with an unreadable header also use up one of this call's
    // `files`; the latter are left to imageSize.
    if (gImageSizes.count(path.filename().string())) continue;
    Vec2 size;
    if (!readPngSize(path.string(), size)) continue;
    // Both ways the game names a picture.
    const std::string name = path.filename().string();
    gImageSizes.emplace(name, size);
    gImageSizes.emplace("images/" + name, size);
  }
  return scan.next >= scan.files.size();
}

void rescanImageSizes() {
  // Known sizes stay in the table, so the new pass skips those files without opening them.
  gSizeScan = {};
}

Vec2 imageSize(const std::string& file) {
  if (auto it = gImageSizes.find(file); it != gImageSizes.end()) return it->second;
  const std::string path = imagePath(file);
  Vec2 size;
  if (!readPngSize(path, size)) {
    // Anything without a readable PNG header is decoded in full just for its size. A failure
    // throws before anything is stored, so a later call tries again.
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) throw std::runtime_error("image not found: " + path);
    size = {static_cast<float>(s->w), static_cast<float>(s->h)};
    SDL_FreeSurface(s);
  }
  gImageSizes.emplace(file, size);
  return size;
}

namespace {
template <class T>
std::shared_ptr<T> place(Group* parent, std::shared_ptr<T> o) {
  if (parent) parent->insert(o);
  return o;
}
}  // namespace

GroupPtr newGroup(Group* parent) {
  return place(parent, std::make_shared<Group>());
}

std::shared_ptr<ImageObject> newImage(Group* parent, const std::string& file) {
  // Throws for a missing file before an object exists, so the parent is left unchanged.
  const Vec2 s = imageSize(file);
  return place(parent, std::make_shared<ImageObject>(file, s.x, s.y));
}

std::shared_ptr<ImageObject> newImage(Group* parent, const std::string& file, float x, float y) {
  auto o = newImage(parent, file);
  o->setPosition(x, y);
  return o;
}

std::shared_ptr<RectObject> newRect(Group* parent, float x, float y, float w, float h) {
  auto o = std::make_shared<RectObject>(w, h);
  o->setPosition(x, y);
  return place(parent, o);
}

std::shared_ptr<RectObject> newRoundedRect(Group* parent, float x, float y, float w, float h, float radius) {
  auto o = std::make_shared<RectObject>(w, h, std::max(0.0f, radius));
  o->setPosition(x, y);
  return place(parent, o);
}

std::shared_ptr<CircleObject> newCircle(Group* parent, float x, float y, float radius) {
  auto o = std::make_shared<CircleObject>(radius);
  o->setPosition(x, y);
  return place(parent, o);
}

std::shared_ptr<TextObject> newText(Group* parent, const std::string& text, float x, float y, const std::string& font,
                                    float size) {
  auto o = std::make_shared<TextObject>(text, font, size);
  o->setPosition(x, y);
  return place(parent, o);
}

std::shared_ptr<SpriteObject> newSprite(Group* parent, const std::string& sheet, int frameW, int frameH, int frameCount,
                                        float frameTimeMs) {
  const Vec2 s = imageSize(sheet);
  auto o = std::make_shared<SpriteObject>(sheet, s.x, s.y, frameW, frameH, frameCount, frameTimeMs);
  // Registered at once but not started: advance does nothing until play() is called.
  trackSprite(o);
  return place(parent, o);
}

long liveDisplayObjects() {
  return gLive.load();
}

}  // namespace engine
