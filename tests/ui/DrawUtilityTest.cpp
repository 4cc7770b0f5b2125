/*
 * Pins down the look and the touch behaviour of the drawing helpers. The layout tests read
 * positions, sizes and colours back from the objects returned, while the blocker and button tests
 * send touches through the engine and count who receives them. Positions assume a 640 by 960
 * screen with its centre at 320, 480, and a child's position is relative to its group. Tests that
 * build buttons need generated images and are skipped without them.
 */
#include <gtest/gtest.h>

#include "support/UiFixture.h"
#include "ui/DrawUtility.h"

namespace {

using engine::TouchPhase;

class DrawUtilityTest : public UiFixture {};

// The last argument sets the anchor and the alignment together: 0 is left, 1 is right, and leaving
// it out centres the text.
TEST_F(DrawUtilityTest, TextIsWhiteInTheGameFontAnchoredAsAsked) {
  auto centred = DrawUtility::newText(&engine::stage(), "hello", 100, 50, 30);
  EXPECT_EQ(centred->font(), "HuiFontP");
  EXPECT_FLOAT_EQ(centred->fontSize(), 30);
  EXPECT_FLOAT_EQ(centred->anchorX(), 0.5f);
  EXPECT_FLOAT_EQ(centred->x(), 100);
  EXPECT_FLOAT_EQ(centred->fill().r, 1);
  EXPECT_FLOAT_EQ(centred->fill().b, 1);
  auto left = DrawUtility::newText(&engine::stage(), "hello", 100, 50, 30, 0.0f);
  EXPECT_FLOAT_EQ(left->anchorX(), 0.0f);
  EXPECT_EQ(left->align(), engine::Align::Left);
  auto right = DrawUtility::newText(&engine::stage(), "hello", 100, 50, 30, 1.0f);
  EXPECT_EQ(right->align(), engine::Align::Right);

  // The font's name depends on the platform at the time the text is made. This text also shows
  // that a null parent is accepted.
  engine::setPlatform(engine::PlatformKind::Android);
  EXPECT_EQ(DrawUtility::newText(nullptr, "x", 0, 0, 10)->font(), "HuiFontP109");
  engine::setPlatform(engine::PlatformKind::Desktop);
}

// A name that already starts with the directory is returned as it is, so passing a path through
// twice does no harm.
TEST_F(DrawUtilityTest, ImagesComeFromTheImageDirectory) {
  EXPECT_EQ(DrawUtility::imageFile("button_true.png"), "images/button_true.png");
  EXPECT_EQ(DrawUtility::imageFile("images/dialog_back.png"), "images/dialog_back.png");
}

// The shadow is child 0, drawn first and so below, and is moved by 3 both ways. Colour must reach
// the front alone, or the shadow would turn red as well; text must reach both, or the old word
// would show behind the new one.
TEST_F(DrawUtilityTest, ShadowTextColoursTheFrontOnlyAndRetextsBoth) {
  auto s = DrawUtility::newTextWithShadow(&engine::stage(), "abc", 200, 300, 40);
  EXPECT_FLOAT_EQ(s->x(), 200);
  EXPECT_FLOAT_EQ(s->y(), 300);
  ASSERT_EQ(s->numChildren(), 2);
  EXPECT_EQ(s->child(0).get(), s->shadow().get());  // shadow drawn below
  EXPECT_FLOAT_EQ(s->shadow()->x(), 3);
  EXPECT_FLOAT_EQ(s->shadow()->y(), 3);
  EXPECT_FLOAT_EQ(s->shadow()->alpha(), 0.2f);
  EXPECT_FLOAT_EQ(s->shadow()->fill().r, 0);
  EXPECT_FLOAT_EQ(s->front()->x(), 0);
  s->setFillColor(1, 0, 0);
  EXPECT_FLOAT_EQ(s->front()->fill().r, 1);
  EXPECT_FLOAT_EQ(s->front()->fill().g, 0);
  EXPECT_FLOAT_EQ(s->shadow()->fill().r, 0);
  s->setText("xyz");
  EXPECT_EQ(s->front()->text(), "xyz");
  EXPECT_EQ(s->shadow()->text(), "xyz");
}

// Line i of n sits at (i - (n - 1) / 2) * lineHeight, so the block is centred on its own position.
// Four lines at 30 start at -1.5 * 30 = -45 and go on to -15, 15 and 45. An empty line keeps its
// place and its own entry in texts.
TEST_F(DrawUtilityTest, TextBlockCentresItsLinesVertically) {
  struct Case {
    std::string text;
    float lineHeight;
    std::vector<float> ys;
  };
  const Case cases[] = {
      {"a\nb\nc", 30, {-30, 0, 30}},
      {"one", 30, {0}},
      {"a\nb", 40, {-20, 20}},
      {"a\n\nb\nc", 30, {-45, -15, 15, 45}},
  };
  for (const Case& c : cases) {
    auto block = DrawUtility::newTextLine(&engine::stage(), c.text, 320, 480, 30, c.lineHeight);
    ASSERT_EQ(block->texts.size(), c.ys.size()) << c.text;
    for (size_t i = 0; i < c.ys.size(); ++i) {
      EXPECT_FLOAT_EQ(block->texts[i]->y(), c.ys[i]) << c.text << " line " << i;
      EXPECT_FLOAT_EQ(block->texts[i]->x(), 0);
    }
  }
  auto plain = DrawUtility::newTextLine(&engine::stage(), "top\nbottom", 0, 0, 30, 30);
  // The static cast holds because a block made without isShadow consists of plain text objects;
  // with it, the entries are ShadowText groups.
  EXPECT_EQ(static_cast<engine::TextObject&>(*plain->texts[0]).text(), "top");
  EXPECT_EQ(static_cast<engine::TextObject&>(*plain->texts[1]).text(), "bottom");
  plain->setFillColor(0, 0, 1);
  for (auto& t : plain->texts) EXPECT_FLOAT_EQ(t->fill().r, 0);
}

// Colouring a shadowed block has to go through each line's own setFillColor(), which leaves the
// shadow black.
TEST_F(DrawUtilityTest, ShadowedTextBlockColoursEveryFront) {
  auto block = DrawUtility::newTextLine(&engine::stage(), "a\nb", 0, 0, 30, 30, {.isShadow = true});
  ASSERT_EQ(block->texts.size(), 2u);
  block->setFillColor(1, 0, 0);
  for (auto& line : block->texts) {
    auto* s = dynamic_cast<DrawUtility::ShadowText*>(line.get());
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->front()->fill().r, 1);
    EXPECT_FLOAT_EQ(s->front()->fill().g, 0);
    EXPECT_FLOAT_EQ(s->shadow()->fill().r, 0);
  }
}

// The face is inset by 5 on every side, so 500 by 93 becomes 490 by 83. Both keep the corner
// radius of 15, and the rim is child 0 so that the face covers it.
TEST_F(DrawUtilityTest, DoubleRoundedRectIsABlackRimUnderAWhiteFace) {
  auto g = DrawUtility::newRoudRectDouble(&engine::stage(), 320, 200, 500, 93, 15);
  EXPECT_FLOAT_EQ(g->x(), 320);
  EXPECT_FLOAT_EQ(g->y(), 200);
  ASSERT_EQ(g->numChildren(), 2);
  auto* rim = dynamic_cast<engine::RectObject*>(g->child(0).get());
  auto* face = dynamic_cast<engine::RectObject*>(g->child(1).get());
  ASSERT_TRUE(rim && face);
  EXPECT_FLOAT_EQ(rim->width(), 500);
  EXPECT_FLOAT_EQ(rim->height(), 93);
  EXPECT_FLOAT_EQ(face->width(), 490);
  EXPECT_FLOAT_EQ(face->height(), 83);
  EXPECT_FLOAT_EQ(rim->cornerRadius(), 15);
  EXPECT_FLOAT_EQ(face->cornerRadius(), 15);
  EXPECT_FLOAT_EQ(rim->fill().r, 0);
  EXPECT_FLOAT_EQ(face->fill().r, 1);
}

// The first tap proves that the rectangle does receive touches, so a count that stays at 1
// afterwards is the blocker's doing, even with an alpha of 0.
TEST_F(DrawUtilityTest, BlockerSwallowsTouchesEvenWhenInvisible) {
  int beneath = 0;
  auto under = engine::newRect(&engine::stage(), 320, 480, 640, 960);
  under->setTouchListener([&](const engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Began) ++beneath;
    return true;
  });
  tap(100, 100);
  ASSERT_EQ(beneath, 1);
  auto layer = engine::newGroup(&engine::stage());
  // The offset checks that the blocker makes up for its parent's position: placed at 320, 480
  // inside this layer it would be centred on 370, 550.
  layer->setPosition(50, 70);
  auto blocker = DrawUtility::createBlocker(layer.get(), 0);
  EXPECT_FLOAT_EQ(blocker->alpha(), 0);
  // Round the screen's centre whatever the layer's offset, and past every
  // edge (a taller or wider screen's too).
  const engine::Bounds b = blocker->contentBounds();
  EXPECT_FLOAT_EQ((b.xMin + b.xMax) / 2, 320);
  EXPECT_FLOAT_EQ((b.yMin + b.yMax) / 2, 480);
  // The limits lie one whole screen beyond each edge, so the blocker covers at least 1920 by 2880.
  EXPECT_LE(b.xMin, -640);
  EXPECT_LE(b.yMin, -960);
  EXPECT_GE(b.xMax, 1280);
  EXPECT_GE(b.yMax, 1920);
  tap(100, 100);
  tap(630, 950);
  EXPECT_EQ(beneath, 1);
}

// A round button at the screen's centre. Its bounds are taken at rest, before any press shrinks
// it, and the callback notes how often it ran and with which button.
class ButtonTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    REQUIRE_IMAGES("button_true.png", "button_kind_next.png");
    button = DrawUtility::newCircleButton(&engine::stage(), "next", 320, 480, 1, 1, [this](DrawUtility::Button& b) {
      ++released;
      releasedWith = &b;
    });
    bounds = button->contentBounds();
  }
  std::shared_ptr<DrawUtility::Button> button;
  engine::Bounds bounds;
  int released = 0;
  DrawUtility::Button* releasedWith = nullptr;
};

// The move by 5 stays inside, so the press is kept. The callback waits for the release, and by
// then the button is back at full size.
TEST_F(ButtonTest, PressShrinksAndReleaseInsideFires) {
  ASSERT_EQ(button->numChildren(), 2);
  EXPECT_NE(button->image->file().find("button_true.png"), std::string::npos);
  engine::dispatchTouch(TouchPhase::Began, 320, 480);
  EXPECT_TRUE(button->isFocus);
  EXPECT_FLOAT_EQ(button->xScale(), 0.95f);
  EXPECT_FLOAT_EQ(button->yScale(), 0.95f);
  engine::dispatchTouch(TouchPhase::Moved, 325, 485);
  EXPECT_TRUE(button->isFocus);
  EXPECT_EQ(released, 0);
  engine::dispatchTouch(TouchPhase::Ended, 325, 485);
  EXPECT_FALSE(button->isFocus);
  EXPECT_FLOAT_EQ(button->xScale(), 1.0f);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(releasedWith, button.get());
}

// Leaving the button ends the press for good: focus and scale are reset at once, and only a new
// Began could start another. Coming back and releasing inside therefore fires nothing.
TEST_F(ButtonTest, SlidingOffCancelsAndComingBackDoesNotRestoreThePress) {
  engine::dispatchTouch(TouchPhase::Began, 320, 480);
  engine::dispatchTouch(TouchPhase::Moved, bounds.xMax + 40, 480);
  EXPECT_FALSE(button->isFocus);
  EXPECT_FLOAT_EQ(button->xScale(), 1.0f);
  engine::dispatchTouch(TouchPhase::Moved, 320, 480);
  EXPECT_FALSE(button->isFocus);
  EXPECT_FLOAT_EQ(button->xScale(), 1.0f);
  engine::dispatchTouch(TouchPhase::Ended, 320, 480);
  EXPECT_EQ(released, 0);
  EXPECT_FLOAT_EQ(button->xScale(), 1.0f);
  EXPECT_FLOAT_EQ(button->yScale(), 1.0f);
}

// The corner itself still counts as inside, measured on the shrunken button. A Cancelled touch is
// handled like a release, so ending there runs the callback.
TEST_F(ButtonTest, EdgeCountsAsInsideAndCancelCountsAsPress) {
  engine::dispatchTouch(TouchPhase::Began, 320, 480);
  // The pressed button is smaller; its edge is where it is now.
  const engine::Bounds pressed = button->contentBounds();
  EXPECT_LT(pressed.xMax, bounds.xMax);
  engine::dispatchTouch(TouchPhase::Moved, pressed.xMax, pressed.yMax);
  EXPECT_TRUE(button->isFocus);
  engine::dispatchTouch(TouchPhase::Cancelled, pressed.xMax, pressed.yMax);
  EXPECT_EQ(released, 1);
  EXPECT_FLOAT_EQ(button->xScale(), 1.0f);
}

// The listener beneath counts every phase, so one passed tap adds 2, for Began and Ended. Once the
// button is enabled it takes both, and the count stays at 2.
TEST_F(ButtonTest, DisabledButtonNeitherShrinksNorConsumes) {
  int beneath = 0;
  auto under = engine::newRect(&engine::stage(), 320, 480, 640, 960);
  under->setTouchListener([&](const engine::TouchEvent&) {
    ++beneath;
    return true;
  });
  // The rectangle was added after the button and would otherwise lie on top of it and take the
  // touches first.
  engine::stage().toFront(button.get());
  button->isEnabled = false;
  engine::dispatchTouch(TouchPhase::Began, 320, 480);
  EXPECT_FLOAT_EQ(button->xScale(), 1.0f);
  EXPECT_FALSE(button->isFocus);
  engine::dispatchTouch(TouchPhase::Ended, 320, 480);
  EXPECT_EQ(released, 0);
  EXPECT_EQ(beneath, 2);

  button->isEnabled = true;
  tap(320, 480);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(beneath, 2);
}

// The button is removed in the middle of its own touch handling, so it has to stay alive until the
// callback has returned.
TEST_F(ButtonTest, ReleaseCallbackMayRemoveTheButton) {
  button->onRelease = [this](DrawUtility::Button& b) {
    ++released;
    b.removeSelf();
  };
  std::weak_ptr<DrawUtility::Button> weak = button;
  // Gives up the fixture's own reference. If the weak pointer has not expired after the tap,
  // something still holds on to the removed button.
  button.reset();
  tap(320, 480);
  EXPECT_EQ(released, 1);
  EXPECT_TRUE(weak.expired());
  tap(320, 480);
  EXPECT_EQ(released, 1);
}

// The label's offset of 5 is in the button's own coordinates, so the scale of 1.2 does not change
// it. A null callback is accepted, and the button starts enabled all the same.
TEST_F(DrawUtilityTest, TextButtonCarriesItsLabel) {
  REQUIRE_IMAGES("mydialog_button_black.png");
  auto b = DrawUtility::newTextButton(&engine::stage(), "mydialog_button_black.png", "OK", 100, 200, 1.2f, 1, 0, 5, 45,
                                      nullptr);
  ASSERT_TRUE(b->text);
  EXPECT_EQ(b->text->text(), "OK");
  EXPECT_FLOAT_EQ(b->text->fontSize(), 45);
  EXPECT_FLOAT_EQ(b->text->y(), 5);
  EXPECT_FLOAT_EQ(b->xScale(), 1.2f);
  EXPECT_TRUE(b->isEnabled);
  EXPECT_FALSE(b->isFocus);
}

}  // namespace
