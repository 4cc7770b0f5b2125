// The course object: construction, the per-frame course loop in its fixed
// step order, title-mode scrolling, and the operations the race calls.
#include "course/CourseManager.h"

#include <algorithm>
#include <stdexcept>

#include "core/RunState.h"
#include "core/SystemUtility.h"
#include "course/CourseExternal.h"
#include "course/CourseState.h"
#include "engine/render/Affine.h"

// Ties the course together: CourseManager owns one CourseState and passes the race's calls to
// functions that work on it. start puts either runLoop or titleLoop in the state's loop registry.
// Each frame the race loop sweeps old objects, checks distance marks and the item section, builds
// some queued bodies, decides new road when the cursor comes near the screen, then updates zoom
// and camera. The title loop keeps the building and scrolls by itself. pause, resume and dispose
// act on the same registries.
float CourseState::distance() const {
  return static_cast<float>(runState().scoreDistance);
}
// A 0 for the other axis is enough here and in the three conversions below because the world group
// zooms and scrolls but does not turn.
float CourseState::screenX(float wx) const {
  return world->localToContent(wx, 0).x;
}
float CourseState::screenY(float wy) const {
  return world->localToContent(0, wy).y;
}
float CourseState::worldXOfScreen(float sx) const {
  return world->contentToLocal(sx, 0).x;
}
float CourseState::worldYOfScreen(float sy) const {
  return world->contentToLocal(0, sy).y;
}

namespace course {

float screenRight(const engine::Affine& worldToScreen, const engine::DisplayObject& o, const engine::Group& world,
                  CachedBounds& cache) {
  // Measuring is skipped while the object still matches its cached state; the camera's own motion
  // needs no new measurement, as it comes in through worldToScreen.
  if (!cache.matches(o)) {
    cache.inWorld = o.boundsIn(world);
    cache.x = o.x();
    cache.y = o.y();
    cache.rotation = o.rotation();
    cache.xScale = o.xScale();
    cache.yScale = o.yScale();
    cache.valid = true;
  }
  const engine::Bounds& b = cache.inWorld;
  // The world group only zooms and scrolls, but take every corner anyway.
  float right = worldToScreen.apply(b.xMin, b.yMin).x;
  right = std::max(right, worldToScreen.apply(b.xMax, b.yMin).x);
  right = std::max(right, worldToScreen.apply(b.xMin, b.yMax).x);
  return std::max(right, worldToScreen.apply(b.xMax, b.yMax).x);
}

void walkObjects(CourseState& s) {
  const float playerX = s.player ? s.player->x() : 0;
  const engine::Affine toScreen = engine::worldTransform(*s.world);
  auto& objs = s.objects;
  // Survivors are moved forward over dropped entries, which keeps their order and makes one pass
  // enough; the resize at the end cuts the tail.
  size_t keep = 0;
  for (size_t i = 0; i < objs.size(); ++i) {
    CourseObject& o = objs[i];
    bool drop = false;
    if (isGone(*o.obj)) {
      drop = true;
    } else {
      const float right = screenRight(toScreen, *o.obj, *s.world, o.bounds);
      BodyAttr* a = bodyAttr(o.obj.get());
      switch (o.kind) {
        case ObjKind::Gem:
        case ObjKind::FallingGem:
          // A visible gem that is not big and lies more than 20 behind the rider breaks the run of
          // collected gems. Falling gems are exempt.
          if (o.kind == ObjKind::Gem && a && a->attr2 != Attr2::Big && o.obj->isVisible() && s.player &&
              o.obj->x() < playerX - 20 && runState().itemConnectGetNum > 0)
            runState().itemConnectGetNum = 0;
          drop = right < 0;
          break;
        case ObjKind::ItemBox:
          drop = right < 0;
          // The label shares the box's group, so the group has to go too.
          if (drop && a) {
            if (auto g = a->itemGroup.lock()) g->removeSelf();
          }
          break;
        case ObjKind::Trap:
          if (a && a->isTrap && a->attr2 == Attr2::Drop && right < CourseState::TRAP_RELEASE_SCREEN_X) {
            a->isTrap = false;
            // Its body may still wait in the build queue: make the queue's
            // front up to it now rather than leave the trap hanging.
            if (!o.obj->body()) buildPending(s, s.pendingBodies.size());
            if (auto* b = o.obj->body()) b->setType(engine::physics::BodyType::Dynamic);
          }
          drop = right < -200;
          break;
        default:
          drop = right < -200;
          break;
      }
      if (drop) o.obj->removeSelf();
    }
    if (drop) {
      // An object's mover loop ends with it, also when something else removed the object earlier.
      if (o.mover) s.loops.remove(o.mover);
      continue;
    }
    if (keep != i) objs[keep] = std::move(o);
    ++keep;
  }
  objs.resize(keep);
}

// A per-frame budget given for 60 fps, the same per second at 30 fps: a
// frame at 30 covers twice the road, so it must build twice as much or the
// rider outruns the queue.
size_t perFrame(size_t at60) {
  // With 3 given, an fpsC of 2 yields 3 and an fpsC of 1 yields 6; the max keeps a 0 from
  // dividing.
  return at60 * 2 / static_cast<size_t>(std::max(1, SystemUtility::fpsC()));
}

// A decision from the course loop: its bodies join the build queue.
void decideQueued(CourseState& s, const DecideOptions& opt) {
  // With a budget of 0 nothing is deferred. The flag goes back to false afterwards so that a
  // direct decideCourseType does not queue its bodies.
  s.deferBodies = s.bodiesPerFrame > 0;
  decide(s, opt);
  s.deferBodies = false;
}

void runLoop(CourseState& s) {
  walkObjects(s);
  if (s.cameraTarget) updateCameraLimit(s);
  const float d = s.distance();
  // The flag makes this mark fire once, like the one at 250; what they unlock comes 2 and 5
  // seconds later.
  if (!s.passed100 && d >= 100) {
    s.passed100 = true;
    s.timers.set(2000, [&s](const engine::TimerEvent&) { s.bigPatternsAllowed = true; });
  }
  if (!s.passed250 && d >= 250) {
    s.passed250 = true;
    s.timers.set(5000, [&s](const engine::TimerEvent&) {
      s.itemDue = true;
      setDBTimerOn(s);
    });
  }
  sectionChecks(s);
  buildPending(s, perFrame(s.bodiesPerFrame));
  removeRetired(s, perFrame(CourseState::REMOVALS_PER_FRAME));
  dropGhosts(s);
  // At most one decision a frame, taken while the road's end is left of screen x 740. Bodies it
  // queues wait for a later frame, as this frame's share was built above.
  if (s.screenX(s.cursorX) < 740) decideQueued(s, {});
  updateZoom(s);
  followCamera(s);
  showFarGround(s);
  placeCaveLight(s);
}

void titleLoop(CourseState& s) {
  // The road cursor is the right end of the title course's content, and
  // cheaper to convert than measuring the whole world group every frame.
  buildPending(s, perFrame(s.bodiesPerFrame));
  removeRetired(s, perFrame(CourseState::REMOVALS_PER_FRAME));
  dropGhosts(s);
  if (s.screenX(s.cursorX) < 1000) decideQueued(s, DecideOptions{20.0f});
  // 5 a frame at 30 fps and 2.5 at 60, so 150 a second at either rate.
  s.world->setX(s.world->x() - 5.0f / SystemUtility::fpsC());
  showFarGround(s);
}

void setDBTimerOn(CourseState& s) {
  // Without this an older timer would close the newly opened window too early.
  if (s.potWindowTimer) s.timers.cancel(s.potWindowTimer);
  s.potWindowOpen = true;
  const double ms = s.hasSkill(SkillList::LONGER_MAGIC_POT) ? 60000 : 30000;
  s.potWindowTimer = s.timers.set(ms, [&s](const engine::TimerEvent&) {
    s.potWindowOpen = false;
    s.potWindowTimer.reset();
  });
}

}  // namespace course

CourseManager::CourseManager(const std::string& mode, WorldGroupPtr world, CourseOptions options)
    : s_(std::make_unique<CourseState>()) {
  if (mode != "run" && mode != "title") throw std::invalid_argument("course mode must be run or title: " + mode);
  if (!world || !world->courseLayer) throw std::invalid_argument("course needs a world group with its layers");
  s_->titleMode = mode == "title";
  s_->world = std::move(world);
  // The parameter is empty after the move above, so physics is read through s_->world.
  s_->physics = s_->world->physicsWorld;
  s_->topLayer = std::move(options.topLayer);
  s_->broadcast = s_->titleMode ? nullptr : options.broadcast;
  const CourseExternal ext = readCourseExternal();
  s_->skillNo = ext.skillNo;
  s_->goldPotImageId = ext.goldPotImageId;
}

CourseManager::~CourseManager() {
  dispose();
}

engine::DisplayPtr CourseManager::createRoad(float dx, float dy) {
  return course::appendRoad(*s_, dx, dy);
}

void CourseManager::decideCourseType(const DecideOptions& options) {
  // Called directly, a decision is built whole, after whatever was queued.
  course::buildPending(*s_, s_->pendingBodies.size());
  course::removeRetired(*s_, s_->retired.size());
  course::decide(*s_, options);
}

void CourseManager::start() {
  CourseState& s = *s_;
  // A second call would add a second loop and run the course at double pace.
  if (s.started || s.disposed) return;
  s.started = true;
  if (!s.titleMode) {
    s.flatMode = true;
    s.timers.set(1500, [&s](const engine::TimerEvent&) { s.flatMode = false; });
    s.timers.set(
        1000,
        [this](const engine::TimerEvent&) {
          // Excitement sinks by 1 a second down to 0. The timer holds this, so it must be
          // cancelled before the object goes; the destructor's dispose does that.
          if (s_->excite > 0) exciteUp(-1);
        },
        0);
    s.loops.add([&s]() { course::runLoop(s); });
  } else {
    s.loops.add([&s]() { course::titleLoop(s); });
  }
}

float CourseManager::getRoadEndX() const {
  return s_->cursorX;
}

void CourseManager::pause() {
  s_->loops.pauseAll();
  s_->timers.pauseAll();
  s_->tweens.pauseAll();
}

void CourseManager::resume() {
  s_->loops.resumeAll();
  s_->timers.resumeAll();
  s_->tweens.resumeAll();
}

// The destructor calls this too, so it may run twice. Queued builders are dropped unrun; then the
// registries are emptied, and the handles and mover ids that pointed into them are cleared. The
// riders are not owned here and are just let go.
void CourseManager::dispose() {
  CourseState& s = *s_;
  s.disposed = true;
  s.pendingBodies.clear();
  course::removeRetired(s, s.retired.size());
  s.loops.clearAll();
  s.timers.cancelAll();
  s.tweens.cancelAll();
  s.birdTimer.reset();
  s.rockTimer.reset();
  s.potWindowTimer.reset();
  for (auto& o : s.objects) o.mover = 0;
  s.player = nullptr;
  s.cameraTarget = nullptr;
}

void CourseManager::setPlayer(CourseRider* rider) {
  s_->player = rider;
}
void CourseManager::setFlatFlg(bool on) {
  // Timers set by start, a cave or a pot clear this flag when they run out, whatever was set here.
  s_->flatMode = on;
}
void CourseManager::setCameraTarget(CourseRider* rider) {
  s_->cameraTarget = rider;
}
void CourseManager::setCameraFix(bool fixed) {
  s_->cameraFixed = fixed;
}
void CourseManager::changeScale(bool zooming) {
  s_->zooming = zooming;
}
float CourseManager::getCameraLimitY() const {
  return s_->cameraLimit;
}
engine::Group* CourseManager::getTopLayer() const {
  return s_->topLayer.get();
}
void CourseManager::createBG(engine::Group* parent) {
  course::createBG(*s_, parent);
}
int CourseManager::getExcite() const {
  return s_->excite;
}
void CourseManager::exciteUp(int delta) {
  course::exciteUp(*s_, delta);
}
void CourseManager::blackoutOn() {
  course::blackoutOn(*s_);
}
void CourseManager::setDBAppearFlg(bool on) {
  // While set, chooseItemKind yields a pot, and the wait after a section is 5 seconds in place of
  // 5 to 10.
  s_->potFlag = on;
}
void CourseManager::setDBTimer() {
  course::setDBTimerOn(*s_);
}
void CourseManager::startBirdAttack() {
  course::startBirdAttack(*s_);
}
void CourseManager::stopBirdAttack() {
  course::stopBirdAttack(*s_);
}
void CourseManager::startRockAttack() {
  course::startRockAttack(*s_);
}
void CourseManager::stopRockAttack() {
  course::stopRockAttack(*s_);
}
