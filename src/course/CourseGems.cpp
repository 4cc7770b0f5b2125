// Gems: their colours, the two arc generators with thinning by excitement,
// big gems and the big-gem limit, falling gems; the magic pot's image and the
// pot section's road.
#include <cmath>

#include "core/GameConst.h"
#include "core/PhysicsConst.h"
#include "core/RunState.h"
#include "course/CourseState.h"
#include "engine/Maths.h"

using engine::physics::BodyType;
using engine::physics::ShapeDef;

namespace course {
namespace {

constexpr float DEG = 3.14159265358979f / 180;

struct GemColour {
  const char* name;
  engine::Color rgb;
};
// The order here is the order in which successive gems are coloured.
constexpr GemColour GEM_COLOURS[3] = {
    {"blue", {0, 0.52f, 0.78f, 1}}, {"orange", {1, 0.4f, 0, 1}}, {"brown", {0.5f, 0.3f, 0, 1}}};

Piece gemPiece(float x, float y, bool big = false) {
  Piece p;
  p.type = PieceType::Score;
  p.x = x;
  p.y = y;
  p.isBig = big;
  return p;
}

}  // namespace

// Gives a divisor, not a count: 3 keeps every third candidate gem, 1 keeps them all, so a dull
// ride earns fewer gems. The bounds 20 and 70 match those at which exciteUp changes the
// commentator's mood.
int thinning(int excite) {
  if (excite < 20) return 3;
  if (excite < 70) return 2;
  return 1;
}

// Follows a thrown body step by step and drops gem pieces along its path; negative angles start
// upwards. It returns the first point at or past the end, so that another arc can carry on from
// there. The angle must give a forward speed, or the loop would not end.
ArcEnd appendArc(const CourseState& s, PieceList& list, float x, float y, float angle, float v, float length,
                 float skip) {
  const float vx = v * engine::math::cos(angle * DEG);
  float vy = v * engine::math::sin(angle * DEG);
  const float endX = x + length, from = x + skip;
  const int t = thinning(s.excite);
  int inStretch = 0, candidates = 0;
  while (x < endX) {
    vy += 0.49f;
    x += vx;
    y += vy;
    if (x >= from && x <= endX) {
      // Every third step inside the stretch is a candidate, and thinning then picks among those.
      // At speed 9, angle -45 and length 80, twelve steps fall inside, giving four candidates:
      // four gems at high excitement, two at medium or low.
      if (inStretch++ % 3 == 0) {
        if (candidates++ % t == 0) list.push_back(gemPiece(x, y));
      }
    }
  }
  return {x, y};
}

// Walks the ellipse in steps of 5 degrees and rotates each point about the centre by turn. Both
// ends are included: 0 to 90 gives 19 candidates, of which 19, 10 or 7 stay depending on
// excitement. A range of 0 to 360 would visit its starting point twice.
void appendEllipse(const CourseState& s, PieceList& list, float cx, float cy, float rx, float ry, int d0, int d1,
                   float turn) {
  const int t = thinning(s.excite);
  const float ct = engine::math::cos(turn * DEG), st = engine::math::sin(turn * DEG);
  int candidates = 0;
  for (int d = d0; d <= d1; d += 5) {
    const float cd = engine::math::cos(d * DEG), sd = engine::math::sin(d * DEG);
    if (candidates++ % t == 0)
      list.push_back(gemPiece(cx + rx * cd * ct - ry * sd * st, cy + rx * cd * st + ry * sd * ct));
  }
}

// The index lives in the course state and is shared by standing and falling gems, so colours keep
// cycling across rows. Pass null when the name is not wanted.
engine::Color nextGemColor(CourseState& s, std::string* name) {
  s.colorIndex = (s.colorIndex + 1) % 3;
  if (name) *name = GEM_COLOURS[s.colorIndex].name;
  return GEM_COLOURS[s.colorIndex].rgb;
}

// Returns null on the title course and for a big gem once the run's limit is reached, so callers
// must check the result. Neither case uses up a colour.
engine::DisplayPtr makeGem(CourseState& s, float x, float y, bool isBig, bool isLast,
                           const std::vector<std::weak_ptr<engine::DisplayObject>>* line) {
  if (s.titleMode) return nullptr;
  if (isBig && runState().superDropNum >= GameConst::MAX_BIG_GEM) return nullptr;
  auto gem = courseImage(s.world->courseLayer.get(), "item_score.png", 100, 100);
  auto a = std::make_unique<BodyAttr>();
  a->attr = Attr::ItemScore;
  gem->setFillColor(nextGemColor(s, &a->color));
  // Last takes precedence over big for the look and the attribute. The row is held through weak
  // pointers, so the last gem does not keep the others alive.
  if (isLast) {
    a->attr2 = Attr2::Last;
    gem->setScale(0.2f);
    if (line) a->scoreObjs = *line;
  } else if (isBig) {
    a->attr2 = Attr2::Big;
    gem->setScale(0.4f);
  } else {
    a->attr2 = Attr2::Normal;
    gem->setScale(0.1f);
  }
  gem->setPosition(x, y);
  // Ownership passes to the gem here, and a is null afterwards; the attributes have to be filled
  // in before this line.
  gem->userData = std::move(a);
  addBody(s, *gem, BodyType::Static,
          ShapeDef::circle(20).withMaterial(0, 0, 0).withFilter(PhysicsConst::SCORE_ITEM_FILTER));
  s.objects.push_back({gem, ObjKind::Gem, 0});
  return gem;
}

// Carries the same Big attribute as a standing big gem, but has a dynamic body that the physics
// moves. Neither the title check nor the big gem limit of makeGem applies here.
engine::DisplayPtr makeFallingGem(CourseState& s, float x, float y) {
  auto gem = courseImage(s.world->courseLayer.get(), "item_score.png", 100, 100);
  auto a = std::make_unique<BodyAttr>();
  a->attr = Attr::ItemScore;
  a->attr2 = Attr2::Big;
  gem->setFillColor(nextGemColor(s, &a->color));
  gem->setScale(0.4f);
  gem->setPosition(x, y);
  gem->userData = std::move(a);
  addBody(s, *gem, BodyType::Dynamic,
          ShapeDef::circle(20).withMaterial(0.2f, 0.05f, 0.3f).withFilter(PhysicsConst::FALL_SCORE_FILTER));
  s.objects.push_back({gem, ObjKind::FallingGem, 0});
  return gem;
}

// The pot count rises even when a held skill or a gold run decides the image. The chosen name is
// also stored in the run state.
std::string choosePotImage(CourseState& s) {
  s.potCount++;
  // A held weirder pot replaces every pot; otherwise gold runs show the pot
  // in play, and plain runs a random one after the first.
  std::string name = SkillList::potImageFor(s.skillNo);
  if (name.empty()) {
    if (runState().gameMode == GameMode::Gold) {
      name = "item_db_gold" + std::to_string(s.goldPotImageId) + "_1.png";
    } else if (s.potCount == 1) {
      name = "item_db.png";
    } else {
      static const char* const POTS[8] = {"item_db.png",     "item_db_lot1.png", "item_db_lot2.png", "item_db_lot3.png",
                                          "item_db_ex1.png", "item_db_ex2.png",  "item_db_ex3.png",  "item_db_ex4.png"};
      // Both bounds are included, so 0 to 7 must match the eight entries.
      name = POTS[s.rnd(0, 7)];
    }
  }
  runState().dbImage = name;
  return name;
}

// Each call lays one 50 long stretch of road until the section's end is near. Without a section or
// an end distance, endX equals the cursor and the way out is built at once.
void potDecision(CourseState& s, PieceList& list) {
  const float endX = s.section && s.section->endDistance ? *s.section->endDistance * 20.0f : s.cursorX;
  // With an end distance of 100, endX is 2000: at 1950 another stretch still fits, at 1960 it does
  // not. Clearing potMode lets decide choose another mode next time.
  if (s.cursorX + 50 > endX) {
    s.potMode = false;
    list.push_back({PieceType::Slope, 250, 10});
    list.push_back({PieceType::Cannon, 150, 0});
    // The gem arc is as long as the hole after the cannon, marking the flight across it.
    appendArc(s, list, 20, -90, -48, 22.2f, 1000);
    list.push_back({PieceType::Hole, 1000, 0});
    list.push_back({PieceType::Slope, 220, -10});
    list.push_back({PieceType::Slope, 50, 0});
    return;
  }
  // A column of fifteen gems over the middle of the stretch, from -15 to -155. It does not go
  // through thinning, so its size is the same at any excitement.
  for (int i = 1; i <= 15; ++i) list.push_back(gemPiece(25, -5 - 10.0f * i));
  list.push_back({PieceType::Slope, 50, static_cast<float>(s.rnd(10, 20))});
  if (s.rnd(1, 5) == 1) list.push_back({PieceType::Hole, 50, 50});
}

}  // namespace course
