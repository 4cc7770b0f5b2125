#include "course/CoursePreview.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/GameConst.h"
#include "core/RunState.h"
#include "core/SystemUtility.h"
#include "course/CourseManager.h"
#include "course/CourseState.h"
#include "course/StandInRider.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/PictureStrip.h"
#include "engine/render/Renderer.h"

namespace CoursePreview {
namespace {

constexpr int TILE_W = 640, TILE_H = 960;
// The strip is halved so that long courses stay a manageable picture.
constexpr int STRIP_SCALE_DIV = 2;

// What the player would do for the pot to come: take the big gems passed
// and, once three are held, the pot box; the pot section ends the cycle.
void collect(CourseManager& course, const StandInRider& rider, bool& potRide) {
  CourseState& s = course.state();
  for (const auto& o : s.objects) {
    if (!o.obj->isVisible() || o.obj->x() > rider.x()) continue;
    const BodyAttr* a = bodyAttr(o.obj.get());
    if (!a) continue;
    if (o.kind == ObjKind::Gem && a->attr2 == Attr2::Big) {
      o.obj->setVisible(false);
      if (++runState().superDropNum >= GameConst::MAX_BIG_GEM) course.setDBAppearFlg(true);
    } else if (o.kind == ObjKind::ItemBox && (a->item == "db" || a->item == "db2")) {
      o.obj->setVisible(false);
      course.setDBAppearFlg(false);
      if (a->item == "db2") course.setDBTimer();
      potRide = true;
    }
  }
  if (potRide && !s.section) {
    potRide = false;
    runState().superDropNum = 0;
  }
}

// The road's height range over [x0, x1], from the ground segments there.
bool roadRange(const CourseState& s, float x0, float x1, float* lo, float* hi) {
  bool any = false;
  for (const auto& seg : s.roads) {
    const BodyAttr* a = bodyAttr(seg.get());
    if (!a || a->attr != Attr::Ground || a->x2 < x0 || a->x1 > x1) continue;
    for (float y : {a->y1, a->y2}) {
      *lo = any ? std::min(*lo, y) : y;
      *hi = any ? std::max(*hi, y) : y;
      any = true;
    }
  }
  return any;
}

}  // namespace

int run(const engine::Options& given) {
  engine::Options opt = given;
  opt.headless = true;
  opt.debugPhysics = true;
  if (opt.distance <= 0) {
    std::fprintf(stderr, "pedalrush: --course-preview needs --distance M (metres, above 0)\n");
    return 2;
  }
  if (!engine::init(opt)) return 1;
  runState().reset();

  int code = 0;
  {
    engine::physics::World physics;
    physics.setGravity(0, 50);
    physics.start();
    // A plain sky so the black fill and the outlines read.
    auto sky = engine::newRect(&engine::stage(), 320, 480, 640, 960);
    sky->setFillColor(0.55f, 0.78f, 0.95f, 1);
    auto world = WorldGroup::create(&engine::stage(), &physics);
    auto top = engine::newGroup(&engine::stage());
    CourseOptions co;
    co.topLayer = top;
    CourseManager course("run", world, co);
    course.createRoad(640, 0);
    course.start();
    StandInRider rider(course.state());
    course.setCameraTarget(&rider);
    course.setPlayer(&rider);

    const float endX = static_cast<float>(opt.distance) * 20;
    const int tiles = static_cast<int>(std::ceil(endX / TILE_W));
    engine::PictureStrip strip(tiles * TILE_W / STRIP_SCALE_DIV, TILE_H / STRIP_SCALE_DIV);
    if (!strip.ok()) {
      std::fprintf(stderr, "pedalrush: cannot make a %d-tile strip: %s\n", tiles,
                   engine::PictureStrip::lastError().c_str());
      code = 1;
    }
    const std::string tilePath = engine::tempPath("course_preview_tile.png");
    int next = 0;
    bool potRide = false;
    // World y at the top of the tiles: kept while the road stays well in
    // view, so the strip only steps where the road has really moved on.
    float frameTop = -600;
    // Each tile is taken when the camera has just reached it: its road and
    // objects are all built and nothing in it has been cleared yet.
    for (int64_t frame = 0; code == 0 && next < tiles && frame < 30LL * 60 * 60; ++frame) {
      rider.ride();
      engine::runLogicFrame();
      collect(course, rider, potRide);
      const float tileX = static_cast<float>(next) * TILE_W;
      if (rider.x() < tileX + 180) continue;
      const float keepX = world->x(), keepY = world->y(), keepScale = world->xScale();
      bool reframed = false;
      float lo = 0, hi = 0;
      if (roadRange(course.state(), tileX, tileX + TILE_W, &lo, &hi) &&
          (lo - frameTop < 250 || hi - frameTop > TILE_H - 150)) {
        frameTop = (lo + hi) / 2 - 600;
        reframed = next > 0;
      }
      world->setScale(1);
      world->setX(-tileX);
      world->setY(-frameTop);
      top->setVisible(false);
      const bool ok = engine::render::savePng(tilePath);
      top->setVisible(true);
      world->setX(keepX);
      world->setY(keepY);
      world->setScale(keepScale);
      const int dstX = next * TILE_W / STRIP_SCALE_DIV;
      if (!ok || !strip.pasteScaled(tilePath, dstX, 0, TILE_W / STRIP_SCALE_DIV, TILE_H / STRIP_SCALE_DIV)) {
        std::fprintf(stderr, "pedalrush: cannot draw preview tile %d\n", next);
        code = 1;
        break;
      }
      // A red tick where the picture's height changes.
      if (reframed) strip.fillRect(dstX, 0, 2, 24, 230, 30, 30);
      ++next;
    }
    if (code == 0 && !strip.savePng(opt.coursePreview)) {
      std::fprintf(stderr, "pedalrush: cannot write %s: %s\n", opt.coursePreview.c_str(),
                   engine::PictureStrip::lastError().c_str());
      code = 1;
    }
    engine::removeFile(tilePath);
    course.dispose();
    world->removeSelf();
    top->removeSelf();
    sky->removeSelf();
  }
  engine::shutdown();
  return code;
}

}  // namespace CoursePreview
