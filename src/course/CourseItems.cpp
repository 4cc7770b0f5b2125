// Item sections: the choice of kind, the item box, section start and end,
// motor mode, and the crow and rock attacks.
#include <cmath>

#include "core/MultiLanguage.h"
#include "core/PhysicsConst.h"
#include "core/RunState.h"
#include "core/SystemUtility.h"
#include "course/CourseState.h"
#include "engine/Maths.h"
#include "ui/DrawUtility.h"

using engine::physics::BodyType;
using engine::physics::ShapeDef;

namespace course {
namespace {

// Runs the item sections from choice to end, and the two attacks. openItemSection picks a kind,
// stores s.section and lists its road; makeItemBox later sets where the section starts and ends;
// sectionChecks compares the run distance with both marks, closes the section and sets a timer
// that makes the next item due. The crow and rock attacks are repeating timers that put new
// objects in s.objects, from which walkObjects later removes them.
bool isPot(const std::string& kind) {
  return kind == "db" || kind == "db2";
}

void guardOff(CourseState& s) {
  // For half a second after a start or end is crossed, sectionChecks ignores both marks, so one
  // call cannot pass both.
  s.sectionGuard = false;
  s.timers.set(500, [&s](const engine::TimerEvent&) { s.sectionGuard = true; });
}

}  // namespace

std::string chooseItemKind(CourseState& s) {
  if (s.potFlag) {
    s.potMode = true;
    if (s.potWindowTimer) s.timers.cancel(s.potWindowTimer);
    s.potWindowTimer.reset();
    // Read before the window is closed on the next line: a pot chosen while the window is open is
    // db2. This branch leaves itemChoiceCount and lastItem alone, so pots do not affect later
    // choices between the other kinds.
    const bool big = s.potWindowOpen;
    s.potWindowOpen = false;
    return big ? "db2" : "db";
  }
  s.itemChoiceCount++;
  std::string kind;
  if (s.itemChoiceCount == 1 && s.hasSkill(SkillList::UGLIER_BIRDS)) {
    kind = "propeller";
  } else {
    std::vector<std::string> candidates;
    if (s.distance() >= 1000) {
      // From 1000 on the first choice made here is a cave, and the choice after a cave is a
      // rockfall; otherwise it is any kind but the last.
      if (s.firstCavePending) {
        s.firstCavePending = false;
        candidates = {"cave"};
      } else if (s.lastItem == "cave") {
        candidates = {"rockfall"};
      } else {
        for (const char* k : {"propeller", "motor", "cave", "rockfall"})
          if (s.lastItem != k) candidates.push_back(k);
      }
    } else {
      // Below 1000 the two kinds take turns: once one has been chosen, the other is the sole
      // candidate.
      for (const char* k : {"propeller", "motor"})
        if (s.lastItem != k) candidates.push_back(k);
    }
    // rnd includes both its limits, hence size minus one. The list has at least one entry on every
    // path, since no more than the last kind is left out.
    kind = candidates[static_cast<size_t>(s.rnd(0, static_cast<int64_t>(candidates.size()) - 1))];
  }
  s.lastItem = kind;
  return kind;
}

void openItemSection(CourseState& s, PieceList& list, int64_t n) {
  ItemSection sec;
  sec.kind = chooseItemKind(s);
  if (sec.kind == "propeller")
    sec.length = 70;
  else if (sec.kind == "motor")
    sec.length = static_cast<int>(s.rnd(250, 500));
  else if (sec.kind == "cave")
    sec.length = 250;
  else if (sec.kind == "rockfall")
    sec.length = 140;
  else
    sec.length = s.hasSkill(SkillList::LONGER_MAGIC_POT) ? 600 : 300;
  // Stored without start and end; makeItemBox reads the kind from here and fills them in when the
  // box is built.
  s.section = sec;

  list.push_back({PieceType::Item, 200, 0});
  if (sec.kind == "propeller") {
    list.push_back({PieceType::Slope, 100, 0});
    list.push_back({PieceType::Slope, 100, 10});
    appendEllipse(s, list, 50, -50, 50, 200, 180, 250, 20);
    appendEllipse(s, list, 275, -50, 50, 200, 290, 360, -20);
    list.push_back({PieceType::Score, 350, -15, true});
    appendEllipse(s, list, 420, 20, 50, 200, 110, 180, -20);
    appendEllipse(s, list, 550, 20, 50, 200, 0, 70, 20);
    appendEllipse(s, list, 760, -10, 50, 200, 180, 250, 20);
    list.push_back({PieceType::Score, 670, 0, true});
    list.push_back({PieceType::Hole, (sec.length - 20) * 20.0f, 0});
    list.push_back({PieceType::Slope, 200, -static_cast<float>(s.rnd(1, 3))});
  } else if (sec.kind == "motor") {
    s.motorMode = true;
    // For n of 0 or more this gives -5 to 4: n = 37 gives 2, so 20 pieces of 50 run 1000 on and 40
    // in y.
    const float c = static_cast<float>(n % 10 - 5);
    for (int i = 0; i < 20; ++i) list.push_back({PieceType::Slope, 50, c});
  } else if (sec.kind == "cave") {
    s.flatMode = true;
    s.timers.set(500, [&s](const engine::TimerEvent&) {
      s.caveMode = true;
      s.flatMode = false;
    });
  } else if (sec.kind == "rockfall") {
    // The flat road outlasts the section: a length of 140 is 2800 in world x, against 2900 here.
    list.push_back({PieceType::Slope, 1000, 0});
    list.push_back({PieceType::Slope, 1000, 0});
    list.push_back({PieceType::Slope, 900, 0});
  } else {
    s.flatMode = true;
    s.timers.set(2000, [&s](const engine::TimerEvent&) { s.flatMode = false; });
  }
}

void makeItemBox(CourseState& s, float dx) {
  const std::string kind = s.section ? s.section->kind : "propeller";
  auto group = engine::newGroup(s.world->courseLayer.get());
  const float bx = s.cursorX + 100;
  float by, scale, labelDy, bodyH;
  if (kind == "db") {
    by = s.cursorY - 40;
    scale = 0.5f;
    labelDy = -90;
    bodyH = 80;
  } else if (kind == "db2") {
    by = s.cursorY - 80;
    scale = 1;
    labelDy = -130;
    bodyH = 140;
  } else {
    by = s.cursorY - 25;
    scale = 0.5f;
    labelDy = -70;
    bodyH = 50;
  }
  const std::string image = isPot(kind) ? choosePotImage(s) : "item_" + kind + ".png";
  auto box = courseImage(group.get(), image, 100, 100);
  box->setPosition(bx, by);
  box->setScale(scale);
  const std::string key = isPot(kind) && runState().gameMode == GameMode::Gold ? "item_db_gold" : "item_" + kind;
  const std::string& label = MultiLanguage::get(key);
  auto text = DrawUtility::newTextWithShadow(group.get(), label, bx, by + labelDy, 30);
  text->setFillColor(0, 0, 0);
  auto a = std::make_unique<BodyAttr>();
  a->attr = Attr::Item;
  a->item = kind;
  // walkObjects uses this link to remove the label along with the box; just the box is listed in
  // s.objects.
  a->itemGroup = group;
  box->userData = std::move(a);
  ShapeDef sh = ShapeDef::box(40, bodyH).withMaterial(0.5f, 0.1f, 0.15f);
  sh.withFilter(PhysicsConst::NORMAL_FILTER).asSensor();
  addBody(s, *box, BodyType::Static, sh);
  s.objects.push_back({box, ObjKind::ItemBox, 0});
  if (s.section) {
    // The section runs from the box on, in units of 20 world x. A box at 24100 starts it at 1205,
    // and a length of 300 ends it at 1505.
    s.section->startDistance = static_cast<int>(std::floor(bx / 20));
    s.section->endDistance = *s.section->startDistance + s.section->length;
  }
  auto seg = appendRoad(s, dx, 0);
  if (auto layer = attrOf(*seg).wholeLayer.lock()) layer->insert(group);
}

void sectionChecks(CourseState& s) {
  if (!s.section) return;
  const float d = s.distance();
  if (s.sectionGuard && s.section->startDistance && d >= *s.section->startDistance) {
    s.section->startDistance.reset();
    guardOff(s);
    if (s.section->kind == "cave") {
      s.timers.set(2000, [&s](const engine::TimerEvent&) {
        if (s.player && !s.player->isModel()) blackoutOn(s);
      });
    }
  }
  if (s.sectionGuard && s.section->endDistance && d >= *s.section->endDistance) {
    s.section.reset();
    guardOff(s);
    if (s.player) s.player->deleteModelAll();
    if (s.blackout) {
      engine::TweenParams p;
      p.alpha = 0;
      p.time = 500;
      p.easing = engine::Easing::OutExpo;
      p.onComplete = [](engine::DisplayObject& o) { o.removeSelf(); };
      s.tweens.to(s.blackout, p);
      // The tween fades the old overlay out while the handle is dropped at once, so s.blackout
      // already counts as empty during the fade.
      s.blackout.reset();
    }
    const double wait = s.potFlag ? 5000.0 : 1000.0 * s.rnd(5, 10);
    s.timers.set(wait, [&s](const engine::TimerEvent&) { s.itemDue = true; });
  }
}

void motorDecision(CourseState& s, PieceList& list, int64_t n) {
  // Ten units, 200 in world x, are kept free before the section's end. An end of 1505 gives 1495 *
  // 20 = 29900, so from a cursor past 29650 the mode stops. With no end known endX is the cursor
  // itself, which also stops it.
  const float endX = s.section && s.section->endDistance ? (*s.section->endDistance - 10) * 20.0f : s.cursorX;
  if (endX < s.cursorX + 250) {
    s.motorMode = false;
    const float c = static_cast<float>(n % 10 - 5);
    for (int i = 0; i < 10; ++i) list.push_back({PieceType::Slope, 50, c});
    return;
  }
  list.push_back({PieceType::Slope, 150, 0});
  // The wide jump needs more than 500 before endX and is then taken half the time; with less room
  // no number is drawn. It gets a second arc, which begins where the first one ended.
  const bool wide = s.cursorX + 500 < endX && s.rnd(1, 2) == 1;
  ArcEnd e = appendArc(s, list, -50, -10, -30, 14, wide ? 200.0f : 300.0f);
  if (wide) e = appendArc(s, list, e.x, e.y, -30, 14, 300);
  if (s.rnd(1, 3) == 1) list.push_back({PieceType::Score, e.x, e.y, true});
  list.push_back({PieceType::Hole, wide ? 500.0f : 250.0f, 50});
}

// The timer handle doubles as the running flag, so a second start changes nothing. Interval, speed
// and flight style are fixed by the distance at the start and stay so until the attack is stopped
// and started anew.
void startBirdAttack(CourseState& s) {
  if (s.birdTimer) return;
  const float d = s.distance();
  double interval;
  float speed;
  bool waving, growing;
  if (d >= 1500) {
    interval = 500;
    speed = 8.5f;
    waving = true;
    growing = true;
  } else if (d >= 800) {
    interval = 750;
    speed = 6;
    waving = true;
    growing = false;
  } else {
    interval = 1000;
    speed = 3.5f;
    waving = false;
    growing = false;
  }
  s.birdTimer = s.timers.set(
      interval,
      [&s, speed, waving, growing](const engine::TimerEvent&) {
        if (!s.player) return;
        const std::string image = s.hasSkill(SkillList::UGLIER_BIRDS) ? "crow2.png" : "crow.png";
        auto crow = courseImage(s.world->courseLayer.get(), image, 60, 40);
        const float startY = s.player->y() - 100;
        crow->setPosition(s.worldXOfScreen(680), startY);
        auto a = std::make_unique<BodyAttr>();
        a->attr = Attr::Ground;
        a->attr2 = Attr2::Bird;
        crow->userData = std::move(a);
        addBody(s, *crow, BodyType::Static,
                ShapeDef::box(crow->width(), crow->height())
                    .withMaterial(0.5f, 1, 0)
                    .withFilter(PhysicsConst::NORMAL_FILTER));
        std::weak_ptr<engine::DisplayObject> weak = crow;
        struct Flight {
          float phase = 0, amplitude = 100;
        };
        // The callback is not mutable, so its changing phase and amplitude live behind a shared
        // pointer.
        auto flight = std::make_shared<Flight>();
        // Steps are per 30 fps frame, divided at 60 so crows fly alike at both rates.
        const float k = 1.0f / static_cast<float>(SystemUtility::fpsC());
        // A weak pointer keeps the loop from holding the crow alive; the returned id goes into the
        // object list, where walkObjects uses it to end the loop.
        const auto mover = s.loops.add([weak, flight, speed, waving, growing, startY, k]() {
          auto c = weak.lock();
          if (!c || c->isRemoved()) return;
          float y = startY;
          if (waving) {
            // At 30 fps the phase gains 10 degrees a frame, a full wave in 36 frames or 1.2
            // seconds. The swing is around the height at which the crow appeared, not the rider's
            // present one.
            flight->phase = std::fmod(flight->phase + 10 * k, 360.0f);
            if (growing) flight->amplitude += k;
            y = startY + engine::math::sin(flight->phase * 3.14159265f / 180) * flight->amplitude;
          }
          c->setPosition(c->x() - speed * k, y);
        });
        s.objects.push_back({crow, ObjKind::Crow, mover});
      },
      0);
}

void stopBirdAttack(CourseState& s) {
  if (s.birdTimer) s.timers.cancel(s.birdTimer);
  // Clearing the handle lets the attack start again. Crows already in flight go on.
  s.birdTimer.reset();
}

void startRockAttack(CourseState& s) {
  if (s.rockTimer) return;
  s.rockTimer = s.timers.set(
      1000,
      [&s](const engine::TimerEvent&) {
        if (!s.player) return;
        const float py = s.player->y();
        const float rx[2] = {350, 750};
        // The draws put the first rock 650 to 699 above the rider and the second 450 to 499.
        const float ry[2] = {700.0f - static_cast<float>(s.rnd(1, 50)), 500.0f - static_cast<float>(s.rnd(1, 50))};
        for (int i = 0; i < 2; ++i) {
          auto rock = courseImage(s.world->courseLayer.get(), "rockfall.png", 60, 60);
          rock->setPosition(s.worldXOfScreen(rx[i]), py - ry[i]);
          auto a = std::make_unique<BodyAttr>();
          a->attr = Attr::Ground;
          a->attr2 = Attr2::Rockfall;
          rock->userData = std::move(a);
          addBody(s, *rock, BodyType::Dynamic,
                  ShapeDef::circle(std::min(rock->width(), rock->height()) / 2)
                      .withMaterial(0.2f, 0.07f, 0)
                      .withFilter(PhysicsConst::NORMAL_FILTER));
          s.objects.push_back({rock, ObjKind::Rock, 0});
        }
        // A short shake that ends where it began.
        s.world->setY(s.world->y() + 5);
        // Four steps of -5 and three of +5 undo the first +5: 5 - 20 + 15 = 0. They are relative,
        // so other moves of the world in between are kept, and the last comes at 700 ms, before
        // the attack's next tick.
        for (int k = 1; k <= 7; ++k) {
          const float dy = k % 2 == 1 ? -5.0f : 5.0f;
          s.timers.set(100.0 * k, [&s, dy](const engine::TimerEvent&) { s.world->setY(s.world->y() + dy); });
        }
        static const float B[6] = {280, 280, 280, 280, 480, 480};
        static const float H[6] = {600, 600, 800, 800, 1500, 1500};
        for (int k = 0; k < 6; ++k) {
          const float sx = B[k] + static_cast<float>(s.rnd(1, 500));
          makeFallingGem(s, s.worldXOfScreen(sx), py - (H[k] + static_cast<float>(s.rnd(1, 50))));
        }
      },
      0);
}

void stopRockAttack(CourseState& s) {
  if (s.rockTimer) s.timers.cancel(s.rockTimer);
  s.rockTimer.reset();
}

}  // namespace course
