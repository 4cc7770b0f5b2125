// Background and turning sun, camera limit, zoom, camera follow, cave light,
// blackout and the excitement meter that steers the commentator.
#include <cmath>

#include "core/SecretMode.h"
#include "core/SystemUtility.h"
#include "course/Broadcast.h"
#include "course/CourseState.h"
#include "engine/render/ScreenFit.h"

namespace course {

void createBG(CourseState& s, engine::Group* parent) {
  s.bgGroup = engine::newGroup(parent);
  const std::string& mode = SecretMode::getSecretBGMode();
  std::string name;
  if (mode == "dark" || mode == "colorful") {
    name = "back_" + mode + "_" + std::to_string(s.rnd(1, 3)) + ".png";
  } else {
    // 33 pictures: 1 to 10 and 18 to 40.
    int64_t k = s.rnd(1, 33);
    name = "back_" + std::to_string(k <= 10 ? k : k + 7) + ".png";
  }
  // The sky the picture starts with, under it: in the browser the pictures
  // come just after the title shows, and until this one is here the
  // title's demo rides under a plain sky rather than black.
  auto sky = engine::newRect(s.bgGroup.get(), 320, 480, 640, 960);
  if (mode == "dark")
    sky->setFillColor(0.04f, 0.06f, 0.19f);
  else if (mode == "colorful")
    sky->setFillColor(0.48f, 0.94f, 0.88f);
  else
    sky->setFillColor(0.42f, 0.72f, 0.94f);
  engine::fitToScreen(sky, engine::Fit::Stretch);
  auto back = courseImage(s.bgGroup.get(), name, 640, 960);
  back->setPosition(320, 480);
  // A taller or wider screen sees more of the sky, never a bar.
  engine::fitToScreen(back, engine::Fit::Cover);
  auto sun = courseImage(s.bgGroup.get(), "gimmick_sun.png", 200, 200);
  sun->setPosition(610, 40);
  sun->setScale(0.7f);
  engine::fitToScreen(sun, engine::Fit::TopRight);
  s.sun = sun;
  std::weak_ptr<engine::DisplayObject> weak = sun;
  s.loops.add([weak]() {
    if (auto sp = weak.lock()) sp->setRotation(std::fmod(sp->rotation() + 0.6f / SystemUtility::fpsC(), 360.0f));
  });
}

void updateCameraLimit(CourseState& s) {
  const engine::Affine toScreen = engine::worldTransform(*s.world);
  for (const auto& seg : s.roads) {
    const BodyAttr* a = bodyAttr(seg.get());
    if (!a || a->attr != Attr::Ground) continue;
    if (toScreen.apply(std::max(a->x1, a->x2), 0).x < 600) s.cameraLimit = (a->y1 + a->y2) / 2 + 800;
  }
}

void updateZoom(CourseState& s) {
  if (s.cameraFixed) return;
  auto& w = *s.world;
  const float cur = w.xScale();
  if (!s.zooming && std::fabs(w.scale - cur) >= 0.1f - 1e-6f) {
    s.zooming = true;
    // Ten frames at 30 fps; the same third of a second at 60.
    s.zoomStep = (w.scale - cur) / (10.0f * static_cast<float>(SystemUtility::fpsC()));
  }
  if (!s.zooming) return;
  float next = cur + s.zoomStep;
  // Float steps leave a hair either side of the target; the tenth frame lands.
  constexpr float EPS = 1e-4f;
  if ((s.zoomStep > 0 && next >= w.scale - EPS) || (s.zoomStep < 0 && next <= w.scale + EPS) || s.zoomStep == 0) {
    next = w.scale;
    s.zooming = false;
  }
  w.setScale(next);
}

void showFarGround(CourseState& s) {
  const engine::Bounds seen = engine::screenBounds();
  const float right = s.worldXOfScreen(seen.xMax + 20);
  const float length = right - s.cursorX;
  if (!s.farGround) {
    if (length <= 0) return;
    // Under the course's own pieces, which are laid over it.
    s.farGround = std::make_shared<engine::Group>();
    s.world->courseLayer->insert(0, s.farGround);
    s.farFill = engine::newRect(s.farGround.get(), 0, 0, 1, 1920);
    s.farFill->setFillColor(0, 0, 0, 1);
    s.farGrass = engine::newGroup(s.farGround.get());
  }
  s.farGround->setVisible(length > 0);
  if (length <= 0) return;
  // Dressed as a flat road piece is (CourseRoad.cpp's dress).
  s.farFill->setSize(length, 1920);
  s.farFill->setPosition(s.cursorX + length / 2, s.cursorY + 960);
  s.farGrass->setPosition(s.cursorX, s.cursorY + 5);
  constexpr int MOST_TUFTS = 600;
  const int tufts = std::min(MOST_TUFTS, static_cast<int>(length / 10) + 1);
  for (int i = s.farGrass->numChildren(); i < tufts; ++i) {
    auto g = courseImage(s.farGrass.get(), "ground_grass.png", 20, 12);
    g->setScale(0.4f);
    g->setPosition(10.0f * static_cast<float>(i), 0);
  }
  for (int i = 0; i < s.farGrass->numChildren(); ++i) s.farGrass->child(i)->setVisible(i < tufts);
}

void followCamera(CourseState& s) {
  CourseRider* t = s.cameraTarget;
  if (!t || t->isGameover()) return;
  auto& w = *s.world;
  const float scale = w.xScale();
  const float px = t->x() * scale;
  if (px > 180) w.setX(-(px - 180));
  const float ty = t->y();
  if (ty < (400 - w.y()) / scale)
    w.setY(-(ty * scale - 400));
  else if (ty > (580 - w.y()) / scale && ty < s.cameraLimit)
    w.setY(-(ty * scale - 580));
}

void placeCaveLight(CourseState& s) {
  if (!s.player || !s.topLayer) return;
  const auto& models = s.player->models();
  auto it = models.find("cave");
  if (it == models.end()) return;
  const auto& parts = it->second.parts;
  auto part = [&](const char* name) -> engine::DisplayObject* {
    auto p = parts.find(name);
    return p == parts.end() ? nullptr : p->second.get();
  };
  engine::DisplayObject* light = part("eff_cave");
  if (!light) return;
  const engine::Vec2 sp = s.world->localToContent(s.player->x() + 250, s.player->y() - 50);
  const engine::Vec2 lp = s.topLayer->contentToLocal(sp.x, sp.y);
  light->setPosition(lp.x, lp.y);
  // The light is 800 x 700: the dark starts at its edges.
  if (auto* up = part("eff_cave_up")) up->setPosition(320, lp.y - 350 - up->height() / 2);
  if (auto* down = part("eff_cave_down")) down->setPosition(320, lp.y + 350 + down->height() / 2);
  // Beside the light only, level with it: up and down cover the rest.
  if (auto* left = part("eff_cave_left")) left->setPosition(lp.x - 400 - left->width() / 2, lp.y);
  if (auto* right = part("eff_cave_right")) right->setPosition(lp.x + 400 + right->width() / 2, lp.y);
}

void blackoutOn(CourseState& s) {
  if (!s.topLayer) return;
  if (s.blackout) s.blackout->removeSelf();
  auto rect = engine::newRect(s.topLayer.get(), 320, 480, 640, 980);
  engine::fitToScreen(rect, engine::Fit::Stretch);
  rect->setFillColor(0, 0, 0, 1);
  rect->setAlpha(0);
  s.blackout = rect;
  engine::TweenParams p;
  p.alpha = s.hasSkill(SkillList::BIGGER_LIGHTS) ? 0.8f : 0.97f;
  p.time = 1000;
  p.easing = engine::Easing::OutExpo;
  s.tweens.to(rect, p);
}

void exciteUp(CourseState& s, int delta) {
  if (s.titleMode) return;
  s.excite = std::clamp(s.excite + delta, 0, 100);
  if (!s.broadcast) return;
  const Broadcast::Status st = s.broadcast->getStatus();
  if (!st.isRandom) return;
  const char* want = s.excite >= 70 ? "goodsituation" : s.excite >= 20 ? "situation" : "badsituation";
  if (st.category != want) s.broadcast->change(want);
}

}  // namespace course
