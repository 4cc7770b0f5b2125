/*
 * Checks where toasts live, how one looks and how long it stays. Each test builds the toast layer,
 * shows messages, then steps time with runMs and reads position, scale and removal from the toast
 * object. Holding that object in a shared pointer lets a test inspect it after the layer has
 * dropped it.
 */
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "support/UiFixture.h"
#include "ui/DrawUtility.h"
#include "ui/Toast.h"

namespace {

class ToastTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Toast::createLayer();
  }
};

TEST_F(ToastTest, LayerSitsAboveTheScenes) {
  ASSERT_NE(Toast::layer(), nullptr);
  EXPECT_EQ(Toast::layer()->parent(), &engine::stage());
  EXPECT_GT(engine::stage().indexOf(Toast::layer()), engine::stage().indexOf(&engine::SceneManager::sceneLayer()));
}

TEST_F(ToastTest, ShowPopsInAFramedRedBlockAndLeavesAfterThreeSeconds) {
  Toast::show("one\ntwo", 300);
  engine::Group& layer = *Toast::layer();
  ASSERT_EQ(layer.numChildren(), 1);
  auto toast = std::static_pointer_cast<engine::Group>(layer.child(0));
  EXPECT_FLOAT_EQ(toast->x(), 320);
  EXPECT_FLOAT_EQ(toast->y(), 300);
  EXPECT_FLOAT_EQ(toast->xScale(), 0.1f);
  ASSERT_EQ(toast->numChildren(), 2);
  auto frame = std::static_pointer_cast<engine::Group>(toast->child(0));
  EXPECT_FLOAT_EQ(frame->child(0)->width(), 500);
  EXPECT_FLOAT_EQ(frame->child(0)->height(), 93);
  auto* block = dynamic_cast<DrawUtility::TextBlock*>(toast->child(1).get());
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->texts.size(), 2u);
  auto* line = dynamic_cast<DrawUtility::ShadowText*>(block->texts[0].get());
  ASSERT_NE(line, nullptr);
  EXPECT_FLOAT_EQ(line->front()->fill().r, 1);
  EXPECT_FLOAT_EQ(line->front()->fill().g, 0);

  runMs(1010);
  EXPECT_FLOAT_EQ(toast->xScale(), 1);
  runMs(1900);
  EXPECT_FLOAT_EQ(toast->y(), 300);  // still resting before 3000 ms
  // 2910 ms have passed; this step ends at 3510, time enough for the rest and the exit.
  runMs(600);
  EXPECT_TRUE(toast->isRemoved());
  EXPECT_FLOAT_EQ(toast->y(), -50);
  EXPECT_EQ(layer.numChildren(), 0);
}

TEST_F(ToastTest, DefaultsToTwoHundredAndCloseToastsLeaveIndependently) {
  Toast::show("first");
  auto first = Toast::layer()->child(0);
  EXPECT_FLOAT_EQ(first->y(), 200);
  runMs(1000);
  Toast::show("second");
  auto second = Toast::layer()->child(1);
  // At the end of this step first is 3600 ms old and second 2600.
  runMs(2600);  // first has left, second not yet
  EXPECT_TRUE(first->isRemoved());
  EXPECT_FALSE(second->isRemoved());
  EXPECT_FLOAT_EQ(second->y(), 200);
  // Brings second to 3600 ms, the age at which first was found gone.
  runMs(1000);
  EXPECT_TRUE(second->isRemoved());
}

}  // namespace
