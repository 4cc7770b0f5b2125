/*
 * Exercises the display tree without drawing anything: child order and parenthood, removal and
 * freeing, conversion between local and content coordinates, bounds, and the sizes that images,
 * sprites and text take. Tests build objects under the stage or a group and query them straight
 * away. Because a test's own shared pointers can outlive an object's place in the tree, being
 * detached, being removed and being freed are checked as separate states.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "EngineTestUtil.h"
#include "engine/Runtime.h"
#include "engine/render/Display.h"
#include "engine/render/Fonts.h"

using namespace engine;

namespace {

class DisplayTest : public enginetest::EngineTest {};

// Lists the children in index order: index 0 is the back and the last entry is the front.
std::vector<std::string> names(const Group& g) {
  std::vector<std::string> out;
  for (const auto& c : g.children()) out.push_back(c->name);
  return out;
}

TEST_F(DisplayTest, InsertReorderAndMoveBetweenGroups) {
  auto g = newGroup(&stage());
  auto a = newRect(g.get(), 0, 0, 1, 1);
  auto b = newRect(g.get(), 0, 0, 1, 1);
  auto c = newRect(g.get(), 0, 0, 1, 1);
  a->name = "a";
  b->name = "b";
  c->name = "c";
  EXPECT_EQ(names(*g), (std::vector<std::string>{"a", "b", "c"}));
  g->toFront(a.get());
  EXPECT_EQ(names(*g), (std::vector<std::string>{"b", "c", "a"}));
  g->toBack(c.get());
  EXPECT_EQ(names(*g), (std::vector<std::string>{"c", "b", "a"}));
  g->insert(0, a);  // already here: moves
  EXPECT_EQ(names(*g), (std::vector<std::string>{"a", "c", "b"}));
  g->insert(99, a);  // clamped to the top
  EXPECT_EQ(names(*g), (std::vector<std::string>{"c", "b", "a"}));

  auto other = newGroup(&stage());
  // Inserting into another group takes b out of g by itself; no remove call is needed first.
  other->insert(b);
  EXPECT_EQ(names(*g), (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(b->parent(), other.get());
  // remove only detaches: c loses its parent but is not marked removed, unlike after removeSelf.
  g->remove(c);
  EXPECT_EQ(c->parent(), nullptr);
  EXPECT_FALSE(c->isRemoved());
}

TEST_F(DisplayTest, InsertRefusesCyclesAndRemovedObjects) {
  auto outer = newGroup(&stage());
  auto inner = newGroup(outer.get());
  // outer already contains inner, so this would close a loop. The call is ignored and outer keeps
  // its place on the stage.
  inner->insert(outer);
  EXPECT_EQ(outer->parent(), &stage());
  inner->insert(inner);
  EXPECT_EQ(inner->numChildren(), 0);
  // A null parent makes an object outside the tree, so the refusal below is due to the removal and
  // not to where the object was.
  auto r = newRect(nullptr, 0, 0, 1, 1);
  r->removeSelf();
  inner->insert(r);
  EXPECT_EQ(inner->numChildren(), 0);
}

TEST_F(DisplayTest, RemoveSelfIsRecursiveAndFreesTheTree) {
  // Taken as a baseline, so objects that already exist do not disturb the counts.
  const long before = liveDisplayObjects();
  std::weak_ptr<DisplayObject> leaf;
  auto g = newGroup(&stage());
  {
    auto sub = newGroup(g.get());
    auto r = newRect(sub.get(), 0, 0, 5, 5);
    // A listener holding its own object must not keep it alive after removal.
    r->setTouchListener([r](const TouchEvent&) { return r != nullptr; });
    // A weak pointer watches without owning. Once the block ends, the tree and the listener's own
    // capture are what keep the rectangle alive.
    leaf = r;
  }
  // The three are g, sub and r.
  EXPECT_EQ(liveDisplayObjects(), before + 3);
  g->removeSelf();
  EXPECT_TRUE(g->isRemoved());
  EXPECT_EQ(g->parent(), nullptr);
  EXPECT_EQ(stage().indexOf(g.get()), -1);
  EXPECT_EQ(g->numChildren(), 0);
  EXPECT_TRUE(leaf.expired());
  g->removeSelf();  // twice is harmless
  // removeSelf leaves g itself alive while the test holds it, so the count returns to the baseline
  // only after this reset.
  g.reset();
  EXPECT_EQ(liveDisplayObjects(), before);
}

TEST_F(DisplayTest, CoordinatesThroughRotatedAndScaledGroups) {
  auto g = newGroup(&stage());
  g->setPosition(100, 200);
  g->setRotation(90);
  g->setScale(2);
  auto r = newRect(g.get(), 10, 0, 4, 4);
  // (10, 0) in the group: scaled to 20, turned a quarter clockwise -> (0, 20).
  Vec2 p = r->localToContent(0, 0);
  EXPECT_NEAR(p.x, 100, 1e-3);
  EXPECT_NEAR(p.y, 220, 1e-3);
  // The rectangle's origin sits at (10, 0) in the group, so converting that point from the group
  // must give the same place.
  Vec2 q = g->localToContent(10, 0);
  EXPECT_NEAR(q.x, p.x, 1e-3);
  EXPECT_NEAR(q.y, p.y, 1e-3);
  Vec2 back = g->contentToLocal(p.x, p.y);
  EXPECT_NEAR(back.x, 10, 1e-3);
  EXPECT_NEAR(back.y, 0, 1e-3);
  // Round trip through a nested, non-uniform frame.
  auto inner = newGroup(g.get());
  inner->setPosition(-7, 3);
  // With unequal scales, scaling and rotating cannot be swapped, so the inverse must undo them in
  // reverse order to get (12, -5) back.
  inner->setScale(0.5f, 3);
  inner->setRotation(-30);
  Vec2 s = inner->localToContent(12, -5);
  Vec2 l = inner->contentToLocal(s.x, s.y);
  EXPECT_NEAR(l.x, 12, 1e-3);
  EXPECT_NEAR(l.y, -5, 1e-3);
}

TEST_F(DisplayTest, ContentBoundsFollowAnchorScaleAndRotation) {
  auto r = newRect(&stage(), 100, 100, 40, 20);
  Bounds b = r->contentBounds();
  // The anchor starts at the centre: 100 minus half of 40 is 80, and 100 minus half of 20 is 90.
  EXPECT_FLOAT_EQ(b.xMin, 80);
  EXPECT_FLOAT_EQ(b.yMin, 90);
  EXPECT_FLOAT_EQ(b.xMax, 120);
  EXPECT_FLOAT_EQ(b.yMax, 110);
  // Anchor (0, 0) puts the top left corner on the position, so at scale 2 the box runs from 100 to
  // 180 across and down to 140.
  r->setAnchor(0, 0);
  r->setScale(2);
  b = r->contentBounds();
  EXPECT_FLOAT_EQ(b.xMin, 100);
  EXPECT_FLOAT_EQ(b.xMax, 180);
  EXPECT_FLOAT_EQ(b.yMax, 140);
  r->setAnchor(0.5f, 0.5f);
  r->setScale(1);
  r->setRotation(90);
  b = r->contentBounds();
  // A quarter turn swaps the sides, 40 by 20 becoming 20 by 40; the tolerance absorbs rounding in
  // the trigonometry.
  EXPECT_NEAR(b.width(), 20, 1e-3);
  EXPECT_NEAR(b.height(), 40, 1e-3);

  // A group's bounds cover its subtree; its size is the children's extent.
  auto g = newGroup(&stage());
  g->setPosition(10, 10);
  newRect(g.get(), 0, 0, 10, 10);
  newCircle(g.get(), 50, 0, 5);
  // The rectangle spans -5 to 5 and the circle 45 to 55, so together they reach from -5 to 55,
  // which is 60 wide. The group's offset of 10 then gives 5 to 65.
  EXPECT_FLOAT_EQ(g->width(), 60);
  EXPECT_FLOAT_EQ(g->height(), 10);
  b = g->contentBounds();
  EXPECT_FLOAT_EQ(b.xMin, 5);
  EXPECT_FLOAT_EQ(b.xMax, 65);
  // Empty group: a point at its position.
  auto e = newGroup(&stage());
  e->setPosition(3, 4);
  b = e->contentBounds();
  EXPECT_FLOAT_EQ(b.xMin, 3);
  EXPECT_FLOAT_EQ(b.width(), 0);
}

TEST_F(DisplayTest, ImagesTakeTheirFileSize) {
  const std::string file = enginetest::writePng("pic.png", 30, 12);
  auto img = newImage(&stage(), file, 50, 60);
  EXPECT_FLOAT_EQ(img->width(), 30);
  EXPECT_FLOAT_EQ(img->height(), 12);
  EXPECT_FLOAT_EQ(img->contentBounds().xMin, 35);
  EXPECT_THROW(imageSize("no_such_image.png"), std::runtime_error);
  EXPECT_THROW(newImage(&stage(), "no_such_image.png"), std::runtime_error);
}

// The sizes are read ahead a few files a call, each file once: once read, a
// picture's size is known without its file.
TEST_F(DisplayTest, ImageSizesAreReadAheadInPieces) {
  // The asset root is shared state that outlives the test, so it is kept here and put back at the
  // end.
  const std::string root = assetRoot();
  const std::string dir = tempPath("assets");
  std::filesystem::create_directories(dir + "/images");
  struct Pic {
    const char* name;
    int w, h;
  };
  const Pic pics[] = {{"a.png", 3, 4}, {"b.png", 5, 6}, {"c.png", 7, 8}, {"d.png", 9, 10}, {"e.png", 11, 12}};
  for (const Pic& p : pics) std::filesystem::rename(enginetest::writePng(p.name, p.w, p.h), dir + "/images/" + p.name);
  setAssetRoot(dir);
  // Starts at 1 because the loop does not count the call that returns true. Five files at two a
  // call go 2, 2, 1, and the third call reports completion.
  int calls = 1;
  while (!preloadImageSizes(2)) ++calls;
  EXPECT_EQ(calls, 3);  // five files, two a call
  // With the files gone, the right sizes below can come only from what was read ahead.
  std::filesystem::remove_all(dir + "/images");
  EXPECT_TRUE(preloadImageSizes(2));
  for (const Pic& p : pics) {
    // The bare name and the name with its images/ prefix must both find the size.
    EXPECT_FLOAT_EQ(imageSize(p.name).x, static_cast<float>(p.w)) << p.name;
    EXPECT_FLOAT_EQ(imageSize(std::string("images/") + p.name).y, static_cast<float>(p.h)) << p.name;
  }
  // Another root starts the reading again.
  setAssetRoot(root);
  EXPECT_THROW(imageSize("a.png"), std::runtime_error);
}

TEST_F(DisplayTest, FontGlyphsWarmAPieceACall) {
  // Space to tilde inclusive is 95 characters.
  const size_t printable = '~' - ' ' + 1;
  for (size_t piece : {size_t{10}, size_t{1}, printable}) {
    // Closing the fonts forgets warmed glyphs, so each piece size starts from nothing.
    fonts::closeAll();
    size_t calls = 1;
    while (!fonts::warm(24, piece)) ++calls;
    // Division rounded up: 10 a call takes 10 calls, the last with 5 glyphs; 1 a call takes 95; 95
    // a call takes one.
    EXPECT_EQ(calls, (printable + piece - 1) / piece) << piece;
    EXPECT_TRUE(fonts::warm(24, piece));  // done stays done
  }
  // Each size is warmed for itself.
  EXPECT_FALSE(fonts::warm(25, 1));
}

TEST_F(DisplayTest, SpriteFramesCutTheSheetInRows) {
  // A 20 by 20 sheet cut into 10 by 10 frames has two columns and two rows. Frames count from 1,
  // so frame 2 starts at (10, 0) and frame 3 wraps to (0, 10).
  auto s = newSprite(&stage(), enginetest::writePng("sheet.png", 20, 20), 10, 10, 4, 50);
  EXPECT_FLOAT_EQ(s->width(), 10);
  s->setFrame(2);
  EXPECT_EQ(s->srcX, 10);
  EXPECT_EQ(s->srcY, 0);
  s->setFrame(3);
  EXPECT_EQ(s->srcX, 0);
  EXPECT_EQ(s->srcY, 10);
  s->setFrame(9);  // clamped
  EXPECT_EQ(s->frame(), 4);
}

TEST_F(DisplayTest, TextMeasuresWithTheBundledFont) {
  auto one = newText(&stage(), "Pedal", 0, 0, "HuiFontP", 30);
  auto two = newText(&stage(), "Pedal\nRush", 0, 0, "HuiFontP109", 30);
  auto big = newText(&stage(), "Pedal", 0, 0, "HuiFontP", 60);
  EXPECT_GT(one->width(), 30);
  EXPECT_GT(one->height(), 20);
  EXPECT_GT(two->height(), one->height() * 1.5f);
  // Twice the font size should give about twice the width; the slack is a fifth of the smaller
  // text's width.
  EXPECT_NEAR(big->width(), one->width() * 2, one->width() * 0.2f);
  // Copied before setText, because the new text changes what width() returns.
  const float w = one->width();
  one->setText("Pedal Rush Pedal");
  EXPECT_GT(one->width(), w);
  // Alignment moves the anchor: left text starts at x.
  one->setAlign(Align::Left);
  one->setX(100);
  EXPECT_NEAR(one->contentBounds().xMin, 100, 1e-3);
  // x stays 100 from the left-aligned check, so now the right edge must land there.
  one->setAlign(Align::Right);
  EXPECT_NEAR(one->contentBounds().xMax, 100, 1e-3);
}

}  // namespace
